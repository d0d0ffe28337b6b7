#ifndef SAMPLERMAP_H
#define SAMPLERMAP_H

#include <box2d/box2d.h>

#include <vector>

// The point graph of a sampler's mask: one map point per set mask pixel,
// joined by map edges between 8-neighbouring pixels. Points and edges refer
// to each other by their position in the map's lists.

struct MapPoint {
    float x = 0, y = 0;     // the sampler's unit frame, y upwards
    int px = 0, py = 0;     // mask pixel, py counted from the last buffer row
    std::vector<int> edges; // in the order they were made
};

struct MapEdge {
    int a = 0, b = 0;  // a < b
    float length = 0;  // in pixels: 1 or √2
    float strength = 0;
};

class SamplerMap
{
public:
    // Rebuilds from a width × height mask (buffer rows from the top). Points
    // run column by column from the left, each column from its last buffer
    // row up to its first.
    void build(const unsigned char* mask, int width, int height);
    void clear();

    const std::vector<MapPoint>& points() const { return m_points; }
    const std::vector<MapEdge>& edges() const { return m_edges; }
    bool empty() const { return m_points.empty(); }

    // The point nearest to p (the first on ties); -1 for an empty map.
    int findClosestPoint(b2Vec2 p) const;

private:
    void connect(int a, int b, const unsigned char* mask, int width, int height);

    std::vector<MapPoint> m_points;
    std::vector<MapEdge> m_edges;
};

#endif
