// The scene's after-export command. The command comes with the scene file,
// so it runs only once the user approved exactly that command for that scene
// here; the approval lives in the user's settings.
#include "mainwindow/MainWindow.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "document/SystemHookProcessStep.h"
#include "document/afterExportCommand.h"
#include "scripttools/SystemHookProcess.h"
#include "views/EditorView.h"

#include <QMessageBox>
#include <QPushButton>

// The first argument is the program, so the list must not be empty; executeSystemHooks_afterExport
// checks that before it asks.
bool MainWindow::askToRunAfterExport(const QString& scene, const QStringList& arguments, const QString& directory)
{
    // Both values go in with one arg() call, so a "%2" within the scene's name is not taken for a
    // placeholder. The folder below is filled into a string of its own for the same reason.
    QString text = tr("The scene %1 asks to run a program after each export.\n\nProgram: %2\n").arg(scene, arguments[0]);
    if (arguments.size() > 1) {
        text += tr("Arguments:\n");
        for (int i = 1; i < arguments.size(); i++)
            text += QStringLiteral("    %1\n").arg(arguments[i]);
    }
    text += tr("Working folder: %1\n\nRun it now and after every later export of this scene?").arg(directory);
    QMessageBox box(QMessageBox::Warning, tr("After-export command"), text, QMessageBox::NoButton, this);
    // Paths and arguments come from the scene file: shown as they are.
    box.setTextFormat(Qt::PlainText);
    box.addButton(tr("Run"), QMessageBox::AcceptRole);
    QPushButton* dontRun = box.addButton(tr("Don't run"), QMessageBox::RejectRole);
    box.setDefaultButton(dontRun);
    box.setEscapeButton(dontRun);
    box.exec();
    // Only Run gives true. Enter and Escape lead to "Don't run", and a null button means the box
    // closed without a click.
    return box.clickedButton() != dontRun && box.clickedButton() != nullptr;
}

void MainWindow::executeSystemHooks_afterExport(EditorDocument* doc)
{
    SystemHookProcessStep* step = doc ? doc->getAfterExportSystemHook(0) : nullptr;
    if (!step || !step->enabled)
        return;
    const QString hookName = tr("after export");
    const SystemCommandMacros macros = systemCommandMacros(doc);
    // The macros are resolved before the question, so the user is shown the arguments that would
    // really be run.
    const QStringList arguments = resolveSystemCommand(step->command, macros);
    if (arguments.isEmpty()) {
        g_log.log(LL_WARNING, tr("Ignoring system hook for [%1]: command is empty").arg(hookName));
        return;
    }
    const QString directory = resolveSystemCommandDirectory(step->directory, macros);
    const QString scene = afterExportSceneKey(doc);
    if (!isAfterExportApproved(scene, *step)) {
        if (!askToRunAfterExport(scene, arguments, directory)) {
            g_log.log(LL_WARNING, tr("Did not run the after-export command of %1: it was not approved").arg(scene));
            return;
        }
        // Recorded before the run, so that later exports find the approval and do not ask again.
        approveAfterExport(scene, *step);
    }
    SystemHookProcess::run(this, hookName, resolveSystemCommandMacros(step->command, macros), arguments, directory);
}

void MainWindow::saveCarryingApproval(EditorView* view, bool saveAs)
{
    EditorDocument* doc = view->getDocument();
    // Taken before the save, because saving under another name can change the scene's key. The
    // approval then moves on to the new key; if the save fails, nothing is carried over.
    const QString before = doc ? afterExportSceneKey(doc) : QString();
    if (view->save(saveAs) && doc)
        carryAfterExportApproval(before, afterExportSceneKey(doc));
}
