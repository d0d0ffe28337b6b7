/*
 * Checks how an EditorDocument hands out item ids and names, finds items by them, walks its items
 * by index and renames a set of items as one undo step. The earlier tests build a small document
 * through Scene and ask it directly; two drive an ItemRegistry on its own, to reach deletion and
 * counter limits without a document. The rename tests keep recording on and compare the script
 * text stored in the undo stack. Many expectations depend on the calls before them, because
 * generating an id can move a counter that later calls continue from.
 */
#include "documentTestSupport.h"

#include "document/EditorDocument.h"
#include "items/ItemOrder.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A fresh document per test, so counters start from nothing. The members are built in the order
// declared, so recording is already off when doc is constructed and stays off until doc is
// destroyed.
struct Scene
{
    // With the defaults the document picks both values: -1 asks for a generated id, and JSON
    // without a name gets a generated one.
    MetaBody* body(int id = -1, const char* json = "{}")
    {
        QString text = json;
        return doc.addBody(id, text);
    }
    Recording recording{false};
    EditorDocument doc;
};

TEST(DocumentIds, GenerationContinuesAboveTheLastGeneratedId)
{
    Scene scene;
    MetaBody* b1 = scene.body();
    MetaBody* b2 = scene.body();
    MetaBody* b3 = scene.body();
    EXPECT_EQ(1u, scene.doc.getIDOfBody(b1));
    EXPECT_EQ(2u, scene.doc.getIDOfBody(b2));
    EXPECT_EQ(3u, scene.doc.getIDOfBody(b3));
    EXPECT_EQ(b2, scene.doc.getBodyByID(2));
    // 0 means no id in both directions: looking it up finds nothing, and a null body reports it.
    EXPECT_EQ(nullptr, scene.doc.getBodyByID(0));
    EXPECT_EQ(nullptr, scene.doc.getBodyByID(4));
    EXPECT_EQ(0u, scene.doc.getIDOfBody(nullptr));

    // A body that takes id 5 from a file; the next generated ones skip it.
    scene.body(5);
    // The last generated id is 3, so this gives 4 and remembers it. The next call tries 5, finds
    // it taken by the body above and gives 6. No body is given 4, which is why the search for the
    // lowest free id still finds it afterwards.
    EXPECT_EQ(4u, scene.doc.generateUniqueBodyID(true, true));
    EXPECT_EQ(6u, scene.doc.generateUniqueBodyID(true, true));
    // Without fromLast: the lowest free id, and nothing is remembered.
    EXPECT_EQ(4u, scene.doc.generateUniqueBodyID(false, true));
    // A false second argument leaves the counter at 6, so the same 7 comes out again on the next
    // call.
    EXPECT_EQ(7u, scene.doc.generateUniqueBodyID(true, false));
    EXPECT_EQ(7u, scene.doc.generateUniqueBodyID(true, true));
    // Each kind counts on its own.
    EXPECT_EQ(1u, scene.doc.generateUniqueFixtureID(true, true));
    EXPECT_EQ(1u, scene.doc.generateUniqueObjectID(true, true));
}

// Ids asked for by a file do not push the counter up. After 1, 2 and 5 it still starts low, so the
// new bodies get 3 and 4, step over 5, then get 6 and 7.
TEST(DocumentIds, AFileWithGapsFillsThemFirst)
{
    Scene scene;
    for (int id : {1, 2, 5})
        scene.body(id);
    std::vector<unsigned long> next;
    for (int i = 0; i < 4; i++)
        next.push_back(scene.doc.getIDOfBody(scene.body()));
    EXPECT_EQ((std::vector<unsigned long>{3, 4, 6, 7}), next);
}

// Unlike ids, names have no memory: a generated name depends only on which names are in use at
// that moment.
TEST(DocumentNames, GeneratedNamesTakeTheLowestFreeNumber)
{
    Scene scene;
    MetaBody* a = scene.body();
    MetaBody* b = scene.body();
    EXPECT_EQ(QString("body0"), scene.doc.getNameOfBody(a));
    EXPECT_EQ(QString("body1"), scene.doc.getNameOfBody(b));
    EXPECT_EQ(1u, scene.doc.getBodyNameCount("body0"));

    // Renaming takes body0 out of the counts, so generation offers it again at once even though
    // body1 is still in use.
    scene.doc.setNameOfBody(a, "wheel");
    EXPECT_EQ(0u, scene.doc.getBodyNameCount("body0"));
    EXPECT_EQ(QString("body0"), scene.doc.generateUniqueBodyName());
    // Names are per exact text and per kind.
    scene.body(-1, R"({"name":"Body0"})");
    scene.body(-1, R"({"name":"body01"})");
    EXPECT_EQ(QString("body0"), scene.doc.generateUniqueBodyName());
    // The text passed in has no effect on a fixture's name, while a joint's type becomes the front
    // part of its name.
    EXPECT_EQ(QString("fixture0"), scene.doc.generateUniqueFixtureName(QString("ignored")));
    EXPECT_EQ(QString("revolutejoint0"), scene.doc.generateUniqueJointName("revolute"));

    // Setting the same name again keeps the counts.
    scene.doc.setNameOfBody(b, "body1");
    EXPECT_EQ(1u, scene.doc.getBodyNameCount("body1"));
    // The empty name is counted on the way in, never on the way out.
    scene.doc.setNameOfBody(b, "");
    scene.doc.setNameOfBody(b, "x");
    EXPECT_EQ(1u, scene.doc.getBodyNameCount(""));
    EXPECT_EQ(0u, scene.doc.getBodyNameCount("body1"));
}

// Callers that look for a literal name have to escape it first, since the argument is a pattern
// that must cover the whole name and respects case.
TEST(DocumentNames, LookupMatchesTheWholeNameAsARegularExpression)
{
    Scene scene;
    MetaBody* wheel = scene.body(-1, R"j({"name":"wheel(1)"})j");
    scene.body(-1, R"({"name":"body0"})");
    scene.body(-1, R"({"name":"body1"})");
    EXPECT_EQ(nullptr, scene.doc.getBodyByName("body"));
    EXPECT_EQ(nullptr, scene.doc.getBodyByName("Body0"));
    // Unescaped parentheses form a group, so this pattern would match a body called wheel1 but not
    // wheel(1).
    EXPECT_EQ(nullptr, scene.doc.getBodyByName("wheel(1)"));
    EXPECT_EQ(wheel, scene.doc.getBodyByName("wheel\\(1\\)"));
    EXPECT_EQ(nullptr, scene.doc.getBodyByName("(")); // invalid: matches nothing

    std::vector<MetaBody*> found{wheel};
    // The result is the size of the list afterwards, not the number of matches: the wheel already
    // in it plus body0 and body1 makes 3.
    EXPECT_EQ(3, scene.doc.getBodiesByName("body.*", found)); // appends
}

} // namespace

#include "document/EditCommands.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "items/MetaWorld.h"

#include <QUndoStack>

namespace {

// Gets the script command out of an undo step, whether the step is the command itself or a group
// holding it. Only the first child is looked at, and the result is null if that is no
// ScriptCommand. The index must belong to an existing step, since the stack returns null for
// others and the step is used at once.
ScriptCommand* onlyCommandOf(QUndoStack* stack, int index)
{
    const QUndoCommand* step = stack->command(index);
    return dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(step->childCount() ? step->child(0) : step));
}

// A clash never fails the creation: the body is made under the next generated id and only the log
// tells of the change. Asking for 0 counts as asking for none, just like -1, so those two bodies
// get 4 and 5.
TEST(DocumentIds, AnAskedIdInUseGetsANewOneWithAWarning)
{
    Scene scene;
    scene.body();
    scene.body();
    LogCapture log;
    MetaBody* clash = scene.body(2);
    EXPECT_EQ(3u, scene.doc.getIDOfBody(clash));
    EXPECT_TRUE(log.text().contains("Body id 2 is already in use, using id 3")) << log.text().toStdString();
    EXPECT_EQ(4u, scene.doc.getIDOfBody(scene.body(0)));
    EXPECT_EQ(5u, scene.doc.getIDOfBody(scene.body(-1)));
}

// Deletion and undo are not document operations yet; their effect on the IDs
// is the registry's: a delete forgets the item, the undo asks for the old ID.
TEST(DocumentIds, ADeletedIdIsNotHandedOutAgainButComesBackOnUndo)
{
    static const ItemKindTexts texts = {"body%1", "", "", "No unique body IDs available"};
    ItemRegistry<MetaBody> registry(texts);
    // Bodies without engine bodies: the registry reads only their serials.
    std::unique_ptr<MetaBody> made[4];
    MetaBody* items[4];
    for (int i = 0; i < 4; i++) {
        made[i] = std::make_unique<MetaBody>(nullptr);
        items[i] = made[i].get();
    }
    for (int i = 0; i < 3; i++)
        registry.setID(items[i], registry.generateUniqueID(true, true));
    // Forgetting drops the registration but leaves the object alive in made, which lets the same
    // body be registered again further down.
    registry.forget(items[1]);
    EXPECT_EQ(nullptr, registry.itemByID(2));
    // The counter stands at 3, so the new id is 4 although 2 has just become free. That keeps 2
    // available for the undo.
    const unsigned long created = registry.generateUniqueID(true, true);
    EXPECT_EQ(4u, created);
    registry.setID(items[3], created);
    // Undo both: the new body goes, the deleted one asks for 2, which is free.
    registry.forget(items[3]);
    EXPECT_EQ(nullptr, registry.itemByID(2));
    registry.setID(items[1], 2);
    EXPECT_EQ(2u, registry.idOf(items[1]));
    // Id 4 is free again too, but the counter has passed it, so the next one is 5.
    EXPECT_EQ(5u, registry.generateUniqueID(true, true));
}

// The highest id handed out is 4294967294. The test sets the counter and the name counts directly,
// since reaching these limits by real calls would take billions of steps.
TEST(DocumentIds, IdsAndCountersStopAt4294967295)
{
    static const ItemKindTexts texts = {"body%1", "", "", "No unique body IDs available"};
    ItemRegistry<MetaBody> registry(texts);
    registry.m_lastGeneratedID = 4294967293UL;
    EXPECT_EQ(4294967294UL, registry.generateUniqueID(true, true));
    MetaBody body(nullptr);
    registry.setID(&body, 4294967294UL);
    LogCapture log;
    // Ids from 1 up are still free, yet generation from the last id does not wrap round to them:
    // it returns 0, logs the kind's message and leaves the counter where it was.
    EXPECT_EQ(0u, registry.generateUniqueID(true, true));
    EXPECT_TRUE(log.text().contains("No unique body IDs available"));
    EXPECT_EQ(4294967294UL, registry.m_lastGeneratedID);

    // A name count wraps at 32 bits, which is a programming error.
    registry.m_nameCounts["full"] = 4294967295UL;
    // In this style the death test runs in a freshly started copy of the test program instead of a
    // bare fork, which is more reliable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(registry.alterNameCount("full", 1), "newCount > oldCount");
    registry.m_nameCounts["empty"] = 0;
    EXPECT_DEATH(registry.alterNameCount("empty", -1), "newCount < oldCount");
}

// Items are created straight in the Box2D world and registered without id or name. Both are filled
// in afterwards in one pass over the remembered items, so the order of the rememberLoadedItem
// calls decides the numbering.
TEST(DocumentIds, RawInfoItemsGetIdsAndNamesInCreationOrder)
{
    Scene scene;
    b2World* world = scene.doc.getWorld();
    std::vector<MetaBody*> bodies;
    for (int i = 0; i < 3; i++) {
        b2BodyDef def;
        bodies.push_back(new MetaBody(world->CreateBody(&def)));
        scene.doc.addBodyToScene(bodies.back());
        scene.doc.rememberLoadedItem(bodies.back());
    }
    // Two unnamed revolute joints and one weld joint.
    std::vector<MetaJoint*> joints;
    for (b2JointType type : {e_revoluteJoint, e_weldJoint, e_revoluteJoint}) {
        b2RevoluteJointDef revolute;
        b2WeldJointDef weld;
        // Both definitions are built each round and only the matching one is used. The cast gives
        // the two branches a common base pointer type.
        b2JointDef* def = type == e_weldJoint ? static_cast<b2JointDef*>(&weld) : &revolute;
        def->bodyA = bodies[0]->getB2Body();
        def->bodyB = bodies[1]->getB2Body();
        joints.push_back(new MetaJoint(world->CreateJoint(def), bodies[0], bodies[1]));
        scene.doc.addJointToScene(joints.back());
        scene.doc.rememberLoadedItem(joints.back());
    }
    // Naming this body before generateNames shows that an existing name is kept. It uses up no
    // number either, so the third body becomes body1, not body2.
    scene.doc.setNameOfBody(bodies[1], "named");
    scene.doc.generateItemIds();
    scene.doc.generateNames();
    scene.doc.clearLoadedItems();

    for (unsigned long i = 0; i < 3; i++)
        EXPECT_EQ(i + 1, scene.doc.getIDOfBody(bodies[i]));
    for (unsigned long i = 0; i < 3; i++)
        EXPECT_EQ(i + 1, scene.doc.getIDOfJoint(joints[i]));
    EXPECT_EQ(QString("body0"), scene.doc.getNameOfBody(bodies[0]));
    EXPECT_EQ(QString("named"), scene.doc.getNameOfBody(bodies[1]));
    EXPECT_EQ(QString("body1"), scene.doc.getNameOfBody(bodies[2]));
    // Joint names count per joint type while joint ids run over all joints: the second revolute
    // joint has id 3 but is called revolutejoint1.
    EXPECT_EQ(QString("revolutejoint0"), scene.doc.getNameOfJoint(joints[0]));
    EXPECT_EQ(QString("weldjoint0"), scene.doc.getNameOfJoint(joints[1]));
    EXPECT_EQ(QString("revolutejoint1"), scene.doc.getNameOfJoint(joints[2]));
    EXPECT_EQ(joints[1], scene.doc.getJointByB2Joint(joints[1]->getB2Joint()));
    // Generation goes on above the highest.
    EXPECT_EQ(4u, scene.doc.getIDOfBody(scene.body()));
}

TEST(DocumentIds, KindWordsAndLiveness)
{
    Scene scene;
    MetaBody* body = scene.body(3);
    // These start values show whether the call writes its outputs. For the world it leaves both
    // untouched, so a caller must set them beforehand.
    QString word = "kept";
    unsigned long id = 99;
    scene.doc.determineItemTypeAndId(scene.doc.getWorldForScript(), word, id);
    EXPECT_EQ(QString("kept"), word);
    EXPECT_EQ(99u, id);
    scene.doc.determineItemTypeAndId(body, word, id);
    EXPECT_EQ(QString("Body"), word);
    EXPECT_EQ(3u, id);

    // A body of another document is not live here.
    Scene other;
    // It has the same id 3 as the body in the first scene, so liveness cannot be decided by id,
    // only by whether this document knows the pointer.
    MetaBody* foreign = other.body(3);
    EXPECT_TRUE(scene.doc.validateMetaBody(body));
    EXPECT_FALSE(scene.doc.validateMetaBody(foreign));
    EXPECT_FALSE(scene.doc.validateMetaBody(nullptr));
    EXPECT_EQ(0u, scene.doc.getIDOfItem(foreign));
    EXPECT_EQ(0u, scene.doc.getIDOfItem(scene.doc.getWorldForScript()));
    EXPECT_EQ(QString("*** INVALID ITEM *** (did you use an uninitialized variable?)"),
              scene.doc.getNameOfItem(foreign));
    EXPECT_EQ(QString("*** INVALID ITEM *** (did you use an uninitialized variable?)"),
              scene.doc.getNameOfItem(scene.doc.getWorldForScript()));
}

// The item list asks by the kind its tree node was built with: only that
// kind's registry answers, and a foreign or stale address is never followed.
TEST(DocumentIds, LivenessAndNamesAskedByKind)
{
    Scene scene;
    MetaBody* body = scene.body();
    scene.doc.setNameOfBody(body, "hull");
    MetaFixture* fixture = scene.doc.body_addFixture(
        body, -1, QString(R"({"shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}})"));
    scene.doc.setNameOfFixture(fixture, "keel");
    Scene other;
    MetaBody* foreign = other.body();

    const MetaItem::type kinds[] = {MetaItem::MIT_BODY,    MetaItem::MIT_FIXTURE, MetaItem::MIT_JOINT,
                                    MetaItem::MIT_IMAGE,   MetaItem::MIT_SAMPLER, MetaItem::MIT_OBJECT,
                                    MetaItem::MIT_WORLD,   MetaItem::MIT_NONE};
    // Each row is asked as each of the eight kinds, and must be live for at most one of them.
    const struct {
        const MetaItem* item;
        MetaItem::type kind; // the one kind it is live as, or none
        QString name;
    } rows[] = {
        {body, MetaItem::MIT_BODY, "hull"},
        {fixture, MetaItem::MIT_FIXTURE, "keel"},
        {foreign, MetaItem::MIT_NONE, ""},
        {nullptr, MetaItem::MIT_NONE, ""},
    };
    for (const auto& row : rows) {
        for (MetaItem::type kind : kinds) {
            SCOPED_TRACE(QString("%1 as kind %2").arg(row.name).arg(int(kind)).toStdString());
            // The second condition matters for the foreign and null rows: their kind is MIT_NONE,
            // which would otherwise count as a match when MIT_NONE is asked.
            const bool live = kind == row.kind && kind != MetaItem::MIT_NONE;
            EXPECT_EQ(live, scene.doc.validateMetaItem(row.item, kind));
            // Asked with a kind, an item that is not live gives an empty name, not the invalid
            // item text that the form without a kind returns.
            EXPECT_EQ(live ? row.name : QString(), scene.doc.getNameOfItem(row.item, kind));
        }
        EXPECT_EQ(row.kind != MetaItem::MIT_NONE, scene.doc.validateMetaItem(row.item));
    }
}

// Readers keep names and liveness while the revision stands still, so it
// must move with each change of either, and need not move with anything else.
TEST(DocumentNames, TheNamesRevisionMovesWithNamesAndLiveness)
{
    Scene scene;
    MetaBody* body = scene.body();
    MetaBody* other = scene.body();
    // Filled by the step that adds the fixture and used by the later ones. The lambdas capture it
    // by reference, so the rows must stay in this order.
    MetaFixture* fixture = nullptr;
    const QString circle(R"({"shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}})");
    const struct {
        const char* change;
        std::function<void()> make;
        bool moves;
    } steps[] = {
        {"a new body", [&] { scene.body(); }, true},
        {"a renamed body", [&] { scene.doc.setNameOfBody(body, "hull"); }, true},
        {"a new fixture", [&] { fixture = scene.doc.body_addFixture(body, -1, circle); }, true},
        {"a renamed fixture", [&] { scene.doc.setNameOfFixture(fixture, "keel"); }, true},
        {"a moved body", [&] { scene.doc.body_setPosition(other, b2Vec2(1, 2)); }, false},
        {"a deleted fixture", [&] { scene.doc.fixture_delete(fixture); }, true},
        {"a deleted body", [&] { scene.doc.body_delete(other); }, true},
    };
    for (const auto& step : steps) {
        const unsigned long before = scene.doc.itemNamesRevision();
        step.make();
        // Only a difference is required, not by how much the revision moves, since one change may
        // touch it more than once.
        EXPECT_EQ(step.moves, scene.doc.itemNamesRevision() != before) << step.change;
    }
}

// The n-th item walks list the items kind by kind, each kind in item order
// (the order the items were made in), whatever their addresses: the exports
// gather by them.
TEST(DocumentItems, AWalkByIndexVisitsEveryItemOnceInItemOrder)
{
    Scene scene;
    std::vector<MetaItem*> bodies, fixtures, objects;
    // Bodies and fixtures are made alternately, so a walk in plain creation order would mix them
    // and fail the comparison with the grouped list.
    for (int i = 0; i < 5; i++) {
        MetaBody* body = scene.body();
        bodies.push_back(body);
        fixtures.push_back(scene.doc.body_addFixture(
            body, -1, QString(R"({"shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}})")));
    }
    for (int i = 0; i < 3; i++)
        objects.push_back(scene.doc.addObject(-1, QString(R"({"file":"absent%1.kelp"})").arg(i)));
    // Five bodies, five fixtures and three objects. The walk below would be meaningless with
    // another count, so the test stops here if it differs.
    ASSERT_EQ(13, scene.doc.getItemCount());
    std::vector<MetaItem*> expected = bodies;
    expected.insert(expected.end(), fixtures.begin(), fixtures.end());
    expected.insert(expected.end(), objects.begin(), objects.end());
    std::vector<MetaItem*> walked;
    for (int n = 0; n < scene.doc.getItemCount(); n++)
        walked.push_back(scene.doc.getItemN(n));
    EXPECT_EQ(expected, walked);
    EXPECT_EQ(objects[2], scene.doc.getObjectN(2));

    // Going back restarts the walk; a new or deleted item resets the remembered position.
    EXPECT_EQ(bodies[4], scene.doc.getBodyN(4));
    EXPECT_EQ(bodies[0], scene.doc.getBodyN(0));
    // Leaves a remembered position behind, so that the body added next has something to make
    // stale. The call for index 2 below does the same for the deletion.
    scene.doc.getBodyN(3);
    MetaBody* added = scene.body();
    EXPECT_EQ(bodies[4], scene.doc.getBodyN(4));
    EXPECT_EQ(added, scene.doc.getBodyN(5));
    scene.doc.getBodyN(2);
    ASSERT_TRUE(scene.doc.body_delete(static_cast<MetaBody*>(bodies[1])));
    // With the body at index 1 gone, the later ones move down by one: bodies[2] is now at 1 and
    // the added body went from 5 to 4.
    EXPECT_EQ(bodies[2], scene.doc.getBodyN(1));
    EXPECT_EQ(added, scene.doc.getBodyN(4));
}

// A name from item JSON is taken even if it is in use, so a name can belong to several bodies. The
// count falls from 2 to 1 to 0 as they are renamed, and body0 is offered again only at 0.
TEST(DocumentNames, DuplicateNamesAreCountedAndSkippedByGeneration)
{
    Scene scene;
    MetaBody* a = scene.body();
    MetaBody* b = scene.body(-1, R"({"name":"body0"})");
    EXPECT_EQ(QString("body0"), scene.doc.getNameOfBody(a));
    EXPECT_EQ(QString("body0"), scene.doc.getNameOfBody(b));
    EXPECT_EQ(2u, scene.doc.getBodyNameCount("body0"));
    EXPECT_EQ(QString("body1"), scene.doc.generateUniqueBodyName());
    std::vector<MetaBody*> found;
    EXPECT_EQ(2, scene.doc.getBodiesByName("body0", found));
    scene.doc.setNameOfBody(a, "x");
    EXPECT_EQ(QString("body1"), scene.doc.generateUniqueBodyName());
    scene.doc.setNameOfBody(b, "y");
    EXPECT_EQ(QString("body0"), scene.doc.generateUniqueBodyName());
}

// A document with three bodies and an empty undo stack. The inner Recording in the constructor
// keeps the creation of the bodies off the stack; when it ends, recording is on again for the test
// itself.
struct RenameFixture : ::testing::Test
{
    RenameFixture()
    {
        Recording off(false);
        for (int i = 0; i < 3; i++)
            bodies.insert(doc.addBody(-1, QString("{}")));
    }
    BackupsInTemporaryFolder backups;
    Recording recording{true};
    EditorDocument doc;
    // Taken from doc, so it has to be declared after it.
    QUndoStack* stack = doc.getUndoStack();
    ItemSet<MetaItem> bodies;
};

using Rename = RenameFixture;

TEST_F(Rename, OneStepForTheSetWhoseUndoRestoresEachOwnName)
{
    // The step renames them in item order, the order they were made in.
    std::vector<MetaBody*> b;
    for (MetaItem* item : inItemOrder(bodies))
        b.push_back(static_cast<MetaBody*>(item));
    // The names must be read before the rename, as the undo script is compared with them.
    QStringList oldNames;
    for (MetaBody* body : b)
        oldNames << doc.getNameOfBody(body);
    doc.setNameOfItems(bodies, "wheel");
    for (MetaBody* body : b)
        EXPECT_EQ(QString("wheel"), doc.getNameOfBody(body));
    EXPECT_EQ(3u, doc.getBodyNameCount("wheel"));
    ASSERT_EQ(1, stack->count());
    EXPECT_EQ(QString("rename of 3 bodies"), stack->text(0));

    auto call = [&](MetaBody* body, const QString& name) {
        // Puts the name into the text as it is, so it suits only names that need no escaping.
        return QString("getBody(%1).setName('%2');").arg(doc.getIDOfBody(body)).arg(name);
    };
    ScriptCommand* step = onlyCommandOf(stack, 0);
    // The undo script is the redo script mirrored: the last body comes first, and the line break
    // stays between the second and third body.
    EXPECT_EQ(call(b[0], "wheel") + call(b[1], "wheel") + "\n" + call(b[2], "wheel"), step->getRedoScript());
    EXPECT_EQ(call(b[2], oldNames[2]) + "\n" + call(b[1], oldNames[1]) + call(b[0], oldNames[0]),
              step->getUndoScript());
}

// Each awkward name is first given to the body as its old name and then replaced by a plain one,
// so it turns up in the undo script. Without escaping, a quote in the name would end the literal
// early and the rest would be read as script.
TEST_F(Rename, NamesAreEscapedSoTheyUndoExactlyAndCannotInjectScript)
{
    MetaBody* body = static_cast<MetaBody*>(*bodies.begin());
    const QString id = QString::number(doc.getIDOfBody(body));
    // Names from files and item JSON are stored unvalidated; the old name is
    // what the undo text must restore.
    const struct {
        const char* name;
        // The expected script literal with its quotes. Raw strings keep the backslashes as they
        // appear in the script, so \n here is two characters while in name it is one line feed.
        const char* literal;
    } cases[] = {
        {"it's", R"('it\'s')"},
        {"a\"b", R"('a\"b')"},
        {"c:\\path", R"('c:\\path')"},
        {"two\nlines\r", R"('two\nlines\r')"},
        {"tab\tand\x01", R"('tab\tand\x01')"},
        {"%1 %2", R"('%1 %2')"},
        {"'); getBody(1).delete(); ('", R"('\'); getBody(1).delete(); (\'')"},
    };
    for (const auto& c : cases) {
        {
            // The inner block ends this before the rename, which has to be recorded.
            Recording off(false);
            doc.setNameOfBody(body, QString::fromUtf8(c.name));
        }
        // Each round starts with an empty stack, so its step is always at index 0.
        stack->clear();
        ItemSet<MetaItem> one{body};
        doc.setNameOfItems(one, "plain");
        ASSERT_EQ(1, stack->count()) << c.name;
        ScriptCommand* step = onlyCommandOf(stack, 0);
        EXPECT_EQ("getBody(" + id + ").setName(" + QString::fromUtf8(c.literal) + ");", step->getUndoScript())
            << c.name;
        EXPECT_EQ("getBody(" + id + ").setName('plain');", step->getRedoScript());
    }
    // The new name may hold a line feed; it is escaped the same way.
    ItemSet<MetaItem> one{body};
    doc.setNameOfItems(one, "new\nline");
    // Index 1, because the last round of the loop left its own step at 0.
    EXPECT_EQ("getBody(" + id + ").setName('new\\nline');", onlyCommandOf(stack, 1)->getRedoScript());
}

// A refused name changes nothing and makes no step. The five samples cover both quotes, the
// backslash and the two angle brackets, while the empty name is allowed.
TEST_F(Rename, RefusedNamesAndUnchangedNames)
{
    MetaBody* body = static_cast<MetaBody*>(*bodies.begin());
    ItemSet<MetaItem> one{body};
    LogCapture log;
    for (const char* bad : {"a\"b", "a'b", "a\\b", "<b", "b>"}) {
        EXPECT_FALSE(EditorDocument::validateItemName(bad)) << bad;
        doc.setNameOfItems(one, bad);
    }
    EXPECT_EQ(0, stack->count());
    EXPECT_EQ(5, log.text().count("Ignoring attempt to set name with invalid characters"));
    EXPECT_TRUE(EditorDocument::validateItemName(""));

    // The same name again makes no step: an empty one would wipe the redo history.
    doc.setNameOfItems(one, "other");
    ReplayRecorder replay;
    ASSERT_TRUE(doc.undo());
    // The name is read from the document, so this asks for no change whatever name the undo left.
    // Pushing anything here would drop the undone step and move the index to 1.
    doc.setNameOfItems(one, doc.getNameOfBody(body));
    EXPECT_EQ(0, stack->index());
    EXPECT_TRUE(stack->canRedo());

    // Items that are not live here are skipped with a warning.
    ItemSet<MetaItem> world{doc.getWorldForScript()};
    doc.setNameOfItems(world, "w");
    EXPECT_TRUE(log.text().contains("Tried to set name of unknown meta item"));
    // The warning alone would not prove the skip; the count shows that the name was not registered
    // for a body either.
    EXPECT_EQ(0u, doc.getBodyNameCount("w"));
}

} // namespace
