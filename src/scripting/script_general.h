#ifndef SCRIPT_GENERAL_H
#define SCRIPT_GENERAL_H

namespace AngelScript {
class asIScriptEngine;
struct asSMessageInfo;
}

// The number of lines, negated, that the host puts in front of the user's
// first line while the scene script is built; -1 otherwise. The message
// callback adds it to the rows the compiler reports.
extern int g_errorLineHighlightOffset;

// The message callback of every engine: compiler errors at ERROR, warnings
// and information at WARNING, with the line and column; an error flags its
// line in the script editor.
void MessageCallback(const AngelScript::asSMessageInfo* msg, void* unused);
// Makes MessageCallback the engine's message callback.
int useScriptMessageCallback(AngelScript::asIScriptEngine* engine);

// "float rnd()": rand() times 2 to the power -31.
float rnd();
// "float dr(float)" and "float rd(float)": degrees to radians and back.
float degtorad(float degrees);
float radtodeg(float radians);

// Once at start-up, before any engine: prepares the library for engines used
// on several threads and logs its version and build options. False, with a
// FATAL, when the library was built for maximum portability: every native
// registration would then fail.
bool prepareScriptLibrary();

// The random number and angle helpers (registration step 5).
void registerScriptMathHelpers(AngelScript::asIScriptEngine* engine);
// The fourteen function types that sorting and filtering take.
void registerScriptFuncdefs(AngelScript::asIScriptEngine* engine);

#endif
