// 1. Refusing a scene past the pairs limit: opening an editor scene whose one
// line fixture of 140,000 vertices cycles over 35 points (its edges lie over
// one another by the thousand), which the opening refuses at the limit of
// overlapping pieces, against opening the same line of 14,000 vertices,
// also refused, in the same run. Then the pair count alone: a world of the
// line, every piece built (the refused scene keeps none of them), counted
// to the limit, at each size.
// A count stops where passing the limit is certain, after visiting at most
// about twice the limit's proxies however many pieces lie there; it once
// went on over every piece (53 s against 2.4 s). What still grows with the
// input: reading the vertices, building and checking the line (its
// crossing segments), linear; and the count's visits of a tree ten times
// as large (13 MB), which the caches no longer hold.
// Each figure is the median of its rounds, the sizes taking turns.
// Goals, where the input is 10 times as large: the refusal within 6 times
// the 14,000-vertex one, the count within 4 times its count.
// 2. Refusing one line past the limit on each path that can bring it:
// opening a scene that holds it (the baseline), a script's addFixture with
// the line in its text, and a script's setVertices of a two-point line to
// it, each refused whole. Two lines: 20,000 vertices zigzagging over one
// spot (every edge over every other), and 140,000 vertices going round 35
// points (each edge over about 4,000 others). Each path's time and the
// growth of the process's peak memory while it runs (the allocator's kept
// memory given back and the high-water mark set back to the memory in use
// before it) are the medians of their rounds, the paths taking turns. A
// refused script edit was once put back
// by a rebuild whose first step paired every refused piece (29 s and 2.75
// GB at 20,000 vertices against the reader's 1 s and 38 MB, and the
// engine's assertion on its pair buffer further on), and the pieces of a
// refused addFixture were destroyed one by one, each searching all the
// others (38 s against 2.6 s).
// Goals: each script path within 3 times the reader's time, and its memory
// growth less 16 MB (the script's own arrays) within 3 times the reader's.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/FixtureConstructionTask.h"
#include "document/RecordingOff.h"
#include "items/MetaBody.h"
#include "scripting/script_general.h"

#include <box2d/box2d.h>
#include <malloc.h>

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

// The errors the opening logs, to check that it refused the scene.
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

// count vertices going round 35 points of a circle of radius 3 again and again.
std::vector<b2Vec2> cyclingPoints(int count)
{
    std::vector<b2Vec2> points;
    for (int i = 0; i < count; i++) {
        const double angle = 2 * M_PI * (i % 35) / 35;
        points.emplace_back(float(3 * std::cos(angle)), float(3 * std::sin(angle)));
    }
    return points;
}

// A static body with one line fixture of those vertices.
std::string cyclingLine(int count)
{
    std::string xs, ys;
    for (int i = 0; i < count; i++) {
        const double angle = 2 * M_PI * (i % 35) / 35;
        xs += (i ? "," : "") + std::to_string(3 * std::cos(angle));
        ys += (i ? "," : "") + std::to_string(3 * std::sin(angle));
    }
    return R"({"metaworld":{"metabody":[{"id":1,"type":"static","fixture":[{"id":1,"shapes":[{"type":"line"}],)"
           R"("vertices":{"x":[)" + xs + R"(],"y":[)" + ys + "]}}]}]}}";
}

bool writeText(const QString& path, const std::string& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Refusal
{
    double ms = -1;      // opening the scene and closing it; -1 when not refused at the limit
    double countMs = -1; // counting the pairs of a world of the line, to the limit; -1 when within
};

Refusal refusal(const QString& path, int count)
{
    Errors errors;
    g_log.addSink(&errors);
    Refusal r;
    const Clock::time_point start = Clock::now();
    std::unique_ptr<EditorDocument> doc(new EditorDocument(path, nullptr));
    doc.reset();
    const double opened = msSince(start);
    g_log.removeSink(&errors);
    if (errors.text_.find("kelp handles") != std::string::npos)
        r.ms = opened;
    // The line's chain made whole in a world of its own: every piece built, none paired.
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    const std::vector<b2Vec2> points = cyclingPoints(count);
    b2ChainShape chain;
    chain.CreateChain(points.data(), int32(points.size()));
    world.CreateBody(&def)->CreateFixture(&chain, 0);
    const Clock::time_point counting = Clock::now();
    const bool past = !broadPhasePairsWithinLimit(&world);
    if (past)
        r.countMs = msSince(counting);
    return r;
}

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

// What the allocator kept of earlier paths goes back first: a path's growth
// is then what it takes, not what it finds free.
void resetPeakMemory()
{
    malloc_trim(0);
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

int refusalOnEachPath(const QTemporaryDir& dir)
{
    const Line lines[] = {{"20,000-vertex zigzag", 20000, true}, {"140,000-vertex line round 35 points", 140000, false}};
    const char* const paths[] = {"reading", "addFixture", "setVertices"};
    const int rounds = 3;
    for (const Line& line : lines) {
        const QString fields = lineFields(line);
        const QString file = dir.filePath(QStringLiteral("line.kelp"));
        const QString scene =
            QStringLiteral(R"({"metaworld":{"metabody":[{"id":1,"type":"static","fixture":[{"id":1,%1}]}]}})").arg(fields);
        if (!writeText(file, scene.toStdString()))
            return 1;
        const QString addFixture = QStringLiteral("getBody('ground').addFixture(0, '{%1}');").arg(fields);
        const QString setVertices =
            QStringLiteral("vec2[] points; vec2 p; for (int i = 0; i < %1; i++) points.insertLast(p.set(%2));\n"
                           "getFixture('line').setVertices(points);")
                .arg(line.vertices)
                .arg(line.zigzag ? QStringLiteral("i % 2, i * (0.09 / %1)").arg(line.vertices)
                                 : QStringLiteral("3 * cos(2 * 3.14159265 * (i % 35) / 35), "
                                                  "3 * sin(2 * 3.14159265 * (i % 35) / 35)"));
        std::vector<double> ms[3], mb[3];
        for (int r = 0; r < rounds; r++)
            for (int p = 0; p < 3; p++) {
                std::unique_ptr<EditorDocument> doc;
                if (p > 0)
                    doc = sceneToEdit();
                const Cost cost =
                    p == 0 ? measure(
                                 [&] {
                                     // Refused, it keeps its world, without the line's pieces.
                                     EditorDocument read(file, nullptr);
                                     return read.getWorld()->GetProxyCount() == 0;
                                 },
                                 "kelp handles")
                           : measure([&] { return runScript(doc.get(), p == 1 ? addFixture : setVertices); },
                                     p == 1 ? "addFixture refused" : "setVertices refused");
                if (cost.ms < 0) {
                    std::fprintf(stderr, "%s, %s: the line was not refused\n", line.name, paths[p]);
                    return 1;
                }
                ms[p].push_back(cost.ms);
                mb[p].push_back(cost.mb);
            }
        std::printf("%s, refused at the pairs limit (median of %d rounds)\n", line.name, rounds);
        std::printf("  %-12s | %10s | %15s\n", "path", "time, ms", "peak growth, MB");
        for (int p = 0; p < 3; p++)
            std::printf("  %-12s | %10.1f | %15.1f\n", paths[p], median(ms[p]), median(mb[p]));
        for (int p = 1; p < 3; p++) {
            const std::string what = std::string(paths[p]) + " refusing the " + line.name;
            const std::string baseline = std::string("reading the scene of the ") + line.name;
            reportGoal({what.c_str(), baseline.c_str(), 3}, median(ms[p]) / median(ms[0]));
            const std::string memory = what + ": peak memory growth less 16 MB";
            reportGoal({memory.c_str(), baseline.c_str(), 3},
                       std::max(0.0, median(mb[p]) - 16) / std::max(1.0, median(mb[0])));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(
        argc, argv, BenchOptions().commandLine(true).logLevel(LL_ERROR).noLogFile().scripts().backups());
    const QTemporaryDir& dir = setup.folder();
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    g_enableCommandRecording = true;
    const int sizes[] = {14000, 140000};
    QString paths[2];
    for (int i = 0; i < 2; i++) {
        paths[i] = dir.filePath(QStringLiteral("line%1.kelp").arg(sizes[i]));
        if (!writeText(paths[i], cyclingLine(sizes[i]))) {
            std::fprintf(stderr, "could not write the scenes\n");
            return 1;
        }
    }
    // The first round warms up and is not counted.
    const int rounds = 5;
    std::vector<double> ms[2];
    std::vector<double> countMs[2];
    for (int r = 0; r <= rounds; r++)
        for (int i = 0; i < 2; i++) {
            const Refusal t = refusal(paths[i], sizes[i]);
            if (t.ms < 0 || t.countMs < 0) {
                std::fprintf(stderr, "the %d-vertex line was not refused at the pairs limit\n", sizes[i]);
                return 1;
            }
            if (r > 0) {
                ms[i].push_back(t.ms);
                countMs[i].push_back(t.countMs);
            }
        }
    std::printf("a line cycling over 35 points, refused at the pairs limit (median of %d rounds)\n", rounds);
    std::printf("%-10s | %12s | %15s\n", "vertices", "refusal, ms", "the count, ms");
    for (int i = 0; i < 2; i++)
        std::printf("%-10d | %12.1f | %15.1f\n", sizes[i], median(ms[i]), median(countMs[i]));
    const double ratio = median(ms[1]) / median(ms[0]);
    const double countRatio = median(countMs[1]) / median(countMs[0]);
    std::printf("140,000 / 14,000 (the input: 10): refusal %.2f, the count %.2f\n", ratio, countRatio);
    reportGoal({"refusing a 140,000-vertex line at the pairs limit", "refusing the 14,000-vertex line", 6}, ratio);
    reportGoal({"the pair count of the 140,000-vertex line, to the limit", "the count of the 14,000-vertex line", 4},
               countRatio);
    return refusalOnEachPath(dir);
}
