#include "app/Log.h"
#include "app/Settings.h"
#include "app/fileNameCodec.h"
#include "app/process.h"
#include "mainwindow/MainWindow.h"
#include "scripting/script_general.h"
#include "startup/KelpApplication.h"
#include "startup/main_ni.h"
#include "startup/startup.h"

#include <QThread>
#include <QTranslator>

int main(int argc, char** argv)
{
    installFileNameCodec();
    prepareLogAndSettings();
    installToolkitMessageFilter();
    if (!prepareScriptLibrary())
        return 1;

    // Batch runs on a machine without a display would otherwise abort in the
    // toolkit before the command-line mode could start.
    if (argc > 1 && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The toolkit takes its own options (style, platform, display...) out of the
    // arguments here; whatever is left selects the command-line mode.
    KelpApplication app(argc, argv);
    rebuildSettingsFonts();
    if (QCoreApplication::arguments().size() > 1) {
        g_log.m_minLevel = LL_WARNING;
        return main_ni();
    }

    setupLibraryPaths();

    QTranslator translator;
    if (translator.load(QStringLiteral("kelp_jp")))
        app.installTranslator(&translator);

    g_mainThread = QThread::currentThread();
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, !g_useNativeMenuBar);

    MainWindow window;
    g_mainWindow = &window;
    window.readPositionSettings();
    window.show();

    startSubsystems(window);
    const int exitCode = runMainLoop([] { return QApplication::exec(); });
    shutDownSubsystems();
    return exitCode;
}
