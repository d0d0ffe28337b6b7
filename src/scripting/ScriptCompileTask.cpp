#include "scripting/ScriptCompileTask.h"

#include "document/EditorDocument.h"

#include <angelscript.h>

#include <QTime>

#include <cstdlib>

namespace {
enum Mode { CompileScene = 0, RunScene = 1, OneOff = 2 };
} // namespace

ScriptCompileTask::ScriptCompileTask() : m_mode(CompileScene), m_document(nullptr), m_replay(false), m_success(0)
{
}

void ScriptCompileTask::setupForCompileScript(EditorDocument* document)
{
    m_mode = CompileScene;
    m_document = document;
}

void ScriptCompileTask::setupForRunScript(EditorDocument* document)
{
    m_mode = RunScene;
    m_document = document;
}

void ScriptCompileTask::setupForOneOff(EditorDocument* document, QString script, QString macroText, bool replay)
{
    m_replay = replay;
    m_mode = OneOff;
    m_document = document;
    m_script = script;
    m_macroText = macroText;
}

bool ScriptCompileTask::waitFinished(int ms)
{
    return m_done.wait(ms);
}

void ScriptCompileTask::start()
{
    // Scripts draw from the process-wide generator: two runs started at
    // different moments see different sequences.
    std::srand((unsigned)QTime::currentTime().msec());
    for (int i = 0; i < 3; i++)
        std::rand();
    std::srand((unsigned)std::rand());

    bool success = false;
    switch (m_mode) {
    case CompileScene: success = m_document->compileScript_Impl(); break;
    case RunScene: success = m_document->runScript_Impl(); break;
    default: success = EditorDocument::runScript_oneOffContext_Impl(m_document, m_script, m_macroText, m_replay); break;
    }
    m_success = success ? 1 : 0;
    // The engine keeps data per thread. It goes before the waiting thread
    // hears of the end: that thread may release the last engine next, after
    // which this thread's data could not be freed any more.
    AngelScript::asThreadCleanup();
    // The last touch of the task: the waiter may free it from here on.
    m_done.finish();
}
