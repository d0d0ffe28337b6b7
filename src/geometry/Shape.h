#ifndef SHAPE_H
#define SHAPE_H

#include <box2d/box2d.h>
#include <json/json.h>

#include <QColor>
#include <QString>

#include <atomic>
#include <cmath>
#include <set>
#include <vector>

class EditorDocument;
class PieceBatch;
class Shape;

enum _metaFixtureShapeType {
    MFST_CIRCLE = 0,
    MFST_POLYGON = 1,
    MFST_LINE = 2,
    MFST_LOOP = 3,
};

// True while worlds are gathered for export or playback; then a refused
// circle radius only sets g_shapeTooSmallDuringGather, reported once afterwards.
extern bool g_gatheringWorlds;
extern bool g_shapeTooSmallDuringGather;

// What a shape reads of the fixture item it belongs to: the outline in body
// coordinates, whether it crosses itself, the physical properties and the
// engine body of its pieces, and the shape's place in the fixture's list.
class ShapeOwner
{
public:
    virtual const std::vector<b2Vec2>& getVertices() const = 0;
    virtual bool isSelfIntersecting() const = 0;
    virtual b2FixtureDef getFixtureDef() = 0;
    // Null while the fixture is on no body.
    virtual b2Body* getShapeB2Body() = 0;
    virtual int getShapeChildIndex(Shape* shape) = 0;

protected:
    ~ShapeOwner() = default;
};

// One way a fixture's outline becomes physics: circles on the vertices, a
// polygon, an open line or a closed loop, with an optional radius. Owns the
// Box2D fixtures (pieces) built for it on the owner's body.
class Shape
{
public:
    // The smallest radius: a circle needs at least this, and a rounding
    // below it counts as zero. Compared widened to double, so the float
    // nearest 0.005 lies below it, for every judgement alike (the setters,
    // construction, drawing, both readers): a rounded outline's vertex
    // circles then always read back as circles.
    static constexpr double s_minimumRadius = 0.005;
    // Whether a circle of this radius is built (and taken by setRadius), and
    // a rounding of it kept.
    static bool isCircleRadius(float radius) { return double(radius) >= s_minimumRadius && std::isfinite(radius); }
    // Why both readers make no circle of a radius they read, naming the
    // bound ("-1 is below 0", "0.00100000005 is below 0.005"); empty for a
    // circle radius.
    static QString circleRadiusFault(float radius);

    Shape(ShapeOwner* owner, _metaFixtureShapeType type, b2Fixture* existing);
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    static int getNumShapeTypes() { return 4; }
    static QString getShapeTypeName(int type);
    // The word of item JSON; "unknown" for other values.
    static const char* getShapeTypeJsonName(int type);
    // -1 for an unknown word.
    static int shapeTypeFromJsonName(const std::string& name);

    ShapeOwner* getOwner() const { return m_owner; }
    _metaFixtureShapeType getType() const { return m_type; }
    float getRadius() const { return m_radius; }
    // Used by construction, hit tests and drawing.
    bool radiusCountsAsZero() const { return !isCircleRadius(m_radius); }

    bool setType(_metaFixtureShapeType type);
    bool setRadius(float radius);
    // Keeps the type valid for the owner's vertex count after a removal,
    // through the document's recorded setters (defined with the document).
    void onVerticesRemoved(EditorDocument* doc);

    void setFriction(float friction);
    void setRestitution(float restitution);
    void setDensity(float density);
    // The density the engine is given for a fixture's: its own, or 0 where
    // the engine would assert on it.
    static float densityForEngine(float density);
    void setSensor(bool sensor);
    void setFilterData(b2Filter filter);

    float getMass();
    // The pieces left out for their mass since the last construction.
    int piecesLeftOutForMass() const { return m_refusedPieces; }
    // The shape a piece made by a shape belongs to. A shape's pieces go
    // before it does, or with their body.
    static Shape* ofPiece(b2Fixture* piece);
    // Destroys a piece of the shape (for the batch) whose mass its body
    // cannot hold, counting it; its warning comes from reportPiecesLeftOut.
    void leaveOutPiece(b2Fixture* piece, PieceBatch& batch);
    void reportPiecesLeftOut() const;
    // Whether any shape has pieces left out for their mass: only then can
    // taking a fixture away give another its pieces back.
    static bool anyLeavesPiecesOut() { return s_shapesLeavingPiecesOut.load() > 0; }
    int getNumEdges();
    bool reallyOverlapsAABB(const b2AABB& box);
    // distance is in and out: only ever lowered.
    bool isPointOver(b2Vec2 point, float tolerance, float& distance);

    // ---- construction (Shape_construct.cpp)

    // Replaces the pieces by new ones built from the owner's outline; doc only
    // names the fixture in messages and may be null.
    void constructFixtures(EditorDocument* doc);
    // The same within a batch (geometry/PieceBatch.h), which tells it the
    // pieces made and owes their body its mass update.
    void constructFixtures(EditorDocument* doc, PieceBatch& batch);
    // The document's name of a shape owner's fixture; the document installs
    // it (setFixtureNamer). Without one the messages name no fixture.
    using FixtureNamer = QString (*)(EditorDocument* doc, ShapeOwner* owner);
    static void setFixtureNamer(FixtureNamer namer);
    // The same, with the fixture's name for the messages.
    void constructPieces(const QString& fixtureName);
    void constructPieces(const QString& fixtureName, PieceBatch& batch);
    void clearFixtures();
    // The same within a batch.
    void clearFixtures(PieceBatch& batch);
    // When the construction of shapes, one for each of body's fixtures in
    // the order they were made, would destroy those fixtures and make
    // exactly the same again (shapes, properties, order, nothing refused or
    // logged) leaving the body as it was but for its mass data, keeps each
    // fixture as its shape's only piece, resets the body's mass data as the
    // construction would, and returns true. Looks at polygons of one convex
    // piece and at circles on one vertex; false for anything else.
    static bool keepIfRemade(b2Body* body, const std::vector<Shape*>& shapes);
    // Whether the owner's vertices lie far enough apart for the engine to
    // take this shape's outline: each from the next, and for every shape but
    // a line, which ends where it ends, the last from the first too.
    bool verticesLieApart() const;
    void getB2Fixtures(std::vector<b2Fixture*>& out);
    int getNumPieces() const { return int(m_pieces.size()); }
    const std::vector<b2Fixture*>& getPieces() const { return m_pieces; }

    // ---- drawing (Shape_draw.cpp); GL, inside a view's frame

    // Segments of a circle piece: 22 to 256, from its size on screen.
    static int circlePieceSegmentCount(float radius, float pixelsPerUnit);
    // Segments of an arc or cap of the rounded outline (span in radians).
    static int arcSegmentCount(float span, float pixelsPerUnit, float radius);

    void drawB2Fixtures(const b2Mat33& matrix, float startAngle, const QColor& colour, float pixelsPerUnit,
                        float internalEdgeAlpha, bool radiusLine, int stipple);
    void drawFatSurfaceOutline(const b2Mat33& matrix, const QColor& colour, float pixelsPerUnit,
                               float lineWidth, int stipple);
    void drawConnectingLinesToFixture(b2Transform& transform, QColor colour, float stipple);
    void drawNubForVertexTransformUI(int vertexIndex, const b2Mat33& matrix, const QColor& colour,
                                     float pixelsPerUnit);

    Json::Value writeToInternalJsonValues(bool humanReadable);

private:
    static bool queueInvalidSettingsNotice(const QString& text);
    b2Body* ownerBody();
    int ownerVertexCount() const { return int(m_owner->getVertices().size()); }
    b2Vec2 ownerVertexInWorld(int index);
    bool edgesPointOver(b2Vec2 point, float tolerance, float& distance, bool closed);
    void clearPieces(b2Body* body, PieceBatch& batch);
    // Whether a construction would make piece alone, the same to the bit
    // (keepIfRemade).
    bool remakes(b2Fixture* piece);
    // The batch judges the body's mass as a whole when it finishes.
    void addPiece(const b2Shape& shape);
    bool hasVerticesForType(const QString& fixtureName);
    void constructFixtures_Circle();
    void constructFixtures_Polygon(const QString& fixtureName);
    void constructFixtures_Line(const QString& fixtureName);
    void constructFixtures_Loop(const QString& fixtureName);
    // A line (open) or a loop (closed): a chain, or with a radius the rounded outline.
    void constructOpenOrClosedOutline(const QString& fixtureName, bool closed);
    void constructChain(const QString& fixtureName, bool closed);
    // A circle of the shape's radius on every finite vertex.
    void addVertexCircles();
    void constructRoundedOutline(bool closed);
    void drawFatSide(const std::vector<b2Vec2>& points, int edges, float sign, const QColor& colour,
                     float pixelsPerUnit, float lineWidth, int stipple);


    ShapeOwner* m_owner;
    std::vector<b2Fixture*> m_pieces;
    _metaFixtureShapeType m_type;
    float m_radius;
    int m_refusedPieces = 0; // since the last construction
    static std::atomic<int> s_shapesLeavingPiecesOut;
    QString m_fixtureName;   // of the last construction, for the warning
    PieceBatch* m_batch = nullptr; // while a construction runs
};

#endif
