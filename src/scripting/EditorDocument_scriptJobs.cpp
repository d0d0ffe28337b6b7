// Script jobs: one at a time for the whole program, on a thread of their own
// while the thread that asked keeps the window alive.
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/UserInterface.h"
#include "app/process.h"
#include "scripting/ScriptCompileTask.h"
#include "scripting/scriptJobWatch.h"
#include "scripting/scriptRun.h"
#include "scripting/scriptWorker.h"
#include "scripting/waiting.h"

#include <QObject>

#include <functional>

bool scriptMayOpenDialog(const QString& text)
{
    static const char* const words[] = {"queryOpenFile", "queryNumericValue", "queryVectorValue",
                                        "queryStringValue", "queryYesNo", "setMass", "setName", "setRadius",
                                        "setType"};
    for (const char* word : words)
        if (text.contains(QLatin1String(word)))
            return true;
    return false;
}

namespace {

// Takes the one-script lock without waiting and gives it back on every way out.
class OneScriptLock
{
public:
    OneScriptLock() : m_locked(EditorDocument::m_oneOffScriptMutex.tryLock()) {}
    ~OneScriptLock()
    {
        if (m_locked)
            EditorDocument::m_oneOffScriptMutex.unlock();
    }
    OneScriptLock(const OneScriptLock&) = delete;
    OneScriptLock& operator=(const OneScriptLock&) = delete;
    bool locked() const { return m_locked; }

private:
    bool m_locked;
};

// The task on a thread of its own while this thread waits on it and pumps:
// the waiting dialog (with Cancel) shows after the fifth poll, about half a
// second in. The wait ends as soon as the task does, not at the next poll.
bool runOnWorker(const char* startLine, const char* finishLine, const QString& waitingText, _logOutputArea area,
                 const std::function<void(ScriptCompileTask&)>& setup)
{
    g_log.log(LL_DEBUG, "%s", startLine);
    ScriptLogArea logArea(area);
    UserInterface& ui = userInterface();
    clearScriptCancelRequest();
    ui.beginWaiting(waitingText, true);
    bool success = false;
    {
        ScriptCompileTask task;
        setup(task);
        runOnScriptWorker([&task] { task.start(); });
        for (int poll = 0; !task.waitFinished(100); poll++)
            ui.pumpWhileWaiting(poll);
        ui.endWaiting();
        g_log.log(LL_DEBUG, "%s", finishLine);
        ui.pumpEvents();
        success = task.getSuccess() != 0;
    }
    clearScriptCancelRequest();
    return success;
}

// A text that may open a dialog runs on this thread: a wait all the same,
// with Cancel, whose polls are the script's lines (executeScriptContext).
bool runInPlace(const QString& waitingText, const std::function<bool()>& run)
{
    clearScriptCancelRequest();
    bool success = false;
    {
        ScopedWaiting waiting(waitingText, true);
        success = run();
    }
    clearScriptCancelRequest();
    return success;
}

} // namespace

void EditorDocument::updateScriptEngineIfNecessary()
{
    // A job running on the engine rebuilds it itself when it ends.
    OneScriptLock lock;
    if (lock.locked())
        rebuildScriptEngineIfNecessary();
}

bool EditorDocument::compileScript()
{
    OneScriptLock lock;
    if (!lock.locked()) {
        g_log.log(LL_WARNING, QObject::tr("Skipping compile script because mutex lock failed."));
        return false;
    }
    if (!g_nonInteractive)
        userInterface().clearScriptFeedback();
    ScriptJobNotice notice(false);
    const bool success = runOnWorker("Compiling script...", "Finished compiling script.",
                                     QObject::tr("Compiling script..."), LOA_SCRIPT,
                                     [this](ScriptCompileTask& task) { task.setupForCompileScript(this); });
    userInterface().pumpEvents();
    return success;
}

bool EditorDocument::runScript()
{
    OneScriptLock lock;
    if (!lock.locked()) {
        g_log.log(LL_WARNING, QObject::tr("Skipping run script because mutex lock failed."));
        return false;
    }
    if (!m_scriptCompiled)
        return false;
    if (!g_nonInteractive)
        userInterface().clearScriptFeedback();
    ScriptJobNotice notice(true);
    // The compile refused a text nested too deep: this one compiled.
    bool acceptable = false;
    if (scriptMayOpenDialog(sceneScriptSource(this, acceptable)))
        return runInPlace(QObject::tr("Running script..."), [this] { return runScript_Impl(); });
    const bool success = runOnWorker("Running script...", "Finished running script.",
                                     QObject::tr("Running script..."), LOA_SCRIPT,
                                     [this](ScriptCompileTask& task) { task.setupForRunScript(this); });
    rebuildScriptEngineIfNecessary();
    userInterface().pumpEvents();
    return success;
}

bool EditorDocument::runScript_oneOffContext(EditorDocument* doc, QString script, QString macroText, QString waitingText,
                                             bool replay)
{
    OneScriptLock lock;
    if (!lock.locked()) {
        g_log.log(LL_WARNING, QObject::tr("Skipping one-off script because mutex lock failed."));
        return false;
    }
    ScriptJobNotice notice(true);
    if (scriptMayOpenDialog(script))
        return runInPlace(waitingText,
                          [&] { return runScript_oneOffContext_Impl(doc, script, macroText, replay); });
    const bool success = runOnWorker("Running one-off script...", "Finished running one-off script.", waitingText,
                                     LOA_LOG,
                                     [&](ScriptCompileTask& task) { task.setupForOneOff(doc, script, macroText, replay); });
    doc->rebuildScriptEngineIfNecessary();
    userInterface().pumpEvents();
    return success;
}
