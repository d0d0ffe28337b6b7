// Scripts the window runs for the user and for the editing code: the hooks
// of script events, handed-over scripts and the scene script, and the
// compile status they leave on the script panel.
#include "mainwindow/MainWindow.h"

#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "scripting/script_hookdata.h"
#include "scripttools/ScriptHooksDialog.h"
#include "scripttools/ScriptHooksManager.h"
#include "scripttools/scriptFileText.h"
#include "views/EditorView.h"
#include "views/ModelDisplayTreeView.h"

#include "ui_MainWindow.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QStatusBar>

void MainWindow::runWithModelsReset(EditorView* view, const std::function<void()>& run)
{
    if (!view) {
        // The item list and the inspector would read items changing under
        // them while events are pumped.
        ModelDisplaysPause noModelDisplays;
        run();
        return;
    }
    // One reset and one refresh (titles, panels, a redraw) once the run ends.
    view->changeItemsWholesale(run, EditorView::WC_REFRESH | EditorView::WC_PAUSE_DISPLAYS);
}

bool MainWindow::haveScriptHook(_scriptHookEventType event)
{
    const ScriptEventTreeNode* node = g_scriptHooksManager ? g_scriptHooksManager->getEventNode(event) : nullptr;
    return node && node->childCount() > 0;
}

namespace {

// A script missing since the hooks were loaded is reported each time its
// event fires, and runs again once its file is back.
bool missingSinceLoaded(ScriptEventTreeNode* script)
{
    if (!script->isMissing())
        return false;
    if (!QFileInfo::exists(script->scriptfile())) {
        g_log.log(LL_ERROR, MainWindow::tr("Could not find file '%1'").arg(script->scriptfile()));
        return true;
    }
    script->setMissing(false);
    script->setNameFromContentsOfScriptFile();
    return false;
}

} // namespace

bool MainWindow::executeScriptHook(_scriptHookEventType event, EditorDocument* doc, EditorView* view)
{
    ScopedValue<bool> noRedraw(g_enableRedrawingOfEditorViews, false);
    ScriptEventTreeNode* node = g_scriptHooksManager ? g_scriptHooksManager->getEventNode(event) : nullptr;
    if (!node || !doc)
        return false;
    // Nothing to run leaves the undo history, its redo steps and the clean state alone.
    if (!haveScriptHook(event))
        return true;
    if (refuseNestedHook(event))
        return false;
    // Only missing scripts: reported, and no undo step.
    if (!g_scriptHooksManager->hasRunnableScript(event)) {
        for (int i = 0; i < node->childCount(); i++)
            missingSinceLoaded(node->child(i));
        return false;
    }
    const QString eventName = getScriptHookEventName(event);
    const QString undoText = tr("script hook [%1]").arg(eventName);
    bool allFound = true;
    {
        NestedMacro macro(doc->getUndoStack(), undoText, g_enableCommandRecording);
        runWithModelsReset(view, [&] {
            ScopedValue<_scriptHookEventType> running(m_runningHook, event);
            ScopedValue<QString> name(g_scriptHookData.eventName, getScriptHookInternalNameFromType(event));
            for (int i = 0; i < node->childCount(); i++) {
                ScriptEventTreeNode* script = node->child(i);
                g_log.log(LL_DEBUG, QStringLiteral("Event '%2'' triggered script: %1").arg(script->scriptname(), eventName));
                if (missingSinceLoaded(script)) {
                    allFound = false;
                    continue;
                }
                const QString path = script->scriptfile();
                if (!QFileInfo::exists(path)) {
                    g_log.log(LL_ERROR, tr("Could not find file '%1'").arg(path));
                    allFound = false;
                    break;
                }
                // One that cannot be read is an empty script, which does
                // nothing: its reading has named it in an ERROR.
                QString text;
                if (!scriptFileText(path, text))
                    continue;
                EditorDocument::runScript_oneOffContext(doc, text, undoText, tr("Running script..."));
            }
        });
        if (!view) {
            updateItemListDataChanged();
            updateInspectorDataChanged();
            redrawAllViews(doc);
        }
    }
    // The closed step may have changed the scene: its views show it unsaved.
    updateWindowTitles(doc);
    return allFound;
}

bool MainWindow::refuseNestedHook(_scriptHookEventType event)
{
    if (m_runningHook == SHE_MAX)
        return false;
    g_log.log(LL_WARNING, tr("Skipping script hook %1: the scripts of %2 are running")
        .arg(getScriptHookInternalNameFromType(event), getScriptHookInternalNameFromType(m_runningHook)));
    return true;
}

void MainWindow::runHookWithData(_scriptHookEventType event, EditorDocument* doc, EditorView* view,
                                 const std::function<void()>& fill)
{
    // The running hook's scripts read the data: a nested hook must not touch them.
    if (!haveScriptHook(event) || refuseNestedHook(event))
        return;
    fill();
    executeScriptHook(event, doc, view);
    g_scriptHookData = ScriptHookData();
}

void MainWindow::executeKeyHook(int digit, EditorDocument* doc, EditorView* view, bool ctrl, bool alt)
{
    runHookWithData(getScriptHookInternalTypeFromKeyPress(Qt::Key(Qt::Key_0 + digit)), doc, view, [&] {
        g_scriptHookData.ctrlKeyDown = ctrl;
        g_scriptHookData.altKeyDown = alt;
    });
}

namespace {

template <typename Item>
void listItems(std::vector<HookItem<Item>>& list, const std::vector<Item*>& items)
{
    list.assign(items.begin(), items.end());
}

} // namespace

void MainWindow::executeManipulationHook(_scriptHookEventType event, EditorDocument* doc, EditorView* view,
                                         const ManipulationHookData& data)
{
    runHookWithData(event, doc, view, [&] {
        ScriptHookData& hook = g_scriptHookData;
        hook.manipulationType = getScriptHookManipulationNameFromType(data.type);
        listItems(hook.manipulatedBodies, data.bodies);
        listItems(hook.manipulatedFixtures, data.fixtures);
        listItems(hook.manipulatedJoints, data.joints);
        hook.manipulatedVertices.assign(data.vertices.begin(), data.vertices.end());
        listItems(hook.manipulatedImages, data.images);
        listItems(hook.manipulatedSamplers, data.samplers);
        listItems(hook.manipulatedObjects, data.objects);
    });
}

void MainWindow::imagesDropped(EditorView* view, const std::vector<MetaImage*>& images)
{
    if (!view || images.empty())
        return;
    QMutexLocker locker(view->m_viewMutex);
    runHookWithData(IMAGES_DROPPED, view->getDocument(), view,
                    [&] { listItems(g_scriptHookData.droppedImages, images); });
}

void MainWindow::runExportHook(_scriptHookEventType event, EditorView* view)
{
    QMutexLocker locker(view->m_viewMutex);
    runHookWithData(event, view->getDocument(), view, [] {});
}

bool MainWindow::executeScript(QString& script, const QString& undoText)
{
    EditorView* view = currentEditorView();
    if (!view || !view->getDocument())
        return false;
    EditorDocument* doc = view->getDocument();
    statusBar()->showMessage(tr("Running script..."));
    bool success = false;
    runWithModelsReset(view, [&] {
        success = EditorDocument::runScript_oneOffContext(doc, script, undoText, tr("Running script..."));
    });
    return success;
}

void MainWindow::on_action_Run_script_triggered()
{
    on_runScriptButton_clicked();
}

void MainWindow::on_runScriptButton_clicked()
{
    if (!finishOpenEdits())
        return;
    EditorView* view = m_ui->workspace->getActiveEditorView();
    if (!view || !view->getDocument() || refusedWhileJobRuns())
        return;
    // The panel's text now, not after the typing pause.
    m_ui->redezozuviTextEdit->updateCompileStatus();
    view->runScript();
}

void MainWindow::setScriptCompileStatusButton_StartCompile()
{
    QToolButton* button = m_ui->scriptFeedbackButton;
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(tr("Compiling"));
    button->repaint();
}

void MainWindow::setScriptCompileStatusButton_EndCompile()
{
    QToolButton* button = m_ui->scriptFeedbackButton;
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setText(tr("Status"));
    button->repaint();
    // Its gutter shows the lines the compile found wrong.
    m_ui->redezozuviTextEdit->viewport()->update();
    m_ui->redezozuviTextEdit->update();
}

void MainWindow::setScriptErrorLine(int line)
{
    m_ui->redezozuviTextEdit->setErrorLine(line);
}

void MainWindow::clearScriptFeedback()
{
    m_ui->redezozuviTextEdit->clearErrorLines();
    m_ui->scriptFeedbackTextBrowser->clear();
}

RedezozuviTextEdit* MainWindow::scriptEditor() const
{
    return m_ui->redezozuviTextEdit;
}

void MainWindow::setScriptCompileStatusButtonIcon(const QString& path)
{
    m_scriptCompileStatusIcon = path;
    m_ui->scriptFeedbackButton->setIcon(QIcon(path));
    m_ui->scriptFeedbackButton->repaint();
}

void MainWindow::on_openScriptHooksDialogButton_clicked()
{
    ScriptHooksDialog dialog;
    dialog.exec();
}
