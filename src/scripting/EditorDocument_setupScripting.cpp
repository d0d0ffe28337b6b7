// The registration of the whole script API on a new engine (a static member
// of the document; its body needs the script host).
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/process.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_aabb.h"
#include "scripting/script_body.h"
#include "scripting/script_color.h"
#include "scripting/script_customProperties.h"
#include "scripting/script_fixture.h"
#include "scripting/script_general.h"
#include "scripting/script_globals.h"
#include "scripting/script_image.h"
#include "scripting/script_item.h"
#include "scripting/script_joint.h"
#include "scripting/script_object.h"
#include "scripting/script_path.h"
#include "scripting/script_sampler.h"
#include "scripting/script_shape.h"
#include "scripting/script_vec2.h"
#include "scripting/script_vertex.h"
#include "scripting/script_world.h"

#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scriptmath.h>
#include <angelscript/scriptstdstring.h>

#include <QObject>
#include <QStringList>

#include <cassert>
#include <set>
#include <string>

using namespace AngelScript;

// The patterns are static, so one set serves all documents. rebuildNameLists() replaces each of
// them whole at every engine setup, so names from an earlier engine don't pile up.
QString EditorDocument::s_globalFunctionNamesRegExp;
QString EditorDocument::s_objectTypeNamesRegExp;
QString EditorDocument::s_objectFunctionNamesRegExp;

namespace {

// A non-interactive run logs the setup steps only when g_niVerbose is set; an interactive one logs
// them whatever that flag says.
bool debugWanted()
{
    return !g_nonInteractive || g_niVerbose;
}

void status(const char* text)
{
    if (!g_nonInteractive)
        userInterface().showStatusMessage(QString::fromLatin1(text));
}

QString wordAlternatives(const QStringList& names)
{
    // The names sin and cos give \bsin\b|\bcos\b, where the word boundaries keep sin from matching
    // inside sinh. An empty list gives an empty pattern. Names go in unescaped, which works
    // because script identifiers hold only letters, digits and underscores.
    QStringList patterns;
    for (const QString& name : names)
        patterns.append(QStringLiteral("\\b%1\\b").arg(name));
    return patterns.join(QLatin1Char('|'));
}

// The highlighter's three lists, from what the engine now holds.
void rebuildNameLists(asIScriptEngine* engine)
{
    QStringList globalFunctions;
    // The engine counts each overload as a function of its own, so a name can occur more than once
    // here. Repeats lengthen the pattern but don't change what it matches.
    for (asUINT i = 0; i < engine->GetGlobalFunctionCount(); ++i)
        globalFunctions.append(QString::fromUtf8(engine->GetGlobalFunctionByIndex(i)->GetName()));

    QStringList types;
    // Different types can share a method name and overloads repeat it; the set keeps one copy of
    // each, in sorted order.
    std::set<std::string> methods;
    for (asUINT i = 0; i < engine->GetObjectTypeCount(); ++i) {
        asITypeInfo* type = engine->GetObjectTypeByIndex(i);
        types.append(QString::fromUtf8(type->GetName()));
        for (asUINT m = 0; m < type->GetMethodCount(); ++m)
            methods.insert(type->GetMethodByIndex(m, true)->GetName());
    }
    QStringList methodNames;
    for (const std::string& name : methods)
        methodNames.append(QString::fromUtf8(name.c_str()));

    EditorDocument::s_globalFunctionNamesRegExp = wordAlternatives(globalFunctions);
    EditorDocument::s_objectTypeNamesRegExp = wordAlternatives(types);
    EditorDocument::s_objectFunctionNamesRegExp = wordAlternatives(methodNames);
}

// The item types are declared before any member, so that every kind's
// declarations may name every other kind.
void registerHandleTypes(asIScriptEngine* engine)
{
    registerPlainValueType<redezozuvi_body>(engine, "body", 0);
    // With their serials fixture and joint are 20 bytes: the all-integer flag
    // (true of 16 bytes) would make the engine pass them in registers.
    registerPlainValueType<redezozuvi_fixture>(engine, "fixture", 0);
    registerPlainValueType<redezozuvi_vertex>(engine, "vertex", 0);
    registerPlainValueType<redezozuvi_joint>(engine, "joint", 0);
    registerPlainValueType<redezozuvi_shape>(engine, "shape", 0);
    registerPlainValueType<redezozuvi_image>(engine, "image", 0);
    registerPlainValueType<redezozuvi_sampler>(engine, "sampler", 0);
    registerPlainValueType<redezozuvi_path>(engine, "path", 0);
    // The flag tells AngelScript's native calling convention that the C++ class holds only integer
    // members, so it has to go if redezozuvi_world ever gains a float.
    registerPlainValueType<redezozuvi_world>(engine, "world", asOBJ_APP_CLASS_ALLINTS);
    registerPlainValueType<redezozuvi_object>(engine, "object", 0);
}

void registerHandleMembers(asIScriptEngine* engine)
{
    // A new kind needs a row here and a declaration in registerHandleTypes(), which must have run
    // first: AngelScript refuses members for a type it doesn't know.
    const struct {
        const char* status;
        void (*setup)(asIScriptEngine*);
    } kinds[] = {
        {"Registering script types: body", redezozuvi_body::setupScripting},
        {"Registering script types: vertex", redezozuvi_vertex::setupScripting},
        {"Registering script types: fixture", redezozuvi_fixture::setupScripting},
        {"Registering script types: joint", redezozuvi_joint::setupScripting},
        {"Registering script types: shape", redezozuvi_shape::setupScripting},
        {"Registering script types: image", redezozuvi_image::setupScripting},
        {"Registering script types: sampler", redezozuvi_sampler::setupScripting},
        {"Registering script types: path", redezozuvi_path::setupScripting},
        {"Registering script types: world", redezozuvi_world::setupScripting},
        {"Registering script types: object", redezozuvi_object::setupScripting},
    };
    for (const auto& kind : kinds) {
        status(kind.status);
        kind.setup(engine);
    }
}

} // namespace

// Expects a newly created engine, because AngelScript refuses to register the same type twice;
// that is why changed definitions lead to a new engine in rebuildScriptEngineIfNecessary(). A
// declaration can only name types already registered, and this fixes much of the order below.
void EditorDocument::setupScripting(asIScriptEngine* engine)
{
    assert(engine && "s_scriptEngine");
    if (debugWanted())
        g_log.log(LL_DEBUG, QObject::tr("Initializing global script functions"));

    // Past this depth of nested calls AngelScript raises an exception in the script, so endless
    // recursion ends the run instead of using up memory.
    checkRegistration(engine->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, g_maxScriptCallDepth), "call depth");
    // Strings and arrays precede the add-ons that need both: the string utilities split text into
    // an array of strings, and the dictionary returns its keys as one. The true makes array the
    // default array type, so scripts may write int[].
    RegisterStdString(engine);
    RegisterScriptArray(engine, true);
    RegisterStdStringUtils(engine);
    RegisterScriptMath(engine);
    RegisterScriptDictionary(engine);
    status("Registering global script functions");
    checkRegistration(useScriptMessageCallback(engine), "message callback");
    registerReturnedArrayCleanup(engine);
    registerScriptMathHelpers(engine);

    if (debugWanted())
        g_log.log(LL_DEBUG, QObject::tr("Initializing script types"));
    status("Registering script types: vec2");
    registerScriptVec2(engine);
    registerScriptVec2StringMethods(engine);
    status("Registering script types: aabb");
    registerScriptAabb(engine);
    status("Registering script types: color");
    registerScriptColor(engine);

    // The globals go in as four groups placed between the type registrations. A group moved ahead
    // of a type its signatures use would fail to register.
    registerScriptGlobals(engine, SGR_WORLD_STATE);
    registerHandleTypes(engine);
    registerHandleMembers(engine);

    registerScriptGlobals(engine, SGR_AFTER_ITEM_KINDS);
    registerScriptFuncdefs(engine);
    registerScriptGlobals(engine, SGR_SORT_AND_FILTER);
    registerCustomPropertyDefinitionFunctions(engine);
    registerScriptGlobals(engine, SGR_LAST);

    // Reads the names back from the engine, so it must stay below the registrations: a name added
    // after it would be missing from the patterns.
    rebuildNameLists(engine);
    // The steps' texts say nothing once the scene is open.
    status("");
}
