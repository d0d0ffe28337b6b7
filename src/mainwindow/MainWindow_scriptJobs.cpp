// The window while a script job runs on its worker and this thread pumps
// events: nothing the window owns follows the job's changes as they happen.
// The views and panels let go of the scene's items and of its undo stack when
// the job begins, and take them up again when it has ended.
#include "mainwindow/MainWindow.h"

#include "app/process.h"
#include "mainwindow/EditorUndoView.h"
#include "mainwindow/ItemListTreeView.h"
#include "scripting/scriptJobWatch.h"
#include "ui_MainWindow.h"
#include "views/EditorView.h"

namespace {

void forEachEditorView(const std::function<void(EditorView*)>& act)
{
    for (DocumentView* view : DocumentView::openViews()) {
        if (EditorView* editor = qobject_cast<EditorView*>(view))
            act(editor);
    }
}

} // namespace

void MainWindow::onScriptJobEdge(ScriptJobEdge edge)
{
    // A job asked for from another thread finds the window as it is: only
    // this thread may change it.
    if (!isOnGuiThread())
        return;
    if (edge != ScriptJobEdge::Ended) {
        if (m_scriptJobDepth++ > 0)
            return;
        const bool run = edge == ScriptJobEdge::RunBegins;
        forEachEditorView([run](EditorView* view) { view->holdForScriptJob(run); });
        ItemListTreeView::s_lastEnteredItem = nullptr;
        m_ui->undoStackView->setPausedForScriptJob(true);
        return;
    }
    if (m_scriptJobDepth == 0 || --m_scriptJobDepth > 0)
        return;
    m_ui->undoStackView->setPausedForScriptJob(false);
    forEachEditorView([](EditorView* view) { view->resumeAfterScriptJob(); });
    // The titles' unsaved marks skipped the steps the job recorded, and the
    // context help the job's changes of the selection.
    updateWindowTitles(nullptr);
    updateContextHelpFromActiveView();
}
