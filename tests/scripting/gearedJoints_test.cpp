// Gear joints, which only worlds written by other tools bring: the engine
// keeps a pointer to each joint a gear couples, so the gear must go before
// either of them, and making one of them again must make the gear again or
// remove it. Scripts delete and re-parent the geared joints, change their
// bodies' types and then edit the other joint; undo gives everything back.

#include "handleScene.h"

#include "items/MetaBody.h"
#include "items/MetaJoint.h"
#include "support/LogCapture.h"

#include <QUndoStack>

#include <set>
#include <string>

namespace {

// Ground (body 1, static), wheels A and B (2 and 3) and a spare body (4), all
// named; the hinge "jrev" (ground, wheel A, ID 1), the slide "jpri" (ground,
// wheel B, limits -1 to 2, ID 2), and the gear "jgear" (ID 3) that couples
// them with ratio 2, made in the world and wrapped as a raw world's reader
// wraps it.
struct GearHost : HandleHost
{
    GearHost()
    {
        const QString square = outlineJson("square", {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f});
        Recording off(false);
        ground = body(1, R"({"type":"static","name":"ground"})");
        wheelA = body(2, R"({"type":"dynamic","name":"wheelA","position":{"x":2,"y":0}})");
        wheelB = body(3, R"({"type":"dynamic","name":"wheelB","position":{"x":4,"y":0}})");
        spare = body(4, R"({"type":"dynamic","name":"spare","position":{"x":6,"y":0}})");
        for (MetaBody* b : {wheelA, wheelB, spare})
            fixture(b, (int)doc.getIDOfBody(b), square);
        doc.reconstructB2Fixtures();
        EXPECT_TRUE(doc.addJoint(1, QStringLiteral(R"({"type":"revolute","name":"jrev","bodyA":1,"bodyB":2,)"
                                                   R"("anchorA":{"x":2,"y":0}})")));
        EXPECT_TRUE(doc.addJoint(2, QStringLiteral(R"({"type":"prismatic","name":"jpri","bodyA":1,"bodyB":3,)"
                                                   R"("anchorA":{"x":4,"y":0},"localAxisA":{"x":1,"y":0},)"
                                                   R"("enableLimit":true,"lowerLimit":-1,"upperLimit":2})")));
        b2GearJointDef def;
        def.joint1 = joint("jrev")->getB2Joint();
        def.joint2 = joint("jpri")->getB2Joint();
        def.bodyA = wheelA->getB2Body();
        def.bodyB = wheelB->getB2Body();
        def.ratio = 2;
        MetaJoint* gear = new MetaJoint(doc.getWorld()->CreateJoint(&def), wheelA, wheelB);
        doc.addMetaJointToBody(gear, wheelA);
        doc.addMetaJointToBody(gear, wheelB);
        doc.addJointToScene(gear);
        doc.setIDOfJoint(gear, 3);
        doc.setNameOfJoint(gear, QStringLiteral("jgear"));
        // Undo gives a gear back from its item JSON, which names its joints.
        EXPECT_TRUE(gear->writeToInternalJsonValues(&doc).isMember("joint1"));
    }

    MetaJoint* joint(const char* name) { return doc.getJointByName(QString::fromLatin1(name)); }
    int engineJoints() { return doc.getWorld()->GetJointCount(); }
    ItemSet<MetaJoint> jointsOn(MetaBody* body)
    {
        ItemSet<MetaJoint> joints;
        doc.getMetaJointsForBody(body, joints);
        return joints;
    }

    // The gear item on a live gear of the two joints, on their B bodies, with
    // its ratio: as the scene began, or after one of them was made again.
    void expectGearCouplesItsJoints()
    {
        MetaJoint* gear = joint("jgear");
        ASSERT_NE(nullptr, gear);
        ASSERT_NE(nullptr, gear->getB2Joint());
        ASSERT_EQ(e_gearJoint, gear->getType());
        EXPECT_EQ(gear, doc.getJointByID(3));
        auto* engine = static_cast<b2GearJoint*>(gear->getB2Joint());
        EXPECT_EQ(joint("jrev")->getB2Joint(), engine->GetJoint1());
        EXPECT_EQ(joint("jpri")->getB2Joint(), engine->GetJoint2());
        EXPECT_EQ(2, engine->GetRatio());
        EXPECT_EQ(joint("jrev")->getBodyB(), gear->getBodyA());
        EXPECT_EQ(joint("jpri")->getBodyB(), gear->getBodyB());
        EXPECT_EQ(gear->getBodyA()->getB2Body(), engine->GetBodyA());
        EXPECT_EQ(gear->getBodyB()->getB2Body(), engine->GetBodyB());
        EXPECT_TRUE(jointsOn(gear->getBodyA()).count(gear));
        EXPECT_TRUE(jointsOn(gear->getBodyB()).count(gear));
        EXPECT_EQ(3, engineJoints());
    }

    // The last step's undo adds the gear back after what the gear needs: its
    // joints, and their bodies and the bodies' types as they were.
    void expectUndoAddsTheGearLast()
    {
        const std::string undo = lastUndo();
        const size_t gear = undo.find("addJoint(3,");
        ASSERT_NE(std::string::npos, gear) << undo;
        for (const char* needed : {"addJoint(1,", "addJoint(2,", ".setBodyA(", ".setBodyB(", ".setType("})
            EXPECT_EQ(std::string::npos, undo.find(needed, gear)) << needed << "\n" << undo;
    }

    // Edits the slide after the change: with a gear left on a freed joint the
    // sanitizers stop here.
    void editTheSlide()
    {
        ASSERT_TRUE(run(R"(joint j = getJoint("jpri");
                           j.setMotorSpeed(2); j.setLowerLimit(-0.5); j.setEnableLimit(-1);)"));
        ASSERT_EQ(e_prismaticJoint, joint("jpri")->getType());
        EXPECT_EQ(2, static_cast<b2PrismaticJoint*>(joint("jpri")->getB2Joint())->GetMotorSpeed());
        doc.getWorld()->Step(1.0f / 60, 8, 3);
    }

    MetaBody* ground;
    MetaBody* wheelA;
    MetaBody* wheelB;
    MetaBody* spare;
};

struct GearScene : ::testing::Test, GearHost
{
};

TEST_F(GearScene, StartsCoupled)
{
    expectGearCouplesItsJoints();
}

// Deleting either geared joint, or a body that takes one with it, takes the
// gear first, in the same step; undo gives back both.
TEST_F(GearScene, DeletingAGearedJointDeletesItsGear)
{
    const struct {
        const char* script;
        std::set<std::string> left;
    } cases[] = {
        {R"(getJoint("jrev").delete();)", {"jpri"}},
        {R"(getJoint("jpri").delete();)", {"jrev"}},
        {R"(getBody("ground").delete();)", {}},
        {R"(getBody("wheelA").delete();)", {"jpri"}},
        {R"(getBody("wheelB").delete();)", {"jrev"}},
        // The gear and a joint of it, either order.
        {R"(joint[] both = {getJoint("jrev"), getJoint("jgear")}; delete(both);)", {"jpri"}},
        {R"(joint[] both = {getJoint("jgear"), getJoint("jpri")}; delete(both);)", {"jrev"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        GearHost scene;
        ASSERT_TRUE(scene.run(c.script));
        scene.expectUndoAddsTheGearLast();
        EXPECT_EQ(nullptr, scene.joint("jgear"));
        EXPECT_EQ(int(c.left.size()), scene.doc.getJointCount());
        EXPECT_EQ(int(c.left.size()), scene.engineJoints());
        for (const std::string& name : c.left)
            EXPECT_NE(nullptr, scene.joint(name.c_str())) << name;
        ASSERT_TRUE(scene.run(QStringLiteral("expect(getAllJoints().length() == %1, 'listed');").arg(c.left.size())));
        scene.expectNoFailures();
        if (c.left.count("jpri"))
            scene.editTheSlide();
        ASSERT_EQ(1 + (c.left.count("jpri") ? 1 : 0), scene.steps());

        while (scene.doc.getUndoStack()->canUndo())
            ASSERT_TRUE(scene.doc.undo());
        EXPECT_EQ(3, scene.doc.getJointCount());
        EXPECT_EQ(-1, static_cast<b2PrismaticJoint*>(scene.joint("jpri")->getB2Joint())->GetLowerLimit());
        scene.expectGearCouplesItsJoints();
        ASSERT_TRUE(scene.doc.redo());
        EXPECT_EQ(nullptr, scene.joint("jgear"));
        EXPECT_EQ(int(c.left.size()), scene.engineJoints());
    }
}

// The window's deletion of a selection that holds a gear and its joint.
TEST_F(GearScene, DeletingTheSelectedGearAndJoint)
{
    ItemSet<MetaItem> selection{joint("jrev"), joint("jgear"), joint("jpri")};
    doc.selectItems(selection, ST_REPLACE, MetaItem::MIT_JOINT);
    const int selected = steps();
    doc.deleteSelectedJoints();
    EXPECT_EQ(0, doc.getJointCount());
    EXPECT_EQ(0, engineJoints());
    ASSERT_EQ(selected + 1, steps());
    expectUndoAddsTheGearLast();
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(3, doc.getJointCount());
    expectGearCouplesItsJoints();
}

// A new body for a geared joint: the gear is made again on the joint's new
// body B and its item follows, or, where the engine cannot gear the joint any
// more, it is removed in the same step with a warning; undo gives it back.
TEST_F(GearScene, ReparentingAGearedJoint)
{
    const struct {
        const char* script;
        bool gearStays;
        const char* why; // of the removal
    } cases[] = {
        // Ground is its body A: the two change places, and a static body B is not geared.
        {R"(getJoint("jrev").setBodyB(getBody("ground"));)", false, "body ground, now body B of joint jrev, is not dynamic"},
        {R"(getJoint("jpri").setBodyA(getBody("wheelB"));)", false, "body ground, now body B of joint jpri, is not dynamic"},
        // Body B the other joint's: a gear of one body with itself.
        {R"(getJoint("jrev").setBodyB(getBody("wheelB"));)", false, "joints jrev and jpri now have the same body B, wheelB"},
        {R"(getJoint("jrev").setBodyB(getBody("spare"));)", true, ""},
        {R"(getJoint("jpri").setBodyA(getBody("spare"));)", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        GearHost scene;
        LogCapture log;
        ASSERT_TRUE(scene.run(c.script));
        EXPECT_EQ(!c.gearStays, log.has(("WARNING]: Gear joint jgear was removed: " + std::string(c.why)).c_str()))
            << log.text().toStdString();
        EXPECT_EQ(!c.gearStays, log.has("Gear joint")) << log.text().toStdString();
        ASSERT_EQ(1, scene.steps());
        if (c.gearStays) {
            scene.expectGearCouplesItsJoints();
            // The gear's items left the body it left.
            if (scene.joint("jrev")->getBodyB() == scene.spare)
                EXPECT_FALSE(scene.jointsOn(scene.wheelA).count(scene.joint("jgear")));
        } else {
            scene.expectUndoAddsTheGearLast();
            EXPECT_EQ(nullptr, scene.joint("jgear"));
            EXPECT_EQ(2, scene.engineJoints());
            EXPECT_EQ(2, scene.doc.getJointCount());
        }
        scene.editTheSlide();
        ASSERT_TRUE(scene.run(R"(getJoint("jrev").setMotorSpeed(1);)"));

        while (scene.doc.getUndoStack()->canUndo())
            ASSERT_TRUE(scene.doc.undo());
        EXPECT_EQ(scene.wheelA, scene.joint("jrev")->getBodyB());
        EXPECT_EQ(scene.ground, scene.joint("jpri")->getBodyA());
        scene.expectGearCouplesItsJoints();
        EXPECT_FALSE(scene.jointsOn(scene.spare).count(scene.joint("jgear")));
    }
}

// A copy connects what its source connects: a gear's couples the same two
// joints, whatever is copied with it, and the copies come back in their
// sources' order. Undo takes them away, redo gives them back.
TEST_F(GearScene, DuplicatingAGearCouplesTheSameJoints)
{
    LogCapture log(LL_WARNING);
    ASSERT_TRUE(run(R"(
        joint g = duplicate(getJoint("jgear"));
        expect(g.valid && g.id == 4 && g.getType() == 6 && g.getName() == 'jgear', 'one gear');
        joint[] three = {getJoint("jgear"), getJoint("jpri"), getJoint("jrev")};
        joint[] copies = duplicate(three);
        expect(copies.length() == 3 && copies[0].getType() == 6 && copies[1].getName() == 'jpri'
               && copies[2].getName() == 'jrev', 'in their sources order');
    )"));
    expectNoFailures();
    EXPECT_TRUE(log.lines().isEmpty()) << log.text().toStdString();
    const auto checkCopies = [&] {
        ASSERT_EQ(7, doc.getJointCount());
        ASSERT_EQ(7, engineJoints());
        int gears = 0;
        for (MetaJoint* j : doc.getMetaJoints()) {
            if (j->getType() != e_gearJoint)
                continue;
            gears++;
            auto* engine = static_cast<b2GearJoint*>(j->getB2Joint());
            EXPECT_EQ(joint("jrev")->getB2Joint(), engine->GetJoint1());
            EXPECT_EQ(joint("jpri")->getB2Joint(), engine->GetJoint2());
            EXPECT_EQ(2, engine->GetRatio());
            EXPECT_EQ(wheelA, j->getBodyA());
            EXPECT_EQ(wheelB, j->getBodyB());
        }
        EXPECT_EQ(3, gears);
    };
    checkCopies();
    ASSERT_TRUE(doc.undo());
    expectGearCouplesItsJoints();
    EXPECT_EQ(3, doc.getJointCount());
    ASSERT_TRUE(doc.redo());
    checkCopies();
}

// A gear's bodies are its joints' B bodies: setting them changes nothing and
// says so, and records no step.
TEST_F(GearScene, AGearKeepsItsBodiesAndSaysWhy)
{
    LogCapture log(LL_WARNING);
    ASSERT_TRUE(run(R"(getJoint("jgear").setBodyA(getBody("spare")); getJoint("jgear").setBodyB(getBody("ground"));)"));
    EXPECT_EQ(2, log.lines().size()) << log.text().toStdString();
    EXPECT_TRUE(log.has("The bodies of gear joint jgear are not changed: they are body B of each of the two joints it "
                        "couples, whose bodies can be changed instead"))
        << log.text().toStdString();
    EXPECT_EQ(0, steps());
    expectGearCouplesItsJoints();
}

// The engine gears dynamic bodies only: a gear's body made static or
// kinematic takes the gear away at once, in the same step, with a warning,
// rather than leaving it to fail when one of its joints is next made again.
TEST_F(GearScene, AGearedBodyThatStopsBeingDynamic)
{
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        GearHost scene;
        LogCapture log;
        ASSERT_TRUE(scene.run(QStringLiteral(R"(getBody("wheelB").setType(%1);)").arg(type)));
        EXPECT_TRUE(log.has("WARNING]: Gear joint jgear was removed: body wheelB is no longer dynamic"));
        EXPECT_EQ(nullptr, scene.joint("jgear"));
        EXPECT_EQ(2, scene.engineJoints());
        EXPECT_EQ(type, (int)scene.wheelB->getB2Body()->GetType());
        ASSERT_EQ(1, scene.steps());
        scene.expectUndoAddsTheGearLast();
        scene.editTheSlide();

        while (scene.doc.getUndoStack()->canUndo())
            ASSERT_TRUE(scene.doc.undo());
        EXPECT_EQ(b2_dynamicBody, scene.wheelB->getB2Body()->GetType());
        scene.expectGearCouplesItsJoints();
    }
    // Staying dynamic keeps the gear.
    ASSERT_TRUE(run(R"(getBody("wheelB").setType(2); getBody("wheelA").setType(2);)"));
    expectGearCouplesItsJoints();
}

} // namespace
