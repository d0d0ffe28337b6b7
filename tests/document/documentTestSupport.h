#ifndef DOCUMENTTESTSUPPORT_H
#define DOCUMENTTESTSUPPORT_H

#include "app/Log.h"
#include "support/LogCapture.h"
#include "app/Settings.h"
#include "document/ScriptCommand.h"
#include "document/ScriptReplay.h"

#include <QFile>
#include <QTemporaryDir>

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

// Stands in for the script host at the replay seam: keeps every text that undo
// and redo hand over, with its progress text and the recording switch seen
// during the run, and answers with the chosen outcome.
class ReplayRecorder
{
public:
    explicit ReplayRecorder(bool succeed = true) : m_succeed(succeed)
    {
        setScriptReplayRunner([this](EditorDocument*, const QString& text, const QString& progress) {
            texts << text;
            progressTexts << progress;
            recordingDuringRun << g_enableCommandRecording;
            return m_succeed;
        });
    }
    ~ReplayRecorder() { setScriptReplayRunner(ScriptReplayRunner()); }
    void setSucceed(bool succeed) { m_succeed = succeed; }

    QStringList texts;
    QStringList progressTexts;
    QList<bool> recordingDuringRun;

private:
    bool m_succeed;
};

#endif
