/*
 * Turns the owner's vertices, a shape type and a radius into Box2D fixtures on the owner's body,
 * and takes them off again. Construction clears the old pieces and picks a builder by type; the
 * builders hand engine shapes to addPiece, which creates them through the batch in m_batch and
 * records them in m_pieces. Additions and removals both update the batch's mass tally for the
 * body. As a shortcut, keepIfRemade adopts existing fixtures that match bit for bit what
 * construction would make.
 */
#include "geometry/Shape.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/kelpmath.h"
#include "geometry/PieceBatch.h"
#include "geometry/RemovalBatch.h"
#include "geometry/polygonPieces.h"
#include "geometry/polygonDecomposition.h"
#include "geometry/sharedPolygonPieces.h"

#include <QObject>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// The box of the rounded outline along edge a-b; empty when the engine would
// weld, refuse or replace it (a zero-length edge: the vertex circles already
// cover it), and when its neighbouring corners lie closer than a polygon
// fixture's may, so that a polygon record of it reads back.
std::vector<b2Vec2> edgeBox(b2Vec2 a, b2Vec2 b, float radius)
{
    const b2Vec2 d = b - a;
    b2Vec2 normal(-d.y, d.x);
    const float length = d.Length();
    // A shorter edge keeps its unscaled normal, which avoids dividing by zero; the checks on the
    // corners then decide.
    if (length >= FLT_EPSILON)
        normal *= 1.0f / length;
    const b2Vec2 o = radius * normal;
    // Counter-clockwise: a = (0, 0), b = (2, 0) and radius 0.5 give o = (0, 0.5) and the corners
    // (0, -0.5), (2, -0.5), (2, 0.5), (0, 0.5).
    std::vector<b2Vec2> corners = {a - o, b - o, b + o, a + o};
    if (!isAcceptablePolygonPiece(corners) || !chainVerticesApart(corners, true))
        corners.clear();
    return corners;
}

// Compares representation, not value: 0 and -0 differ although == calls them equal, and a NaN
// matches an identical NaN. T must have no padding, as its bytes would be compared too.
template <typename T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameBits(const b2Vec2* a, const b2Vec2* b, int count)
{
    return std::memcmp(a, b, sizeof(b2Vec2) * size_t(count)) == 0;
}

// Only circles and polygons can match; any other type gives false. The types are compared first,
// which makes the casts below valid.
bool sameShape(const b2Shape& a, const b2Shape& b)
{
    if (a.GetType() != b.GetType() || !sameBits(a.m_radius, b.m_radius))
        return false;
    if (a.GetType() == b2Shape::e_circle)
        return sameBits(static_cast<const b2CircleShape&>(a).m_p, static_cast<const b2CircleShape&>(b).m_p);
    if (a.GetType() != b2Shape::e_polygon)
        return false;
    const b2PolygonShape& p = static_cast<const b2PolygonShape&>(a);
    const b2PolygonShape& q = static_cast<const b2PolygonShape&>(b);
    // The count comes first, so that only vertices and normals in use are read, not the rest of
    // the fixed-size arrays.
    return p.m_count == q.m_count && sameBits(p.m_centroid, q.m_centroid)
        && sameBits(p.m_vertices, q.m_vertices, p.m_count) && sameBits(p.m_normals, q.m_normals, p.m_count);
}

bool sameProperties(b2Fixture* f, const b2FixtureDef& def)
{
    const b2Filter filter = f->GetFilterData();
    return sameBits(f->GetDensity(), def.density) && sameBits(f->GetFriction(), def.friction)
        && sameBits(f->GetRestitution(), def.restitution)
        && sameBits(f->GetRestitutionThreshold(), def.restitutionThreshold) && f->IsSensor() == def.isSensor
        && filter.categoryBits == def.filter.categoryBits && filter.maskBits == def.filter.maskBits
        && filter.groupIndex == def.filter.groupIndex && f->GetUserData().pointer == def.userData.pointer;
}

bool isNegativeZero(float v)
{
    return v == 0.0f && std::signbit(v);
}

} // namespace

void Shape::clearPieces(b2Body* body, PieceBatch& batch)
{
    BodyMassTally& tally = batch.tallyOf(body);
    for (b2Fixture* f : m_pieces) {
        // Only a dynamic body's pieces have a mass (the engine asserts on the
        // area of pieces that others may keep). What is left is judged as
        // the batch finishes.
        if (body->GetType() == b2_dynamicBody && f->GetDensity() != 0.0f) {
            // Read while the fixture still exists. It takes back what addPiece added for the
            // piece, so the share of other shapes on the body stays in the tally.
            b2MassData part;
            f->GetMassData(&part);
            tally.remove(part);
        }
        batch.destroy(body, f);
    }
    m_pieces.clear();
}

// Reverses the cast in addPiece, so it holds only for fixtures whose user data was set there.
Shape* Shape::ofPiece(b2Fixture* piece)
{
    return reinterpret_cast<Shape*>(piece->GetUserData().pointer);
}

// Keeps the remaining pieces in order. The static counter counts shapes, not pieces: three
// refusals raise m_refusedPieces to 3 but s_shapesLeavingPiecesOut by 1, which constructPieces
// takes back on the next build.
void Shape::leaveOutPiece(b2Fixture* piece, PieceBatch& batch)
{
    m_pieces.erase(std::remove(m_pieces.begin(), m_pieces.end(), piece), m_pieces.end());
    if (m_refusedPieces++ == 0)
        s_shapesLeavingPiecesOut++;
    batch.destroy(piece->GetBody(), piece);
}

void Shape::reportPiecesLeftOut() const
{
    // Refused pieces are no longer in m_pieces, so the total is the sum: 2 refused and 5 kept
    // reads as 2 of 7.
    g_log.log(LL_WARNING, QObject::tr("Skipping %1 of %2 pieces of fixture %3: the physics engine cannot hold "
                                      "their mass (too heavy, or too far from the body's origin for their size)")
                              .arg(m_refusedPieces)
                              .arg(m_refusedPieces + int(m_pieces.size()))
                              .arg(m_fixtureName));
}

// Removals join the batch of a RemovalBatchScope open for the body's world; without one, or
// without a body, a batch local to this call serves.
void Shape::clearFixtures()
{
    b2Body* body = ownerBody();
    if (PieceBatch* removals = body ? RemovalBatchScope::of(body->GetWorld()) : nullptr) {
        clearFixtures(*removals);
        return;
    }
    PieceBatch batch;
    clearFixtures(batch);
}

void Shape::clearFixtures(PieceBatch& batch)
{
    if (b2Body* body = ownerBody())
        clearPieces(body, batch);
    m_pieces.clear();
}

// Whether construction would make exactly this one fixture. It repeats the conditions under which
// a builder yields a single piece, then compares shape and properties with the same definition
// addPiece uses. Change it together with the builders and addPiece, or fixtures that differ from a
// fresh build could be kept.
bool Shape::remakes(b2Fixture* piece)
{
    const std::vector<b2Vec2>& points = m_owner->getVertices();
    b2PolygonShape polygon;
    b2CircleShape circle;
    const b2Shape* remade = nullptr;
    switch (m_type) {
    case MFST_POLYGON:
        // A radius would add circles and boxes, and a decomposed outline would give other pieces.
        // The count is tested before Set, which asserts on fewer than 3 or more than
        // b2_maxPolygonVertices points.
        if (points.size() < 3 || points.size() > size_t(b2_maxPolygonVertices) || !radiusCountsAsZero()
            || !verticesLieApart() || m_owner->isSelfIntersecting()
            || !outlineIsItsOwnPiece(points, g_polygonDecompositionMethod))
            return false;
        polygon.Set(points.data(), int32(points.size()));
        remade = &polygon;
        break;
    case MFST_CIRCLE:
        // addVertexCircles makes a circle for each valid vertex, so one piece needs exactly one
        // valid point.
        if (!isCircleRadius(m_radius) || points.size() != 1 || !points[0].IsValid())
            return false;
        circle.m_p = points[0];
        circle.m_radius = m_radius;
        remade = &circle;
        break;
    case MFST_LINE:
    case MFST_LOOP:
        return false;
    }
    b2FixtureDef def = m_owner->getFixtureDef();
    def.density = densityForEngine(def.density);
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    return sameShape(*remade, *piece->GetShape()) && sameProperties(piece, def);
}

// Pairs the body's fixtures, in the order made, with the shapes one to one. Every check precedes
// the first change, so a false result leaves body and shapes as they were, ready for normal
// construction.
bool Shape::keepIfRemade(b2Body* body, const std::vector<Shape*>& shapes)
{
    const std::vector<b2Fixture*> pieces = fixturesInOrderMade(body);
    if (pieces.empty() || pieces.size() != shapes.size())
        return false;
    for (size_t i = 0; i < pieces.size(); i++)
        if (!shapes[i] || shapes[i]->ownerBody() != body || !shapes[i]->remakes(pieces[i]))
            return false;
    if (body->GetType() == b2_dynamicBody) {
        // The construction would judge the body's mass, its pieces the
        // same, and the nothing left while they are away; and the mass
        // updates in between move the centre of mass, which changes the
        // velocity of a turning body (then put back, waking it) and may turn
        // a velocity of -0 to 0.
        const b2Transform& xf = body->GetTransform();
        if (!engineHoldsMassOfBody(body, body->IsFixedRotation()) || !engineHoldsMass({}, body->IsFixedRotation(), xf)
            || body->GetAngularVelocity() != 0.0f || isNegativeZero(body->GetLinearVelocity().x)
            || isNegativeZero(body->GetLinearVelocity().y))
            return false;
    }
    body->ResetMassData();
    for (size_t i = 0; i < pieces.size(); i++)
        shapes[i]->m_pieces.assign(1, pieces[i]);
    return true;
}

void Shape::getB2Fixtures(std::vector<b2Fixture*>& out)
{
    out.insert(out.end(), m_pieces.begin(), m_pieces.end());
}

// Needs an owner body and m_batch set, as constructPieces arranges before it calls a builder.
void Shape::addPiece(const b2Shape& shape)
{
    b2Body* body = ownerBody();
    b2FixtureDef def = m_owner->getFixtureDef();
    def.shape = &shape;
    def.density = densityForEngine(def.density);
    // Read back by ofPiece and compared by remakes; the Shape must therefore keep its address
    // while its pieces exist.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2Fixture* piece = m_batch->create(body, def);
    m_pieces.push_back(piece);
    // Only a dynamic body's pieces with density have a mass.
    if (body->GetType() == b2_dynamicBody && def.density > 0.0f) {
        b2MassData added;
        piece->GetMassData(&added);
        m_batch->tallyOf(body).add(added);
    }
}

namespace {
// Shared by all shapes and null until set; without it, or without a document, the fixture name is
// empty.
Shape::FixtureNamer g_fixtureNamer = nullptr;
} // namespace

void Shape::setFixtureNamer(FixtureNamer namer)
{
    g_fixtureNamer = namer;
}

void Shape::constructFixtures(EditorDocument* doc)
{
    PieceBatch batch;
    constructFixtures(doc, batch);
}

void Shape::constructFixtures(EditorDocument* doc, PieceBatch& batch)
{
    constructPieces(doc && g_fixtureNamer ? g_fixtureNamer(doc, m_owner) : QString(), batch);
}

void Shape::constructPieces(const QString& fixtureName)
{
    PieceBatch batch;
    constructPieces(fixtureName, batch);
}

void Shape::constructPieces(const QString& fixtureName, PieceBatch& batch)
{
    b2Body* body = ownerBody();
    if (!body) {
        m_pieces.clear();
        return;
    }
    // The batch's tally for the body serves every piece: checking each
    // against all the body's fixtures would cost the square of their number.
    clearPieces(body, batch);
    // Borrowed from the caller, so it is set only while the builder runs.
    m_batch = &batch;
    // Withdraws this shape's single count from leaveOutPiece. This must come before the reset
    // below, or the static counter would stay one too high.
    if (m_refusedPieces > 0)
        s_shapesLeavingPiecesOut--;
    m_refusedPieces = 0;
    // Kept for reportPiecesLeftOut, which is given no name.
    m_fixtureName = fixtureName;
    switch (m_type) {
    case MFST_CIRCLE: constructFixtures_Circle(); break;
    case MFST_POLYGON: constructFixtures_Polygon(fixtureName); break;
    case MFST_LINE: constructFixtures_Line(fixtureName); break;
    case MFST_LOOP: constructFixtures_Loop(fixtureName); break;
    }
    m_batch = nullptr;
    batch.piecesMade(m_pieces);
}

// Setters keep lines at 2 vertices or more, loops and polygons at 3; a scene
// file can still break that, and the engine asserts on such chains.
bool Shape::hasVerticesForType(const QString& fixtureName)
{
    // Asked only for lines, loops and polygons, so whatever is not a line needs 3.
    const int needed = m_type == MFST_LINE ? 2 : 3;
    if (ownerVertexCount() >= needed)
        return true;
    g_log.log(LL_WARNING, QObject::tr("Skipping %1 shape with %2 vertices (at least %3 needed) in fixture: %4")
                              .arg(getShapeTypeJsonName(m_type))
                              .arg(ownerVertexCount())
                              .arg(needed)
                              .arg(fixtureName));
    return false;
}

// Serves both circle shapes and the corners of rounded outlines. A vertex with an infinite or NaN
// coordinate loses only its own circle.
void Shape::addVertexCircles()
{
    for (const b2Vec2& v : m_owner->getVertices()) {
        if (!v.IsValid())
            continue;
        b2CircleShape circle;
        circle.m_p = v;
        circle.m_radius = m_radius;
        addPiece(circle);
    }
}

void Shape::constructFixtures_Circle()
{
    // setRadius refuses such radii; only a scene file can bring one.
    if (!isCircleRadius(m_radius)) {
        g_log.log(LL_WARNING, QObject::tr("Skipping circle shape with a radius below 0.005"));
        return;
    }
    addVertexCircles();
}

void Shape::constructRoundedOutline(bool closed)
{
    const std::vector<b2Vec2>& points = m_owner->getVertices();
    const size_t n = points.size();
    // With no points, n - 1 would wrap around to a huge unsigned number.
    if (n == 0)
        return;
    addVertexCircles();
    // Four points give 4 edges when closed, the last running from 3 back to 0 through the modulo,
    // and 3 when open.
    const size_t edges = closed ? n : n - 1;
    for (size_t i = 0; i < edges; i++) {
        const std::vector<b2Vec2> corners = edgeBox(points[i], points[(i + 1) % n], m_radius);
        if (corners.empty())
            continue;
        b2PolygonShape box;
        box.Set(corners.data(), int32(corners.size()));
        addPiece(box);
    }
}

bool Shape::verticesLieApart() const
{
    return chainVerticesApart(m_owner->getVertices(), m_type != MFST_LINE);
}

void Shape::constructChain(const QString& fixtureName, bool closed)
{
    const std::vector<b2Vec2>& points = m_owner->getVertices();
    // The engine asserts on chain neighbours that are too close, so one such pair drops the whole
    // chain; a rounded outline only loses the box of that edge.
    if (!verticesLieApart()) {
        g_log.log(LL_WARNING, closed ? QObject::tr("Aborting loop fixture creation due to coincident vertices in fixture: %1").arg(fixtureName)
                                     : QObject::tr("Aborting chain fixture creation due to coincident vertices in fixture: %1").arg(fixtureName));
        return;
    }
    b2ChainShape chain;
    if (closed)
        chain.CreateLoop(points.data(), int32(points.size()));
    else
        chain.CreateChain(points.data(), int32(points.size()));
    addPiece(chain);
}

void Shape::constructOpenOrClosedOutline(const QString& name, bool closed)
{
    if (!hasVerticesForType(name))
        return;
    // Without a radius the outline is a single chain fixture; with one it is a set of circles and
    // boxes, which have an area and so can carry mass.
    if (radiusCountsAsZero())
        constructChain(name, closed);
    else
        constructRoundedOutline(closed);
}

void Shape::constructFixtures_Line(const QString& name)
{
    constructOpenOrClosedOutline(name, false);
}

void Shape::constructFixtures_Loop(const QString& name)
{
    constructOpenOrClosedOutline(name, true);
}

// A failed check leaves the shape without pieces, since constructPieces has already cleared the
// old ones.
void Shape::constructFixtures_Polygon(const QString& name)
{
    if (!hasVerticesForType(name))
        return;
    const std::vector<b2Vec2>& points = m_owner->getVertices();
    if (!verticesLieApart()) {
        g_log.log(LL_WARNING, QObject::tr("Aborting polygon fixture creation due to coincident vertices in fixture: %1").arg(name));
        return;
    }
    if (m_owner->isSelfIntersecting()) {
        g_log.log(LL_WARNING, QObject::tr("Aborting polygon decomposition for self-intersecting fixture: %1").arg(name));
        return;
    }
    std::vector<std::vector<b2Vec2>> pieces;
    if (!sharedPolygonPiecesOfOutline(points, g_polygonDecompositionMethod, name, pieces))
        return;
    for (const std::vector<b2Vec2>& piece : pieces) {
        b2PolygonShape polygon;
        polygon.Set(piece.data(), int32(piece.size()));
        addPiece(polygon);
    }
    // Lies on top of the filled pieces: a triangle kept whole gets up to 3 circles and 3 boxes
    // more, 7 fixtures at most.
    if (!radiusCountsAsZero())
        constructRoundedOutline(true);
}
