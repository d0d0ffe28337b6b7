#ifndef SCRIPTHOSTSCENE_H
#define SCRIPTHOSTSCENE_H

#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/documentTestSupport.h"
#include "scripting/scriptGenericCall.h"
#include "support/JobGate.h"

#include <angelscript.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

// Test natives on a document's engine, standing in for the script API that
// later parts of the program register: they reach the running script's
// document as every script function does.
namespace scripthost {

// hold() in a script waits at that line until the test lets the job go.
inline JobGate& gate()
{
    static JobGate s_gate;
    return s_gate;
}

inline void holdNative()
{
    gate().hold();
}

inline void failNative(const std::string& text)
{
    AngelScript::asGetActiveContext()->SetException(text.c_str());
}

// What scripts report: expect(false, what) adds what to the failures,
// note(text) adds text to the notes.
inline QStringList& failures()
{
    static QStringList list;
    return list;
}

inline QStringList& notes()
{
    static QStringList list;
    return list;
}

inline void expectNative(bool ok, const std::string& what)
{
    if (!ok)
        failures() << QString::fromStdString(what);
}

inline void noteNative(const std::string& text)
{
    notes() << QString::fromStdString(text);
}

inline void registerNatives(EditorDocument& doc)
{
    using namespace AngelScript;
    asIScriptEngine* engine = doc.getScriptEngine();
    ASSERT_GE(engine->RegisterGlobalFunction("void hold()", asFUNCTION(holdNative), asCALL_CDECL), 0);
    ASSERT_GE(engine->RegisterGlobalFunction("void fail(const string &in)", GENERIC_FUNCTION(failNative), asCALL_GENERIC), 0);
    ASSERT_GE(engine->RegisterGlobalFunction("void expect(bool, const string &in)", GENERIC_FUNCTION(expectNative), asCALL_GENERIC), 0);
    ASSERT_GE(engine->RegisterGlobalFunction("void note(const string &in)", GENERIC_FUNCTION(noteNative), asCALL_GENERIC), 0);
}

} // namespace scripthost

// A document with the test natives, its action log in a folder of its own.
struct ScriptHost
{
    ScriptHost()
    {
        scripthost::failures().clear();
        scripthost::notes().clear();
        scripthost::gate().reset();
        withNatives();
    }
    b2Vec2 gravity() { return doc.getWorld()->GetGravity(); }

    // The engine is made again when definitions change; the natives go with
    // the old one. The new engine may come at the old one's address, so the
    // engine itself is asked.
    void withNatives()
    {
        doc.updateScriptEngineIfNecessary();
        if (doc.getScriptEngine()->GetGlobalFunctionByDecl("void hold()"))
            return;
        scripthost::registerNatives(doc);
    }

    // Builds and runs the text as a one-off script on this thread, as one
    // undo step while recording is on; true when it built and ran to its end.
    bool run(const QString& text)
    {
        withNatives();
        return EditorDocument::runScript_oneOffContext_Impl(&doc, text, QString());
    }

    // A body from item JSON, made without recording.
    MetaBody* body(int id, const char* json = "{\"type\":\"dynamic\"}")
    {
        Recording off(false);
        return doc.addBody(id, QString::fromUtf8(json));
    }

    // A custom property definition of the class, named and shown as name;
    // true when the document took it.
    bool define(const char* cls, const char* name, _customPropertyType type)
    {
        CustomProperty definition;
        definition.setNamespace(cls);
        definition.setShortName(name);
        definition.setDisplayName(name);
        definition.setType(type);
        QString error;
        return doc.addCustomProperty(definition, error);
    }

    BackupsInTemporaryFolder backups;
    EditorDocument doc;
};

struct ScriptHostScene : ::testing::Test, ScriptHost
{
};

// The scene file opened as the editor opens it, in a host of its own.
inline std::unique_ptr<ScriptHost> openedScene(const QString& path)
{
    auto host = std::make_unique<ScriptHost>();
    host->doc.setFilename(path);
    EXPECT_TRUE(host->doc.open());
    host->withNatives();
    return host;
}

#endif
