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

// Each test starts with one dynamic body, ID 1, and a scene file name inside a new temporary
// folder. Relative names such as 'out.txt' resolve beside that scene file, which is where the
// tests look for what a script wrote.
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
        // Taken before and after a script is built and compared as text, so a change to anything
        // listed here fails the test without a check of its own for each property.
        Json::Value all = doc.writeMetaworld(QString());
        all.removeMember("activeScript"); // the text under test
        // The cursor is added by hand beside the metaworld. x is enough here, since the row that
        // tries to move the cursor sends it to x = 2.
        all["cursor"] = QString::number(doc.getCursorPosition().x).toStdString();
        // File names in one string: an out.txt written by an initialiser would show up as a new
        // word.
        all["files"] = QDir(folder.path()).entryList(QDir::Files).join(' ').toStdString();
        return all.toStyledString();
    }

    MetaBody* keel;
    // Qt deletes the folder with this object, and gtest builds a new fixture for each test, so
    // files of one test don't reach another.
    QTemporaryDir folder;
};

TEST_F(Unattended, InitialisersMayReadButNotAct)
{
    // Recording is on so that an edit which got through would land on the undo stack; without it
    // the count of 0 below would prove nothing.
    Recording recording(true);
    TestUserInterface ui;
    // An answer lies ready, so the empty list of questions after the loop comes from the refusal
    // and not from a lack of answers.
    ui.answers = {ScriptAnswer()};
    // Calls that return a bool or a string initialise the global directly. The others run inside
    // f(), which the initialiser calls, so the refusal must also hold for calls made further down
    // the stack.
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
        // main() is empty and isn't run here, so whatever happens comes from building the script.
        doc.setScriptText(QStringLiteral("%1\nvoid main() {}").arg(QString::fromUtf8(c.initialiser)));
        // A refused call is a warning, not an error: the script still has to build.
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

// The same for the handles of images, samplers and objects: every call that
// changes the scene or writes a file is refused.
TEST_F(Unattended, InitialisersLeaveImagesSamplersAndObjects)
{
    Recording recording(true);
    {
        // The items are made unrecorded, in a scope that ends before the scripts are built, so
        // that the undo stack is still empty for the checks below.
        Recording off(false);
        doc.addImage(QString(), b2Vec2(1, 1));
        doc.addSampler(b2Vec2(2, 2));
        doc.addObject(QString(), b2Vec2(3, 3));
        // Sampler 2 brings a path with three control points, so the getPath(2, 0) rows further
        // down address a path that exists.
        doc.addSampler(2, QStringLiteral(R"({"paths":[{"type":"polygon","controlPoints":{"x":[0,1,1],"y":[0,0,1]}}]})"));
    }
    const char* const kinds[] = {"Image", "Sampler", "Object"};
    const struct {
        const char* call; // %1 a handle of the kind
        const char* function;
    } calls[] = {
        {"%1.select();", "select"},
        {"%1.setName('x');", "setName"},
        {"%1.setFile('x.png');", "setFile"},
        {"%1.setAngle(1);", "setAngle"},
        {"%1.delete();", "delete"},
    };
    for (const char* kind : kinds) {
        for (const auto& c : calls) {
            // The inner arg makes the handle, the outer one the call: "%1.select();" with kind
            // Image gives "getImage(1).select();".
            const QString call = QString::fromUtf8(c.call).arg(QStringLiteral("get%1(1)").arg(QLatin1String(kind)));
            SCOPED_TRACE(call.toStdString());
            const std::string before = state();
            LogCapture log;
            doc.setScriptText(QStringLiteral("int g = f(); int f() { %1 return 0; }\nvoid main() {}").arg(call));
            EXPECT_TRUE(doc.compileScript());
            // The " in" after the name keeps a longer function name that starts the same from
            // matching.
            EXPECT_TRUE(log.text().contains(QStringLiteral("Refused %1 in").arg(QLatin1String(c.function))))
                << log.text().toStdString();
            EXPECT_EQ(before, state());
            EXPECT_EQ(0, doc.getUndoStack()->count());
        }
    }
    // Free functions and the calls that belong to one kind of handle; the second text of each pair
    // is the name the warning must give.
    const char* const more[][2] = {
        {"addImage('x.png', mv(0, 0));", "addImage"},
        {"addSampler(mv(0, 0));", "addSampler"},
        {"addObject('x.kelp', mv(0, 0));", "addObject"},
        {"select(ai());", "select"},
        {"delete(as());", "delete"},
        {"getImage(1).setBody(getBody(1));", "setBody"},
        {"getSampler(1).writeToFile('out.png');", "writeToFile"},
        {"getPath(2, 0).setType(2);", "setType"},
        {"getPath(2, 0).setRadius(1);", "setRadius"},
        {"getPath(2, 0).addControlPoint(0, 5, 5);", "addControlPoint"},
        {"getPath(2, 0).setControlPoint(0, 5, 5);", "setControlPoint"},
        {"getPath(2, 0).deleteControlPoint(0);", "deleteControlPoint"},
    };
    for (const auto& c : more) {
        SCOPED_TRACE(c[0]);
        const std::string before = state();
        LogCapture log;
        doc.setScriptText(QStringLiteral("int g = f(); int f() { %1 return 0; }\nvoid main() {}").arg(QLatin1String(c[0])));
        EXPECT_TRUE(doc.compileScript());
        EXPECT_TRUE(log.text().contains(QStringLiteral("Refused %1 in").arg(QLatin1String(c[1]))))
            << log.text().toStdString();
        EXPECT_EQ(before, state());
        EXPECT_EQ(0, doc.getUndoStack()->count());
    }
}

TEST_F(Unattended, InitialisersReadTheScene)
{
    LogCapture log;
    // The three globals read an item, the world and a file. main() doesn't use text: it is there
    // so that a refusal of readFile would show in the log.
    doc.setScriptText(QStringLiteral("string name = getBody(1).getName(); vec2 g = getGravity();"
                                     "string text = readFile('scene.kelp');"
                                     "void main() { note(name + ' ' + g.y); }"));
    ASSERT_TRUE(doc.compileScript());
    EXPECT_FALSE(log.text().contains(QStringLiteral("Refused")));
    ASSERT_TRUE(doc.runScript());
    // The name and g.y = -10 were read while building and are still held when main() runs, which
    // joins them to "keel -10".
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
    // A different gravity from the run before, so this can't pass on what the first script left
    // behind.
    EXPECT_EQ(b2Vec2(2, 2), gravity());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("one-off.txt"))));
}

} // namespace
