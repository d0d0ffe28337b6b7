// getBodiesByCustomInt and its siblings: one table of queries run for every
// item kind, on two items of the kind with values of several types.

#include "handleScene.h"

#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

namespace {

// Items 1 and 2 of every kind, with values that tell the queries apart:
// item 1 holds int n 1, float f 0.1, vec2 v (1, 2), string s "Red", bool on
// false, int level 0, int twice 5 and float twice 5, float g 3; item 2 holds
// float n 1, float twice 5 and float g 3.
struct CustomQueryScene : ::testing::Test, HandleHost
{
    CustomQueryScene()
    {
        Recording off(false);
        MetaBody* b1 = body(1, R"({"type":"dynamic"})");
        MetaBody* b2 = body(2, R"({"type":"dynamic"})");
        MetaItem* items[][2] = {
            {b1, b2},
            {fixture(b1, 1, outlineJson("a", {0, 0, 1, 0, 1, 1})), fixture(b2, 2, outlineJson("b", {0, 0, 1, 0, 1, 1}))},
            {doc.addJoint(1, R"({"type":"weld","bodyA":1,"bodyB":2})"), doc.addJoint(2, R"({"type":"weld","bodyA":2,"bodyB":1})")},
            {doc.addImage(1, "{}"), doc.addImage(2, "{}")},
            {doc.addSampler(1, "{}"), doc.addSampler(2, "{}")},
            {doc.addObject(1, "{}"), doc.addObject(2, "{}")},
        };
        for (auto& pair : items) {
            MetaItem* one = pair[0];
            MetaItem* two = pair[1];
            doc.setCustomPropertyValue_int(one, "n", 1);
            doc.setCustomPropertyValue_float(two, "n", 1);
            doc.setCustomPropertyValue_float(one, "f", 0.1f);
            doc.setCustomPropertyValue_vec2(one, "v", b2Vec2(1, 2));
            doc.setCustomPropertyValue_string(one, "s", "Red");
            doc.setCustomPropertyValue_bool(one, "on", false);
            doc.setCustomPropertyValue_int(one, "level", 0);
            doc.setCustomPropertyValue_int(one, "twice", 5);
            doc.setCustomPropertyValue_float(one, "twice", 5);
            doc.setCustomPropertyValue_float(two, "twice", 5);
            doc.setCustomPropertyValue_float(one, "g", 3);
            doc.setCustomPropertyValue_float(two, "g", 3);
        }
    }
};

using CustomQueryMatches = CustomQueryScene;

TEST_F(CustomQueryMatches, EveryKindEveryType)
{
    const struct {
        const char* query; // %1 the kind's plural
        const char* ids;
    } rows[] = {
        {"get%1ByCustomInt('n', 1)", "1"},                    // a float 1 is no int 1
        {"get%1ByCustomFloat('n', 1)", "2"},
        {"get%1ByCustomFloat('f', 0.1)", "1"},                // exactly the float it was set from
        {"get%1ByCustomFloat('f', 0.1000001)", ""},
        {"get%1ByCustomVector('v', mv(1, 2))", "1"},
        {"get%1ByCustomVector('v', mv(1, 2.000001))", ""},
        {"get%1ByCustomString('s', 'Red')", "1"},
        {"get%1ByCustomString('s', 'red')", ""},              // case matters
        {"get%1ByCustomBool('on', false)", "1"},
        {"get%1ByCustomBool('on', true)", ""},
        {"get%1ByCustomInt('level', 0)", "1"},                // the default value finds only holders
        {"get%1ByCustomInt('twice', 5)", "1"},                // int comes before float
        {"get%1ByCustomFloat('twice', 5)", "2"},
        {"get%1ByCustomFloat('g', 3)", "1,2"},                // ascending IDs
        {"get%1ByCustomInt('missing', 0)", ""},
        {"get%1ByCustomString('', '')", ""},
    };
    const char* const kinds[][2] = {{"Bodies", "body"},     {"Fixtures", "fixture"}, {"Joints", "joint"},
                                    {"Images", "image"},    {"Samplers", "sampler"}, {"Objects", "object"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind[0]);
        QString script = QStringLiteral(R"(
            string idsOf(const %1[] &in items)
            {
                string s;
                for (uint i = 0; i < items.length(); i++)
                    s += (i > 0 ? ',' : '') + items[i].id;
                return s;
            }
            void main() {
        )").arg(QLatin1String(kind[1]));
        for (const auto& row : rows)
            script += QStringLiteral("note(idsOf(%1));\n").arg(QString::fromLatin1(row.query).arg(QLatin1String(kind[0])));
        script += "}";
        scripthost::notes().clear();
        ASSERT_TRUE(run(script));
        QStringList expected;
        for (const auto& row : rows)
            expected << QLatin1String(row.ids);
        EXPECT_EQ(expected, scripthost::notes());
    }
}

TEST_F(CustomQueryMatches, HandlesCarryTheItemsValues)
{
    {
        Recording off(false);
        doc.getBodyByID(1)->getB2Body()->SetTransform(b2Vec2(3, 4), 0.5f);
    }
    ASSERT_TRUE(run(R"(
        body b = getBodiesByCustomInt('n', 1)[0];
        expect(b.valid && b.id == 1 && b.pos.x == 3 && b.pos.y == 4 && b.angle == 0.5, 'body');
        image i = getImagesByCustomInt('n', 1)[0];
        expect(i.valid && i.id == 1 && i == getImage(1), 'image');
        fixture[] none = getFixturesByCustomInt('n', 2);
        expect(none.length() == 0, 'an empty array, not null');
    )"));
    expectNoFailures();
}

} // namespace
