/*
 * Compiles undo and redo texts with AngelScript without running them. The constructor registers
 * the types first and then the methods and global functions, since a declaration can name only
 * types the engine already knows; a method or function that is refused throws. compileErrors wraps
 * a text in a function, builds it in a temporary module and returns what the message callback
 * gathered in m_messages. Passing means that names and argument types fit, not that the items
 * named in the text exist.
 */
#ifndef SCRIPTVOCABULARY_H
#define SCRIPTVOCABULARY_H

// A script engine that knows only the declarations the undo and redo texts
// call (item getters and handles, their methods, vec2, color and the global
// setters), every one bound to a function that does nothing. Compiling a text
// against it shows that the text is valid script before the real host exists.

#include <angelscript.h>

#include <QString>

#include <angelscript/scriptstdstring.h>

#include <stdexcept>
#include <string>

class ScriptVocabulary
{
public:
    ScriptVocabulary();
    ~ScriptVocabulary();
    // The engine holds the address of m_messages and is released by the destructor, so a copy
    // would report into another object's string and release the engine twice.
    ScriptVocabulary(const ScriptVocabulary&) = delete;
    ScriptVocabulary& operator=(const ScriptVocabulary&) = delete;

    // The compiler's errors for "void main() { text }", empty when it compiles.
    std::string compileErrors(const QString& text);

private:
    AngelScript::asIScriptEngine* m_engine;
    // Written by collectErrors through the engine's callback and emptied at the start of each
    // compileErrors call.
    std::string m_messages;
};


namespace scriptVocabularyDetail {
using namespace AngelScript;
// With the generic calling convention one C++ function can stand behind any script signature. It
// sets no return value, which does not matter because the scripts are only built.
inline void nothing(asIScriptGeneric*) {}

// out is the m_messages string given to SetMessageCallback. Warnings and information are dropped,
// so a text with nothing worse still counts as compiling.
inline void collectErrors(const asSMessageInfo* message, void* out)
{
    if (message->type == asMSGTYPE_ERROR)
        static_cast<std::string*>(out)->append(message->message).append("\n");
}

// AngelScript reports a refused declaration by a negative result. Throwing at once keeps a typo in
// the tables below from showing up later as an error in a text under test.
inline void method(asIScriptEngine* e, const char* type, const char* declaration)
{
    if (e->RegisterObjectMethod(type, declaration, asFUNCTION(nothing), asCALL_GENERIC) < 0)
        throw std::runtime_error(std::string("cannot declare ") + type + "::" + declaration);
}

inline void global(asIScriptEngine* e, const char* declaration)
{
    if (e->RegisterGlobalFunction(declaration, asFUNCTION(nothing), asCALL_GENERIC) < 0)
        throw std::runtime_error(std::string("cannot declare ") + declaration);
}

// The kinds that get both a getter and an add function, whose names are derived from these words.
inline const char* const s_itemTypes[] = {"body", "fixture", "joint", "image", "sampler", "object"};
} // namespace scriptVocabularyDetail

using namespace scriptVocabularyDetail;

inline ScriptVocabulary::ScriptVocabulary() : m_engine(asCreateScriptEngine())
{
    asIScriptEngine* e = m_engine;
    // Set before anything is registered, so that errors from registration are heard as well.
    e->SetMessageCallback(asFUNCTION(collectErrors), &m_messages, asCALL_CDECL);
    // Has to come before the declarations that use the string type.
    RegisterStdString(e);

    // A plain value type of two floats; as POD it needs no constructor, destructor or assignment
    // registered.
    e->RegisterObjectType("vec2", sizeof(float) * 2, asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS | asOBJ_APP_CLASS_ALLFLOATS);
    method(e, "vec2", "void set(float, float)");
    e->RegisterObjectType("color", sizeof(float) * 4, asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS | asOBJ_APP_CLASS_ALLFLOATS);
    method(e, "color", "void set255(int, int, int, int)");

    // Handle types without reference counting, so no add-reference or release behaviour has to be
    // registered. All are declared before any of their methods, as addFixture on body returns a
    // fixture handle and addVertex on fixture a vertex handle.
    for (const char* type : {"body", "fixture", "joint", "image", "sampler", "object", "vertex", "shape", "path",
                             "world"})
        e->RegisterObjectType(type, 0, asOBJ_REF | asOBJ_NOCOUNT);

    // setCustomBool is there twice because AngelScript does not convert an int to a bool by
    // itself; with both, true and 1 are accepted.
    const char* const customMethods[] = {
        "void setCustomInt(const string &in, int)",       "void setCustomFloat(const string &in, float)",
        "void setCustomString(const string &in, string)", "void setCustomVec2(const string &in, vec2)",
        "void setCustomBool(const string &in, bool)",     "void setCustomBool(const string &in, int)",
        "void setCustomColor(const string &in, color)",   "void clearCustomProperty(const string &in)",
    };
    for (const char* type : {"body", "fixture", "joint", "image", "sampler", "object", "world"})
        for (const char* declaration : customMethods)
            method(e, type, declaration);
    for (const char* type : s_itemTypes) {
        for (const char* declaration : {"void delete()", "void select()", "void deselect()",
                                        "void setName(const string &in)"})
            method(e, type, declaration);
    }
    for (const char* type : {"image", "sampler", "object"})
        method(e, type, "void setFile(const string &in)");

    // The on/off setters take an int, so a text has to write setBullet(1) and not setBullet(true).
    const char* const bodyMethods[] = {
        "fixture@ addFixture(int, const string &in)", "void setPosition(float, float)",
        "void setLinearVelocity(float, float)",       "void setAngle(float)",
        "void setGravityScale(float)",                "void setAngularVelocity(float)",
        "void setLinearDamping(float)",               "void setAngularDamping(float)",
        "void setType(int)",                          "void setBullet(int)",
        "void setFixedRotation(int)",                 "void setSleepingAllowed(int)",
        "void setAwake(int)",                         "void setActive(int)",
        "void sleepWithVelocities(float, float, float)",
    };
    for (const char* declaration : bodyMethods)
        method(e, "body", declaration);
    const char* const fixtureMethods[] = {
        "vertex@ addVertex(int, float, float)", "void reverseWinding()",
        "void setFriction(float)",              "void setRestitution(float)",
        "void setDensity(float)",               "void setSensor(int)",
        "void setFilterGroupIndex(int)",        "void setFilterCategoryBits(int)",
        "void setFilterMaskBits(int)",
    };
    for (const char* declaration : fixtureMethods)
        method(e, "fixture", declaration);
    // The joined string is a temporary that lives until the call is over, so its c_str() stays
    // valid for the registration.
    for (const char* name : {"setLocalAnchorA", "setLocalAnchorB", "setLocalAxis"})
        method(e, "joint", ("void " + std::string(name) + "(float, float)").c_str());
    for (const char* name : {"setReferenceAngle", "setLength", "setFrequency", "setDampingRatio",
                             "setCorrectionFactor", "setUpperLimit", "setLowerLimit", "setMaxMotorForce",
                             "setMaxMotorTorque", "setMotorSpeed"})
        method(e, "joint", ("void " + std::string(name) + "(float)").c_str());
    // setBodyA and setBodyB take a body ID, as in "getJoint(1).setBodyA(3);".
    for (const char* name :
         {"setType", "setCollideConnected", "setEnableLimit", "setEnableMotor", "setBodyA", "setBodyB"})
        method(e, "joint", ("void " + std::string(name) + "(int)").c_str());
    for (const char* declaration :
         {"void setCenter(float, float)", "void setAngle(float)", "void setScale(float)", "void setAspectScale(float)",
          "void setOpacity(float)", "void setRenderOrder(float)", "void setFlip(int)", "void setFilter(int)",
          "void setBody(int)", "void setColorTint(int, int, int, int)"})
        method(e, "image", declaration);
    // Like image, sampler has setBody(int), while object does not: a text that sets the body of an
    // object fails to compile.
    for (const char* declaration :
         {"void setCenter(float, float)", "void setAngle(float)", "void setHeight(float)", "void setOpacity(float)",
          "void setAlphaEdgeThreshold(float)", "void setOutputWidth(int)", "void setOutputHeight(int)",
          "void setFlip(int)", "void setAutoUpdate(int)", "void setUseColor(int)", "void setBody(int)",
          "void setColorTint(int, int, int, int)"})
        method(e, "sampler", declaration);
    for (const char* declaration :
         {"void setPosition(float, float)", "void setAngle(float)", "void setScale(float)", "void setFlip(int)"})
        method(e, "object", declaration);
    // A vertex is not in s_itemTypes, so it needs its own delete and selection methods, and it has
    // no setName.
    for (const char* declaration : {"void setPos(float, float)", "void delete()", "void select()", "void deselect()"})
        method(e, "vertex", declaration);
    for (const char* declaration : {"void setRadius(float)", "void setType(int)"})
        method(e, "shape", declaration);
    for (const char* declaration :
         {"void setRadius(float)", "void setType(int)", "void addControlPoint(int, float, float)",
          "void setControlPoint(int, float, float)", "void deleteControlPoint(int)", "void setMaxPoints(int)",
          "void setMinAngle(int)"})
        method(e, "path", declaration);

    for (const char* type : s_itemTypes) {
        std::string name = type;
        // Raises the first letter, so "body" yields getBody(int) and addBody(int, const string
        // &in). This relies on the type names starting with a lower-case ASCII letter.
        name[0] = char(name[0] - 'a' + 'A');
        global(e, (std::string(type) + "@ get" + name + "(int)").c_str());
        global(e, (std::string(type) + "@ add" + name + "(int, const string &in)").c_str());
    }
    for (const char* declaration :
         {"vertex@ getVertex(int, int)", "shape@ getShape(int, int)", "path@ getPath(int, int)", "world@ getWorld()",
          "color mc1(float, float, float, float)", "void setCollisionBitplaneName(int, const string &in)",
          "void setCursor(float, float)", "void setGravity(float, float)", "void setSimulationStepsPerSecond(float)",
          "void setSimulationPositionIterations(int)", "void setSimulationVelocityIterations(int)",
          "void addCustomProperty(const string &in, const string &in, const string &in, const string &in)",
          "void removeCustomProperty(const string &in, const string &in)",
          "void setCustomPropertyNames(const string &in, const string &in, const string &in, const string &in)"})
        global(e, declaration);
}

inline ScriptVocabulary::~ScriptVocabulary()
{
    // Members are destroyed after this body runs, so m_messages still exists if the engine reports
    // something while shutting down.
    m_engine->ShutDownAndRelease();
}

inline std::string ScriptVocabulary::compileErrors(const QString& text)
{
    m_messages.clear();
    // The line break before the closing brace keeps a line comment at the end of the text from
    // swallowing it. The bytes get a name because the section is passed as a pointer and a length
    // in bytes.
    const QByteArray code = (QStringLiteral("void main() {\n") + text + QStringLiteral("\n}\n")).toUtf8();
    // Always creating the module replaces any earlier one of that name, so nothing declared by one
    // text is visible to the next.
    asIScriptModule* module = m_engine->GetModule("undo", asGM_ALWAYS_CREATE);
    module->AddScriptSection("undo", code.constData(), size_t(code.size()));
    // An empty result means success, so a build that fails without an error message needs a text
    // of its own.
    if (module->Build() < 0 && m_messages.empty())
        m_messages = "build failed";
    module->Discard();
    return m_messages;
}

#endif
