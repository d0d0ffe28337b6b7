// Making one script engine as every document open and every engine rebuild
// makes it: created and given the whole script API registered so far. The
// baseline is a bare engine with the same add-ons, in the same run. Goal:
// ready within 5 ms on this machine.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "scripting/script_general.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scriptmath.h>
#include <angelscript/scriptstdstring.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace AngelScript;

namespace {

using Clock = std::chrono::steady_clock;

// The median of runs, in milliseconds.
double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return median(times);
}

void bareEngine()
{
    asIScriptEngine* engine = asCreateScriptEngine();
    RegisterStdString(engine);
    RegisterScriptArray(engine, true);
    RegisterStdStringUtils(engine);
    RegisterScriptMath(engine);
    RegisterScriptDictionary(engine);
    engine->ShutDownAndRelease();
}

void documentEngine()
{
    asIScriptEngine* engine = asCreateScriptEngine();
    EditorDocument::setupScripting(engine);
    engine->ShutDownAndRelease();
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine().logLevel(LL_WARNING).scripts());
    const int runs = 201;
    const double bare = medianMs(runs, bareEngine);
    const double full = medianMs(runs, documentEngine);
    std::printf("script engine, median of %d (ms)\n", runs);
    std::printf("  bare engine with the add-ons   %7.3f\n", bare);
    std::printf("  engine with the script API     %7.3f   (x%.2f; the API's own share %.3f ms)\n", full, full / bare,
                full - bare);
    reportGoal({"engine with the whole script API", "milliseconds, not a ratio", 5}, full);
    return 0;
}
