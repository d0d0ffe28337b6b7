// Edge buffers, thinning and the point graph of a sampler's mask.

#include "geometry/edgeMap.h"
#include "geometry/samplerMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A W × H BGRA buffer, transparent, with an opaque white square.
std::vector<unsigned char> squareBuffer(int w, int h, int x0, int y0, int size)
{
    std::vector<unsigned char> rgba((size_t)w * h * 4, 0);
    for (int y = y0; y < y0 + size; y++)
        for (int x = x0; x < x0 + size; x++)
            for (int c = 0; c < 4; c++)
                rgba[((size_t)y * w + x) * 4 + c] = 255;
    return rgba;
}

int count(const SamplerBuffer<float>& edge)
{
    int n = 0;
    for (float f : edge)
        n += f != 0;
    return n;
}

} // namespace

TEST(SamplerEdges, AlphaRingLiesOutsideTheSquareBelow255AndOnItAt255)
{
    const int W = 8, H = 8;
    const auto rgba = squareBuffer(W, H, 3, 3, 2);
    const auto outside = getEdgeBufferFloat(rgba.data(), W, H, 0, 0, 0, 1, 0.5f, 3);
    EXPECT_EQ(count(outside), 12);
    EXPECT_EQ(outside[2 * W + 2], 1.f);
    EXPECT_EQ(outside[3 * W + 3], 0.f);

    const auto on = getEdgeBufferFloat(rgba.data(), W, H, 0, 0, 0, 1, 1.f, 2);
    EXPECT_EQ(count(on), 4);
    EXPECT_EQ(on[3 * W + 3], 1.f);
    EXPECT_EQ(on[2 * W + 2], 0.f);
}

TEST(SamplerEdges, UniformPicturesGiveNoEdges)
{
    const int W = 6, H = 5;
    std::vector<unsigned char> rgba((size_t)W * H * 4);
    for (size_t i = 0; i < rgba.size(); i++)
        rgba[i] = i % 4 == 3 ? 255 : (unsigned char)(40 + 50 * (i % 4));
    EXPECT_EQ(count(getEdgeBufferFloat(rgba.data(), W, H, 1, 1, 1, 1, 0.5f, 4)), 0);
    EXPECT_EQ(count(getEdgeBufferFloat(rgba.data(), W, H, 0, 0, 0, 1, 0.5f, 4)), 0);
}

TEST(SamplerEdges, ColourCurveCutsWeakGradientsAndSaturates)
{
    EXPECT_EQ(colorEdgeValue(0), 0.f);
    EXPECT_EQ(colorEdgeValue(47), 0.f);
    EXPECT_NEAR(colorEdgeValue(48), 0.127f, 0.001f);
    EXPECT_EQ(colorEdgeValue(1024), 1.f);
    EXPECT_EQ(colorEdgeValue(1500), 1.f);
}

TEST(SamplerEdges, BlurSpreadsTheKernelAndNarrowBuffersBlurToZero)
{
    SamplerBuffer<float> edge(25, 0.f);
    edge[12] = 1;
    gaussianBlur(edge, 5, 5, 1);
    EXPECT_EQ(edge[12], 0.25f);
    EXPECT_EQ(edge[7], 0.125f);
    EXPECT_EQ(edge[6], 0.0625f);
    EXPECT_EQ(edge[0], 0.f);

    SamplerBuffer<float> narrow(10, 1.f);
    gaussianBlur(narrow, 2, 5, 3);
    EXPECT_EQ(count(narrow), 0);
}

TEST(SamplerEdges, ThinningKeepsARidgeAndDropsAPlateau)
{
    const int W = 6, H = 5;
    SamplerBuffer<float> ridge((size_t)W * H, 0.f);
    for (int x = 0; x < W; x++)
        ridge[2 * W + x] = 0.5f;
    findLocalMaximas(ridge, W, H, 1);
    for (int x = 0; x < W; x++)
        EXPECT_EQ(ridge[2 * W + x], (x == 0 || x == W - 1) ? 0.f : 0.5f) << x;
    EXPECT_EQ(count(ridge), W - 2);

    SamplerBuffer<float> plateau((size_t)W * H, 0.5f);
    findLocalMaximas(plateau, W, H, 2);
    EXPECT_EQ(count(plateau), 0);
}

TEST(SamplerEdges, BridgingFillsGapsBetweenFarApartNeighboursOnly)
{
    // Neighbour pairs around the centre of a 5 × 5 plateau of 0.5:
    // (dx, dy) of two ring neighbours, and whether the centre is bridged.
    struct Case {
        int ax, ay, bx, by;
        bool bridged;
    } cases[] = {
        {-1, 0, 1, 0, true},   // L and R, opposite
        {-1, -1, 1, 1, true},  // TL and BR, opposite
        {0, -1, 1, 1, true},   // T and BR, three apart
        {0, -1, 1, -1, false}, // T and TR, next to each other
        {0, -1, 1, 0, false},  // T and R, two apart
    };
    for (const Case& c : cases) {
        const int W = 5;
        SamplerBuffer<float> v(25, 0.5f);
        // Strict maxima that survive the thinning at the two neighbours.
        for (auto [dx, dy] : {std::pair{c.ax, c.ay}, std::pair{c.bx, c.by}})
            v[(size_t)(2 + dy) * W + 2 + dx] = 0.9f;
        v[12] = 0.3f; // below the plateau, so the thinning drops it
        for (int workers : {1, 3}) {
            SamplerBuffer<float> m = v;
            findLocalMaximas(m, W, 5, workers);
            EXPECT_EQ(m[12] != 0, c.bridged) << c.ax << "," << c.ay << " / " << c.bx << "," << c.by;
        }
    }
}

TEST(SamplerEdges, RidgesAboveOneStillCountAsSetAndEndClampedToOne)
{
    // The values are clamped only in the result: a ridge above 1 bridges a
    // gap like any other and ends as 1; a value below 0 ends as 0.
    const int W = 5;
    SamplerBuffer<float> v(25, 0.5f);
    v[11] = v[13] = 1.5f; // L and R of the centre, strict maxima
    v[12] = 0.3f;         // the gap, below the plateau
    v[6] = -0.2f;         // a dip, never kept
    for (int workers : {1, 4}) {
        SamplerBuffer<float> m = v;
        findLocalMaximas(m, W, 5, workers);
        EXPECT_EQ(m[11], 1.f) << workers;
        EXPECT_EQ(m[13], 1.f) << workers;
        EXPECT_EQ(m[12], 0.3f) << workers;
        EXPECT_EQ(m[6], 0.f) << workers;
    }
}

TEST(SamplerEdges, MapPointsRunColumnByColumnFromTheBottomWithPixelEdges)
{
    // 2 × 2, every pixel set at full strength: buffer rows from the top.
    const std::vector<unsigned char> mask = {255, 255, 255, 255};
    SamplerMap map;
    map.build(mask.data(), 2, 2, 1);
    ASSERT_EQ(map.points().size(), 4u);
    const float expected[4][2] = {{-0.25f, -0.25f}, {-0.25f, 0.25f}, {0.25f, -0.25f}, {0.25f, 0.25f}};
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(map.points()[(size_t)i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(map.points()[(size_t)i].y, expected[i][1]) << i;
    }
    ASSERT_EQ(map.edges().size(), 6u);
    int straight = 0, diagonal = 0;
    for (const MapEdge& e : map.edges()) {
        EXPECT_LT(e.a, e.b);
        if (e.length == 1.f) {
            straight++;
            EXPECT_FLOAT_EQ(e.strength, 0.5f);
        } else {
            diagonal++;
            EXPECT_FLOAT_EQ(e.length, std::sqrt(2.f));
        }
    }
    EXPECT_EQ(straight, 4);
    EXPECT_EQ(diagonal, 2);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(map.edgesOf(i).size(), 3u) << i;
    EXPECT_EQ(map.findClosestPoint(b2Vec2(0.3f, 0.2f)), 3);
    EXPECT_EQ(map.findClosestPoint(b2Vec2(0, 0)), 0); // four equal distances: the first
}

TEST(SamplerEdges, EmptyMaskGivesAnEmptyMap)
{
    const std::vector<unsigned char> mask(12, 0);
    SamplerMap map;
    map.build(mask.data(), 4, 3, 2);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.findClosestPoint(b2Vec2(0, 0)), -1);
}
