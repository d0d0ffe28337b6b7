// Refusing a scene past the pairs limit: opening an editor scene whose one
// line fixture of 140,000 vertices cycles over 35 points (its edges lie over
// one another by the thousand), which the opening refuses at the limit of
// overlapping pieces, against opening the same line of 14,000 vertices,
// also refused, in the same run. Both readings and builds grow with the
// vertices; the pair counts stop where the refusal is certain, after about
// as many visits of the tree as the limit allows, however many pieces lie
// there. (A count that went on over every piece took 53 s against 2.4 s.)
// Each figure is the median of its rounds, the sizes taking turns.
// Goal: the 140,000-vertex refusal within 4 times the 14,000-vertex one,
// where the input is 10 times as large: bounded by the limit, not by the
// input.

#include "benchGoal.h"

#include "app/Log.h"
#include "app/process.h"
#include "document/EditorDocument.h"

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

// Milliseconds to open the scene, -1 when the opening did not refuse it at
// the pairs limit.
double refusalMs(const QString& path)
{
    Errors errors;
    g_log.addSink(&errors);
    const Clock::time_point start = Clock::now();
    {
        std::unique_ptr<EditorDocument> doc(new EditorDocument(path, nullptr));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    g_log.removeSink(&errors);
    return errors.text_.find("8000000 kelp handles") == std::string::npos ? -1 : ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_nonInteractive = true;
    g_niQuiet = true;
    g_log.m_minLevel = LL_ERROR;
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
    for (int r = 0; r <= rounds; r++)
        for (int i = 0; i < 2; i++) {
            const double t = refusalMs(paths[i]);
            if (t < 0) {
                std::fprintf(stderr, "the %d-vertex line was not refused at the pairs limit\n", sizes[i]);
                return 1;
            }
            if (r > 0)
                ms[i].push_back(t);
        }
    std::printf("opening a line cycling over 35 points, refused at the pairs limit (median of %d rounds)\n", rounds);
    for (int i = 0; i < 2; i++)
        std::printf("  %6d vertices: %9.1f ms\n", sizes[i], median(ms[i]));
    const double ratio = median(ms[1]) / median(ms[0]);
    std::printf("  140,000 / 14,000 = %.2f (the input: 10)\n", ratio);
    reportGoal({"refusing a 140,000-vertex line at the pairs limit", "refusing the 14,000-vertex line", 4}, ratio);
    return 0;
}
