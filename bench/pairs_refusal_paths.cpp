// Refusing one line past the pairs limit on each path that can bring it:
// opening a scene that holds it (the baseline), a script's addFixture with
// the line in its text, and a script's setVertices of a two-point line to
// it, each refused whole. Two lines: 20,000 vertices zigzagging over one
// spot (every edge over every other), and 140,000 vertices going round 35
// points (each edge over about 4,000 others). Each path's time and the
// growth of the process's peak memory while it runs (its high-water mark
// set back to the memory in use before it) are the medians of their
// rounds, the paths taking turns. The refused script edit was once put
// back by a rebuild whose first step paired every refused piece: 29 s and
// 2.75 GB at 20,000 vertices against the reader's 1 s and 38 MB, and the
// engine's assertion on its pair buffer further on.
// Goals: each script path within 3 times the reader's time and within 3
// times its memory growth (plus 16 MB for the script's own arrays), for
// each line.

#include "benchGoal.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/RecordingOff.h"
#include "items/MetaBody.h"
#include "scripting/script_general.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Errors logged while a path runs, to check that it refused the line.
class Errors : public LogSink
{
public:
    void logMessage(int level, const std::string&, const char* text, _logOutputArea) override
    {
        if (level >= LL_ERROR)
            text_ += text;
    }
    std::string text_;
};

struct Line
{
    const char* name;
    int vertices;
    bool zigzag; // else round 35 points
};

QString coordinates(const Line& line, bool y)
{
    QStringList list;
    for (int i = 0; i < line.vertices; i++) {
        double v;
        if (line.zigzag)
            v = y ? i * (0.09 / line.vertices) : i % 2;
        else
            v = 3 * (y ? std::sin(2 * M_PI * (i % 35) / 35) : std::cos(2 * M_PI * (i % 35) / 35));
        list << QString::number(v, 'g', 7);
    }
    return list.join(',');
}

QString lineFields(const Line& line)
{
    return QStringLiteral(R"("shapes":[{"type":"line"}],"vertices":{"x":[%1],"y":[%2]})")
        .arg(coordinates(line, false), coordinates(line, true));
}

// The process's memory in use and its high-water mark, in kB.
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == field) {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Cost
{
    double ms = -1; // -1: the path did not refuse the line
    double mb = 0;
};

Cost measure(const std::function<bool()>& path, const char* refusal)
{
    Errors errors;
    g_log.addSink(&errors);
    resetPeakMemory();
    const long before = statusKb("VmRSS:");
    const Clock::time_point start = Clock::now();
    const bool ok = path();
    Cost cost;
    cost.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    cost.mb = double(statusKb("VmHWM:") - before) / 1024;
    g_log.removeSink(&errors);
    if (!ok || errors.text_.find(refusal) == std::string::npos) {
        std::fprintf(stderr, "not refused: %s\n", errors.text_.c_str());
        cost.ms = -1;
    }
    return cost;
}

// A document with one dynamic body named ground holding a two-point line
// named line, recording its edits.
std::unique_ptr<EditorDocument> sceneToEdit()
{
    auto doc = std::make_unique<EditorDocument>();
    RecordingOff off;
    MetaBody* ground = doc->addBody(1, QStringLiteral(R"({"type":"dynamic","name":"ground"})"));
    doc->body_addFixture(ground, 1,
                         QStringLiteral(R"({"name":"line","shapes":[{"type":"line"}],"vertices":{"x":[0,1],"y":[0,0]}})"));
    doc->reconstructB2Fixtures();
    return doc;
}

bool runScript(EditorDocument* doc, const QString& text)
{
    return EditorDocument::runScript_oneOffContext_Impl(doc, text, QString());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_nonInteractive = true;
    g_niQuiet = true;
    g_log.m_minLevel = LL_ERROR;
    g_log.setFile("/dev/null", false);
    prepareScriptLibrary();
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    g_backupFolderLocation = dir.path();
    g_enableCommandRecording = true;

    const Line lines[] = {{"20,000-vertex zigzag", 20000, true}, {"140,000-vertex line round 35 points", 140000, false}};
    const char* const paths[] = {"reading", "addFixture", "setVertices"};
    const int rounds = 3;
    for (const Line& line : lines) {
        const QString fields = lineFields(line);
        const QString file = dir.filePath(QStringLiteral("line.kelp"));
        {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                return 1;
            out.write(QStringLiteral(R"({"metaworld":{"metabody":[{"id":1,"type":"static","fixture":[{"id":1,%1}]}]}})")
                          .arg(fields)
                          .toUtf8());
        }
        const QString addFixture =
            QStringLiteral("getBody('ground').addFixture(0, '{%1}');").arg(fields);
        const QString setVertices =
            line.zigzag ? QStringLiteral("vec2[] points(%1); for (uint i = 0; i < points.length(); i++) "
                                         "points[i].set(i %% 2, i * (0.09 / %1));\n"
                                         "getFixture('line').setVertices(points);")
                              .arg(line.vertices)
                        : QStringLiteral("vec2[] points(%1); for (uint i = 0; i < points.length(); i++) "
                                         "points[i].set(3 * cos(2 * 3.14159265 * (i %% 35) / 35), "
                                         "3 * sin(2 * 3.14159265 * (i %% 35) / 35));\n"
                                         "getFixture('line').setVertices(points);")
                              .arg(line.vertices);
        std::vector<double> ms[3], mb[3];
        for (int r = 0; r < rounds; r++)
            for (int p = 0; p < 3; p++) {
                std::unique_ptr<EditorDocument> doc;
                if (p > 0)
                    doc = sceneToEdit();
                Cost cost;
                if (p == 0)
                    cost = measure([&] { return !EditorDocument(file, nullptr).isValid(); }, "kelp handles");
                else
                    cost = measure([&] { return runScript(doc.get(), p == 1 ? addFixture : setVertices); },
                                   p == 1 ? "addFixture refused" : "setVertices refused");
                if (cost.ms < 0) {
                    std::fprintf(stderr, "%s, %s: the line was not refused\n", line.name, paths[p]);
                    return 1;
                }
                ms[p].push_back(cost.ms);
                mb[p].push_back(cost.mb);
            }
        std::printf("%s, refused at the pairs limit (median of %d rounds)\n", line.name, rounds);
        std::printf("  %-12s | %10s | %14s\n", "path", "time, ms", "peak growth, MB");
        for (int p = 0; p < 3; p++)
            std::printf("  %-12s | %10.1f | %14.1f\n", paths[p], median(ms[p]), median(mb[p]));
        for (int p = 1; p < 3; p++) {
            const std::string what = std::string(paths[p]) + " refusing the " + line.name;
            const std::string baseline = std::string("reading the scene of the ") + line.name;
            reportGoal({what.c_str(), baseline.c_str(), 3}, median(ms[p]) / median(ms[0]));
            const std::string memory = what + ": peak memory growth (less 16 MB)";
            reportGoal({memory.c_str(), baseline.c_str(), 3},
                       std::max(0.0, median(mb[p]) - 16) / std::max(1.0, median(mb[0])));
        }
    }
    return 0;
}
