#ifndef MODELDISPLAYTREEVIEW_H
#define MODELDISPLAYTREEVIEW_H

#include <QPersistentModelIndex>
#include <QTreeView>

// A tree over a model of the document's items. Events pumped while a script
// runs, or while the model resets, may come between the two halves of a
// change: meanwhile the tree neither paints, lays out nor asks its rows
// (no tooltips, no hover). Whatever it skipped it does once it may again.
class ModelDisplayTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ModelDisplayTreeView(QWidget* parent = nullptr);

    bool paintingPaused() const;
    // Lays out and repaints every such tree that skipped work while paused.
    static void resumeAll();
    // Repaints every such tree that painted while a wait ran events: its rows
    // showed as disabled then (the models hold edits off meanwhile). For the
    // end of the outermost pass of a wait.
    static void repaintWhatWaitsPainted();

    // Ends the cell edit open in the tree, if any, as Enter ends it: the
    // editor's value goes to the model and the editor closes. False when the
    // model refused the value; the refusal shows as it does after Enter.
    bool finishCellEdit();
    // Whether a cell's editor is open (persistent editors aside).
    bool isEditingCell() const;
    // What a delegate tells of an editor whose value the model refused.
    static void markValueRefused(QWidget* editor);

    using QTreeView::edit;

signals:
    // A cell's editor opened or closed: a typed value is work the save
    // commands take, though the document is still clean.
    void cellEditingChanged();

protected:
    // The subclass's own model is between the halves of a reset.
    virtual bool modelIsResetting() const = 0;

    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The toolkit's makes the first row current when the focus comes to a
    // tree with none: not while paused.
    void focusInEvent(QFocusEvent* event) override;
    void doItemsLayout() override;
    // A resize measures rows (their size hints): not while paused.
    void updateGeometries() override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // A cell's editor commits as the focus leaves it, another window taking
    // the focus included; while paused, or while a wait runs events, the
    // items may be changing under it, and the value is dropped.
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void resume();

    bool m_workSkipped = false;
    bool m_paintedInWait = false;
    // The cell whose editor an edit opened (persistent editors aside).
    QPersistentModelIndex m_editedCell;
};

// Pauses every model display for one scope; the outermost pause, when it
// ends, lets the skipped layouts and paints happen.
class ModelDisplaysPause
{
public:
    ModelDisplaysPause();
    ~ModelDisplaysPause();
    ModelDisplaysPause(const ModelDisplaysPause&) = delete;
    ModelDisplaysPause& operator=(const ModelDisplaysPause&) = delete;

private:
    bool m_saved;
};

#endif
