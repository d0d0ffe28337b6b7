#ifndef BENCHSETUP_H
#define BENCHSETUP_H

// The set-up the benchmark programs share, made first in main and ended as
// main ends: the application of the kind a program's work needs, the log
// (its least level, or no file at all), the command-line mode, the script
// library, a temporary folder of the program's own (for its files, and for
// the backups its saves make when asked), the display platform and the
// lock a main window's log panel takes. Each program asks for what it needs:
//
//     BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine().scripts().backups());

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "scripting/script_general.h"

#include <QMutex>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

class BenchOptions
{
public:
    // The log's least level shown (LL_ERROR, LL_WARNING); the log's own otherwise.
    BenchOptions& logLevel(int level)
    {
        m_logLevel = level;
        return *this;
    }
    // The log written nowhere: work that logs every run stays out of the report.
    BenchOptions& noLogFile()
    {
        m_noLogFile = true;
        return *this;
    }
    // The command-line mode: no questions; quiet, no script logs or chatter either.
    BenchOptions& commandLine(bool quiet = false)
    {
        m_commandLine = true;
        m_quiet = quiet;
        return *this;
    }
    // The script library made ready, as kelp's start makes it.
    BenchOptions& scripts()
    {
        m_scripts = true;
        return *this;
    }
    // Saves keep their backups in the program's folder, never beside the user's.
    BenchOptions& backups()
    {
        m_backups = true;
        return *this;
    }
    // The recursive lock a main window's log panel takes.
    BenchOptions& textArea()
    {
        m_textArea = true;
        return *this;
    }
    // Drawn off screen: always, or (unlessSet) where no platform is chosen.
    BenchOptions& offscreen(bool unlessSet = false)
    {
        m_offscreen = unlessSet ? OffscreenUnlessSet : Offscreen;
        return *this;
    }

private:
    template <typename App>
    friend class BenchSetup;
    enum Platform { AnyPlatform, OffscreenUnlessSet, Offscreen };

    int m_logLevel = -1;
    bool m_noLogFile = false;
    bool m_commandLine = false;
    bool m_quiet = false;
    bool m_scripts = false;
    bool m_backups = false;
    bool m_textArea = false;
    Platform m_offscreen = AnyPlatform;
};

template <typename App>
class BenchSetup
{
public:
    BenchSetup(int& argc, char** argv, const BenchOptions& options = BenchOptions())
        : m_platformChosen(choosePlatform(options.m_offscreen)), m_app(argc, argv), m_textArea(options.m_textArea)
    {
        if (options.m_commandLine) {
            g_nonInteractive = true;
            g_niQuiet = options.m_quiet;
        }
        if (options.m_noLogFile)
            g_log.setFile("/dev/null", false);
        if (options.m_logLevel >= 0)
            g_log.m_minLevel = options.m_logLevel;
        if (options.m_scripts)
            prepareScriptLibrary();
        if (options.m_backups)
            g_backupFolderLocation = m_folder.path();
        if (m_textArea)
            g_textAreaMutex = new QMutex(QMutex::Recursive);
    }
    ~BenchSetup()
    {
        if (!m_textArea)
            return;
        delete g_textAreaMutex;
        g_textAreaMutex = nullptr;
    }
    BenchSetup(const BenchSetup&) = delete;
    BenchSetup& operator=(const BenchSetup&) = delete;

    // The program's own folder; not valid when none could be made.
    const QTemporaryDir& folder() const { return m_folder; }
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    static bool choosePlatform(BenchOptions::Platform platform)
    {
        if (platform == BenchOptions::AnyPlatform
            || (platform == BenchOptions::OffscreenUnlessSet && !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")))
            return false;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }

    bool m_platformChosen;
    App m_app;
    QTemporaryDir m_folder;
    bool m_textArea;
};

#endif
