/*
 * Copies bodies and joints into JSON clipboard values and adds them back to the same or another
 * document. A fixture holds two jointed bodies; its copyOf() passes a value through text before a
 * test applies it, mostly inside one undo macro. A copied body is referred to by its position in
 * the value, while a body left behind can be found only in the document it belongs to, which
 * decides whether a joint follows its body. Applying rewrites the value in place, so a value meant
 * for several pastes is copied afresh for each.
 */
#include "clipboardSupport.h"

#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Two triangle bodies (IDs 5 and 6) joined by a revolute joint. A new scene
// gives its first body ID 1, so neither ID is found there.
struct JointedPair : ::testing::Test
{
    // The members are initialised in this order and rely on it: the backup folder and the
    // recording setting come before the document, and bodies 5 and 6 exist before the joint names
    // them.
    BackupsInTemporaryFolder backups;
    Recording recording{true};
    EditorDocument doc;
    QUndoStack* stack = doc.getUndoStack();
    MetaBody* a = triangleBody(doc, "left", 0, 5);
    MetaBody* b = triangleBody(doc, "right", 3, 6);
    MetaJoint* joint = doc.addJoint(-1, QString(R"({"type":"revolute","bodyA":5,"bodyB":6})"));

    // Each call returns a value of its own, parsed back from text, so applying it leaves the other
    // copies alone.
    Json::Value copyOf(ItemSet<MetaItem> bodies)
    {
        Json::Value value;
        doc.createClipboardValueForCopy_Bodies(bodies, value);
        return throughClipboardText(value);
    }

    // The body must be one of the joint's two ends; for a stranger the result is simply body A.
    MetaBody* otherBodyOf(MetaJoint* j, MetaBody* body) { return j->getBodyA() == body ? j->getBodyB() : j->getBodyA(); }
};

// Pasted into the source document, where bodies 5 and 6 still exist: a joint resolved by the old
// IDs instead of the copy indexes would hang on the originals and fail here.
TEST_F(JointedPair, BothBodiesPastedAreJoinedToEachOtherInOneStep)
{
    ASSERT_TRUE(a && b && joint);
    Json::Value value = copyOf(itemSet({a, b}));
    ASSERT_EQ(2u, value["metabody"].size());
    ASSERT_EQ(1u, value["metajoint"].size()); // met from both bodies, written once
    // Refers into value, so it is read only before the paste below rewrites that value.
    const Json::Value& element = value["metajoint"][0];
    // The copy indexes point at the bodies' positions in "metabody".
    EXPECT_EQ(value["metabody"][element["bodyA-copy"].asInt()]["name"].asString(), "left");
    EXPECT_EQ(value["metabody"][element["bodyB-copy"].asInt()]["name"].asString(), "right");
    // The originals are still in the scene, so the copies have to get IDs of their own.
    EXPECT_FALSE(value["metabody"][0].isMember("id"));

    // Doubles as the index of the new step, because the stack counts from zero.
    const int steps = stack->count();
    const int before = recordedTexts(doc).size();
    ItemSet<MetaItem> result = pasteAsOneStep(doc, [&](ItemSet<MetaItem>& r) {
        doc.applyClipboardValueForCopy_Bodies(value, r, true);
    });
    // The paste is one macro at index steps. The macro holds no script itself; its first child is
    // the script command with the texts.
    ASSERT_EQ(steps + 1, stack->count());
    // Undoing the step removes the joint before the bodies it hangs on.
    auto* step = dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(stack->command(steps)->child(0)));
    ASSERT_TRUE(step);
    const QString undo = step->getUndoScript();
    // Checked first because indexOf() gives -1 for a missing text, which would pass the comparison
    // below.
    EXPECT_GE(undo.indexOf("getJoint("), 0) << undo.toStdString();
    EXPECT_LT(undo.indexOf("getJoint("), undo.indexOf("getBody(")) << undo.toStdString();

    // The result holds the new bodies only, and they are the body selection.
    ASSERT_EQ(2u, result.size());
    EXPECT_EQ(result, doc.getSelectedItems(MetaItem::MIT_BODY));
    EXPECT_EQ(0u, result.count(a) + result.count(b));
    // The old joint and one copy. A joint written once for each of its bodies would make it 3.
    EXPECT_EQ(2, doc.getJointCount());

    // The order of the set is not relied on: the copy of a is known by being body A of the pasted
    // joint, as a is of the old one.
    MetaBody* newLeft = nullptr;
    for (MetaItem* item : result) {
        MetaBody* body = qobject_cast<MetaBody*>(item);
        ASSERT_TRUE(body);
        const unsigned long id = doc.getIDOfBody(body);
        EXPECT_TRUE(id != 5 && id != 6) << id;
        ItemSet<MetaItem> joints;
        // One joint for each new body, with its other end also in the result, proves that the
        // copies are joined to each other and to no original.
        ASSERT_EQ(1, doc.getMetaJointsForBody(body, joints));
        MetaJoint* pasted = qobject_cast<MetaJoint*>(*joints.begin());
        EXPECT_NE(joint, pasted);
        EXPECT_EQ(1u, result.count(otherBodyOf(pasted, body)));
        if (pasted->getBodyA() == body)
            newLeft = body;
    }
    ASSERT_TRUE(newLeft);
    EXPECT_EQ(QString("left"), doc.getNameOfBody(newLeft)); // copies bear the names

    // The recorded add names its bodies by plain IDs.
    const QStringList texts = recordedSince(doc, before);
    const QStringList jointTexts = texts.filter("addJoint(");
    ASSERT_EQ(1, jointTexts.size());
    // A copy index counts within the clipboard value, which a replayed script does not have, so it
    // must become an ID before the add is recorded.
    EXPECT_FALSE(jointTexts[0].contains("-copy")) << jointTexts[0].toStdString();
    EXPECT_TRUE(jointTexts[0].contains(QString(R"("bodyA":%1)").arg(doc.getIDOfBody(newLeft))))
        << jointTexts[0].toStdString();
    EXPECT_FALSE(compactJsonText(value).contains("-copy")); // rewritten in place
}

// With one body copied, the other end of the joint has to be looked up in the document itself.
TEST_F(JointedPair, OneBodyPastedIntoTheSameSceneJoinsTheOtherOldBody)
{
    // Both copied first: each paste adds a joint to the body not copied.
    std::map<MetaBody*, Json::Value> values{{a, copyOf(itemSet({a}))}, {b, copyOf(itemSet({b}))}};
    for (MetaBody* copied : {a, b}) {
        SCOPED_TRACE(doc.getNameOfBody(copied).toStdString());
        MetaBody* notCopied = copied == a ? b : a;
        Json::Value& value = values[copied];
        // Still one in the second pass, although b then has two joints, because its value was
        // taken before the first paste.
        ASSERT_EQ(1u, value["metajoint"].size());
        const Json::Value& element = value["metajoint"][0];
        // Only the copied side has a position in the value: copying a gives bodyA-copy alone,
        // copying b gives bodyB-copy alone.
        EXPECT_EQ(copied == a, element.isMember("bodyA-copy"));
        EXPECT_EQ(copied == b, element.isMember("bodyB-copy"));

        ItemSet<MetaItem> result = pasteAsOneStep(doc, [&](ItemSet<MetaItem>& r) {
            doc.applyClipboardValueForCopy_Bodies(value, r, false);
        });
        ASSERT_EQ(1u, result.size());
        MetaBody* pasted = qobject_cast<MetaBody*>(*result.begin());
        ItemSet<MetaItem> joints;
        ASSERT_EQ(1, doc.getMetaJointsForBody(pasted, joints));
        MetaJoint* newJoint = qobject_cast<MetaJoint*>(*joints.begin());
        EXPECT_EQ(notCopied, otherBodyOf(newJoint, pasted));
        EXPECT_EQ(copied == a, newJoint->getBodyA() == pasted); // keeps its side
    }
}

// The other scene may well have bodies 5 and 6: the joint is left out with a
// WARNING naming it, whichever body stayed behind.
TEST_F(JointedPair, OneBodyPastedIntoAnotherSceneGivesTheBodyAndAWarningInsteadOfTheJoint)
{
    const struct {
        // True leaves the joint without its body B, false without its body A.
        bool copyA;
        // The joint was added without a name, so joint0 is a generated one.
        const char* error;
    } cases[] = {
        {true, "WARNING]: The joint \"joint0\" of the clipboard is not pasted"},
        {false, "WARNING]: The joint \"joint0\" of the clipboard is not pasted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copyA);
        Json::Value value = copyOf(itemSet({c.copyA ? a : b}));
        // New in each pass, so the counts below start from zero.
        EditorDocument other;
        LogCapture log;
        ItemSet<MetaItem> result = pasteAsOneStep(other, [&](ItemSet<MetaItem>& r) {
            other.applyClipboardValueForCopy_Bodies(value, r, true);
        });
        EXPECT_EQ(1u, result.size());
        EXPECT_EQ(1, other.getBodyCount());
        ItemSet<MetaItem> fixtures;
        // Only the joint is dropped; the body arrives with its fixture.
        EXPECT_EQ(1, other.getMetaFixturesForBody(qobject_cast<MetaBody*>(*result.begin()), fixtures));
        EXPECT_EQ(0, other.getJointCount());
        EXPECT_TRUE(log.text().contains(c.error)) << log.text().toStdString();
    }
}

TEST_F(JointedPair, ImagesAndSamplersFollowThePastedBody)
{
    ASSERT_TRUE(doc.addImage(-1, QString(R"({"file":"/nowhere/a.png","body":5})")));
    ASSERT_TRUE(doc.addImage(-1, QString(R"({"file":"/nowhere/b.png","body":5})")));
    ASSERT_TRUE(doc.addSampler(-1, QString(R"({"body":5})")));
    // Hangs on the body that is not copied, so it must stay out of the value.
    ASSERT_TRUE(doc.addImage(-1, QString(R"({"file":"/nowhere/other.png","body":6})")));

    Json::Value value = copyOf(itemSet({a}));
    ASSERT_EQ(2u, value["metaimage"].size());
    ASSERT_EQ(1u, value["metasampler"].size());
    EXPECT_EQ(0, value["metaimage"][1]["body-copy"].asInt());

    ItemSet<MetaItem> result = pasteAsOneStep(doc, [&](ItemSet<MetaItem>& r) {
        doc.applyClipboardValueForCopy_Bodies(value, r, true);
    });
    ASSERT_EQ(1u, result.size()); // the attached items are not part of the result
    MetaBody* pasted = qobject_cast<MetaBody*>(*result.begin());
    ItemSet<MetaItem> images, samplers, oldImages, oldSamplers;
    EXPECT_EQ(2, doc.getMetaImagesForBody(pasted, images));
    EXPECT_EQ(1, doc.getMetaSamplersForBody(pasted, samplers));
    // The originals keep their images and sampler: these are copied, not moved.
    EXPECT_EQ(2, doc.getMetaImagesForBody(a, oldImages));
    EXPECT_EQ(1, doc.getMetaSamplersForBody(a, oldSamplers));
    for (MetaItem* item : images)
        EXPECT_EQ(pasted, qobject_cast<MetaImage*>(item)->getBody());
    EXPECT_EQ(pasted, qobject_cast<MetaSampler*>(*samplers.begin())->getBody());
    // Three before the paste and two copies.
    EXPECT_EQ(5, doc.getImageCount());
}

// A stop hook is asked after each item copied: true ends the copying right
// there, in the writing of the value as in the adding of its items, for
// bodies with their joints, images and samplers and for joints alike.
TEST_F(JointedPair, AStopHookEndsTheCopyingAtTheItemItAnswersYesTo)
{
    ASSERT_TRUE(doc.addImage(-1, QString(R"({"file":"/nowhere/a.png","body":5})")));
    ASSERT_TRUE(doc.addImage(-1, QString(R"({"file":"/nowhere/b.png","body":6})")));
    ASSERT_TRUE(doc.addSampler(-1, QString(R"({"body":5})")));
    // A second joint between the same bodies, so that copying can also stop between two joints.
    ASSERT_TRUE(doc.addJoint(-1, QString(R"({"type":"distance","bodyA":5,"bodyB":6})")));
    // Taken now, while there are just two; the adding passes below create more.
    const ItemSet<MetaItem> joints(doc.getMetaJoints().begin(), doc.getMetaJoints().end());
    int asked = 0;
    int at = 0; // the question answered yes
    // Counts every question and says yes only to number at, so asked shows afterwards whether the
    // copying went on past that answer.
    const std::function<bool()> stopAsked = [&] { return ++asked == at; };
    // A list that is absent counts as empty through the default given to get(), as copying may
    // stop before reaching it.
    const auto written = [](const Json::Value& value) {
        Json::ArrayIndex n = 0;
        for (const char* member : {"metabody", "metajoint", "metaimage", "metasampler"})
            n += value.get(member, Json::Value(Json::arrayValue)).size();
        return int(n);
    };
    const auto items = [&] {
        return doc.getBodyCount() + doc.getJointCount() + doc.getImageCount() + doc.getSamplerCount();
    };
    const struct {
        const char* kind;
        std::function<void(Json::Value&, const std::function<bool()>&)> write;
        std::function<void(Json::Value&, const std::function<bool()>&)> add;
        int copies; // two bodies, their two joints, two images and a sampler; two joints
    } cases[] = {
        {"bodies",
         [&](Json::Value& value, const std::function<bool()>& stop) {
             doc.createClipboardValueForCopy_Bodies(itemSet({a, b}), value, stop);
         },
         [&](Json::Value& value, const std::function<bool()>& stop) {
             ItemSet<MetaItem> result;
             doc.applyClipboardValueForCopy_Bodies(value, result, true, stop);
         },
         7},
        {"joints",
         [&](Json::Value& value, const std::function<bool()>& stop) {
             doc.createClipboardValueForCopy_Joints(joints, value, stop);
         },
         [&](Json::Value& value, const std::function<bool()>& stop) {
             ItemSet<MetaItem> result;
             doc.applyClipboardValueForCopy_Joints(value, result, true, stop);
         },
         2},
    };
    // Every value is written before any is added: the joints' copies join
    // the copied bodies.
    std::vector<Json::Value> wholes;
    for (const auto& c : cases) {
        // Runs one past the last item. With seven copies, at = 3 stops after three questions and
        // three items, while at = 8 is never reached: min(8, 7) = 7 shows that everything was
        // copied and asked about once.
        for (at = 1; at <= c.copies + 1; at++) {
            SCOPED_TRACE(std::string(c.kind) + " written, stopped at " + std::to_string(at));
            asked = 0;
            Json::Value value;
            c.write(value, stopAsked);
            EXPECT_EQ(std::min(at, c.copies), asked);
            EXPECT_EQ(std::min(at, c.copies), written(value));
        }
        wholes.emplace_back();
        // An empty function stands for no hook, and everything is copied.
        c.write(wholes.back(), nullptr);
        ASSERT_EQ(c.copies, written(wholes.back()));
    }
    // wholes was filled in the order of cases, so one index serves both.
    for (size_t k = 0; k < std::size(cases); k++) {
        const auto& c = cases[k];
        for (at = 1; at <= c.copies + 1; at++) {
            SCOPED_TRACE(std::string(c.kind) + " added, stopped at " + std::to_string(at));
            asked = 0;
            // Items pile up in doc from pass to pass, so each pass is measured from its own start.
            const int before = items();
            Json::Value value = throughClipboardText(wholes[k]);
            c.add(value, stopAsked);
            EXPECT_EQ(std::min(at, c.copies), asked);
            EXPECT_EQ(before + std::min(at, c.copies), items());
        }
    }
}

TEST_F(JointedPair, FixturesAreWrittenInAscendingIdWithoutIds)
{
    Recording off(false);
    MetaBody* body = doc.addBody(-1, QString("{}"));
    // Added out of order, so that ascending output cannot come from the order of insertion.
    for (int id : {9, 4, 7}) {
        ASSERT_TRUE(doc.body_addFixture(body, id, QString(R"({"name":"f%1"})").arg(id)));
    }
    Json::Value value;
    doc.createClipboardValueForCopy_Bodies(itemSet({body}), value);
    const Json::Value& fixtures = value["metabody"][0]["fixture"];
    ASSERT_EQ(3u, fixtures.size());
    EXPECT_EQ("f4", fixtures[0]["name"].asString());
    EXPECT_EQ("f7", fixtures[1]["name"].asString());
    EXPECT_EQ("f9", fixtures[2]["name"].asString());
    for (const Json::Value& fixture : fixtures)
        EXPECT_FALSE(fixture.isMember("id"));
}

TEST_F(JointedPair, WithoutTheSelectFlagTheSelectionStays)
{
    selectBodies(doc, itemSet({a}));
    Json::Value value = copyOf(itemSet({a, b}));
    ItemSet<MetaItem> result;
    // Called without the macro helper. The new bodies are still reported in result, but only a
    // stays selected.
    doc.applyClipboardValueForCopy_Bodies(value, result, false);
    EXPECT_EQ(2u, result.size());
    EXPECT_EQ(itemSet({a}), doc.getSelectedItems(MetaItem::MIT_BODY));
}

} // namespace
