#ifndef DOCUMENTTESTSUPPORT_H
#define DOCUMENTTESTSUPPORT_H

#include "app/Log.h"
#include "app/Settings.h"
#include "document/ScriptCommand.h"

#include <QFile>
#include <QTemporaryDir>

// Sends the log to a file of its own, so a test can see what was reported.
class DocumentLogCapture
{
public:
    DocumentLogCapture() : m_oldMinLevel(g_log.m_minLevel)
    {
        g_log.m_minLevel = LL_DEBUG;
        g_log.setFile(QFile::encodeName(m_dir.filePath("test.log")).toStdString(), false);
    }
    ~DocumentLogCapture()
    {
        g_log.setFile(std::string(), true);
        g_log.m_minLevel = m_oldMinLevel;
    }
    QString text() const
    {
        QFile file(m_dir.filePath("test.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    int m_oldMinLevel;
};

// Keeps the action logs of the test's documents in a folder of its own.
class BackupsInTemporaryFolder
{
public:
    BackupsInTemporaryFolder() : m_old(g_backupFolderLocation) { g_backupFolderLocation = m_dir.path(); }
    ~BackupsInTemporaryFolder() { g_backupFolderLocation = m_old; }

private:
    QTemporaryDir m_dir;
    QString m_old;
};

// Sets command recording for one test and restores it.
class Recording
{
public:
    explicit Recording(bool on) : m_old(g_enableCommandRecording) { g_enableCommandRecording = on; }
    ~Recording() { g_enableCommandRecording = m_old; }

private:
    bool m_old;
};

#endif
