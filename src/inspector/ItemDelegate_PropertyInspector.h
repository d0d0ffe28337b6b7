#ifndef ITEMDELEGATE_PROPERTYINSPECTOR_H
#define ITEMDELEGATE_PROPERTYINSPECTOR_H

#include <QStyledItemDelegate>

// The inspector's cells: the row height, the editor widget of each editor
// kind and the transfer of values between the model and the widgets. An
// editor commits only what the user changed: leaving a cell untouched,
// "(multiple)" and unset rows included, changes nothing. A text cell the
// user cleared commits its empty text, though it started empty (items that
// differ), for the inspector to judge; a value the inspector refuses marks
// its editor so. A box of fixed entries over items
// that differ shows none of them, only "(multiple)". Boxes and sliders take
// the wheel only once they have the keyboard focus.
class ItemDelegate_PropertyInspector : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Notes the keys that clear a text cell, before the delegate's own handling.
    bool eventFilter(QObject* object, QEvent* event) override;
};

// The item list's rows: the main window's font height plus 2; a name the
// model refuses marks its editor so.
class ItemDelegate_ItemList : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

#endif
