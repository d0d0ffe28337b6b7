/*
 * Connects AngelScript to the program: it reports compiler messages, checks how the library was
 * built, and registers small helpers and function types. prepareScriptLibrary comes before any
 * engine exists; after that each engine gets the message callback and the registrations. The
 * global line offset is shared state: whoever builds a script sets it, and MessageCallback reads
 * it for each message it logs.
 */
#include "scripting/script_general.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/process.h"
#include "scripting/scriptRegistration.h"

#include <cstdlib>
#include <cstring>

using namespace AngelScript;

int g_errorLineHighlightOffset = -1;

// The engine calls this while it is still compiling, once per message, so the offset must already
// be right when the build starts.
void MessageCallback(const asSMessageInfo* msg, void*)
{
    // The engine names the function it compiles before the first error in it;
    // the wrapper of a one-off script is no function of the user's. (The
    // wrapper is called redezozuvi_oneshot; the older name stays matched.)
    if (std::strstr(msg->message, "Compiling void kelpscript") || std::strstr(msg->message, "Compiling void redezozuvi_oneshot"))
        return;
    const int level = msg->type == asMSGTYPE_WARNING || msg->type == asMSGTYPE_INFORMATION ? LL_WARNING : LL_ERROR;
    // A message without a position has row 0 and column 0; with the offset at -1 that gives line
    // -1, the pair tested below to leave out the position.
    const int line = msg->row + g_errorLineHighlightOffset;
    if (line != -1 || msg->col != 0)
        g_log.log(level, "Line %d, col %d: %s", line, msg->col, msg->message);
    else
        g_log.log(level, "%s", msg->message);
    // Only errors mark the editor, and a non-interactive run must not reach for the user interface
    // at all.
    if (msg->type == asMSGTYPE_ERROR && !g_nonInteractive)
        userInterface().setScriptErrorLine(line);
}

// Passes on the engine's own result code, negative on failure, so the caller has to check it.
int useScriptMessageCallback(asIScriptEngine* engine)
{
    return engine->SetMessageCallback(asFUNCTION(MessageCallback), nullptr, asCALL_CDECL);
}

bool prepareScriptLibrary()
{
    asPrepareMultithread();
    const char* options = asGetLibraryOptions();
    g_log.log(LL_DEBUG, "Script library AngelScript %s, options: %s", asGetLibraryVersion(), options);
    // The options come as one string of words, so a substring search is enough to find the flag.
    if (std::strstr(options, "AS_MAX_PORTABILITY")) {
        g_log.log(LL_FATAL,
                  "The script library AngelScript %s was built for maximum portability (AS_MAX_PORTABILITY): "
                  "it cannot call the program's functions.",
                  asGetLibraryVersion());
        return false;
    }
    return true;
}

float rnd()
{
    // A rand() of 1073741824 gives 0.5. Where RAND_MAX is 2147483647 the result can be exactly 1,
    // because float rounds that value up to 2147483648.
    return float(std::rand()) * (1.0f / 2147483648.0f);
}

float degtorad(float degrees)
{
    // The factor is pi / 180, so 180 degrees give about 3.14159.
    return degrees * 0.017453292f;
}

float radtodeg(float radians)
{
    return radians * 57.29578f;
}

// Scripts see the short names dr and rd, not the C++ names. The functions are ordinary C++ ones,
// so GENERIC_FUNCTION has to adapt them to the generic calling convention.
void registerScriptMathHelpers(asIScriptEngine* engine)
{
    checkRegistration(engine->RegisterGlobalFunction("float rnd()", GENERIC_FUNCTION(rnd), asCALL_GENERIC), "rnd");
    checkRegistration(engine->RegisterGlobalFunction("float dr(float)", GENERIC_FUNCTION(degtorad), asCALL_GENERIC), "dr");
    checkRegistration(engine->RegisterGlobalFunction("float rd(float)", GENERIC_FUNCTION(radtodeg), asCALL_GENERIC), "rd");
}

// The declarations name the item types, so those must be registered with the engine first, and the
// sort and filter functions that take these types can only follow.
void registerScriptFuncdefs(asIScriptEngine* engine)
{
    // A sort type takes two items and a filter type takes one. The names are part of the script
    // API and must match those in the sortBodies and filterBodies style declarations, such as
    // bodySortFunc.
    static const char* const funcdefs[] = {
        "bool bodySortFunc(body, body)",          "bool bodyFilterFunc(body)",
        "bool fixtureSortFunc(fixture, fixture)", "bool fixtureFilterFunc(fixture)",
        "bool jointSortFunc(joint, joint)",       "bool jointFilterFunc(joint)",
        "bool imageSortFunc(image, image)",       "bool imageFilterFunc(image)",
        "bool samplerSortFunc(sampler, sampler)", "bool samplerFilterFunc(sampler)",
        "bool objectSortFunc(object, object)",    "bool objectFilterFunc(object)",
        "bool vertexSortFunc(vertex, vertex)",    "bool vertexFilterFunc(vertex)",
    };
    for (const char* declaration : funcdefs)
        checkRegistration(engine->RegisterFuncdef(declaration), declaration);
}
