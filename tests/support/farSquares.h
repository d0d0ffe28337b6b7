#ifndef FARSQUARES_H
#define FARSQUARES_H

// Squares of 0.2 far from their body's origin, at places where an area summed
// from the origin in single precision cancels to nothing (or less), though
// the engine, which sums from a point of the polygon, builds every one; what
// the engine makes of such a square on its own; and scenes that hold them.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

// Lower left corners. The first is where a user met it; the others were
// found by trying random places within 2,000 units.
inline const std::vector<b2Vec2> s_farSquareCorners = {
    {-1000, 857},
    {482.210205f, -1352.19617f},
    {-683.287354f, 1468.0354f},
    {822.912842f, 753.26123f},
    {-878.623047f, -728.716187f},
    {1628.17383f, 408.268066f},
    {1479.45264f, -1980.82837f},
    {-1999.86755f, -1564.21594f},
};

constexpr float s_farSquareSide = 0.2f;

// Counter-clockwise from the corner.
inline std::vector<b2Vec2> farSquare(b2Vec2 corner)
{
    const float s = s_farSquareSide;
    return {corner, corner + b2Vec2(s, 0), corner + b2Vec2(s, s), corner + b2Vec2(0, s)};
}

// The shape a bare b2PolygonShape::Set makes of the points.
inline b2PolygonShape enginePolygon(const std::vector<b2Vec2>& points)
{
    b2PolygonShape shape;
    shape.Set(points.data(), int32(points.size()));
    return shape;
}

// Item JSON of a fixture named ledge<id> on the outline, a polygon unless
// another shape is given; its numbers read back as the same floats.
inline QString ledgeJson(int id, const std::vector<b2Vec2>& outline,
                         const QString& shape = QStringLiteral(R"({"type":"polygon"})"))
{
    QStringList xs, ys;
    for (b2Vec2 v : outline) {
        xs << QString::number(double(v.x), 'g', 9);
        ys << QString::number(double(v.y), 'g', 9);
    }
    return QStringLiteral(R"({"id":%1,"name":"ledge%1","vertices":{"x":[%2],"y":[%3]},"shapes":[%4]})")
        .arg(id)
        .arg(xs.join(','), ys.join(','), shape);
}

// A scene of the editor format: a static body "ground" (id 1) at the origin
// with the fixtures.
inline QByteArray groundSceneJson(const QStringList& fixtures)
{
    return QStringLiteral(R"({"metaworld":{"metabody":[{"id":1,"name":"ground","type":"static","fixture":[%1]}]}})")
        .arg(fixtures.join(','))
        .toUtf8();
}

// The same polygon, bit for bit.
inline void expectSamePolygon(const b2Shape* made, const b2PolygonShape& bare)
{
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(b2Shape::e_polygon, made->GetType());
    const b2PolygonShape& p = *static_cast<const b2PolygonShape*>(made);
    ASSERT_EQ(bare.m_count, p.m_count);
    const size_t bytes = sizeof(b2Vec2) * size_t(p.m_count);
    EXPECT_EQ(0, std::memcmp(bare.m_vertices, p.m_vertices, bytes));
    EXPECT_EQ(0, std::memcmp(bare.m_normals, p.m_normals, bytes));
    EXPECT_EQ(0, std::memcmp(&bare.m_centroid, &p.m_centroid, sizeof(b2Vec2)));
    EXPECT_EQ(bare.m_radius, p.m_radius);
}

#endif
