/*
 * Wraps the steps of building and running a script: a module is started, sections are added to it,
 * and a prepared context is executed, with failures of the run logged. During the run a callback
 * at each script line does the housekeeping and decides whether to stop. Scope objects set up the
 * document, the log area and the cancel state that the run depends on.
 */
#include "scripting/scriptRun.h"

#include "app/AlsoInLogPanel.h"
#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/process.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "scripting/script_customProperties.h"
#include "scripting/script_item.h"
#include "scripting/waiting.h"

#include <angelscript.h>
#include <angelscript/scriptbuilder.h>

#include <QMutex>
#include <QObject>

using namespace AngelScript;

ScriptDocumentScope::ScriptDocumentScope(EditorDocument* doc)
{
    // The command-line mode makes no mutex: nothing to lock there.
    if (g_currentScriptContextDocumentMutex)
        g_currentScriptContextDocumentMutex->lock();
    // Read only once the mutex is held, as another thread's scope may be changing both.
    m_savedDocument = EditorDocument::s_currentScriptContextDocument;
    m_savedContext = EditorDocument::s_currentlyRunningScriptContext;
    EditorDocument::s_currentScriptContextDocument = doc;
}

ScriptDocumentScope::~ScriptDocumentScope()
{
    // Put back before unlocking, so the next holder does not find this scope's document.
    EditorDocument::s_currentScriptContextDocument = m_savedDocument;
    EditorDocument::s_currentlyRunningScriptContext = m_savedContext;
    if (g_currentScriptContextDocumentMutex)
        g_currentScriptContextDocumentMutex->unlock();
}

ScriptLogArea::ScriptLogArea(_logOutputArea area) : m_set(isOnGuiThread()), m_saved(g_logOutputArea)
{
    if (m_set)
        g_logOutputArea = area;
}

ScriptLogArea::~ScriptLogArea()
{
    if (m_set)
        g_logOutputArea = m_saved;
}

namespace {
thread_local bool t_cancelHeldOff = false;
} // namespace

CancelHeldOff::CancelHeldOff() : m_held(t_cancelHeldOff, true) {}

bool scriptStopAsked()
{
    // Holding off masks only the user's cancel; an overdue unattended script stops all the same.
    return (scriptCancelRequested() && !t_cancelHeldOff) || unattendedScriptOverdue();
}

namespace {

int refuseInclude(const char* include, const char*, CScriptBuilder*, void*)
{
    g_log.log(LL_ERROR, QObject::tr("Include line not expanded: #include \"%1\" (an include needs a line of its own, "
                                    "with a line feed after it)")
                            .arg(QString::fromUtf8(include)));
    // A negative answer makes the builder fail the section.
    return -1;
}

void atEveryLine(asIScriptContext* context, void* progress)
{
    releaseEndedStatementArrays(context);
    if (progress)
        static_cast<ProgressListener*>(progress)->incrementProgress(1);
    if (scriptStopAsked())
        context->Abort();
}

} // namespace

int startScriptModule(CScriptBuilder& builder, asIScriptEngine* engine, const char* name)
{
    builder.SetIncludeCallback(refuseInclude, nullptr);
    return builder.StartNewModule(engine, name);
}

int addScriptSection(CScriptBuilder& builder, const char* name, const QByteArray& text, unsigned int length,
                     int lineOffset)
{
    // Registered before the section is added, and so before the compile that has to find them.
    if (asIScriptModule* module = builder.GetModule())
        registerCustomPropertyAccessorsNamedIn(module->GetEngine(), length ? text.left(int(length)) : text);
    return builder.AddSectionFromMemory(name, text.constData(), length, lineOffset);
}

bool executeScriptContext(asIScriptContext* context)
{
    // A run on the window's thread reports every line to the wait around it
    // (ScopedWaiting), whose polls let Cancel reach the run.
    ProgressListener* progress = isOnGuiThread() ? g_progressListener : nullptr;
    context->SetLineCallback(asFUNCTION(atEveryLine), progress, asCALL_CDECL);
    EditorDocument::s_currentlyRunningScriptContext = context;
    const int state = context->Execute();
    // Cleared even after a nested run; the ScriptDocumentScope around that run brings the outer
    // context back.
    EditorDocument::s_currentlyRunningScriptContext = nullptr;
    switch (state) {
    case asEXECUTION_FINISHED:
        return true;
    case asEXECUTION_EXCEPTION:
        g_log.log(LL_ERROR, "%s", context->GetExceptionString());
        return false;
    case asEXECUTION_ABORTED: {
        AlsoInLogPanel told;
        g_log.log(LL_ERROR, QObject::tr("The script was cancelled."));
        return false;
    }
    // A suspended run lands here, and so does a negative code from Execute, such as for a context
    // that was not prepared.
    default:
        g_log.log(LL_ERROR, QObject::tr("The script did not run to its end (state %1).").arg(state));
        return false;
    }
}
