/*
 * Checks how a fixture finds its centre, passes through JSON, writes the scripts that undo and
 * redo its edits, and answers mouse hits. Each test, or each row of a table, builds its own
 * FixtureScene, so ids and names start afresh. JSON goes in through the body's addFixture and
 * comes out through writeToInternalJsonValues, and some tests run the two in a circle. Problems in
 * the input are expected in a LogCapture, not as exceptions.
 */
#include "fixtureScene.h"

#include "app/jsonnumbers.h"
#include "app/kelpmath.h"
#include "app/Settings.h"
#include "document/ScriptCommand.h"
#include "items/customPropertyJson.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

Json::Value parse(const char* text)
{
    // The reader's result is not looked at, so this suits literals that are well-formed JSON. Text
    // that breaks off goes through the addFixture overload that takes a QString and parses it
    // itself.
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

// Id 0 leaves the choice to the document. Another id is a request, which is not granted when a
// fixture already holds it. The result can be null, as for JSON that is not an object.
MetaFixture* read(FixtureScene& scene, const char* text, int id = 0, bool constructNow = false)
{
    Json::Value v = parse(text);
    return scene.body->addFixture(&scene.doc, id, v, constructNow);
}

// The first shape decides: a polygon there gives the area centroid, while a line there, or no
// shape at all, gives the mean of the vertices. With a signed area of zero the centroid would need
// a division by zero, so the mean is expected then too.
TEST(FixtureCenter, CentroidOrVertexMean)
{
    struct Case {
        const char* name;
        std::vector<b2Vec2> vertices;
        std::vector<_metaFixtureShapeType> shapes;
        bool rebuild;
        b2Vec2 expected;
    };
    // A 2 × 2 square with a fifth vertex in the middle of its top edge. That vertex leaves the
    // centroid at (1, 1) but lifts the mean height to (0 + 0 + 2 + 2 + 2) / 5 = 1.2, so the two
    // kinds of centre can be told apart.
    const std::vector<b2Vec2> house = {{0, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}};
    // The edges cross and the two triangles wind in opposite directions: the shoelace terms are 0,
    // -1, 1 and 0, which sum to no area.
    const std::vector<b2Vec2> bowTie = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    const Case cases[] = {
        {"empty", {}, {MFST_POLYGON}, false, b2Vec2(0, 0)},
        {"one vertex", {{3, 4}}, {}, false, b2Vec2(3, 4)},
        {"two vertices", {{0, 0}, {2, 4}}, {MFST_LINE}, false, b2Vec2(1, 2)},
        {"polygon centroid", house, {MFST_POLYGON}, false, b2Vec2(1, 1)},
        {"reversed polygon centroid", {{0, 2}, {1, 2}, {2, 2}, {2, 0}, {0, 0}}, {MFST_POLYGON}, false, b2Vec2(1, 1)},
        {"line first: vertex mean", house, {MFST_LINE, MFST_POLYGON}, false, b2Vec2(1, 1.2f)},
        {"no shapes: vertex mean", house, {}, false, b2Vec2(1, 1.2f)},
        {"bow-tie after rebuild: vertex mean", bowTie, {MFST_POLYGON}, true, b2Vec2(0.5f, 0.5f)},
        {"collinear: finite vertex mean", {{0, 0}, {1, 0}, {3, 0}}, {MFST_POLYGON}, false, b2Vec2(4.0f / 3, 0)},
    };
    for (const Case& c : cases) {
        FixtureScene scene;
        // The rows hold vectors, which do not convert to the initializer lists the helper takes.
        // Vertices and shapes are therefore added by hand, in the helper's order.
        MetaFixture* f = scene.fixture({});
        for (b2Vec2 v : c.vertices)
            f->addVertex(v);
        for (auto t : c.shapes)
            f->addShape(t, nullptr);
        // The bow-tie row wants its centre after the crossing edges have been looked up. The
        // collinear row has to give a finite result without this step.
        if (c.rebuild)
            f->updateSelfIntersectingSegments();
        EXPECT_NEAR(c.expected.x, f->getCenter().x, 1e-5) << c.name;
        EXPECT_NEAR(c.expected.y, f->getCenter().y, 1e-5) << c.name;
    }
}

TEST(FixtureJson, NewFixtureWritesOnlyWhatDiffersFromTheReadersDefaults)
{
    FixtureScene scene;
    MetaFixture* f = scene.fixture({{0, 0}, {1, 0}, {1, 1}}, {{MFST_POLYGON, 0}});
    // asFloat below needs a number in the JSON value and throws on text, so the readable form is
    // chosen.
    scene.doc.setUseHumanReadableFloats(true);
    const Json::Value v = f->writeToInternalJsonValues(&scene.doc);
    // Member names come back sorted, hence the alphabetical list. Friction is written because a
    // new fixture has 0.2 while the reader takes 0 for a missing entry; density, restitution and
    // the filter match the reader's defaults and stay out.
    EXPECT_EQ((std::vector<std::string>{"friction", "name", "shapes", "vertices"}), v.getMemberNames());
    EXPECT_FLOAT_EQ(0.2f, v["friction"].asFloat());
    EXPECT_EQ("polygon", v["shapes"][0]["type"].asString());
    EXPECT_FALSE(v["shapes"][0].isMember("radius"));

    // Friction 0 is the reader's default: omitted, and read back as 0, not 0.2.
    f->setFriction(0);
    Json::Value w = f->writeToInternalJsonValues(&scene.doc);
    EXPECT_FALSE(w.isMember("friction"));
    MetaFixture* back = scene.body->addFixture(&scene.doc, 0, w, false);
    EXPECT_EQ(0, back->getFriction());
}

TEST(FixtureJson, EveryFieldSurvivesAWriteAndRead)
{
    for (bool readable : {true, false}) {
        FixtureScene scene;
        scene.doc.setUseHumanReadableFloats(readable);
        // Values such as 0.1, 1e-7 and 1/3 have no exact short decimal form. The comparisons below
        // use plain equality, so losing even the last bit in either number form fails the test.
        MetaFixture* f = scene.fixture({{0.1f, -123.4567f}, {1e-7f, 3}, {-2.5f, 1.0f / 3}}, {{MFST_LOOP, 0.25f}, {MFST_CIRCLE, 0.75f}});
        scene.doc.setNameOfFixture(f, QString::fromUtf8("Flosse \xc3\xa4"));
        f->setDensity(2.5f);
        f->setRestitution(0.3f);
        f->setFriction(0.7f);
        f->setSensor(true);
        // The argument is an int, so 0xFFFFFFFF arrives as -1. The JSON must still hold the mask
        // as the unsigned 4294967295, while the group index, which is signed, keeps its -3.
        f->setFilterCategoryBits(int(0x80000000u));
        f->setFilterMaskBits(int(0xFFFFFFFFu));
        f->setFilterGroupIndex(-3);
        // The literal is split before the e because a hex escape takes every hex digit that
        // follows, and e is one.
        f->setCustomProperty_float(QString::fromUtf8("gr\xc3\xb6\xc3\x9f" "e"), 1.5f);
        f->setCustomProperty_string("tag", QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"));

        Json::Value v = f->writeToInternalJsonValues(&scene.doc);
        EXPECT_EQ(4294967295u, v["filter-maskBits"].asUInt());
        EXPECT_EQ(-3, v["filter-groupIndex"].asInt());
        // Through text, as in a file.
        QString text = QString::fromStdString(Json::FastWriter().write(v));
        // This overload parses the text itself, so the trip also covers UTF-8 in the name, the
        // property key and the property value. Id 0 lets the second fixture get its own id beside
        // the first.
        MetaFixture* g = scene.body->addFixture(&scene.doc, 0, text, false);
        ASSERT_NE(nullptr, g);

        EXPECT_EQ(QString::fromUtf8("Flosse \xc3\xa4"), scene.doc.getNameOfFixture(g));
        EXPECT_EQ(2.5f, g->getDensity());
        EXPECT_EQ(0.3f, g->getRestitution());
        EXPECT_EQ(0.7f, g->getFriction());
        EXPECT_TRUE(g->isSensor());
        EXPECT_EQ(0x80000000u, g->getFilterData().categoryBits);
        EXPECT_EQ(0xFFFFFFFFu, g->getFilterData().maskBits);
        EXPECT_EQ(-3, g->getFilterData().groupIndex);
        ASSERT_EQ(3, g->getNumVertices());
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(f->getVertexLocalPosition(i), g->getVertexLocalPosition(i)) << readable << i;
        ASSERT_EQ(2, g->getNumShapes());
        EXPECT_EQ(MFST_LOOP, g->getShape(0)->getType());
        EXPECT_EQ(0.25f, g->getShapeRadius(0));
        EXPECT_EQ(MFST_CIRCLE, g->getShape(1)->getType());
        EXPECT_EQ(0.75f, g->getShapeRadius(1));
        EXPECT_EQ(1.5f, g->getCustomProperty_float(QString::fromUtf8("gr\xc3\xb6\xc3\x9f" "e"), 0));
        EXPECT_EQ(QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"), g->getCustomProperty_string("tag", QString()));
        // And a second write gives the same JSON.
        EXPECT_EQ(v.toStyledString(), [&] {
            // With the name copied over, this comparison is about the remaining fields; the name
            // was checked by itself above.
            Json::Value w = g->writeToInternalJsonValues(&scene.doc);
            w["name"] = v["name"];
            return w.toStyledString();
        }());
    }
}

TEST(FixtureJson, ReaderSkipsShapesTheOutlineCannotCarry)
{
    FixtureScene scene;
    LogCapture log;
    // Two vertices are enough for a line but not for a polygon or a loop. An unusable shape is
    // dropped with a message that names the fixture, and the rest of the fixture is still read.
    MetaFixture* f = read(scene, R"({"vertices": {"x": [0, 1], "y": [0, 0]},
                                     "shapes": [{"type": "polygon"}, {"type": "line"}, {"type": "loop"}, {"type": "blob"}]})");
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(2, f->getNumVertices());
    ASSERT_EQ(1, f->getNumShapes());
    EXPECT_EQ(MFST_LINE, f->getShape(0)->getType());
    const QString name = scene.doc.getNameOfFixture(f);
    EXPECT_TRUE(log.text().contains("At least 3 vertices are required to create a polygon shape: " + name));
    EXPECT_TRUE(log.text().contains("At least 3 vertices are required to create a loop shape: " + name));
    EXPECT_TRUE(log.text().contains("Unknown shape type 'blob' in fixture: " + name));

    // A circle needs no vertex.
    MetaFixture* c = read(scene, R"({"shapes": [{"type": "circle", "radius": 1}]})");
    ASSERT_EQ(1, c->getNumShapes());
    EXPECT_EQ(0, c->getNumVertices());

    MetaFixture* l = read(scene, R"({"vertices": {"x": [0], "y": [0]}, "shapes": [{"type": "line"}]})");
    EXPECT_EQ(0, l->getNumShapes());
    EXPECT_TRUE(log.text().contains("At least 2 vertices are required to create a line shape: "));
}

TEST(FixtureJson, IdsAndNames)
{
    FixtureScene scene;
    // The body has id 1 as well, so fixture ids are counted apart from body ids.
    MetaFixture* first = read(scene, "{}", 0);
    EXPECT_EQ(1u, scene.doc.getIDOfFixture(first));
    EXPECT_EQ("fixture0", scene.doc.getNameOfFixture(first));

    MetaFixture* seven = read(scene, R"({"name": "seven"})", 7);
    EXPECT_EQ(7u, scene.doc.getIDOfFixture(seven));
    EXPECT_EQ("seven", scene.doc.getNameOfFixture(seven));

    LogCapture log;
    // The earlier fixture keeps id 7, so a lookup of 7 still reaches it. The newcomer gets an id
    // that is neither 7 nor 0, and the warning tells which.
    MetaFixture* clash = read(scene, "{}", 7);
    const unsigned long id = scene.doc.getIDOfFixture(clash);
    EXPECT_NE(7u, id);
    EXPECT_NE(0u, id);
    EXPECT_EQ(seven, scene.doc.getFixtureByID(7));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Fixture id 7 is already in use, using id %1").arg(id)));
    EXPECT_TRUE(log.text().contains("WARNING"));

    // Both refusals give null, but at different stages: the array parses and is turned down for
    // its type, while the broken text fails in the parser.
    EXPECT_EQ(nullptr, read(scene, "[1, 2]"));
    QString broken = "{\"name\": ";
    EXPECT_EQ(nullptr, scene.body->addFixture(&scene.doc, 0, broken, false));
    EXPECT_TRUE(log.text().contains("Failed to parse fixture JSON:"));
    EXPECT_TRUE(log.text().contains("Parsed fixture JSON but value is not object type."));
}

TEST(FixtureJson, MalformedItemsReadSafely)
{
    struct Case {
        const char* name;
        const char* json;
        // Runs after the read, so it sees the repaired values. Rows with an empty check only ask
        // that the read survives, is logged and can be repeated.
        std::function<void(MetaFixture*)> check;
    };
    // Values of the wrong kind fall back to a default: friction to 0, the mask to 0xFFFF. The same
    // goes for category 2^40, which cut to 32 bits would be 0 and match no mask. The group index
    // is clamped instead, since 3000000000 would wrap to a negative group, which in Box2D means
    // never collide. Unusable vertices and shapes are left out, and a shape is judged by the
    // vertices that remain. The texts of eight hex digits are the bit patterns of floats.
    const Case cases[] = {
        {"sensor as text", R"({"sensor": "yes"})", [](MetaFixture* f) { EXPECT_FALSE(f->isSensor()); }},
        {"name as number", R"({"name": 5})", [](MetaFixture*) {}},
        {"density NaN", R"({"density": "7FC00000"})", [](MetaFixture* f) { EXPECT_EQ(0, f->getDensity()); }},
        {"density infinite", R"({"density": "7F800000"})", [](MetaFixture* f) { EXPECT_EQ(0, f->getDensity()); }},
        {"density negative", R"({"density": -2})", [](MetaFixture* f) { EXPECT_EQ(0, f->getDensity()); }},
        {"friction negative", R"({"friction": -1})", [](MetaFixture* f) { EXPECT_EQ(0, f->getFriction()); }},
        {"friction as array", R"({"friction": [1]})", [](MetaFixture* f) { EXPECT_EQ(0, f->getFriction()); }},
        {"mask too big", R"({"filter-maskBits": 1e20})", [](MetaFixture* f) { EXPECT_EQ(0xFFFFu, f->getFilterData().maskBits); }},
        {"mask as text", R"({"filter-maskBits": "all"})", [](MetaFixture* f) { EXPECT_EQ(0xFFFFu, f->getFilterData().maskBits); }},
        {"category 2^40", R"({"filter-categoryBits": 1099511627776})", [](MetaFixture* f) { EXPECT_EQ(1u, f->getFilterData().categoryBits); }},
        {"group beyond 32 bits", R"({"filter-groupIndex": 3000000000})", [](MetaFixture* f) { EXPECT_EQ(INT_MAX, f->getFilterData().groupIndex); }},
        {"vertices as text", R"({"vertices": "abc", "shapes": [{"type": "polygon"}]})",
         [](MetaFixture* f) { EXPECT_EQ(0, f->getNumVertices()); EXPECT_EQ(0, f->getNumShapes()); }},
        {"x not an array", R"({"vertices": {"x": 5, "y": [1]}})", [](MetaFixture* f) { EXPECT_EQ(0, f->getNumVertices()); }},
        // Left out as a vertex that is not finite is, never read as 0.
        {"bad vertex component", R"({"vertices": {"x": [0, 1, "a"], "y": [0, 0, 1]}})",
         [](MetaFixture* f) { EXPECT_EQ(2, f->getNumVertices()); }},
        {"null vertex component", R"({"vertices": {"x": [0, 1, 1], "y": [0, null, 1]}})",
         [](MetaFixture* f) { EXPECT_EQ(b2Vec2(1, 1), f->getVertexLocalPosition(1)); }},
        {"NaN vertex", R"({"vertices": {"x": [0, "7FC00000", 1], "y": [0, 0, 1]}, "shapes": [{"type": "loop"}]})",
         [](MetaFixture* f) { EXPECT_EQ(2, f->getNumVertices()); EXPECT_EQ(0, f->getNumShapes()); }},
        {"shapes as object", R"({"shapes": {"type": "circle"}})", [](MetaFixture* f) { EXPECT_EQ(0, f->getNumShapes()); }},
        // A circle's radius that is not a number reads as 0: no circle.
        {"odd shape elements", R"({"vertices": {"x": [0], "y": [0]}, "shapes": [5, null, {"type": 7}, {"type": "circle", "radius": "abc"}]})",
         [](MetaFixture* f) { EXPECT_EQ(0, f->getNumShapes()); }},
        // No circle below the smallest radius; another shape's negative rounding reads as 0.
        {"negative radius", R"({"vertices": {"x": [0], "y": [0]}, "shapes": [{"type": "circle", "radius": -1}]})",
         [](MetaFixture* f) { EXPECT_EQ(0, f->getNumShapes()); }},
        {"circle radius below the smallest", R"({"vertices": {"x": [0], "y": [0]}, "shapes": [{"type": "circle", "radius": 0.004}]})",
         [](MetaFixture* f) { EXPECT_EQ(0, f->getNumShapes()); }},
        {"negative rounding", R"({"vertices": {"x": [0,1], "y": [0,0]}, "shapes": [{"type": "line", "radius": -1}]})",
         [](MetaFixture* f) { ASSERT_EQ(1, f->getNumShapes()); EXPECT_EQ(0, f->getShapeRadius(0)); }},
        {"NaN radius", R"({"vertices": {"x": [0,1], "y": [0,0]}, "shapes": [{"type": "line", "radius": "7FC00000"}]})",
         [](MetaFixture* f) { EXPECT_EQ(0, f->getShapeRadius(0)); }},
        {"vertex past the limit", R"({"vertices": {"x": [0, 2e12, -3e30], "y": [0, 1, -4e12]}, "shapes": [{"type": "line"}]})",
         [](MetaFixture* f) {
             // Coordinates past the limit are clamped one by one, not dropped: (2e12, 1) keeps its
             // y, and (-3e30, -4e12) ends at the limit in both. All three vertices stay, so their
             // indices still match the input.
             ASSERT_EQ(3, f->getNumVertices());
             EXPECT_EQ(b2Vec2(s_maxSceneCoordinate, 1), f->getVertexLocalPosition(1));
             EXPECT_EQ(b2Vec2(-s_maxSceneCoordinate, -s_maxSceneCoordinate), f->getVertexLocalPosition(2));
         }},
        {"radius past the limit", R"({"vertices": {"x": [0], "y": [0]}, "shapes": [{"type": "circle", "radius": 3e12}]})",
         [](MetaFixture* f) { EXPECT_EQ(s_maxSceneCoordinate, f->getShapeRadius(0)); }},
        {"custom properties as text", R"({"customProperties": "abc"})", [](MetaFixture*) {}},
        {"coincident loop", R"({"vertices": {"x": [0, 0, 0], "y": [0, 0, 0]}, "shapes": [{"type": "loop"}, {"type": "line"}]})",
         [](MetaFixture* f) { std::vector<b2Fixture*> out; EXPECT_EQ(0, f->getB2Fixtures(out)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureScene scene;
        LogCapture log;
        MetaFixture* f = nullptr;
        // The last argument asks for construction at once, so the repaired values go on into Box2D
        // too. The JSON library throws when a value is read as an unfitting type, and such an
        // access in the reader would surface here.
        EXPECT_NO_THROW(f = read(scene, c.json, 0, true));
        ASSERT_NE(nullptr, f);
        c.check(f);
        // A repair changes what the user stored, so each row must leave a trace in the log.
        EXPECT_TRUE(log.has("WARNING") || log.has("ERROR"));
        // Whatever was read can be written and built again.
        Json::Value again = f->writeToInternalJsonValues(&scene.doc);
        EXPECT_NE(nullptr, scene.body->addFixture(&scene.doc, 0, again, true));
        // The body is dynamic, so this sums mass and inertia over the pieces built from both
        // fixtures. A density or shape that Box2D cannot work with could pass the earlier steps
        // and still fail here.
        scene.body->getB2Body()->ResetMassData();
    }
}

TEST(FixtureJson, HugeVertexCountReadsWithoutHarm)
{
    FixtureScene scene;
    Json::Value v(Json::objectValue);
    for (int i = 0; i < 20000; i++) {
        // Indexing a null JSON value with a number turns it into an array, which grows as i rises.
        v["vertices"]["x"][i] = 0;
        v["vertices"]["y"][i] = 0;
    }
    v["shapes"][0]["type"] = "line";
    LogCapture log;
    MetaFixture* f = scene.body->addFixture(&scene.doc, 0, v, true);
    ASSERT_NE(nullptr, f);
    // Reading keeps coinciding vertices and does not merge them. It is the building of the line
    // that yields nothing.
    EXPECT_EQ(20000, f->getNumVertices());
    std::vector<b2Fixture*> out;
    EXPECT_EQ(0, f->getB2Fixtures(out)); // every vertex coincides: no chain
    EXPECT_TRUE(log.has("WARNING"));
}

// The numbers of a setVertex line, read back as floats.
std::vector<float> numbersOf(const QString& text)
{
    // A flat list: the k-th matching line has its x at 2k and its y at 2k + 1. The line
    // setVertex(0,5,6) adds 5 and 6, while addVertex and deleteVertex lines do not match.
    std::vector<float> out;
    QRegularExpression re("setVertex\\(\\d+,([^,]+),([^)]+)\\)");
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        auto m = it.next();
        out.push_back(m.captured(1).toFloat());
        out.push_back(m.captured(2).toFloat());
    }
    return out;
}

TEST(FixtureUndoTexts, SetVerticesFromThreeToOne)
{
    FixtureScene scene;
    MetaFixture* f = scene.fixture({{0, 0}, {1, 0}, {1, 1}});
    const unsigned long id = scene.doc.getIDOfFixture(f);
    std::vector<b2Vec2> replacement = {b2Vec2(5, 6)};
    // The caller owns the returned command. Asking for it does not change the fixture, so all
    // three commands in this test start from the same three vertices.
    std::unique_ptr<ScriptCommand> c(f->getSetVerticesScriptCommand(&scene.doc, replacement));
    // Deletion runs from the highest index down: with vertex 1 gone first, vertex 2 would move to
    // index 1 and deleteVertex(2) would miss it. The undo adds in rising order, so that each new
    // index is the end of the list at that moment. The vertices that both outlines share are set
    // last.
    EXPECT_EQ(QStringLiteral("{\n\tfixture _kelp_redoFixture = getFixture(%1);\n"
                             "\t_kelp_redoFixture.deleteVertex(2);\n"
                             "\t_kelp_redoFixture.deleteVertex(1);\n"
                             "\t_kelp_redoFixture.setVertex(0,5,6);\n}").arg(id),
              c->getRedoScript());
    EXPECT_EQ(QStringLiteral("{\n\tfixture _kelp_undoFixture = getFixture(%1);\n"
                             "\t_kelp_undoFixture.addVertex(1,1,0);\n"
                             "\t_kelp_undoFixture.addVertex(2,1,1);\n"
                             "\t_kelp_undoFixture.setVertex(0,0,0);\n}").arg(id),
              c->getUndoScript());

    std::vector<b2Vec2> grown = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1), b2Vec2(2, 2)};
    std::unique_ptr<ScriptCommand> g(f->getSetVerticesScriptCommand(&scene.doc, grown));
    // From three vertices to four, only index 3 is added or deleted. Indices 0 to 2 exist on both
    // sides and are overwritten once the count is right.
    EXPECT_TRUE(g->getRedoScript().contains("\t_kelp_redoFixture.addVertex(3,2,2);\n\t_kelp_redoFixture.setVertex(0,"));
    EXPECT_TRUE(g->getUndoScript().contains("\t_kelp_undoFixture.deleteVertex(3);\n\t_kelp_undoFixture.setVertex(0,"));

    // A long growth is taken back by one loop: a refused edit is put back
    // by this text, which must not cost a statement to compile per vertex.
    std::vector<b2Vec2> long_(20000, b2Vec2(0, 0));
    std::unique_ptr<ScriptCommand> l(f->getSetVerticesScriptCommand(&scene.doc, long_));
    // The loop takes away indices 19999 down to 3, which is 19997 vertices in one statement, and
    // leaves the first three to be set.
    EXPECT_EQ(QStringLiteral("{\n\tfixture _kelp_undoFixture = getFixture(%1);\n"
                             "\tfor (int _kelp_i = 19999; _kelp_i >= 3; _kelp_i--) _kelp_undoFixture.deleteVertex(_kelp_i);\n"
                             "\t_kelp_undoFixture.setVertex(0,0,0);\n"
                             "\t_kelp_undoFixture.setVertex(1,1,0);\n"
                             "\t_kelp_undoFixture.setVertex(2,1,1);\n}").arg(id),
              l->getUndoScript());
}

TEST(FixtureUndoTexts, TransformTextsKeepEveryBit)
{
    // The body is moved and turned, so a rotation about the body's origin and one about the
    // world's origin give different vertices.
    FixtureScene scene(b2Vec2(0.3f, -7.1f), 0.7f);
    MetaFixture* f = scene.fixture({{123.4567f, -0.1f}, {1.0f / 3, 2e-9f}});
    // A copy by value, because alterTransform below changes the fixture's own vertices.
    const std::vector<b2Vec2> before = f->getVertices();
    b2Mat33 mat = g_identityMat;
    setMat33Rotation(mat, 0.3f);
    for (bool world : {false, true}) {
        // The switch is global and outlives the test, so it is on just while the command is made,
        // for the creation message, and then gets its old value back.
        const bool oldShowDebug = g_showDebugMessages;
        g_showDebugMessages = true;
        LogCapture log;
        // Has to come before alterTransform: the undo text records the vertices as they are now,
        // and the redo text states what the transform is going to store.
        std::unique_ptr<ScriptCommand> c(f->getAlterTransformScriptCommand(&scene.doc, mat, world));
        g_showDebugMessages = oldShowDebug;
        EXPECT_TRUE(c->getRedoScript().startsWith("{\n\tfixture _kelp_redoFixture = getFixture("));
        EXPECT_TRUE(c->getRedoScript().endsWith(");\n}"));
        EXPECT_TRUE(log.text().contains("created: {"));

        // Undo brings back the very same floats.
        const std::vector<float> undo = numbersOf(c->getUndoScript());
        ASSERT_EQ(4u, undo.size());
        for (size_t i = 0; i < before.size(); i++) {
            EXPECT_EQ(before[i].x, undo[2 * i]);
            EXPECT_EQ(before[i].y, undo[2 * i + 1]);
        }
        // Redo gives exactly what the transform stores.
        f->alterTransform(mat, world);
        // Compared without tolerance, as the text and the transform must round alike. Otherwise a
        // redo would land slightly beside the place of the first edit.
        const std::vector<float> redo = numbersOf(c->getRedoScript());
        ASSERT_EQ(4u, redo.size());
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(f->getVertexLocalPosition(i).x, redo[size_t(2 * i)]);
            EXPECT_EQ(f->getVertexLocalPosition(i).y, redo[size_t(2 * i + 1)]);
        }
        // The second round compares its undo text with the original vertices, so they must be back
        // by then. setVertices gets a copy, which leaves the const original as it was.
        std::vector<b2Vec2> restore = before;
        f->setVertices(restore);
    }
}

TEST(FixtureHitTests, ShapesDecideAndClicksAskWithZeroReach)
{
    FixtureScene scene;
    float distance = 0;
    // Shapes without pieces: the vertices are not consulted.
    MetaFixture* polygon = scene.fixture({{0, 0}, {1, 0}, {1, 1}, {0, 0.5f}}, {{MFST_POLYGON, 0}});
    // The point lies on a vertex and well within reach, yet it misses, because constructB2Fixtures
    // has not been called for this polygon.
    EXPECT_FALSE(polygon->isMouseOver(b2Vec2(0, 0), 1, distance));

    MetaFixture* single = scene.fixture({{0, 0}});
    EXPECT_FALSE(single->isMouseOver(b2Vec2(0, 0), 1, distance));
    MetaFixture* bare = scene.fixture({{0, 0}, {2, 0}});
    // Without shapes, two vertices act as the segment from (0, 0) to (2, 0). The point is 0.25
    // above it, inside the reach of 0.5. The single vertex before forms no segment and is missed.
    EXPECT_TRUE(bare->isMouseOver(b2Vec2(1, 0.25f), 0.5f, distance));
    EXPECT_FLOAT_EQ(0.25f, distance);

    // A circle shape: a click (degenerate box) hits within the radius.
    MetaFixture* circle = scene.fixture({{5, 5}}, {{MFST_CIRCLE, 1}});
    b2AABB click;
    // At 0.5 from the centre the click is inside radius 1; the next one, at 1.5, is outside.
    // Neither needs built pieces.
    click.lowerBound = click.upperBound = b2Vec2(5.5f, 5);
    EXPECT_TRUE(circle->reallyOverlapsAABB(click));
    click.lowerBound = click.upperBound = b2Vec2(6.5f, 5);
    EXPECT_FALSE(circle->reallyOverlapsAABB(click));

    // A real box is tested against the built pieces.
    circle->constructB2Fixtures(&scene.doc);
    b2AABB box;
    // The circle's right edge is at x = 6, so a box from 5.8 overlaps it and one from 6.2 does
    // not.
    box.lowerBound = b2Vec2(5.8f, 4);
    box.upperBound = b2Vec2(7, 6);
    EXPECT_TRUE(circle->reallyOverlapsAABB(box));
    box.lowerBound = b2Vec2(6.2f, 4);
    EXPECT_FALSE(circle->reallyOverlapsAABB(box));
    // A box far thinner than the engine's weld distance must not trip it.
    box.lowerBound = b2Vec2(5, 0);
    // Near 5, neighbouring floats are about 4.8e-7 apart, so adding 1e-6 moves the edge by two
    // steps. The box keeps a width and does not count as a click.
    box.upperBound = b2Vec2(5 + 1e-6f, 1e3f);
    EXPECT_TRUE(circle->reallyOverlapsAABB(box));
}

} // namespace
