#ifndef PIECESHAPES_H
#define PIECESHAPES_H

// What the construction tests share: the points of a polygon piece, the
// check that the engine took a piece as given, and the decomposition method
// set for one test.

#include "app/Settings.h"
#include "app/kelpmath.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <vector>

inline std::vector<b2Vec2> polygonPoints(const b2Fixture* f)
{
    const b2PolygonShape* p = static_cast<const b2PolygonShape*>(f->GetShape());
    return std::vector<b2Vec2>(p->m_vertices, p->m_vertices + p->m_count);
}

// The outline's box grown by margin on every side.
inline b2AABB outlineBox(const std::vector<b2Vec2>& outline, float margin)
{
    b2AABB box;
    box.lowerBound = box.upperBound = outline[0];
    for (b2Vec2 v : outline) {
        box.lowerBound = b2Min(box.lowerBound, v - b2Vec2(margin, margin));
        box.upperBound = b2Max(box.upperBound, v + b2Vec2(margin, margin));
    }
    return box;
}

// A polygon piece has three points or more and an area, within the box:
// the engine's answer to a hull it cannot make is a 2 x 2 box about the origin.
inline void expectPolygonPieceWithin(const b2Fixture* f, const b2AABB& box)
{
    if (f->GetShape()->GetType() != b2Shape::e_polygon)
        return;
    const std::vector<b2Vec2> points = polygonPoints(f);
    EXPECT_GE(points.size(), 3u);
    EXPECT_GT(areaOfPolygon(points), 0);
    for (b2Vec2 p : points)
        EXPECT_TRUE(aabbContainsPoint(box, p)) << p.x << "," << p.y;
}

// Sets the decomposition method and puts the old one back.
struct MethodSetting
{
    explicit MethodSetting(int method) : m_old(g_polygonDecompositionMethod) { g_polygonDecompositionMethod = method; }
    ~MethodSetting() { g_polygonDecompositionMethod = m_old; }
    int m_old;
};

#endif
