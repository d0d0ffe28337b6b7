// Turning and scaling items as undo steps: what each kind ends as, the
// mirror, the refused factors, and that every step undoes and redoes to the
// exact scene through the script host.
#include "jointScene.h"
#include "scriptHostScene.h"

#include "app/Settings.h"
#include "app/ScopedValue.h"
#include "document/controlBits.h"
#include "document/itemTransforms.h"
#include "document/jointProperties.h"
#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"

#include <json/json.h>

#include <QUndoStack>

#include <cmath>
#include <functional>
#include <vector>

namespace {

const char* const s_roundedSquare =
    R"({"density":1,"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon","radius":0.1}]})";

std::string sceneText(EditorDocument& doc)
{
    doc.reconstructB2Fixtures();
    return doc.writeMetaworld(QString()).toStyledString();
}

MetaFixture* firstFixture(EditorDocument& doc, MetaBody* body)
{
    ItemSet<MetaItem> fixtures;
    doc.getMetaFixturesForBody(body, fixtures);
    return fixtures.empty() ? nullptr : qobject_cast<MetaFixture*>(*fixtures.begin());
}

std::vector<b2Vec2> worldVertices(MetaFixture* fixture)
{
    std::vector<b2Vec2> out;
    for (int i = 0; i < fixture->getNumVertices(); i++)
        out.push_back(fixture->getVertexWorldPosition_simple(i));
    return out;
}

::testing::AssertionResult near(b2Vec2 expected, b2Vec2 actual)
{
    if (std::fabs(expected.x - actual.x) < 1e-4f && std::fabs(expected.y - actual.y) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << "), got ("
                                         << actual.x << ", " << actual.y << ")";
}

// Body 1 at (1, 0.5) turned by 0.3 with a rounded square and, when asked,
// an image; body 2 at (3, -1); a revolute joint 1 (limits -0.2 and 0.5,
// motor speed 1.5), a distance joint 2 and a weld joint 3 between them.
struct TransformScene : ScriptHost
{
    MetaBody* one = nullptr;
    MetaBody* two = nullptr;
    MetaImage* image = nullptr;

    explicit TransformScene(bool withImage = false)
    {
        Recording off(false);
        // Awake already: re-creating a joint wakes its bodies, which no undo
        // puts back to sleep.
        one = body(1, R"({"type":"dynamic","position":{"x":1,"y":0.5},"angle":0.3,"awake":true})");
        two = body(2, R"({"type":"dynamic","position":{"x":3,"y":-1},"awake":true})");
        doc.body_addFixture(one, 1, QString::fromUtf8(s_roundedSquare));
        doc.addJoint(1, R"({"type":"revolute","bodyA":1,"bodyB":2,"anchorA":{"x":0.5,"y":0.25},)"
                        R"("anchorB":{"x":-0.5,"y":0},"lowerLimit":-0.2,"upperLimit":0.5,"motorSpeed":1.5})");
        doc.addJoint(2, R"({"type":"distance","bodyA":1,"bodyB":2,"anchorA":{"x":0,"y":0},)"
                        R"("anchorB":{"x":0,"y":0},"length":2})");
        doc.addJoint(3, R"({"type":"weld","bodyA":2,"bodyB":1,"referenceAngle":0.25})");
        if (withImage) {
            image = doc.addImage(QString(), b2Vec2(1.5f, 1));
            ItemSet<MetaItem> images{image};
            doc.setBodyOfImages(images, one);
        }
        doc.reconstructB2Fixtures();
    }

    ItemSet<MetaItem> bodies() { return {one, two}; }
    MetaJoint* joint(int id) { return doc.getJointByID(unsigned(id)); }
    float jointValue(int id, int property) { return getJointProperty_float(joint(id), property); }
    // Selection is a step of its own while recording: the scenes select without.
    void select(ItemSet<MetaItem> items, MetaItem::type type)
    {
        Recording off(false);
        doc.selectItems(items, ST_REPLACE, type);
    }

    // Runs the edit as one recorded step and checks that undo and redo give
    // back the scene before and after it exactly; the step's text.
    QString roundTrip(const std::function<void()>& edit)
    {
        Recording on(true);
        const std::string before = sceneText(doc);
        const int steps = doc.getUndoStack()->count();
        edit();
        doc.reconstructB2Fixtures();
        const std::string after = sceneText(doc);
        EXPECT_NE(before, after);
        EXPECT_EQ(steps + 1, doc.getUndoStack()->count());
        EXPECT_TRUE(doc.undo());
        EXPECT_EQ(before, sceneText(doc));
        EXPECT_TRUE(doc.redo());
        EXPECT_EQ(after, sceneText(doc));
        return doc.getUndoStack()->text(doc.getUndoStack()->count() - 1);
    }
};

struct ItemTransforms : ::testing::Test, TransformScene
{
};

// The world points the mirror must carry besides the outline: anchors and the image centre.
std::vector<b2Vec2> attachedPoints(TransformScene& scene)
{
    std::vector<b2Vec2> points;
    for (int id = 1; id <= 3; id++) {
        points.push_back(scene.joint(id)->getB2Joint()->GetAnchorA());
        points.push_back(scene.joint(id)->getB2Joint()->GetAnchorB());
    }
    if (scene.image)
        points.push_back(scene.image->getCenter_bodyOffset());
    return points;
}

} // namespace

// A mirror along one axis: every world point mirrored about the centre (the
// outline reversed so it keeps its winding), the angles, the limits swapped
// and negated in radians whatever the display unit, no limit or motor
// switched on, flips toggled.
TEST(ItemTransformsMirror, AlongEitherAxis)
{
    ScopedValue<bool> degrees(g_angleDisplayDegrees, true);
    ScopedValue<bool> limitsOn(g_enableJointLimitsAfterEditingLimitValues, true);
    ScopedValue<bool> motorOn(g_enableJointMotorAfterEditingPowerValues, true);
    const b2Vec2 centre(0.5f, -0.25f);
    for (const int row : {0, 1, 2, 3}) {
        const bool alongX = row < 2, withImage = row % 2;
        SCOPED_TRACE(alongX ? "along X" : "along Y");
        SCOPED_TRACE(withImage ? "with an image" : "without an image");
        TransformScene scene(withImage);
        const auto mirror = [&](b2Vec2 p) {
            const b2Vec2 d = p - centre;
            return centre + (alongX ? b2Vec2(-d.x, d.y) : b2Vec2(d.x, -d.y));
        };
        const std::vector<b2Vec2> before = attachedPoints(scene);
        const std::vector<b2Vec2> outline = worldVertices(firstFixture(scene.doc, scene.one));
        const float area = firstFixture(scene.doc, scene.one)->getArea();
        const b2Vec2 factor = alongX ? b2Vec2(-1, 1) : b2Vec2(1, -1);
        scene.select(scene.bodies(), MetaItem::MIT_BODY);
        LogCapture log;
        const QString text = scene.roundTrip([&] {
            ASSERT_TRUE(acceptScale(&scene.doc, EM_BODY, alongX ? CS_LOCK_X : CS_LOCK_Y, centre, factor));
        });
        EXPECT_EQ(QStringLiteral("negative scale of 2 bodies"), text);
        const std::vector<b2Vec2> after = attachedPoints(scene);
        for (size_t i = 0; i < before.size(); i++)
            EXPECT_TRUE(near(mirror(before[i]), after[i])) << i;
        const std::vector<b2Vec2> mirrored = worldVertices(firstFixture(scene.doc, scene.one));
        ASSERT_EQ(outline.size(), mirrored.size());
        for (size_t i = 0; i < outline.size(); i++)
            EXPECT_TRUE(near(mirror(outline[i]), mirrored[outline.size() - 1 - i])) << i;
        EXPECT_FLOAT_EQ(alongX ? -0.3f : 1.5707964f - (0.3f - 1.5707964f), scene.one->getB2Body()->GetAngle());
        EXPECT_EQ(-0.5f, scene.jointValue(1, JPI_LOWERLIMIT));
        EXPECT_EQ(0.2f, scene.jointValue(1, JPI_UPPERLIMIT));
        EXPECT_EQ(-1.5f, scene.jointValue(1, JPI_MOTORSPEED));
        EXPECT_FALSE(getJointProperty_bool(scene.joint(1), JPI_ENABLELIMIT));
        EXPECT_FALSE(getJointProperty_bool(scene.joint(1), JPI_ENABLEMOTOR));
        EXPECT_FLOAT_EQ(-0.25f, scene.jointValue(3, JPI_REFERENCEANGLE));
        EXPECT_FLOAT_EQ(2, scene.jointValue(2, JPI_LENGTH));
        EXPECT_TRUE(!scene.image || scene.image->getFlip());
        EXPECT_FLOAT_EQ(area, firstFixture(scene.doc, scene.one)->getArea());
        EXPECT_FLOAT_EQ(0.1f, firstFixture(scene.doc, scene.one)->getShape(0)->getRadius());
        EXPECT_FALSE(log.has("Invalid limits"));
        EXPECT_TRUE(g_angleDisplayDegrees);
    }
}

// A prismatic joint's translation limits are lengths along its axis: they
// take the scale along it (the size of a uniform scale); a mirror keeps
// them, and negates the reference angles of prismatic and revolute joints
// as of weld joints, so the mirrored joint holds its mirrored bodies as it
// held them.
TEST(ItemTransformsJoints, PrismaticLimitsScaleAlongTheAxisAndMirrorsNegateReferenceAngles)
{
    // Body one turned by 0.3 is body A: the axis (0.6, 0.8) in its frame.
    const double wx = 0.6 * std::cos(0.3) - 0.8 * std::sin(0.3), wy = 0.6 * std::sin(0.3) + 0.8 * std::cos(0.3);
    const float alongX3 = float(std::sqrt(9 * wx * wx + wy * wy));
    const float alongY2 = float(std::sqrt(wx * wx + 4 * wy * wy));
    const struct {
        const char* name;
        uint32_t lock;
        b2Vec2 factor;
        float along, referenceSign;
    } rows[] = {
        {"uniform 2", 0, b2Vec2(2, 2), 2, 1},
        {"X only, 3", CS_LOCK_X, b2Vec2(3, 1), alongX3, 1},
        {"mirror along X", CS_LOCK_X, b2Vec2(-1, 1), 1, -1},
        {"mirror along Y, stretched", CS_LOCK_Y, b2Vec2(1, -2), alongY2, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TransformScene scene;
        {
            Recording off(false);
            scene.doc.addJoint(6, R"({"type":"prismatic","bodyA":1,"bodyB":2,"localAxisA":{"x":0.6,"y":0.8},)"
                                  R"("referenceAngle":0.2,"enableLimit":true,"lowerLimit":-0.5,"upperLimit":1.5})");
            scene.doc.joint_setReferenceAngle(scene.joint(1), 0.1f);
        }
        scene.select(scene.bodies(), MetaItem::MIT_BODY);
        LogCapture log;
        scene.roundTrip([&] { ASSERT_TRUE(acceptScale(&scene.doc, EM_BODY, row.lock, b2Vec2(0.5f, 1), row.factor)); });
        EXPECT_NEAR(-0.5f * row.along, scene.jointValue(6, JPI_LOWERLIMIT), 1e-5f);
        EXPECT_NEAR(1.5f * row.along, scene.jointValue(6, JPI_UPPERLIMIT), 1e-5f);
        EXPECT_TRUE(getJointProperty_bool(scene.joint(6), JPI_ENABLELIMIT));
        EXPECT_FLOAT_EQ(0.2f * row.referenceSign, scene.jointValue(6, JPI_REFERENCEANGLE));
        EXPECT_FLOAT_EQ(0.1f * row.referenceSign, scene.jointValue(1, JPI_REFERENCEANGLE));
        EXPECT_FALSE(log.has("Invalid limits"));
    }
}

// Limits of one sign are set in the order that never crosses them.
TEST_F(ItemTransforms, MirroredLimitsOfOneSignNeverCross)
{
    {
        Recording off(false);
        ItemSet<MetaItem> revolute{joint(1)};
        doc.setLowerLimitOfJoints(revolute, 0.2f, false);
    }
    LogCapture log;
    roundTrip([&] { scaleBodies(&doc, {one}, b2Vec2(0, 0), b2Vec2(-1, 1), -1, true, false); });
    EXPECT_EQ(-0.5f, jointValue(1, JPI_LOWERLIMIT));
    EXPECT_EQ(-0.2f, jointValue(1, JPI_UPPERLIMIT));
    EXPECT_FALSE(log.has("Invalid limits"));
}

// A uniform scale: positions, radii and the distance joint's length (once,
// though both its bodies are scaled), anchors at their scaled places.
TEST_F(ItemTransforms, UniformScaleOfBodies)
{
    const std::vector<b2Vec2> before = attachedPoints(*this);
    const std::vector<b2Vec2> outline = worldVertices(firstFixture(doc, one));
    const QString text = roundTrip([&] { scaleBodies(&doc, bodies(), b2Vec2(1, 1), b2Vec2(2, 2), 2, false, false); });
    EXPECT_EQ(QStringLiteral("scale of 2 bodies"), text);
    const std::vector<b2Vec2> after = attachedPoints(*this);
    for (size_t i = 0; i < before.size(); i++)
        EXPECT_TRUE(near(b2Vec2(1, 1) + 2 * (before[i] - b2Vec2(1, 1)), after[i])) << i;
    const std::vector<b2Vec2> scaled = worldVertices(firstFixture(doc, one));
    for (size_t i = 0; i < outline.size(); i++)
        EXPECT_TRUE(near(b2Vec2(1, 1) + 2 * (outline[i] - b2Vec2(1, 1)), scaled[i])) << i;
    EXPECT_FLOAT_EQ(4, jointValue(2, JPI_LENGTH));
    EXPECT_FLOAT_EQ(0.2f, firstFixture(doc, one)->getShape(0)->getRadius());
    EXPECT_FLOAT_EQ(0.3f, one->getB2Body()->GetAngle());
}

// Factors the scale refuses or that leave everything alone record nothing.
TEST_F(ItemTransforms, FactorsThatChangeNothing)
{
    select(bodies(), MetaItem::MIT_BODY);
    const struct {
        const char* name;
        _editMethod method;
        b2Vec2 factor;
        bool result;
        bool warns;
    } rows[] = {
        {"one", EM_BODY, b2Vec2(1, 1), true, false},
        {"zero x", EM_BODY, b2Vec2(0, 1), true, true},
        {"zero y", EM_BODY, b2Vec2(1.5f, 0), true, true},
        {"zero y of images", EM_IMAGE, b2Vec2(1, 0), true, true},
        {"joints", EM_JOINT, b2Vec2(2, 2), false, false},
        {"world", EM_WORLD, b2Vec2(2, 2), false, false},
    };
    Recording on(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = sceneText(doc);
        LogCapture log;
        EXPECT_EQ(row.result, acceptScale(&doc, row.method, CS_LOCK_Y, b2Vec2(0, 0), row.factor));
        EXPECT_EQ(before, sceneText(doc));
        EXPECT_EQ(0, doc.getUndoStack()->count());
        EXPECT_EQ(row.warns, log.has("Scaling ignored because one of the scale factors is zero."));
    }
}

// Images scale along their own axes: Y alone keeps the width through the
// aspect, X alone widens; samplers with X alone keep their height.
TEST(ItemTransformsAlongOneAxis, ImagesAndSamplers)
{
    const float height = 1;
    const struct {
        const char* name;
        uint32_t lock;
        b2Vec2 factor;
        float scale, aspect, samplerHeight;
    } rows[] = {
        {"y", CS_LOCK_Y, b2Vec2(1, 2), 2, 0.5f, 2 * height},
        {"x", CS_LOCK_X, b2Vec2(2, 1), 1, 2, height},
        {"both", 0, b2Vec2(3, 3), 3, 1, 3 * height},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TransformScene scene(true);
        MetaSampler* sampler = nullptr;
        {
            Recording off(false);
            sampler = scene.doc.addSampler(b2Vec2(2, 2));
            ItemSet<MetaItem> one{sampler};
            scene.doc.setHeightOfSamplers(one, height);
        }
        scene.select({scene.image}, MetaItem::MIT_IMAGE);
        scene.select({sampler}, MetaItem::MIT_SAMPLER);
        EXPECT_EQ(QStringLiteral("scale of 1 image"), scene.roundTrip([&] {
            ASSERT_TRUE(acceptScale(&scene.doc, EM_IMAGE, row.lock, b2Vec2(0, 0), row.factor));
        }));
        EXPECT_EQ(QStringLiteral("scale of 1 sampler"), scene.roundTrip([&] {
            ASSERT_TRUE(acceptScale(&scene.doc, EM_SAMPLER, row.lock, b2Vec2(0, 0), row.factor));
        }));
        EXPECT_FLOAT_EQ(row.scale, scene.image->getScale());
        EXPECT_FLOAT_EQ(row.aspect, scene.image->getAspectScale());
        EXPECT_FLOAT_EQ(row.samplerHeight, sampler->getHeight());
    }
}

// Turning: gravity, fixtures of a turned body about a world point, and
// anchors B of motor joints, which stay where they are and make no step.
TEST_F(ItemTransforms, Rotations)
{
    {
        const QString text = roundTrip([&] { acceptRotate(&doc, EM_WORLD, 0, b2Vec2(0, 0), b2_pi / 2); });
        EXPECT_EQ(QStringLiteral("rotation of gravity"), text);
        EXPECT_TRUE(near(b2Vec2(10, 0), doc.getWorld()->GetGravity()));
    }
    {
        select({firstFixture(doc, one)}, MetaItem::MIT_FIXTURE);
        const std::vector<b2Vec2> before = worldVertices(firstFixture(doc, one));
        const b2Vec2 c(-1, 2);
        const QString text = roundTrip([&] { acceptRotate(&doc, EM_FIXTURE, 0, c, 0.7f); });
        EXPECT_EQ(QStringLiteral("rotation of 1 fixture"), text);
        const std::vector<b2Vec2> after = worldVertices(firstFixture(doc, one));
        for (size_t i = 0; i < before.size(); i++)
            EXPECT_TRUE(near(c + b2Mul(b2Rot(0.7f), before[i] - c), after[i])) << i;
    }
    {
        Recording off(false);
        doc.addJoint(4, R"({"type":"motor","bodyA":1,"bodyB":2})");
        doc.addJoint(5, R"({"type":"motor","bodyA":2,"bodyB":1})");
    }
    select({joint(4), joint(5)}, MetaItem::MIT_JOINT);
    Recording on(true);
    const std::string before = sceneText(doc);
    const int steps = doc.getUndoStack()->count();
    EXPECT_TRUE(acceptRotate(&doc, EM_JOINT, CS_ROTATE | CS_JOINT_ANCHOR_B, b2Vec2(0, 0), 1));
    EXPECT_EQ(before, sceneText(doc));
    EXPECT_EQ(steps, doc.getUndoStack()->count());
    // A zero angle records nothing.
    EXPECT_TRUE(acceptRotate(&doc, EM_BODY, 0, b2Vec2(0, 0), 0));
    EXPECT_EQ(steps, doc.getUndoStack()->count());
}

// A revolute limit turns in radians whatever the display unit, which stays as it was.
TEST_F(ItemTransforms, RevoluteLimitTurnsInRadians)
{
    ScopedValue<bool> degrees(g_angleDisplayDegrees, true);
    select({joint(1)}, MetaItem::MIT_JOINT);
    const QString text =
        roundTrip([&] { acceptRotate(&doc, EM_JOINT, CS_ROTATE | CS_JOINT_UPPER_LIMIT, b2Vec2(0, 0), 0.25f); });
    EXPECT_EQ(QStringLiteral("rotation of 1 joint anchor"), text);
    EXPECT_FLOAT_EQ(0.75f, jointValue(1, JPI_UPPERLIMIT));
    EXPECT_TRUE(g_angleDisplayDegrees);
}

// An image on a body and one without turn about the same world point.
TEST(ItemTransformsImages, TurnAboutTheCentreInTheirFrames)
{
    TransformScene scene(true);
    MetaImage* image = scene.image;
    MetaImage* free = nullptr;
    {
        Recording off(false);
        free = scene.doc.addImage(QString(), b2Vec2(-2, 1));
    }
    scene.select({image, free}, MetaItem::MIT_IMAGE);
    const b2Vec2 c(0.5f, 0.5f);
    const b2Vec2 onBody = image->getCenter_bodyOffset(), alone = free->getCenter_bodyOffset();
    EXPECT_EQ(QStringLiteral("rotation of 2 images"),
              scene.roundTrip([&] { ASSERT_TRUE(acceptRotate(&scene.doc, EM_IMAGE, 0, c, -1.1f)); }));
    EXPECT_TRUE(near(c + b2Mul(b2Rot(-1.1f), onBody - c), image->getCenter_bodyOffset()));
    EXPECT_TRUE(near(c + b2Mul(b2Rot(-1.1f), alone - c), free->getCenter_bodyOffset()));
    EXPECT_FLOAT_EQ(-1.1f, free->getAngle());
}

// A turn that would take one item past the coordinate limit is refused for
// the whole selection: nothing turns, nothing moves, nothing is recorded.
TEST_F(ItemTransforms, RotationPastTheLimitIsRefusedWhole)
{
    MetaImage* farImage = nullptr;
    {
        Recording off(false);
        // 1.08e12 from the origin: a turn by -0.6 about it ends past 1e12 in x.
        body(3, R"({"type":"dynamic","position":{"x":9e11,"y":6e11},"awake":true})");
        farImage = doc.addImage(QString(), b2Vec2(9e11f, 6e11f));
    }
    const struct {
        const char* name;
        _editMethod method;
        ItemSet<MetaItem> items;
        MetaItem::type type;
    } rows[] = {
        {"bodies", EM_BODY, {one, two, doc.getBodyByID(3)}, MetaItem::MIT_BODY},
        {"images", EM_IMAGE, {farImage}, MetaItem::MIT_IMAGE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        select(row.items, row.type);
        Recording on(true);
        const std::string before = sceneText(doc);
        const int steps = doc.getUndoStack()->count();
        const int index = doc.getUndoStack()->index();
        LogCapture log;
        EXPECT_TRUE(acceptRotate(&doc, row.method, 0, b2Vec2(0, 0), -0.6f));
        EXPECT_EQ(before, sceneText(doc));
        EXPECT_EQ(steps, doc.getUndoStack()->count());
        EXPECT_EQ(index, doc.getUndoStack()->index());
        EXPECT_TRUE(log.has("Rotation ignored because it would give values out of range")) << log.text().toStdString();
        // A turn that stays within the limit goes through for every item.
        LogCapture inRange;
        EXPECT_TRUE(acceptRotate(&doc, row.method, 0, b2Vec2(0, 0), 0.5f));
        EXPECT_EQ(index + 1, doc.getUndoStack()->index());
        EXPECT_FALSE(inRange.has("ignored")) << inRange.text().toStdString();
        EXPECT_TRUE(doc.undo());
        EXPECT_EQ(before, sceneText(doc));
    }
}
