#include "startup/startup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/exceptionTrace.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "mainwindow/MainWindow.h"
#include "scripttools/ScriptHooksManager.h"
#include "scripttools/ScriptLibrary.h"
#include "views/DocumentCanvas.h"

#include <angelscript.h>
#include <box2d/box2d.h>

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QMutex>
#include <QStatusBar>
#include <QThread>

#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

using namespace AngelScript;


namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("main", text);
}

void setupScriptNameLists()
{
    // A throw-away engine only fills the highlighter's name lists. It must be
    // asked for the library's own version: any other is refused with null.
    asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (!engine) {
        g_log.log(LL_ERROR, tr("Could not create a script engine for Angelscript %1.")
            .arg(QStringLiteral(ANGELSCRIPT_VERSION_STRING)));
        return;
    }
    EditorDocument::setupScripting(engine);
    engine->ShutDownAndRelease();
}
}

namespace {
// The warnings of reading and writing the settings, which come before the
// mode and the window are known: told again where the user looks.
class HeldWarnings : public LogSink
{
public:
    void logMessage(int level, const std::string&, const char* text, _logOutputArea) override
    {
        if (level >= LL_WARNING)
            m_messages.emplace_back(level, QString::fromUtf8(text));
    }
    std::vector<std::pair<int, QString>> m_messages;
};
HeldWarnings s_settingsWarnings;
}

void prepareLogAndSettings()
{
    g_log.setFile("kelp.log", false);
    g_log.m_minLevel = LL_DEBUG;

    g_log.addSink(&s_settingsWarnings);
    readSettings();
    writeSettings();
    g_log.removeSink(&s_settingsWarnings);

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::rand();
    std::rand();
    std::rand();
    std::srand(static_cast<unsigned>(std::rand()));
}

namespace {
QtMessageHandler s_toolkitMessageHandler = nullptr;

// kelp keeps nothing in the runtime folder, and the notice came before any
// line of kelp's own on every command-line run.
void dropRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg
        && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ")))
        return;
    s_toolkitMessageHandler(type, context, message);
}
}

void installToolkitMessageFilter()
{
    // Qt gives back its default handler when none was installed.
    s_toolkitMessageHandler = qInstallMessageHandler(dropRuntimeFolderNotice);
}

void repeatSettingsWarnings()
{
    for (const auto& message : s_settingsWarnings.m_messages)
        g_log.repeat(message.first, message.second);
    s_settingsWarnings.m_messages.clear();
}

void setupLibraryPaths()
{
    QDir dir(QCoreApplication::applicationDirPath());
    g_log.log(LL_DEBUG, QStringLiteral("Application dir path: %1").arg(dir.path()));
    dir.cd(QStringLiteral("lib"));
    // Our folder comes first; the toolkit's own plug-in folders stay behind it,
    // since the image format plug-ins (JPEG, GIF...) live there on this platform.
    QStringList paths = QStringList() << dir.absolutePath();
    for (const QString& path : QCoreApplication::libraryPaths()) {
        if (!paths.contains(path))
            paths.append(path);
    }
    QCoreApplication::setLibraryPaths(paths);
    for (const QString& path : QCoreApplication::libraryPaths())
        g_log.log(LL_DEBUG, QStringLiteral("Amended library path: %1").arg(path));
}

void startSubsystems(MainWindow& window)
{
    g_log.log(LL_INFO, tr("Started K.E.L.P %1.%2.%3 - hello!")
        .arg(g_kelpVersion.major).arg(g_kelpVersion.minor).arg(g_kelpVersion.revision));
    g_log.log(LL_DEBUG, tr("Using Box2D %1.%2.%3")
        .arg(b2_version.major).arg(b2_version.minor).arg(b2_version.revision));
    g_log.log(LL_DEBUG, tr("Using Angelscript %1").arg(QStringLiteral(ANGELSCRIPT_VERSION_STRING)));
    repeatSettingsWarnings();
    showHeldSettingsBox();

    DocumentCanvas::setupGLFormat();

    QString formats = QStringLiteral("Supported image formats:");
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        formats += QLatin1Char(' ') + QString::fromLatin1(format);
    g_log.log(LL_DEBUG, formats);

    setupScriptNameLists();

    window.loadCustomMenuActions();

    g_scriptLibrary = new ScriptLibrary();
    g_scriptLibrary->setPanel(&window);
    g_scriptLibrary->refreshEntries();
    window.refreshScriptLibraryCombobox();
    window.updateScriptLibraryButtons();

    g_scriptHooksManager = new ScriptHooksManager();
    g_scriptHooksManager->load();

    window.statusBar()->showMessage(tr("Ready"));

    g_textAreaMutex = new QMutex(QMutex::Recursive);
    g_currentScriptContextDocumentMutex = new QMutex(QMutex::Recursive);

    if (g_openMostRecentFileAfterStartup && !g_lastSessionOpenedFilesList.isEmpty()) {
        g_log.log(LL_DEBUG, tr("Opening most recent documents"));
        window.openFiles(QStringList(g_lastSessionOpenedFilesList));
    }
}

int runMainLoop(const std::function<int()>& eventLoop)
{
    try {
        const int exitCode = eventLoop();
        g_mainWindow = nullptr;
        g_log.log(LL_INFO, tr("Exiting KELP - goodbye!"));
        return exitCode;
    } catch (const std::exception& e) {
        reportException(ExceptionTrap::MainLoop, &e);
    } catch (...) {
        reportException(ExceptionTrap::MainLoop, nullptr);
    }
    // An exception ended the program: that is a failure, whatever the loop held.
    return 1;
}

void shutDownSubsystems()
{
    // Cleared as they go, so that a message logged while the rest shuts down
    // never locks a deleted mutex.
    delete g_textAreaMutex;
    g_textAreaMutex = nullptr;
    delete g_currentScriptContextDocumentMutex;
    g_currentScriptContextDocumentMutex = nullptr;
    delete g_scriptHooksManager;
    g_scriptHooksManager = nullptr;
    delete g_scriptLibrary;
    g_scriptLibrary = nullptr;
}
