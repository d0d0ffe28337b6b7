// translate, rotate and scale from scripts: the centre, the frames in which
// items keep their coordinates, the handles refreshed, the refused factors.

#include "handleScene.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns p by angle about c.
b2Vec2 turned(b2Vec2 p, b2Vec2 c, float angle)
{
    const b2Rot q(angle);
    return c + b2Mul(q, p - c);
}

void expectNear(b2Vec2 expected, b2Vec2 actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
}

// Body 1 at (1, 0) with a square fixture, an attached image and sampler;
// bodies 2 (3, 0) and 3 (5, 0), turned by 0.3 and -0.6, joined by a
// revolute joint with anchors off their centres; a free image, a free
// sampler and an object. The cursor is at (1, 1).
struct ScriptTransformScene : ::testing::Test, HandleHost
{
    ScriptTransformScene()
    {
        Recording off(false);
        one = body(1, R"({"type":"dynamic","position":{"x":1,"y":0}})");
        two = body(2, R"({"type":"dynamic","position":{"x":3,"y":0},"angle":0.3})");
        three = body(3, R"({"type":"dynamic","position":{"x":5,"y":0},"angle":-0.6})");
        square = fixture(one, 1, outlineJson("square", {0, 0, 1, 0, 1, 1, 0, 1}));
        pin = doc.addJoint(1, R"({"type":"revolute","bodyA":2,"bodyB":3,"anchorA":{"x":0.5,"y":0.25},"anchorB":{"x":-0.5,"y":0.5}})");
        attached = doc.addImage(1, R"({"body":1,"center":{"x":1,"y":0.5},"angle":0.1})");
        freeImage = doc.addImage(2, R"({"center":{"x":0,"y":3},"angle":0.2,"scale":2})");
        attachedSampler = doc.addSampler(1, R"({"body":1,"center":{"x":0.5,"y":0}})");
        freeSampler = doc.addSampler(2, R"({"center":{"x":-2,"y":0}})");
        object = doc.addObject(1, R"({"position":{"x":2,"y":2},"angle":0.4,"scale":1.5})");
        doc.setCursorPosition(b2Vec2(1, 1));
        // As a user's scene is between steps.
        doc.reconstructB2Fixtures();
    }

    static b2Vec2 worldOf(MetaBody* body, b2Vec2 local) { return b2Mul(body->getB2Body()->GetTransform(), local); }
    b2Vec2 position(MetaBody* body) { return body->getB2Body()->GetPosition(); }
    float angle(MetaBody* body) { return body->getB2Body()->GetAngle(); }
    b2Vec2 worldAnchor(int which)
    {
        return worldOf(which == 1 ? two : three, getJointLocalAnchor(pin->getB2Joint(), which));
    }
    b2Vec2 worldVertex(int index) { return worldOf(one, square->getVertexLocalPosition(index)); }
    void select(MetaItem* item, MetaItem::type kind)
    {
        Recording off(false);
        ItemSet<MetaItem> items{item};
        doc.selectItems(items, ST_ADD, kind);
    }

    MetaBody *one, *two, *three;
    MetaFixture* square;
    MetaJoint* pin;
    MetaImage *attached, *freeImage;
    MetaSampler *attachedSampler, *freeSampler;
    MetaObject* object;
};

using ScriptTransforms = ScriptTransformScene;

TEST_F(ScriptTransforms, RotateBodiesAboutTheSelectionOrTheCursor)
{
    Recording recording(true);
    // Nothing selected: the selection centre is the origin.
    ASSERT_TRUE(run("body[] b = {getBody(1)}; rotate(b, 1, 1.5707964);"));
    expectNear(b2Vec2(0, 1), position(one));
    // The centre of the selected bodies, not of the ones passed.
    select(two, MetaItem::MIT_BODY);
    select(three, MetaItem::MIT_BODY);
    const b2Vec2 centre(4, 0);
    const b2Vec2 before = position(one);
    ASSERT_TRUE(run("body[] b = {getBody(1)}; rotate(b, 1, 0.5);"));
    expectNear(turned(before, centre, 0.5f), position(one));
    EXPECT_NEAR(1.5707964 + 0.5, angle(one), 1e-6);
    // Modes 0 and 2 both turn about the cursor.
    for (const char* mode : {"0", "2", "-1"}) {
        const b2Vec2 p = position(one);
        ASSERT_TRUE(run(QStringLiteral("body[] b = {getBody(1)}; rotate(b, %1, -0.25);").arg(mode)));
        expectNear(turned(p, b2Vec2(1, 1), -0.25f), position(one));
    }
}

// A body at the cursor stays in place and turns; its fixture keeps its
// outline in the body's frame, so the outline turns with it.
TEST_F(ScriptTransforms, BodyAtTheCursorTurnsInPlace)
{
    {
        Recording off(false);
        doc.setCursorPosition(position(one));
    }
    const std::vector<b2Vec2> outline = square->getVertices();
    Recording recording(true);
    ASSERT_TRUE(run(R"(
        body b = getBody(1);
        rotate(b, 0, 0.75);
        expect(b.angle == getBody(1).angle && b.pos.x == 1, 'the single handle is refreshed');
    )"));
    expectNoFailures();
    EXPECT_EQ(b2Vec2(1, 0), position(one));
    EXPECT_FLOAT_EQ(0.75f, angle(one));
    EXPECT_EQ(outline, square->getVertices());
}

// The attached image's centre is kept in its body's frame, the free one's in
// the world: both turn about the same world centre.
TEST_F(ScriptTransforms, AttachedAndFreeImagesTurnAboutOneCentre)
{
    {
        Recording off(false);
        ItemSet<MetaItem> bodies{one};
        doc.setAngleOfBodies(bodies, 0.4f);
    }
    const b2Vec2 attachedBefore = worldOf(one, attached->getCenter());
    const b2Vec2 freeBefore = freeImage->getCenter();
    const b2Vec2 samplerBefore = worldOf(one, attachedSampler->getCenter());
    Recording recording(true);
    ASSERT_TRUE(run(R"(
        image[] images = {getImage(1), getImage(2)};
        vec2 old = images[0].center;
        rotate(images, 0, 0.7);
        expect(images[0].center.x == old.x && images[0].center.y == old.y, 'rotate leaves the handles');
        sampler[] samplers = {getSampler(1), getSampler(2)};
        rotate(samplers, 0, 0.7);
    )"));
    expectNoFailures();
    expectNear(turned(attachedBefore, b2Vec2(1, 1), 0.7f), worldOf(one, attached->getCenter()));
    expectNear(turned(freeBefore, b2Vec2(1, 1), 0.7f), freeImage->getCenter());
    expectNear(turned(samplerBefore, b2Vec2(1, 1), 0.7f), worldOf(one, attachedSampler->getCenter()));
    EXPECT_FLOAT_EQ(0.1f + 0.7f, attached->getAngle());
    EXPECT_FLOAT_EQ(0.2f + 0.7f, freeImage->getAngle());
}

// The anchor mask picks the anchors; each turns or moves in its own body's frame.
TEST_F(ScriptTransforms, JointAnchors)
{
    const b2Vec2 a = worldAnchor(1), b = worldAnchor(2);
    Recording recording(true);
    ASSERT_TRUE(run("joint[] j = {getJoint(1)}; rotate(j, 1, 0, 0.5);"));
    expectNear(turned(a, b2Vec2(1, 1), 0.5f), worldAnchor(1));
    expectNear(b, worldAnchor(2));
    const b2Vec2 a2 = worldAnchor(1);
    ASSERT_TRUE(run("rotate(getJoint(1), 3, 0, -1);"));
    expectNear(turned(a2, b2Vec2(1, 1), -1), worldAnchor(1));
    expectNear(turned(b, b2Vec2(1, 1), -1), worldAnchor(2));
    const b2Vec2 a3 = worldAnchor(1), b3 = worldAnchor(2);
    ASSERT_TRUE(run("joint[] j = {getJoint(1)}; translate(j, 2, 1, -2); translate(j, 0, 5, 5);"));
    expectNear(a3, worldAnchor(1));
    expectNear(b3 + b2Vec2(1, -2), worldAnchor(2));
    ASSERT_TRUE(run("vec2 d; d.set(0.5, 0.5); translate(getJoint(1), 1, d);"));
    expectNear(a3 + b2Vec2(0.5, 0.5), worldAnchor(1));
}

// Translations are world offsets whatever frame the item keeps; bodies,
// images, samplers and objects come back with refreshed handles.
TEST_F(ScriptTransforms, TranslateEveryKind)
{
    {
        Recording off(false);
        ItemSet<MetaItem> bodies{one};
        doc.setAngleOfBodies(bodies, 1.1f);
    }
    const b2Vec2 vertex0 = worldVertex(0), vertex2 = worldVertex(2);
    const b2Vec2 image = worldOf(one, attached->getCenter());
    Recording recording(true);
    ASSERT_TRUE(run(R"(
        fixture[] f = {getFixture(1)};
        translate(f, 1, 2);
        vertex[] v = {getVertex(1, 2), getVertex(1, 2)};
        translate(v, -0.5, 0);
        image[] images = {getImage(1), getImage(2)};
        translate(images, 1, 1);
        expect(images[0].center.x == getImage(1).center.x && images[1].center.y == 4, 'image handles refreshed');
        sampler[] samplers = {getSampler(2)};
        translate(samplers, 0, -1);
        expect(samplers[0].center.y == -1, 'sampler handles refreshed');
        object[] objects = {getObject(1)};
        vec2 d; d.set(1, -1);
        translate(objects, d);
        expect(objects[0].valid && objects[0].id == 1 && objects[0].pos.x == 3, 'object handles refreshed');
        body[] b = {getBody(2), getBody(2)};
        translate(b, 0, 3);
        expect(b[0].pos.y == 3 && b[1].pos.y == 3, 'each element refreshed');
    )"));
    expectNoFailures();
    expectNear(vertex0 + b2Vec2(1, 2), worldVertex(0));
    expectNear(vertex2 + b2Vec2(0.5, 2), worldVertex(2));
    expectNear(image + b2Vec2(1, 1), worldOf(one, attached->getCenter()));
    expectNear(b2Vec2(1, 4), freeImage->getCenter());
    expectNear(b2Vec2(-2, -1), freeSampler->getCenter());
    EXPECT_EQ(b2Vec2(3, 1), object->getCenter());
    EXPECT_EQ(b2Vec2(3, 3), position(two));
}

TEST_F(ScriptTransforms, RotateFixturesVerticesAndObjects)
{
    const b2Vec2 vertex1 = worldVertex(1), vertex3 = worldVertex(3);
    Recording recording(true);
    ASSERT_TRUE(run("vertex[] v = {getVertex(1, 3)}; rotate(v, 0, 0.5); rotate(getFixture(1), 0, 0.25);"
                    "object[] o = {getObject(1)}; rotate(o, 0, 1);"));
    expectNear(turned(vertex1, b2Vec2(1, 1), 0.25f), worldVertex(1));
    expectNear(turned(turned(vertex3, b2Vec2(1, 1), 0.5f), b2Vec2(1, 1), 0.25f), worldVertex(3));
    expectNear(turned(b2Vec2(2, 2), b2Vec2(1, 1), 1), object->getCenter());
    EXPECT_FLOAT_EQ(1.4f, object->getAngle());
    EXPECT_EQ(b2Vec2(1, 0), position(one));
}

// Nothing changes, and nothing is reported, for invalid handles, empty
// arrays, an angle of 0 and an anchor mask of 0; a body named twice moves once.
TEST_F(ScriptTransforms, WhatChangesNothing)
{
    Recording recording(true);
    const std::string before = sceneText();
    LogCapture log;
    ASSERT_TRUE(run(R"(
        joint[] j = getAllJoints();
        translate(j, 0, 1, 1);
        rotate(j, 0, 0, 1);
        body gone = getBody(3);
        gone.delete();
        body[] b = {gone, getBody(2), getBody(2)};
        translate(b, 1, 0);
        expect(!b[0].valid && b[1].pos.x == 4, 'the invalid handle refreshed as invalid');
        translate(gone, 1, 0);
        rotate(gone, 0, 1);
        body[] none;
        translate(none, 1, 1);
        rotate(none, 0, 1);
        rotate(getAllBodies(), 0, 0);
    )"));
    expectNoFailures();
    EXPECT_EQ(b2Vec2(4, 0), position(two));
    EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
    EXPECT_FALSE(log.has("ERROR")) << log.text().toStdString();
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(before, sceneText());
}

// The factors are checked first, also for an empty array.
TEST_F(ScriptTransforms, RefusedScaleFactors)
{
    const char* const zero = "WARNING]: Scaling ignored because one of the scale factors is zero.";
    const char* const bothNegative = "WARNING]: Scaling ignored because both axes negative";
    const struct {
        const char* script;
        const char* message; // null: nothing logged
    } rows[] = {
        {"scale(getAllBodies(), 0, 0, 2);", zero},
        {"scale(getAllFixtures(), 1, 2, 0);", zero},
        {"body[] none; scale(none, 0, 0, 2);", zero},
        {"scale(getBody(1), 0, -1, -1);", bothNegative},
        {"scale(getAllObjects(), 0, -2, -0.5);", bothNegative},
        {"scale(getAllBodies(), 0, 1, 1);", nullptr},
        {"scale(getVertex(1, 0), 1, 1, 1);", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        const std::string before = sceneText();
        Recording recording(true);
        LogCapture log;
        ASSERT_TRUE(run(row.script));
        EXPECT_EQ(before, sceneText());
        if (row.message)
            EXPECT_TRUE(log.has(row.message)) << log.text().toStdString();
        else
            EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
    }
}

// Scaling goes to the document's scalings as one set: sizes by the single
// factor, objects uniformly by it.
TEST_F(ScriptTransforms, ScaleEveryKind)
{
    const b2Vec2 c(1, 1);
    const b2Vec2 vertex2 = worldVertex(2);
    const b2Vec2 freeImageCentre = freeImage->getCenter();
    const float imageScale = freeImage->getScale();
    const float objectScale = object->getScale();
    Recording recording(true);
    ASSERT_TRUE(run(R"(
        body[] b = {getBody(2), getBody(2)};
        vec2 old = b[0].pos;
        scale(b, 0, 2, 2);
        expect(b[0].pos.x == old.x, 'scale leaves the handles');
        image[] i = {getImage(2)};
        scale(i, 2, 3, 3);
        object[] o = {getObject(1)};
        scale(o, 0, 2, 3);
        vertex[] v = {getVertex(1, 2)};
        scale(v, 0, 2, 0.5);
    )"));
    expectNoFailures();
    expectNear(c + 2 * (b2Vec2(3, 0) - c), position(two));
    expectNear(c + 3 * (freeImageCentre - c), freeImage->getCenter());
    EXPECT_FLOAT_EQ(3 * imageScale, freeImage->getScale());
    expectNear(c + 2 * (b2Vec2(2, 2) - c), object->getCenter());
    EXPECT_FLOAT_EQ(2 * objectScale, object->getScale());
    expectNear(b2Vec2(c.x + 2 * (vertex2.x - c.x), c.y + 0.5f * (vertex2.y - c.y)), worldVertex(2));

    // One negative factor mirrors along its axis; objects take it as their factor.
    const std::vector<b2Vec2> outline = {worldVertex(0), worldVertex(1), worldVertex(2), worldVertex(3)};
    ASSERT_TRUE(run("scale(getBody(1), 0, -1, 1); object[] o = {getObject(1)}; scale(o, 0, 2, -1);"));
    const std::vector<b2Vec2> mirrored = {worldVertex(0), worldVertex(1), worldVertex(2), worldVertex(3)};
    for (b2Vec2 p : outline) {
        const b2Vec2 image(2 * c.x - p.x, p.y);
        EXPECT_TRUE(std::any_of(mirrored.begin(), mirrored.end(),
                                [&](b2Vec2 q) { return b2Distance(q, image) < 1e-4f; }))
            << p.x << ", " << p.y;
    }
    EXPECT_FLOAT_EQ(-2 * objectScale, object->getScale());
}

} // namespace
