/*
 * Builds a small scene of two bodies joined by a weld, with fixtures, an image and a sampler on
 * the first, then deletes parts of it through the document and checks what remains and what was
 * recorded. The scene is built with recording off, so that setup adds no script lines; recording
 * is on again when a test begins. A typical test selects items with the helpers, notes the number
 * of recorded texts and of undo steps, deletes, and compares only what came after. The item
 * pointers made at setup are shared by the tests; once an item is deleted its pointer is used only
 * as a key for lookups.
 */
#include "createDeleteSupport.h"
#include "scriptVocabulary.h"

#include "document/EditorDocument.h"
#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <gtest/gtest.h>

#include <QUndoStack>

namespace {

// Body 1 with two fixtures (1 and 2), image 1 and sampler 1, joined by joint 1
// to body 2.
struct DeleteScene : ::testing::Test
{
    // The recording member is initialised before this body runs, so recording is on here. The
    // local object switches it off for the setup, and its destructor switches it on again before
    // the test starts.
    DeleteScene()
    {
        Recording off(false);
        doc.setUseHumanReadableFloats(true);
        body = doc.addBody(1, QString(R"({"name":"crate"})"));
        other = doc.addBody(2, QString("{}"));
        // The tests rely on these indices: 0 to 5 are (0,0), (1,0), (1,1), (0,1), (-1,1) and
        // (-1,0). The expected undo text puts vertex 1 back at (1,0) and vertex 3 at (0,1).
        f1 = doc.body_addFixture(body, 1, polygonJson({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}));
        f2 = doc.body_addFixture(body, 2, polygonJson({{0, 0}, {1, 0}, {0, 1}}));
        image = doc.addImage(1, QString(R"({"body":1,"file":"/a.png"})"));
        sampler = doc.addSampler(1, QString(R"({"body":1})"));
        joint = doc.addJoint(1, QString(R"({"type":"weld","bodyA":1,"bodyB":2})"));
        // Makes the engine fixtures now, because one test collects the pieces of f2 and needs at
        // least one.
        doc.reconstructB2Fixtures();
    }

    // Adds to the selection without recording it, so a test's recorded texts hold the deselect
    // lines that a deletion causes but not the selecting that prepared it.
    void select(MetaItem* item, MetaItem::type type)
    {
        Recording off(false);
        ItemSet<MetaItem> items{item};
        doc.selectItems(items, ST_ADD, type);
    }

    void selectVertices(MetaFixture* fixture, std::initializer_list<int> indices)
    {
        Recording off(false);
        std::set<MetaVertex> vertices;
        for (int i : indices)
            vertices.insert(MetaVertex(fixture, i));
        doc.selectVertices(vertices, ST_ADD);
    }

    // The order of these members matters. The backup folder and the recording switch are set
    // before doc is constructed and restored after it is destroyed, and stack is read from doc, so
    // it has to follow it.
    BackupsInTemporaryFolder backups;
    Recording recording{true};
    EditorDocument doc;
    QUndoStack* stack = doc.getUndoStack();
    MetaBody* body;
    MetaBody* other;
    MetaFixture* f1;
    MetaFixture* f2;
    MetaImage* image;
    MetaSampler* sampler;
    MetaJoint* joint;
};

TEST_F(DeleteScene, DeletingSelectedBodiesRecordsOneStepInOrder)
{
    ASSERT_TRUE(body && other && f1 && f2 && image && sampler && joint);
    select(body, MetaItem::MIT_BODY);
    select(f2, MetaItem::MIT_FIXTURE);
    selectVertices(f1, {2});
    // Both counts are taken after the selecting. The old step count is also the index of the next
    // step, which is why stack->text(steps) below reads the new one.
    const int before = recordedTexts(doc).size();
    const int steps = stack->count();

    doc.deleteSelectedBodies();

    ASSERT_EQ(steps + 1, stack->count());
    EXPECT_EQ(QString("delete 1 body"), stack->text(steps));
    const QStringList texts = recordedSince(doc, before);
    // Whatever is selected is deselected before it is deleted: vertex 2 for f1, the fixture itself
    // for f2, and the body at the very start.
    QStringList fixtureTexts1{"getVertex(1,2).deselect();", "getFixture(1).delete();"};
    QStringList fixtureTexts2{"getFixture(2).deselect();", "getFixture(2).delete();"};
    QStringList expected{"getBody(1).deselect();", "getJoint(1).delete();"};
    // The fixtures the last made first, so that undo makes them again in the
    // order they were made: f1 first.
    expected << fixtureTexts2 << fixtureTexts1
             << "getImage(1).delete();"
             << "getSampler(1).delete();"
             << "getBody(1).delete();";
    EXPECT_EQ(expected, texts);

    // Nothing refers to the deleted items any more.
    EXPECT_EQ(ItemSet<MetaBody>{other}, doc.getMetaBodies());
    EXPECT_TRUE(doc.getMetaFixtures().empty());
    EXPECT_TRUE(doc.getMetaJoints().empty());
    EXPECT_TRUE(doc.getMetaImages().empty());
    EXPECT_TRUE(doc.getMetaSamplers().empty());
    EXPECT_TRUE(doc.getFixturesToReconstruct().empty());
    EXPECT_TRUE(doc.getSelectedVertices().empty());
    EXPECT_EQ(nullptr, doc.getFirstSelectedBody());
    EXPECT_EQ(nullptr, doc.getBodyByID(1));
    EXPECT_EQ(0ul, doc.getBodyNameCount("crate"));
    ItemSet<MetaItem> joints;
    // The joint has to leave the list of the surviving body as well, not only that of the deleted
    // one.
    EXPECT_EQ(0, doc.getMetaJointsForBody(other, joints));
    EXPECT_EQ(1, doc.getWorld()->GetBodyCount());
    EXPECT_EQ(0, doc.getWorld()->GetJointCount());

    // The undo text runs the records backwards: the body comes back first with
    // its old ID, the joint last, the body's selection at the very end; it compiles.
    auto* command = dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(stack->command(steps)->child(0)));
    // The step on the stack is a parent command; the recorded script is its first child.
    const QString undo = command->getUndoScript();
    const QStringList order{"addBody(1, '{", "addSampler(1, '{", "addImage(1, '{",
                            "getBody(1).addFixture(", "addJoint(1, '{", "getBody(1).select();"};
    // Compares each text's position with that of the one before it, so the six creations and
    // selections must appear in exactly this sequence, whatever lies between them.
    for (int i = 1; i < order.size(); i++)
        EXPECT_LT(undo.indexOf(order[i - 1]), undo.indexOf(order[i])) << order[i].toStdString();
    EXPECT_LT(undo.indexOf("getBody(1).addFixture(1,"), undo.indexOf("getBody(1).addFixture(2,"));
    EXPECT_TRUE(undo.startsWith(order.first())) << undo.toStdString();
    EXPECT_TRUE(undo.endsWith(order.last()));
    ScriptVocabulary vocabulary;
    EXPECT_EQ("", vocabulary.compileErrors(command->getUndoScript()));
    EXPECT_EQ("", vocabulary.compileErrors(command->getRedoScript()));
}

TEST_F(DeleteScene, AFreedIdIsNotReusedButCanBeAskedFor)
{
    Recording off(false);
    // An ID of -1 leaves the choice to the document, while a positive one asks for that very ID.
    MetaBody* seven = doc.addBody(-1, QString("{}"));
    const unsigned long id = doc.getIDOfBody(seven);
    ASSERT_TRUE(doc.body_delete(seven));
    // The body with this ID is gone, yet the next automatic ID is one higher. The line after it
    // then gets the freed ID by naming it.
    EXPECT_EQ(id + 1, doc.getIDOfBody(doc.addBody(-1, QString("{}"))));
    EXPECT_EQ(id, doc.getIDOfBody(doc.addBody((int)id, QString("{}"))));

    // A generated name nobody bears any more is generated again.
    const QString name = doc.getNameOfBody(doc.getBodyByID(id));
    ASSERT_TRUE(doc.body_delete(doc.getBodyByID(id)));
    // The new body gets an automatic ID again, but the same generated name, since names are freed
    // by a deletion and IDs are not.
    EXPECT_EQ(name, doc.getNameOfBody(doc.addBody(-1, QString("{}"))));
}

TEST_F(DeleteScene, ASelectedJointIsDeselectedThenDeleted)
{
    select(joint, MetaItem::MIT_JOINT);
    const int before = recordedTexts(doc).size();
    ASSERT_TRUE(doc.joint_delete(joint));
    EXPECT_EQ((QStringList{"getJoint(1).deselect();", "getJoint(1).delete();"}), recordedSince(doc, before));
    EXPECT_EQ(0, doc.getSelectedJointCount());
    ItemSet<MetaItem> joints;
    EXPECT_EQ(0, doc.getMetaJointsForBody(body, joints));
}

// The engine wakes a destroyed joint's bodies; the awake flag is saved with
// the scene and the undo could not give it back, so deleting keeps it.
TEST_F(DeleteScene, DeletingAJointKeepsItsBodiesAwakeFlags)
{
    MetaJoint* between;
    {
        Recording off(false);
        // Body 3 says nothing about being awake and is expected asleep afterwards; body 4 is
        // awake. A deletion that forced both flags to one value would fail one of the two checks.
        doc.addBody(3, QString(R"({"type":"dynamic"})"));
        doc.addBody(4, QString(R"({"type":"dynamic","awake":true})"));
        between = doc.addJoint(2, QString(R"({"type":"revolute","bodyA":3,"bodyB":4})"));
    }
    ASSERT_TRUE(doc.joint_delete(between));
    EXPECT_FALSE(doc.getBodyByID(3)->getB2Body()->IsAwake());
    EXPECT_TRUE(doc.getBodyByID(4)->getB2Body()->IsAwake());
}

TEST_F(DeleteScene, AFixtureLeavesTheQueueTheInvalidSetAndTheEngine)
{
    Recording off(false);
    std::vector<b2Fixture*> pieces;
    // The pieces have to be collected before the deletion, as f2 cannot be asked for them
    // afterwards.
    f2->getB2Fixtures(pieces);
    ASSERT_FALSE(pieces.empty());
    // Counts the engine's own list before the deletion, so that the later count can be checked to
    // fall by exactly the number of pieces of f2 and leave those of f1 alone.
    const int engineFixtures = [&] {
        int n = 0;
        for (b2Fixture* f = body->getB2Body()->GetFixtureList(); f; f = f->GetNext())
            n++;
        return n;
    }();
    // The setup has emptied the queue, so f2 is put in again to give the deletion something to
    // take out.
    doc.queueFixtureForReconstruction(f2);
    ASSERT_TRUE(doc.fixture_delete(f2));
    EXPECT_FALSE(doc.getFixturesToReconstruct().count(f2));
    EXPECT_FALSE(doc.isInvalidFixture(f2));
    for (b2Fixture* f : pieces)
        EXPECT_EQ(nullptr, doc.getMetaFixtureForb2Fixture(f));
    int n = 0;
    for (b2Fixture* f = body->getB2Body()->GetFixtureList(); f; f = f->GetNext())
        n++;
    EXPECT_EQ(engineFixtures - (int)pieces.size(), n);
    EXPECT_FALSE(doc.fixture_delete(nullptr));
    EXPECT_FALSE(doc.image_delete(nullptr));
    EXPECT_FALSE(doc.sampler_delete(nullptr));
    // The image sits on body 1, so asking body 2 to give it up removes nothing and returns 0.
    EXPECT_EQ(0, doc.removeMetaImageFromBody(image, other));
}

TEST_F(DeleteScene, DeletingVerticesRecordsHighestFirstAndShiftsTheSelection)
{
    selectVertices(f1, {1, 4, 5});
    std::set<MetaVertex> vertices{MetaVertex(f1, 1), MetaVertex(f1, 3)};
    const int before = recordedTexts(doc).size();
    const int steps = stack->count();
    doc.deleteVertices(vertices);
    EXPECT_EQ(steps + 1, stack->count());
    EXPECT_EQ(QString("delete 2 vertices"), stack->text(steps));
    // Vertex 1 was selected and is gone. Two deleted vertices, 1 and 3, lay below 4 and 5, so
    // these become 2 and 3.
    EXPECT_EQ((std::set<MetaVertex>{MetaVertex(f1, 2), MetaVertex(f1, 3)}), doc.getSelectedVertices());
    EXPECT_EQ(4, f1->getNumVertices());
    // Selected vertices are deselected under their old indices and selected again under the new
    // ones after the deletions. Deleting 3 before 1 keeps both recorded indices true to the
    // outline as it was.
    EXPECT_EQ((QStringList{"getVertex(1,1).deselect();", "getVertex(1,4).deselect();", "getVertex(1,5).deselect();",
                           "getVertex(1,3).delete();", "getVertex(1,1).delete();", "getVertex(1,2).select();",
                           "getVertex(1,3).select();"}),
              recordedSince(doc, before));
    // Undo re-inserts lowest first, each at its old index.
    auto* command = dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(stack->command(steps)->child(0)));
    // With vertex 1 back in place, index 3 is again where (0,1) stood; the other order would
    // insert it one place too far along.
    EXPECT_TRUE(command->getUndoScript().contains("getFixture(1).addVertex(1, 1, 0);\ngetFixture(1).addVertex(3, 0, 1);"))
        << command->getUndoScript().toStdString();
}

TEST_F(DeleteScene, DeletingEveryVertexOfAFixtureDeletesIt)
{
    // All three vertices of f2 are listed, so the whole fixture goes, while f1 loses only vertex 0
    // of its six and keeps five.
    std::set<MetaVertex> vertices{MetaVertex(f2, 0), MetaVertex(f2, 1), MetaVertex(f2, 2), MetaVertex(f1, 0),
                                  MetaVertex(f1, 17)}; // a stale index is skipped
    doc.deleteVertices(vertices);
    EXPECT_FALSE(doc.validateMetaFixture(f2));
    EXPECT_EQ(5, f1->getNumVertices());
    EXPECT_FALSE(doc.getFixturesToReconstruct().count(f1)); // rebuilt at once
}

TEST_F(DeleteScene, DeletingOneVertex)
{
    // A triangle loses its last vertex and its polygon becomes a line.
    {
        LogCapture log;
        const int before = recordedTexts(doc).size();
        // An index of -1 means the last vertex and is recorded as the real index, here 2. The
        // change of shape type is recorded before the deletion.
        ASSERT_TRUE(doc.fixture_deleteVertex(f2, -1));
        EXPECT_EQ(2, f2->getNumVertices());
        EXPECT_EQ(MFST_LINE, f2->getShape(0)->getType());
        EXPECT_TRUE(log.text().contains("Shape type forced to line: "));
        EXPECT_EQ((QStringList{QString("getShape(2,0).setType(%1);").arg(MFST_LINE), "getVertex(2,2).delete();"}),
                  recordedSince(doc, before));
    }
    // Out of range: a WARNING and nothing changes.
    for (int index : {5, 2, -2}) {
        LogCapture log;
        EXPECT_FALSE(doc.fixture_deleteVertex(f2, index));
        EXPECT_TRUE(log.text().contains(QString("Ignoring attempt to delete invalid vertex index: %1").arg(index)));
        EXPECT_EQ(2, f2->getNumVertices());
    }
    EXPECT_FALSE(doc.fixture_deleteVertex(nullptr, 0));

    // A selected vertex after the deleted one moves down with it.
    selectVertices(f1, {0, 3});
    const int before = recordedTexts(doc).size();
    ASSERT_TRUE(doc.fixture_deleteVertex(f1, 0));
    EXPECT_EQ((std::set<MetaVertex>{MetaVertex(f1, 2)}), doc.getSelectedVertices());
    EXPECT_EQ((QStringList{"getVertex(1,3).deselect();", "getVertex(1,0).deselect();", "getVertex(1,0).delete();",
                           "getVertex(1,2).select();"}),
              recordedSince(doc, before));

    // The last vertex takes the fixture with it, in a step of its own.
    {
        // Brings f2 down to a single vertex unrecorded, so that the step counted next belongs to
        // the last deletion alone.
        Recording off(false);
        doc.fixture_deleteVertex(f2, 0);
    }
    const int steps = stack->count();
    ASSERT_TRUE(doc.fixture_deleteVertex(f2, 0));
    EXPECT_FALSE(doc.validateMetaFixture(f2));
    EXPECT_EQ(QString("delete 1 fixture"), stack->text(steps));
}

TEST_F(DeleteScene, ObjectsAreCreatedAndDeletedInStepsOfTheirOwn)
{
    const int steps = stack->count();
    MetaObject* object = doc.addObject(QString(), b2Vec2(1, 2));
    ASSERT_TRUE(object);
    ASSERT_EQ(steps + 1, stack->count());
    EXPECT_EQ(QString("add object"), stack->text(steps));
    const unsigned long id = doc.getIDOfObject(object);
    // The ID was chosen by the document, so the expected text is built from it rather than written
    // out.
    EXPECT_TRUE(recordedTexts(doc).last().startsWith(QString("addObject(%1, '{").arg(id)));

    const int before = recordedTexts(doc).size();
    ASSERT_TRUE(doc.object_delete(object));
    const QStringList texts = recordedSince(doc, before);
    ASSERT_EQ(1, texts.size());
    EXPECT_EQ(QString("getObject(%1).delete();").arg(id), texts[0]);
    EXPECT_FALSE(doc.object_delete(nullptr));
    // The pointer is only looked up here: the document must no longer know it.
    EXPECT_FALSE(doc.validateMetaObject(object));
    EXPECT_TRUE(doc.getMetaObjects().empty());
}

} // namespace
