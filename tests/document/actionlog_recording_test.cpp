#include "setterScene.h"

#include "document/EditCommands.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <thread>

// The action log as the recording of edits writes it: what reaches the file,
// in which file, and when.

namespace {

std::string readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The header's time is the only part that changes from run to run.
std::string withoutTime(const std::string& log)
{
    static const QRegularExpression time(QStringLiteral("^//Started script log at [^\n]*\n"),
                                         QRegularExpression::MultilineOption);
    return QString::fromStdString(log).replace(time, QStringLiteral("//Started script log at TIME\n")).toStdString();
}

struct ActionLogRecordingFixture : ::testing::Test
{
    ActionLogRecordingFixture()
    {
        for (unsigned long id = 1; id <= 3; id++)
            bodies.insert(scene.body(id, b2Vec2((float)id, 0)));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    MetaBody* body(unsigned long id) { return scene.doc.getBodyByID(id); }

    QTemporaryDir dir;
    Recording recording{true};
    SetterScene scene;
    EditorDocument& doc = scene.doc;
    std::set<MetaItem*> bodies;
};

using ActionLogRecording = ActionLogRecordingFixture;

// A fixed session: a step of several items, bare commands, a step opened by
// the caller around item-set setters, undo and redo (one replay failing), a
// save under a new name, and a change of the backups preference in the
// middle of a step. Each log holds exactly these bytes.
TEST_F(ActionLogRecording, ASessionWritesTheseBytesToTheseFiles)
{
    g_backupFolderLocation.clear();
    doc.setFilename(path("level1.kelp"));
    doc.rotateScriptLog();

    ASSERT_TRUE(doc.setPositionOfBodies(bodies, b2Vec2(1.25f, -3.5f)));
    ASSERT_TRUE(doc.body_setAngle(body(2), 0.5f));
    {
        NestedMacro step(doc.getUndoStack(), "arrange");
        std::set<MetaItem*> two = {body(1), body(3)};
        ASSERT_TRUE(doc.setAngleOfBodies(two, -1.0f / 3));
        ASSERT_TRUE(doc.body_setLinearVelocity(body(1), b2Vec2(1e-7f, 123456789.0f)));
        doc.setNameOfItems(two, QString::fromUtf8("crate ü & €"));
    }
    {
        SetterReplay replay;
        ASSERT_TRUE(doc.undo());
        ASSERT_TRUE(doc.undo());
        ASSERT_TRUE(doc.redo());
    }
    {
        ReplayRecorder failing(false);
        EXPECT_FALSE(doc.undo());
    }

    ASSERT_TRUE(saveSceneInEditorFormat(&doc, path("level2.kelp")));
    doc.setFilename(path("level2.kelp"));
    ASSERT_TRUE(doc.body_setAngle(body(3), 2));
    {
        NestedMacro step(doc.getUndoStack(), "move and turn");
        std::set<MetaItem*> one = {body(1)};
        ASSERT_TRUE(doc.setPositionOfBodies(one, b2Vec2(-0.0f, 7)));
        ASSERT_TRUE(QDir().mkpath(path("bk")));
        g_backupFolderLocation = path("bk");
        ASSERT_TRUE(doc.setAngleOfBodies(one, 4));
    }

    EXPECT_EQ(std::string("//Started script log at TIME\n"
                                "\n"
                                "getBody(1).setPosition(1.25,-3.5);\n"
                                "getBody(2).setPosition(1.25,-3.5);\n"
                                "getBody(3).setPosition(1.25,-3.5);\n"
                                "getBody(2).setAngle(0.5);\n"
                                "getBody(1).setAngle(-0.333333343);\n"
                                "getBody(3).setAngle(-0.333333343);\n"
                                "getBody(1).setLinearVelocity(1.00000001e-07,123456792);\n"
                                "getBody(1).setName('crate ü & €');\n"
                                "getBody(3).setName('crate ü & €');\n"
                                "getBody(3).setName('');\n"
                                "getBody(1).setName('');\n"
                                "getBody(1).setLinearVelocity(0,0);\n"
                                "getBody(3).setAngle(0);getBody(1).setAngle(0);\n"
                                "getBody(2).setAngle(0);\n"
                                "getBody(2).setAngle(0.5);\n"),
              withoutTime(readAll(path("level1.kelp-backups/level1.kelp-scriptLog.ks"))));
    EXPECT_EQ(std::string("getBody(3).setAngle(2);\n"
                      "getBody(1).setPosition(-0.0,7);\n"),
              readAll(path("level2.kelp-backups/level2.kelp-scriptLog.ks")));
    EXPECT_EQ(std::string("getBody(1).setAngle(4);\n"),
              readAll(path("bk/level2.kelp-backups/level2.kelp-scriptLog.ks")));
    EXPECT_TRUE(QFile::exists(path("level2.kelp")));

    // The steps' own texts, as the history shows and replays them.
    std::string steps;
    for (int i = 0; i < scene.steps(); i++) {
        ScriptCommand* command = scene.command(i);
        steps += scene.stepText(i).toStdString() + " | " + command->getRedoScript().toStdString() + " | " +
                 command->getUndoScript().toStdString() + "\n";
    }
    EXPECT_EQ(std::string("set position of 3 bodies | "
                          "getBody(1).setPosition(1.25,-3.5);getBody(2).setPosition(1.25,-3.5);\n"
                          "getBody(3).setPosition(1.25,-3.5); | "
                          "getBody(3).setPosition(3,0);\n"
                          "getBody(2).setPosition(2,0);getBody(1).setPosition(1,0);\n"
                          "getBody(2).setAngle(0.5); | getBody(2).setAngle(0.5);getBody(3).setAngle(2); | "
                          "getBody(3).setAngle(0);getBody(2).setAngle(0);\n"
                          "move and turn | getBody(1).setPosition(-0.0,7);getBody(1).setAngle(4); | "
                          "getBody(1).setAngle(-0.333333343);getBody(1).setPosition(1.25,-3.5);\n"),
              steps);
}

} // namespace
