// The sampler pipeline over a real document: a 2048 × 2048 picture with dense
// edges is written to a temporary folder and placed as an image item, and a
// 1024 × 1024 sampler over it is analysed (RGBA sampling, edge map, blur,
// ridges, mask, point graph) with 1 worker — the baseline — and with 2, 4, …
// up to the pool, in the same run, each count several times in turn; the
// medians are reported with each stage's speed-up against 1 worker. The
// stages are driven with an explicit worker count exactly as the sampler
// drives them; every count and the sampler's own analysis, run once
// afterwards, must give the same mask and graph. Before and after, plain
// arithmetic on the pool against one thread shows what speed-up the machine
// offers at that moment: other work on it lowers every figure here. Goal:
// the whole analysis with the pool at least 0.6 times as much faster than
// 1 worker as the machine's arithmetic is (the mean of the two checks), in
// colour and in alpha. Then one path update (route and reductions) on a
// second sampler whose map has about 5,000 points.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "geometry/edgeMap.h"
#include "geometry/samplerBuffers.h"
#include "geometry/samplerMap.h"
#include "geometry/samplerWorkers.h"
#include "items/MetaImage.h"
#include "items/MetaSampler.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Cells of 16 pixels in hashed colours and opacities, crossed by rings 24
// pixels apart: an edge at least every 16 pixels in both directions.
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

// An opaque wavy disc on a transparent ground: its alpha edge is one closed
// ring of about 5,000 pixels.
QImage wavyDiscPicture(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const float c = side / 2.f;
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float r = 0.36f * side + 0.07f * side * std::sin(10 * std::atan2(dy, dx));
            if (std::hypot(dx, dy) < r)
                image.setPixel(x, y, qRgba(40, 90, 200, 255));
        }
    }
    return image;
}

MetaImage* placeImage(EditorDocument& doc, const QString& file, b2Vec2 center)
{
    MetaImage* image = new MetaImage(&doc, file);
    doc.addImageToScene(image);
    doc.setIDOfImage(image, doc.generateUniqueImageID(true, true));
    doc.setNameOfImage(image, doc.generateUniqueImageName(QString()));
    image->setCenter(center);
    return image;
}

MetaSampler* placeSampler(EditorDocument& doc, b2Vec2 center, int side, bool useColor)
{
    QString text = QStringLiteral("{}");
    MetaSampler* sampler = MetaSampler::addSampler(&doc, -1, text, false);
    sampler->setOutputWidth(side);
    sampler->setOutputHeight(side);
    sampler->setHeight(1);
    sampler->setCenter(center);
    sampler->setUseColor(useColor);
    sampler->updateVerts();
    return sampler;
}

// The stages in the order they run; blur and ridges only in colour mode.
enum Stage { Sample, Edges, Blur, Ridges, Mask, Graph, StageCount };
const char* const s_stageNames[StageCount] = {"sample", "edges", "blur", "ridges", "mask", "graph"};

struct Run {
    double ms[StageCount] = {};
    double total() const
    {
        double t = 0;
        for (double m : ms)
            t += m;
        return t;
    }
    SamplerBuffer<unsigned char> mask;
    size_t points = 0, edges = 0;
};

// The sampler's analysis stage by stage, as MetaSampler::rebuildSkeleton runs
// it, with the worker count given. The decoded file comes from `cache`, and
// the graph is rebuilt in `map`.
Run analyse(EditorDocument& doc, MetaSampler* sampler, int workers, SamplerCache& cache, SamplerMap& map)
{
    Run t;
    const int W = sampler->getOutputWidth(), H = sampler->getOutputHeight();
    std::vector<MetaImage*> found;
    doc.getImagesInAABB(sampler->getAABB(), found);
    std::vector<SampledImage> images;
    for (MetaImage* image : found) {
        SampledImage s;
        s.file = image->getFile();
        s.filter = image->getFilter();
        s.renderOrder = image->getRenderOrder();
        s.tint = image->getColorTint();
        s.pixelLocationAt = [image](b2Vec2 p) { return image->getPixelLocationAtWorldLocation(p); };
        images.push_back(s);
    }
    SamplingGrid grid;
    grid.width = W;
    grid.height = H;
    grid.pixelToWorld = sampler->getPixelToWorldTransform();

    auto start = Clock::now();
    auto lap = [&](Stage stage) {
        t.ms[stage] = msSince(start);
        start = Clock::now();
    };
    const SamplerBuffer<unsigned char> rgba = sampleImagesRGBA(grid, images, SamplingFinish(), workers, cache);
    lap(Sample);
    const float w = sampler->getUseColor() ? 1.f : 0.f;
    SamplerBuffer<float> edge =
        getEdgeBufferFloat(rgba.data(), W, H, w, w, w, 1, sampler->getAlphaEdgeThreshold(), workers);
    lap(Edges);
    if (sampler->getUseColor()) {
        gaussianBlur(edge, W, H, workers);
        lap(Blur);
        findLocalMaximas(edge, W, H, workers);
        lap(Ridges);
    }
    t.mask = getGrayBuffer(edge, workers);
    lap(Mask);
    map.build(t.mask.data(), W, H, workers);
    lap(Graph);
    t.points = map.points().size();
    t.edges = map.edges().size();
    return t;
}

// What the machine offers right now: the same arithmetic split over
// `workers` threads against one, median of `repeats` runs. Other work on
// the machine lowers it, and with it every speed-up below.
double machineSpeedUp(int workers, int repeats)
{
    auto spin = [](int n) {
        auto start = Clock::now();
        runSamplerBlocks(n, 256, [](int begin, int end) {
            volatile double sum = 0;
            for (int i = begin * 100000; i < end * 100000; i++)
                sum = sum + std::sqrt((double)i);
        });
        return msSince(start);
    };
    std::vector<double> one, many;
    for (int i = 0; i < repeats; i++) {
        one.push_back(spin(1));
        many.push_back(spin(workers));
    }
    return median(one) / median(many);
}

} // namespace

int main(int argc, char** argv)
{
    // The pipeline logs every run; keep it out of the report.
    BenchSetup<QGuiApplication> setup(argc, argv, BenchOptions().offscreen().noLogFile());
    const QTemporaryDir& dir = setup.folder();
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    const int pictureSide = 2048, samplerSide = 1024, repeats = 7;
    const int pool = samplerWorkerCount();
    std::vector<int> counts;
    for (int n = 1; n < pool; n *= 2)
        counts.push_back(n);
    counts.push_back(pool);

    auto start = Clock::now();
    const QString dense = dir.filePath(QStringLiteral("dense.png"));
    const QString wavy = dir.filePath(QStringLiteral("wavy.png"));
    // Quality 100: stored without compression, so writing stays quick.
    if (!denseEdgesPicture(pictureSide).save(dense, "PNG", 100)
        || !wavyDiscPicture(samplerSide).save(wavy, "PNG", 100)) {
        std::fprintf(stderr, "could not write the pictures\n");
        return 1;
    }
    std::printf("pictures written in %.0f ms\n", msSince(start));

    EditorDocument doc;
    placeImage(doc, dense, b2Vec2(0, 0));
    placeImage(doc, wavy, b2Vec2(5, 0));

    std::printf("%dx%d sampler over a %dx%d picture; %d cores, pool of %d workers (capped at 16); median of %d\n",
                samplerSide, samplerSide, pictureSide, pictureSide, (int)std::thread::hardware_concurrency(), pool,
                repeats);
    const double machineBefore = machineSpeedUp(pool, repeats);
    std::printf("machine check before: arithmetic on %d threads runs x%.2f faster than on 1\n", pool, machineBefore);
    bool allSame = true;
    double wholeSpeedUp[2] = {0, 0}; // colour, alpha: the pool against 1 worker
    for (bool colour : {true, false}) {
        MetaSampler* sampler = placeSampler(doc, b2Vec2(0, 0), samplerSide, colour);
        SamplerCache cache;
        start = Clock::now();
        cache.getImagePixelInfo(dense);
        const double decode = msSince(start);
        // runs[c][i]: repeat i with counts[c] workers; the counts take turns,
        // so a change in the machine's load falls on all of them alike.
        std::vector<std::vector<Run>> runs(counts.size());
        // Each count keeps its graph from run to run, as a sampler does.
        std::vector<SamplerMap> maps(counts.size());
        for (int i = 0; i < repeats; i++)
            for (size_t c = 0; c < counts.size(); c++)
                runs[c].push_back(analyse(doc, sampler, counts[c], cache, maps[c]));
        start = Clock::now();
        sampler->rebuildSkeleton();
        const double document = msSince(start);

        bool same = runs[0][0].mask == sampler->getMask() && runs[0][0].points == sampler->getMap().points().size()
                    && runs[0][0].edges == sampler->getMap().edges().size();
        for (const auto& byCount : runs)
            for (const Run& r : byCount)
                same = same && r.mask == runs[0][0].mask && r.points == runs[0][0].points
                       && r.edges == runs[0][0].edges;
        allSame = allSame && same;

        std::printf("\n%s edges (file decoded once: %.1f ms; %zu map points, %zu edges)\n", colour ? "colour" : "alpha",
                    decode, runs[0][0].points, runs[0][0].edges);
        std::printf("  %-8s", "workers");
        for (int k = 0; k < StageCount; k++)
            if (colour || (k != Blur && k != Ridges))
                std::printf(" %8s", s_stageNames[k]);
        std::printf(" %8s   speed-up of each stage, then of the whole\n", "total");
        std::vector<double> baseline(StageCount + 1);
        for (size_t c = 0; c < counts.size(); c++) {
            std::vector<double> med(StageCount + 1);
            for (int k = 0; k <= StageCount; k++) {
                std::vector<double> values;
                for (const Run& r : runs[c])
                    values.push_back(k == StageCount ? r.total() : r.ms[k]);
                med[(size_t)k] = median(values);
            }
            if (c == 0)
                baseline = med;
            if (c + 1 == counts.size())
                wholeSpeedUp[colour ? 0 : 1] = baseline[StageCount] / med[StageCount];
            std::string ratios;
            std::printf("  %-8d", counts[c]);
            for (int k = 0; k <= StageCount; k++) {
                if (!colour && (k == Blur || k == Ridges))
                    continue;
                std::printf(" %8.1f", med[(size_t)k]);
                char ratio[16];
                std::snprintf(ratio, sizeof ratio, " x%.2f", baseline[(size_t)k] / med[(size_t)k]);
                ratios += ratio;
            }
            std::printf(" ms%s\n", ratios.c_str());
        }
        std::printf("  document analysis (decode included) %.1f ms; masks and graphs %s\n", document,
                    same ? "equal" : "DIFFER");
    }

    const double machineAfter = machineSpeedUp(pool, repeats);
    std::printf("\nmachine check after: arithmetic on %d threads runs x%.2f faster than on 1\n", pool, machineAfter);
    const double offered = (machineBefore + machineAfter) / 2;
    std::printf("whole analysis with %d workers: colour x%.2f, alpha x%.2f; the machine offers x%.2f, so the goal "
                "is x%.2f\n",
                pool, wholeSpeedUp[0], wholeSpeedUp[1], offered, 0.6 * offered);
    const std::string workers = std::to_string(pool) + " workers";
    reportGoal({("colour analysis speed-up, " + workers + ", over the machine's").c_str(),
                "1 worker; arithmetic's speed-up on as many threads", 0.6, true},
               wholeSpeedUp[0] / offered);
    reportGoal({("alpha analysis speed-up, " + workers + ", over the machine's").c_str(),
                "1 worker; arithmetic's speed-up on as many threads", 0.6, true},
               wholeSpeedUp[1] / offered);

    // One path update on a map of about 5,000 points: a line path from the
    // wavy disc's left side round to its right side.
    MetaSampler* sampler = placeSampler(doc, b2Vec2(5, 0), samplerSide, false);
    sampler->rebuildSkeleton();
    SamplerPath* path = sampler->addPath(MSPT_LINE);
    path->appendControlPoint(b2Vec2(-0.45f, 0));
    path->appendControlPoint(b2Vec2(0.45f, 0.01f));
    start = Clock::now();
    sampler->updatePath();
    const double update = msSince(start);
    std::printf("\npath update on a map of %zu points (%zu edges): %.2f ms, %zu traced points\n",
                sampler->getMap().points().size(), sampler->getMap().edges().size(), update,
                path->getSegments().at(0).points.size());
    return allSame ? 0 : 1;
}
