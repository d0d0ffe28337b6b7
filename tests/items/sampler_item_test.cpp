// The sampler item: frame, hit tests, setters, paths and its item JSON.

#include "fixtureScene.h"

#include "document/EditorDocument.h"
#include "document/jsonText.h"
#include "items/MetaBody.h"
#include "items/MetaSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A parse failure is recorded by the non-fatal EXPECT_TRUE and the value is still returned, so the
// calling test goes on with whatever the parser left in it.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    QString errors;
    EXPECT_TRUE(parseJsonText(QString::fromStdString(text), value, errors)) << errors.toStdString();
    return value;
}

struct SamplerScene {
    SamplerScene() { doc.setUseHumanReadableFloats(true); }

    // addSampler gets a named local because it can rewrite keys of the value it reads, as the
    // paste test shows. An id of -1 asks for no particular id; the id test passes 4 twice to force
    // a clash.
    MetaSampler* read(const std::string& json, int id = -1)
    {
        Json::Value value = parse(json);
        return MetaSampler::addSampler(&doc, id, value, QString(), false, nullptr, nullptr);
    }

    // The copy goes into the same document with id -1, so the source sampler stays alive beside it
    // and the two can be compared.
    MetaSampler* roundTrip(MetaSampler* sampler)
    {
        Json::Value value = sampler->writeToInternalJsonValues(&doc, QString(), false);
        return MetaSampler::addSampler(&doc, -1, value, QString(), false, nullptr, nullptr);
    }

    // The angle is in radians, as in b2BodyDef. The body is added to the document before it gets
    // its id, and the world that creates it is the document's own.
    MetaBody* addBody(unsigned long id, b2Vec2 position, float angle)
    {
        b2BodyDef def;
        def.position = position;
        def.angle = angle;
        MetaBody* body = new MetaBody(doc.getWorld()->CreateBody(&def));
        doc.addBodyToScene(body);
        doc.setIDOfBody(body, id);
        return body;
    }

    EditorDocument doc;
};

void expectVec(b2Vec2 got, b2Vec2 expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
}

} // namespace

TEST(SamplerItem, CornersHitTestAndPixelCentres)
{
    // The output size comes first because setting it alone leaves the corners as they were; the
    // later setters bring them up to date. 512 by 256 is an aspect of 2, so height 2 gives width
    // 4, and around the centre (1, 1) x runs from -1 to 3 and y from 0 to 2.
    SamplerScene scene;
    MetaSampler* sampler = scene.read("{}");
    sampler->setOutputWidth(512);
    sampler->setOutputHeight(256);
    sampler->setHeight(2);
    sampler->setCenter(b2Vec2(1, 1));
    const b2Vec2 expected[4] = {b2Vec2(-1, 0), b2Vec2(3, 0), b2Vec2(3, 2), b2Vec2(-1, 2)};
    for (int i = 0; i < 4; i++)
        expectVec(sampler->getCorners()[i], expected[i]);
    expectVec(sampler->getAABB().lowerBound, b2Vec2(-1, 0));
    float distance = -1;
    // The point (3, 2) is a corner itself, so the hit test counts the border as inside; 0.01
    // further out misses.
    EXPECT_TRUE(sampler->isMouseOver(b2Vec2(3, 2), distance));
    EXPECT_FALSE(sampler->isMouseOver(b2Vec2(3.01f, 2), distance));

    // On a body the centre is an offset in the body's frame. A quarter turn takes the corner (-1,
    // 0) to (0, -1), and the body position (10, 0) moves it to (10, -1).
    MetaBody* body = scene.addBody(1, b2Vec2(10, 0), (float)M_PI / 2);
    sampler->setBody(body);
    sampler->updateVerts();
    expectVec(sampler->getCorners()[0], b2Vec2(10, -1));
    expectVec(sampler->getLocalPoint(sampler->getCenter_bodyOffset()), b2Vec2(0, 0));

    MetaSampler* plain = scene.read("{}");
    // An untouched sampler is 256 pixels over a height of 1, centred on the origin. A pixel is
    // 1/256 wide, so the first centre lies at -0.5 + 1/512 = -0.498046875. The number is exact in
    // binary, so plain equality works.
    EXPECT_EQ(plain->getWorldLocationOfPixel(0, 0), b2Vec2(-0.498046875f, -0.498046875f));
}

TEST(SamplerItem, SettersClampAndFlagTheSkeleton)
{
    SamplerScene scene;
    MetaSampler* sampler = scene.read("{}");
    // Building the skeleton clears its dirty flag, which gives the checks below a known start:
    // opacity must leave the flag alone, while the alpha threshold must raise it even when its
    // value is clamped.
    sampler->updateSkeletonTexture();
    EXPECT_FALSE(sampler->isSkeletonDirty());
    sampler->setOpacity(1.5f);
    EXPECT_EQ(sampler->getOpacity(), 1.f);
    EXPECT_FALSE(sampler->isSkeletonDirty());
    sampler->setAlphaEdgeThreshold(-1);
    EXPECT_EQ(sampler->getAlphaEdgeThreshold(), 0.f);
    EXPECT_TRUE(sampler->isSkeletonDirty());

    sampler->updateVerts();
    // This is a copy, not a reference, so the comparison after setOutputWidth really shows whether
    // the stored corner moved.
    const b2Vec2 corner = sampler->getCorners()[1];
    sampler->setOutputWidth(512);
    EXPECT_EQ(sampler->getCorners()[1], corner) << "corners follow at their next recomputation";

    LogCapture log;
    // Sizes a file or a script could give: never zero, negative or huge.
    const std::pair<int, int> sizes[] = {{0, 1}, {-7, 1}, {100000, MetaSampler::s_maxOutputSize}, {300, 300}};
    for (auto [given, kept] : sizes) {
        sampler->setOutputHeight(given);
        EXPECT_EQ(sampler->getOutputHeight(), kept) << given;
    }
    EXPECT_TRUE(log.text().contains("outside 1 to 8192"));
}

TEST(SamplerItem, PathsAndControlPointHitTests)
{
    SamplerScene scene;
    MetaSampler* sampler = scene.read("{}");
    // Only index 0 is made on demand, as a polygon; -1 and 1 give null and add nothing. The radius
    // calls below are refused for the same two indices, since path 0 is the only one.
    EXPECT_EQ(sampler->getPath(-1), nullptr);
    SamplerPath* first = sampler->getPath(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getType(), MSPT_POLYGON);
    EXPECT_EQ(sampler->getPath(1), nullptr);
    EXPECT_FALSE(sampler->setPathRadius(-1, 1));
    EXPECT_FALSE(sampler->setPathRadius(1, 1));

    // One control point: no segments, no points. Two over an empty map: just them.
    sampler->appendControlPoint(b2Vec2(-0.25f, 0));
    std::vector<b2Vec2> points;
    first->getPoints(points);
    EXPECT_TRUE(points.empty());
    sampler->appendControlPoint(b2Vec2(0.25f, 0));
    first->getPoints(points);
    EXPECT_EQ(points, (std::vector<b2Vec2>{b2Vec2(-0.25f, 0), b2Vec2(0.25f, 0)}));
    // Asking for the points builds them if needed and leaves the path clean, so no separate update
    // call is required first.
    EXPECT_FALSE(first->isPathDirty());

    // Equal distances: the lower index wins.
    SamplerPath* path = nullptr;
    int index = -1;
    float distance = 0;
    // Both control points are 0.25 from the origin. A limit of 0.3 accepts them, while a limit of
    // exactly 0.25 does not, so the distance must be strictly below the limit.
    EXPECT_TRUE(sampler->isMouseOverControlPoint(b2Vec2(0, 0), 0.3f, path, index, distance));
    EXPECT_EQ(path, first);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(sampler->isMouseOverControlPoint(b2Vec2(0, 0), 0.25f, path, index, distance));
    // The query point is 0.1 above the segment joining the two control points, and the index
    // reported is that of the segment, here the first.
    EXPECT_TRUE(sampler->isMouseOverLine(b2Vec2(0, 0.1f), 0.2f, path, index, distance));
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(distance, 0.1f, 1e-6f);
}

TEST(SamplerItem, PathSettingsClampAndRefuseBadRadii)
{
    SamplerScene scene;
    MetaSampler* sampler = scene.read("{}");
    SamplerPath* polygon = sampler->addPath(MSPT_POLYGON);
    SamplerPath* circle = sampler->addPath(MSPT_CIRCLE);
    // Angles are kept as whole degrees from 0 to 90. Fractions are cut, not rounded (44.9 becomes
    // 44), and NaN ends at the upper bound instead of reaching an integer conversion.
    const std::pair<float, int> angles[] = {{120.5f, 90}, {-3, 0}, {44.9f, 44}, {NAN, 90}};
    for (auto [given, kept] : angles) {
        polygon->setMinAngle(given);
        EXPECT_EQ(polygon->getMinAngle(), kept) << given;
    }
    LogCapture log;
    // The smallest usable radius depends on the path type: 0.004 is accepted for a polygon, but a
    // circle must be above 0.005. Negative and infinite radii are refused for the polygon too.
    struct Case {
        SamplerPath* path;
        float radius;
        bool accepted;
    } cases[] = {{polygon, 0.004f, true}, {circle, 0.004f, false}, {circle, 0.005f, false},
                 {circle, 0.5f, true},    {polygon, -1, false},    {polygon, INFINITY, false}};
    for (const Case& c : cases) {
        // The radius is read anew for each case, because a refused call must leave the value set
        // by an earlier accepted one. The polygon still has 0.004 after -1 and INFINITY.
        const float before = c.path->getRadius();
        EXPECT_EQ(c.path->setRadius(c.radius), c.accepted) << c.radius;
        EXPECT_EQ(c.path->getRadius(), c.accepted ? c.radius : before) << c.radius;
    }
    EXPECT_TRUE(log.text().contains("will be taken as zero"));
}

TEST(SamplerItem, DefaultJsonKeysAndRoundTripOfEveryValue)
{
    SamplerScene scene;
    MetaSampler* plain = scene.read("{}");
    plain->setAlphaEdgeThreshold(0.5f);
    const Json::Value defaults = plain->writeToInternalJsonValues(&scene.doc, QString(), false);
    // A centre at the origin is written as the plain number 0, not as an object with x and y.
    EXPECT_EQ(defaults["center"], Json::Value(0));
    EXPECT_EQ(defaults["outputWidth"], Json::Value(256));
    EXPECT_EQ(defaults["alphaEdgeThreshold"].asFloat(), 0.5f);
    // These keys are left out while they hold their defaults, so the reader must supply the same
    // defaults. Changing one on only one side would alter saved scenes.
    for (const char* key : {"angle", "height", "opacity", "colorTint", "flip", "autoUpdate", "useColor", "paths"})
        EXPECT_FALSE(defaults.isMember(key)) << key;

    // The zeros for height and opacity matter: their defaults are 1, so a writer that took 0 for
    // "not set" would drop the key and the value would come back as 1.
    MetaSampler* s = scene.read("{}");
    s->setOutputWidth(100);
    s->setOutputHeight(50);
    s->setCenter(b2Vec2(1.5f, -2));
    s->setAngle(0.3f);
    s->setHeight(0);
    s->setOpacity(0);
    s->setAlphaEdgeThreshold(0);
    s->setColorTint(QColor(10, 20, 30, 40));
    s->m_flip = true;
    s->setAutoUpdate(true);
    s->setUseColor(true);
    SamplerPath* path = s->addPath(MSPT_LINE);
    path->setRadius(0.3f);
    path->setMaxPoints(7);
    path->setMinAngle(12);
    path->appendControlPoint(b2Vec2(0.1f, 0.2f));
    path->appendControlPoint(b2Vec2(-0.3f, 0.4f));
    s->addPath(MSPT_LOOP);

    // Both float formats must bring back the very same bits: values such as 0.3f are compared with
    // EXPECT_EQ, without a tolerance.
    for (bool readable : {true, false}) {
        scene.doc.setUseHumanReadableFloats(readable);
        MetaSampler* r = scene.roundTrip(s);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getOutputWidth(), 100);
        EXPECT_EQ(r->getOutputHeight(), 50);
        EXPECT_EQ(r->getCenter(), b2Vec2(1.5f, -2));
        EXPECT_EQ(r->getAngle(), 0.3f);
        EXPECT_EQ(r->getHeight(), 0.f);
        EXPECT_EQ(r->getOpacity(), 0.f);
        EXPECT_EQ(r->getAlphaEdgeThreshold(), 0.f);
        EXPECT_EQ(r->getColorTint(), QColor(10, 20, 30, 40));
        EXPECT_TRUE(r->m_flip && r->getAutoUpdate() && r->getUseColor());
        ASSERT_EQ(r->getNumPaths(), 2);
        SamplerPath* p = r->getPath(0);
        EXPECT_EQ(p->getType(), MSPT_LINE);
        EXPECT_EQ(p->getRadius(), 0.3f);
        EXPECT_TRUE(p->isMaxPointsSpecified());
        EXPECT_EQ(p->getMaxPoints(), 7);
        EXPECT_EQ(p->getMinAngle(), 12);
        EXPECT_EQ(p->getControlPoint(1), b2Vec2(-0.3f, 0.4f));
        EXPECT_EQ(r->getPath(1)->getType(), MSPT_LOOP);
        // Comparing the written paths as a whole also covers what is not checked one by one, such
        // as the first control point and the settings of the loop path.
        EXPECT_EQ(r->writeToInternalJsonValues(&scene.doc, QString(), false)["paths"],
                  s->writeToInternalJsonValues(&scene.doc, QString(), false)["paths"]);
    }
}

// getPath(0) makes an empty first path on demand: until something is set on
// it, it is written as no path at all, so asking for it changes no scene file.
TEST(SamplerItem, AnEmptyFirstPathIsNotWritten)
{
    SamplerScene scene;
    // The lambdas capture nothing, so they convert to plain function pointers. That lets the loop
    // recognise the "nothing" case by comparing pointers.
    const struct {
        const char* name;
        void (*change)(SamplerPath*);
    } changes[] = {
        {"nothing", [](SamplerPath*) {}},
        {"type", [](SamplerPath* p) { p->setType(MSPT_LINE); }},
        {"radius", [](SamplerPath* p) { p->setRadius(0.25f); }},
        {"max points", [](SamplerPath* p) { p->setMaxPoints(12); }},
        {"min angle", [](SamplerPath* p) { p->setMinAngle(10); }},
        {"control point", [](SamplerPath* p) { p->appendControlPoint(b2Vec2(0, 0)); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        MetaSampler* s = scene.read("{}");
        c.change(s->getPath(0));
        ASSERT_EQ(1, s->getNumPaths());
        const bool unchanged = c.change == changes[0].change;
        EXPECT_EQ(!unchanged, s->writeToInternalJsonValues(&scene.doc, QString(), false).isMember("paths"));
        // An untouched path is not written, so its copy has 0 paths and the added 1 makes up the
        // difference. With any change the copy must have the path itself.
        EXPECT_EQ(1, scene.roundTrip(s)->getNumPaths() + (unchanged ? 1 : 0));
    }
    // Leaving out applies only to a lone untouched path. Two of them are both written, although
    // neither has been changed.
    MetaSampler* two = scene.read("{}");
    two->addPath(MSPT_POLYGON);
    two->addPath(MSPT_POLYGON);
    EXPECT_EQ(2u, two->writeToInternalJsonValues(&scene.doc, QString(), false)["paths"].size());
}

// A maximum below 1 could build nothing (a path of no points): stored so,
// as scenes were saved when a refreshed slider counted as the person's
// choice, it reads as no maximum and is written as none; a maximum above 0
// is kept as it is. The square's four corners are its points (no picture).
TEST(SamplerItem, AStoredMaximumBelowOneReadsAsNoMaximum)
{
    SamplerScene scene;
    // A marker outside the stored values in the table; it selects the case where the key is
    // missing from the JSON altogether.
    const int absent = -1000;
    const struct {
        int stored;
        bool specified;
        int points;
    } cases[] = {{absent, false, 4}, {0, false, 4}, {-2, false, 4}, {3, true, 3}, {9, true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string maxPoints =
            c.stored == absent ? std::string() : "\"maxPoints\": " + std::to_string(c.stored) + ", ";
        MetaSampler* s = scene.read(R"({"paths": [{"type": "polygon", )" + maxPoints
                                    + R"("controlPoints": {"x": [-0.25, 0.25, 0.25, -0.25], "y": [-0.25, -0.25, 0.25, 0.25]}}]})");
        s->updateDirtyPaths();
        SamplerPath* path = s->getPath(0);
        EXPECT_EQ(c.specified, path->isMaxPointsSpecified());
        std::vector<b2Vec2> points;
        path->getBodySpacePoints_final(nullptr, points);
        EXPECT_EQ(c.points, (int)points.size());
        const Json::Value written = s->writeToInternalJsonValues(&scene.doc, QString(), false)["paths"][0];
        // Writing the sampler again drops a stored 0 or -2, so such a scene loses the key at its
        // next save.
        EXPECT_EQ(c.specified, written.isMember("maxPoints"));
        if (c.specified)
            EXPECT_EQ(c.stored, written["maxPoints"].asInt());
    }
}

TEST(SamplerItem, MalformedJsonReadsDefaultsWithoutThrowing)
{
    SamplerScene scene;
    LogCapture log;
    // Numbers out of range go to the nearest bound (0 to 1, 99999999 to 8192, opacity 7 to 1),
    // while values of the wrong type fall back to the default. Path entries that are no object or
    // have no known type are skipped, so the list of four yields one; bad fields inside a path of
    // known type do not cost the path.
    struct Case {
        const char* json;
        int width, height;
        float opacity;
        int paths;
    } cases[] = {
        {R"({"outputWidth": 0, "outputHeight": -4})", 1, 1, 1, 0},
        {R"({"outputWidth": 99999999, "outputHeight": "big"})", 8192, 256, 1, 0},
        {R"({"outputWidth": 2.5e300, "opacity": "abc", "center": "x"})", 8192, 256, 1, 0}, // beyond: the bound
        {R"({"opacity": 7, "height": "tall", "flip": "yes", "colorTint": 5})", 256, 256, 1, 0},
        {R"({"paths": {"type": "loop"}})", 256, 256, 1, 0},
        {R"({"paths": [7, {"type": "spiral"}, {"type": 3}, {"type": "loop", "controlPoints": 4}]})", 256, 256, 1, 1},
        {R"({"paths": [{"type": "line", "radius": "r", "maxPoints": "m", "minAngle": [],
                        "controlPoints": {"x": [1, "a", null], "y": 2}}]})", 256, 256, 1, 1},
        {R"({"customProperties": 3, "body": "one", "name": 4})", 256, 256, 1, 0},
    };
    for (const Case& c : cases) {
        // Set to null first, so that if the read throws, the assertion below ends the test instead
        // of using an unset pointer.
        MetaSampler* s = nullptr;
        EXPECT_NO_THROW(s = scene.read(c.json)) << c.json;
        ASSERT_NE(s, nullptr) << c.json;
        EXPECT_EQ(s->getOutputWidth(), c.width) << c.json;
        EXPECT_EQ(s->getOutputHeight(), c.height) << c.json;
        EXPECT_EQ(s->getOpacity(), c.opacity) << c.json;
        EXPECT_EQ(s->getNumPaths(), c.paths) << c.json;
        EXPECT_TRUE(std::isfinite(s->getHeight())) << c.json;
        // The corners are recomputed from the values just read, so a NaN or infinity that slipped
        // through would show up as an invalid box.
        s->updateVerts();
        EXPECT_TRUE(s->getAABB().IsValid()) << c.json;
    }
    EXPECT_TRUE(log.text().contains("Unknown path type: spiral"));

    // JSON that parses but is not an object is refused with null, as is text that does not parse
    // at all, which also logs an error.
    Json::Value notObject(3);
    EXPECT_EQ(MetaSampler::addSampler(&scene.doc, -1, notObject, QString(), false, nullptr, nullptr), nullptr);
    QString text = "{ not json";
    EXPECT_EQ(MetaSampler::addSampler(&scene.doc, -1, text, false), nullptr);
    EXPECT_TRUE(log.text().contains("Failed to parse sampler JSON"));
}

TEST(SamplerItem, PastedSamplerFindsItsBodyByClipboardPosition)
{
    SamplerScene scene;
    MetaBody* pasted = scene.addBody(5, b2Vec2(0, 0), 0);
    std::vector<MetaBody*> pastedBodies = {pasted};
    // "body-copy" is a position in the clipboard's "metabody" list and in the list of pasted
    // bodies, not an id. Position 0 is the body with id 5, and it wins over the "body" value 99.
    Json::Value root = parse(R"({"metabody": [{}]})");
    Json::Value value = parse(R"({"body-copy": 0, "body": 99})");
    MetaSampler* s = MetaSampler::addSampler(&scene.doc, -1, value, QString(), false, &root, &pastedBodies);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getBody(), pasted);
    // The value passed in is changed in place: "body" now has the id of the pasted body, and the
    // clipboard key is gone.
    EXPECT_EQ(value["body"].asInt(), 5);
    EXPECT_FALSE(value.isMember("body-copy"));
    ItemSet<MetaItem> onBody;
    EXPECT_EQ(scene.doc.getMetaSamplersForBody(pasted, onBody), 1);

    // Position 3 is past the single pasted body. The sampler is still created, but attached to
    // nothing.
    Json::Value outside = parse(R"({"body-copy": 3})");
    MetaSampler* free = MetaSampler::addSampler(&scene.doc, -1, outside, QString(), false, &root, &pastedBodies);
    EXPECT_EQ(free->getBody(), nullptr);
}

TEST(SamplerItem, IdInUseIsReplacedWithAWarning)
{
    SamplerScene scene;
    MetaSampler* a = scene.read("{}", 4);
    // The capture starts after the first sampler exists, so the warning it finds comes from the
    // second. The first one keeps id 4.
    LogCapture log;
    MetaSampler* b = scene.read("{}", 4);
    EXPECT_EQ(scene.doc.getIDOfSampler(a), 4u);
    EXPECT_NE(scene.doc.getIDOfSampler(b), 4u);
    EXPECT_TRUE(log.text().contains("Sampler id 4 is already in use"));
}
