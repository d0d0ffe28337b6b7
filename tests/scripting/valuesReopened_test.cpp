// What the setters and transforms take is what the scene readers keep: a
// value taken is saved and reopens as it was set; a value a reader would
// drop or change is refused with a warning, leaving the scene and the undo
// history as they were.

#include "savedScene.h"

#include "jointScene.h"
#include "serialization/sceneFiles.h"
#include "support/LogCapture.h"

#include <QUndoStack>

#include <memory>

namespace {

const char* const s_deck = R"({"name":"deck","density":1,"vertices":{"x":[0,10,10,0],"y":[0,0,1,1]},)"
                           R"("shapes":[{"type":"polygon"}]})";

// Dynamic bodies dynA (with the fixture deck, 10 x 1) and dynB, a static and
// a kinematic body far out (at (9e11, 6e11), 1.08e12 from the origin, where
// the scripts' cursor is), a joint of every kind between dynA and dynB named
// after its kind, an image, a sampler and an object.
struct ValuesReopened : SavedScene
{
    ValuesReopened()
    {
        ScriptHost host;
        Recording off(false);
        MetaBody* dynA = host.doc.addBody(1, QStringLiteral(R"({"name":"dynA","type":"dynamic"})"));
        host.doc.addBody(2, QStringLiteral(R"({"name":"dynB","type":"dynamic","position":{"x":2,"y":0}})"));
        host.doc.addBody(3, QStringLiteral(R"({"name":"ground","type":"static","position":{"x":0,"y":-5}})"));
        host.doc.addBody(4, QStringLiteral(R"({"name":"kin","type":"kinematic","position":{"x":9e11,"y":6e11}})"));
        host.doc.body_addFixture(dynA, 1, QString::fromUtf8(s_deck));
        int id = 1;
        for (const JointKind& kind : everyJointKind())
            host.doc.addJoint(id++, jointJson(kind, 1, 2));
        host.doc.addImage(QStringLiteral("/pictures/pic.png"), b2Vec2(3, 0));
        host.doc.addSampler(b2Vec2(3, 0));
        host.doc.addObject(QStringLiteral("/scenes/missing.kelp"), b2Vec2(3, 3));
        host.doc.reconstructB2Fixtures();
        scene = folder.filePath(QStringLiteral("scene.kelp"));
        EXPECT_TRUE(saveSceneInEditorFormat(&host.doc, scene));
    }
};

struct Row
{
    const char* script;
    bool taken;
    // A script condition on the reopened scene: the value as stored.
    const char* reopened = nullptr;
};

const Row s_rows[] = {
    // Custom value names: the readers drop all but identifiers.
    {R"(getJoint("wheel").setCustomInt("x y", 3);)", false},
    {R"(getJoint("wheel").setCustomInt("", 4);)", false},
    {R"(getBody("dynA").setCustomFloat("a'b", 1.5);)", false},
    {R"(getFixture("deck").setCustomBool("9z", true);)", false},
    {R"(getImage(1).setCustomString("x-y", "text");)", false},
    {R"(vec2 v; v.x = 1; getSampler(1).setCustomVec2("a b", v);)", false},
    {R"(getObject(1).setCustomColor("tint ", color());)", false},
    {R"(getWorld().setCustomInt("0", 1);)", false},
    {R"(getJoint("wheel").setCustomInt("x_y", 3);)", true},
    {R"(getWorld().setCustomString("gr)" "\xc3\xb6\xc3\x9f" R"(e", "b");)", true},
    {R"(color c; c.r = 1; c.a = 0.5; getObject(1).setCustomColor("tint", c);)", true},
    // Limits: a revolute joint keeps crossing ones; the engine refuses them on a prismatic one.
    {R"(getJoint("revolute").setLowerLimit(1);)", true},
    {R"(getJoint("prismatic").setLowerLimit(1);)", false},
    // Coordinates: the readers keep them within 1e12.
    {R"(getJoint("revolute").setLocalAnchorA(1e30, 0.5);)", false},
    {R"(getJoint("distance").setLocalAnchorB(-2e12, 0);)", false},
    {R"(getJoint("prismatic").setLocalAxis(2e12, 0);)", false},
    {R"(getJoint("weld").setLocalAnchorA(1e12, 0.5);)", true},
    {R"(translate(getJoint("rope"), 3, 2e12, 0);)", false},
    {R"(translate(getJoint("rope"), 3, 2, 0);)", true},
    {R"(translate(getBody("dynA"), 3e38, 0);)", false},
    {R"(translate(getBody("dynA"), 1e12, 0);)", true},
    {R"(translate(getAllBodies(), 0, 5e11);)", false},
    {R"(translate(getAllBodies(), 0, 3e11);)", true},
    {R"(getBody("kin").setPosition(0, 2e12);)", false},
    {R"(getBody("dynB").setLinearVelocity(2e12, 0);)", false},
    {R"(getBody("dynB").setLinearVelocity(-1e12, 3);)", true},
    {R"(getImage(1).setCenter(-2e12, 0);)", false},
    {R"(translate(getImage(1), 2e12, 0);)", false},
    {R"(getSampler(1).setCenter(0, 2e12);)", false},
    {R"(getSampler(1).setHeight(2e12);)", false},
    {R"(getObject(1).setPosition(2e12, 0);)", false},
    {R"(translate(getObject(1), 0, 2e12);)", false},
    {R"(scale(getObject(1), 0, 1e12, 1e12);)", false},
    {R"(setGravity(0, -2e12);)", false},
    // Vertices: the readers skip those that are not finite.
    {R"(float big = 1e30; translate(getFixture("deck"), big * big, 0);)", false},
    {R"(scale(getFixture("deck"), 0, 1e38, 1);)", false},
    {R"(scale(getBody("dynA"), 0, 1e38, 1e38);)", false},
    {R"(scale(getFixture("deck"), 0, 2, 2);)", true},
    {R"(scale(getBody("dynA"), 0, -2, 1);)", true},
    {R"(translate(getFixture("deck"), 3, 0);)", true},
    // A turn is refused whole when one point would pass the limit: the body
    // neither moves nor turns, and no other body of the list does.
    {R"(rotate(getBody("kin"), 0, -0.6);)", false},
    {R"(rotate(getAllBodies(), 0, -0.6);)", false},
    {R"(rotate(getAllBodies(), 0, 0.5);)", true},
    {R"(rotate(getBody("dynA"), 0, -0.6);)", true},
    // Fractions: the readers keep them within 0 to 1. The items keep
    // opacities and the threshold within the same way, so a value beyond is
    // stored clamped and reopens as stored; the joint would keep a
    // correction factor as given, so one beyond is refused.
    {R"(getJoint("motor").setCorrectionFactor(9);)", false},
    {R"(getJoint("motor").setCorrectionFactor(-0.25);)", false},
    {R"(getJoint("motor").setCorrectionFactor(1);)", true},
    {R"(getSampler(1).setOpacity(-1.5);)", true, "getSampler(1).getOpacity() == 0"},
    {R"(getSampler(1).setOpacity(0.25);)", true},
    {R"(getSampler(1).setAlphaEdgeThreshold(5);)", true, "getSampler(1).getAlphaEdgeThreshold() == 1"},
    {R"(getSampler(1).setAlphaEdgeThreshold(0.75);)", true},
    {R"(getImage(1).setOpacity(2);)", true, "getImage(1).getOpacity() == 1"},
    {R"(getImage(1).setOpacity(-1);)", true, "getImage(1).getOpacity() == 0"},
    {R"(getImage(1).setOpacity(0.125);)", true},
    {R"(float big = 1e30f; getImage(1).setOpacity(big * big - big * big);)", false},
    {R"(float big = 1e30f; getSampler(1).setAlphaEdgeThreshold(big * big - big * big);)", false},
    // Tints: the readers keep each component within 0 to 255, and so does
    // every form of the setter.
    {R"(getImage(1).setColorTint(300, 100, 50, 128);)", true,
     "getImage(1).getColorTint().r == 1 && getImage(1).getColorTint().g == 100 / 255.0f"
     " && getImage(1).getColorTint().b == 50 / 255.0f && getImage(1).getColorTint().a == 128 / 255.0f"},
    {R"(getImage(1).setColorTint(100, 100, 100, -5);)", true,
     "getImage(1).getColorTint().r == 100 / 255.0f && getImage(1).getColorTint().a == 0"},
    {R"(getSampler(1).setColorTint(-20, 256, 0, 999);)", true,
     "getSampler(1).getColorTint().r == 0 && getSampler(1).getColorTint().g == 1 && getSampler(1).getColorTint().a == 1"},
    {R"(color c; c.r = 1.5; c.g = -1; c.b = 0.5; c.a = 0.5; getSampler(1).setColorTint(c);)", true,
     "getSampler(1).getColorTint().r == 1 && getSampler(1).getColorTint().g == 0"
     " && getSampler(1).getColorTint().b == 127 / 255.0f && getSampler(1).getColorTint().a == 127 / 255.0f"},
    // Sizes the readers keep within 1 to 8192.
    {R"(getSampler(1).setOutputWidth(0);)", false},
    {R"(getSampler(1).setOutputHeight(8193);)", false},
    {R"(getSampler(1).setOutputHeight(8192);)", true},
    // Forces, torques, lengths, frequencies, damping ratios, densities and
    // frictions: the readers keep them at zero or more.
    {R"(getJoint("revolute").setMaxMotorTorque(-1);)", false},
    {R"(getJoint("prismatic").setMaxMotorForce(-1);)", false},
    {R"(getJoint("friction").setMaxMotorForce(-3);)", false},
    {R"(getJoint("motor").setMaxMotorTorque(-2);)", false},
    {R"(getJoint("distance").setLength(-1.5);)", false},
    {R"(getJoint("rope").setLength(-1);)", false},
    {R"(getJoint("weld").setFrequency(-5);)", false},
    {R"(getJoint("wheel").setDampingRatio(-0.5);)", false},
    {R"(getJoint("wheel").setDampingRatio(0);)", true},
    {R"(getBody("dynB").setLinearDamping(-1);)", false},
    {R"(getBody("dynB").setAngularDamping(-0.5);)", false},
    {R"(getBody("dynB").setAngularDamping(0.5);)", true},
    {R"(getFixture("deck").setDensity(-1);)", false},
    {R"(getFixture("deck").setFriction(-0.25);)", false},
    {R"(getFixture("deck").setFriction(0.25);)", true},
    // Filter bits are all 32 of them, a negative mask reads as its bits.
    {R"(getFixture("deck").setFilterMaskBits(-1);)", true},
    {R"(getFixture("deck").setFilterCategoryBits(-2147483648);)", true},
    {R"(getFixture("deck").setFilterGroupIndex(-70000);)", true},
    // Kinds the readers turn to another: body types beyond the three.
    {R"(getBody("dynB").setType(3);)", false},
    {R"(getBody("dynB").setType(-1);)", false},
    {R"(getBody("dynB").setType(1);)", true},
    // Steps per second the readers keep from 1 to 1000.
    {R"(setSimulationStepsPerSecond(-30);)", false},
    {R"(setSimulationStepsPerSecond(0.5f);)", false},
    {R"(setSimulationStepsPerSecond(1001);)", false},
    {R"(setSimulationStepsPerSecond(30);)", true},
    {R"(setSimulationStepsPerSecond(1);)", true},
    {R"(setSimulationStepsPerSecond(1000);)", true},
    // Names: the readers give an item of any kind but an image a made name
    // for an empty one.
    {R"(getBody("dynA").setName("");)", false},
    {R"(getFixture("deck").setName("");)", false},
    {R"(getJoint("wheel").setName("");)", false},
    {R"(getSampler(1).setName("");)", false},
    {R"(getObject(1).setName("");)", false},
    {R"(getImage(1).setName("");)", true},
    {R"(getFixture("deck").setName("a\0b");)", false},
    {R"(getBody("dynA").setName("a\0b");)", false},
    {R"(getBody("dynA").setName("body7");)", true},
    {R"(getJoint("wheel").setName("joint0");)", true},
};

TEST_F(ValuesReopened, WhatASetterTakesReopensAsSetAndWhatAReaderWouldChangeIsRefused)
{
    const QString saved = folder.filePath(QStringLiteral("saved.kelp"));
    for (const Row& row : s_rows) {
        SCOPED_TRACE(row.script);
        std::unique_ptr<ScriptHost> host = openedScene(scene);
        const std::string before = text(*host);
        const int steps = host->doc.getUndoStack()->count();
        LogCapture log;
        {
            Recording recording(true);
            ASSERT_TRUE(host->run(QString::fromUtf8(row.script))) << log.text().toStdString();
        }
        // As the editor does once a script ends.
        host->doc.reconstructB2Fixtures();
        const std::string after = text(*host);
        if (!row.taken) {
            EXPECT_TRUE(log.has("WARNING]")) << log.text().toStdString();
            EXPECT_EQ(before, after);
            EXPECT_EQ(steps, host->doc.getUndoStack()->count());
            continue;
        }
        EXPECT_NE(before, after);
        EXPECT_EQ(steps + 1, host->doc.getUndoStack()->count());
        ASSERT_TRUE(saveSceneInEditorFormat(&host->doc, saved));
        LogCapture reading;
        std::unique_ptr<ScriptHost> reopened = openedScene(saved);
        EXPECT_EQ(after, text(*reopened));
        EXPECT_FALSE(reading.has("Ignoring")) << reading.text().toStdString();
        EXPECT_FALSE(reading.has("swapping")) << reading.text().toStdString();
        if (row.reopened) {
            scripthost::failures().clear();
            ASSERT_TRUE(reopened->run(QStringLiteral("expect(%1, 'as stored');").arg(QLatin1String(row.reopened))));
            EXPECT_TRUE(scripthost::failures().isEmpty()) << row.reopened;
        }
    }
}

} // namespace
