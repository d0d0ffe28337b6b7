/*
 * Keeps one dialog with a stack of labels, so nested jobs share it: each successful
 * getWaitingDialog needs its own releaseWaitingDialog, and the last release removes the dialog.
 * The cancel request is a separate atomic flag that does not depend on the dialog.
 */
#include "scripting/waiting.h"

#include "app/UserInterface.h"
#include "app/process.h"
#include "scripting/WaitingDialog.h"

#include <QPointer>

#include <atomic>

namespace {
std::atomic<bool> s_cancelRequested{false};

// Touched only on the GUI thread. The main window owns the dialog, so the
// pointer clears itself should the window go first.
QPointer<WaitingDialog> s_dialog;
bool s_shown = false;

QWidget* mainWindow()
{
    return qobject_cast<QWidget*>(userInterface().dialogParent());
}

bool guiUsable()
{
    return mainWindow() && !g_nonInteractive && isOnGuiThread();
}
}

WaitingDialog* getWaitingDialog(const QString& label, bool cancellable)
{
    if (!guiUsable())
        return nullptr;
    if (!s_dialog) {
        s_dialog = new WaitingDialog(mainWindow());
        // The old dialog may have gone with its window while this flag was still true; without the
        // reset showWaitingDialog would never show the new one.
        s_shown = false;
    }
    s_dialog->pushLabel(label, cancellable);
    return s_dialog;
}

void showWaitingDialog()
{
    if (!guiUsable() || !s_dialog || s_shown)
        return;
    s_shown = true;
    s_dialog->show();
}

void releaseWaitingDialog()
{
    if (!guiUsable() || !s_dialog)
        return;
    if (s_dialog->popLabel())
        return;
    s_dialog->hide();
    // Deletion waits for the event loop, so events still being handled by the dialog can finish.
    // Clearing the pointer at once makes the next getWaitingDialog build a new dialog instead of
    // reusing this one.
    s_dialog->deleteLater();
    s_dialog = nullptr;
    s_shown = false;
}

void requestScriptCancel()
{
    s_cancelRequested.store(true);
}

bool scriptCancelRequested()
{
    // Relaxed order is enough, as the flag publishes no other data.
    return s_cancelRequested.load(std::memory_order_relaxed);
}

void clearScriptCancelRequest()
{
    s_cancelRequested.store(false);
}
