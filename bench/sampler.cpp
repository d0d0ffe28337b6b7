// The sampler pipeline over a real document: a 2048 × 2048 picture with dense
// edges is written to a temporary folder and placed as an image item, and a
// 1024 × 1024 sampler over it is analysed (RGBA sampling, edge map, thinning,
// mask, point graph) with 1 worker — the baseline — and with the pool, in the
// same run. The stages are driven with an explicit worker count exactly as
// the sampler drives them; the sampler's own analysis runs once afterwards and
// must give the same mask. Then one path update (route and reductions) on a
// second sampler whose map has about 5,000 points.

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

struct StageTimes {
    double sample = 0, edges = 0, thin = 0, map = 0;
    double total() const { return sample + edges + thin + map; }
    std::vector<unsigned char> mask;
    size_t points = 0;
};

// The sampler's analysis stage by stage, as MetaSampler::rebuildSkeleton runs
// it, with the worker count given. The decoded file comes from `cache`.
StageTimes analyse(EditorDocument& doc, MetaSampler* sampler, int workers, SamplerCache& cache)
{
    StageTimes t;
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
    const std::vector<unsigned char> rgba = sampleImagesRGBA(grid, images, SamplingFinish(), workers, cache);
    t.sample = msSince(start);
    start = Clock::now();
    const float w = sampler->getUseColor() ? 1.f : 0.f;
    std::vector<float> edge =
        getEdgeBufferFloat(rgba.data(), W, H, w, w, w, 1, sampler->getAlphaEdgeThreshold(), workers);
    t.edges = msSince(start);
    start = Clock::now();
    if (sampler->getUseColor()) {
        gaussianBlur(edge, W, H);
        findLocalMaximas(edge, W, H);
    }
    t.mask = getGrayBuffer(edge);
    t.thin = msSince(start);
    start = Clock::now();
    SamplerMap map;
    map.build(t.mask.data(), W, H);
    t.map = msSince(start);
    t.points = map.points().size();
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // The pipeline logs every run; keep it out of the report.
    g_log.setFile("/dev/null", false);

    const int pictureSide = 2048, samplerSide = 1024, repeats = 3;
    const int pool = samplerWorkerCount();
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

    std::printf("%dx%d sampler over a %dx%d picture, %d cores (pool of %d workers), best of %d\n", samplerSide,
                samplerSide, pictureSide, pictureSide, (int)std::thread::hardware_concurrency(), pool, repeats);
    for (bool colour : {true, false}) {
        MetaSampler* sampler = placeSampler(doc, b2Vec2(0, 0), samplerSide, colour);
        SamplerCache cache;
        start = Clock::now();
        cache.getImagePixelInfo(dense);
        const double decode = msSince(start);
        StageTimes best[2];
        for (int i = 0; i < repeats; i++) {
            for (int k = 0; k < 2; k++) {
                StageTimes t = analyse(doc, sampler, k == 0 ? 1 : pool, cache);
                if (i == 0 || t.total() < best[k].total())
                    best[k] = std::move(t);
            }
        }
        start = Clock::now();
        sampler->rebuildSkeleton();
        const double document = msSince(start);
        const bool same = best[0].mask == best[1].mask && best[1].mask == sampler->getMask()
                          && best[1].points == sampler->getMap().points().size();
        std::printf("\n%s edges (file decoded once: %.1f ms)\n", colour ? "colour" : "alpha", decode);
        std::printf("  %-10s %9s %9s %9s %9s %9s\n", "workers", "sample", "edges", "thin+mask", "graph", "total");
        for (int k = 0; k < 2; k++)
            std::printf("  %-10d %9.1f %9.1f %9.1f %9.1f %9.1f ms\n", k == 0 ? 1 : pool, best[k].sample,
                        best[k].edges, best[k].thin, best[k].map, best[k].total());
        std::printf("  speed-up x%.2f; %zu map points; document analysis (decode included) %.1f ms; masks %s\n",
                    best[0].total() / best[1].total(), best[1].points, document, same ? "equal" : "DIFFER");
    }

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
    return 0;
}
