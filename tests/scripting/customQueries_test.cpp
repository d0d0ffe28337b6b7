// Scripts' queries of items by custom value: every kind and value type
// through one table, answered as arrays of live handles.

#include "scriptHostScene.h"

#include "scripting/scriptRun.h"
#include "scripting/script_body.h"
#include "scripting/script_hookdata.h"
#include "scripting/script_vertex.h"
#include "support/LogCapture.h"

#include <angelscript/scriptarray.h>

using namespace AngelScript;

namespace {

// One item of each kind with ID 1, and a second body.
struct QueryScene : ScriptHostScene
{
    // Recording is off while the scene is built, so its items leave no undo steps. The fixture is
    // a triangle with the corners (0,0), (1,0) and (1,1), and the hook tests below rely on those
    // numbers.
    QueryScene()
    {
        Recording off(false);
        MetaBody* hull = body(1, R"({"type":"dynamic","name":"hull"})");
        body(2, R"({"type":"static","name":"ground"})");
        doc.body_addFixture(hull, 1, QStringLiteral(R"({"vertices":{"x":[0,1,1],"y":[0,0,1]},"shapes":[{"type":"polygon"}]})"));
        doc.addJoint(1, QStringLiteral(R"({"type":"revolute","bodyA":1,"bodyB":2})"));
        doc.addImage(QString(), b2Vec2(1, 1));
        doc.addSampler(b2Vec2(2, 2));
        doc.addObject(QString(), b2Vec2(3, 3));
    }

    // The list is shared by all runs, so it is emptied after the check. Otherwise a failure of one
    // kind would be reported again for the next.
    void expectNoFailures()
    {
        EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("\n").toStdString();
        scripthost::failures().clear();
    }
};

TEST_F(QueryScene, EveryKindByEveryValueType)
{
    // The plural is listed because it cannot be formed by adding an s: Body becomes Bodies.
    const struct {
        const char* kind;   // the lookup and the query word
        const char* kinds;
    } kinds[] = {
        {"Body", "Bodies"}, {"Fixture", "Fixtures"}, {"Joint", "Joints"},
        {"Image", "Images"}, {"Sampler", "Samplers"}, {"Object", "Objects"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // %1 is the singular for the lookup and %2 the plural for the queries; auto lets one text
        // serve every handle type. The doubled backslash leaves the escape for the script compiler
        // to decode. 0.1 and 0.1000001 are different floats, so the near miss must not match.
        // Values set in earlier passes stay in the scene, so a length of 1 also shows that kinds
        // are not mixed.
        const QString script = QStringLiteral(
            "void main() {"
            "  auto item = get%1(1);"
            "  item.setCustomInt('n', 3); item.setCustomFloat('f', 0.1); item.setCustomBool('b', true);"
            "  item.setCustomString('s', 'Stra\\u00dfe'); item.setCustomVec2('v', mv(1, -2));"
            "  item.setCustomFloat('i', 3);"
            "  expect(get%2ByCustomInt('n', 3).length() == 1, 'int');"
            "  expect(get%2ByCustomInt('n', 3)[0].id == 1 && get%2ByCustomInt('n', 3)[0].valid, 'the handle');"
            "  expect(get%2ByCustomInt('n', 4).length() == 0, 'another int');"
            "  expect(get%2ByCustomInt('i', 3).length() == 0, 'a float is no int');"
            "  expect(get%2ByCustomFloat('f', 0.1).length() == 1, 'float');"
            "  expect(get%2ByCustomFloat('f', 0.1000001).length() == 0, 'floats compare exactly');"
            "  expect(get%2ByCustomBool('b', true).length() == 1 && get%2ByCustomBool('b', false).length() == 0, 'bool');"
            "  expect(get%2ByCustomString('s', 'Stra\\u00dfe').length() == 1, 'UTF-8 text');"
            "  expect(get%2ByCustomString('s', 'stra\\u00dfe').length() == 0, 'texts compare by case');"
            "  expect(get%2ByCustomVector('v', mv(1, -2)).length() == 1, 'vector');"
            "  expect(get%2ByCustomVector('v', mv(1, -2.0001)).length() == 0, 'vectors compare exactly');"
            "  expect(get%2ByCustomInt('none', 0).length() == 0, 'no such value');"
            "}")
                                   .arg(QLatin1String(k.kind), QLatin1String(k.kinds));
        ASSERT_TRUE(run(script));
        expectNoFailures();
    }
}

TEST_F(QueryScene, EveryMatchOnce)
{
    // Only the number and the difference of the IDs are checked, as the order of the answer is not
    // part of what is tested.
    ASSERT_TRUE(run("getBody(1).setCustomInt('n', 7); getBody(2).setCustomInt('n', 7);"
                    "array<body>@ found = getBodiesByCustomInt('n', 7);"
                    "expect(found.length() == 2 && found[0].id != found[1].id, 'both bodies, once each');"));
    expectNoFailures();
}

// The values of a hook run: handles of the listed items, an item deleted
// since then as an invalid handle; at rest nothing.
TEST_F(QueryScene, TheHookValuesAtRestAndInARun)
{
    // With nothing set in the hook data, the functions answer with empty texts, false and empty
    // arrays, so a script may call them outside a hook.
    ASSERT_TRUE(run("expect(getHookEventName() == '' && getManipulationType() == '', 'texts at rest');"
                    "expect(!isCtrlKeyDown() && !isAltKeyDown(), 'keys at rest');"
                    "expect(getDroppedImages().length() == 0 && getManipulatedBodies().length() == 0"
                    " && getManipulatedVertices().length() == 0, 'lists at rest');"));
    expectNoFailures();

    MetaBody* hull = doc.getBodyByID(1);
    MetaFixture* fixture = doc.getFixtureByID(1);
    g_scriptHookData.eventName = QStringLiteral("KEY_4");
    g_scriptHookData.ctrlKeyDown = true;
    g_scriptHookData.manipulationType = QStringLiteral("ROTATE");
    // Body 2 comes first, so the check tells the order of the list from the order of the IDs.
    g_scriptHookData.manipulatedBodies = {doc.getBodyByID(2), hull};
    g_scriptHookData.manipulatedVertices = {MetaVertex(fixture, 2), MetaVertex(fixture, 7)};
    // The same fixture is listed twice, and the script must get two handles: duplicates are not
    // dropped.
    g_scriptHookData.manipulatedFixtures = {fixture, fixture};
    // Deleting body 1 takes its fixture with it. The lists keep their lengths and positions, and
    // only the handles of what is gone turn invalid. The bodies are asked for again after the
    // delete, because validity is decided when the array is made.
    ASSERT_TRUE(run("expect(getHookEventName() == 'KEY_4' && getManipulationType() == 'ROTATE', 'texts');"
                    "expect(isCtrlKeyDown() && !isAltKeyDown(), 'keys');"
                    "array<body>@ bodies = getManipulatedBodies();"
                    "expect(bodies.length() == 2 && bodies[0].id == 2 && bodies[1].id == 1, 'bodies in order');"
                    "getBody(1).delete();"
                    "bodies = getManipulatedBodies();"
                    "expect(bodies[0].valid && !bodies[1].valid, 'a deleted body is an invalid handle');"
                    "expect(getManipulatedVertices().length() == 2, 'vertices');"
                    "expect(getManipulatedFixtures().length() == 2 && !getManipulatedFixtures()[0].valid,"
                    " 'a fixture of the deleted body');"));
    expectNoFailures();
    // The hook data is global and outlives the test, so it is put back to its resting state for
    // the next one.
    g_scriptHookData = ScriptHookData();
}

TEST_F(QueryScene, VerticesOfAHookRun)
{
    MetaFixture* fixture = doc.getFixtureByID(1);
    g_scriptHookData.manipulatedVertices = {MetaVertex(fixture, 2), MetaVertex(fixture, 7)};
    {
        // The native function is called directly and not from a script, so the document has to be
        // supplied here.
        ScriptDocumentScope scope(&doc);
        CScriptArray* vertices = redezozuvi_getManipulatedVertices();
        ASSERT_EQ(2u, vertices->GetSize());
        // At gives the address of the element inside the array, so the pointer is good only until
        // the array is released.
        const auto* live = static_cast<const redezozuvi_vertex*>(vertices->At(0));
        EXPECT_TRUE(live->valid);
        EXPECT_EQ(fixture, live->fixture);
        // Index 2 is the corner (1,1). The body was given no position or angle, so the world
        // coordinates equal the local ones.
        EXPECT_EQ(2u, live->index);
        EXPECT_EQ(1, live->x);
        EXPECT_EQ(1, live->y);
        EXPECT_EQ(1, live->wx);
        EXPECT_EQ(1, live->wy);
        // The triangle has the indices 0 to 2. Index 7 still takes its place in the array, but as
        // an invalid vertex.
        EXPECT_FALSE(static_cast<const redezozuvi_vertex*>(vertices->At(1))->valid);
        // The caller holds a reference to the returned array and has to give it up.
        vertices->Release();
    }
    g_scriptHookData = ScriptHookData();
}

} // namespace

namespace {

// An entry is its item only while the serial matches: another item made at
// the same address is not taken for the one listed.
TEST_F(QueryScene, AHookEntryHoldsItsItemBySerial)
{
    MetaBody* body = doc.getBodyByID(2);
    MetaFixture* fixture = doc.getFixtureByID(1);
    HookItem<MetaBody> other(body);
    // The pointer stays the same and only the serial differs, which is what a new item at a reused
    // address would look like.
    other.serial += 1;
    HookVertex otherVertex(MetaVertex(fixture, 2));
    otherVertex.serial += 1;
    // Both entries point to the same body. Only the first, whose serial matches, may come back
    // valid; the other keeps its place as an invalid handle.
    g_scriptHookData.manipulatedBodies = {HookItem<MetaBody>(body), other};
    g_scriptHookData.manipulatedVertices = {HookVertex(MetaVertex(fixture, 2)), otherVertex};
    g_scriptHookData.manipulatedFixtures = {fixture, fixture};
    {
        ScriptDocumentScope scope(&doc);
        CScriptArray* bodies = redezozuvi_getManipulatedBodies();
        ASSERT_EQ(2u, bodies->GetSize());
        EXPECT_TRUE(static_cast<const redezozuvi_body*>(bodies->At(0))->valid);
        EXPECT_FALSE(static_cast<const redezozuvi_body*>(bodies->At(1))->valid);
        bodies->Release();
        CScriptArray* vertices = redezozuvi_getManipulatedVertices();
        EXPECT_TRUE(static_cast<const redezozuvi_vertex*>(vertices->At(0))->valid);
        EXPECT_FALSE(static_cast<const redezozuvi_vertex*>(vertices->At(1))->valid);
        vertices->Release();
    }
    g_scriptHookData = ScriptHookData();
}

} // namespace
