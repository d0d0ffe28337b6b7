// Gear joints through the clipboard: a gear names the joints it couples by
// ID, so one copied with both of them and their bodies is pasted onto their
// copies, in this scene or another; one without both is left out with a
// warning naming it. Duplicated joints keep what their sources couple.
#include "clipboardSupport.h"
#include "support/LogCapture.h"

#include "items/MetaJoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Static ground (ID 1) and dynamic wheels A and B (2 and 3); the hinge
// "jrev" (ground, A), the slide "jpri" (ground, B) and the gear "jgear"
// coupling them with ratio 2.
void addGearScene(EditorDocument& doc)
{
    triangleBody(doc, "ground", 0, 1);
    doc.addBody(2, QString(R"({"type":"dynamic","name":"wheelA","position":{"x":2,"y":0},"fixture":[%1]})")
                       .arg(polygonJson({{0, 0}, {1, 0}, {0, 1}})));
    doc.addBody(3, QString(R"({"type":"dynamic","name":"wheelB","position":{"x":4,"y":0},"fixture":[%1]})")
                       .arg(polygonJson({{0, 0}, {1, 0}, {0, 1}})));
    doc.addJoint(-1, QString(R"({"type":"revolute","name":"jrev","bodyA":1,"bodyB":2})"));
    doc.addJoint(-1, QString(R"({"type":"prismatic","name":"jpri","bodyA":1,"bodyB":3,"localAxisA":{"x":1,"y":0}})"));
    doc.addJoint(-1, QString(R"({"type":"gear","name":"jgear","bodyA":2,"bodyB":3,"joint1":%1,"joint2":%2,"ratio":2})")
                         .arg(doc.getIDOfJoint(doc.getJointByName("jrev")))
                         .arg(doc.getIDOfJoint(doc.getJointByName("jpri"))));
}

std::vector<MetaJoint*> jointsOfType(EditorDocument& doc, b2JointType type)
{
    std::vector<MetaJoint*> joints;
    for (MetaJoint* joint : doc.getMetaJoints()) {
        if (joint->getType() == type)
            joints.push_back(joint);
    }
    return joints;
}

// The engine gear of the item couples the engine joints of the two items, with ratio 2.
bool gearCouples(MetaJoint* gear, MetaJoint* joint1, MetaJoint* joint2)
{
    if (!gear || !joint1 || !joint2 || gear->getType() != e_gearJoint)
        return false;
    auto* engine = static_cast<b2GearJoint*>(gear->getB2Joint());
    return engine->GetJoint1() == joint1->getB2Joint() && engine->GetJoint2() == joint2->getB2Joint()
           && engine->GetRatio() == 2 && gear->getBodyA() == joint1->getBodyB()
           && gear->getBodyB() == joint2->getBodyB();
}

struct GearClipboard : ::testing::Test
{
    GearClipboard()
    {
        Recording off(false);
        addGearScene(doc);
    }

    MetaJoint* joint(const char* name) { return doc.getJointByName(QString::fromLatin1(name)); }
    MetaBody* body(const char* name) { return doc.getBodyByName(QString::fromLatin1(name)); }
    Json::Value copyBodies(ItemSet<MetaItem> bodies)
    {
        Json::Value value;
        doc.createClipboardValueForCopy_Bodies(bodies, value);
        return throughClipboardText(value);
    }
    Json::Value copyJoints(ItemSet<MetaItem> joints)
    {
        Json::Value value;
        doc.createClipboardValueForCopy_Joints(joints, value);
        return throughClipboardText(value);
    }
    // The pasted joints (those not in before), by type: hinge, slide, gear.
    struct Pasted
    {
        MetaJoint* hinge = nullptr;
        MetaJoint* slide = nullptr;
        MetaJoint* gear = nullptr;
    };
    static Pasted pastedOf(EditorDocument& into, const ItemSet<MetaJoint>& before)
    {
        Pasted pasted;
        for (MetaJoint* j : into.getMetaJoints()) {
            if (before.count(j))
                continue;
            (j->getType() == e_gearJoint ? pasted.gear : j->getType() == e_revoluteJoint ? pasted.hinge
                                                                                           : pasted.slide) = j;
        }
        return pasted;
    }
    static ItemSet<MetaJoint> jointsNow(EditorDocument& of)
    {
        return ItemSet<MetaJoint>(of.getMetaJoints().begin(), of.getMetaJoints().end());
    }

    BackupsInTemporaryFolder backups;
    Recording recording{true};
    EditorDocument doc;
};

// Bodies copied with every joint of the gear, pasted here and into another
// scene whose joint IDs differ: the gear couples the pasted joints, nothing
// is reported, and the recorded step holds no copy index, so undo and redo
// give the same scene.
TEST_F(GearClipboard, CopiedWithItsJointsTheGearCouplesTheirCopies)
{
    Json::Value value = copyBodies({body("ground"), body("wheelA"), body("wheelB")});
    ASSERT_EQ(3u, value["metajoint"].size());
    EditorDocument other;
    {
        // Joints 1 to 3 there are strangers the gear must not take.
        Recording off(false);
        addGearScene(other);
    }
    for (EditorDocument* into : {&doc, &other}) {
        SCOPED_TRACE(into == &doc ? "same scene" : "other scene");
        const ItemSet<MetaJoint> before = jointsNow(*into);
        QUndoStack* stack = into->getUndoStack();
        const int steps = stack->count();
        LogCapture log(LL_WARNING);
        Json::Value copy = value;
        pasteAsOneStep(*into, [&](ItemSet<MetaItem>& r) { into->applyClipboardValueForCopy_Bodies(copy, r, true); });
        EXPECT_TRUE(log.lines().isEmpty()) << log.text().toStdString();
        ASSERT_EQ(6, into->getJointCount());
        Pasted pasted = pastedOf(*into, before);
        EXPECT_TRUE(gearCouples(pasted.gear, pasted.hinge, pasted.slide));
        const QStringList texts = recordedTexts(*into).filter("addJoint(");
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains("-copy")) << text.toStdString();

        stack->undo();
        EXPECT_EQ(3, into->getJointCount());
        EXPECT_EQ(3, into->getWorld()->GetJointCount());
        stack->redo();
        EXPECT_EQ(steps + 1, stack->count());
        ASSERT_EQ(6, into->getJointCount());
        pasted = pastedOf(*into, before);
        EXPECT_TRUE(gearCouples(pasted.gear, pasted.hinge, pasted.slide));
        EXPECT_TRUE(log.lines().isEmpty()) << log.text().toStdString();
    }
}

// Duplicating joints: each copy connects what its source connects, so the
// gear's copy couples the gear's own two joints, whichever of them are
// duplicated with it; nothing is reported, and undo takes every copy away.
TEST_F(GearClipboard, ADuplicatedGearCouplesItsSourcesJoints)
{
    const std::vector<std::vector<const char*>> cases = {
        {"jrev", "jpri", "jgear"},
        {"jgear", "jpri"},
        {"jgear"},
    };
    for (const auto& copied : cases) {
        SCOPED_TRACE(copied.size());
        ItemSet<MetaItem> items;
        for (const char* name : copied)
            items.insert(joint(name));
        Json::Value value = copyJoints(items);
        const ItemSet<MetaJoint> before = jointsNow(doc);
        const int steps = doc.getUndoStack()->index();
        LogCapture log(LL_WARNING);
        const ItemSet<MetaItem> result = pasteAsOneStep(
            doc, [&](ItemSet<MetaItem>& r) { doc.applyClipboardValueForCopy_Joints(value, r, true); });
        EXPECT_TRUE(log.lines().isEmpty()) << log.text().toStdString();
        ASSERT_EQ(jointsNow(doc).size(), before.size() + copied.size());
        const Pasted pasted = pastedOf(doc, before);
        EXPECT_TRUE(gearCouples(pasted.gear, joint("jrev"), joint("jpri")));
        EXPECT_EQ(result, doc.getSelectedItems(MetaItem::MIT_JOINT));
        EXPECT_TRUE(result.count(pasted.gear));
        // The copies of the hinge and the slide are on their sources' bodies.
        if (pasted.hinge)
            EXPECT_TRUE(pasted.hinge->getBodyA() == body("ground") && pasted.hinge->getBodyB() == body("wheelA"));
        if (pasted.slide)
            EXPECT_TRUE(pasted.slide->getBodyA() == body("ground") && pasted.slide->getBodyB() == body("wheelB"));
        // The original gear keeps its joints.
        EXPECT_TRUE(gearCouples(joint("jgear"), joint("jrev"), joint("jpri")));
        doc.getUndoStack()->setIndex(steps);
        EXPECT_EQ(before, jointsNow(doc));
        EXPECT_EQ(3, doc.getWorld()->GetJointCount());
    }
}

// Clipboard text from anywhere: copy indexes out of range, of the wrong type,
// naming a joint that was refused or the gear itself leave the gear out with
// the warning, and never reach the engine.
TEST_F(GearClipboard, BadCopyIndexesLeaveTheGearOut)
{
    const Json::Value copied = copyBodies({body("ground"), body("wheelA"), body("wheelB")});
    int gearAt = -1;
    for (Json::ArrayIndex i = 0; i < copied["metajoint"].size(); i++) {
        if (copied["metajoint"][i]["type"].asString() == "gear")
            gearAt = (int)i;
    }
    ASSERT_GE(gearAt, 0);
    const std::function<void(Json::Value&)> spoilers[] = {
        [&](Json::Value& v) { v["metajoint"][gearAt]["joint1-copy"] = 7; },
        [&](Json::Value& v) { v["metajoint"][gearAt]["joint2-copy"] = -1; },
        [&](Json::Value& v) { v["metajoint"][gearAt]["joint1-copy"] = "zero"; },
        [&](Json::Value& v) { v["metajoint"][gearAt]["joint2-copy"] = gearAt; },
        [&](Json::Value& v) { v["metajoint"][gearAt].removeMember("joint1-copy"); },
        // The hinge refused: its bodies are one.
        [&](Json::Value& v) {
            const int hinge = v["metajoint"][gearAt]["joint1-copy"].asInt();
            v["metajoint"][hinge]["bodyB-copy"] = v["metajoint"][hinge]["bodyA-copy"];
        },
    };
    for (const auto& spoil : spoilers) {
        Json::Value value = copied;
        spoil(value);
        const ItemSet<MetaJoint> before = jointsNow(doc);
        const int steps = doc.getUndoStack()->index();
        LogCapture log(LL_WARNING);
        pasteAsOneStep(doc, [&](ItemSet<MetaItem>& r) { doc.applyClipboardValueForCopy_Bodies(value, r, true); });
        EXPECT_FALSE(pastedOf(doc, before).gear);
        EXPECT_TRUE(log.has("The gear joint \"jgear\" of the clipboard is not pasted")) << log.text().toStdString();
        EXPECT_EQ(1, (int)jointsOfType(doc, e_gearJoint).size());
        doc.getUndoStack()->setIndex(steps);
    }
}

} // namespace
