/*
 * Searches the map's point graph for a route between the map points nearest to two positions, then
 * tidies it. The search always expands the open node with the smallest key: the length so far, or
 * in weighted mode a key that favours strong edges. Once the goal is taken from the queue, the
 * parent links give the route, which is smoothed and then thinned of nearly straight points.
 */
#include "geometry/samplerRoute.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <queue>

namespace {

// One way of reaching a map point. A point may have several nodes with different parents; nodes
// are only appended, so parent indices stay valid.
struct SearchNode {
    int point;
    float cost;
    float strengthSum;
    int parent; // node index, -1 for the start
};

struct OpenEntry {
    float key;
    int node; // later nodes lose ties, so the search is deterministic
    bool operator>(const OpenEntry& o) const { return key > o.key || (key == o.key && node > o.node); }
};

float searchKey(const SearchNode& n, bool weighted)
{
    if (!weighted)
        return n.cost;
    // More strength at equal length lowers the key: cost 2 with strength sum 4 gives 1, with sum 1
    // it gives 4.
    if (n.strengthSum > 0)
        return n.cost * n.cost / n.strengthSum;
    return n.cost == 0 ? 0 : std::numeric_limits<float>::infinity();
}

b2Vec2 unitOrRaw(b2Vec2 v)
{
    const float length = v.Length();
    // A vector too short to divide by its length stays raw. Its dot product is then near 0, so the
    // point is not taken for a straight one.
    return length >= FLT_EPSILON ? (1.f / length) * v : v;
}

} // namespace

std::vector<b2Vec2> findPathBetweenPoints_map(const SamplerMap& map, b2Vec2 start, b2Vec2 end, bool weighted)
{
    std::vector<b2Vec2> route;
    const int s = map.findClosestPoint(start);
    const int g = map.findClosestPoint(end);
    // Also covers an empty map, where both are -1, so the indexing below has a real point.
    if (s == g)
        return route;

    const auto& points = map.points();
    const auto& edges = map.edges();
    std::vector<SearchNode> nodes{{s, 0, 0, -1}};
    std::vector<char> closed(points.size(), 0);
    std::priority_queue<OpenEntry, std::vector<OpenEntry>, std::greater<OpenEntry>> open;
    open.push({0, 0});
    while (!open.empty()) {
        const int current = open.top().node;
        open.pop();
        // A copy, because push_back below may move the vector's storage.
        const SearchNode node = nodes[(size_t)current];
        // An entry left over from another way to a point that has since been closed.
        if (closed[(size_t)node.point])
            continue;
        if (node.point == g) {
            // Stops before the node without a parent, so the route leaves out the start's map
            // point and ends with the goal's.
            for (int n = current; nodes[(size_t)n].parent >= 0; n = nodes[(size_t)n].parent) {
                const MapPoint& p = points[(size_t)nodes[(size_t)n].point];
                route.insert(route.begin(), b2Vec2(p.x, p.y));
            }
            smoothPoints(route);
            removeStraightLinePoints(route);
            return route;
        }
        closed[(size_t)node.point] = 1;
        const MapPoint& here = points[(size_t)node.point];
        for (int e : map.edgesOf(node.point)) {
            const MapEdge& edge = edges[(size_t)e];
            const int other = edge.a == node.point ? edge.b : edge.a;
            if (closed[(size_t)other])
                continue;
            const MapPoint& there = points[(size_t)other];
            const SearchNode next{other, node.cost + b2Distance(b2Vec2(here.x, here.y), b2Vec2(there.x, there.y)),
                                  node.strengthSum + edge.strength, current};
            nodes.push_back(next);
            open.push({searchKey(next, weighted), (int)nodes.size() - 1});
        }
    }
    // The goal is not connected to the start; the result is empty, just as when both share one map
    // point.
    return route;
}

void smoothPoints(std::vector<b2Vec2>& points)
{
    if (points.size() < 3)
        return;
    // Averages read the old positions, so a moved point does not affect the next. The ends stay;
    // heights 0, 4, 0 become 0, 2, 0.
    const std::vector<b2Vec2> before = points;
    for (size_t i = 1; i + 1 < before.size(); i++)
        points[i] = 0.5f * (0.5f * (before[i + 1] + before[i - 1])) + 0.5f * before[i];
}

void removeStraightLinePoints(std::vector<b2Vec2>& points)
{
    bool removed = true;
    while (removed && points.size() >= 3) {
        removed = false;
        for (size_t i = 1; i + 1 < points.size(); i++) {
            const b2Vec2 u = unitOrRaw(points[i - 1] - points[i]);
            const b2Vec2 w = unitOrRaw(points[i + 1] - points[i]);
            // A straight run gives -1; below -0.98 the bend is under about 11.5 degrees.
            if (b2Dot(u, w) < -0.98f) {
                points.erase(points.begin() + (long)i);
                removed = true;
                // The neighbours now see other angles, so the scan restarts from the front.
                break;
            }
        }
    }
}
