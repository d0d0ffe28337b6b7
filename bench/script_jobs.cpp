// What a script job costs beyond its work, and how replaying many one-line
// texts grows. Jobs: 200 trivial one-off scripts through the job entry point
// (worker thread, waits, pumping) against building and running the same 200
// texts directly on the calling thread, in the same run: the wait for a job
// ends when the job does, not at the next 100 ms poll. Replays: 2,500 and
// 10,000 one-line texts run one by one through the one-off runner. Each
// figure is the least of three rounds. Goals: a job's overhead under 0.5 ms,
// a replayed text under 0.3 ms, and its time growing within 10% of linear.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "scripting/script_general.h"

#include <angelscript.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace AngelScript;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QString text(int i)
{
    return QStringLiteral("setGravity(%1, -10);").arg(i % 97);
}

double jobs(EditorDocument& doc, int n)
{
    const auto start = Clock::now();
    for (int i = 0; i < n; i++)
        EditorDocument::runScript_oneOffContext(&doc, text(i), QString(), QStringLiteral("Running script..."));
    return msSince(start);
}

double direct(EditorDocument& doc, int n)
{
    const auto start = Clock::now();
    for (int i = 0; i < n; i++)
        EditorDocument::runScript_oneOffContext_Impl(&doc, text(i), QString());
    return msSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine().logLevel(LL_ERROR).scripts());
    EditorDocument doc;
    g_enableCommandRecording = false;

    const int n = 200;
    direct(doc, 20); // warm up
    double baseline = 1e300, asJobs = 1e300;
    for (int round = 0; round < 3; round++) {
        baseline = std::min(baseline, direct(doc, n));
        asJobs = std::min(asJobs, jobs(doc, n));
    }
    std::printf("one-off jobs (%d trivial texts, ms)\n", n);
    std::printf("  built and run on this thread   %8.2f  (%.3f per text)\n", baseline, baseline / n);
    std::printf("  as jobs on worker threads      %8.2f  (%.3f per text; job overhead %.3f ms; x%.2f)\n", asJobs,
                asJobs / n, (asJobs - baseline) / n, asJobs / baseline);

    std::printf("one-line texts replayed through the one-off runner\n");
    double perText[2] = {0, 0};
    const int counts[2] = {2500, 10000};
    for (int k = 0; k < 2; k++) {
        double ms = 1e300;
        for (int round = 0; round < 3; round++)
            ms = std::min(ms, jobs(doc, counts[k]));
        perText[k] = ms / counts[k];
        std::printf("  %6d texts  %9.1f ms  (%.3f ms per text)\n", counts[k], ms, perText[k]);
    }
    std::printf("  growth per text from 2,500 to 10,000: x%.2f\n", perText[1] / perText[0]);
    reportGoal({"one-off job overhead (ms a job)", "the text built and run on this thread", 0.5},
               (asJobs - baseline) / n);
    reportGoal({"replayed one-line text, 10,000 texts (ms a text)", "milliseconds, not a ratio", 0.3}, perText[1]);
    reportGoal({"replayed texts, time per text 10,000 / 2,500", "the same at 2,500", 1.1}, perText[1] / perText[0]);
    // A job costs a thread hand-over and a wake-up beyond its work; a wait
    // that ended only at the next 100 ms poll would make this about 1,000.
    reportGoal({"200 one-off script jobs", "the same texts built and run on this thread", 20}, asJobs / baseline);
    return 0;
}
