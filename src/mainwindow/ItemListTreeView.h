#ifndef ITEMLISTTREEVIEW_H
#define ITEMLISTTREEVIEW_H

#include <QPointer>
#include <QTreeView>

class EditorView;
class MetaItem;

// The item list panel: the attached editor view's filtered item list, none
// and disabled without a view.
class ItemListTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ItemListTreeView(QWidget* parent = nullptr);

    void attachToEditorView(EditorView* view);
    EditorView* attachedView() const;
    // The items of the rows at the top level, as listed (after filtering).
    QList<MetaItem*> topLevelItems() const;

    // The item of the row under the mouse; a change redraws the views.
    static MetaItem* s_lastEnteredItem;

protected:
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void setEnteredItem(MetaItem* item);

    QPointer<EditorView> m_view;
};

#endif
