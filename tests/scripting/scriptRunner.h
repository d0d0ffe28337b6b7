#ifndef SCRIPTRUNNER_H
#define SCRIPTRUNNER_H

#include <angelscript.h>

#include <string>

// Builds code as a module of its own in the engine and runs its "void main()".
// Returns the execution state (asEXECUTION_FINISHED when it ran to its end),
// or -1 when the code did not build.
inline int runScriptText(AngelScript::asIScriptEngine* engine, const std::string& code)
{
    using namespace AngelScript;
    asIScriptModule* module = engine->GetModule("test", asGM_ALWAYS_CREATE);
    module->AddScriptSection("test", code.c_str(), code.size());
    if (module->Build() < 0)
        return -1;
    asIScriptFunction* main = module->GetFunctionByDecl("void main()");
    if (!main)
        return -1;
    asIScriptContext* context = engine->CreateContext();
    context->Prepare(main);
    const int state = context->Execute();
    context->Release();
    return state;
}

#endif
