// A body's fixtures stay listed in the engine as reading the saved scene
// lists them, whatever edits rebuild or make them again: so the body's mass,
// summed over that list, saves the same before and after a reopening, and
// a resave of a resave keeps its bytes.

#include "scriptHostScene.h"

#include "app/jsonparse.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "serialization/sceneFiles.h"
#include "support/LogCapture.h"
#include "support/fileBytes.h"

#include <QFile>
#include <QUndoStack>

#include <memory>
#include <vector>

namespace {

// Ten fixtures of unlike sizes and densities, polygons and circles, IDs 1 to
// 10, on a dynamic body away from the origin and turned: mass, centre and
// inertia sums that round differently in another order.
QString tenFixtureBody()
{
    QStringList fixtures;
    for (int i = 1; i <= 10; i++) {
        const double x = -4.3 + 0.97 * i;
        const double y = 0.61 * (i % 4) - 1.17;
        const double size = 0.13 + 0.37 * (i % 3) + 0.011 * i;
        const double density = 0.3 + 1.37 * (i % 5);
        if (i % 4 == 1) {
            fixtures << QStringLiteral(R"({"id":%1,"name":"f%1","density":%2,"vertices":{"x":[%3],"y":[%4]},)"
                                       R"("shapes":[{"type":"circle","radius":%5}]})")
                            .arg(i)
                            .arg(density)
                            .arg(x)
                            .arg(y)
                            .arg(size);
        } else {
            fixtures << QStringLiteral(R"({"id":%1,"name":"f%1","density":%2,"vertices":{"x":[%3,%4,%4,%3],)"
                                       R"("y":[%5,%5,%6,%7]},"shapes":[{"type":"polygon"}]})")
                            .arg(i)
                            .arg(density)
                            .arg(x - size)
                            .arg(x + size)
                            .arg(y - size)
                            .arg(y + size * 1.3)
                            .arg(y + size * 0.7);
        }
    }
    return QStringLiteral(R"({"type":"dynamic","name":"many","position":{"x":3.7,"y":-12.9},"angle":0.83,)"
                          R"("fixture":[%1]})")
        .arg(fixtures.join(QLatin1Char(',')));
}

// The fixtures' IDs as the engine lists the body's pieces.
std::vector<unsigned long> listedIds(EditorDocument& doc)
{
    std::vector<unsigned long> ids;
    for (b2Fixture* f = doc.getBodyByID(1)->getB2Body()->GetFixtureList(); f; f = f->GetNext())
        ids.push_back(doc.getIDOfFixture(doc.getMetaFixtureForb2Fixture(f)));
    return ids;
}

// The ten-fixture body saved as scene.kelp.
struct FixtureListOrder : ::testing::Test
{
    FixtureListOrder()
    {
        ScriptHost made;
        Recording off(false);
        made.doc.addBody(1, tenFixtureBody());
        made.doc.reconstructB2Fixtures();
        EXPECT_TRUE(saveSceneInEditorFormat(&made.doc, path("scene.kelp")));
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
};

struct Edit
{
    const char* script;
    int undos;
    int redos;
};

// Each script is one undo step.
const Edit s_edits[] = {
    {"getFixture(7).setVertex(0, 1, -9.29);", 0, 0},
    {"getFixture(2).setVertex(1, 0.4, 0.2); getFixture(7).setVertex(0, 1, -9.29);", 0, 0},
    {"getFixture(7).setVertex(0, 1, -9.29);", 1, 0},
    {"getFixture(7).setVertex(0, 1, -9.29);", 1, 1},
    {"translate(getFixture(1), 0.3, -0.2); scale(getFixture(5), 0, 1.3, 0.9);", 0, 0},
    {"getFixture(1).setDensity(3.3); getFixture(4).setVertex(2, 0.2, 1.9);", 0, 0},
    {"getFixture(3).delete();", 0, 0},
    {"getFixture(3).delete();", 1, 0},
    {"getFixture(3).delete(); getFixture(8).delete();", 1, 1},
    {"getBody(1).delete();", 1, 0},
    // A fixture made again with an ID among the others'.
    {R"(getFixture(4).delete(); getBody(1).addFixture(4, '{"density":2.1,"vertices":{"x":[0.5,1.7,1.1],)"
     R"("y":[-2,-2.3,-0.9]},"shapes":[{"type":"polygon"}]}');)",
     0, 0},
    {"getFixture(4).delete(); duplicate(getFixture(6)); duplicate(getFixture(2));", 0, 0},
    {"duplicate(getFixture(6)); getFixture(6).setVertex(0, -1.3, -0.2);", 1, 1},
};

} // namespace

// The edited scene saved, reopened and saved again: the same bytes, and the
// engine lists the body's fixtures alike in both documents.
TEST_F(FixtureListOrder, AResaveOfAResaveAfterFixtureEditsKeepsItsBytes)
{
    for (const Edit& edit : s_edits) {
        SCOPED_TRACE(testing::Message() << edit.script << " undos " << edit.undos << " redos " << edit.redos);
        std::unique_ptr<ScriptHost> host = openedScene(path("scene.kelp"));
        {
            LogCapture log;
            Recording recording(true);
            ASSERT_TRUE(host->run(QString::fromUtf8(edit.script))) << log.text().toStdString();
            host->doc.reconstructB2Fixtures();
            for (int i = 0; i < edit.undos; i++)
                ASSERT_TRUE(host->doc.undo());
            for (int i = 0; i < edit.redos; i++)
                ASSERT_TRUE(host->doc.redo());
            host->doc.reconstructB2Fixtures();
        }
        ASSERT_TRUE(saveSceneInEditorFormat(&host->doc, path("a.kelp")));
        std::unique_ptr<ScriptHost> reopened = openedScene(path("a.kelp"));
        ASSERT_TRUE(saveSceneInEditorFormat(&reopened->doc, path("b.kelp")));
        EXPECT_EQ(listedIds(host->doc), listedIds(reopened->doc));
        const QByteArray first = fileBytes(path("a.kelp"));
        ASSERT_TRUE(first.contains("massData-I"));
        EXPECT_EQ(first.toStdString(), fileBytes(path("b.kelp")).toStdString());
    }
}

// A scene file that lists a body's fixtures out of the order of their IDs:
// its first save already lists them by ID and sums as a reopening does.
TEST_F(FixtureListOrder, FixturesReadOutOfIdOrderSaveAsReopened)
{
    QByteArray text = fileBytes(path("scene.kelp"));
    // Fixture 10 first: it is read and made before the others.
    Json::Value root;
    std::string errors;
    ASSERT_TRUE(parseJson(text.toStdString(), root, errors));
    Json::Value& fixtures = root["metaworld"]["metabody"][0]["fixture"];
    ASSERT_EQ(10u, fixtures.size());
    Json::Value reordered(Json::arrayValue);
    reordered.append(fixtures[9]);
    for (Json::ArrayIndex i = 0; i < 9; i++)
        reordered.append(fixtures[i]);
    fixtures = reordered;
    {
        QFile file(path("shuffled.kelp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(root.toStyledString()));
    }
    std::unique_ptr<ScriptHost> host = openedScene(path("shuffled.kelp"));
    const std::vector<unsigned long> byId{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(byId, listedIds(host->doc));
    ASSERT_TRUE(saveSceneInEditorFormat(&host->doc, path("a.kelp")));
    std::unique_ptr<ScriptHost> reopened = openedScene(path("a.kelp"));
    ASSERT_TRUE(saveSceneInEditorFormat(&reopened->doc, path("b.kelp")));
    EXPECT_EQ(fileBytes(path("a.kelp")).toStdString(), fileBytes(path("b.kelp")).toStdString());
}
