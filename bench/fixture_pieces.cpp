// Work that must grow with the pieces of one body, not with their square.
// - A body of many pieces: 1,000 and 4,000 square fixtures (one piece each,
//   side by side) on one dynamic body, all rebuilt by the document's queued
//   pass; baseline: the same pieces made by plain Box2D on a new body, its
//   mass computed once, and the body destroyed (the broad phase emptied as
//   the pass empties it).
// - A fixture of 1,000 to 8,000 shapes on one body (circles and a square on
//   four corners, every piece over every other), opened from a scene file:
//   past 1,000 refused at the limit of overlapping pieces; baseline: parsing
//   the file.
// - A line of 35,000 and 140,000 vertices going round 35 points, opened from
//   a scene file: refused the same way; baseline: parsing the file.
// Each figure is the median of its rounds. Goals: the body's rebuild within
// 10 times its baseline (the rebuild also decomposes, checks each piece's
// mass and counts its overlaps), its time per piece growing by at most 1.5
// from 1,000 to 4,000 pieces (1.0 is linear, the square's 4; the smaller
// size is the noisier), and every time per shape or vertex of the files
// growing within 15% of linear from the smaller size to the larger (of the
// shapes, from 2,000, the first refused). A refused file's open against its parse
// has no goal: past the parse its work is bounded by the limits (the pairs
// of overlapping pieces, and of overlapping segment boxes in the crossing
// search), so that ratio only says how far the limit is from the file's size.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/jsonparse.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/FixtureConstructionTask.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <box2d/box2d.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Median of the rounds, in milliseconds.
double medianOf(int rounds, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; r++) {
        const Clock::time_point start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return median(times);
}

// ---- a body of many pieces

std::vector<b2Vec2> squareAt(int k)
{
    const float x = 2.0f * float(k % 100), y = 2.0f * float(k / 100);
    return {b2Vec2(x, y), b2Vec2(x + 1, y), b2Vec2(x + 1, y + 1), b2Vec2(x, y + 1)};
}

struct BodyRow
{
    double rebuild = 0, baseline = 0; // per piece, microseconds
};

BodyRow measureBody(int pieces, int rounds)
{
    EditorDocument doc;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    MetaBody* body = new MetaBody(doc.getWorld()->CreateBody(&def));
    doc.addBodyToScene(body);
    doc.setIDOfBody(body, 1);
    std::vector<MetaFixture*> fixtures;
    for (int k = 0; k < pieces; k++) {
        MetaFixture* f = new MetaFixture(body);
        doc.handleNewMetafixture(body, f, nullptr);
        doc.setIDOfFixture(f, doc.generateUniqueFixtureID(true, true));
        doc.setNameOfFixture(f, doc.generateUniqueFixtureName());
        std::vector<b2Vec2> v = squareAt(k);
        f->setVertices(v);
        f->addShape(MFST_POLYGON, nullptr);
        f->setDensity(1);
        fixtures.push_back(f);
    }
    doc.reconstructB2Fixtures();
    BodyRow row;
    row.rebuild = medianOf(rounds, [&] {
        for (MetaFixture* f : fixtures)
            doc.queueFixtureForReconstruction(f);
        doc.reconstructB2Fixtures();
    }) * 1000 / pieces;

    b2World* world = doc.getWorld();
    std::vector<b2PolygonShape> shapes(static_cast<size_t>(pieces));
    for (int k = 0; k < pieces; k++) {
        const std::vector<b2Vec2> v = squareAt(k);
        shapes[size_t(k)].Set(v.data(), 4);
    }
    const b2FixtureDef made = fixtures[0]->getFixtureDef();
    row.baseline = medianOf(rounds, [&] {
        b2Body* plain = world->CreateBody(&def);
        MoveBufferFlush flush(world);
        for (const b2PolygonShape& shape : shapes) {
            b2FixtureDef d = made;
            d.shape = &shape;
            d.density = 0; // no mass update per piece
            b2Fixture* f = plain->CreateFixture(&d);
            f->SetDensity(made.density);
            flush.added({f});
        }
        plain->ResetMassData();
        flush.finish();
        world->DestroyBody(plain);
    }) * 1000 / pieces;
    return row;
}

void bodyOfManyPieces()
{
    std::printf("a body of many pieces, per piece, microseconds (median of the rounds)\n");
    std::printf("%-10s | %10s %10s | %7s\n", "pieces", "rebuild", "baseline", "ratio");
    const BodyRow small = measureBody(1000, 7);
    std::printf("%-10d | %10.2f %10.2f | %6.1fx\n", 1000, small.rebuild, small.baseline, small.rebuild / small.baseline);
    const BodyRow large = measureBody(4000, 5);
    std::printf("%-10d | %10.2f %10.2f | %6.1fx\n", 4000, large.rebuild, large.baseline, large.rebuild / large.baseline);
    std::printf("%-10s | %10.2f %10.2f |\n", "growth", large.rebuild / small.rebuild, large.baseline / small.baseline);
    reportGoal({"queued rebuild of a body of 4,000 pieces", "the same pieces by plain Box2D, mass computed once", 10},
               large.rebuild / large.baseline);
    reportGoal({"queued rebuild of a body, time per piece 4,000 / 1,000", "the same at 1,000", 1.5},
               large.rebuild / small.rebuild);
}

// ---- scene files

void writeFile(const QString& file, const std::string& text)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size()))
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
}

std::string numbers(const std::vector<float>& values)
{
    std::string text;
    for (float v : values) {
        if (!text.empty())
            text += ',';
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", double(v));
        text += buffer;
    }
    return text;
}

std::string sceneWithFixture(const char* bodyType, const std::string& fixture)
{
    return std::string(R"({"metaworld":{"metabody":[{"id":1,"name":"b","type":")") + bodyType
           + R"(","fixture":[{"id":1,"name":"f",)" + fixture + "}]}]}}";
}

// N shapes on one square: circles of radius 0.5 on its corners and the
// square itself, by turns.
std::string shapesScene(int shapes)
{
    std::string list;
    for (int k = 0; k < shapes; k++)
        list += std::string(k ? "," : "") + (k % 2 ? R"({"type":"polygon"})" : R"({"type":"circle","radius":0.5})");
    return sceneWithFixture("dynamic", R"("density":1,"shapes":[)" + list
                                           + R"(],"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]})");
}

// A line of the given length going round 35 points on a circle.
std::string cyclingLineScene(int vertices)
{
    std::vector<float> xs, ys;
    for (int k = 0; k < vertices; k++) {
        const float angle = 2 * b2_pi * float(k % 35) / 35;
        xs.push_back(5 * std::cos(angle));
        ys.push_back(5 * std::sin(angle));
    }
    return sceneWithFixture("static", R"("shapes":[{"type":"line"}],"vertices":{"x":[)" + numbers(xs)
                                          + R"(],"y":[)" + numbers(ys) + "]}");
}

struct FileRow
{
    double open = 0, parse = 0; // milliseconds
    bool opened = false;
};

FileRow measureFile(const QTemporaryDir& dir, const char* name, const std::string& text, int rounds)
{
    const QString file = dir.filePath(QString::fromUtf8(name));
    writeFile(file, text);
    FileRow row;
    row.open = medianOf(rounds, [&] {
        EditorDocument doc(file, nullptr);
        row.opened = doc.isValid() && broadPhasePairsWithinLimit(doc.getWorld());
    });
    row.parse = medianOf(rounds, [&] {
        Json::Value root;
        std::string errors;
        if (!parseJson(text, root, errors, false))
            std::fprintf(stderr, "could not parse %s\n", name);
    });
    return row;
}

void reportFile(const char* what, int size, const FileRow& row)
{
    std::printf("%-22s %8d | %10.1f %10.1f | %6.1fx | %s\n", what, size, row.open, row.parse, row.open / row.parse,
                row.opened ? "opened" : "refused");
}

void sceneFiles()
{
    QTemporaryDir dir;
    std::printf("\nopening scene files, milliseconds (median of the rounds); ratio = open / parse\n");
    std::printf("%-22s %8s | %10s %10s | %7s |\n", "file", "size", "open", "parse", "ratio");
    std::vector<std::pair<int, FileRow>> shapes;
    for (int n : {1000, 2000, 4000, 8000}) {
        shapes.emplace_back(n, measureFile(dir, "shapes.kelp", shapesScene(n), n >= 4000 ? 3 : 5));
        reportFile("shapes on one fixture", n, shapes.back().second);
    }
    // From 2,000 shapes on, every size is refused.
    const FileRow& smallShapes = shapes[1].second;
    const FileRow& lastShapes = shapes.back().second;
    std::printf("open / parse at 8,000 shapes: %.1fx\n", lastShapes.open / lastShapes.parse);
    reportNoGoal("open a fixture of 8,000 shapes on one body, against parsing its file",
                 "refused at the limit: past parsing, its work is that of the limit, the same at every size");
    reportGoal({"open a fixture of N shapes, time per shape 8,000 / 2,000", "the same at 2,000", 1.15},
               lastShapes.open / 8000 / (smallShapes.open / 2000));

    const FileRow shortLine = measureFile(dir, "line.kelp", cyclingLineScene(35000), 5);
    reportFile("line round 35 points", 35000, shortLine);
    const FileRow longLine = measureFile(dir, "line.kelp", cyclingLineScene(140000), 3);
    reportFile("line round 35 points", 140000, longLine);
    reportNoGoal("open a line of 140,000 vertices round 35 points, against parsing its file",
                 "refused at the limit: past parsing, its work is that of the limits, the same at every size");
    reportGoal({"open a line round 35 points, time per vertex 140,000 / 35,000", "the same at 35,000", 1.15},
               longLine.open / 140000 / (shortLine.open / 35000));
}

} // namespace

int main(int argc, char** argv)
{
    // The command-line mode: no questions, no script logs, no chatter.
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine(true));
    bodyOfManyPieces();
    sceneFiles();
    return 0;
}
