// A scene's own script runs its global initialisers whenever it is built,
// without anyone asking: they may read the scene, nothing more. Its main(),
// run by the user, and one-off texts keep the whole API.

#include "scriptHostScene.h"

#include "items/MetaBody.h"
#include "support/LogCapture.h"
#include "support/TestUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

struct Unattended : ScriptHostScene
{
    Unattended()
    {
        keel = body(1, R"({"type":"dynamic","name":"keel"})");
        doc.setFilename(folder.filePath(QStringLiteral("scene.kelp")));
    }

    // The scene of the document as it would be saved, and the files beside it.
    std::string state()
    {
        Json::Value all = doc.writeMetaworld(QString());
        all.removeMember("activeScript"); // the text under test
        all["cursor"] = QString::number(doc.getCursorPosition().x).toStdString();
        all["files"] = QDir(folder.path()).entryList(QDir::Files).join(' ').toStdString();
        return all.toStyledString();
    }

    MetaBody* keel;
    QTemporaryDir folder;
};

TEST_F(Unattended, InitialisersMayReadButNotAct)
{
    Recording recording(true);
    TestUserInterface ui;
    ui.answers = {ScriptAnswer()};
    const struct {
        const char* initialiser;
        const char* function;
    } cases[] = {
        {"bool g = writeFile('out.txt', 'x');", "writeFile"},
        {"bool g = queryYesNo('Delete everything?');", "queryYesNo"},
        {"string g = queryStringValue('Name?');", "queryStringValue"},
        {"int g = f(); int f() { setGravity(1, 1); return 0; }", "setGravity"},
        {"int g = f(); int f() { setCursor(mv(2, 2)); return 0; }", "setCursor"},
        {"int g = f(); int f() { setSimulationStepsPerSecond(1); return 0; }", "setSimulationStepsPerSecond"},
        {"int g = f(); int f() { setCollisionBitplaneName(0, 'x'); return 0; }", "setCollisionBitplaneName"},
        {"int g = f(); int f() { getBody(1).setPosition(5, 5); return 0; }", "setPosition"},
        {"int g = f(); int f() { getBody(1).setName('x'); return 0; }", "setName"},
        {"int g = f(); int f() { getBody(1).select(); return 0; }", "select"},
        {"int g = f(); int f() { getBody(1).delete(); return 0; }", "delete"},
        {"int g = f(); int f() { getBody(1).setCustomInt('n', 1); return 0; }", "setCustomInt"},
        {"int g = f(); int f() { getWorld().setCustomString('s', 'x'); return 0; }", "setCustomString"},
        {"int g = f(); int f() { addBody(0, '{}'); return 0; }", "addBody"},
        {"bool g = addCustomProperty('body', 'n', 'N', 'int');", "addCustomProperty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initialiser);
        const std::string before = state();
        LogCapture log;
        doc.setScriptText(QStringLiteral("%1\nvoid main() {}").arg(QString::fromUtf8(c.initialiser)));
        EXPECT_TRUE(doc.compileScript());
        EXPECT_TRUE(log.text().contains(QStringLiteral("WARNING]: Refused %1 in the scene script's global "
                                                       "initialisers")
                                            .arg(c.function)))
            << log.text().toStdString();
        EXPECT_EQ(before, state());
        EXPECT_EQ(0, doc.getUndoStack()->count());
    }
    EXPECT_TRUE(ui.questions.empty());
}

TEST_F(Unattended, InitialisersReadTheScene)
{
    LogCapture log;
    doc.setScriptText(QStringLiteral("string name = getBody(1).getName(); vec2 g = getGravity();"
                                     "string text = readFile('scene.kelp');"
                                     "void main() { note(name + ' ' + g.y); }"));
    ASSERT_TRUE(doc.compileScript());
    EXPECT_FALSE(log.text().contains(QStringLiteral("Refused")));
    ASSERT_TRUE(doc.runScript());
    EXPECT_EQ(QStringList{"keel -10"}, scripthost::notes());
}

TEST_F(Unattended, MainAndOneOffTextsKeepTheWholeAPI)
{
    Recording recording(true);
    doc.setScriptText(QStringLiteral("void main() { setGravity(1, 1); writeFile('out.txt', 'x'); }"));
    ASSERT_TRUE(doc.compileScript());
    ASSERT_TRUE(doc.runScript());
    EXPECT_EQ(b2Vec2(1, 1), gravity());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("out.txt"))));

    // A one-off text's initialisers are part of the text that was asked to run.
    ASSERT_TRUE(run("bool g = writeFile('one-off.txt', 'y'); void main() { setGravity(2, 2); }"));
    EXPECT_EQ(b2Vec2(2, 2), gravity());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("one-off.txt"))));
}

} // namespace
