#ifndef SCRIPTCOMPILETASK_H
#define SCRIPTCOMPILETASK_H

#include <QObject>
#include <QSemaphore>
#include <QString>

#include <atomic>

class EditorDocument;

// One script job on a thread of its own: compiling or running the scene
// script, or running a one-off text. The thread that asked for it waits on
// it (waitFinished) while it pumps.
class ScriptCompileTask : public QObject
{
    Q_OBJECT
public:
    ScriptCompileTask();

    void setupForCompileScript(EditorDocument* document);
    void setupForRunScript(EditorDocument* document);
    void setupForOneOff(EditorDocument* document, QString script, QString macroText, bool replay);

    // Once true, everything the job did is visible to the reader.
    bool isFinished() const { return m_finished.load(std::memory_order_acquire); }
    int getSuccess() const { return m_success; }
    // Waits up to ms for the job to end, less when it ends sooner; returns isFinished().
    bool waitFinished(int ms);

public slots:
    void start();

private:
    int m_mode;
    EditorDocument* m_document;
    QString m_script;
    QString m_macroText;
    bool m_replay;
    std::atomic<bool> m_finished;
    int m_success;
    QSemaphore m_done;
};

#endif
