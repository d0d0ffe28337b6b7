/*
 * Drives the selection calls of an EditorDocument and checks each result twice: in the document's
 * selection sets and in the script text left on the undo stack. The test fixture gives each test a
 * fresh document with three bodies added while recording is off, so the stack starts empty and the
 * first recorded selection is step 0. Expected texts name items by the ids the document gave them,
 * so the ids are read back and put into the strings.
 */
#include "documentTestSupport.h"

#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaObject.h"
#include "items/MetaWorld.h"

#include <gtest/gtest.h>

#include <QUndoStack>

namespace {

// The texts of the single command of a step, or empty for a step without one.
QString stepRedoText(QUndoStack* stack, int index)
{
    // A step is either a macro holding commands or one plain command, so the first child is taken
    // when there is one. Later children are not read: the result is the whole step only when its
    // commands have merged into the first.
    const QUndoCommand* step = stack->command(index);
    const QUndoCommand* command = step->childCount() ? step->child(0) : step;
    auto* scriptCommand = dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(command));
    return scriptCommand ? scriptCommand->getRedoScript() : QString();
}

struct SelectionFixture : ::testing::Test
{
    SelectionFixture()
    {
        Recording off(false);
        for (MetaBody*& body : bodies)
            body = doc.addBody(-1, QString("{}"));
    }
    QString idText(MetaBody* body) { return QString::number(doc.getIDOfBody(body)); }
    // Bodies in pointer order, so set order is b[0], b[1], b[2].
    std::vector<MetaBody*> ordered()
    {
        // Passing the bodies through the set type gives that type's own order, which need not be
        // that of the bodies array. Tests whose expected text lists two bodies index this vector.
        ItemSet<MetaBody> sorted(std::begin(bodies), std::end(bodies));
        return std::vector<MetaBody*>(sorted.begin(), sorted.end());
    }

    BackupsInTemporaryFolder backups;
    Recording recording{true};
    EditorDocument doc;
    QUndoStack* stack = doc.getUndoStack();
    MetaBody* bodies[3];
};

using Selection = SelectionFixture;

TEST_F(Selection, RecordsDeselectionsBeforeSelectionsInOneStep)
{
    const std::vector<MetaBody*> b = ordered();
    const QString x = idText(b[0]), y = idText(b[1]), z = idText(b[2]);
    // Toggling {y, z} over {x, y} takes y out and puts z in, which leaves {x, z}. The replace is
    // step 0 and the toggle step 1.
    ItemSet<MetaItem> xy{b[0], b[1]}, yz{b[1], b[2]};
    doc.selectItems(xy, ST_REPLACE, MetaItem::MIT_BODY);
    ASSERT_TRUE(doc.selectItems(yz, ST_TOGGLE, MetaItem::MIT_BODY));

    EXPECT_EQ((ItemSet<MetaItem>{b[0], b[2]}), doc.getSelectedItems(MetaItem::MIT_BODY));
    ASSERT_EQ(2, stack->count());
    EXPECT_EQ(QString("body selection/deselection"), stack->text(1));
    // Two statements but one child: they merged into one command, so stepRedoText sees both.
    EXPECT_EQ(1, stack->command(1)->childCount());
    EXPECT_EQ("getBody(" + y + ").deselect();getBody(" + z + ").select();", stepRedoText(stack, 1));

    // Replace with {x} while x and z are selected: only z leaves.
    ItemSet<MetaItem> onlyX{b[0]};
    doc.selectItems(onlyX, ST_REPLACE, MetaItem::MIT_BODY);
    EXPECT_EQ("getBody(" + z + ").deselect();", stepRedoText(stack, 2));
    // Three steps are on the stack by now, yet selecting does not count as a change to save.
    EXPECT_FALSE(doc.hasUnsavedChanges());
}

TEST_F(Selection, AnUnchangedSelectionRecordsNothingAndKeepsTheRedoHistory)
{
    ItemSet<MetaItem> one{bodies[0]};
    doc.selectItems(one, ST_REPLACE, MetaItem::MIT_BODY);
    // The cursor move is recorded as the second step and then undone, so the index is 1 and one
    // step waits to be redone. A push onto a QUndoStack drops such steps, so canRedo would show up
    // even an empty step.
    doc.setCursorPosition(b2Vec2(1, 1));
    ReplayRecorder replay;
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(stack->canRedo());

    const struct {
        const char* what;
        ItemSet<MetaItem> items;
        _selectType how;
        MetaItem::type type;
    } cases[] = {
        {"add a selected body", {bodies[0]}, ST_ADD, MetaItem::MIT_BODY},
        {"replace with the same", {bodies[0]}, ST_REPLACE, MetaItem::MIT_BODY},
        {"deselect all images when none is selected", {}, ST_REPLACE, MetaItem::MIT_IMAGE},
        {"an unknown way", {bodies[1]}, (_selectType)3, MetaItem::MIT_BODY},
    };
    for (auto c : cases) {
        EXPECT_TRUE(doc.selectItems(c.items, c.how, c.type)) << c.what;
        EXPECT_EQ(1, stack->index()) << c.what;
        EXPECT_TRUE(stack->canRedo()) << c.what;
    }
    EXPECT_EQ((ItemSet<MetaItem>{bodies[0]}), doc.getSelectedItems(MetaItem::MIT_BODY));
}

TEST_F(Selection, TellsTheKindOrRefuses)
{
    ItemSet<MetaItem> none;
    // With no items the type argument alone names the kind, and neither the world nor a vertex can
    // be chosen this way.
    EXPECT_FALSE(doc.selectItems(none, ST_REPLACE, MetaItem::MIT_WORLD));
    EXPECT_FALSE(doc.selectItems(none, ST_REPLACE, MetaItem::MIT_VERTEX));
    ItemSet<MetaItem> world{doc.getWorldForScript()};
    // Here the item decides, not the argument: MIT_BODY does not make the world selectable.
    EXPECT_FALSE(doc.selectItems(world, ST_ADD, MetaItem::MIT_BODY));
    EXPECT_FALSE(doc.isItemSelected(doc.getWorldForScript()));
    EXPECT_EQ(0, doc.haveSelection(EM_WORLD));
    EXPECT_EQ(0, stack->count());

    // With recording off the set changes and the stack does not.
    Recording off(false);
    ItemSet<MetaItem> all(bodies, bodies + 3);
    EXPECT_TRUE(doc.selectItems(all, ST_ADD, MetaItem::MIT_BODY));
    EXPECT_EQ(3, doc.haveSelection(EM_BODY));
    EXPECT_TRUE(doc.isItemSelected(bodies[1]));
    EXPECT_EQ(0, stack->count());
}

TEST_F(Selection, TheFirstSelectedBodyIsTheOneLastSelectedAlone)
{
    Recording off(false);
    MetaBody* x = bodies[0];
    MetaBody* y = bodies[1];
    ItemSet<MetaItem> onlyX{x}, onlyY{y}, none;
    doc.selectItems(onlyX, ST_REPLACE, MetaItem::MIT_BODY);
    EXPECT_EQ(x, doc.getFirstSelectedBody());
    // Two bodies are selected now, so the answer stays x from when it was alone.
    doc.selectItems(onlyY, ST_ADD, MetaItem::MIT_BODY);
    EXPECT_EQ(x, doc.getFirstSelectedBody());
    // Toggling x out leaves y alone, and the answer moves to y.
    doc.selectItems(onlyX, ST_TOGGLE, MetaItem::MIT_BODY);
    EXPECT_EQ(y, doc.getFirstSelectedBody());
    // Emptying the selection does not clear the answer, so it may be a body that is no longer
    // selected.
    doc.selectItems(none, ST_REPLACE, MetaItem::MIT_BODY);
    EXPECT_EQ(y, doc.getFirstSelectedBody());
}

TEST_F(Selection, VerticesAreRecordedByFixtureIdAndIndex)
{
    // Declared outside the block so it outlives the scope in which recording is off; the two
    // vertex selections are then steps 0 and 1.
    MetaFixture* fixture = nullptr;
    {
        Recording off(false);
        fixture = doc.body_addFixture(bodies[0], -1,
                                      QString(R"({"shapes":[{"type":"polygon"}],"vertices":{"x":[0,1,1],"y":[0,0,1]}})"));
    }
    ASSERT_TRUE(fixture);
    const QString id = QString::number(doc.getIDOfFixture(fixture));
    std::set<MetaVertex> first{MetaVertex(fixture, 0), MetaVertex(fixture, 2)};
    // Index 2 is in both sets and leaves, 1 enters and 0 stays, so two vertices remain selected.
    std::set<MetaVertex> second{MetaVertex(fixture, 1), MetaVertex(fixture, 2)};
    doc.selectVertices(first, ST_REPLACE);
    doc.selectVertices(second, ST_TOGGLE);
    EXPECT_TRUE(doc.isVertexSelected(MetaVertex(fixture, 1)));
    EXPECT_FALSE(doc.isVertexSelected(MetaVertex(fixture, 2)));
    EXPECT_EQ(2, doc.haveSelection(EM_VERTEX));
    EXPECT_EQ(QString("vertex selection/deselection"), stack->text(1));
    EXPECT_EQ("getVertex(" + id + ",2).deselect();getVertex(" + id + ",1).select();", stepRedoText(stack, 1));
    // Three vertices were given, so the valid indexes run from 0 to 2.
    EXPECT_TRUE(doc.validateMetaVertex(MetaVertex(fixture, 2)));
    EXPECT_FALSE(doc.validateMetaVertex(MetaVertex(fixture, 3)));
    EXPECT_FALSE(doc.validateMetaVertex(MetaVertex(fixture, -1)));
}

} // namespace

TEST_F(Selection, ObjectsAreSelectedAndRecordedByTheirIds)
{
    MetaObject* object = doc.addObject(-1, QString(R"({"name":"placed"})"));
    ASSERT_TRUE(object);
    const QString id = QString::number(doc.getIDOfObject(object));
    ItemSet<MetaItem> items{object};
    ASSERT_TRUE(doc.selectItems(items, ST_REPLACE, MetaItem::MIT_OBJECT));

    EXPECT_TRUE(doc.isItemSelected(object));
    EXPECT_EQ(items, doc.getSelectedItems(MetaItem::MIT_OBJECT));
    EXPECT_EQ(QString("object selection/deselection"), stack->text(stack->count() - 1));
    EXPECT_EQ("getObject(" + id + ").select();", stepRedoText(stack, stack->count() - 1));
}

// The item list's "All" rows hold several kinds: each goes to its own kind's
// set, never to the set of the first, in one step that every kind records in.
TEST_F(Selection, ASetOfSeveralKindsChangesEachKindInOneStep)
{
    MetaObject* object = doc.addObject(-1, QString(R"({"name":"placed"})"));
    ASSERT_TRUE(object);
    const std::vector<MetaBody*> b = ordered();
    const QString x = idText(b[0]), y = idText(b[1]), id = QString::number(doc.getIDOfObject(object));
    const int before = stack->count();
    // The world in the set is passed over while the other kinds go ahead; a set holding only the
    // world is refused as a whole. MIT_OBJECT does not limit the call to objects.
    ItemSet<MetaItem> mixed{object, b[0], doc.getWorldForScript(), b[1]};
    ASSERT_TRUE(doc.selectItems(mixed, ST_TOGGLE, MetaItem::MIT_OBJECT));

    EXPECT_EQ((ItemSet<MetaItem>{b[0], b[1]}), doc.getSelectedItems(MetaItem::MIT_BODY));
    EXPECT_EQ(ItemSet<MetaItem>{object}, doc.getSelectedItems(MetaItem::MIT_OBJECT));
    EXPECT_EQ(2, doc.haveSelection(EM_BODY));
    EXPECT_EQ(1, doc.haveSelection(EM_OBJECT));
    EXPECT_FALSE(doc.isItemSelected(doc.getWorldForScript()));
    ASSERT_EQ(before + 1, stack->count());
    EXPECT_EQ(QString("item selection/deselection"), stack->text(before));
    // Every command of the step, whether or not they merged.
    QString redo;
    const QUndoCommand* step = stack->command(before);
    for (int c = 0; c < step->childCount(); c++)
        redo += dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(step->child(c)))->getRedoScript();
    // Bodies come before the object although the call names MIT_OBJECT, and a newline parts the
    // two kinds but not the two bodies.
    EXPECT_EQ(("getBody(" + x + ").select();getBody(" + y + ").select();\ngetObject(" + id + ").select();").toStdString(),
              redo.toStdString());

    // Replacing with items of one kind leaves the other kinds alone.
    ItemSet<MetaItem> onlyX{b[0]};
    // The only item is a body, so the body set is replaced and y leaves, whatever the type
    // argument says.
    ASSERT_TRUE(doc.selectItems(onlyX, ST_REPLACE, MetaItem::MIT_OBJECT));
    EXPECT_EQ(onlyX, doc.getSelectedItems(MetaItem::MIT_BODY));
    EXPECT_EQ(ItemSet<MetaItem>{object}, doc.getSelectedItems(MetaItem::MIT_OBJECT));
    EXPECT_EQ(QString("body selection/deselection"), stack->text(stack->count() - 1));

    // A kind whose items are all in place records nothing: one kind, no outer step.
    ItemSet<MetaItem> again{object, b[0]};
    const int steps = stack->count();
    ASSERT_TRUE(doc.selectItems(again, ST_ADD, MetaItem::MIT_BODY));
    EXPECT_EQ(steps, stack->count());
}

