#ifndef ITEMLISTTREEVIEW_H
#define ITEMLISTTREEVIEW_H

#include "views/ModelDisplayTreeView.h"

#include <QPointer>

class EditorView;
class MetaItem;

// The item list panel: the attached editor view's filtered, sorted item
// list; none and disabled without a view. The row under the mouse names the
// item the scene views highlight.
class ItemListTreeView : public ModelDisplayTreeView
{
    Q_OBJECT

public:
    explicit ItemListTreeView(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void attachToEditorView(EditorView* view);
    EditorView* attachedView() const;
    // The items' names or properties may have changed: the rows placed again
    // by their names and painted.
    void showChangedRows();
    // The items of the rows at the top level, as listed (after filtering).
    QList<MetaItem*> topLevelItems() const;

    // The item of the row under the mouse; a change redraws the views. Its
    // item clears it when destroyed.
    static MetaItem* s_lastEnteredItem;

public slots:
    void onEntered(const QModelIndex& index);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Rows asked while the attached view's models reset may name items gone.
    bool modelIsResetting() const override;

private:
    void setEnteredItem(MetaItem* item);

    QPointer<EditorView> m_view;
};

#endif
