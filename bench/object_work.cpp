// Scenes whose objects place long outlines many times, opened and gathered
// for an export as the command line does (g_nonInteractive): the document
// read, its objects loaded, their instances made.
//
// - 200 instances of a 2,000-vertex line zigzagging over itself, and 3,000
//   of a 2,000-vertex loop, are past the object work limit: they are refused
//   after the sub-scene is read and measured once, whatever the number of
//   instances. Baselines: 20 and 500 instances, refused as well.
//   Goals: growths of at most 2 for the lines, whose reading is most of the
//   cost, and at most 6 for the loops, whose placing scene is six times
//   larger: its 3,000 objects are read and loaded, each once, and that is
//   what grows (with each placement measured again, the 500 took four
//   times as long and the growth was 1.6).
// - 80 instances of a 9,000-vertex polygon are within the limit and are
//   gathered; they share the polygon's convex pieces. Baseline: 20 instances
//   of it. Goal: a growth of at most 5 for four times the instances.
// - 80 instances of a star polygon of 9,000 vertices, each joined to the
//   vertex 4,001 places on around the circle: every segment crosses many,
//   so the outline is not divided and the search for its crossing segments
//   is most of what the scene costs. Instances share the search's answer as
//   they share pieces, so an instance past the first costs little more than
//   reading its file (about a tenth of the scene alone). Baselines: 20
//   instances of it, and the star scene alone. Goals: 80 instances at most
//   3.2 times 20 (each searching again, they took 4 times as long; now
//   about 2.4), and at most 15 times the scene alone (they took 150 times;
//   now about 9).
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "items/MetaObject.h"
#include "serialization/gatherWorlds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Point {
    double x, y;
};

QByteArray outlineScene(const char* shape, const std::vector<Point>& points)
{
    QByteArray xs, ys;
    for (const Point& p : points) {
        xs += (xs.isEmpty() ? "" : ",") + QByteArray::number(p.x, 'g', 9);
        ys += (ys.isEmpty() ? "" : ",") + QByteArray::number(p.y, 'g', 9);
    }
    return R"({"metaworld":{"metabody":[{"id":1,"type":"static","fixture":[{"id":1,"shapes":[{"type":")"
           + QByteArray(shape) + R"("}],"vertices":{"x":[)" + xs + "],\"y\":[" + ys + "]}}]}]}}";
}

QByteArray placing(const QString& file, int count)
{
    QByteArray objects;
    for (int i = 0; i < count; i++) {
        objects += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i + 1) + R"(,"file":")"
                   + file.toUtf8() + R"(","position":{"x":)" + QByteArray::number((i % 10) * 40) + R"(,"y":)"
                   + QByteArray::number((i / 10) * 40) + R"(},"angle":)" + QByteArray::number(0.1 * i)
                   + R"(,"scale":1})";
    }
    return R"({"metaworld":{"metaobject":[)" + objects + "]}}";
}

bool write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Opens the scene and gathers its instances as an export does; false when
// the objects were refused.
bool openAndGather(const QString& path)
{
    std::unique_ptr<EditorDocument> doc(new EditorDocument(path, nullptr));
    if (!doc->isValid() || !MetaObject::loadObjects(doc.get()))
        return false;
    GatheredWorlds gathered(doc.get());
    return gathered.complete();
}

double medianMs(int rounds, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; i++) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine().backups());
    const QTemporaryDir& dir = setup.folder();
    auto path = [&dir](const char* name) { return QDir(dir.path()).filePath(QLatin1String(name)); };

    std::vector<Point> zigzag, loop, comb, star;
    for (int i = 0; i < 2000; i++) {
        zigzag.push_back({(i % 2) * 10.0, i * 0.00005});
        loop.push_back({10 * std::cos(2 * M_PI * i / 2000), 10 * std::sin(2 * M_PI * i / 2000)});
    }
    for (int i = 0; i < 4500; i++)
        comb.push_back({i * 0.1, i % 2 ? -0.5 : 0.0});
    for (int i = 4499; i >= 0; i--)
        comb.push_back({i * 0.1, 1.0});
    for (int i = 0; i < 9000; i++) {
        const double angle = 2 * M_PI * ((i * 4001) % 9000) / 9000;
        star.push_back({10 * std::cos(angle), 10 * std::sin(angle)});
    }
    if (!write(path("zigzag.kelp"), outlineScene("line", zigzag)) || !write(path("loop.kelp"), outlineScene("loop", loop))
        || !write(path("comb.kelp"), outlineScene("polygon", comb))
        || !write(path("zigzags20.kelp"), placing(path("zigzag.kelp"), 20))
        || !write(path("zigzags200.kelp"), placing(path("zigzag.kelp"), 200))
        || !write(path("loops500.kelp"), placing(path("loop.kelp"), 500))
        || !write(path("loops3000.kelp"), placing(path("loop.kelp"), 3000))
        || !write(path("combs20.kelp"), placing(path("comb.kelp"), 20))
        || !write(path("combs80.kelp"), placing(path("comb.kelp"), 80))
        || !write(path("star.kelp"), outlineScene("polygon", star))
        || !write(path("stars20.kelp"), placing(path("star.kelp"), 20))
        || !write(path("stars80.kelp"), placing(path("star.kelp"), 80))) {
        std::fprintf(stderr, "could not write the scenes\n");
        return 1;
    }

    const int rounds = 3;
    struct Refused {
        const char* fewer;
        const char* scene;
        const char* label;
        const char* baseline;
        double goal;
    } refusedCases[] = {
        {"zigzags20.kelp", "zigzags200.kelp", "200 x 2000-vertex zigzag line, refused", "20 instances of it", 2},
        {"loops500.kelp", "loops3000.kelp", "3000 x 2000-vertex loop, refused", "500 instances of it", 6},
    };
    for (const Refused& c : refusedCases) {
        bool refused = true;
        const double fewer = medianMs(rounds, [&] { refused = !openAndGather(path(c.fewer)) && refused; });
        const double open = medianMs(rounds, [&] { refused = !openAndGather(path(c.scene)) && refused; });
        if (!refused) {
            std::fprintf(stderr, "%s or %s: not refused\n", c.fewer, c.scene);
            return 1;
        }
        std::printf("%s: %.1f ms, %s %.1f ms\n", c.label, open, c.baseline, fewer);
        reportGoal({c.label, c.baseline, c.goal}, open / fewer);
    }

    bool gathered = true;
    const double twenty = medianMs(rounds, [&] { gathered = openAndGather(path("combs20.kelp")) && gathered; });
    const double eighty = medianMs(rounds, [&] { gathered = openAndGather(path("combs80.kelp")) && gathered; });
    if (!gathered) {
        std::fprintf(stderr, "the polygons were not gathered\n");
        return 1;
    }
    std::printf("9000-vertex polygon: 20 instances %.1f ms, 80 instances %.1f ms\n", twenty, eighty);
    reportGoal({"80 x 9000-vertex polygon, gathered", "20 instances of it", 5}, eighty / twenty);

    const double starAlone = medianMs(rounds, [&] { gathered = openAndGather(path("star.kelp")) && gathered; });
    const double stars20 = medianMs(rounds, [&] { gathered = openAndGather(path("stars20.kelp")) && gathered; });
    const double stars80 = medianMs(rounds, [&] { gathered = openAndGather(path("stars80.kelp")) && gathered; });
    if (!gathered) {
        std::fprintf(stderr, "the stars were not gathered\n");
        return 1;
    }
    std::printf("9000-vertex star polygon: alone %.1f ms, 20 instances %.1f ms, 80 instances %.1f ms\n", starAlone,
                stars20, stars80);
    reportGoal({"80 x 9000-vertex star polygon, gathered", "20 instances of it", 3.2}, stars80 / stars20);
    reportGoal({"80 x 9000-vertex star polygon, gathered", "the star scene alone", 15}, stars80 / starAlone);
    return 0;
}
