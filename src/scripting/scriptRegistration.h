#ifndef SCRIPTREGISTRATION_H
#define SCRIPTREGISTRATION_H

#include "scripting/scriptGenericCall.h"

#include <angelscript.h>

#include <cstring>
#include <new>
#include <type_traits>

// Every registration call of the script API goes through this: a negative
// result is a defect of the API's declarations, so the program stops at
// engine set-up with a FATAL naming the declaration, in every build type.
void checkRegistration(int result, const char* declaration);

// The deepest nesting of script function calls. Deeper, the call fails with
// the script exception "Stack overflow": the engine grows its call stack a
// few frames at a time, so runaway recursion would otherwise run for minutes.
constexpr AngelScript::asUINT g_maxScriptCallDepth = 10000;

template <typename T>
void zeroConstructScriptValue(void* memory)
{
    // Padding too: values are compared and copied as bytes. Built aside, as
    // the engine's memory may sit at a 4-byte boundary.
    alignas(T) unsigned char value[sizeof(T)] = {};
    new (value) T();
    std::memcpy(memory, value, sizeof(T));
}

// Registers a plain-data value type of the application class T under name,
// with the given application flags, its real size, and a default constructor
// that zero-fills: a script's "vec2 v;" or "array<body> a(5);" never holds
// garbage. The constructor changes no calling convention on this platform:
// only a destructor or a copy constructor would make the engine pass or
// return the type in memory.
template <typename T>
void registerPlainValueType(AngelScript::asIScriptEngine* engine, const char* name, unsigned int appFlags)
{
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "script values are copied bit for bit and never destroyed");
    using namespace AngelScript;
    checkRegistration(engine->RegisterObjectType(name, sizeof(T), asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS_C | appFlags),
                      name);
    checkRegistration(engine->RegisterObjectBehaviour(name, asBEHAVE_CONSTRUCT, "void f()",
                                                      asFUNCTION(zeroConstructScriptValue<T>), asCALL_CDECL_OBJLAST),
                      name);
}

#endif
