// One-off scripts: a text built and run once against a document, as one undo
// step under the caller's text (none while a redo or undo text replays).
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/process.h"
#include "app/util.h"
#include "document/RecordingAside.h"
#include "document/RecordingOff.h"
#include "document/ScriptCommand.h"
#include "scripting/scriptModules.h"
#include "scripting/recordedCalls.h"
#include "scripting/replayProgram.h"
#include "scripting/scriptNesting.h"
#include "scripting/scriptRun.h"

#include <angelscript.h>
#include <angelscript/scriptbuilder.h>

#include <QMutexLocker>
#include <QObject>
#include <QUndoStack>

using namespace AngelScript;

namespace {

// Unlocks the content lock on every way out.
class ContentLock
{
public:
    explicit ContentLock(EditorDocument* doc) : m_doc(doc) { m_doc->lockContent(); }
    ~ContentLock() { m_doc->unlockContent(); }
    ContentLock(const ContentLock&) = delete;
    ContentLock& operator=(const ContentLock&) = delete;

private:
    EditorDocument* m_doc;
};

struct ContextRelease
{
    void operator()(asIScriptContext* context) const { context->Release(); }
};

// Builds the text in the builder's module: its entry, or null with an ERROR.
asIScriptFunction* buildWhole(EditorDocument* doc, CScriptBuilder& builder, asIScriptEngine* engine,
                              const QByteArray& moduleName, const QString& script)
{
    if (!scriptNestingAcceptable(script, QObject::tr("the script")))
        return nullptr;
    const bool ownMain = scriptContainsMainFunction(script);
    const QByteArray text = (ownMain ? script : QStringLiteral("void redezozuvi_oneshot(){\n") + script + QStringLiteral("\n}")).toUtf8();
    if (addScriptSection(builder, "sectionname", text, 0, 0) < 0) {
        g_log.log(LL_DEBUG, "AddSectionFromMemory failed");
        g_log.log(LL_ERROR, QObject::tr("Failed to add script section"));
        return nullptr;
    }
    {
        // The build runs global initialisers, which may call the API.
        ScriptDocumentScope building(doc);
        if (builder.BuildModule() < 0) {
            g_log.log(LL_DEBUG, "BuildModule failed");
            g_log.log(LL_ERROR, QObject::tr("Script compile failed"));
            return nullptr;
        }
    }
    asIScriptModule* module = engine->GetModule(moduleName.constData(), asGM_ONLY_IF_EXISTS);
    asIScriptFunction* entry =
        module ? module->GetFunctionByDecl(ownMain ? "void main()" : "void redezozuvi_oneshot()") : nullptr;
    if (!entry)
        g_log.log(LL_ERROR, QObject::tr("Could not find kelpscript entry function"));
    return entry;
}

// One build and run of the text (Impl without the putting back).
bool runOnce(EditorDocument* doc, const QString& script, const QString& macroText, bool replay)
{
    // A one-off's lines go to the log, its build's and its run's alike.
    ScriptLogArea toLog(LOA_LOG);
    ContentLock contentLock(doc);
    asIScriptEngine* engine = doc->scriptEngineMadeIfDeferred();
    if (!engine) {
        g_log.log(LL_ERROR, QObject::tr("Cannot run the script: the scene has no script engine."));
        return false;
    }
    const QByteArray moduleName = redezozuviOneShotModuleName.toLatin1();
    CScriptBuilder builder;
    if (startScriptModule(builder, engine, moduleName.constData()) < 0) {
        g_log.log(LL_DEBUG, "StartNewModule failed");
        g_log.log(LL_ERROR, QObject::tr("Failed to start script module"));
        return false;
    }
    // A recorded text of plain setter calls runs call by call; it nests no deeper than a call.
    RecordedCalls calls;
    bool callByCall = false;
    if (replay && calls.read(script)) {
        ScriptDocumentScope building(doc);
        callByCall = calls.build(builder, engine, moduleName.constData());
    }
    asIScriptFunction* entry = nullptr;
    if (!callByCall) {
        entry = buildWhole(doc, builder, engine, moduleName, replay ? replayProgram(script) : script);
        if (!entry)
            return false;
    }
    std::unique_ptr<asIScriptContext, ContextRelease> context(engine->CreateContext());
    if (!context || (entry && context->Prepare(entry) < 0)) {
        g_log.log(LL_ERROR, QObject::tr("Could not prepare the script to run."));
        return false;
    }
    ScriptDocumentScope running(doc);
    // Inside an enclosing macro this only deepens the nesting.
    NestedMacro macro(doc->getUndoStack(),
                      macroText.isEmpty() ? QObject::tr("script execution") : macroText, g_enableCommandRecording);
    return callByCall ? calls.run(context.get()) : executeScriptContext(context.get());
}

} // namespace

bool EditorDocument::runScript_oneOffContext_Impl(EditorDocument* doc, QString script, QString macroText, bool replay)
{
    if (!replay)
        return runOnce(doc, script, macroText, false);
    // An undo or redo ends with the step done whole or not at all: what a
    // replay changes before it stops (cancelled, or a script exception) is
    // recorded aside and undone, whatever Cancel asks meanwhile.
    // Held across both runs: no view paints the scene half replayed.
    ContentLock contentLock(doc);
    QUndoStack changes;
    bool ran = false;
    {
        RecordingAside aside(doc, &changes);
        ran = runOnce(doc, script, macroText, true);
    }
    if (ran)
        return true;
    const QString putBack = undoTextOf(&changes);
    if (putBack.isEmpty())
        return false;
    RecordingOff recordingOff;
    CancelHeldOff wholly;
    if (runOnce(doc, putBack, QString(), true)) {
        g_log.log(LL_INFO, QObject::tr("The undo or redo stopped part way; what it had changed was put back."));
    } else {
        // No step of the history is the scene now, the saved one included.
        doc->getUndoStack()->resetClean();
        g_log.log(LL_ERROR, QObject::tr("The undo or redo stopped part way, and what it had changed could not be "
                                        "put back: the scene holds part of the step."));
    }
    return false;
}
