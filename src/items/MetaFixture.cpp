/*
 * Holds the editable form of a fixture: a body-local outline, the shapes that turn it into engine
 * fixtures, and one set of physical properties pushed to those shapes. Property setters store a
 * value and forward it at once, while the vertex editors change the outline alone. After an
 * outline edit the stored crossing set and the engine pieces are therefore stale until
 * updateSelfIntersectingSegments and constructB2Fixtures run. Picking and world-space edits go
 * through the body's current transform, so they need a live b2Body.
 */
#include "items/MetaFixture.h"

#include "app/kelpmath.h"
#include "geometry/PieceBatch.h"
#include "geometry/polygonDecomposition.h"
#include "items/MetaBody.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

#include <cfloat>
#include <climits>

// Raised by the filter setters and by both setPropertiesFrom methods, even when the value does not
// change. It wraps like any unsigned, so compare a remembered revision for equality, not for
// order.
std::atomic<unsigned> g_fixtureFilterRevision{0};

// The body is only pointed to, not owned. The starting values are those of a fresh b2FixtureDef,
// including its friction of 0.2.
MetaFixture::MetaFixture(MetaBody* body)
    : m_sourceFixture(nullptr)
    , m_body(body)
    , m_density(0)
    , m_restitution(0)
    , m_friction(0.2f)
    , m_isSensor(false)
{
}

MetaFixture::~MetaFixture()
{
    // The shapes are the only pointers owned here; the body and the source fixture are left alone.
    qDeleteAll(m_shapes);
}

QString MetaFixture::getLocalizedTypeName(bool plural)
{
    return plural ? QObject::tr("fixtures") : QObject::tr("fixture");
}

b2Vec2 MetaFixture::getCenter()
{
    const size_t n = m_vertices.size();
    if (n == 0)
        return b2Vec2(0, 0);
    if (n == 1)
        return m_vertices[0];
    if (n == 2)
        return 0.5f * (m_vertices[0] + m_vertices[1]);
    // An area centroid means something only for a closed outline that does not cross itself, and
    // the first shape alone decides whether it counts as closed. The crossing answer is the stored
    // one, so it is as old as the last updateSelfIntersectingSegments.
    if (!m_shapes.empty() && !isSelfIntersecting() && m_shapes[0]->getType() != MFST_LINE)
        return outlineCentroid(m_vertices);
    return outlineVertexMean(m_vertices);
}

b2Vec2 MetaFixture::getCenterForLabelLine()
{
    // Unlike getCenter, this result is in world coordinates.
    return b2Mul(bodyTransform(), getCenter());
}

// ---- properties

void MetaFixture::setDensity(float density)
{
    m_density = density;
    updateB2PropertiesOfShapes();
}

void MetaFixture::setRestitution(float restitution)
{
    m_restitution = restitution;
    updateB2PropertiesOfShapes();
}

void MetaFixture::setFriction(float friction)
{
    m_friction = friction;
    updateB2PropertiesOfShapes();
}

void MetaFixture::setSensor(bool sensor)
{
    m_isSensor = sensor;
    updateB2PropertiesOfShapes();
}

void MetaFixture::setFilterCategoryBits(int bits)
{
    // The cast keeps the bit pattern of a negative int, so -1 sets every bit.
    m_filter.categoryBits = uint32(bits);
    g_fixtureFilterRevision++;
    updateB2PropertiesOfShapes();
}

void MetaFixture::setFilterMaskBits(int bits)
{
    m_filter.maskBits = uint32(bits);
    g_fixtureFilterRevision++;
    updateB2PropertiesOfShapes();
}

void MetaFixture::setFilterGroupIndex(int group)
{
    m_filter.groupIndex = group;
    g_fixtureFilterRevision++;
    updateB2PropertiesOfShapes();
}

// Sends all five properties whichever one changed, so a single setter also brings a shape that had
// missed an earlier change up to date.
void MetaFixture::updateB2PropertiesOfShapes()
{
    for (Shape* s : m_shapes) {
        s->setFriction(m_friction);
        s->setRestitution(m_restitution);
        s->setDensity(m_density);
        s->setSensor(m_isSensor);
        s->setFilterData(m_filter);
    }
}

b2FixtureDef MetaFixture::getFixtureDef()
{
    b2FixtureDef def;
    // Left null because one fixture can become many pieces; whoever builds a piece puts in its own
    // geometry.
    def.shape = nullptr;
    def.friction = m_friction;
    def.restitution = m_restitution;
    def.density = m_density;
    def.isSensor = m_isSensor;
    def.filter = m_filter;
    return def;
}

// Copies into the item only. Shapes that already exist keep their old values until
// updateB2PropertiesOfShapes runs.
void MetaFixture::setPropertiesFromB2Fixture(b2Fixture* fixture)
{
    m_friction = fixture->GetFriction();
    m_restitution = fixture->GetRestitution();
    m_density = fixture->GetDensity();
    m_isSensor = fixture->IsSensor();
    m_filter = fixture->GetFilterData();
    g_fixtureFilterRevision++;
}

void MetaFixture::setPropertiesFromB2FixtureDef(const b2FixtureDef& def)
{
    m_friction = def.friction;
    m_restitution = def.restitution;
    m_density = def.density;
    m_isSensor = def.isSensor;
    m_filter = def.filter;
    g_fixtureFilterRevision++;
}

// ---- vertices

b2Body* MetaFixture::getShapeB2Body()
{
    // Null is a possible answer here, whereas bodyTransform below dereferences both the item and
    // its b2Body and so must not be called without them.
    return m_body ? m_body->getB2Body() : nullptr;
}

b2Transform MetaFixture::bodyTransform()
{
    return m_body->getB2Body()->GetTransform();
}

b2Vec2 MetaFixture::getVertexWorldPosition_simple(int index)
{
    return b2Mul(bodyTransform(), m_vertices[size_t(index)]);
}

b2Vec2 MetaFixture::getVertexWorldPosition(int index, const b2Transform& extra)
{
    // The extra transform applies after the body's, so it works in world space.
    return b2Mul(extra, getVertexWorldPosition_simple(index));
}

b2Vec2 MetaFixture::worldToLocal(b2Vec2 world)
{
    b2Body* body = m_body->getB2Body();
    const b2Vec2 d = world - body->GetPosition();
    const float angle = body->GetAngle();
    const float s = std::sin(angle), c = std::cos(angle);
    // Undoes the body transform: subtract the position, then rotate by the negative angle. For a
    // body at (1, 2) turned by 90 degrees, world (1, 5) gives d = (0, 3), s = 1, c = 0, and so
    // local (3, 0).
    return b2Vec2(d.x * c + d.y * s, d.y * c - d.x * s);
}

void MetaFixture::setVertexLocalPosition(int index, b2Vec2 pos)
{
    // Q_ASSERT_X is compiled out of release builds, so keeping the index in range is the caller's
    // duty.
    Q_ASSERT_X(index >= 0 && index < (int)m_vertices.size(), "MetaFixture::setVertexLocalPosition",
               "index < (int)m_vertices.size()");
    m_vertices[size_t(index)] = pos;
}

void MetaFixture::setVertexWorldPosition(int index, b2Vec2 pos)
{
    Q_ASSERT_X(index >= 0 && index < (int)m_vertices.size(), "MetaFixture::setVertexWorldPosition",
               "index < (int)m_vertices.size()");
    m_vertices[size_t(index)] = worldToLocal(pos);
}

void MetaFixture::setVertices(std::vector<b2Vec2>& vertices)
{
    m_vertices = vertices;
}

void MetaFixture::addVertex(b2Vec2 pos)
{
    m_vertices.push_back(pos);
}

int MetaFixture::addVertex(int index, b2Vec2 pos)
{
    // An index outside the list appends instead of failing, and the return value tells where the
    // vertex went. With 4 vertices, index 1 inserts and moves the old 1 to 3 up by one, while -1
    // and 4 both append and return 4.
    if (index < 0 || index >= getNumVertices()) {
        m_vertices.push_back(pos);
        return getNumVertices() - 1;
    }
    m_vertices.insert(m_vertices.begin() + index, pos);
    return index;
}

void MetaFixture::removeVertex(int index)
{
    if (index < 0 || index >= getNumVertices())
        return;
    m_vertices.erase(m_vertices.begin() + index);
}

// Vertex i moves to n - 1 - i, so vertex or segment indices remembered from before no longer fit,
// including those in the stored crossing set.
void MetaFixture::reverseWinding()
{
    std::reverse(m_vertices.begin(), m_vertices.end());
}

void MetaFixture::alterTransform(b2Mat33 mat, bool inWorldSpace)
{
    for (int i = 0; i < getNumVertices(); i++) {
        // In world space each vertex goes out through the body transform, through mat, and back
        // again. Each one depends only on itself, so changing them in place is sound.
        if (inWorldSpace)
            setVertexWorldPosition(i, b2Mul(mat, getVertexWorldPosition_simple(i)));
        else
            m_vertices[size_t(i)] = b2Mul(mat, m_vertices[size_t(i)]);
    }
}

float MetaFixture::getArea()
{
    return areaOfPolygon(m_vertices);
}

// ---- self-intersection

OutlineTestFlags MetaFixture::getOutlineTestFlags()
{
    OutlineTestFlags flags;
    for (Shape* s : m_shapes) {
        // A line or loop with a real radius sets no flag, and neither does any other kind of
        // shape, so an outline used only by those is not tested for crossings.
        if (s->getType() == MFST_POLYGON)
            flags.polygon = true;
        else if (s->getType() == MFST_LINE && s->radiusCountsAsZero())
            flags.openLine = true;
        else if (s->getType() == MFST_LOOP && s->radiusCountsAsZero())
            flags.closedLoop = true;
    }
    return flags;
}

bool MetaFixture::verticesLieApart() const
{
    // True when there are no shapes.
    return std::all_of(m_shapes.begin(), m_shapes.end(), [](const Shape* s) { return s->verticesLieApart(); });
}

void MetaFixture::updateSelfIntersectingSegments()
{
    const OutlineTestFlags flags = getOutlineTestFlags();
    // A polygon too long to divide has no pieces to keep from crossing, and
    // the search visits every pair of overlapping segment boxes: on a star of
    // 100,000 vertices, billions.
    if (flags.polygon && !flags.openLine && !flags.closedLoop
        && m_vertices.size() > size_t(g_maxDecomposedOutlineVertices)) {
        // Clearing matters: a set left from a shorter outline would go on marking segments. The
        // skip needs polygons alone, since a line or loop on the same outline still has to be
        // searched.
        m_selfIntersectingSegments.clear();
        return;
    }
    m_selfIntersectingSegments = sharedSelfIntersectingSegments(m_vertices, flags);
}

void MetaFixture::getTentativeSegmentPosition(int segment, b2Mat33 mat, std::set<int> moving, b2Vec2& start,
                                              b2Vec2& end, b2AABB& box)
{
    const OutlineSegment s = tentativeSegment(m_vertices, segment, mat, moving);
    start = s.start;
    end = s.end;
    box = s.box;
}

int MetaFixture::isSelfIntersectingWithVerticesTransformed(b2Mat33 mat, std::set<int>& moving,
                                                           std::set<int>& crossing)
{
    // Both early returns leave crossing as it was passed in. Otherwise the result is its whole
    // size, including entries the caller put there before. The stored set is not touched.
    if (m_shapes.empty())
        return 0;
    const OutlineTestFlags flags = getOutlineTestFlags();
    if (!flags.any())
        return 0;
    return findCrossingsWithVerticesTransformed(m_vertices, flags, mat, moving, crossing);
}

// ---- picking

bool MetaFixture::isMouseOverVertex(b2Vec2 worldPoint, float maxDistance, float& distance, int& index)
{
    distance = FLT_MAX;
    index = INT_MAX;
    if (m_vertices.empty())
        return false;
    for (int i = 0; i < getNumVertices(); i++) {
        const float d = (getVertexWorldPosition_simple(i) - worldPoint).Length();
        // The nearest vertex is reported even when it is too far away and the result is false. A
        // tie keeps the lower index, and INT_MAX is left only if no distance was below FLT_MAX.
        if (d < distance) {
            distance = d;
            index = i;
        }
    }
    return distance < maxDistance;
}

bool MetaFixture::getVertexSplitPoint(b2Vec2 worldPoint, float maxDistance, float& distance,
                                      metaVertexSplitInfo& info)
{
    distance = FLT_MAX;
    const int n = getNumVertices();
    if (n < 2)
        return false;
    for (int k = 0; k < n; k++) {
        const b2Vec2 a = getVertexWorldPosition_simple(k);
        // The modulo adds the closing segment whatever the shapes are: with 4 vertices, k = 3 runs
        // from vertex 3 to vertex 0. As above, info describes the nearest segment even when the
        // result is false, so check the result before using it.
        const b2Vec2 b = getVertexWorldPosition_simple((k + 1) % n);
        float fraction = 0;
        const float d = (closestPointOnLineToPoint(a, b, worldPoint, &fraction) - worldPoint).Length();
        if (d < distance) {
            distance = d;
            info.fixture = this;
            info.segmentIndex = k;
            info.segmentStart = a;
            info.segmentEnd = b;
            info.fraction = fraction;
        }
    }
    return maxDistance > distance;
}

bool MetaFixture::isMouseOver(b2Vec2 worldPoint, float maxDistance, float& distance)
{
    distance = FLT_MAX;
    // Once there are shapes they alone decide. Without any, the outline is picked as an open
    // chain, with no segment from the last vertex back to the first.
    if (!m_shapes.empty()) {
        bool hit = false;
        for (Shape* s : m_shapes) {
            float d = FLT_MAX;
            if (s->isPointOver(worldPoint, maxDistance, d) && d < distance) {
                distance = d;
                hit = true;
            }
        }
        return hit;
    }
    for (int i = 1; i < getNumVertices(); i++) {
        const b2Vec2 a = getVertexWorldPosition_simple(i - 1);
        const b2Vec2 b = getVertexWorldPosition_simple(i);
        const float d = (closestPointOnLineToPoint(a, b, worldPoint, nullptr) - worldPoint).Length();
        if (d < maxDistance && d < distance)
            distance = d;
    }
    return maxDistance > distance;
}

bool MetaFixture::reallyOverlapsAABB(b2AABB& box)
{
    const b2Vec2 size = box.upperBound - box.lowerBound;
    // Judged by area: a box of 0.0004 by 0.0004 has 1.6e-7 and is tested as a point at its centre,
    // while 0.001 by 0.001 has 1e-6 and is tested as a box.
    const bool isPoint = size.x * size.y < 1.7881393e-7f;
    for (Shape* s : m_shapes) {
        // Starting at the largest distance, so a click inside a circle hits it.
        float d = FLT_MAX;
        if (isPoint ? s->isPointOver(box.GetCenter(), 0, d) : s->reallyOverlapsAABB(box))
            return true;
    }
    return false;
}

// ---- shapes

Shape* MetaFixture::addShape(_metaFixtureShapeType type, b2Fixture* existing)
{
    // The fixture owns the new shape until removeShape or the destructor deletes it.
    Shape* shape = new Shape(this, type, existing);
    m_shapes.push_back(shape);
    return shape;
}

void MetaFixture::removeShape(int index)
{
    Q_ASSERT_X(index >= 0 && index < getNumShapes(), "MetaFixture::removeShape", "index < getNumShapes()");
    Q_ASSERT_X(m_shapes[size_t(index)]->getPieces().empty(), "MetaFixture::removeShape", "no pieces");
    delete m_shapes[size_t(index)];
    // Later shapes move down by one, so child indices fetched before are out of date.
    m_shapes.erase(m_shapes.begin() + index);
}

Shape* MetaFixture::getShape(int index)
{
    if (index < 0 || index >= getNumShapes())
        return nullptr;
    return m_shapes[size_t(index)];
}

int MetaFixture::getShapeChildIndex(Shape* shape)
{
    const auto it = std::find(m_shapes.begin(), m_shapes.end(), shape);
    return it == m_shapes.end() ? -1 : int(it - m_shapes.begin());
}

bool MetaFixture::setShapeType(int index, _metaFixtureShapeType type)
{
    Q_ASSERT_X(index >= 0 && index < getNumShapes(), "MetaFixture::setShapeType", "index < getNumShapes()");
    return m_shapes[size_t(index)]->setType(type);
}

bool MetaFixture::setShapeRadius(int index, float radius)
{
    Q_ASSERT_X(index >= 0 && index < getNumShapes(), "MetaFixture::setShapeRadius", "index < getNumShapes()");
    return m_shapes[size_t(index)]->setRadius(radius);
}

float MetaFixture::getShapeRadius(int index)
{
    Shape* s = getShape(index);
    // -1 marks an index with no shape.
    return s ? s->getRadius() : -1.0f;
}

int MetaFixture::getB2Fixtures(std::vector<b2Fixture*>& out)
{
    for (Shape* s : m_shapes)
        s->getB2Fixtures(out);
    // Entries already in out are counted too: 2 there before and 3 added give 5.
    return int(out.size());
}

void MetaFixture::constructB2Fixtures(EditorDocument* doc)
{
    PieceBatch batch;
    constructB2Fixtures(doc, batch);
}

void MetaFixture::constructB2Fixtures(EditorDocument* doc, PieceBatch& batch)
{
    for (Shape* s : m_shapes) {
        // Asked before each shape, since building one may stop the batch; a batch that arrives
        // stopped builds nothing.
        if (batch.stopped())
            return;
        s->constructFixtures(doc, batch);
    }
}

void MetaFixture::clearB2Fixtures(PieceBatch& batch)
{
    for (Shape* s : m_shapes)
        s->clearFixtures(batch);
}

float MetaFixture::getMass()
{
    float mass = 0;
    for (Shape* s : m_shapes)
        mass += s->getMass();
    return mass;
}

int MetaFixture::piecesLeftOutForMass() const
{
    int count = 0;
    for (const Shape* s : m_shapes)
        count += s->piecesLeftOutForMass();
    return count;
}

MetaFixture* fixtureOwning(ShapeOwner* owner)
{
    // Gives null for a null owner as well, so callers need only one check.
    return dynamic_cast<MetaFixture*>(owner);
}
