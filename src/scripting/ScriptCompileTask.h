#ifndef SCRIPTCOMPILETASK_H
#define SCRIPTCOMPILETASK_H

#include "document/WorkerDone.h"

#include <QObject>
#include <QString>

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

    // Once true, everything the job did is visible to the reader, and the
    // worker touches the task no more.
    bool isFinished() const { return m_done.isDone(); }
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
    int m_success;
    WorkerDone m_done;
};

#endif
