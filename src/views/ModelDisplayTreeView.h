#ifndef MODELDISPLAYTREEVIEW_H
#define MODELDISPLAYTREEVIEW_H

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

protected:
    // The subclass's own model is between the halves of a reset.
    virtual bool modelIsResetting() const = 0;

    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void doItemsLayout() override;

private:
    void resume();

    bool m_workSkipped = false;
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
