#include "setterScene.h"

#include "document/EditCommands.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <cstdlib>
#include <map>
#include <thread>

#include <unistd.h>

// The action log as the recording of edits writes it: what reaches the file,
// in which file, and when.

namespace {

std::string readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The one backups folder a scene has under the chosen location (empty when
// there is none or more than one).
QString backupsIn(const QString& location, const QString& scene)
{
    const QStringList found = QDir(location).entryList({scene + "-" + QString(8, '?') + "-backups"}, QDir::Dirs);
    return found.size() == 1 ? location + "/" + found[0] : QString();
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
    ItemSet<MetaItem> bodies;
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
        ItemSet<MetaItem> two = {body(1), body(3)};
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
        ItemSet<MetaItem> one = {body(1)};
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
              readAll(backupsIn(path("bk"), "level2.kelp") + QStringLiteral("/level2.kelp-scriptLog.ks")));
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

// Entries made inside an open step are in the file once something needs the
// file whole: saving, rotating, closing the document.
TEST_F(ActionLogRecording, HeldEntriesReachTheFileBeforeSavingRotatingAndClosing)
{
    doc.setFilename(path("level1.kelp"));
    ASSERT_TRUE(QDir().mkpath(path("bk")));
    g_backupFolderLocation = path("bk");
    const QString log = doc.getScriptLogFileName();
    {
        NestedMacro step(doc.getUndoStack(), "step");
        ASSERT_TRUE(doc.body_setAngle(body(1), 1));
        ASSERT_TRUE(saveSceneInEditorFormat(&doc, path("level1.kelp")));
        EXPECT_EQ("getBody(1).setAngle(1);\n", readAll(log));

        ASSERT_TRUE(doc.body_setAngle(body(2), 2));
        doc.rotateScriptLog();
        ASSERT_TRUE(doc.body_setAngle(body(3), 3));
    }
    QStringList copies = QDir(backupsIn(path("bk"), "level1.kelp")).entryList({"level1.kelp-scriptLog-*.ks"});
    ASSERT_EQ(1, copies.size());
    EXPECT_EQ("getBody(1).setAngle(1);\ngetBody(2).setAngle(2);\n",
              readAll(backupsIn(path("bk"), "level1.kelp") + QStringLiteral("/") + copies[0]));
    EXPECT_EQ("//Started script log at TIME\n\ngetBody(3).setAngle(3);\n", withoutTime(readAll(log)));

    // A document closed in the middle of a step.
    auto* other = new EditorDocument;
    other->setFilename(path("level2.kelp"));
    beginNestedMacro(other->getUndoStack(), "never closed");
    other->logAction("x();");
    delete other;
    g_enableCommandMacro = 0;
    EXPECT_EQ("x();\n", readAll(backupsIn(path("bk"), "level2.kelp") + QStringLiteral("/level2.kelp-scriptLog.ks")));
}

// The log is written at its name, whatever happened to the file in between.
TEST_F(ActionLogRecording, ALogRemovedOrMovedBetweenStepsIsWrittenAtItsNameAgain)
{
    doc.setFilename(path("level1.kelp"));
    const QString log = doc.getScriptLogFileName();
    ASSERT_TRUE(doc.setPositionOfBodies(bodies, b2Vec2(1, 1)));
    ASSERT_TRUE(QFile::remove(log));
    ASSERT_TRUE(doc.body_setAngle(body(1), 1));
    EXPECT_EQ("getBody(1).setAngle(1);\n", readAll(log));

    ASSERT_TRUE(QFile::rename(log, log + ".moved"));
    ASSERT_TRUE(doc.body_setAngle(body(2), 2));
    EXPECT_EQ("getBody(2).setAngle(2);\n", readAll(log));
    EXPECT_EQ("getBody(1).setAngle(1);\n", readAll(log + ".moved"));

    ASSERT_TRUE(QDir(doc.getBackupsFolder()).removeRecursively());
    ASSERT_TRUE(doc.body_setAngle(body(3), 3));
    EXPECT_EQ("getBody(3).setAngle(3);\n", readAll(log));
}

// As when each entry checked the folder: one WARNING per entry dropped.
TEST_F(ActionLogRecording, EveryEntryOfAStepWithoutItsPreferenceFolderIsReported)
{
    doc.setFilename(path("level1.kelp"));
    g_backupFolderLocation = path("missing");
    {
        LogCapture capture(LL_WARNING);
        ASSERT_TRUE(doc.setPositionOfBodies(bodies, b2Vec2(1, 1)));
        EXPECT_EQ(3, capture.text().count("Could not find backups directory : " + path("missing")));
    }
    EXPECT_FALSE(QFileInfo::exists(path("missing")));

    ASSERT_TRUE(QDir().mkpath(path("missing")));
    ASSERT_TRUE(doc.body_setAngle(body(1), 1));
    EXPECT_EQ("getBody(1).setAngle(1);\n", readAll(backupsIn(path("missing"), "level1.kelp") + QStringLiteral("/level1.kelp-scriptLog.ks")));
}

// Entries from several threads, inside a step and outside any: every one
// arrives whole, each thread's in its order.
TEST_F(ActionLogRecording, EntriesFromSeveralThreadsArriveWholeAndInOrder)
{
    doc.setFilename(path("level1.kelp"));
    const int threads = 4, entries = 300;
    auto logFromThreads = [&](const QString& tag) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; t++)
            workers.emplace_back([&, t] {
                for (int i = 0; i < entries; i++)
                    doc.logAction(QStringLiteral("%1(%2,%3);").arg(tag).arg(t).arg(i));
            });
        for (std::thread& worker : workers)
            worker.join();
    };
    {
        NestedMacro step(doc.getUndoStack(), "script");
        logFromThreads("held");
    }
    logFromThreads("direct");

    const QStringList lines = QString::fromStdString(readAll(doc.getScriptLogFileName())).split('\n');
    ASSERT_EQ(2 * threads * entries + 1, lines.size());
    EXPECT_EQ(QString(), lines.last());
    std::map<QString, int> next;
    static const QRegularExpression entry(QStringLiteral("^(held|direct)\\((\\d),(\\d+)\\);$"));
    for (int i = 0; i + 1 < lines.size(); i++) {
        const QRegularExpressionMatch m = entry.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        const QString thread = m.captured(1) + m.captured(2);
        EXPECT_EQ(next[thread]++, m.captured(3).toInt()) << lines[i].toStdString();
        EXPECT_EQ(i < threads * entries, m.captured(1) == "held") << lines[i].toStdString();
    }
}

// A process that dies keeps every entry of the steps it closed; one that
// exits keeps the step it was in as well.
TEST(ActionLogEnd, AProcessEndingMidStepKeepsTheClosedStepsAndExitKeepsAll)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child re-runs this body up to the statement: the folder is the same in both.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("actionlog-end"));
    if (!testing::internal::InDeathTestChild()) {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }
    const QString oldLocation = g_backupFolderLocation;
    g_backupFolderLocation.clear();
    auto recordUntil = [&dir](const char* scene, bool crash) {
        Recording recording(true);
        // Never destroyed: nothing is written on the way out but what exit itself writes.
        static EditorDocument* const s_doc = new EditorDocument;
        s_doc->setFilename(dir + "/" + scene);
        ItemSet<MetaItem> bodies;
        for (unsigned long id = 1; id <= 2; id++) {
            b2BodyDef def;
            MetaBody* body = new MetaBody(s_doc->getWorld()->CreateBody(&def));
            s_doc->addBodyToScene(body);
            s_doc->setIDOfBody(body, id);
            bodies.insert(body);
        }
        s_doc->body_setAngle(s_doc->getBodyByID(1), 3);
        s_doc->setPositionOfBodies(bodies, b2Vec2(1, 2));
        beginNestedMacro(s_doc->getUndoStack(), "in progress");
        s_doc->body_setAngle(s_doc->getBodyByID(2), 4);
        if (crash)
            _exit(3);
        std::exit(4);
    };
    EXPECT_EXIT(recordUntil("crashed.kelp", true), testing::ExitedWithCode(3), "");
    EXPECT_EXIT(recordUntil("exited.kelp", false), testing::ExitedWithCode(4), "");
    g_backupFolderLocation = oldLocation;

    const std::string closed = "getBody(1).setAngle(3);\ngetBody(1).setPosition(1,2);\ngetBody(2).setPosition(1,2);\n";
    const std::string crashed = readAll(dir + "/crashed.kelp-backups/crashed.kelp-scriptLog.ks");
    EXPECT_TRUE(crashed == closed || crashed == closed + "getBody(2).setAngle(4);\n") << crashed;
    EXPECT_EQ(closed + "getBody(2).setAngle(4);\n", readAll(dir + "/exited.kelp-backups/exited.kelp-scriptLog.ks"));
}

} // namespace
