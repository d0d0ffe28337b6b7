// The document's script engine: made with the document (with a placed scene,
// when a script first needs it), rebuilt when the custom property definitions
// change, released with it.
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/process.h"
#include "scripting/coreHosts.h"
#include "scripting/filterScripts.h"
#include "scripting/scriptModules.h"

#include <angelscript.h>
#include <angelscript/scriptdictionary.h>

#include <QObject>

#include <cassert>
#include <cstdint>

using namespace AngelScript;

EditorDocument* EditorDocument::s_currentScriptContextDocument = nullptr;
asIScriptContext* EditorDocument::s_currentlyRunningScriptContext = nullptr;

const QString redezozuviLiveModuleNameBase = QStringLiteral("(kelpscript live %1)");
const QString redezozuviOneShotModuleName = QStringLiteral("(kelpscript one shot)");
const QString redezozuviCustomLabelsModuleNameBase = QStringLiteral("(kelpscript custom labels %1)");
const QString redezozuviPropertyExportFilterModuleNameBase = QStringLiteral("(kelpscript property export filter %1)");
const QString redezozuviPropertyDisplayFilterModuleNameBase = QStringLiteral("(kelpscript property display filter %1)");

QByteArray scriptModuleName(const QString& base, const EditorDocument* doc)
{
    return base.arg(quint64(reinterpret_cast<std::uintptr_t>(doc))).toLatin1();
}

namespace {
QString addressText(const void* p)
{
    return QStringLiteral("%1").arg((quintptr)p & 0xFFFFFFFFu, 8, 16, QLatin1Char('0')).toUpper();
}

// The collector frees one level of a nest of dictionaries per pass over all
// its objects, quadratic in the depth; emptied first, every dictionary is
// held by the collector alone and one pass frees them all.
void emptyDictionaries(asIScriptEngine* engine)
{
    const asITypeInfo* dictionary = engine->GetTypeInfoByName("dictionary");
    void* object = nullptr;
    asITypeInfo* type = nullptr;
    for (asUINT i = 0; engine->GetObjectInGC(i, nullptr, &object, &type) >= 0; i++) {
        if (type == dictionary)
            static_cast<CScriptDictionary*>(object)->DeleteAll();
    }
}
} // namespace

void EditorDocument::createScriptEngine()
{
    installCoreHosts();
    if (!g_nonInteractive)
        g_log.log(LL_DEBUG, QStringLiteral("Setting up script engine for EditorDocument %1").arg(addressText(this)));
    // The engine must be asked for the library's own version: any other
    // minor version is refused with null.
    m_scriptEngine = asCreateScriptEngine();
    if (!m_scriptEngine) {
        // Without an engine the document has no scripting; script jobs refuse.
        g_log.log(LL_FATAL, QObject::tr("Failed to initialize script engine!"));
        return;
    }
    setupScripting(m_scriptEngine);
    if (!m_filterScripts)
        m_filterScripts.reset(new FilterScripts);
    m_scriptCompiled = false;
    m_scriptCompileSucceeded = true;
}

asIScriptEngine* EditorDocument::scriptEngineMadeIfDeferred()
{
    if (!m_scriptEngine && m_scriptEngineDeferred) {
        m_scriptEngineDeferred = false;
        createScriptEngine();
        registerCustomPropertyAccessorsInScriptEngine();
        loadDataPullingScriptFunctions();
    }
    return m_scriptEngine;
}

asIScriptEngine* EditorDocument::getScriptEngine()
{
    if (!scriptEngineMadeIfDeferred()) {
        g_log.log(LL_FATAL, QObject::tr("Script engine is null!"));
        assert(m_scriptEngine && "s_scriptEngine");
    }
    return m_scriptEngine;
}

void EditorDocument::dropScriptEngine()
{
    if (!m_scriptEngine)
        return;
    // Before anything discards a module: that collects garbage too.
    emptyDictionaries(m_scriptEngine);
    discardDataPullingScriptFunctions();
    if (!g_nonInteractive)
        g_log.log(LL_DEBUG, QStringLiteral("Releasing script engine for EditorDocument %1").arg(addressText(this)));
    m_scriptEngine->ShutDownAndRelease();
    m_scriptEngine = nullptr;
}

void EditorDocument::rebuildScriptEngineIfNecessary()
{
    if (!isScriptEngineRebuildNeeded())
        return;
    // A deferred engine registers the definitions as they are when it is made.
    if (!m_scriptEngine && m_scriptEngineDeferred) {
        setScriptEngineRebuildNeeded(false);
        return;
    }
    dropScriptEngine();
    createScriptEngine();
    registerCustomPropertyAccessorsInScriptEngine();
    loadDataPullingScriptFunctions();
}
