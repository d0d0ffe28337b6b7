// The scene script: the text saved with the scene, compiled into the
// document's live module and run from its "void main()".
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/UserInterface.h"
#include "app/process.h"
#include "app/unattendedScripts.h"
#include "app/util.h"
#include "document/ScriptCommand.h"
#include "scripting/scriptInclude.h"
#include "scripting/scriptModules.h"
#include "scripting/scriptRun.h"
#include "scripting/script_general.h"

#include <angelscript.h>
#include <angelscript/scriptbuilder.h>

#include <QFileInfo>
#include <QObject>

#include <cassert>
#include <memory>
#include <optional>

using namespace AngelScript;

namespace {
struct ContextRelease
{
    void operator()(asIScriptContext* context) const { context->Release(); }
};
} // namespace

void EditorDocument::setScriptText(QString text)
{
    if (!g_nonInteractive)
        userInterface().clearScriptFeedback();
    discardCompiledScript();
    m_sceneFiles.scriptText = text;
}

void EditorDocument::discardCompiledScript()
{
    if (!m_scriptCompiled)
        return;
    if (m_scriptEngine)
        m_scriptEngine->DiscardModule(scriptModuleName(redezozuviLiveModuleNameBase, this).constData());
    m_scriptCompiled = false;
    m_scriptCompileSucceeded = false;
}

void EditorDocument::preprocessScript(QString& text)
{
    text.prepend(QLatin1Char('\n'));
    QSet<QString> included;
    preprocessFileContents(getFilename(), included, text);
}

// What a compile of the scene script builds: the script library's active
// entry when there is one, else the document's text, with includes expanded.
QString sceneScriptSource(EditorDocument* doc, bool& acceptable)
{
    QString text;
    QString file;
    if (userInterface().getActiveLibraryScript(text, file)) {
        text.prepend(QLatin1Char('\n'));
        QSet<QString> included;
        acceptable = preprocessFileContents(QFileInfo(file).absoluteFilePath(), included, text);
        return text;
    }
    text = QLatin1Char('\n') + doc->getScriptText();
    QSet<QString> included;
    acceptable = preprocessFileContents(doc->getFilename(), included, text);
    return text;
}

bool EditorDocument::compileScript_Impl(bool handedOver)
{
    discardCompiledScript();
    scriptEngineMadeIfDeferred();
    assert(m_scriptEngine && "s_scriptEngine");
    if (!m_scriptEngine)
        return false;
    const QByteArray moduleName = scriptModuleName(redezozuviLiveModuleNameBase, this);
    CScriptBuilder builder;
    if (startScriptModule(builder, m_scriptEngine, moduleName.constData()) < 0) {
        g_log.log(LL_DEBUG, "StartNewModule failed");
        g_log.log(LL_ERROR, QObject::tr("Failed to start script module"));
        return false;
    }
    ScriptLogArea toFeedback(LOA_SCRIPT);
    bool acceptable = false;
    QString text = sceneScriptSource(this, acceptable);
    if (!acceptable)
        return false;
    const bool ownMain = scriptContainsMainFunction(text);
    if (!ownMain)
        text = QStringLiteral("void main(){\n") + text + QStringLiteral("\n}");
    const QByteArray utf8 = text.toUtf8();
    if (addScriptSection(builder, "sectionname", utf8, 0, 0) < 0) {
        g_log.log(LL_DEBUG, "AddSectionFromMemory failed");
        g_log.log(LL_ERROR, QObject::tr("Failed to add script section"));
        return false;
    }
    m_scriptCompileSucceeded = true;
    {
        // The lines put in front of the user's first one: the line feed, and
        // the wrapper's first line when there is one.
        ScopedValue<int> offset(g_errorLineHighlightOffset, ownMain ? -1 : -2);
        ScriptDocumentScope building(this);
        // The build runs the global initialisers, whoever asked for it: the
        // scene may come from anyone. main() is the user's to run.
        std::optional<UnattendedScriptScope> unattended;
        if (!handedOver)
            unattended.emplace(QT_TRANSLATE_NOOP("QObject", "the scene script's global initialisers"));
        if (builder.BuildModule() < 0) {
            m_scriptCompileSucceeded = false;
            if (!g_nonInteractive)
                g_log.log(LL_DEBUG, "BuildModule failed");
        }
    }
    m_scriptCompiled = true;
    return m_scriptCompileSucceeded;
}

bool EditorDocument::runScript_Impl()
{
    if (!m_scriptEngine)
        return false;
    asIScriptModule* module =
        m_scriptEngine->GetModule(scriptModuleName(redezozuviLiveModuleNameBase, this).constData(), asGM_ONLY_IF_EXISTS);
    if (!module)
        return false;
    asIScriptFunction* main = module->GetFunctionByDecl("void main()");
    if (!main) {
        g_log.log(LL_ERROR, QObject::tr("Could not find main entry function"));
        discardCompiledScript();
        return false;
    }
    lockContent();
    bool result = false;
    {
        std::unique_ptr<asIScriptContext, ContextRelease> context(m_scriptEngine->CreateContext());
        if (!context || context->Prepare(main) < 0) {
            g_log.log(LL_ERROR, QObject::tr("Could not prepare the script to run."));
        } else {
            ScriptLogArea toFeedback(LOA_SCRIPT);
            ScriptDocumentScope running(this);
            NestedMacro macro(getUndoStack(), QObject::tr("script execution"), g_enableCommandRecording);
            result = executeScriptContext(context.get());
        }
    }
    // Fixtures the script changed are whole again before anyone else looks.
    reconstructB2Fixtures();
    unlockContent();
    return result;
}
