// The scripts kelp ships make bodies a user can play at once: every new
// dynamic body is awake, in the scene, in the saved file and in the raw export,
// so it falls under gravity in the player and in a game that loads the export.
#include "scriptHostScene.h"
#include "support/testPaths.h"

#include "items/MetaBody.h"
#include "scripting/scriptInclude.h"
#include "serialization/SceneCodec.h"
#include "serialization/sceneFiles.h"
#include "support/TestUserInterface.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <json/json.h>

#include <memory>

namespace {

const QString s_config = testDataDir() + QStringLiteral("/../../config/");

Json::Value readJsonFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray text = file.readAll();
    Json::Value root;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.constData(), text.constData() + text.size(), &root, &errors)) << errors;
    return root;
}

struct ShippedBodyScript
{
    const char* file; // under config/
    int bodies;       // made with the answers below
    std::vector<float> answers;
};

const ShippedBodyScript s_scripts[] = {
    {"actionMenu/kelp/new/bodyBox.ks", 1, {}},
    {"actionMenu/kelp/new/bodyCircle.ks", 1, {}},
    {"actionMenu/kelp/new/bodyPolygon.ks", 1, {}},
    {"actionMenu/kelp/new/bodyLine.ks", 1, {}},
    {"actionMenu/kelp/new/bodyLoop.ks", 1, {}},
    {"scriptLibrary/stackOfBoxes.ks", 3, {3}},
};

} // namespace

TEST(ShippedScripts, NewDynamicBodiesAreAwakeAndFall)
{
    for (const ShippedBodyScript& script : s_scripts) {
        SCOPED_TRACE(script.file);
        ScriptHost host;
        host.doc.getWorld()->SetGravity(b2Vec2(0, -10));
        TestUserInterface ui;
        ui.hasView = true;
        ui.mousePosition = b2Vec2(3, 4);
        for (float number : script.answers) {
            ScriptAnswer answer;
            answer.accepted = true;
            answer.number = number;
            ui.answers.push_back(answer);
        }

        // As the action menu and the script library read them: includes
        // resolved beside the file.
        const QString path = s_config + QLatin1String(script.file);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QLatin1Char('\n') + QString::fromUtf8(file.readAll());
        QSet<QString> included;
        ASSERT_TRUE(preprocessFileContents(QFileInfo(path).absoluteFilePath(), included, text));
        ASSERT_TRUE(host.run(text));
        ASSERT_EQ(script.bodies, host.doc.getBodyCount());
        for (MetaBody* body : host.doc.getMetaBodies()) {
            ASSERT_EQ(b2_dynamicBody, body->getB2Body()->GetType());
            EXPECT_TRUE(body->getB2Body()->IsAwake());
        }

        QTemporaryDir folder;
        const QString scene = folder.filePath(QStringLiteral("scene.kelp"));
        const QString exported = folder.filePath(QStringLiteral("scene.json"));
        ASSERT_TRUE(saveSceneInEditorFormat(&host.doc, scene));
        ASSERT_TRUE(exportRawInfo(&host.doc, exported));
        const Json::Value saved = readJsonFile(scene)["metaworld"]["metabody"];
        ASSERT_EQ(Json::ArrayIndex(script.bodies), saved.size()) << saved.toStyledString();
        for (const Json::Value& record : saved)
            EXPECT_TRUE(record["awake"].asBool()) << record.toStyledString();

        // The export as a game reads it, played for a second.
        std::string error;
        std::unique_ptr<b2World> world(SceneCodec().readFromFile(exported.toLocal8Bit().constData(), error));
        ASSERT_TRUE(world) << error;
        std::vector<std::pair<b2Body*, float>> heights;
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
            heights.emplace_back(body, body->GetPosition().y);
        ASSERT_EQ(size_t(script.bodies), heights.size());
        for (int step = 0; step < 60; step++)
            world->Step(1.0f / 60, 8, 3);
        for (const auto& [body, startHeight] : heights)
            EXPECT_LT(body->GetPosition().y, startHeight - 1) << "a body starting at height " << startHeight;
    }
}
