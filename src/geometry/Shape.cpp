#include "geometry/Shape.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <QObject>

#include <cfloat>
#include <cmath>

bool g_gatheringWorlds = false;
bool g_shapeTooSmallDuringGather = false;

Shape::NoticeQueue Shape::s_noticeQueue = nullptr;

bool Shape::queueInvalidSettingsNotice(const QString& text)
{
    return s_noticeQueue && s_noticeQueue(QObject::tr("Invalid settings"), text);
}

namespace {

// The engine asserts on a negative or non-finite density.
float densityForEngine(float density)
{
    return (std::isfinite(density) && density >= 0) ? density : 0.0f;
}

// Smallest polygon area the engine accepts with a margin (its centroid
// computation asserts on areas near its epsilon).
const float s_minimumPolygonArea = 2.3841858e-7f; // 2^-22

// Vertices closer than this are welded by b2PolygonShape::Set.
const float s_polygonWeldDistanceSquared = 1.1f * (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);

bool allFinite(const std::vector<b2Vec2>& points)
{
    for (const b2Vec2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

// Strictly convex, no two vertices that the engine would weld, and a usable
// area: then b2PolygonShape::Set keeps every point and cannot assert.
bool isSafeConvexPolygon(const std::vector<b2Vec2>& points)
{
    const size_t n = points.size();
    if (n < 3 || n > size_t(b2_maxPolygonVertices) || !allFinite(points))
        return false;
    const float area = areaOfPolygon(points);
    if (!(std::fabs(area) > s_minimumPolygonArea))
        return false;
    for (size_t i = 0; i < n; i++) {
        for (size_t j = i + 1; j < n; j++)
            if (b2DistanceSquared(points[i], points[j]) <= s_polygonWeldDistanceSquared)
                return false;
        const b2Vec2 e1 = points[(i + 1) % n] - points[i];
        const b2Vec2 e2 = points[(i + 2) % n] - points[(i + 1) % n];
        if (!(b2Cross(e1, e2) * area > 0))
            return false;
    }
    return true;
}

// The document has no undo-recorded shape setters yet: apply directly and queue
// the rebuild. Switch these two to doc->shape_setRadius / doc->shape_setType.
void setShapeRadiusThroughDocument(EditorDocument* doc, MetaFixture* fixture, int index, float radius)
{
    if (fixture->setShapeRadius(index, radius))
        doc->queueFixtureForReconstruction(fixture);
}

void setShapeTypeThroughDocument(EditorDocument* doc, MetaFixture* fixture, int index, _metaFixtureShapeType type)
{
    if (fixture->setShapeType(index, type))
        doc->queueFixtureForReconstruction(fixture);
}

} // namespace

Shape::Shape(MetaFixture* owner, _metaFixtureShapeType type, b2Fixture* existing)
    : m_owner(owner)
    , m_type(type)
    , m_radius(0)
{
    if (existing)
        m_pieces.push_back(existing);
}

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
    for (int t = 0; t < getNumShapeTypes(); t++)
        if (name == getShapeTypeJsonName(t))
            return t;
    return -1;
}

bool Shape::setType(_metaFixtureShapeType type)
{
    if (type == m_type)
        return false;
    QString refusal;
    if (type == MFST_CIRCLE && !(double(m_radius) >= 0.005 && std::isfinite(m_radius)))
        refusal = QObject::tr("Please set a radius value greater than 0.005 to create a circle shape.");
    else if (type == MFST_POLYGON && m_owner->getNumVertices() <= 2)
        refusal = QObject::tr("You need at least three vertices in the fixture to create a polygon. "
                              "The edges of the polygon should not cross over each other.");
    else if (type == MFST_LOOP && m_owner->getNumVertices() <= 2)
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
    if (double(radius) >= 0.005) {
        m_radius = radius;
        return true;
    }
    if (m_type != MFST_CIRCLE) {
        if (radius != 0)
            g_log.log(LL_WARNING, QObject::tr("Radius values of less than 0.005 for non-circle shapes will be taken as zero."));
        m_radius = radius;
        return true;
    }
    const QString text = QObject::tr("Circle shapes should have a radius value greater than 0.005");
    g_log.log(LL_ERROR, text);
    if (g_gatheringWorlds || !queueInvalidSettingsNotice(text))
        g_shapeTooSmallDuringGather = true;
    return false;
}

void Shape::onVerticesRemoved(EditorDocument* doc)
{
    const int n = m_owner->getNumVertices();
    const int k = m_owner->getShapeChildIndex(this);
    const QString name = doc->getNameOfFixture(m_owner);
    if (n == 1 && m_type != MFST_CIRCLE) {
        if (radiusCountsAsZero()) {
            setShapeRadiusThroughDocument(doc, m_owner, k, 0.5f);
            g_log.log(LL_WARNING, QObject::tr("Shape radius set to 0.5: %1:%2 (This happens when a shape has a radius "
                                              "of zero and only one vertex, to avoid having a zero radius circle.)")
                                      .arg(name).arg(k));
        }
        setShapeTypeThroughDocument(doc, m_owner, k, MFST_CIRCLE);
        g_log.log(LL_WARNING, QObject::tr("Shape type forced to circle: %1:%2").arg(name).arg(k));
    } else if (n == 2 && (m_type == MFST_POLYGON || m_type == MFST_LOOP)) {
        setShapeTypeThroughDocument(doc, m_owner, k, MFST_LINE);
        g_log.log(LL_WARNING, QObject::tr("Shape type forced to line: %1:%2").arg(name).arg(k));
    }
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
    const float safe = densityForEngine(density);
    if (safe != density && !m_pieces.empty())
        g_log.log(LL_WARNING, QObject::tr("Ignoring invalid density %1 for the physics engine, using 0").arg(double(density)));
    for (b2Fixture* f : m_pieces) {
        f->SetDensity(safe);
        f->GetBody()->ResetMassData();
    }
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
    const int n = m_owner->getNumVertices();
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
        for (int32 child = 0; child < shape->GetChildCount(); child++)
            if (b2TestOverlap(&boxShape, 0, shape, child, g_identityTransform, xf))
                return true;
    }
    return false;
}

bool Shape::edgesPointOver(b2Vec2 point, float tolerance, float& distance, bool closed)
{
    const int n = m_owner->getNumVertices();
    const int edges = closed ? n : n - 1;
    for (int i = 0; i < edges; i++) {
        const b2Vec2 a = m_owner->getVertexWorldPosition(i, g_identityTransform);
        const b2Vec2 b = m_owner->getVertexWorldPosition((i + 1) % n, g_identityTransform);
        const float d = (closestPointOnLineToPoint(a, b, point, nullptr) - point).Length();
        if (d < distance)
            distance = d;
    }
    return distance < tolerance;
}

bool Shape::isPointOver(b2Vec2 point, float tolerance, float& distance)
{
    if (m_type == MFST_CIRCLE) {
        const int n = m_owner->getNumVertices();
        Q_ASSERT_X(n > 0, "Shape::isPointOver", "numVertices > 0");
        bool hit = false;
        for (int i = 0; i < n; i++) {
            const float d = (m_owner->getVertexWorldPosition(i, g_identityTransform) - point).Length();
            if (d < m_radius && d < distance) {
                distance = d;
                hit = true;
            }
        }
        return hit;
    }
    if (m_type == MFST_LINE && radiusCountsAsZero())
        return edgesPointOver(point, tolerance, distance, false);
    if ((m_type == MFST_LOOP && radiusCountsAsZero()) || (m_type == MFST_POLYGON && m_owner->isSelfIntersecting()))
        return edgesPointOver(point, tolerance, distance, true);

    bool hit = false;
    for (b2Fixture* f : m_pieces) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        if (!f->GetShape()->TestPoint(xf, point))
            continue;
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
    MetaBody* body = m_owner->getBody();
    return body ? body->getB2Body() : nullptr;
}

void Shape::clearFixtures()
{
    b2Body* body = ownerBody();
    for (b2Fixture* f : m_pieces)
        if (body)
            body->DestroyFixture(f);
    m_pieces.clear();
}

void Shape::getB2Fixtures(std::set<b2Fixture*>& out)
{
    out.insert(m_pieces.begin(), m_pieces.end());
}

void Shape::addPiece(const b2Shape& shape)
{
    b2FixtureDef def = m_owner->getFixtureDef();
    def.shape = &shape;
    def.density = densityForEngine(def.density);
    m_pieces.push_back(ownerBody()->CreateFixture(&def));
}

void Shape::constructFixtures(EditorDocument* doc)
{
    clearFixtures();
    if (!ownerBody())
        return;
    switch (m_type) {
    case MFST_CIRCLE: constructCircles(); break;
    case MFST_LINE: constructChain(doc, false); break;
    case MFST_LOOP: constructChain(doc, true); break;
    case MFST_POLYGON: constructSinglePolygon(); break;
    }
}

void Shape::constructCircles()
{
    // A radius of zero can only come from a file (setRadius refuses it).
    if (!(double(m_radius) >= 0.005)) {
        g_log.log(LL_WARNING, QObject::tr("Skipping circle shape with a radius below 0.005"));
        return;
    }
    for (const b2Vec2& v : m_owner->getVertices()) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            continue;
        b2CircleShape circle;
        circle.m_p = v;
        circle.m_radius = m_radius;
        addPiece(circle);
    }
}

void Shape::constructChain(EditorDocument* doc, bool closed)
{
    if (!radiusCountsAsZero()) {
        g_log.log(LL_DEBUG, "Rounded outlines are not built yet");
        return;
    }
    const std::vector<b2Vec2>& points = m_owner->getVertices();
    if (points.size() < (closed ? 3u : 2u) || !allFinite(points) || !checkVerticesForChain(points)) {
        g_log.log(LL_WARNING, QObject::tr("Aborting chain fixture creation due to coincident vertices in fixture: %1")
                                  .arg(doc ? doc->getNameOfFixture(m_owner) : QString()));
        return;
    }
    b2ChainShape chain;
    if (closed)
        chain.CreateLoop(points.data(), int32(points.size()));
    else
        chain.CreateChain(points.data(), int32(points.size()));
    addPiece(chain);
}

void Shape::constructSinglePolygon()
{
    const std::vector<b2Vec2>& points = m_owner->getVertices();
    if (!radiusCountsAsZero() || m_owner->isSelfIntersecting() || !isSafeConvexPolygon(points)) {
        g_log.log(LL_DEBUG, "Polygon needs decomposition, not built yet");
        return;
    }
    b2PolygonShape polygon;
    polygon.Set(points.data(), int32(points.size()));
    addPiece(polygon);
}

Json::Value Shape::writeToInternalJsonValues(bool humanReadable)
{
    Json::Value value(Json::objectValue);
    value["type"] = getShapeTypeJsonName(m_type);
    if (m_radius != 0)
        floatToJson(humanReadable, "radius", m_radius, value);
    return value;
}
