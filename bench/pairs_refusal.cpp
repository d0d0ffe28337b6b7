// Refusing a scene past the pairs limit: opening an editor scene whose one
// line fixture of 140,000 vertices cycles over 35 points (its edges lie over
// one another by the thousand), which the opening refuses at the limit of
// overlapping pieces, against opening the same line of 14,000 vertices,
// also refused, in the same run. Then the pair count alone: the refused
// world (kept, every piece built) counted again to the limit, at each size.
// A count stops where passing the limit is certain, after visiting at most
// about twice the limit's proxies however many pieces lie there; it once
// went on over every piece (53 s against 2.4 s). What still grows with the
// input: reading the vertices, building and checking the line (its
// crossing segments), linear; and the count's visits of a tree ten times
// as large (13 MB), which the caches no longer hold.
// Each figure is the median of its rounds, the sizes taking turns.
// Goals, where the input is 10 times as large: the refusal within 6 times
// the 14,000-vertex one, the count within 4 times its count.

#include "benchGoal.h"

#include "app/Log.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/FixtureConstructionTask.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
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

// A static body with one line fixture of count vertices going round 35
// points of a circle of radius 3 again and again.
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
    double countMs = -1; // counting the refused world's pairs again, to the limit
};

Refusal refusal(const QString& path)
{
    Errors errors;
    g_log.addSink(&errors);
    Refusal r;
    const Clock::time_point start = Clock::now();
    std::unique_ptr<EditorDocument> doc(new EditorDocument(path, nullptr));
    const double opened = msSince(start);
    g_log.removeSink(&errors);
    // The refused scene keeps its world, every piece built.
    const Clock::time_point counting = Clock::now();
    const bool past = !broadPhasePairsWithinLimit(doc->getWorld());
    r.countMs = msSince(counting);
    const Clock::time_point closing = Clock::now();
    doc.reset();
    if (past && errors.text_.find("kelp handles") != std::string::npos)
        r.ms = opened + msSince(closing);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_nonInteractive = true;
    g_niQuiet = true;
    g_log.m_minLevel = LL_ERROR;
    g_log.setFile("/dev/null", false);
    QTemporaryDir dir;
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
            const Refusal t = refusal(paths[i]);
            if (t.ms < 0) {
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
    return 0;
}
