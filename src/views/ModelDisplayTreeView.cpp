/*
 * Holds back a tree's painting, layout and row measuring while its model may be half changed, and
 * catches up later. The overrides ask paintingPaused() first and note in m_workSkipped what they
 * left out; resume() then does the layout and repaints. ModelDisplaysPause sets the global switch
 * and, when the outermost one ends, resumes the trees. Separately, the class tracks the open cell
 * editor, so that an edit can be finished from code and a refusal reported.
 */
#include "views/ModelDisplayTreeView.h"

#include "app/process.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace {
// Name of the dynamic property through which markValueRefused passes its verdict to
// finishCellEdit.
const char* const s_valueRefused = "kelpValueRefused";
// How many trees painted in a wait since the last repaint of them: most
// passes paint none, and then no widget is looked at.
int s_treesPaintedInWaits = 0;
} // namespace

ModelDisplayTreeView::ModelDisplayTreeView(QWidget* parent)
    : QTreeView(parent)
{
}

bool ModelDisplayTreeView::paintingPaused() const
{
    return g_preventPaintEventsForModelDisplays || modelIsResetting();
}

bool ModelDisplayTreeView::event(QEvent* event)
{
    if (event->type() == QEvent::Paint && paintingPaused()) {
        m_workSkipped = true;
        return true;
    }
    return QTreeView::event(event);
}

bool ModelDisplayTreeView::viewportEvent(QEvent* event)
{
    // Mouse, hover and tooltip events are swallowed too, but only a lost paint has to be made up
    // for later.
    if (paintingPaused()) {
        if (event->type() == QEvent::Paint)
            m_workSkipped = true;
        event->accept();
        return true;
    }
    // A tree counts once however often it paints, until repaintWhatWaitsPainted clears its mark.
    if (event->type() == QEvent::Paint && g_insideProcessGUIEvents && !m_paintedInWait) {
        m_paintedInWait = true;
        s_treesPaintedInWaits++;
    }
    // The missed layout must run before the base paints, or it would paint rows from before the
    // change.
    if (m_workSkipped && event->type() == QEvent::Paint)
        doItemsLayout();
    return QTreeView::viewportEvent(event);
}

void ModelDisplayTreeView::paintEvent(QPaintEvent* event)
{
    if (paintingPaused()) {
        m_workSkipped = true;
        return;
    }
    QTreeView::paintEvent(event);
}

void ModelDisplayTreeView::focusInEvent(QFocusEvent* event)
{
    if (paintingPaused()) {
        m_workSkipped = true;
        // Goes past the tree view's handler to the plain widget's, which does not touch the model.
        QWidget::focusInEvent(event);
        return;
    }
    QTreeView::focusInEvent(event);
}

void ModelDisplayTreeView::doItemsLayout()
{
    if (paintingPaused()) {
        m_workSkipped = true;
        return;
    }
    // Cleared before the base call, so that a skip noted during the layout is kept.
    m_workSkipped = false;
    QTreeView::doItemsLayout();
}

void ModelDisplayTreeView::updateGeometries()
{
    if (paintingPaused()) {
        m_workSkipped = true;
        return;
    }
    QTreeView::updateGeometries();
}

bool ModelDisplayTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QTreeView::edit(index, trigger, event);
    // The base also returns true when the delegate handles the event without opening an editor,
    // hence the check of the state.
    if (editing && state() == EditingState) {
        m_editedCell = index;
        emit cellEditingChanged();
    }
    return editing;
}

void ModelDisplayTreeView::commitData(QWidget* editor)
{
    if (paintingPaused() || g_insideProcessGUIEvents)
        return;
    QTreeView::commitData(editor);
}

void ModelDisplayTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeView::closeEditor(editor, hint);
    emit cellEditingChanged();
}

bool ModelDisplayTreeView::isEditingCell() const
{
    return state() == EditingState && indexWidget(m_editedCell);
}

bool ModelDisplayTreeView::finishCellEdit()
{
    if (state() != EditingState)
        return true;
    // Committing can delete the editor; the guarded pointer then turns null instead of dangling.
    QPointer<QWidget> editor = indexWidget(m_editedCell);
    if (!editor)
        return true;
    // Clears a mark left by an earlier refusal in the same editor. The answer is read before
    // closeEditor, which disposes of the editor.
    editor->setProperty(s_valueRefused, false);
    // The slots Enter reaches through the delegate's signals.
    commitData(editor);
    const bool refused = editor && editor->property(s_valueRefused).toBool();
    if (editor)
        closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    return !refused;
}

void ModelDisplayTreeView::markValueRefused(QWidget* editor)
{
    editor->setProperty(s_valueRefused, true);
}

void ModelDisplayTreeView::resume()
{
    // A tree whose model is still resetting keeps its flag and stays due.
    if (!m_workSkipped || paintingPaused())
        return;
    doItemsLayout();
    viewport()->update();
    update();
}

void ModelDisplayTreeView::repaintWhatWaitsPainted()
{
    if (s_treesPaintedInWaits == 0)
        return;
    s_treesPaintedInWaits = 0;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* tree = qobject_cast<ModelDisplayTreeView*>(widget);
        if (tree && tree->m_paintedInWait) {
            tree->m_paintedInWait = false;
            tree->viewport()->update();
        }
    }
}

void ModelDisplayTreeView::resumeAll()
{
    if (g_preventPaintEventsForModelDisplays)
        return;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* tree = qobject_cast<ModelDisplayTreeView*>(widget))
            tree->resume();
    }
}

ModelDisplaysPause::ModelDisplaysPause()
    : m_saved(g_preventPaintEventsForModelDisplays)
{
    g_preventPaintEventsForModelDisplays = true;
}

ModelDisplaysPause::~ModelDisplaysPause()
{
    // Restored first, since resumeAll does nothing while the switch is on. A nested pause saved
    // true, so it puts true back and resumes nothing.
    g_preventPaintEventsForModelDisplays = m_saved;
    if (!m_saved)
        ModelDisplayTreeView::resumeAll();
}
