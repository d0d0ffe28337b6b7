// Scene files through the document against the scene codec alone on the same
// world, for a 10,000-item editor scene (4,000 bodies with one fixture and two
// custom values each, 1,000 revolute joints, 1,000 images):
// - open (EditorDocument from the file) against parsing the raw info JSON of
//   the same world and reading it with the codec, in pairs run back to back:
//   the ratio is the median of the pairs' ratios;
// - save in the editor format and the raw info export, each against the codec
//   writing the same world (read back from the export, with its names, images
//   and custom values) to text and a file.
// Then a scene placing one sub-scene file 500 times: opened and its objects
// loaded (as the command line does), against opening the sub-scene alone once;
// the object cache must hold the sub-scene once.
// Then nested instances: a scene placing a branch 10 times, each branch
// placing a leaf (8 bodies with a concave 40-point outline each) 10 times:
// gathering its 110 instance worlds, where instances of one scene at one
// scale and flip share their convex pieces, against the same instances made
// one by one without sharing (with fixtures built on the calling thread, as
// gathering on the command line does, and on a thread made for each build),
// per instance and against opening the leaf alone.
// Every step runs in a child process of its own in the command-line mode; its
// peak memory is the growth of the resident high-water mark over the step
// (free heap returned and the mark reset through /proc/self/clear_refs before it).

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "items/MetaObject.h"
#include "items/ObjectManager.h"
#include "serialization/SceneCodec.h"
#include "serialization/gatherWorlds.h"
#include "serialization/jsonWriter.h"
#include "serialization/sceneFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    }
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Result {
    double ms = 0;
    long peakGrowthKb = 0;
    long check = 0; // what the step produced, to show it did its work
};

// Runs setup untimed, then the step, in a child process.
Result inChild(int argc, char** argv, const std::function<void()>& setup, const std::function<long()>& step)
{
    Result result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0) {
        BenchSetup<QCoreApplication> environment(argc, argv, BenchOptions().commandLine(true).logLevel(LL_ERROR));
        setup();
        // Free heap the setup kept would hide the step's own growth.
        malloc_trim(0);
        resetPeak();
        const long before = statusKb("VmRSS");
        Result r;
        const Clock::time_point start = Clock::now();
        r.check = step();
        r.ms = msSince(start);
        r.peakGrowthKb = statusKb("VmHWM") - before;
        const ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == sizeof r ? 0 : 1);
    }
    const ssize_t got = read(fds[0], &result, sizeof result);
    waitpid(child, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    if (got != sizeof result)
        result.check = -1;
    return result;
}

// The fastest of runs children: the machine's other work only slows a run.
Result fastestOf(int runs, int argc, char** argv, const std::function<void()>& setup,
                 const std::function<long()>& step)
{
    Result best = inChild(argc, argv, setup, step);
    for (int i = 1; i < runs; i++) {
        const Result r = inChild(argc, argv, setup, step);
        if (r.ms < best.ms)
            best = r;
    }
    return best;
}

std::string number(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string boxBody(int id, int fixtureId, double x, double y, const char* type)
{
    return "{\"id\":" + std::to_string(id) + ",\"name\":\"b" + std::to_string(id) + "\",\"type\":\"" + type
           + "\",\"position\":{\"x\":" + number(x) + ",\"y\":" + number(y) + "},"
           + "\"customProperties\":[{\"name\":\"hp\",\"int\":" + std::to_string(id)
           + "},{\"name\":\"speed\",\"float\":1.5}],\"fixture\":[{\"id\":" + std::to_string(fixtureId)
           + ",\"density\":1,\"friction\":0.3,\"shapes\":[{\"type\":\"polygon\"}],"
             "\"vertices\":{\"x\":[-0.5,0.5,0.5,-0.5],\"y\":[-0.5,-0.5,0.5,0.5]}}]}";
}

// bodies (one fixture each), joints between neighbours, images on bodies.
std::string editorScene(int bodies, int joints, int images, const std::string& objectsJson)
{
    std::string text = "{\"metaworld\":{\"gravity\":{\"x\":0,\"y\":-10},\"allowSleep\":true,"
                       "\"customProperties\":[{\"name\":\"level\",\"int\":3}],\"metabody\":[";
    for (int i = 1; i <= bodies; i++) {
        if (i > 1)
            text += ',';
        text += boxBody(i, i, (i % 100) * 1.5, (i / 100) * 1.5, i % 10 == 0 ? "static" : "dynamic");
    }
    text += "],\"metajoint\":[";
    for (int i = 1; i <= joints; i++) {
        if (i > 1)
            text += ',';
        text += "{\"id\":" + std::to_string(i) + ",\"type\":\"revolute\",\"bodyA\":" + std::to_string(2 * i - 1)
                + ",\"bodyB\":" + std::to_string(2 * i)
                + ",\"anchorA\":{\"x\":0.5,\"y\":0},\"anchorB\":{\"x\":-0.5,\"y\":0},"
                  "\"customProperties\":[{\"name\":\"hp\",\"int\":1}]}";
    }
    text += "],\"metaimage\":[";
    for (int i = 1; i <= images; i++) {
        if (i > 1)
            text += ',';
        text += "{\"id\":" + std::to_string(i) + ",\"file\":\"tile.png\",\"body\":" + std::to_string(i)
                + ",\"scale\":1,\"opacity\":1}";
    }
    text += "],\"metaobject\":[" + objectsJson + "]}}";
    return text;
}

// A body whose fixture is a star of points points: concave, so decomposed.
std::string starBody(int id, double x, double y, int points)
{
    std::string xs, ys;
    for (int i = 0; i < points; i++) {
        const double r = i % 2 ? 0.6 : 1.0;
        const double a = 2 * M_PI * i / points;
        xs += (i ? "," : "") + number(x + r * std::cos(a));
        ys += (i ? "," : "") + number(y + r * std::sin(a));
    }
    return "{\"id\":" + std::to_string(id) + ",\"type\":\"dynamic\",\"fixture\":[{\"id\":" + std::to_string(id)
           + ",\"density\":1,\"shapes\":[{\"type\":\"polygon\"}],\"vertices\":{\"x\":[" + xs + "],\"y\":[" + ys
           + "]}}]}";
}

// count objects placing file in a row, each turned a little.
std::string placements(const char* file, int count)
{
    std::string text;
    for (int i = 1; i <= count; i++)
        text += std::string(i > 1 ? "," : "") + "{\"id\":" + std::to_string(i) + ",\"file\":\"" + file
                + "\",\"position\":{\"x\":" + std::to_string(i * 30) + ",\"y\":0},\"angle\":" + number(0.1 * i)
                + ",\"scale\":1}";
    return text;
}

// The instances gathering makes, made one by one as before their pieces were
// shared; the caller deletes them.
void makeInstances(EditorDocument* scene, std::vector<objectTransformInfo>& stack,
                   std::vector<EditorDocument*>& made)
{
    for (int i = 0; i < scene->getObjectCount(); i++) {
        MetaObject* object = scene->getObjectN(i);
        EditorDocument* instance = object->getTransformedObjectDocumentInstance(stack);
        if (!instance)
            continue;
        made.push_back(instance);
        stack.push_back(objectTransformInfo{object->getPosition(), object->getAngle(), object->getScale(),
                                            object->getFlip()});
        makeInstances(instance, stack, made);
        stack.pop_back();
    }
}

bool writeText(const QString& path, const std::string& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), (qint64)text.size()) == (qint64)text.size();
}

std::string readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), (size_t)bytes.size());
}

void row(const char* what, const Result& r, const char* unit)
{
    std::printf("%-44s %9.1f ms %9ld kB   %ld %s\n", what, r.ms, r.peakGrowthKb, r.check, unit);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString scene = dir.filePath(QStringLiteral("scene.kelp"));
    const QString saved = dir.filePath(QStringLiteral("saved.kelp"));
    const QString raw = dir.filePath(QStringLiteral("raw.json"));
    const QString codecOut = dir.filePath(QStringLiteral("codec.json"));
    const QString sub = dir.filePath(QStringLiteral("sub.kelp"));
    const QString placed = dir.filePath(QStringLiteral("placed.kelp"));

    QImage tile(16, 16, QImage::Format_ARGB32);
    tile.fill(Qt::darkGreen);
    std::string objects;
    for (int i = 1; i <= 500; i++) {
        if (i > 1)
            objects += ',';
        objects += "{\"id\":" + std::to_string(i) + ",\"file\":\"sub.kelp\",\"position\":{\"x\":"
                   + std::to_string(i * 20) + ",\"y\":0},\"scale\":1}";
    }
    if (!tile.save(dir.filePath(QStringLiteral("tile.png"))) || !writeText(scene, editorScene(4000, 1000, 1000, ""))
        || !writeText(sub, editorScene(100, 40, 0, "")) || !writeText(placed, editorScene(0, 0, 0, objects))) {
        std::fprintf(stderr, "could not write the scenes\n");
        return 1;
    }

    std::unique_ptr<EditorDocument> doc;
    const auto openScene = [&] { doc.reset(new EditorDocument(scene, nullptr)); };
    const auto nothing = [] {};
    // The codec alone holding the same world, names, images and custom values:
    // the raw export read back.
    std::unique_ptr<SceneCodec> codec;
    std::unique_ptr<b2World> world;
    const auto readRaw = [&]() -> long {
        const std::string text = readText(raw);
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return -1;
        codec.reset(new SceneCodec(g_useHumanReadableFloats, g_useGsonFormat));
        world.reset(codec->j2b2World(root));
        return world ? world->GetBodyCount() + world->GetJointCount() : -1;
    };
    const auto codecWrite = [&]() -> long {
        const std::string text = writeJsonText(codec->writeToValue({world.get()}),
                                               g_usePrettyPrint ? JsonLayout::Indented : JsonLayout::Compact);
        return writeText(codecOut, text) ? (long)text.size() : -1;
    };

    std::printf("10,000 items: 4,000 bodies with a fixture and two custom values, 1,000 joints, 1,000 images\n\n");
    std::printf("%-44s %12s %12s   %s\n", "step", "time", "peak growth", "result");
    const Result exported = inChild(argc, argv, openScene, [&]() -> long {
        return exportRawInfo(doc.get(), raw) ? (long)QFile(raw).size() : -1;
    });
    // Each pair's order alternates; the rows show the pair of median ratio.
    const int openPairs = 7;
    std::vector<std::pair<Result, Result>> pairs;
    std::vector<double> openRatios;
    for (int i = 0; i < openPairs; i++) {
        const auto openStep = [&] {
            return inChild(argc, argv, nothing, [&]() -> long {
                openScene();
                return doc->isValid() ? doc->getItemCount() : -1;
            });
        };
        const auto codecStep = [&] { return inChild(argc, argv, nothing, readRaw); };
        std::pair<Result, Result> pair;
        if (i % 2) {
            pair.second = codecStep();
            pair.first = openStep();
        } else {
            pair.first = openStep();
            pair.second = codecStep();
        }
        pairs.push_back(pair);
        openRatios.push_back(pair.first.ms / pair.second.ms);
    }
    const double openRatio = median(openRatios);
    std::pair<Result, Result> middle = pairs.front();
    for (const auto& pair : pairs)
        if (std::fabs(pair.first.ms / pair.second.ms - openRatio) < std::fabs(middle.first.ms / middle.second.ms - openRatio))
            middle = pair;
    const Result& opened = middle.first;
    const Result& codecRead = middle.second;
    const Result save = inChild(argc, argv, openScene, [&]() -> long {
        return saveSceneInEditorFormat(doc.get(), saved) ? (long)QFile(saved).size() : -1;
    });
    const Result codecWritten = inChild(argc, argv, [&] { readRaw(); }, codecWrite);

    row("open (EditorDocument from the file)", opened, "items");
    row("  codec alone: parse + read the raw JSON", codecRead, "bodies and joints");
    std::printf("  open / codec = %.2f (median of %d pairs)\n", openRatio, openPairs);
    row("save (saveSceneInEditorFormat)", save, "bytes");
    row("raw export (exportRawInfo)", exported, "bytes");
    row("  codec alone: write the same world to a file", codecWritten, "bytes");
    std::printf("  save / codec = %.1f, export / codec = %.1f\n\n", save.ms / codecWritten.ms,
                exported.ms / codecWritten.ms);
    reportGoal({"editor-format open, 10,000 items", "codec parse + read of the raw export", 1.5}, openRatio);
    reportGoal({"editor-format save, 10,000 items", "codec writing the same world", 1.5}, save.ms / codecWritten.ms);

    // One sub-scene placed 500 times.
    const Result placedOpen = inChild(argc, argv, nothing, [&]() -> long {
        doc.reset(new EditorDocument(placed, nullptr));
        for (MetaObject* object : doc->getMetaObjects())
            object->updateAfterLoad();
        return (long)doc->getObjectManager()->getEntries().size();
    });
    const Result subAlone = inChild(argc, argv, nothing, [&]() -> long {
        doc.reset(new EditorDocument(sub, nullptr));
        return doc->getItemCount();
    });
    std::printf("one sub-scene (100 bodies, 40 joints) placed by 500 objects\n");
    row("open + load the 500 objects", placedOpen, "sub-scenes in the cache");
    row("  the sub-scene opened alone once", subAlone, "items");
    std::printf("  placed / alone = %.1f\n\n", placedOpen.ms / subAlone.ms);

    // Nested instances.
    const QString leaf = dir.filePath(QStringLiteral("leaf.kelp"));
    const QString nest = dir.filePath(QStringLiteral("nest.kelp"));
    std::string leafBodies;
    for (int i = 1; i <= 8; i++)
        leafBodies += (i > 1 ? "," : "") + starBody(i, 3.0 * i, 0, 40);
    if (!writeText(leaf, "{\"metaworld\":{\"metabody\":[" + leafBodies + "]}}")
        || !writeText(dir.filePath(QStringLiteral("branch.kelp")),
                      "{\"metaworld\":{\"metabody\":[" + starBody(1, 0, -5, 40) + "],\"metaobject\":["
                          + placements("leaf.kelp", 10) + "]}}")
        || !writeText(nest, "{\"metaworld\":{\"metaobject\":[" + placements("branch.kelp", 10) + "]}}")) {
        std::fprintf(stderr, "could not write the nested scenes\n");
        return 1;
    }
    const auto openNest = [&] {
        doc.reset(new EditorDocument(nest, nullptr));
        MetaObject::loadObjects(doc.get());
    };
    const Result gathered = fastestOf(5, argc, argv, openNest, [&]() -> long {
        SceneCodec gatherCodec;
        GatheredWorlds worlds(doc.get(), nest, gatherCodec);
        return worlds.complete() ? (long)worlds.worlds().size() - 1 : -1;
    });
    const auto unshared = [&](bool onThisThread) {
        return [&doc, onThisThread]() -> long {
            g_doFixtureReconstructionInMainThread = onThisThread;
            std::vector<objectTransformInfo> stack;
            std::vector<EditorDocument*> made;
            makeInstances(doc.get(), stack, made);
            for (EditorDocument* instance : made)
                delete instance;
            return (long)made.size();
        };
    };
    const Result oneByOne = fastestOf(5, argc, argv, openNest, unshared(true));
    const Result oneByOneThreads = fastestOf(5, argc, argv, openNest, unshared(false));
    // Twenty times over, for a steadier time of one opening. All three build
    // fixtures on their own thread, as gathering on the command line does;
    // each step is the fastest of five runs.
    const int leafOpenings = 20;
    const Result leafAlone = fastestOf(5, argc, argv, nothing, [&]() -> long {
        g_doFixtureReconstructionInMainThread = true;
        for (int i = 0; i < leafOpenings; i++)
            doc.reset(new EditorDocument(leaf, nullptr));
        return doc->getItemCount();
    });
    std::printf("nested instances: 10 branches (1 body) placing 10 leaves (8 bodies, 40-point outlines) each\n");
    row("gather the instance worlds (shared pieces)", gathered, "instances");
    row("  the same instances one by one, unshared", oneByOne, "instances");
    row("  the same, a thread made for each build", oneByOneThreads, "instances");
    row("  the leaf opened alone 20 times", leafAlone, "items");
    const double perShared = gathered.ms / std::max(1L, gathered.check);
    const double perUnshared = oneByOne.ms / std::max(1L, oneByOne.check);
    const double alone = leafAlone.ms / leafOpenings;
    const double perThreads = oneByOneThreads.ms / std::max(1L, oneByOneThreads.check);
    std::printf("  per instance: %.2f ms shared, %.2f ms unshared, %.2f ms with a thread per build; "
                "the leaf alone %.2f ms\n",
                perShared, perUnshared, perThreads, alone);
    std::printf("  per instance / leaf alone = %.2f shared, %.2f unshared, %.2f with threads\n", perShared / alone,
                perUnshared / alone, perThreads / alone);

    const bool ok = opened.check == 10000 && placedOpen.check == 1 && save.check > 0 && exported.check > 0
                    && gathered.check == 110 && oneByOne.check == 110 && oneByOneThreads.check == 110;
    if (!ok)
        std::printf("UNEXPECTED RESULT\n");
    return ok ? 0 : 1;
}
