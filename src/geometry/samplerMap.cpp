#include "geometry/samplerMap.h"

#include "app/Log.h"
#include "geometry/samplerWorkers.h"

#include <QElapsedTimer>

#include <cfloat>
#include <cmath>

namespace {

// The mask seen as map pixels: (x, i) with i counted from the last buffer row.
struct MaskPixels {
    const unsigned char* mask;
    int width, height;

    unsigned char value(int x, int i) const { return mask[(size_t)(height - 1 - i) * width + x]; }
    bool set(int x, int i) const { return x >= 0 && x < width && i >= 0 && i < height && value(x, i) != 0; }
    // How many of the rows from..to of column x are set.
    int setIn(int x, int from, int to) const
    {
        int n = 0;
        for (int i = from; i <= to; i++)
            n += set(x, i);
        return n;
    }
    // The edges that point (x, i) makes when it joins the map: to the
    // column on the left, then to the point below.
    int madeBy(int x, int i) const { return setIn(x - 1, i - 1, i + 1) + set(x, i - 1); }
    int degree(int x, int i) const
    {
        return setIn(x - 1, i - 1, i + 1) + setIn(x + 1, i - 1, i + 1) + set(x, i - 1) + set(x, i + 1);
    }
};

// Where a column's points, the edges they make and their edge lists start.
struct ColumnStart {
    int point = 0, edge = 0, link = 0;
};

// Per row of one column: its point, or -1, and the first edge it makes.
struct ColumnIndex {
    std::vector<int> point, firstEdge;

    void fill(const MaskPixels& px, int x, const ColumnStart& start)
    {
        point.assign((size_t)px.height, -1);
        firstEdge.assign((size_t)px.height, -1);
        if (x < 0 || x >= px.width)
            return;
        int p = start.point, e = start.edge;
        for (int i = 0; i < px.height; i++) {
            if (!px.set(x, i))
                continue;
            point[(size_t)i] = p++;
            firstEdge[(size_t)i] = e;
            e += px.madeBy(x, i);
        }
    }
};

} // namespace

void SamplerMap::clear()
{
    m_points.clear();
    m_edges.clear();
    m_links.clear();
    m_firstLink.clear();
}

void SamplerMap::build(const unsigned char* mask, int width, int height, int workers)
{
    QElapsedTimer timer;
    timer.start();
    clear();
    if (!mask || width <= 0 || height <= 0)
        return;
    const MaskPixels px{mask, width, height};

    // Counting first gives every column the place of its points, edges and
    // edge lists, so the columns can then be filled in any order.
    std::vector<ColumnStart> start((size_t)width + 1);
    runSamplerBlocks(workers, width, [&](int begin, int end) {
        for (int x = begin; x < end; x++) {
            ColumnStart& count = start[(size_t)x + 1];
            for (int i = 0; i < height; i++) {
                if (!px.set(x, i))
                    continue;
                count.point++;
                count.edge += px.madeBy(x, i);
                count.link += px.degree(x, i);
            }
        }
    });
    for (int x = 0; x < width; x++) {
        start[(size_t)x + 1].point += start[(size_t)x].point;
        start[(size_t)x + 1].edge += start[(size_t)x].edge;
        start[(size_t)x + 1].link += start[(size_t)x].link;
    }
    const ColumnStart& total = start[(size_t)width];
    m_points.resize((size_t)total.point);
    m_edges.resize((size_t)total.edge);
    m_links.resize((size_t)total.link);
    m_firstLink.resize((size_t)total.point + 1);
    m_firstLink[(size_t)total.point] = total.link;

    const float s = ((float)width / (float)height) / (float)width;
    const float c = (float)width / (2.f * (float)height);
    auto startOf = [&](int x) { return x >= 0 && x < width ? start[(size_t)x] : ColumnStart(); };
    runSamplerBlocks(workers, width, [&](int begin, int end) {
        ColumnIndex left, here, right;
        left.fill(px, begin - 1, startOf(begin - 1));
        here.fill(px, begin, startOf(begin));
        for (int x = begin; x < end; x++) {
            right.fill(px, x + 1, startOf(x + 1));
            int link = start[(size_t)x].link;
            for (int i = 0; i < height; i++) {
                const int index = here.point[(size_t)i];
                if (index < 0)
                    continue;
                MapPoint& point = m_points[(size_t)index];
                point.x = s * ((float)x + 0.5f) - c;
                point.y = s * ((float)i + 0.5f) - 0.5f;
                point.px = x;
                point.py = i;
                m_firstLink[(size_t)index] = link;
                // The edges this point makes, in order.
                int made = here.firstEdge[(size_t)i];
                auto join = [&](int other, int ox, int oi) {
                    const float dx = (float)(ox - x), dy = (float)(oi - i);
                    MapEdge& edge = m_edges[(size_t)made];
                    edge.a = other;
                    edge.b = index;
                    edge.length = std::sqrt(dx * dx + dy * dy);
                    edge.strength = px.value(ox, oi) / 255.f * (px.value(x, i) / 255.f) * 0.5f / edge.length;
                    m_links[(size_t)link++] = made++;
                };
                for (int row = i - 1; row <= i + 1; row++)
                    if (row >= 0 && row < height && left.point[(size_t)row] >= 0)
                        join(left.point[(size_t)row], x - 1, row);
                if (i > 0 && here.point[(size_t)i - 1] >= 0)
                    join(here.point[(size_t)i - 1], x, i - 1);
                // Then the edges later points make to this one: the point
                // above, and the right column's points from below.
                if (i + 1 < height && here.point[(size_t)i + 1] >= 0)
                    m_links[(size_t)link++] = here.firstEdge[(size_t)i + 1] + px.setIn(x - 1, i, i + 2);
                for (int row = i - 1; row <= i + 1; row++)
                    if (row >= 0 && row < height && right.point[(size_t)row] >= 0)
                        m_links[(size_t)link++] = right.firstEdge[(size_t)row] + px.setIn(x, row - 1, i - 1);
            }
            std::swap(left, here);
            std::swap(here, right);
        }
    });
    g_log.log(LL_DEBUG, QStringLiteral("Time to create map points: %1ms").arg(timer.elapsed()));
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
