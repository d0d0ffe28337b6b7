// Edge map and point graph of a 512 × 512 synthetic picture: one worker
// (the baseline) against the sampler's pool, in the same run.

#include "geometry/edgeMap.h"
#include "geometry/samplerMap.h"
#include "geometry/samplerWorkers.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Overlapping discs of different colours and opacities: many edges in both modes.
std::vector<unsigned char> syntheticBuffer(int size)
{
    std::vector<unsigned char> rgba((size_t)size * size * 4, 0);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            unsigned char* px = &rgba[((size_t)y * size + x) * 4];
            for (int k = 0; k < 12; k++) {
                const float cx = (float)((k * 97) % size), cy = (float)((k * 193) % size);
                const float r = 40.f + 6.f * (float)k;
                if (std::hypot((float)x - cx, (float)y - cy) < r) {
                    px[0] = (unsigned char)(k * 20);
                    px[1] = (unsigned char)(255 - k * 20);
                    px[2] = (unsigned char)(k * 7);
                    px[3] = (unsigned char)(128 + k * 10);
                }
            }
        }
    }
    return rgba;
}

double run(const std::vector<unsigned char>& rgba, int size, bool colour, int workers, size_t& points)
{
    const auto start = std::chrono::steady_clock::now();
    const float w = colour ? 1.f : 0.f;
    std::vector<float> edge = getEdgeBufferFloat(rgba.data(), size, size, w, w, w, 1, 0.5f, workers);
    if (colour) {
        gaussianBlur(edge, size, size);
        findLocalMaximas(edge, size, size);
    }
    const std::vector<unsigned char> mask = getGrayBuffer(edge);
    SamplerMap map;
    map.build(mask.data(), size, size);
    points = map.points().size();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    const int size = 512, repeats = 5;
    const std::vector<unsigned char> rgba = syntheticBuffer(size);
    const int pool = samplerWorkerCount();
    for (bool colour : {false, true}) {
        double single = 0, pooled = 0;
        size_t singlePoints = 0, pooledPoints = 0;
        for (int i = 0; i < repeats; i++) {
            single += run(rgba, size, colour, 1, singlePoints);
            pooled += run(rgba, size, colour, pool, pooledPoints);
        }
        std::printf("%s edges, %dx%d: 1 worker %.2f ms, %d workers %.2f ms (x%.2f), %zu map points%s\n",
                    colour ? "colour" : "alpha", size, size, single / repeats, pool, pooled / repeats,
                    single / pooled, pooledPoints, singlePoints == pooledPoints ? "" : " MISMATCH");
    }
    return 0;
}
