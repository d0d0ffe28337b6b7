// Edits of whole lists of items from scripts: the steps they record, the
// joints they make again and the copies they return follow the order the
// items were made in, never where the items lie in memory.

#include "recordedSteps.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Twelve bodies with a square fixture each, joined neighbour to neighbour,
// and five images, samplers and objects, made in ID order. Twelve spare
// bodies are made first and deleted before the last six, which may take
// their places.
struct ListEditOrder : RecordedStepsScene
{
    ListEditOrder()
    {
        Recording off(false);
        EXPECT_TRUE(run(R"(
void main() {
    for (int i = 0; i < 12; i++)
        addBody(-1, '{"name":"spare' + i + '","type":"dynamic"}');
    for (int i = 0; i < 12; i++) {
        body b = addBody(-1, '{"name":"b' + i + '","type":"dynamic","position":{"x":' + (2 * i) + ',"y":0}}');
        b.addFixture(-1, '{"name":"f' + i + '","vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]}');
        if (i > 0)
            addJoint(-1, '{"type":"revolute","bodyA":' + getBody('b' + (i - 1)).id + ',"bodyB":' + b.id + '}');
        if (i < 5) {
            addImage(-1, '{"center":{"x":' + i + ',"y":3}}');
            addSampler(-1, '{"center":{"x":' + i + ',"y":-3}}');
            addObject(-1, '{"position":{"x":' + i + ',"y":6}}');
        }
    }
})"));
        std::vector<MetaBody*> spares;
        for (int i = 0; i < 12; i++)
            spares.push_back(doc.getBodyByName(QStringLiteral("spare%1").arg(i)));
        for (MetaBody* spare : spares)
            doc.body_delete(spare);
        EXPECT_TRUE(run(R"(
void main() {
    for (int i = 12; i < 18; i++) {
        body b = addBody(-1, '{"name":"b' + i + '","type":"dynamic","position":{"x":' + (2 * i) + ',"y":0}}');
        b.addFixture(-1, '{"name":"f' + i + '","vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]}');
        addJoint(-1, '{"type":"revolute","bodyA":' + getBody('b' + (i - 1)).id + ',"bodyB":' + b.id + '}');
    }
})"));
        doc.reconstructB2Fixtures();
    }

    // The IDs of getKind(ID) (or of getVertex(fixture ID, index)) in the
    // text, each at its first mention.
    static std::vector<int> mentioned(const std::string& text, const QString& getter)
    {
        std::vector<int> ids;
        const QRegularExpression re(QRegularExpression::escape(getter) + QStringLiteral("\\((\\d+)[,)]"));
        auto it = re.globalMatch(QString::fromStdString(text));
        while (it.hasNext()) {
            const int id = it.next().captured(1).toInt();
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
        return ids;
    }

    // The joint items in the order of the engine's list.
    std::vector<MetaJoint*> engineJoints()
    {
        std::vector<MetaJoint*> joints;
        for (b2Joint* j = doc.getWorld()->GetJointList(); j; j = j->GetNext())
            joints.push_back(doc.getJointByB2Joint(j));
        return joints;
    }
};

// Each list is given backwards: the steps name the items in the order they
// were made (their IDs ascending here), whatever the array's order.
TEST_F(ListEditOrder, ListEditsRecordTheirItemsInTheOrderMade)
{
    const struct
    {
        const char* script;
        const char* getter;
        size_t items;
    } rows[] = {
        {"body[] a = getAllBodies(); a.reverse(); translate(a, 0.5, 0.25);", "getBody", 18},
        {"body[] a = getAllBodies(); a.reverse(); rotate(a, 0, 0.5);", "getBody", 18},
        {"body[] a = getAllBodies(); a.reverse(); scale(a, 0, 2, 2);", "getBody", 18},
        {"body[] a = getAllBodies(); a.reverse(); step(a, 3);", "getBody", 18},
        {"fixture[] a = getAllFixtures(); a.reverse(); translate(a, 0.5, 0.25);", "getFixture", 18},
        {"fixture[] a = getAllFixtures(); a.reverse(); rotate(a, 0, 0.5);", "getFixture", 18},
        {"joint[] a = getAllJoints(); a.reverse(); translate(a, 3, 0.1, 0.1);", "getJoint", 17},
        {"joint[] a = getAllJoints(); a.reverse(); rotate(a, 3, 0, 0.5);", "getJoint", 17},
        {"image[] a = getAllImages(); a.reverse(); rotate(a, 0, 0.5);", "getImage", 5},
        {"image[] a = getAllImages(); a.reverse(); scale(a, 0, 2, 2);", "getImage", 5},
        {"sampler[] a = getAllSamplers(); a.reverse(); translate(a, 1, 1);", "getSampler", 5},
        {"object[] a = getAllObjects(); a.reverse(); rotate(a, 0, 0.5);", "getObject", 5},
        {"object[] a = getAllObjects(); a.reverse(); translate(a, 1, 1);", "getObject", 5},
        {"vertex[] a = getAllVertices(); a.reverse(); translate(a, 0.1, 0.1);", "getVertex", 18},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        Recording recording(true);
        const int before = steps();
        ASSERT_TRUE(run(QString::fromLatin1(row.script)));
        EXPECT_EQ(before + 1, steps());
        const std::vector<int> ids = mentioned(redoText(steps() - 1), QString::fromLatin1(row.getter));
        EXPECT_EQ(row.items, ids.size()) << redoText(steps() - 1);
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << redoText(steps() - 1);
    }
}

// Moving every joint's anchors makes each joint again, and each goes back to
// its place in the engine's list, whatever the array's order: the engine
// lists them, and the exports write them, as the scene was made.
TEST_F(ListEditOrder, JointsAreMadeAgainInTheirPlaces)
{
    const std::vector<MetaJoint*> inOrder(doc.getMetaJoints().begin(), doc.getMetaJoints().end());
    ASSERT_EQ(17u, inOrder.size());
    const std::vector<MetaJoint*> listed(inOrder.rbegin(), inOrder.rend());
    ASSERT_EQ(listed, engineJoints());
    Recording recording(true);
    ASSERT_TRUE(run(QStringLiteral("joint[] a = getAllJoints(); a.reverse(); translate(a, 3, 0.1, 0.1);")));
    EXPECT_EQ(listed, engineJoints());
    // A few of them, given in another order, too.
    ASSERT_TRUE(run(QStringLiteral("joint[] a = {getJoint(9), getJoint(2), getJoint(14)}; translate(a, 3, 0.1, 0.1);")));
    EXPECT_EQ(listed, engineJoints());
}

// The copies are made in the order of their sources and come back in the
// array's order, each in the place of its source.
TEST_F(ListEditOrder, DuplicatesComeBackEachInThePlaceOfItsSource)
{
    Recording recording(true);
    ASSERT_TRUE(run(QStringLiteral(R"(
void main() {
    fixture[]@ f = duplicate(getAllFixtures());
    joint[]@ j = duplicate(getAllJoints());
    image[]@ im = duplicate(getAllImages());
    sampler[]@ s = duplicate(getAllSamplers());
    object[]@ o = duplicate(getAllObjects());
    body[] all = getAllBodies();
    body[] b3;
    for (uint i = 0; i < all.length(); i += 3)
        b3.insertLast(all[i]);
    body[]@ c = duplicate(b3, true);
    expect(c.length() == b3.length(), 'one copy each');
    for (uint i = 0; i < c.length(); i++) {
        expect(c[i].pos.x == b3[i].pos.x, 'copy ' + i + ' of its source');
        expect(i == 0 || c[i].id > c[i - 1].id, 'copy ' + i + ' made after the one before');
    }
    for (uint i = 1; i < f.length(); i++) expect(f[i].id > f[i - 1].id, 'fixture copy ' + i);
    for (uint i = 1; i < j.length(); i++) expect(j[i].id > j[i - 1].id, 'joint copy ' + i);
    for (uint i = 1; i < im.length(); i++) expect(im[i].id > im[i - 1].id, 'image copy ' + i);
    for (uint i = 1; i < s.length(); i++) expect(s[i].id > s[i - 1].id, 'sampler copy ' + i);
    for (uint i = 1; i < o.length(); i++) expect(o[i].id > o[i - 1].id, 'object copy ' + i);
    expect(f.length() == 18 && j.length() == 17 && im.length() == 5 && s.length() == 5 && o.length() == 5, 'all');
}
)")));
    expectNoFailures();
}

} // namespace
