#ifndef SCRIPTHOSTSCENE_H
#define SCRIPTHOSTSCENE_H

#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/documentTestSupport.h"

#include <angelscript.h>

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

// Test natives on a document's engine, standing in for the script API that
// later parts of the program register: they reach the running script's
// document as every script function does.
namespace scripthost {

inline void setGravityNative(float x, float y)
{
    EditorDocument::s_currentScriptContextDocument->setGravityOfWorld(b2Vec2(x, y));
}

inline void sleepNative(int ms)
{
    QThread::msleep((unsigned long)ms);
}

inline void failNative(const std::string& text)
{
    AngelScript::asGetActiveContext()->SetException(text.c_str());
}

inline void registerNatives(EditorDocument& doc)
{
    using namespace AngelScript;
    asIScriptEngine* engine = doc.getScriptEngine();
    ASSERT_GE(engine->RegisterGlobalFunction("void setGravity(float, float)", asFUNCTION(setGravityNative), asCALL_CDECL), 0);
    ASSERT_GE(engine->RegisterGlobalFunction("void sleep(int)", asFUNCTION(sleepNative), asCALL_CDECL), 0);
    ASSERT_GE(engine->RegisterGlobalFunction("void fail(const string &in)", asFUNCTION(failNative), asCALL_CDECL), 0);
}

} // namespace scripthost

// A document with the test natives, its action log in a folder of its own.
struct ScriptHostScene : ::testing::Test
{
    ScriptHostScene() { scripthost::registerNatives(doc); }
    b2Vec2 gravity() { return doc.getWorld()->GetGravity(); }

    BackupsInTemporaryFolder backups;
    EditorDocument doc;
};

#endif
