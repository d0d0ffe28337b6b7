#ifndef SAMPLERMAP_H
#define SAMPLERMAP_H

#include "geometry/samplerBuffer.h"

#include <box2d/box2d.h>

// The point graph of a sampler's mask: one map point per set mask pixel,
// joined by map edges between 8-neighbouring pixels. Points and edges refer
// to each other by their position in the map's lists. Points and edges are
// plain values that only the map's build sets, all of them.

struct MapPoint {
    float x, y;   // the sampler's unit frame, y upwards
    int px, py;   // mask pixel, py counted from the last buffer row
};

struct MapEdge {
    int a, b;     // a < b
    float length; // in pixels: 1 or √2
    float strength;
};

// The edges of one point, as positions in the map's edge list.
struct MapPointEdges {
    const int* first;
    const int* last;
    const int* begin() const { return first; }
    const int* end() const { return last; }
    size_t size() const { return (size_t)(last - first); }
};

class SamplerMap
{
public:
    // Rebuilds from a width × height mask (buffer rows from the top) on
    // `workers` threads, the same for any count. Points run column by column
    // from the left, each column from its last buffer row up to its first;
    // edges run in the order of the point that joins them to an earlier one
    // (to the column on the left from below, then to the point below).
    void build(const unsigned char* mask, int width, int height, int workers);
    void clear();

    const SamplerBuffer<MapPoint>& points() const { return m_points; }
    const SamplerBuffer<MapEdge>& edges() const { return m_edges; }
    // The edges touching a point, in the order they were made.
    MapPointEdges edgesOf(int point) const
    {
        const int* links = m_links.data();
        return {links + m_firstLink[(size_t)point], links + m_firstLink[(size_t)point + 1]};
    }
    bool empty() const { return m_points.empty(); }

    // The point nearest to p (the first on ties); -1 for an empty map.
    int findClosestPoint(b2Vec2 p) const;

private:
    SamplerBuffer<MapPoint> m_points;
    SamplerBuffer<MapEdge> m_edges;
    // The edges of point i are m_links[m_firstLink[i] .. m_firstLink[i + 1] - 1].
    SamplerBuffer<int> m_links;
    SamplerBuffer<int> m_firstLink;
};

#endif
