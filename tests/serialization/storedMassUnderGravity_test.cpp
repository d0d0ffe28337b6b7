#include "editorFormatScene.h"

#include "app/ScopedValue.h"
#include "app/process.h"
#include "document/stepBodies.h"
#include "items/MetaBody.h"

#include <gtest/gtest.h>

// Mass data the engine cannot step under the scene's gravity, times the
// body's gravity scale, is mass data it cannot hold: both readers ignore it
// with their warning, and every scene read steps.

namespace {

TEST(StoredMassUnderGravity, BothReadersKeepOnlyMassDataTheEngineCanStep)
{
    const ScopedValue<bool> nonInteractive(g_nonInteractive, true);
    const struct {
        const char* mass;
        const char* gravity; // y
        const char* scale;
        bool held;
    } cases[] = {
        {"3.4e38", "-10", "1", false},
        {"3.4e38", "0", "1", true},
        {"3.4e38", "-10", "0", true},
        // The mass times the gravity just within the largest float, and just past it.
        {"3.4e37", "-10", "1", true},
        {"3.41e37", "-10", "1", false},
        {"1e30", "-10", "1e10", false},
        {"1e30", "-10", "1e-10", true},
        // The mass times the scale overflows, and infinity times no gravity is no number.
        {"1e30", "0", "1e9", false},
        {"2", "-1e12", "1", true},
    };
    for (const auto& c : cases) {
        for (const bool raw : {false, true}) {
            SCOPED_TRACE(std::string(c.mass) + " under " + c.gravity + " times " + c.scale
                         + (raw ? " raw" : " kelp"));
            const QByteArray gravity = QByteArray(R"("gravity":{"x":0,"y":)") + c.gravity + "}";
            const QByteArray mass = QByteArray(R"("gravityScale":)") + c.scale + R"(,"massData-mass":)" + c.mass
                                    + R"(,"massData-I":1)";
            const QString name = raw ? QStringLiteral("scene.json") : QStringLiteral("scene.kelp");
            SceneFolder folder;
            folder.write(name, raw ? "{" + gravity + R"(,"body":[{"name":"dyn","type":2,)" + mass + "}]}"
                                   : R"({"metaworld":{)" + gravity
                                         + R"(,"metabody":[{"id":1,"name":"dyn","type":"dynamic",)" + mass + "}]}}");
            LogCapture log;
            const std::unique_ptr<EditorDocument> doc = folder.open(name);
            ASSERT_TRUE(doc->isValid());
            ASSERT_EQ(1u, doc->getMetaBodies().size());
            const b2Body* body = (*doc->getMetaBodies().begin())->getB2Body();
            // A dynamic body without fixtures or mass data of its own has none.
            EXPECT_EQ(c.held ? QByteArray(c.mass).toFloat() : 0.0f, body->GetMass());
            // One wording in both readers.
            const char* warning = "Ignored body 'dyn' mass data: the engine cannot hold it";
            EXPECT_EQ(!c.held, log.has(warning)) << log.text().toStdString();

            EXPECT_TRUE(stepBodies(doc.get(), doc->getMetaBodies(), 1)) << log.text().toStdString();
            EXPECT_TRUE(hasSceneMotion(body));
        }
    }
}

} // namespace
