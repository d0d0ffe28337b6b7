#ifndef METAFIXTURE_H
#define METAFIXTURE_H

#include "geometry/Shape.h"
#include "items/FixtureOutline.h"
#include "items/MetaItem.h"

#include <json/json.h>

#include <atomic>
#include <set>
#include <vector>

class MetaBody;
class PieceBatch;
class MetaFixture;
class ScriptCommand;

// Moves on with every change of any fixture's filter and of the fixtures any
// document selects: what was worked out from the selected fixtures' filters
// is stale once it moved. Atomic: scripts edit from their own thread.
extern std::atomic<unsigned> g_fixtureFilterRevision;

// Where a segment of an outline could be split (world coordinates).
struct metaVertexSplitInfo
{
    MetaFixture* fixture = nullptr;
    int segmentIndex = -1;
    b2Vec2 segmentStart = b2Vec2(0, 0);
    b2Vec2 segmentEnd = b2Vec2(0, 0);
    float fraction = 0;
};

// The scene item for one fixture as the user edits it: a body-local outline,
// the shapes that turn it into Box2D fixtures, and the properties every one
// of those gets.
class MetaFixture : public MetaItem, public ShapeOwner
{
    Q_OBJECT

public:
    explicit MetaFixture(MetaBody* body);
    ~MetaFixture() override;

    int itemType() override { return MIT_FIXTURE; }
    QString itemTypeName() override { return QStringLiteral("fixture"); }
    QString getLocalizedTypeName(bool plural) override;
    // Body-local.
    b2Vec2 getCenter() override;
    b2Vec2 getCenterForLabelLine() override;

    MetaBody* getBody() { return m_body; }
    b2Fixture* getSourceFixture() { return m_sourceFixture; }
    void setSourceFixture(b2Fixture* fixture) { m_sourceFixture = fixture; }

    // ---- properties

    float getDensity() const { return m_density; }
    float getRestitution() const { return m_restitution; }
    float getFriction() const { return m_friction; }
    bool isSensor() const { return m_isSensor; }
    b2Filter getFilterData() const { return m_filter; }
    void setDensity(float density);
    void setRestitution(float restitution);
    void setFriction(float friction);
    void setSensor(bool sensor);
    void setFilterCategoryBits(int bits);
    void setFilterMaskBits(int bits);
    void setFilterGroupIndex(int group);
    void updateB2PropertiesOfShapes();
    b2FixtureDef getFixtureDef() override;
    void setPropertiesFromB2Fixture(b2Fixture* fixture);
    void setPropertiesFromB2FixtureDef(const b2FixtureDef& def);

    // ---- vertices (body-local)

    int getNumVertices() const { return int(m_vertices.size()); }
    const std::vector<b2Vec2>& getVertices() const override { return m_vertices; }
    b2Vec2 getVertexLocalPosition(int index) const { return m_vertices[size_t(index)]; }
    b2Vec2 getVertexWorldPosition_simple(int index);
    b2Vec2 getVertexWorldPosition(int index, const b2Transform& extra);
    void setVertexLocalPosition(int index, b2Vec2 pos);
    void setVertexWorldPosition(int index, b2Vec2 pos);
    void setVertices(std::vector<b2Vec2>& vertices);
    void addVertex(b2Vec2 pos);
    int addVertex(int index, b2Vec2 pos);
    void removeVertex(int index);
    // The flag asks for segment boxes, which are computed when needed instead.
    void addVertex(b2Vec2 pos, bool) { addVertex(pos); }
    int addVertex(int index, b2Vec2 pos, bool) { return addVertex(index, pos); }
    void removeVertex(int index, bool) { removeVertex(index); }
    void updateSegmentAABBs(int) {}
    void reverseWinding();
    void alterTransform(b2Mat33 mat, bool inWorldSpace);
    float getArea();

    // ---- self-intersection

    OutlineTestFlags getOutlineTestFlags();
    void updateSelfIntersectingSegments();
    bool isSelfIntersecting() const override { return !m_selfIntersectingSegments.empty(); }
    // Whether every shape finds the vertices far enough apart for the engine
    // (Shape::verticesLieApart): with isSelfIntersecting, what marks the
    // outline invalid.
    bool verticesLieApart() const;
    const std::set<int>& getSelfIntersectingSegments() const { return m_selfIntersectingSegments; }
    void getTentativeSegmentPosition(int segment, b2Mat33 mat, std::set<int> moving, b2Vec2& start,
                                     b2Vec2& end, b2AABB& box);
    int isSelfIntersectingWithVerticesTransformed(b2Mat33 mat, std::set<int>& moving, std::set<int>& crossing);

    // ---- picking (world coordinates)

    bool isMouseOverVertex(b2Vec2 worldPoint, float maxDistance, float& distance, int& index);
    bool getVertexSplitPoint(b2Vec2 worldPoint, float maxDistance, float& distance, metaVertexSplitInfo& info);
    bool isMouseOver(b2Vec2 worldPoint, float maxDistance, float& distance);
    bool reallyOverlapsAABB(b2AABB& box);

    // ---- shapes

    Shape* addShape(_metaFixtureShapeType type, b2Fixture* existing);
    // Deletes the shape, which must have no pieces (Shape::clearFixtures).
    void removeShape(int index);
    int getNumShapes() const { return int(m_shapes.size()); }
    Shape* getShape(int index);
    int getShapeChildIndex(Shape* shape) override;
    b2Body* getShapeB2Body() override;
    bool setShapeType(int index, _metaFixtureShapeType type);
    bool setShapeRadius(int index, float radius);
    float getShapeRadius(int index);
    // Adds the engine fixtures of its shapes to out, in the order they were
    // made (shape by shape); out's size.
    int getB2Fixtures(std::vector<b2Fixture*>& out);
    void constructB2Fixtures(EditorDocument* doc);
    // The same within a batch (geometry/PieceBatch.h); once the batch is
    // stopped no further shape is built, and the shapes left keep their pieces.
    void constructB2Fixtures(EditorDocument* doc, PieceBatch& batch);
    // Destroys the engine fixtures of its shapes within the batch.
    void clearB2Fixtures(PieceBatch& batch);
    float getMass();
    // Whether its last construction left a piece out for its mass; how many.
    bool leftPiecesOutForMass() const { return piecesLeftOutForMass() > 0; }
    int piecesLeftOutForMass() const;

    // ---- drawing (MetaFixture_draw.cpp): GL, GUI thread, inside a view's frame

    // mat maps body-local points to the drawing space (body transform included).
    // A colour of (0, 0, 0, 0) stands for the body's colour.
    void drawB2Fixtures(const b2Mat33& mat, float startAngle, float pixelsPerUnit, QColor colour,
                        float internalEdgeAlpha, bool radiusLine);
    void drawB2FixturesForObject(const b2Mat33& mat, float startAngle, float pixelsPerUnit, QColor colour,
                                 float internalEdgeAlpha, bool radiusLine);
    // Asks the processor for what drawB2Fixtures reads at one depth of
    // pointers from the item (0 the item, up to s_drawingDepths - 1). A pass
    // over many fixtures asks for the depths of fixtures ahead of the one it
    // draws, shallow ones further ahead, so that each depth's pointers are in
    // the cache when the next depth reads them and the drawing does not wait
    // on memory at every depth.
    static constexpr int s_drawingDepths = 5;
    void prefetchForDrawing(int depth) const;
    void drawConnectingLineToBody(b2Transform& extra, QColor colour, float width);
    // mat applies after the body transform. The body nub is the views' and is
    // not drawn here yet (withBodyNub, nubSize and bodyNubLines are unused).
    void drawNub(EditorDocument* doc, float pixelsPerUnit, const b2Mat33& mat, float startAngle,
                 const QColor& colour, bool withBodyNub, float nubSize, bool bodyNubLines, bool withLineToBody,
                 bool radiusLine);
    void drawVertexNub(int index, const b2Mat33& mat, QColor colour, float pointSize);
    void drawSelfIntersectingSegments(float pixelsPerUnit);
    void drawShapeVertices(const b2Transform& extra, bool asCircles, float radius);
    void drawNubForVertexTransformUI(int shapeIndex, int vertexIndex, EditorDocument* doc, float size,
                                     const b2Mat33& mat, const QColor& colour, bool, float, bool, bool);

    // ---- undo texts of outline edits (built before the change, not pushed)

    ScriptCommand* getAlterTransformScriptCommand(EditorDocument* doc, b2Mat33 mat, bool inWorldSpace);
    ScriptCommand* getSetVerticesScriptCommand(EditorDocument* doc, std::vector<b2Vec2>& newVertices);

    // ---- item JSON

    Json::Value writeToInternalJsonValues(EditorDocument* doc);
    Json::Value writeToClipboardJsonValues(EditorDocument* doc) { return writeToInternalJsonValues(doc); }
    // The properties, vertices and shapes of item JSON (the reader behind
    // MetaBody::addFixture). Never throws: wrong types and unusable numbers
    // take defaults with a WARNING. Gives the indices of the shape elements
    // it refused (an unknown type, too few vertices for it), each with an
    // ERROR, and of the vertices it left out (a component that is no finite
    // number), each with a WARNING.
    struct ReadGaps
    {
        std::vector<Json::ArrayIndex> shapes;
        std::vector<int> vertices;
    };
    ReadGaps readFromJson(const Json::Value& value, const QString& nameForMessages);

private:
    b2Vec2 worldToLocal(b2Vec2 world);
    void drawPiecesOfShapes(const b2Mat33& mat, float startAngle, float pixelsPerUnit, const QColor& colour,
                            float internalEdgeAlpha, bool radiusLine, int stipple);
    b2Transform bodyTransform();

    b2Fixture* m_sourceFixture;
    MetaBody* m_body;
    std::vector<b2Vec2> m_vertices;
    std::set<int> m_selfIntersectingSegments;
    std::vector<Shape*> m_shapes;
    float m_density;
    float m_restitution;
    float m_friction;
    bool m_isSensor;
    b2Filter m_filter;
};

// The fixture a shape's owner is, or null for an owner that is no fixture:
// a shape knows its owner only as a ShapeOwner, so the kind is checked.
MetaFixture* fixtureOwning(ShapeOwner* owner);

#endif
