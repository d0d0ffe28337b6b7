#include "startup/KelpApplication.h"

#include "app/exceptionTrace.h"
#include "mainwindow/MainWindow.h"

KelpApplication::KelpApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool KelpApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // The views hear of the lost focus before the window itself does.
        if (event->type() == QEvent::WindowDeactivate && g_mainWindow)
            g_mainWindow->onApplicationFocusLost();
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportException(ExceptionTrap::EventHandler, &e);
    } catch (...) {
        reportException(ExceptionTrap::EventHandler, nullptr);
    }
    return false;
}
