// Sampler work started from scripts, each against a baseline in the same run.
//
// 1. A 1024 x 1024 analysis from a script (the alpha edges' box, then the
//    colour ridges written as a picture) with every worker of the analysis,
//    against one worker through the worker-count override. Both runs must
//    write the same picture. The picture file has settled and been analysed
//    once, so the runs find it decoded, as every analysis after the first
//    does. Writing the picture (encoding it and the safe write of the file)
//    runs on one thread whatever the count: that is the serial floor, timed
//    alone. Plain arithmetic on as many threads against one shows what the
//    machine offers at that moment: other work on it lowers every figure.
//    Goal: the work above the floor at least 0.6 times as much faster on
//    every worker as the arithmetic is.
// 2. createFixture on a traced path of 1024 points (a loop round a bumpy
//    disc, reduced to 1024 points), against the document's addFixture with
//    the same fixture JSON, each making one recorded fixture and building
//    it: a script's addFixture builds the fixture as it returns, to hold the
//    limit of overlapping pieces, and a fixture the document's call queues
//    is built before anyone sees it. Goal: at most 1.5 times the baseline.

#include "benchGoal.h"
#include "benchSetup.h"
#include "msOf.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "app/scriptnumber.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "document/RecordingOff.h"
#include "geometry/keptSamplerImages.h"
#include "geometry/samplerWorkers.h"
#include "items/MetaBody.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"
#include "scripting/scriptRun.h"
#include "scripting/script_body.h"
#include "scripting/script_fixture.h"
#include "scripting/script_general.h"
#include "scripting/script_path.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Cells of 16 pixels in hashed colours and opacities, crossed by rings 24
// pixels apart: colour and alpha edges everywhere.
QImage denseEdgesPicture(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; y++) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; x++) {
            const int ring = (int)(std::hypot(x - side / 2, y - side / 2) / 24);
            unsigned h = (unsigned)(x / 16) * 73856093u ^ (unsigned)(y / 16) * 19349663u ^ (unsigned)(ring & 1) * 83492791u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            const int alpha = (h >> 24) % 5 == 0 ? 0 : 128 + (int)((h >> 16) & 127);
            line[x] = qRgba((int)(h & 255), (int)((h >> 8) & 255), (int)((h >> 16) & 255), alpha);
        }
    }
    return image;
}

// An opaque disc with `waves` bumps round its edge on a transparent ground:
// one closed alpha edge of several thousand pixels that turns all the time.
QImage wavyDiscPicture(int side, int waves)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const float c = side / 2.f;
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float r = 0.3f * side + 0.12f * side * std::sin(waves * std::atan2(dy, dx));
            if (std::hypot(dx, dy) < r)
                image.setPixel(x, y, qRgba(40, 90, 200, 255));
        }
    }
    return image;
}

// A document with the picture as image 1 and a side x side sampler 1 over
// it, both one unit high at the origin.
void placeSamplerOverPicture(EditorDocument& doc, const QString& file, int side, bool useColor)
{
    RecordingOff off;
    doc.addImage(-1, QStringLiteral(R"({"file":"%1","scale":1,"opacity":1,"filter":0})").arg(file));
    MetaSampler* sampler = doc.addSampler(b2Vec2(0, 0));
    doc.sampler_setOutputWidth(sampler, side);
    doc.sampler_setOutputHeight(sampler, side);
    doc.sampler_setUseColor(sampler, useColor ? 1 : 0);
}

bool run(EditorDocument& doc, const QString& script)
{
    const bool ok = EditorDocument::runScript_oneOffContext_Impl(&doc, script, QString());
    if (!ok)
        std::fprintf(stderr, "the script failed:\n%s\n", qPrintable(script));
    return ok;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same arithmetic on `threads` threads against one, the least time of
// `repeats` each, as the analysis takes its least.
double machineSpeedUp(int threads, int repeats)
{
    const auto spin = [](int n) {
        return msOf([n] {
            std::vector<std::thread> pool;
            for (int k = 0; k < n; k++)
                pool.emplace_back([k, n] {
                    volatile double sum = 0;
                    for (int i = k; i < 25600000; i += n)
                        sum = sum + std::sqrt((double)i);
                });
            for (std::thread& t : pool)
                t.join();
        });
    };
    std::vector<double> one, many;
    for (int i = 0; i < repeats; i++) {
        one.push_back(spin(1));
        many.push_back(spin(threads));
    }
    return *std::min_element(one.begin(), one.end()) / *std::min_element(many.begin(), many.end());
}

// What writing the analysis's picture costs alone: a side x side picture
// encoded as BMP and written safely (checked first), as the script's write
// does; best of
// `repeats`, in milliseconds.
double pictureWritingFloor(const QTemporaryDir& dir, int side, int repeats)
{
    const QImage image = denseEdgesPicture(side);
    const QString out = dir.filePath(QStringLiteral("floor.bmp"));
    double best = 1e300;
    for (int r = 0; r < repeats; r++) {
        best = std::min(best, msOf([&] {
            if (!canWriteFileAtomically(out))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            QByteArray encoded;
            QBuffer buffer(&encoded);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "bmp");
            if (!writer.write(image) || !writeFileAtomically(out, [&](const FilePieceWriter& piece) {
                    return piece(encoded.constData(), size_t(encoded.size()));
                }))
                std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        }));
    }
    return best;
}

int analysisFromScripts(const QTemporaryDir& dir, int side, int repeats)
{
    const QString picture = dir.filePath(QStringLiteral("dense.png"));
    // Quality 100: stored without compression, so that decoding is quick.
    if (!denseEdgesPicture(side).save(picture, "PNG", 100)) {
        std::fprintf(stderr, "could not write the picture\n");
        return 1;
    }
    EditorDocument doc;
    placeSamplerOverPicture(doc, picture, side, true);
    const int hardware = std::clamp((int)std::thread::hardware_concurrency(), 1, 16);
    const double machineBefore = machineSpeedUp(hardware, 5);
    auto scriptWriting = [&](const QString& out) {
        return QStringLiteral("sampler s = getSampler(1);\n"
                              "aabb box = s.getAlphaEdgeAABB();\n"
                              "s.writeToFile_colorEdgeLocalMaxima('%1');")
            .arg(out);
    };
    // A file changed within the last two seconds is decoded again every time;
    // a picture someone analyses has long settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const double first = msOf([&] { run(doc, scriptWriting(dir.filePath(QStringLiteral("first.bmp")))); });
    if (keptSamplerImages().pixels() == 0)
        std::printf("UNEXPECTED RESULT: the decoded picture was not kept\n");

    const int counts[2] = {1, 0};
    double best[2] = {1e300, 1e300};
    QByteArray written[2];
    for (int r = 0; r < repeats; r++) {
        for (int k = 0; k < 2; k++) {
            setSamplerWorkerCountOverride(counts[k]);
            const QString out = dir.filePath(QStringLiteral("ridges%1.bmp").arg(k));
            bool ok = true;
            best[k] = std::min(best[k], msOf([&] { ok = run(doc, scriptWriting(out)); }));
            if (!ok)
                return 1;
            written[k] = fileBytes(out);
        }
    }
    setSamplerWorkerCountOverride(0);
    const double floor = pictureWritingFloor(dir, side, repeats);
    const double machine = (machineBefore + machineSpeedUp(hardware, 5)) / 2;
    const double speedUp = best[0] / best[1];
    const double aboveFloor = (best[0] - floor) / std::max(best[1] - floor, 1e-3);
    std::printf("%d x %d analysis from a script (alpha edge box, colour ridges written), best of %d\n", side, side,
                repeats);
    std::printf("  first analysis, the file decoded  %9.1f ms\n", first);
    std::printf("  1 worker                          %9.1f ms\n", best[0]);
    std::printf("  %2d workers                        %9.1f ms  (x%.2f); pictures %s\n", hardware, best[1], speedUp,
                !written[0].isEmpty() && written[0] == written[1] ? "equal" : "DIFFER");
    std::printf("  serial floor: the picture encoded and written alone %.1f ms; above it x%.2f\n", floor, aboveFloor);
    std::printf("  the machine: arithmetic on %d threads x%.2f faster than on 1 (mean of before and after), so the "
                "goal is x%.2f above the floor\n",
                hardware, machine, 0.6 * machine);
    reportGoal({"script analysis above its serial floor, all workers, over the machine's",
                "1 worker; arithmetic's speed-up on as many threads", 0.6, true},
               aboveFloor / machine);
    return 0;
}

// The fixture JSON createFixture makes from the path's final points.
QString fixtureJson(SamplerPath* path, MetaBody* body)
{
    std::vector<b2Vec2> points;
    path->getBodySpacePoints_final(body, points);
    std::reverse(points.begin(), points.end());
    QStringList xs, ys;
    for (const b2Vec2& p : points) {
        xs << floatToScriptString(p.x);
        ys << floatToScriptString(p.y);
    }
    return QStringLiteral(R"({"density":1,"shapes":[{"radius":%1,"type":"loop"}],"friction":0.2,)"
                          R"("vertices":{"x":[%2],"y":[%3]}})")
        .arg(floatToScriptString(path->getRadius()), xs.join(','), ys.join(','));
}

int createFixtureAgainstAddFixture(const QTemporaryDir& dir, int side, int waves, int points, int rounds, int perRound)
{
    const QString picture = dir.filePath(QStringLiteral("wavy.png"));
    if (!wavyDiscPicture(side, waves).save(picture, "PNG", 100)) {
        std::fprintf(stderr, "could not write the picture\n");
        return 1;
    }
    EditorDocument doc;
    placeSamplerOverPicture(doc, picture, side, false);
    MetaBody* body = doc.addBody(1, QStringLiteral(R"({"type":"static"})"));
    // A loop path all round the disc, four control points a bump just outside
    // its edge, reduced to `points`; the first createFixture runs the
    // analysis and traces the path.
    if (!run(doc, QStringLiteral("path p = getPath(1, 0);\n"
                                 "for (int k = 0; k < %1; k++) {\n"
                                 "    float t = 6.2831853 * k / %1;\n"
                                 "    float r = 0.3 + 0.12 * sin(%2 * t) + 1.5 / %3;\n"
                                 "    p.addControlPoint(k, r * cos(t), -r * sin(t));\n"
                                 "}\n"
                                 "p.setType(3);\n"
                                 "p.setMaxPoints(%4);\n"
                                 "createFixture(getBody(1), p);")
                      .arg(4 * waves)
                      .arg(waves)
                      .arg(side)
                      .arg(points)))
        return 1;
    // The reduction keeps fewer points than asked for: ask for more until
    // the path has `points`.
    SamplerPath* path = doc.getSamplerByID(1)->getPath(0);
    std::vector<b2Vec2> final;
    for (int wanted = points; wanted <= path->getNumAvailablePoints(); wanted++) {
        path->setMaxPoints(wanted);
        final.clear();
        if (path->getBodySpacePoints_final(body, final) >= points)
            break;
    }
    const QString json = fixtureJson(path, body);
    std::printf("\ncreateFixture on a traced path of %d points (of %d traced), against addFixture and its build "
                "with the same JSON (%d bytes); %d fixtures each, best of %d\n",
                (int)final.size(), path->getNumAvailablePoints(), json.size(), perRound, rounds);

    ScriptDocumentScope scope(&doc);
    redezozuvi_body bodyHandle;
    bodyHandle.set(body);
    redezozuvi_path pathHandle;
    pathHandle.set(doc.getSamplerByID(1), 0);
    double best[2] = {1e300, 1e300};
    for (int r = 0; r < rounds; r++) {
        best[0] = std::min(best[0], msOf([&] {
                               for (int i = 0; i < perRound; i++) {
                                   doc.body_addFixture(body, -1, json);
                                   doc.reconstructB2Fixtures();
                               }
                           }) / perRound);
        best[1] = std::min(best[1], msOf([&] {
                               for (int i = 0; i < perRound; i++)
                                   redezozuvi_createFixture_body_path(bodyHandle, pathHandle);
                           }) / perRound);
    }
    const double ratio = best[1] / best[0];
    std::printf("  addFixture     %8.3f ms a fixture\n", best[0]);
    std::printf("  createFixture  %8.3f ms a fixture\n", best[1]);
    std::printf("  createFixture / addFixture x%.2f (goal at most x1.50: %s)\n", ratio, ratio <= 1.5 ? "met" : "NOT MET");
    reportGoal({"createFixture on a 1,024-point path", "addFixture, then its build", 1.5}, ratio);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QGuiApplication> setup(
        argc, argv, BenchOptions().offscreen().commandLine().noLogFile().logLevel(LL_ERROR).scripts().backups());
    const QTemporaryDir& dir = setup.folder();
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    g_enableCommandRecording = true;
    std::printf("%d hardware threads\n", (int)std::thread::hardware_concurrency());
    if (analysisFromScripts(dir, 1024, 3) != 0)
        return 1;
    const int waves = 110;
    return createFixtureAgainstAddFixture(dir, 1024, waves, 1024, 5, 10);
}
