// Items a script places at a point by file name (or, for samplers, by the
// point alone) take the values of a new item for everything not given.

#include "handleScene.h"

#include "document/jsonText.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <functional>

namespace {

struct ItemsAtPoint : ::testing::Test, HandleHost
{
};

Json::Value parsed(const char* text)
{
    Json::Value value;
    QString errors;
    EXPECT_TRUE(parseJsonText(QString::fromUtf8(text), value, errors)) << text;
    return value;
}

TEST_F(ItemsAtPoint, EveryPropertyTakesTheNewItemsValue)
{
    const struct {
        const char* script;
        std::function<Json::Value(EditorDocument&)> written;
        const char* expected;
    } cases[] = {
        {"addSampler(mv(0.5, 2.5));",
         [](EditorDocument& d) { return d.getSamplerByID(1)->writeToInternalJsonValues(&d, QString(), true); },
         R"({"center":{"x":0.5,"y":2.5},"outputWidth":256,"outputHeight":256,"alphaEdgeThreshold":0.5})"},
        {"addImage('/pictures/p.png', mv(0.5, 2.5));",
         [](EditorDocument& d) { return d.getImageByID(1)->writeToInternalJsonValues(&d, QString(), true); },
         R"({"file":"/pictures/p.png","center":{"x":0.5,"y":2.5},"scale":1,"opacity":0.5,"flip":false,"filter":1})"},
        {"addObject('/scenes/s.kelp', mv(0.5, 2.5));",
         [](EditorDocument& d) { return d.getObjectByID(1)->writeToInternalJsonValues(&d, QString(), true); },
         R"({"file":"/scenes/s.kelp","position":{"x":0.5,"y":2.5},"angle":0,"scale":1,"flip":false})"},
    };
    // The item JSON leaves out each key at the reader's default, which the
    // tables give too (angle, aspect scale, render order, tint, flip of a
    // sampler, no body); a generated name is no property of these tables.
    doc.setUseHumanReadableFloats(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(run(QString::fromUtf8(c.script)));
        Json::Value written = c.written(doc);
        written.removeMember("name");
        EXPECT_EQ(compactJsonText(parsed(c.expected)).toStdString(), compactJsonText(written).toStdString());
    }
}

// The threshold a script's sampler starts with is the one it keeps through
// undo and redo; a stored sampler without one still reads 0.
TEST_F(ItemsAtPoint, ASamplersThresholdSurvivesUndoAndFilesWithoutOneRead0)
{
    Recording recording(true);
    ASSERT_TRUE(run("addSampler(mv(0, 0));"));
    ASSERT_TRUE(doc.undo());
    EXPECT_FALSE(doc.getSamplerByID(1));
    ASSERT_TRUE(doc.redo());
    ASSERT_TRUE(doc.getSamplerByID(1));
    EXPECT_EQ(0.5f, doc.getSamplerByID(1)->getAlphaEdgeThreshold());

    ASSERT_TRUE(run("addSampler(2, '{}');"));
    EXPECT_EQ(0.f, doc.getSamplerByID(2)->getAlphaEdgeThreshold());
}

} // namespace
