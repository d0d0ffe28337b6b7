// Fixtures taken off bodies one after another (the undo of a paste, a
// deletion of many, their redo) sum each body's mass once, when they are
// done, instead of after each one: the mass data must still be, to the bit,
// what the same fixtures give removed one by one, and every read of a
// body's mass in between must see the fixtures left.

#include "clipboardSupport.h"

#include "items/MetaFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A square of side s at (x, y) with the density.
QString squareJson(float x, float y, float s, float density)
{
    return QString(R"({"density":%4,"vertices":{"x":[%1,%2,%2,%1],"y":[%3,%3,%5,%5]},)"
                   R"("shapes":[{"type":"polygon"}]})")
        .arg(double(x))
        .arg(double(x + s))
        .arg(double(y))
        .arg(double(density))
        .arg(double(y + s));
}

// What a body is made of, as the engine and the document hold it.
struct BodyState
{
    b2MassData mass;
    b2Vec2 linearVelocity;
    int pieces = 0;
    int items = 0;
    std::vector<float> densities; // the engine's list, in its order

    bool operator==(const BodyState& o) const
    {
        return std::memcmp(&mass, &o.mass, sizeof mass) == 0
            && std::memcmp(&linearVelocity, &o.linearVelocity, sizeof linearVelocity) == 0 && pieces == o.pieces
            && items == o.items && densities == o.densities;
    }
};

std::ostream& operator<<(std::ostream& out, const BodyState& s)
{
    return out << "mass " << s.mass.mass << " I " << s.mass.I << " centre " << s.mass.center.x << ","
               << s.mass.center.y << " velocity " << s.linearVelocity.x << "," << s.linearVelocity.y << ", "
               << s.pieces << " pieces, " << s.items << " items";
}

BodyState stateOf(EditorDocument& doc, MetaBody* body)
{
    BodyState s;
    b2Body* b = body->getB2Body();
    b->GetMassData(&s.mass);
    s.linearVelocity = b->GetLinearVelocity();
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        s.pieces++;
        s.densities.push_back(f->GetDensity());
    }
    ItemSet<MetaItem> items;
    s.items = doc.getMetaFixturesForBody(body, items);
    return s;
}

// A dynamic body turning (its linear velocity depends on where its centre
// of mass is) with one fixture of its own; recording as it is.
MetaBody* turningBody(EditorDocument& doc, float x)
{
    return doc.addBody(-1, QString(R"({"type":"dynamic","position":{"x":%1,"y":0},"angularVelocity":2,)"
                                   R"("linearVelocity":{"x":1,"y":0},"fixture":[%2]})")
                               .arg(double(x))
                               .arg(squareJson(-1, -1, 2, 1)));
}

// Fixtures of unequal sizes and densities, off centre: each one's removal
// moves the centre of mass.
Json::Value clipboardOfFixtures(int n)
{
    QString list;
    for (int i = 0; i < n; i++)
        list += (i ? "," : "") + squareJson(float(i % 4) * 1.5f, float(i / 4), 0.5f + 0.1f * float(i % 3),
                                            0.5f + 0.25f * float(i % 5));
    Json::Value value;
    QString errors;
    parseJsonText("{\"metafixture\":[" + list + "]}", value, errors);
    return value;
}

struct FixtureRemovals : ::testing::Test
{
    BackupsInTemporaryFolder backups;
    Recording recording{true};
    EditorDocument doc;
    QUndoStack* stack = doc.getUndoStack();

    void rebuild() { doc.reconstructB2Fixtures(); }

    std::vector<BodyState> states(const std::vector<MetaBody*>& bodies)
    {
        rebuild();
        std::vector<BodyState> out;
        for (MetaBody* body : bodies)
            out.push_back(stateOf(doc, body));
        return out;
    }

    std::vector<MetaFixture*> fixturesOf(MetaBody* body)
    {
        ItemSet<MetaItem> items;
        doc.getMetaFixturesForBody(body, items);
        std::vector<MetaFixture*> out;
        for (MetaItem* item : items)
            out.push_back(itemOfKind<MetaFixture>(item));
        return out;
    }
};

TEST_F(FixtureRemovals, UndoAndRedoOfAFixturePasteOntoFewBodiesGiveBackEachBodyAsItWas)
{
    const std::vector<MetaBody*> bodies = {turningBody(doc, 0), turningBody(doc, 20), turningBody(doc, 40)};
    selectBodies(doc, itemSet({bodies[0], bodies[2]}));
    rebuild();
    const std::vector<BodyState> before = states(bodies);
    const int steps = stack->count();

    Json::Value value = throughClipboardText(clipboardOfFixtures(24));
    pasteAsOneStep(doc, [&](ItemSet<MetaItem>& result) { doc.applyClipboardValueForCopy_Fixtures(value, result, true); });
    const std::vector<BodyState> pasted = states(bodies);
    ASSERT_EQ(25, pasted[0].items);
    ASSERT_EQ(1, pasted[1].items);
    ASSERT_EQ(25, pasted[2].items);
    ASSERT_EQ(steps + 1, stack->count());

    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(before, states(bodies));
        EXPECT_EQ(3, doc.getFixtureCount());
        ASSERT_TRUE(doc.redo());
        EXPECT_EQ(pasted, states(bodies));
        EXPECT_EQ(51, doc.getFixtureCount());
    }
}

TEST_F(FixtureRemovals, ABodyLosingItsFixturesOneAtATimeEndsAsWithEachRemovalSummed)
{
    // The same body twice: one loses its fixtures in one deletion, the other
    // one fixture per step, each step summing its body's mass on its own.
    const std::vector<MetaBody*> bodies = {turningBody(doc, 0), turningBody(doc, 20)};
    selectBodies(doc, itemSet({bodies[0], bodies[1]}));
    Json::Value value = throughClipboardText(clipboardOfFixtures(30));
    ItemSet<MetaItem> pasted;
    doc.applyClipboardValueForCopy_Fixtures(value, pasted, false);
    const std::vector<BodyState> full = states(bodies);
    const int steps = stack->count();

    // Every other pasted fixture goes, the last made first, as a deletion takes them.
    std::vector<MetaFixture*> leaving[2];
    for (int b = 0; b < 2; b++) {
        const std::vector<MetaFixture*> all = fixturesOf(bodies[size_t(b)]);
        for (size_t i = 1; i < all.size(); i += 2)
            leaving[b].insert(leaving[b].begin(), all[i]);
    }
    ItemSet<MetaItem> selection(leaving[0].begin(), leaving[0].end());
    doc.selectItems(selection, ST_REPLACE, MetaItem::MIT_FIXTURE);
    doc.deleteSelectedFixtures();
    for (MetaFixture* fixture : leaving[1])
        doc.fixture_delete(fixture);
    const std::vector<BodyState> after = states(bodies);
    ASSERT_EQ(16, after[0].items);
    EXPECT_EQ(after[1], after[0]);

    // Undone, each comes back whole; redone, each loses the same again.
    ASSERT_TRUE(doc.setUndoIndex(steps));
    std::vector<BodyState> undone = states(bodies);
    EXPECT_EQ(full, undone);
    ASSERT_TRUE(doc.setUndoIndex(stack->count()));
    EXPECT_EQ(after, states(bodies));
}

TEST_F(FixtureRemovals, ABodyDeletedWithItsFixturesComesBackAsItWas)
{
    // The body's own record is written after its fixtures went: it must
    // hold the mass of the body without them, as each removal left it.
    const std::vector<MetaBody*> bodies = {turningBody(doc, 0), turningBody(doc, 20)};
    selectBodies(doc, itemSet({bodies[0], bodies[1]}));
    Json::Value value = throughClipboardText(clipboardOfFixtures(12));
    ItemSet<MetaItem> pasted;
    doc.applyClipboardValueForCopy_Fixtures(value, pasted, false);
    const std::vector<BodyState> before = states(bodies);
    const int steps = stack->count();

    selectBodies(doc, itemSet({bodies[0]}));
    const int deletion = stack->count();
    doc.deleteSelectedBodies();
    ASSERT_EQ(1, doc.getBodyCount());
    QString undoText;
    const QUndoCommand* step = stack->command(deletion);
    for (int i = 0; i < step->childCount(); i++)
        if (auto* command = dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(step->child(i))))
            undoText += command->getUndoScript();
    const QStringList bodyRecords = undoText.split('\n').filter("addBody(");
    ASSERT_EQ(1, bodyRecords.size()) << undoText.toStdString();
    const QString bodyRecord = bodyRecords[0];
    {
        // The same body losing its fixtures one at a time, outside any deletion of many.
        for (MetaFixture* fixture : fixturesOf(bodies[1]))
            doc.fixture_delete(fixture);
        const Json::Value json = bodies[1]->writeToInternalJsonValues(&doc);
        Json::Value recorded;
        QString errors;
        const int from = bodyRecord.indexOf('{'), to = bodyRecord.lastIndexOf('}');
        ASSERT_TRUE(parseJsonText(bodyRecord.mid(from, to - from + 1), recorded, errors)) << errors.toStdString();
        for (const char* key : {"massData-mass", "massData-center", "massData-I"})
            EXPECT_EQ(json[key], recorded[key]) << key << " in " << bodyRecord.toStdString();
    }

    ASSERT_TRUE(doc.setUndoIndex(steps));
    ASSERT_EQ(2, doc.getBodyCount());
    MetaBody* back = doc.getBodyByID(1);
    ASSERT_NE(nullptr, back);
    rebuild();
    EXPECT_EQ(before[0], stateOf(doc, back));
    EXPECT_EQ(before[1], stateOf(doc, bodies[1]));
}

} // namespace
