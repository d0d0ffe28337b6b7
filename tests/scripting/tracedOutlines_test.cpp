// Fixtures traced from pictures whose shapes are known exactly, as a person
// traces them with a script: the sampler's seed points as control points of
// its path, the first again at the end, then createFixture. The fixture must
// follow the shape both ways at every output resolution: each of its
// vertices near the true boundary, and each point of the true boundary near
// its outline.

#include "scriptHostScene.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// A shape in the world, where the picture covers -0.5..0.5 both ways.
struct Shape
{
    const char* name;
    std::function<bool(b2Vec2)> inside;
    std::function<double(b2Vec2)> distanceToBoundary;
    std::vector<b2Vec2> boundary; // points along the boundary, dense
};

double distanceToSegment(b2Vec2 p, b2Vec2 a, b2Vec2 b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double px = double(p.x) - a.x, py = double(p.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

// Distance from p to the polyline through the points, closed or open.
double distanceToOutline(b2Vec2 p, const std::vector<b2Vec2>& points, bool closed)
{
    double nearest = 1e30;
    const size_t n = points.size();
    for (size_t i = 0; i + (closed ? 0 : 1) < n; i++)
        nearest = std::min(nearest, distanceToSegment(p, points[i], points[(i + 1) % n]));
    return nearest;
}

// Points every thousandth of a unit along the polyline a, b, ...
std::vector<b2Vec2> along(const std::vector<b2Vec2>& corners, bool closed)
{
    std::vector<b2Vec2> points;
    const size_t n = corners.size();
    for (size_t i = 0; i + (closed ? 0 : 1) < n; i++) {
        const b2Vec2 a = corners[i], b = corners[(i + 1) % n];
        const int steps = std::max(1, int((b - a).Length() / 0.001f));
        for (int k = 0; k < steps; k++)
            points.push_back(a + (float(k) / float(steps)) * (b - a));
    }
    if (!closed && n)
        points.push_back(corners.back());
    return points;
}

Shape disc()
{
    const b2Vec2 centre(0.03f, -0.02f);
    const double radius = 0.35;
    std::vector<b2Vec2> boundary;
    for (int k = 0; k < 3000; k++) {
        const double t = 2 * M_PI * k / 3000;
        boundary.push_back(centre + b2Vec2(float(radius * std::cos(t)), float(radius * std::sin(t))));
    }
    return {"disc", [=](b2Vec2 p) { return double((p - centre).Length()) <= radius; },
            [=](b2Vec2 p) { return std::abs(double((p - centre).Length()) - radius); }, boundary};
}

// Five points, the first straight up; corners alternate between the outer
// and the inner radius.
std::vector<b2Vec2> starCorners()
{
    std::vector<b2Vec2> corners;
    for (int k = 0; k < 10; k++) {
        const double angle = M_PI / 2 + k * M_PI / 5, radius = k % 2 ? 0.17 : 0.43;
        corners.push_back(b2Vec2(float(radius * std::cos(angle)), float(0.02 + radius * std::sin(angle))));
    }
    return corners;
}

Shape star()
{
    const std::vector<b2Vec2> corners = starCorners();
    const auto inside = [=](b2Vec2 p) {
        bool in = false;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const b2Vec2 a = corners[i], b = corners[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
    return {"star", inside, [=](b2Vec2 p) { return distanceToOutline(p, corners, true); }, along(corners, true)};
}

// The picture of the shape, side x side: a pixel is opaque when its centre
// lies inside the shape.
QImage picture(const Shape& shape, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int row = 0; row < side; row++)
        for (int x = 0; x < side; x++) {
            const b2Vec2 centre((float(x) + 0.5f) / float(side) - 0.5f, 0.5f - (float(row) + 0.5f) / float(side));
            image.setPixel(x, row, shape.inside(centre) ? qRgba(0, 0, 0, 255) : 0u);
        }
    return image;
}

// A picture one unit high under a sampler of as many output pixels, and a
// static body at the origin.
struct TracingScene : ScriptHost
{
    TracingScene(const Shape& shape, int side)
    {
        const QString file = folder.filePath(QStringLiteral("shape.png"));
        EXPECT_TRUE(picture(shape, side).save(file));
        Recording off(false);
        EXPECT_NE(nullptr, doc.addImage(-1, QStringLiteral(R"({"file":"%1","scale":1,"opacity":1,"filter":0})").arg(file)));
        EXPECT_NE(nullptr, doc.addBody(1, QStringLiteral(R"({"type":"static"})")));
        MetaSampler* sampler = doc.addSampler(b2Vec2(0, 0));
        doc.sampler_setOutputWidth(sampler, side);
        doc.sampler_setOutputHeight(sampler, side);
    }

    // The vertices of the fixture made by the script, in the world; empty
    // when it made none.
    std::vector<b2Vec2> fixtureFrom(const QString& script)
    {
        if (!run(script) || !scripthost::failures().isEmpty() || doc.getFixtureCount() != 1)
            return {};
        return doc.getFixtureN(0)->getVertices();
    }

    QTemporaryDir folder;
};

const char* const s_traceAllRound = R"(
    vec2[]@ seeds = getSampler(1).getAlphaEdgePathSeedPoints();
    expect(seeds.length() == 10, 'ten seed points');
    path p = getPath(1, 0);
    for (uint i = 0; i < seeds.length(); i++)
        p.addControlPoint(i, seeds[i]);
    p.addControlPoint(seeds.length(), seeds[0]);
    expect(createFixture(getBody(1), p).valid, 'a fixture');
)";

// The farthest a fixture vertex lies from the true boundary, and the
// farthest a point of the stretch of true boundary lies from the fixture's
// outline; in pixels.
struct Distances
{
    double vertices = 0;
    double boundary = 0;
};

Distances distances(const Shape& shape, const std::vector<b2Vec2>& stretch, const std::vector<b2Vec2>& vertices,
                    bool closed, int side)
{
    Distances d;
    for (const b2Vec2& v : vertices)
        d.vertices = std::max(d.vertices, shape.distanceToBoundary(v) * side);
    for (const b2Vec2& p : stretch)
        d.boundary = std::max(d.boundary, distanceToOutline(p, vertices, closed) * side);
    return d;
}

// The traced outline runs along the transparent pixels that touch the
// shape, about a pixel outside it, so every vertex lies within 2 pixels of
// the true boundary. The other way the fixture's edges cut corners:
// - by at most 3 pixels where the engine's limit on neighbouring vertices
//   (about 0.0051 units) is below a pixel or two;
// - at 1024 pixels a unit that limit spans 5.2 pixels: a star's tip closer
//   than that to the point kept before it gives way to it;
// - on a curve the path keeps no point where it bends by less than about
//   11.5 degrees, so its chords grow with the radius in pixels: about 2 % of
//   it, 7.2 pixels on the disc of radius 358 pixels.
TEST(TracedOutlines, FollowTheShapeAtEveryOutputResolution)
{
    const struct {
        Shape shape;
        int side;
        double boundaryTolerance;
    } cases[] = {
        {disc(), 64, 3}, {disc(), 256, 3}, {disc(), 1024, 8}, {star(), 64, 3}, {star(), 256, 3}, {star(), 1024, 5.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape.name << " at " << c.side << " pixels");
        TracingScene scene(c.shape, c.side);
        const std::vector<b2Vec2> vertices = scene.fixtureFrom(QString::fromUtf8(s_traceAllRound));
        ASSERT_GT(vertices.size(), 20u) << scripthost::failures().join("\n").toStdString();
        const Distances d = distances(c.shape, c.shape.boundary, vertices, true, c.side);
        EXPECT_LE(d.vertices, 2.0);
        EXPECT_LE(d.boundary, c.boundaryTolerance);
    }
}

QString scriptPoint(b2Vec2 p)
{
    return QStringLiteral("%1, %2").arg(double(p.x), 0, 'g', 9).arg(double(p.y), 0, 'g', 9);
}

// A line along one arm of the star, from the corner beside it past the
// middle of its edge to its tip: the fixture keeps the tip and follows the
// edge, at the finest output as at a coarse one.
TEST(TracedOutlines, ALineAlongAnArmKeepsItsTip)
{
    const std::vector<b2Vec2> corners = starCorners();
    const b2Vec2 corner = corners[9], tip = corners[0];
    const QString script = QStringLiteral(R"(
        path p = getPath(1, 0);
        p.setType(2);
        p.addControlPoint(0, %1);
        p.addControlPoint(1, %2);
        p.addControlPoint(2, %3);
        expect(createFixture(getBody(1), p).valid, 'a fixture');
    )").arg(scriptPoint(corner), scriptPoint(0.5f * (corner + tip)), scriptPoint(tip));
    for (int side : {64, 1024}) {
        SCOPED_TRACE(testing::Message() << side << " pixels");
        TracingScene scene(star(), side);
        const std::vector<b2Vec2> vertices = scene.fixtureFrom(script);
        ASSERT_GE(vertices.size(), 3u) << scripthost::failures().join("\n").toStdString();
        // The fixture lists the path's points from its end.
        EXPECT_LE(double((vertices.front() - tip).Length()) * side, 0.01);
        EXPECT_LE(double((vertices.back() - corner).Length()) * side, 0.01);
        const Distances d = distances(star(), along({corner, tip}, false), vertices, false, side);
        EXPECT_LE(d.vertices, 2.0);
        EXPECT_LE(d.boundary, 3.0);
    }
}

} // namespace
