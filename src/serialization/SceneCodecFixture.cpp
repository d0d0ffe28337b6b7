/*
 * Turns a fixture into its JSON record and a record back into a fixture. Writing leaves out
 * material and filter values equal to the reader's defaults, so the defaults in b2j and
 * j2b2Fixture must change together. The shape goes into one member named after its type, which the
 * reader uses to choose the shape to build. Reading checks the geometry before the engine gets it,
 * and a refused record gives null. The caller sets m_readingWhere beforehand for the messages and
 * settles the body's mass afterwards, since fixtures are made here without a mass update.
 */
#include "serialization/SceneCodec.h"
#include "serialization/exportFilter.h"

#include "app/Log.h"
#include "app/kelpmath.h"
#include "app/valueRange.h"
#include "app/readingMessages.h"
#include "geometry/Shape.h"
#include "geometry/polygonPieces.h"

#include <cfloat>
#include <cmath>

// Fixture records: material, 32-bit filter and exactly one shape.

void SceneCodec::writeShape(b2Fixture* fixture, Json::Value& record)
{
    // Asks by path alone, so the answer does not depend on the fixture, unlike the properties that
    // b2j asks about.
    auto passes = [&](const char* path) { return shouldExport_general(identifier("/world/body/fixture/", path)); };
    b2Shape* shape = fixture->GetShape();
    switch (shape->GetType()) {
    case b2Shape::e_circle: {
        if (!passes("circle"))
            break;
        b2CircleShape* circle = static_cast<b2CircleShape*>(shape);
        Json::Value& out = record["circle"];
        // Made an object at once, so that a circle with both members filtered out is still written
        // as {}. A null would read back as no circle at all. The other shapes do the same.
        out = Json::Value(Json::objectValue);
        if (passes("circle/radius"))
            floatToJson("radius", circle->m_radius, out);
        if (passes("circle/center"))
            vecToJson("center", circle->m_p, out, -1);
        break;
    }
    case b2Shape::e_edge: {
        if (!passes("edge"))
            break;
        b2EdgeShape* edge = static_cast<b2EdgeShape*>(shape);
        Json::Value& out = record["edge"];
        out = Json::Value(Json::objectValue);
        if (passes("edge/vertex1"))
            vecToJson("vertex1", edge->m_vertex1, out, -1);
        if (passes("edge/vertex2"))
            vecToJson("vertex2", edge->m_vertex2, out, -1);
        // The flag and the vertex are separate members, but the reader looks at vertex0 when
        // hasVertex0 is true; an export without the flag loses the neighbour too. The same goes
        // for vertex3 and for the chain's ends.
        if (edge->m_hasVertex0 && passes("edge/hasVertex0"))
            out["hasVertex0"] = true;
        if (edge->m_hasVertex3 && passes("edge/hasVertex3"))
            out["hasVertex3"] = true;
        if (edge->m_hasVertex0 && passes("edge/vertex0"))
            vecToJson("vertex0", edge->m_vertex0, out, -1);
        if (edge->m_hasVertex3 && passes("edge/vertex3"))
            vecToJson("vertex3", edge->m_vertex3, out, -1);
        break;
    }
    case b2Shape::e_polygon: {
        if (!passes("polygon"))
            break;
        b2PolygonShape* polygon = static_cast<b2PolygonShape*>(shape);
        Json::Value& out = record["polygon"];
        out = Json::Value(Json::objectValue);
        // The index gives each vertex its place in the list, where the single vectors pass -1. The
        // second bound keeps the loop within the shape's fixed array.
        if (passes("polygon/vertices"))
            for (int32 i = 0; i < polygon->m_count && i < b2_maxPolygonVertices; i++)
                vecToJson("vertices", polygon->m_vertices[i], out, i);
        break;
    }
    case b2Shape::e_chain: {
        if (!passes("chain"))
            break;
        b2ChainShape* chain = static_cast<b2ChainShape*>(shape);
        Json::Value& out = record["chain"];
        out = Json::Value(Json::objectValue);
        // The engine stores a loop with its first vertex repeated at the end, so a loop of 3
        // vertices is written as a chain of 4 whose last equals its first.
        if (passes("chain/vertices"))
            for (int32 i = 0; i < chain->m_count; i++)
                vecToJson("vertices", chain->m_vertices[i], out, i);
        if (chain->m_hasPrevVertex && passes("chain/hasPrevVertex"))
            out["hasPrevVertex"] = true;
        if (chain->m_hasNextVertex && passes("chain/hasNextVertex"))
            out["hasNextVertex"] = true;
        if (chain->m_hasPrevVertex && passes("chain/prevVertex"))
            vecToJson("prevVertex", chain->m_prevVertex, out, -1);
        if (chain->m_hasNextVertex && passes("chain/nextVertex"))
            vecToJson("nextVertex", chain->m_nextVertex, out, -1);
        break;
    }
    default:
        // Through the log: the record may be on its way into standard output.
        g_log.log(LL_WARNING, "Unknown shape type : %d", int(shape->GetType()));
    }
}

Json::Value SceneCodec::b2j(b2Fixture* fixture)
{
    Json::Value record;
    auto passes = [&](const char* key) {
        return shouldExportProperty_fixture(fixture, identifier("/world/body/fixture/", key));
    };
    const std::string name = getFixtureName(fixture);
    if (!name.empty() && passes("name"))
        record["name"] = name;
    if (fixture->GetRestitution() != 0 && passes("restitution"))
        floatToJson("restitution", fixture->GetRestitution(), record);
    if (fixture->GetFriction() != 0 && passes("friction"))
        floatToJson("friction", fixture->GetFriction(), record);
    // Comes from exportedDensity, not GetDensity, so the number written need not be the fixture's
    // own.
    if (const float density = exportedDensity(fixture); density != 0)
        floatToJson("density", density, record);
    if (fixture->IsSensor() && passes("sensor"))
        record["sensor"] = true;
    const b2Filter& filter = fixture->GetFilterData();
    // Written unsigned to keep all 32 bits: a mask of 0xFFFFFFFF becomes 4294967295 and not -1. A
    // mask of 0xFFFF is left out, as the reader assumes it.
    if (filter.categoryBits != 1 && passes("filter-categoryBits"))
        record["filter-categoryBits"] = Json::UInt(filter.categoryBits);
    if (filter.maskBits != 0xFFFF && passes("filter-maskBits"))
        record["filter-maskBits"] = Json::UInt(filter.maskBits);
    // Signed, as the sign matters to the engine: fixtures sharing a negative group do not collide,
    // those sharing a positive one do.
    if (filter.groupIndex != 0 && passes("filter-groupIndex"))
        record["filter-groupIndex"] = Json::Int(filter.groupIndex);

    writeShape(fixture, record);

    if (shouldExport_general("/world/body/fixture/customProperties")) {
        Json::Value custom = writeCustomPropertiesToJson_general(fixture, CPHT_FIXTURE);
        if (!custom.empty())
            record["customProperties"] = std::move(custom);
    }
    return record;
}

// Null means that no fixture was made. The body is left unchanged in that case, as CreateFixture
// is the last step.
b2Fixture* SceneCodec::j2b2Fixture(b2Body* body, const Json::Value& record)
{
    if (record.isNull())
        return nullptr;
    const std::string where = m_readingWhere;
    b2FixtureDef def;
    // A missing value is read as what b2j leaves out, not as the engine's own default. For
    // friction that is 0, where a fresh b2FixtureDef holds 0.2; without the explicit 0 a
    // frictionless fixture would come back with friction.
    def.restitution = readJsonFloat(record, "restitution", 0, m_readRule);
    // The engine asserts on a negative density and mixes frictions through a square root.
    def.friction = readJsonFloat(record, "friction", 0, m_readRule, s_nonNegativeRange);
    def.density = readJsonFloat(record, "density", 0, m_readRule, s_nonNegativeRange);
    def.isSensor = readJsonBool(record, "sensor", false, m_readRule);
    def.filter.categoryBits = readJsonUInt(record, "filter-categoryBits", 1, m_readRule);
    def.filter.maskBits = readJsonUInt(record, "filter-maskBits", 0xFFFF, m_readRule);
    def.filter.groupIndex = readJsonInt(record, "filter-groupIndex", 0, m_readRule);

    // Returns nullptr so that a branch can refuse and leave in one statement.
    auto refuse = [&](const std::string& why) {
        refuseRecord(where, why);
        return nullptr;
    };

    // Declared outside the branches because def.shape points at one of them until CreateFixture,
    // which clones the shape. Moved into a branch, the shape would be gone before it is used.
    b2CircleShape circle;
    b2EdgeShape edge;
    b2ChainShape chain;
    b2PolygonShape polygon;
    std::vector<b2Vec2> vertices;

    // The first shape present wins, in the order of these tests: a record with both "circle" and
    // "polygon" becomes a circle. A null member counts as missing.
    if (!jsonMember(record, "circle").isNull()) {
        const Json::Value& shape = record["circle"];
        // A radius reaches as far as a coordinate: the same limit.
        circle.m_radius = readJsonFloat(shape, "radius", 0, m_readRule, -FLT_MAX, s_maxSceneCoordinate);
        circle.m_p = withinScene(readJsonVec(shape, "center", b2Vec2(0, 0), m_readRule), "center");
        // No circle below the smallest radius, as the scene-file reader leaves such a circle shape out.
        const QString radiusFault = Shape::circleRadiusFault(circle.m_radius);
        if (!radiusFault.isEmpty())
            return refuse("\"circle.radius\" " + radiusFault.toStdString());
        def.shape = &circle;
    } else if (!jsonMember(record, "edge").isNull()) {
        const Json::Value& shape = record["edge"];
        const b2Vec2 v1 = withinScene(readJsonVec(shape, "vertex1", b2Vec2(0, 0), m_readRule), "vertex1");
        const b2Vec2 v2 = withinScene(readJsonVec(shape, "vertex2", b2Vec2(0, 0), m_readRule), "vertex2");
        edge.SetTwoSided(v1, v2);
        // Neighbour vertices count when their flags are true; a vertex0 without hasVertex0 is not
        // looked at.
        edge.m_hasVertex0 = readJsonBool(shape, "hasVertex0", false, m_readRule);
        edge.m_hasVertex3 = readJsonBool(shape, "hasVertex3", false, m_readRule);
        if (edge.m_hasVertex0)
            edge.m_vertex0 = withinScene(readJsonVec(shape, "vertex0", b2Vec2(0, 0), m_readRule), "vertex0");
        if (edge.m_hasVertex3)
            edge.m_vertex3 = withinScene(readJsonVec(shape, "vertex3", b2Vec2(0, 0), m_readRule), "vertex3");
        def.shape = &edge;
    } else if (!jsonMember(record, "loop").isNull()) {
        // Accepted on reading, though writeShape has no "loop" member and writes the same shape
        // under "chain".
        if (!readVertices(record["loop"], vertices))
            return nullptr; // refused, naming the component
        // The engine asserts on fewer, so the count is settled before CreateLoop.
        if (vertices.size() < 3)
            return refuse("a loop needs at least 3 vertices");
        // The loop closes itself: a last vertex on the first is a pair too close.
        if (!chainVerticesApart(vertices, true))
            return refuse("loop vertices closer together than the engine allows");
        // The closing vertex is added by the engine: 4 corners in the record become 5 stored
        // vertices.
        chain.CreateLoop(vertices.data(), int32(vertices.size()));
        def.shape = &chain;
    } else if (!jsonMember(record, "chain").isNull()) {
        const Json::Value& shape = record["chain"];
        if (!readVertices(shape, vertices))
            return nullptr; // refused, naming the component
        // Two vertices make one segment, the least that CreateChain accepts.
        if (vertices.size() < 2)
            return refuse("a chain needs at least 2 vertices");
        // An open chain may end where it starts: that is how loops are written.
        if (!chainVerticesApart(vertices, false))
            return refuse("chain vertices closer together than the engine allows");
        chain.CreateChain(vertices.data(), int32(vertices.size()));
        if (readJsonBool(shape, "hasPrevVertex", false, m_readRule))
            chain.SetPrevVertex(withinScene(readJsonVec(shape, "prevVertex", b2Vec2(0, 0), m_readRule), "prevVertex"));
        if (readJsonBool(shape, "hasNextVertex", false, m_readRule))
            chain.SetNextVertex(withinScene(readJsonVec(shape, "nextVertex", b2Vec2(0, 0), m_readRule), "nextVertex"));
        def.shape = &chain;
    } else if (!jsonMember(record, "polygon").isNull()) {
        const Json::Value& shape = record["polygon"];
        // Counted from the "x" list before the vertices are read, so that an oversized polygon is
        // refused by its count. A missing list, or one that is not an array, counts as 0 and is
        // refused as too short.
        const Json::Value& xs = jsonMember(jsonMember(shape, "vertices"), "x");
        const size_t n = xs.isArray() ? xs.size() : 0;
        if (n > b2_maxPolygonVertices)
            return refuse("a polygon of more than " + std::to_string(b2_maxPolygonVertices) + " vertices");
        if (n < 2)
            return refuse("a polygon of fewer than 2 vertices");
        if (!readVertices(shape, vertices))
            return nullptr; // refused, naming the component
        // Two points enclose no area and cannot be a polygon, so they are kept as an edge with a
        // message. An edge adds no mass, whatever the density, and the next export writes it under
        // "edge".
        if (n == 2) {
            reportProblem("Read " + where + " as an edge: a polygon of 2 vertices");
            edge.SetTwoSided(vertices[0], vertices[1]);
            def.shape = &edge;
        } else {
            // Tested before Set, because Set builds a convex hull from the points and its outcome
            // is not looked at here.
            if (!engineKeepsPolygon(vertices))
                return refuse("a polygon whose hull is degenerate");
            // Being a hull, the stored polygon may list its vertices in another order than the
            // record.
            polygon.Set(vertices.data(), int32(n));
            def.shape = &polygon;
        }
    } else {
        // No known shape member: nothing is made, and no refusal is recorded here.
        return nullptr;
    }
    // The body's mass is judged as a whole once all its fixtures are made.
    return body->CreateFixture(&def, false);
}
