/*
 * Keeps the type and radius of one shape and passes physical properties on to each of its engine
 * pieces. setType and setRadius check a value, report a refusal by log and message box, and change
 * only the stored field; the pieces stay as built until the next construction. Hit tests use the
 * pieces where these have an inside, and otherwise the owner's vertices moved into the world. A
 * density change is the one setter that touches the body's mass, through the world's open batch if
 * there is one.
 */
#include "geometry/Shape.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/jsonnumbers.h"
#include "app/kelpmath.h"
#include "app/readingMessages.h"
#include "geometry/PieceBatch.h"
#include "geometry/RemovalBatch.h"

#include <QObject>

#include <algorithm>
#include <cfloat>
#include <cmath>

bool g_gatheringWorlds = false;
bool g_shapeTooSmallDuringGather = false;


bool Shape::queueInvalidSettingsNotice(const QString& text)
{
    return userInterface().queueMessageBox(UserInterface::Warning, QObject::tr("Invalid settings"), text);
}


Shape::Shape(ShapeOwner* owner, _metaFixtureShapeType type, b2Fixture* existing)
    : m_owner(owner)
    , m_type(type)
    , m_radius(0)
{
    if (existing) {
        // The fixture leads back to this shape by its address, so the shape must stay where it is
        // for as long as the piece lives.
        existing->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
        m_pieces.push_back(existing);
    }
}

Shape::~Shape()
{
    // The counter counts shapes, not pieces: a shape with five pieces left out takes away one.
    if (m_refusedPieces > 0)
        s_shapesLeavingPiecesOut--;
}

std::atomic<int> Shape::s_shapesLeavingPiecesOut{0};

QString Shape::getShapeTypeName(int type)
{
    switch (type) {
    case MFST_CIRCLE: return QObject::tr("Circle");
    case MFST_POLYGON: return QObject::tr("Polygon");
    case MFST_LINE: return QObject::tr("Line");
    case MFST_LOOP: return QObject::tr("Loop");
    default: return QObject::tr("Unknown shape type");
    }
}

const char* Shape::getShapeTypeJsonName(int type)
{
    switch (type) {
    case MFST_CIRCLE: return "circle";
    case MFST_POLYGON: return "polygon";
    case MFST_LINE: return "line";
    case MFST_LOOP: return "loop";
    default: return "unknown";
    }
}

int Shape::shapeTypeFromJsonName(const std::string& name)
{
    // Relies on the enum values running from 0 without gaps. The fallback word "unknown" is never
    // compared, so it gives -1 too.
    for (int t = 0; t < getNumShapeTypes(); t++)
        if (name == getShapeTypeJsonName(t))
            return t;
    return -1;
}

QString Shape::circleRadiusFault(float radius)
{
    if (radius < 0)
        return belowZeroText(radius);
    return isCircleRadius(radius) ? QString() : belowText(radius, s_minimumRadius);
}

bool Shape::setType(_metaFixtureShapeType type)
{
    if (type == m_type)
        return false;
    QString refusal;
    // The check uses the stored radius, so a change to a circle needs its radius set first. A line
    // has no condition here.
    if (type == MFST_CIRCLE && !isCircleRadius(m_radius))
        refusal = QObject::tr("Please set a radius value greater than 0.005 to create a circle shape.");
    else if (type == MFST_POLYGON && ownerVertexCount() <= 2)
        refusal = QObject::tr("You need at least three vertices in the fixture to create a polygon. "
                              "The edges of the polygon should not cross over each other.");
    else if (type == MFST_LOOP && ownerVertexCount() <= 2)
        refusal = QObject::tr("You need at least three vertices in the fixture to create a loop.");
    if (!refusal.isEmpty()) {
        g_log.log(LL_ERROR, refusal);
        queueInvalidSettingsNotice(refusal);
        return false;
    }
    m_type = type;
    return true;
}

bool Shape::setRadius(float radius)
{
    // A NaN radius would pass every comparison below; refuse it like a negative one.
    if (radius < 0 || !std::isfinite(radius)) {
        const QString text = QObject::tr("Please set a radius value of zero or greater.\n"
                                         "To create a circle shape, please set a radius value greater than 0.005");
        g_log.log(LL_ERROR, text);
        queueInvalidSettingsNotice(text);
        return false;
    }
    if (isCircleRadius(radius)) {
        m_radius = radius;
        return true;
    }
    // Shapes other than circles keep a small radius as given: 0.003 on a polygon is stored as
    // 0.003, and radiusCountsAsZero() then treats it as none. On a circle the same value falls
    // through to the refusal below.
    if (m_type != MFST_CIRCLE) {
        if (radius != 0)
            g_log.log(LL_WARNING, QObject::tr("Radius values of less than 0.005 for non-circle shapes will be taken as zero."));
        m_radius = radius;
        return true;
    }
    const QString text = QObject::tr("Circle shapes should have a radius value greater than 0.005");
    g_log.log(LL_ERROR, text);
    // While worlds are gathered the left side is true, so no box is queued and only the flag is
    // set. Otherwise the flag is set just when queueing returns false.
    if (g_gatheringWorlds || !queueInvalidSettingsNotice(text))
        g_shapeTooSmallDuringGather = true;
    return false;
}

void Shape::setFriction(float friction)
{
    for (b2Fixture* f : m_pieces)
        f->SetFriction(friction);
}

void Shape::setRestitution(float restitution)
{
    for (b2Fixture* f : m_pieces)
        f->SetRestitution(restitution);
}

void Shape::setDensity(float density)
{
    // A NaN differs from its replacement 0 as well, so the comparison below catches it along with
    // negative and infinite values.
    float safe = densityForEngine(density);
    if (safe != density && !m_pieces.empty())
        g_log.log(LL_WARNING, QObject::tr("Ignoring invalid density %1 for the physics engine, using 0").arg(double(density)));
    // Every other property passes through here too: the mass stays as it is
    // unless a density changes.
    if (std::all_of(m_pieces.begin(), m_pieces.end(), [safe](b2Fixture* f) { return f->GetDensity() == safe; }))
        return;
    // front() is valid here: all_of is true for an empty list, so a shape without pieces has
    // already returned.
    b2Body* body = m_pieces.front()->GetBody();
    for (b2Fixture* f : m_pieces)
        f->SetDensity(safe);
    // Many densities set in one edit judge the body once, as the batch
    // settles.
    if (PieceBatch* batch = RemovalBatchScope::of(body->GetWorld())) {
        batch->densitiesChanged(body);
        return;
    }
    // The body's pieces have no mass until the document builds the body
    // again as reading its saved scene builds it
    // (rebuildWhatReadingBuildsOtherwise).
    dropMassNotHeld(body, body->GetType(), body->IsFixedRotation());
    // ResetMassData changes the linear velocity of a spinning body when its centre of mass moves,
    // so the old value is put back afterwards.
    const b2Vec2 velocity = body->GetLinearVelocity();
    body->ResetMassData();
    restoreLinearVelocity(body, velocity);
}

void Shape::setSensor(bool sensor)
{
    for (b2Fixture* f : m_pieces)
        f->SetSensor(sensor);
}

void Shape::setFilterData(b2Filter filter)
{
    for (b2Fixture* f : m_pieces)
        f->SetFilterData(filter);
}

float Shape::densityForEngine(float density)
{
    // The engine asserts on a negative or non-finite density.
    return (std::isfinite(density) && density >= 0) ? density : 0.0f;
}

// Sums from each piece's own geometry and density, not from the body's mass data, so the result
// also holds on a static body, or while a batch still owes the body its mass update.
float Shape::getMass()
{
    float mass = 0;
    for (b2Fixture* f : m_pieces) {
        b2MassData md;
        f->GetShape()->ComputeMass(&md, f->GetDensity());
        mass += md.mass;
    }
    return mass;
}

int Shape::getNumEdges()
{
    const int n = ownerVertexCount();
    // Four vertices give four edges for a polygon or loop, whose last vertex joins the first, and
    // three for a line.
    switch (m_type) {
    case MFST_POLYGON:
    case MFST_LOOP: return n;
    case MFST_LINE: return n - 1;
    default: return 0;
    }
}

bool Shape::reallyOverlapsAABB(const b2AABB& box)
{
    // SetAsBox keeps the corner order lower-left, lower-right, upper-right,
    // upper-left and, unlike Set, cannot assert on a very thin box.
    b2PolygonShape boxShape;
    const b2Vec2 half = 0.5f * (box.upperBound - box.lowerBound);
    boxShape.SetAsBox(half.x, half.y, box.GetCenter(), 0);
    for (b2Fixture* f : m_pieces) {
        const b2Shape* shape = f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        // A chain has one child per edge, so testing only the first child would miss the rest of
        // the outline. The box is already in world coordinates, hence its identity transform.
        for (int32 child = 0; child < shape->GetChildCount(); child++)
            if (b2TestOverlap(&boxShape, 0, shape, child, g_identityTransform, xf))
                return true;
    }
    return false;
}

bool Shape::edgesPointOver(b2Vec2 point, float tolerance, float& distance, bool closed)
{
    const int n = ownerVertexCount();
    // With four vertices a closed outline runs to edge 3, from vertex 3 back to vertex 0 through
    // the modulo; an open one stops at edge 2.
    const int edges = closed ? n : n - 1;
    for (int i = 0; i < edges; i++) {
        const b2Vec2 a = ownerVertexInWorld(i);
        const b2Vec2 b = ownerVertexInWorld((i + 1) % n);
        const float d = (closestPointOnLineToPoint(a, b, point, nullptr) - point).Length();
        if (d < distance)
            distance = d;
    }
    return distance < tolerance;
}

bool Shape::isPointOver(b2Vec2 point, float tolerance, float& distance)
{
    if (m_type == MFST_CIRCLE) {
        const int n = ownerVertexCount();
        Q_ASSERT_X(n > 0, "Shape::isPointOver", "numVertices > 0");
        bool hit = false;
        for (int i = 0; i < n; i++) {
            const float d = (ownerVertexInWorld(i) - point).Length();
            // A circle is hit only where it also beats the distance passed in: with radius 2 and a
            // distance of 1 so far, a vertex 1.5 away is no hit. The tolerance plays no part for
            // circles.
            if (d < m_radius && d < distance) {
                distance = d;
                hit = true;
            }
        }
        return hit;
    }
    // A chain has no inside, and its TestPoint is false for every point, so lines and loops
    // without a radius are hit by nearness to their edges. A polygon that crosses itself is tested
    // the same way.
    if (m_type == MFST_LINE && radiusCountsAsZero())
        return edgesPointOver(point, tolerance, distance, false);
    if ((m_type == MFST_LOOP && radiusCountsAsZero()) || (m_type == MFST_POLYGON && m_owner->isSelfIntersecting()))
        return edgesPointOver(point, tolerance, distance, true);

    bool hit = false;
    for (b2Fixture* f : m_pieces) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        if (!f->GetShape()->TestPoint(xf, point))
            continue;
        // Distance is measured to the centre of the piece, so of several overlapping pieces the
        // one centred nearest the point sets it. The centre comes from the area and is valid at
        // density 0 too. Unlike the circle case, a piece containing the point counts as a hit even
        // when it does not lower the distance.
        b2MassData md;
        f->GetShape()->ComputeMass(&md, f->GetDensity());
        const float d = (b2Mul(xf, md.center) - point).Length();
        if (d < distance)
            distance = d;
        hit = true;
    }
    return hit;
}

b2Body* Shape::ownerBody()
{
    return m_owner->getShapeB2Body();
}

b2Vec2 Shape::ownerVertexInWorld(int index)
{
    const b2Vec2 v = m_owner->getVertices()[size_t(index)];
    // Vertices are in body coordinates; while the fixture is on no body they are taken as world
    // coordinates unchanged.
    b2Body* body = ownerBody();
    return body ? b2Mul(body->GetTransform(), v) : v;
}

Json::Value Shape::writeToInternalJsonValues(bool humanReadable)
{
    Json::Value value(Json::objectValue);
    value["type"] = getShapeTypeJsonName(m_type);
    // Left out only at exactly 0; a polygon's 0.003 is written as it is stored, although it counts
    // as zero elsewhere.
    if (m_radius != 0)
        floatToJson(humanReadable, "radius", m_radius, value);
    return value;
}
