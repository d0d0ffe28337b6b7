#include "geometry/edgeMap.h"

#include "app/Log.h"
#include "geometry/samplerWorkers.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Buffer rows begin..end-1 of the alpha edges.
void alphaRows(int begin, int end, const unsigned char* rgba, int W, int H, float threshold, float* out)
{
    const int t = std::clamp((int)(threshold * 255), 0, 255);
    auto alpha = [&](int x, int y) { return (int)rgba[((size_t)y * W + x) * 4 + 3]; };
    for (int y = begin; y < end; y++) {
        for (int x = 0; x < W; x++) {
            const int own = alpha(x, y);
            bool crossing = false;
            for (int dy = -1; dy <= 1 && !crossing; dy++) {
                for (int dx = -1; dx <= 1 && !crossing; dx++) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= W || ny >= H || (dx == 0 && dy == 0))
                        continue;
                    crossing = t < 255 ? alpha(nx, ny) > t : alpha(nx, ny) < 255;
                }
            }
            const bool ownSide = t < 255 ? own <= t : own == 255;
            out[(size_t)y * W + x] = ownSide && crossing ? 1.f : 0.f;
        }
    }
}

// Buffer rows begin..end-1 of the colour edges, already through the curve.
void colorRows(int begin, int end, const unsigned char* rgba, int W, int H, const float weights[4], float* out)
{
    for (int y = begin; y < end; y++) {
        for (int x = 0; x < W; x++) {
            float e = 0;
            for (int c = 0; c < 4; c++) {
                if (weights[c] <= 0)
                    continue;
                float gx = 0, gy = 0;
                for (int dy = -1; dy <= 1; dy++) {
                    for (int dx = -1; dx <= 1; dx++) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H)
                            continue;
                        const float v = rgba[((size_t)ny * W + nx) * 4 + c];
                        gx += dx * v;
                        gy += dy * v;
                    }
                }
                // No gradient across the buffer's border.
                if (y == 0 || y == H - 1)
                    gy = 0;
                if (x == 0 || x == W - 1)
                    gx = 0;
                e = std::max(e, weights[c] * std::sqrt(gx * gx + gy * gy));
            }
            out[(size_t)y * W + x] = colorEdgeValue(e);
        }
    }
}

// Writes every row of a width × height buffer on the workers: the border
// (first and last row and column) with zeros, the rest by interior(row, y),
// which sets row[1] .. row[width - 2] of row y.
template <typename Interior>
void forRows(SamplerBuffer<float>& out, int width, int height, int workers, Interior interior)
{
    if (out.empty())
        return;
    runSamplerBlocks(workers, height, [&](int begin, int end) {
        for (int y = begin; y < end; y++) {
            float* row = out.data() + (size_t)y * width;
            if (y == 0 || y == height - 1 || width < 3) {
                std::fill(row, row + width, 0.f);
                continue;
            }
            row[0] = row[width - 1] = 0;
            interior(row, y);
        }
    });
}

// Ring order around a pixel: TL, T, TR, R, BR, B, BL, L.
enum { TL = 1 << 0, T = 1 << 1, TR = 1 << 2, R = 1 << 3, BR = 1 << 4, B = 1 << 5, BL = 1 << 6, L = 1 << 7 };

// Bit i set when ring neighbour i of (x, y) is set in `set`, one byte per
// element: a quarter of the memory of the values it stands for.
int nonzeroRing(const SamplerBuffer<unsigned char>& set, int W, int x, int y)
{
    const unsigned char* above = &set[(size_t)(y - 1) * W + x];
    const unsigned char* row = above + W;
    const unsigned char* below = row + W;
    return above[-1] | above[0] << 1 | above[1] << 2 | row[1] << 3 | below[1] << 4 | below[0] << 5 | below[-1] << 6
           | row[-1] << 7;
}

bool bridges(int bits)
{
    const int count = __builtin_popcount((unsigned)bits);
    if (count == 2) {
        int first = -1, second = -1;
        for (int i = 0; i < 8; i++)
            if (bits & (1 << i))
                (first < 0 ? first : second) = i;
        const int apart = std::min(second - first, 8 - (second - first));
        return apart >= 3;
    }
    const bool corners = (bits & (TL | BR)) == (TL | BR) || (bits & (TR | BL)) == (TR | BL);
    if (count == 3)
        return corners && (bits & (T | B | L | R)) != 0;
    if (count == 4)
        return corners && ((bits & (T | B)) == (T | B) || (bits & (L | R)) == (L | R));
    return false;
}

bool closes(int bits)
{
    return bits == (L | R | TL | TR) || bits == (L | R | BL | BR) || bits == (T | B | TL | BL)
           || bits == (T | B | TR | BR);
}

// Both rules for every ring, looked up rather than worked out at each of the
// million pixels the passes test.
struct GapRules {
    bool fills[2][256];
    GapRules()
    {
        for (int bits = 0; bits < 256; bits++) {
            fills[0][bits] = bridges(bits);
            fills[1][bits] = closes(bits);
        }
    }
};
const GapRules s_gapRules;

// Bridging (pass 0) or closing (pass 1) of the interior of m, in place, in
// the plain scan's order: columns left to right, each from the top, every
// pixel deciding on its neighbours as they stand when it comes.
void fillGaps(int pass, SamplerBuffer<float>& m, SamplerBuffer<unsigned char>& set, const SamplerBuffer<float>& v,
              int W, int H, int workers)
{
    if (W < 3 || H < 3)
        return;
    const bool* const rule = s_gapRules.fills[pass];
    // Fills the pixel when the rule holds for it now; true when that made it
    // nonzero, which its later neighbours then see.
    auto fill = [&](int x, int y) {
        const size_t at = (size_t)y * W + x;
        if (set[at] || !rule[nonzeroRing(set, W, x, y)])
            return false;
        // m holds each value as it will end, clamped; whether it is set
        // goes by the value itself.
        m[at] = std::clamp(v[at], 0.f, 1.f);
        set[at] = v[at] != 0;
        return set[at] != 0;
    };
    if (workers <= 1) {
        for (int x = 1; x < W - 1; x++)
            for (int y = 1; y < H - 1; y++)
                fill(x, y);
        return;
    }
    // A fill changes what the scan sees only at the pixel's later
    // neighbours: the one below it and three in the next column. So the
    // pixels the rule fills as m stands are found first, on all workers;
    // then one scan decides again just those and, as it goes, the later
    // neighbours (not yet set) of each pixel it fills. Every other pixel
    // meets what it met before the scan began, so it stays as it is.
    // Found pixels (element indexes in row order) by the block of rows that
    // found them, kept at the block's first row.
    std::vector<std::vector<size_t>> foundFrom((size_t)H);
    runSamplerBlocks(workers, H - 2, [&](int begin, int end) {
        std::vector<size_t>& found = foundFrom[(size_t)begin];
        for (int y = begin + 1; y < end + 1; y++)
            for (int x = 1; x < W - 1; x++)
                if (!set[(size_t)y * W + x] && rule[nonzeroRing(set, W, x, y)])
                    found.push_back((size_t)y * W + x);
    });
    // The same rows by column, from the top: column x's are
    // foundRows[columnStart[x] .. columnStart[x + 1] - 1].
    std::vector<int> columnStart((size_t)W + 1, 0);
    for (const std::vector<size_t>& found : foundFrom)
        for (size_t at : found)
            columnStart[at % W + 1]++;
    for (int x = 0; x < W; x++)
        columnStart[(size_t)x + 1] += columnStart[(size_t)x];
    std::vector<int> foundRows((size_t)columnStart[(size_t)W]);
    {
        std::vector<int> filled(columnStart.begin(), columnStart.end() - 1);
        for (const std::vector<size_t>& found : foundFrom)
            for (size_t at : found)
                foundRows[(size_t)filled[at % W]++] = (int)(at / W);
    }
    // The rows to decide in this column and in the next, marked by a 1.
    std::vector<char> here((size_t)H, 0), next((size_t)H, 0);
    for (int x = 1; x < W - 1; x++) {
        for (int k = columnStart[(size_t)x]; k < columnStart[(size_t)x + 1]; k++)
            here[(size_t)foundRows[(size_t)k]] = 1;
        const char* const rows = here.data();
        for (auto at = (const char*)std::memchr(rows + 1, 1, (size_t)H - 2); at;
             at = (const char*)std::memchr(at + 1, 1, (size_t)(rows + H - 2 - at))) {
            const int y = (int)(at - rows);
            here[(size_t)y] = 0;
            if (!fill(x, y))
                continue;
            // Neighbours already set cannot be filled.
            if (y + 1 < H - 1 && !set[(size_t)(y + 1) * W + x])
                here[(size_t)y + 1] = 1;
            for (int row = std::max(1, y - 1); row <= std::min(H - 2, y + 1); row++)
                if (!set[(size_t)row * W + x + 1])
                    next[(size_t)row] = 1;
        }
        here.swap(next);
    }
}

} // namespace

float colorEdgeValue(float e)
{
    // Above 1024 the cosine curve turns back down; a stronger gradient must
    // never give a weaker edge, so it saturates there.
    const float f = std::min(std::sqrt(std::max(e, 0.f) / 1024.f), 1.f);
    const float g = (float)(0.15 * f + 0.85 * (1 - (0.5 * std::cos((float)M_PI * f) + 0.5)));
    if (g >= 1)
        return 1;
    return g > 0.125f ? g : 0;
}

SamplerBuffer<float> getEdgeBufferFloat(const unsigned char* rgba, int width, int height, float r, float g,
                                      float b, float a, float threshold, int workers)
{
    QElapsedTimer timer;
    timer.start();
    auto weight = [](float w) { return std::isfinite(w) ? std::clamp(w, 0.f, 1.f) : 0.f; };
    const float weights[4] = {weight(b), weight(g), weight(r), weight(a)};
    const bool alphaOnly = weights[0] == 0 && weights[1] == 0 && weights[2] == 0;
    SamplerBuffer<float> edge((size_t)std::max(width, 0) * std::max(height, 0));
    if (!edge.empty()) {
        if (rgba)
            g_log.log(LL_DEBUG, QStringLiteral("Edge buffer creation will use %1 threads").arg(workers));
        runSamplerBlocks(workers, height, [&](int begin, int end) {
            if (!rgba)
                std::fill(edge.begin() + (ptrdiff_t)begin * width, edge.begin() + (ptrdiff_t)end * width, 0.f);
            else if (alphaOnly)
                alphaRows(begin, end, rgba, width, height, threshold, edge.data());
            else
                colorRows(begin, end, rgba, width, height, weights, edge.data());
        });
    }
    g_log.log(LL_DEBUG, QStringLiteral("Time to create edge buffer: %1ms").arg(timer.elapsed()));
    return edge;
}

void gaussianBlur(SamplerBuffer<float>& edge, int width, int height, int workers)
{
    QElapsedTimer timer;
    timer.start();
    SamplerBuffer<float> out(edge.size());
    forRows(out, width, height, workers, [&](float* row, int y) {
        for (int x = 1; x < width - 1; x++) {
            auto v = [&](int dx, int dy) { return edge[(size_t)(y + dy) * width + x + dx]; };
            const float sum = 0.25f * v(0, 0) + 0.125f * (v(-1, 0) + v(1, 0) + v(0, -1) + v(0, 1))
                              + 0.0625f * (v(-1, -1) + v(1, -1) + v(-1, 1) + v(1, 1));
            row[x] = std::clamp(sum, 0.f, 1.f);
        }
    });
    edge.swap(out);
    g_log.log(LL_DEBUG, QStringLiteral("Time to gaussian blur: %1 ms").arg(timer.elapsed()));
}

void findLocalMaximas(SamplerBuffer<float>& edge, int width, int height, int workers)
{
    QElapsedTimer timer;
    timer.start();
    const SamplerBuffer<float>& v = edge;
    SamplerBuffer<float> m(edge.size());

    // Which elements of m are not 0, kept along with m for the gap filling.
    SamplerBuffer<unsigned char> set(edge.size());
    forRows(m, width, height, workers, [&, W = width](float* row, int y) {
        const float* above = v.data() + (size_t)(y - 1) * W;
        const float* here = above + W;
        const float* below = here + W;
        unsigned char* setRow = set.data() + (size_t)y * W;
        setRow[0] = setRow[W - 1] = 0;
        // The tests combine without branches: on edge pictures they go
        // either way at random, and mispredicted branches would cost more
        // than all the comparisons.
        for (int x = 1; x < W - 1; x++) {
            const float p = here[x];
            const bool gtT = p > above[x], gtB = p > below[x];
            const bool gtL = p > here[x - 1], gtR = p > here[x + 1];
            const bool gtDiagonals = (p > above[x - 1]) & (p > above[x + 1]) & (p > below[x - 1]) & (p > below[x + 1]);
            const bool corner = (gtT | gtB) & (gtL | gtR);
            const bool kept = (gtT & gtB) | (gtL & gtR) | (gtDiagonals & corner);
            row[x] = kept ? std::clamp(p, 0.f, 1.f) : 0.f;
            setRow[x] = kept & (p != 0);
        }
    });
    if (width >= 3 && height >= 3) {
        std::fill(set.begin(), set.begin() + width, 0);
        std::fill(set.end() - width, set.end(), 0);
    }
    // Bridging, then closing: each in place, columns left to right and rows
    // top to bottom, so a pixel filled earlier counts for its later neighbours.
    fillGaps(0, m, set, v, width, height, workers);
    fillGaps(1, m, set, v, width, height, workers);
    edge.swap(m);
    g_log.log(LL_DEBUG, QStringLiteral("Time to find local maximas: %1 ms").arg(timer.elapsed()));
}

SamplerBuffer<unsigned char> getGrayBuffer(const SamplerBuffer<float>& edge, int workers)
{
    QElapsedTimer timer;
    timer.start();
    SamplerBuffer<unsigned char> mask(edge.size());
    // Pieces of 64 KiB of mask, so any buffer size splits evenly.
    const size_t piece = 1 << 16;
    runSamplerBlocks(workers, (int)((edge.size() + piece - 1) / piece), [&](int begin, int end) {
        for (size_t i = (size_t)begin * piece; i < std::min((size_t)end * piece, edge.size()); i++)
            mask[i] = (unsigned char)(std::clamp(edge[i], 0.f, 1.f) * 255);
    });
    g_log.log(LL_DEBUG, QStringLiteral("Time to create gray buffer: %1ms").arg(timer.elapsed()));
    return mask;
}
