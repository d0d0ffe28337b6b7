// The sampler analysis split over workers: every stage, the mask, the point
// graph and the traced paths must come out exactly as with one worker, on
// pictures that stress the split (noise, thin lines, blobs over the borders,
// odd and tiny sizes), in alpha and colour mode.

#include "geometry/edgeMap.h"
#include "geometry/pathPriorities.h"
#include "geometry/samplerBuffers.h"
#include "geometry/samplerMap.h"
#include "geometry/samplerRoute.h"
#include "geometry/samplerWorkers.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <thread>

namespace {

const int s_workerCounts[] = {2, 3, 5, 8, 16};

// A generated BGRA buffer of W × H pixels.
struct Picture {
    std::string name;
    int width, height;
    std::vector<unsigned char> bgra;
};

void put(Picture& p, int x, int y, unsigned b, unsigned g, unsigned r, unsigned a)
{
    if (x < 0 || y < 0 || x >= p.width || y >= p.height)
        return;
    unsigned char* px = &p.bgra[((size_t)y * p.width + x) * 4];
    px[0] = (unsigned char)b, px[1] = (unsigned char)g, px[2] = (unsigned char)r, px[3] = (unsigned char)a;
}

Picture blank(const std::string& name, int w, int h)
{
    return {name, w, h, std::vector<unsigned char>((size_t)w * h * 4, 0)};
}

// Every byte random: dense edges everywhere, and many gaps to bridge.
Picture noise(int w, int h, unsigned seed)
{
    Picture p = blank("noise " + std::to_string(w) + "x" + std::to_string(h), w, h);
    std::mt19937 random(seed);
    for (unsigned char& byte : p.bgra)
        byte = (unsigned char)(random() & 255);
    return p;
}

// Noise in blocks of 3 × 3 with a few opacity levels: ridges that break up
// and join, and alpha edges crossing every threshold.
Picture blockyNoise(int w, int h, unsigned seed)
{
    Picture p = blank("blocky noise", w, h);
    std::mt19937 random(seed);
    std::vector<uint32_t> cells((size_t)(w / 3 + 1) * (h / 3 + 1));
    for (uint32_t& c : cells)
        c = random();
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const uint32_t c = cells[(size_t)(y / 3) * (w / 3 + 1) + x / 3];
            put(p, x, y, c & 255, (c >> 8) & 255, (c >> 16) & 255, (c >> 24) % 3 * 127);
        }
    }
    return p;
}

// One-pixel lines at many slopes, opaque on a transparent ground, crossing
// each other and the borders.
Picture thinLines(int w, int h)
{
    Picture p = blank("thin lines", w, h);
    for (int k = 0; k < 12; k++) {
        const float angle = 0.27f * (float)k, cx = w * (0.2f + 0.05f * k), cy = h * (0.9f - 0.07f * k);
        for (float t = -(float)(w + h); t < (float)(w + h); t += 0.5f)
            put(p, (int)std::floor(cx + t * std::cos(angle)), (int)std::floor(cy + t * std::sin(angle)),
                40 * k, 255 - 20 * k, 128, 255);
    }
    return p;
}

// Discs centred on and beyond the borders and corners, overlapping, in
// different colours and opacities.
Picture borderBlobs(int w, int h)
{
    Picture p = blank("border blobs", w, h);
    const float centres[][2] = {{0, 0}, {1, 0.5f}, {0.5f, 1}, {1.05f, 1.05f}, {-0.05f, 0.7f}, {0.45f, 0.4f}};
    for (int k = 0; k < 6; k++) {
        const float cx = centres[k][0] * w, cy = centres[k][1] * h, r = 0.3f * std::min(w, h) + 2 * k;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) < r)
                    put(p, x, y, 30 * k, 200 - 25 * k, 60 + 30 * k, k % 2 ? 255 : 100 + 20 * k);
    }
    return p;
}

std::vector<Picture> pictures()
{
    return {noise(97, 61, 1), noise(64, 200, 2), blockyNoise(150, 101, 3), thinLines(131, 90), borderBlobs(120, 77),
            noise(5, 40, 4), noise(40, 3, 5), noise(3, 3, 6), noise(1, 9, 7), noise(2, 2, 8)};
}

struct Mode {
    bool colour;
    float threshold;
};
const Mode s_modes[] = {{true, 0.5f}, {false, 0.5f}, {false, 1.f}, {false, 0.f}};

// Every buffer the analysis makes, stage by stage, as the sampler runs it.
struct Analysis {
    SamplerBuffer<float> edges, blurred, ridges;
    SamplerBuffer<unsigned char> mask;
    SamplerMap map;
};

Analysis analyse(const Picture& p, const Mode& mode, int workers)
{
    Analysis a;
    const float w = mode.colour ? 1.f : 0.f;
    a.edges = getEdgeBufferFloat(p.bgra.data(), p.width, p.height, w, w, w, 1, mode.threshold, workers);
    SamplerBuffer<float> edge = a.edges;
    if (mode.colour) {
        gaussianBlur(edge, p.width, p.height, workers);
        a.blurred = edge;
        findLocalMaximas(edge, p.width, p.height, workers);
        a.ridges = edge;
    }
    a.mask = getGrayBuffer(edge, workers);
    a.map.build(a.mask.data(), p.width, p.height, workers);
    return a;
}

// Bitwise, so that a -0 or a NaN cannot hide behind ==.
bool sameFloats(const SamplerBuffer<float>& a, const SamplerBuffer<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// Every element set, to a value 0..1, and the border (first and last row
// and column) 0 when asked: buffers start unset, so an element a step skips
// shows here even when every worker count skips it alike.
bool wellFormed(const SamplerBuffer<float>& buffer, int w, int h, bool zeroBorder)
{
    if (buffer.size() != (size_t)w * h)
        return false;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const float f = buffer[(size_t)y * w + x];
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (!(f >= 0 && f <= 1) || (zeroBorder && border && f != 0))
                return false;
        }
    }
    return true;
}

// The whole graph: points, edges, and each point's edges in order.
void expectSameMap(const SamplerMap& expected, const SamplerMap& actual, const std::string& what)
{
    ASSERT_EQ(actual.points().size(), expected.points().size()) << what;
    ASSERT_EQ(actual.edges().size(), expected.edges().size()) << what;
    for (size_t i = 0; i < expected.points().size(); i++) {
        const MapPoint &e = expected.points()[i], &a = actual.points()[i];
        ASSERT_TRUE(e.x == a.x && e.y == a.y && e.px == a.px && e.py == a.py) << what << ", point " << i;
        const MapPointEdges ee = expected.edgesOf((int)i), ae = actual.edgesOf((int)i);
        ASSERT_EQ(std::vector<int>(ae.begin(), ae.end()), std::vector<int>(ee.begin(), ee.end()))
            << what << ", edges of point " << i;
    }
    for (size_t i = 0; i < expected.edges().size(); i++) {
        const MapEdge &e = expected.edges()[i], &a = actual.edges()[i];
        ASSERT_TRUE(e.a == a.a && e.b == a.b && e.length == a.length && e.strength == a.strength)
            << what << ", edge " << i;
    }
}

// The points of the map's largest connected part, in index order.
std::vector<int> largestPart(const SamplerMap& map)
{
    std::vector<int> part((size_t)map.points().size(), -1), best;
    for (int seed = 0; seed < (int)map.points().size(); seed++) {
        if (part[(size_t)seed] >= 0)
            continue;
        std::vector<int> members{seed};
        part[(size_t)seed] = seed;
        for (size_t k = 0; k < members.size(); k++) {
            for (int e : map.edgesOf(members[k])) {
                const MapEdge& edge = map.edges()[(size_t)e];
                for (int other : {edge.a, edge.b}) {
                    if (part[(size_t)other] < 0) {
                        part[(size_t)other] = seed;
                        members.push_back(other);
                    }
                }
            }
        }
        if (members.size() > best.size())
            best = members;
    }
    std::sort(best.begin(), best.end());
    return best;
}

// Traced routes both ways across the largest part of the map, between its
// first and last points and between two inner ones, with their reductions.
struct Traced {
    std::vector<std::vector<b2Vec2>> routes;
    std::vector<std::vector<int>> ranks;
    std::vector<std::vector<MinAngleSet>> angles;
};

Traced trace(const SamplerMap& map, bool weighted, int workers)
{
    Traced t;
    const std::vector<int> part = largestPart(map);
    if (part.empty())
        return t;
    auto at = [&](size_t k) {
        const MapPoint& p = map.points()[(size_t)part[k]];
        return b2Vec2(p.x, p.y);
    };
    const size_t n = part.size();
    const b2Vec2 ends[][2] = {
        {at(0), at(n - 1)}, {at(n - 1), at(0)}, {at(n / 3), at(2 * n / 3)}, {at(2 * n / 3), at(n / 3)}};
    for (const auto& [from, to] : ends) {
        t.routes.push_back(findPathBetweenPoints_map(map, from, to, weighted));
        t.ranks.push_back(maxPointsRanks(t.routes.back(), true));
        t.angles.push_back(minAngleSets(t.routes.back(), false, workers));
    }
    return t;
}

// The graph exactly as the plain scan builds it, one edge at a time: the
// order of points, edges and each point's edges that any split must keep.
struct ReferenceMap {
    std::vector<std::pair<int, int>> pixels; // (x, i) per point
    std::vector<std::pair<int, int>> edges;  // (a, b)
    std::vector<std::vector<int>> edgesOf;

    ReferenceMap(const std::vector<unsigned char>& mask, int w, int h)
    {
        std::vector<int> previous((size_t)h, -1), current((size_t)h, -1);
        auto connect = [&](int a, int b) {
            edges.emplace_back(a, b);
            edgesOf[(size_t)a].push_back((int)edges.size() - 1);
            edgesOf[(size_t)b].push_back((int)edges.size() - 1);
        };
        for (int x = 0; x < w; x++) {
            for (int i = 0; i < h; i++) {
                current[(size_t)i] = -1;
                if (!mask[(size_t)(h - 1 - i) * w + x])
                    continue;
                const int index = (int)pixels.size();
                pixels.emplace_back(x, i);
                edgesOf.emplace_back();
                current[(size_t)i] = index;
                for (int row = i - 1; row <= i + 1; row++)
                    if (row >= 0 && row < h && previous[(size_t)row] >= 0)
                        connect(previous[(size_t)row], index);
                if (i > 0 && current[(size_t)i - 1] >= 0)
                    connect(current[(size_t)i - 1], index);
            }
            previous.swap(current);
        }
    }
};

} // namespace

TEST(SamplerWorkers, EveryStageMaskGraphAndPathMatchOneWorker)
{
    for (const Picture& p : pictures()) {
        for (const Mode& mode : s_modes) {
            const std::string what = p.name + (mode.colour ? ", colour" : ", alpha " + std::to_string(mode.threshold));
            const Analysis one = analyse(p, mode, 1);
            EXPECT_TRUE(wellFormed(one.edges, p.width, p.height, false)) << what;
            if (mode.colour) {
                EXPECT_TRUE(wellFormed(one.blurred, p.width, p.height, true)) << what;
                EXPECT_TRUE(wellFormed(one.ridges, p.width, p.height, true)) << what;
            }
            const Traced oneTraced = trace(one.map, mode.colour, 1);
            for (int workers : s_workerCounts) {
                const std::string label = what + ", " + std::to_string(workers) + " workers";
                const Analysis many = analyse(p, mode, workers);
                EXPECT_TRUE(sameFloats(many.edges, one.edges)) << label;
                EXPECT_TRUE(sameFloats(many.blurred, one.blurred)) << label;
                EXPECT_TRUE(sameFloats(many.ridges, one.ridges)) << label;
                EXPECT_EQ(many.mask, one.mask) << label;
                expectSameMap(one.map, many.map, label);
                const Traced manyTraced = trace(many.map, mode.colour, workers);
                EXPECT_EQ(manyTraced.routes, oneTraced.routes) << label;
                EXPECT_EQ(manyTraced.ranks, oneTraced.ranks) << label;
                EXPECT_EQ(manyTraced.angles, oneTraced.angles) << label;
            }
        }
    }
}

TEST(SamplerWorkers, TheAnalysisFindsEdgesToCompare)
{
    // Guards the comparison above against pictures that give nothing.
    for (const Picture& p : pictures()) {
        if (p.width < 40 || p.height < 40)
            continue;
        for (const Mode& mode : {s_modes[0], s_modes[1]}) {
            const Analysis a = analyse(p, mode, 1);
            EXPECT_GT(a.map.points().size(), (size_t)(p.width + p.height)) << p.name << mode.colour;
            if (mode.colour) {
                // Bridging and closing filled pixels that the thinning alone
                // cannot keep: not above both vertical, both horizontal or
                // all diagonal neighbours.
                const int W = p.width;
                int filled = 0;
                for (int y = 1; y + 1 < p.height; y++) {
                    for (int x = 1; x + 1 < W; x++) {
                        auto v = [&](int dx, int dy) { return a.blurred[(size_t)(y + dy) * W + x + dx]; };
                        const float c = v(0, 0);
                        const bool thinningKeeps = (c > v(0, -1) && c > v(0, 1)) || (c > v(-1, 0) && c > v(1, 0))
                                                   || (c > v(-1, -1) && c > v(1, -1) && c > v(-1, 1) && c > v(1, 1));
                        filled += a.ridges[(size_t)y * W + x] != 0 && !thinningKeeps;
                    }
                }
                EXPECT_GT(filled, 0) << p.name;
            }
            const Traced t = trace(a.map, mode.colour, 1);
            size_t longest = 0;
            for (const auto& route : t.routes)
                longest = std::max(longest, route.size());
            EXPECT_GT(longest, 3u) << p.name << mode.colour;
        }
    }
}

TEST(SamplerWorkers, GraphKeepsThePlainScansOrderOfPointsEdgesAndEdgeLists)
{
    std::vector<Picture> masks = pictures();
    masks.push_back(blank("full", 7, 5));
    std::fill(masks.back().bgra.begin(), masks.back().bgra.end(), 255);
    for (const Picture& p : masks) {
        // Any byte pattern works as a mask; use the blue bytes, a third of them cleared.
        std::vector<unsigned char> mask((size_t)p.width * p.height);
        for (size_t i = 0; i < mask.size(); i++)
            mask[i] = p.bgra[i * 4] % 3 == 1 ? 0 : p.bgra[i * 4];
        const ReferenceMap reference(mask, p.width, p.height);
        for (int workers : {1, 4, 16}) {
            SamplerMap map;
            map.build(mask.data(), p.width, p.height, workers);
            ASSERT_EQ(map.points().size(), reference.pixels.size()) << p.name;
            ASSERT_EQ(map.edges().size(), reference.edges.size()) << p.name;
            for (size_t i = 0; i < reference.pixels.size(); i++) {
                ASSERT_EQ(std::make_pair(map.points()[i].px, map.points()[i].py), reference.pixels[i]) << p.name;
                const MapPointEdges edges = map.edgesOf((int)i);
                ASSERT_EQ(std::vector<int>(edges.begin(), edges.end()), reference.edgesOf[i]) << p.name << " " << i;
            }
            for (size_t i = 0; i < reference.edges.size(); i++)
                ASSERT_EQ(std::make_pair(map.edges()[i].a, map.edges()[i].b), reference.edges[i]) << p.name;
        }
    }
}

TEST(SamplerWorkers, SamplingMatchesOneWorkerOverPartlyCoveringImages)
{
    QTemporaryDir dir;
    const Picture blobs = borderBlobs(90, 70), lines = thinLines(50, 80);
    auto save = [&](const Picture& p, const QString& name) {
        QImage image(p.width, p.height, QImage::Format_ARGB32);
        for (int y = 0; y < p.height; y++)
            for (int x = 0; x < p.width; x++) {
                const unsigned char* px = &p.bgra[((size_t)y * p.width + x) * 4];
                image.setPixel(x, y, qRgba(px[2], px[1], px[0], px[3]));
            }
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    };
    // A rotated, scaled bilinear layer over half the grid, and a nearest one
    // shifted across a corner, with tints: work differs from row to row.
    SampledImage rotated, shifted;
    rotated.file = save(blobs, QStringLiteral("blobs.png"));
    rotated.filter = 1;
    rotated.tint = QColor(200, 255, 120, 230);
    rotated.pixelLocationAt = [](b2Vec2 p) {
        return b2Vec2(0.8f * (p.x * 0.94f - p.y * 0.34f) + 10, 0.8f * (p.x * 0.34f + p.y * 0.94f) - 5);
    };
    shifted.file = save(lines, QStringLiteral("lines.png"));
    shifted.renderOrder = 1;
    shifted.pixelLocationAt = [](b2Vec2 p) { return b2Vec2(p.x - 60, p.y + 30); };
    for (bool flip : {false, true}) {
        SamplingGrid grid;
        grid.width = 113;
        grid.height = 97;
        grid.flip = flip;
        SamplingFinish finish;
        finish.applyTint = finish.applyOpacity = true;
        finish.tint = QColor(255, 128, 255, 255);
        finish.opacity = 0.7f;
        SamplerCache cache;
        const auto one = sampleImagesRGBA(grid, {rotated, shifted}, finish, 1, cache);
        size_t covered = 0;
        for (size_t i = 3; i < one.size(); i += 4)
            covered += one[i] != 0;
        EXPECT_GT(covered, one.size() / 16);
        EXPECT_LT(covered, one.size() / 4);
        for (int workers : s_workerCounts)
            EXPECT_EQ(sampleImagesRGBA(grid, {rotated, shifted}, finish, workers, cache), one) << workers;
    }
}

TEST(SamplerWorkers, BlocksCoverEveryIndexOnceInOrderedRuns)
{
    for (int count : {0, 1, 7, 64, 1000}) {
        for (int workers : {1, 3, 16}) {
            std::vector<std::atomic<int>> seen((size_t)count);
            std::atomic<int> badBlocks{0};
            runSamplerBlocks(workers, count, [&](int begin, int end) {
                if (begin >= end || begin < 0 || end > count)
                    badBlocks++;
                for (int i = begin; i < end; i++)
                    seen[(size_t)i]++;
            });
            EXPECT_EQ(badBlocks, 0);
            for (int i = 0; i < count; i++)
                ASSERT_EQ(seen[(size_t)i], 1) << count << " " << workers << " " << i;
        }
    }
}

TEST(SamplerWorkers, NestedAndConcurrentCallersAllFinish)
{
    // The helpers serve one caller at a time; a block that splits work of its
    // own, and a second thread splitting work at the same time, must still
    // get every index done.
    std::atomic<int> inner{0}, other{0};
    std::thread second([&] {
        for (int i = 0; i < 20; i++)
            runSamplerBlocks(8, 50, [&](int begin, int end) { other += end - begin; });
    });
    for (int i = 0; i < 20; i++)
        runSamplerBlocks(8, 16, [&](int, int) {
            runSamplerBlocks(4, 10, [&](int begin, int end) { inner += end - begin; });
        });
    second.join();
    EXPECT_EQ(other, 20 * 50);
    EXPECT_EQ(inner, 20 * 16 * 10);
}

TEST(SamplerWorkers, AFailedAllocationInAnyBlockReachesTheCallerAndTheWorkersGoOn)
{
    // The analysis reports a failed allocation instead of ending the
    // program: it must come back from whichever worker hit it.
    for (int failing : {0, 37, 99}) {
        std::atomic<int> done{0};
        EXPECT_THROW(runSamplerBlocks(8, 100,
                                      [&](int begin, int end) {
                                          for (int i = begin; i < end; i++) {
                                              if (i == failing)
                                                  throw std::bad_alloc();
                                              done++;
                                          }
                                      }),
                     std::bad_alloc)
            << failing;
        EXPECT_LT(done, 100);
    }
    std::atomic<int> after{0};
    runSamplerBlocks(8, 100, [&](int begin, int end) { after += end - begin; });
    EXPECT_EQ(after, 100);
}
