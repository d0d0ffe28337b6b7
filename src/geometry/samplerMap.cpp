#include "geometry/samplerMap.h"

#include "app/Log.h"

#include <QElapsedTimer>

#include <cfloat>
#include <cmath>

void SamplerMap::clear()
{
    m_points.clear();
    m_edges.clear();
}

void SamplerMap::build(const unsigned char* mask, int width, int height)
{
    QElapsedTimer timer;
    timer.start();
    clear();
    if (!mask || width <= 0 || height <= 0)
        return;
    const float s = ((float)width / (float)height) / (float)width;
    const float c = (float)width / (2.f * (float)height);
    // Point indexes of the previous and the current column, by row from the
    // bottom: enough to find every earlier neighbour in one pass.
    std::vector<int> previous((size_t)height, -1), current((size_t)height, -1);
    for (int x = 0; x < width; x++) {
        for (int i = 0; i < height; i++) {
            current[(size_t)i] = -1;
            if (!mask[(size_t)(height - 1 - i) * width + x])
                continue;
            const int index = (int)m_points.size();
            MapPoint point;
            point.x = s * ((float)x + 0.5f) - c;
            point.y = s * ((float)i + 0.5f) - 0.5f;
            point.px = x;
            point.py = i;
            m_points.push_back(point);
            current[(size_t)i] = index;
            for (int di = -1; di <= 1; di++) {
                const int row = i + di;
                if (row >= 0 && row < height && previous[(size_t)row] >= 0)
                    connect(previous[(size_t)row], index, mask, width, height);
            }
            if (i > 0 && current[(size_t)i - 1] >= 0)
                connect(current[(size_t)i - 1], index, mask, width, height);
        }
        previous.swap(current);
    }
    g_log.log(LL_DEBUG, QStringLiteral("Time to create map points: %1ms").arg(timer.elapsed()));
}

void SamplerMap::connect(int a, int b, const unsigned char* mask, int width, int height)
{
    const MapPoint& pa = m_points[(size_t)a];
    const MapPoint& pb = m_points[(size_t)b];
    const float dx = (float)(pa.px - pb.px), dy = (float)(pa.py - pb.py);
    MapEdge edge;
    edge.a = a;
    edge.b = b;
    edge.length = std::sqrt(dx * dx + dy * dy);
    auto value = [&](const MapPoint& p) { return mask[(size_t)(height - 1 - p.py) * width + p.px] / 255.f; };
    edge.strength = value(pa) * value(pb) * 0.5f / edge.length;
    const int index = (int)m_edges.size();
    m_edges.push_back(edge);
    m_points[(size_t)a].edges.push_back(index);
    m_points[(size_t)b].edges.push_back(index);
}

int SamplerMap::findClosestPoint(b2Vec2 p) const
{
    int best = -1;
    float bestDistance = FLT_MAX;
    for (size_t i = 0; i < m_points.size(); i++) {
        const float dx = m_points[i].x - p.x, dy = m_points[i].y - p.y;
        const float d = dx * dx + dy * dy;
        if (best < 0 || d < bestDistance) {
            best = (int)i;
            bestDistance = d;
        }
    }
    return best;
}
