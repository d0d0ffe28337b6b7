/*
 * Defines the process-wide switches and objects with their values at rest, and tells whether the
 * caller runs on the GUI thread.
 */
#include "app/process.h"

#include <QCoreApplication>
#include <QThread>

bool g_nonInteractive = false;
bool g_niVerbose = false;
bool g_niQuiet = false;

QThread* g_mainThread = nullptr;
QMutex* g_textAreaMutex = nullptr;
QMutex* g_currentScriptContextDocumentMutex = nullptr;

bool g_enableRedrawingOfEditorViews = true;
bool g_enableClosingOfEditorViews = true;
bool g_allowItemDelete = true;
bool g_insideProcessGUIEvents = false;
bool g_preventPaintEventsForModelDisplays = false;
bool g_shuttingDown = false;
bool g_doingScriptAutocompile = false;
bool g_disableUpdateAllToolbarStatus = false;

bool isOnGuiThread()
{
    // While g_mainThread is null the application's thread stands in; without an application object
    // gui stays null and the answer is false.
    QThread* gui = g_mainThread;
    if (!gui && QCoreApplication::instance())
        gui = QCoreApplication::instance()->thread();
    return gui && QThread::currentThread() == gui;
}
