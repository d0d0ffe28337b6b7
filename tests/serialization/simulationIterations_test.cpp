/*
 * Checks that scene loading holds the solver's iteration counts and the steps per second within
 * fixed bounds, in both the editor format and the raw format. Table rows give the text to load,
 * the value the document should hold and the warning the log should show. Each row's scene is
 * written to a folder, opened under log capture, compared, then saved in the editor format and
 * opened again, where the value must be the same and no warning may return. The second test also
 * steps the loaded scene, so a bounded rate is shown to be usable as well as stored.
 */
#include "editorFormatScene.h"

#include "app/process.h"
#include "document/stepBodies.h"
#include "items/MetaBody.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>

namespace {

// Both scene formats keep the iteration counts within what a step can do in
// a bounded time, naming what they changed; ordinary counts read as written.
TEST(SimulationIterations, BothReadersKeepTheCountsWithinTheirBound)
{
    const bool wasNonInteractive = g_nonInteractive;
    g_nonInteractive = true;
    // The ending of the name goes with the layout of the text: .kelp nests the keys under
    // "metaworld", .json has them at the top level. A key that is absent or null gives the
    // default, 8 for velocity and 3 for position, but only null is warned about. 2000000000 still
    // fits a 32-bit integer, so it is clamped to 1000 instead of being ignored.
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
         "Clamped \"velocityIterations\": 2000000000 is out of range, using 1000"},
        {"none.kelp", R"({"metaworld":{"positionIterations":0}})", 8, 1,
         "Clamped \"positionIterations\": 0 is out of range, using 1"},
        {"null.kelp", R"({"metaworld":{"velocityIterations":null}})", 8, 3,
         "Ignored \"velocityIterations\": not a 32-bit integer"},
        {"ordinary.json", R"({"velocityIterations":50,"positionIterations":20})", 50, 20, ""},
        {"null.json", R"({"positionIterations":null})", 8, 3, "Ignored \"positionIterations\": not a 32-bit integer"},
        {"huge.json", R"({"velocityIterations":2000000000,"positionIterations":3})", 1000, 3,
         "Clamped \"velocityIterations\": 2000000000 is out of range, using 1000"},
        {"negative.json", R"({"positionIterations":-5})", 8, 1,
         "Clamped \"positionIterations\": -5 is out of range, using 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFolder folder;
        folder.write(QString::fromUtf8(c.name), c.text);
        // The capture has to exist before the scene is opened, since the warnings are logged
        // during reading.
        LogCapture log;
        const std::unique_ptr<EditorDocument> doc = folder.open(QString::fromUtf8(c.name));
        ASSERT_TRUE(doc->isValid());
        EXPECT_EQ(c.velocity, doc->getVelocityIterations());
        EXPECT_EQ(c.position, doc->getPositionIterations());
        // An empty warning is told by its first character being the terminator. Both key names
        // contain "Iterations", so one search rules out a message about either count.
        if (*c.warning)
            EXPECT_TRUE(log.has(c.warning)) << log.text().toStdString();
        else
            EXPECT_FALSE(log.text().contains(QStringLiteral("Iterations"))) << log.text().toStdString();

        // What was read is what is written, and reads back unchanged.
        ASSERT_TRUE(saveSceneInEditorFormat(doc.get(), folder.path(QStringLiteral("again.kelp"))));
        // A separate capture, because the first one may already hold this row's warning. For
        // huge.kelp the saved count is 1000, which lies on the bound and so must load silently.
        LogCapture again;
        const std::unique_ptr<EditorDocument> reopened = folder.open(QStringLiteral("again.kelp"));
        EXPECT_EQ(c.velocity, reopened->getVelocityIterations());
        EXPECT_EQ(c.position, reopened->getPositionIterations());
        EXPECT_FALSE(again.text().contains(QStringLiteral("Iterations")));
    }
    g_nonInteractive = wasNonInteractive;
}

// A box resting on a long thin line: the pair whose contact the engine's
// solver overflows on at a time step near the smallest floats.
QByteArray lineAndBoxScene(bool raw, const QByteArray& stepsPerSecond)
{
    // The value is spliced in as bare JSON text, so a row can supply a number, a quoted string or
    // null. In the raw scene the box is 1 high and centred at y 0.49, which puts its bottom at
    // -0.01, already overlapping the line, so there is a contact to solve from the start.
    if (raw)
        return R"({"gravity":{"x":0,"y":-10},"stepsPerSecond":)" + stepsPerSecond
               + R"(,"body":[{"type":0,"fixture":[{"edge":{"vertex1":{"x":-500,"y":0},"vertex2":{"x":500,"y":0}}}]},)"
                 R"({"type":2,"awake":true,"position":{"x":0,"y":0.49},"fixture":[{"density":1,)"
                 R"("polygon":{"vertices":{"x":[-1,1,1,-1],"y":[-0.5,-0.5,0.5,0.5]}}}]}]})";
    return R"({"metaworld":{"gravity":{"x":0,"y":-10},"stepsPerSecond":)" + stepsPerSecond
           + R"(,"metabody":[{"id":1,"type":"static","fixture":[{"id":1,"shapes":[{"type":"line"}],)"
             R"("vertices":{"x":[-500,500],"y":[0,0]}}]},)"
             R"({"id":2,"type":"dynamic","awake":true,"position":{"x":0,"y":0.49},"fixture":[)"
           + boxFixture(2, "box") + "]}]}}";
}

// Both readers keep the steps per second within their bound as they keep
// the iteration counts, naming what they changed in one wording; a value
// that is no number reads as the default with a warning. Every scene read then steps.
TEST(SimulationIterations, BothReadersKeepStepsPerSecondWithinItsBound)
{
    const bool wasNonInteractive = g_nonInteractive;
    g_nonInteractive = true;
    // Warnings print the value as a float, not as typed: 1.4e-45 appears as 1.40129846e-45. The
    // two quoted strings both fall back to 60 but are worded differently, "7FC00000" as not finite
    // and "fast" as not a number.
    const struct {
        const char* value;
        float read;
        const char* warning; // both readers', empty: none
    } cases[] = {
        {"30", 30, ""},
        {"1000", 1000, ""},
        {"1", 1, ""},
        {"0", 1, "Clamped \"stepsPerSecond\": 0 is out of range, using 1"},
        {"-1", 1, "Clamped \"stepsPerSecond\": -1 is out of range, using 1"},
        {"0.5", 1, "Clamped \"stepsPerSecond\": 0.5 is out of range, using 1"},
        {"1.4e-45", 1, "Clamped \"stepsPerSecond\": 1.40129846e-45 is out of range, using 1"},
        {"1001", 1000, "Clamped \"stepsPerSecond\": 1001 is out of range, using 1000"},
        {"2e9", 1000, "Clamped \"stepsPerSecond\": 2e+09 is out of range, using 1000"},
        {"3.4028235e38", 1000, "Clamped \"stepsPerSecond\": 3.40282347e+38 is out of range, using 1000"},
        {"\"7FC00000\"", 60, "Ignored \"stepsPerSecond\": not a finite number"},
        {"\"fast\"", 60, "Ignored \"stepsPerSecond\": not a number"},
        {"null", 60, "Ignored \"stepsPerSecond\": not a number"},
    };
    for (const auto& c : cases) {
        for (const bool raw : {false, true}) {
            SCOPED_TRACE(std::string(c.value) + (raw ? " raw" : " kelp"));
            const QString name = raw ? QStringLiteral("scene.json") : QStringLiteral("scene.kelp");
            SceneFolder folder;
            folder.write(name, lineAndBoxScene(raw, c.value));
            LogCapture log;
            const std::unique_ptr<EditorDocument> doc = folder.open(name);
            ASSERT_TRUE(doc->isValid());
            EXPECT_EQ(c.read, doc->getStepsPerSecond());
            const char* warning = c.warning;
            if (*warning)
                EXPECT_TRUE(log.has(warning)) << log.text().toStdString();
            else
                EXPECT_FALSE(log.text().contains(QStringLiteral("stepsPerSecond"))) << log.text().toStdString();

            // Both bodies must have been read, or the stepping below would succeed without the
            // contact it is meant to exercise.
            ASSERT_EQ(2u, doc->getMetaBodies().size());
            // Taken as written, 3.4028235e38 steps per second would mean a time step of about
            // 2.9e-39 seconds; held at 1000 it is 0.001.
            EXPECT_TRUE(stepBodies(doc.get(), doc->getMetaBodies(), 3)) << log.text().toStdString();
            for (MetaBody* body : doc->getMetaBodies())
                EXPECT_TRUE(hasSceneMotion(body->getB2Body()));

            // What was read is what is written, and reads back unchanged.
            ASSERT_TRUE(saveSceneInEditorFormat(doc.get(), folder.path(QStringLiteral("again.kelp"))));
            LogCapture again;
            // Raw scenes are saved in the editor format too, so this reopening goes through the
            // editor format's reader whichever format came first.
            EXPECT_EQ(c.read, folder.open(QStringLiteral("again.kelp"))->getStepsPerSecond());
            EXPECT_FALSE(again.text().contains(QStringLiteral("stepsPerSecond"))) << again.text().toStdString();
        }
    }
    g_nonInteractive = wasNonInteractive;
}

} // namespace
