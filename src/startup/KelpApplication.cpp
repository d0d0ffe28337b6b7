#include "startup/KelpApplication.h"

#include "app/exceptionTrace.h"
#include "mainwindow/MainWindow.h"

#include <clocale>

KelpApplication::KelpApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The toolkit has just taken the C library's locale from the environment.
    // Its number format would make printf-style formatting, the script
    // language's add-ons among it, write "0,5" under a language with a
    // decimal comma; everything else of the locale (character set, dates)
    // stays the person's.
    std::setlocale(LC_NUMERIC, "C");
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
