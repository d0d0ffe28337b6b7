#ifndef ITEMLISTTREEVIEW_H
#define ITEMLISTTREEVIEW_H

#include <QPointer>
#include <QTreeView>

class EditorView;
class MetaItem;

// The item list panel: the attached editor view's filtered, sorted item
// list; none and disabled without a view. The row under the mouse names the
// item the scene views highlight.
class ItemListTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ItemListTreeView(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void attachToEditorView(EditorView* view);
    EditorView* attachedView() const;
    // The items of the rows at the top level, as listed (after filtering).
    QList<MetaItem*> topLevelItems() const;

    // The item of the row under the mouse; a change redraws the views. Its
    // item clears it when destroyed.
    static MetaItem* s_lastEnteredItem;

public slots:
    void onEntered(const QModelIndex& index);

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void doItemsLayout() override;
    // Events pumped while the attached view's models reset find rows whose
    // items may be gone: nothing is painted or asked then.
    bool viewportEvent(QEvent* event) override;

private:
    bool paintingPaused() const;
    void setEnteredItem(MetaItem* item);

    QPointer<EditorView> m_view;
    // A layout skipped while painting was paused is done before the next paint.
    bool m_layoutSkipped = false;
};

#endif
