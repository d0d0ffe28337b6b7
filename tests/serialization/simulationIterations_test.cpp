#include "editorFormatScene.h"

#include "app/process.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>

namespace {

// Both scene formats keep the iteration counts within what a step can do in
// a bounded time, naming what they changed; ordinary counts read as written.
TEST(SimulationIterations, BothReadersKeepTheCountsWithinTheirBound)
{
    const bool wasNonInteractive = g_nonInteractive;
    g_nonInteractive = true;
    const struct {
        const char* name;
        const char* text;
        int velocity;
        int position;
        const char* warning; // empty: none
    } cases[] = {
        {"ordinary.kelp", R"({"metaworld":{"velocityIterations":50,"positionIterations":20}})", 50, 20, ""},
        {"bound.kelp", R"({"metaworld":{"velocityIterations":1000,"positionIterations":1}})", 1000, 1, ""},
        {"huge.kelp", R"({"metaworld":{"velocityIterations":2000000000}})", 1000, 3,
         "Out of range number 2000000000 for \"velocityIterations\" in world JSON, using 1000"},
        {"none.kelp", R"({"metaworld":{"positionIterations":0}})", 8, 1,
         "Out of range number 0 for \"positionIterations\" in world JSON, using 1"},
        {"ordinary.json", R"({"velocityIterations":50,"positionIterations":20})", 50, 20, ""},
        {"huge.json", R"({"velocityIterations":2000000000,"positionIterations":3})", 1000, 3,
         "Clamped \"velocityIterations\": 2000000000 is out of range, using 1000"},
        {"negative.json", R"({"positionIterations":-5})", 8, 1,
         "Clamped \"positionIterations\": -5 is out of range, using 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFolder folder;
        folder.write(QString::fromUtf8(c.name), c.text);
        LogCapture log;
        const std::unique_ptr<EditorDocument> doc = folder.open(QString::fromUtf8(c.name));
        ASSERT_TRUE(doc->isValid());
        EXPECT_EQ(c.velocity, doc->getVelocityIterations());
        EXPECT_EQ(c.position, doc->getPositionIterations());
        if (*c.warning)
            EXPECT_TRUE(log.has(c.warning)) << log.text().toStdString();
        else
            EXPECT_FALSE(log.text().contains(QStringLiteral("Iterations"))) << log.text().toStdString();

        // What was read is what is written, and reads back unchanged.
        ASSERT_TRUE(saveSceneInEditorFormat(doc.get(), folder.path(QStringLiteral("again.kelp"))));
        LogCapture again;
        const std::unique_ptr<EditorDocument> reopened = folder.open(QStringLiteral("again.kelp"));
        EXPECT_EQ(c.velocity, reopened->getVelocityIterations());
        EXPECT_EQ(c.position, reopened->getPositionIterations());
        EXPECT_FALSE(again.text().contains(QStringLiteral("Iterations")));
    }
    g_nonInteractive = wasNonInteractive;
}

} // namespace
