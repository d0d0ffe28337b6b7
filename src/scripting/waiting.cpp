#include "scripting/waiting.h"

#include "app/main_ni.h"
#include "app/startup.h"
#include "mainwindow/MainWindow.h"
#include "scripting/WaitingDialog.h"
#include "views/SmartTexture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace {
// Touched only on the GUI thread. The main window owns the dialog, so the
// pointer clears itself should the window go first.
QPointer<WaitingDialog> s_dialog;
bool s_shown = false;

bool guiUsable()
{
    return g_mainWindow && !g_nonInteractive && isOnGuiThread();
}
}

WaitingDialog* getWaitingDialog(const QString& label)
{
    if (!guiUsable())
        return nullptr;
    if (!s_dialog) {
        s_dialog = new WaitingDialog(g_mainWindow);
        s_shown = false;
    }
    s_dialog->pushLabel(label);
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
    s_dialog->deleteLater();
    s_dialog = nullptr;
    s_shown = false;
}

void pumpWhileWaiting(int poll)
{
    if (!guiUsable())
        return;
    if (poll == 4)
        showWaitingDialog();
    QMutexLocker lock(g_textAreaMutex);
    g_mainWindow->processLogMessageQueues();
    g_mainWindow->processGUIEvents();
}
