/*
 * Drives EditorDocument's script log through real files and reads them back to check the text of
 * edits, undo and redo, the rotation of old logs and the folder a log lands in. The fixture saves
 * two global preferences and gives the tests a temporary folder for their scenes. Tests of saved
 * scenes call setFilename first, because the log's name and folder follow from the scene's path.
 * Edits then reach the log through pushCommand, undo and redo, or directly through logAction, and
 * readAll fetches the result.
 */
#include "documentTestSupport.h"

#include "document/EditCommands.h"
#include "document/EditorDocument.h"
#include "support/DecimalComma.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QUndoStack>

namespace {

// A file that can't be opened gives an empty string, so checks with startsWith or endsWith fail on
// a missing log, but a check that some text is absent would pass. Pair such a check with a
// positive one on the same file.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Must return void because ASSERT_TRUE returns from the enclosing function. A failed open
// therefore ends this helper only, and the calling test runs on.
void touch(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    file.flush(); // a write after setting the time would set it again
    file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Documents named after a scene in a temporary folder, logs beside it.
struct ActionLogFixture : ::testing::Test
{
    // Both preferences are process-wide, so they are saved here and put back in the destructor,
    // which also runs after a failed ASSERT. With the location cleared, a saved scene logs beside
    // its own file.
    ActionLogFixture() : m_oldLocation(g_backupFolderLocation), m_oldMax(g_maxScriptLogFileBackups)
    {
        g_backupFolderLocation.clear();
        g_maxScriptLogFileBackups = 10;
    }
    ~ActionLogFixture() override
    {
        g_backupFolderLocation = m_oldLocation;
        g_maxScriptLogFileBackups = m_oldMax;
    }
    QString scene(const QString& name) { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_oldLocation;
    int m_oldMax;
};

using ActionLog = ActionLogFixture;

TEST_F(ActionLog, HoldsTheHeaderThenOneTextPerEditAndWhatUndoRan)
{
    EditorDocument doc;
    doc.setFilename(scene("level1.kelp"));
    EXPECT_EQ(scene("level1.kelp-backups/level1.kelp-scriptLog.ks"), doc.getScriptLogFileName());
    doc.rotateScriptLog();
    Recording recording(true);
    // The arguments after the setter's name are the body's id, the old value and the new one.
    // Pushing writes the new value to the log, and undo writes the old one.
    doc.pushCommand(new SetItemPropertyFloatCommand(&doc, "getBody", "setAngle", 1, 0, 1.5f));
    doc.pushCommand(new SetItemPropertyFloatCommand(&doc, "getBody", "setAngle", 2, 0, 2.5f));

    const QString log = readAll(doc.getScriptLogFileName());
    const QStringList lines = log.split('\n');
    // The header, the blank line after it, two edits, and the empty piece that split leaves behind
    // the final newline make five.
    ASSERT_EQ(5, lines.size()) << log.toStdString();
    EXPECT_TRUE(lines[0].startsWith("//Started script log at "));
    EXPECT_EQ(QString(), lines[1]);
    EXPECT_EQ(QString("getBody(1).setAngle(1.5);"), lines[2]);
    EXPECT_EQ(QString("getBody(2).setAngle(2.5);"), lines[3]);

    ReplayRecorder replay;
    // A single undo takes back both pushes: they form one step, logged on one line with the later
    // edit reversed first. Redo logs the same step in forward order.
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(readAll(doc.getScriptLogFileName())
                    .endsWith("getBody(2).setAngle(2.5);\ngetBody(2).setAngle(0);getBody(1).setAngle(0);\n"));
    ASSERT_TRUE(doc.redo());
    EXPECT_TRUE(readAll(doc.getScriptLogFileName())
                    .endsWith("getBody(2).setAngle(0);getBody(1).setAngle(0);\n"
                              "getBody(1).setAngle(1.5);getBody(2).setAngle(2.5);\n"));

    doc.resetScriptLog();
    EXPECT_TRUE(readAll(doc.getScriptLogFileName()).startsWith("//Restarted script log at "));
    // The header of a rotated log is followed by a blank line, that of a reset log is not. Finding
    // no blank line shows that the old content was replaced and not kept below the new header.
    EXPECT_FALSE(readAll(doc.getScriptLogFileName()).contains("\n\n"));
}

// The texts of the undo steps and the lines of the action log are the same,
// byte for byte, under a language with a decimal comma; only the header's
// date is written as the language writes dates.
TEST_F(ActionLog, EditTextsKeepThePointUnderADecimalComma)
{
    // Runs the same edits for a given scene name and returns the log without its header, whose
    // date may differ between runs. The edit texts hold no scene name, so two sessions can be
    // compared line by line. Checks inside must be EXPECT, as ASSERT can't be used in a function
    // that returns a value.
    const auto session = [this](const QString& name, QStringList& steps) {
        EditorDocument doc;
        doc.setFilename(scene(name));
        doc.rotateScriptLog();
        Recording recording(true);
        doc.pushCommand(new SetItemPropertyFloatCommand(&doc, "getBody", "setAngle", 1, 0.0000125f, 0.75f));
        doc.pushCommand(new SetItemPropertyFloatCommand(&doc, "getFixture", "setDensity", 2, 1, -2.5e-7f));
        doc.pushCommand(new SetCursorPositionCommand(&doc, b2Vec2(0.5f, 1e-5f), b2Vec2(123.456f, -0.25f)));
        ReplayRecorder replay;
        EXPECT_TRUE(doc.undo());
        // QUndoStack::count includes steps that were undone, so the texts are still there after
        // the undo above.
        for (int i = 0; i < doc.getUndoStack()->count(); i++)
            steps << doc.getUndoStack()->text(i);
        QStringList lines = readAll(doc.getScriptLogFileName()).split('\n');
        lines.removeFirst();
        return lines;
    };
    QStringList plainSteps;
    const QStringList plain = session("plain.kelp", plainSteps);
    ASSERT_TRUE(plain.join('\n').contains("getBody(1).setAngle(0.75);")) << plain.join('\n').toStdString();
    // Nine significant digits identify a float exactly, which is why -2.5e-7f appears as
    // -2.49999999e-07 while 0.75 stays short.
    ASSERT_TRUE(plain.join('\n').contains("setDensity(-2.49999999e-07);")) << plain.join('\n').toStdString();

    // The plain session has to be finished before this point, or both runs would use the same
    // number format and the comparison would prove nothing.
    DecimalComma comma;
    SKIP_WITHOUT_DECIMAL_COMMA(comma);
    QStringList commaSteps;
    EXPECT_EQ(plain, session("comma.kelp", commaSteps));
    EXPECT_EQ(plainSteps, commaSteps);
}

// Rotation keeps the newest copies of this log and nothing else is touched,
// whatever characters the scene name holds.
TEST_F(ActionLog, RotationKeepsTheNewestCopiesAndTouchesNoOtherFile)
{
    // These names hold characters with a meaning elsewhere: %1 and %2 are QString::arg
    // placeholders, while brackets, plus and dot are special in regular expressions. A name used
    // unescaped in either would find the wrong files or none.
    const char* const names[] = {"level1.kelp", "le%2vel(1)+[a].kelp", "a.b.kelp", "%1-%2.kelp"};
    for (const char* name : names) {
        const QString sceneName = QString::fromUtf8(name);
        QTemporaryDir dir;
        g_backupFolderLocation = dir.path();
        EditorDocument doc;
        doc.setFilename(scene(sceneName));
        // Inside the chosen folder, named after the scene (and its path).
        const QString folder = doc.getBackupsFolder();
        EXPECT_EQ(dir.path(), QFileInfo(folder).path()) << name;
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(sceneName + "-")) << name;
        EXPECT_TRUE(folder.endsWith("-backups")) << name;
        // Nothing has been logged yet, so the folder must be made by hand before the files can be
        // placed in it.
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString base = folder + "/" + sceneName + "-scriptLog";
        // The stamps in the names below agree with the modification times: copy 3 is called
        // -130504-130300 and was modified at 13:03:00.
        const QDateTime start(QDate(2013, 5, 4), QTime(13, 0, 0));

        // Twelve copies, a minute apart (copy 0 the oldest), then the log itself.
        for (int i = 0; i < 12; i++)
            touch(base + "-130504-13" + QString::number(i).rightJustified(2, '0') + "00.ks", start.addSecs(60 * i));
        // Modified at 14:00:00, and rotation names the copy after that time, hence the
        // -130504-140000 expected below. The log becomes the thirteenth copy, so with a limit of
        // 10 the three oldest go, 13:00 to 13:02, and 13:03 is the oldest one kept.
        touch(base + ".ks", start.addSecs(3600));
        // Look-alikes that are not copies of this log.
        QStringList decoys = {folder + "/other-scriptLog-130504-130000.ks", base + "-130504-130000.txt",
                              base + "-13050-130000.ks", folder + "/" + sceneName + "X-scriptLog-130504-130000.ks"};
        if (sceneName.contains('.'))
            decoys << folder + "/" + QString(sceneName).replace('.', 'X') + "-scriptLog-130504-130000.ks";
        // An hour older than the oldest copy, so a decoy mistaken for a copy would be among the
        // first to be deleted.
        for (const QString& decoy : decoys)
            touch(decoy, start.addSecs(-3600));

        doc.rotateScriptLog();

        QStringList copies;
        for (const QString& file : QDir(folder).entryList(QDir::Files)) {
            // The 27 characters after the scene name are "-scriptLog-" (11), the stamp (13) and
            // ".ks" (3). The decoy with the five-digit date has 26 and is left out, as is the
            // current log, which has no stamp.
            if (file.startsWith(sceneName + "-scriptLog-") && file.endsWith(".ks") && file.size() == sceneName.size() + 27)
                copies << file;
        }
        EXPECT_EQ(10, copies.size()) << name;
        EXPECT_TRUE(copies.contains(sceneName + "-scriptLog-130504-140000.ks")) << name; // the previous log
        EXPECT_FALSE(copies.contains(sceneName + "-scriptLog-130504-130000.ks")) << name;
        EXPECT_FALSE(copies.contains(sceneName + "-scriptLog-130504-130200.ks")) << name;
        EXPECT_TRUE(copies.contains(sceneName + "-scriptLog-130504-130300.ks")) << name;
        for (const QString& decoy : decoys)
            EXPECT_TRUE(QFile::exists(decoy)) << decoy.toStdString();
        EXPECT_TRUE(readAll(base + ".ks").startsWith("//Started script log at ")) << name;
    }
}

TEST_F(ActionLog, AMissingPreferenceFolderIsReportedAndNothingIsCreated)
{
    g_backupFolderLocation = m_dir.filePath("missing");
    LogCapture log;
    EditorDocument doc;
    doc.setFilename(scene("level1.kelp"));
    doc.logAction("getBody(1).delete();");
    EXPECT_TRUE(log.text().contains("Could not find backups directory : " + m_dir.filePath("missing")));
    // The temporary folder must stay empty: neither the missing folder nor a replacement beside
    // the scene may appear.
    EXPECT_EQ(QStringList(), QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// An untitled scene has no folder of its own: its log goes to the preferred
// backup folder, else beside the settings, and never into the working folder.
TEST_F(ActionLog, AnUntitledSceneLogsWhereTheSettingsSay)
{
    QTemporaryDir working;
    const QString previous = QDir::currentPath();
    // An empty folder becomes the current one, so a log written to a relative path would show up
    // in the listing below.
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    for (bool preferred : {false, true}) {
        g_backupFolderLocation = preferred ? m_dir.filePath("chosen") : QString();
        // The preferred folder has to exist beforehand, since a missing one is reported and not
        // created. The default location is left to the document.
        if (preferred)
            ASSERT_TRUE(QDir().mkpath(g_backupFolderLocation));
        const QString location =
            preferred ? g_backupFolderLocation : QDir(settingsFolder()).filePath(QStringLiteral("backups"));
        EditorDocument doc;
        doc.logAction("getBody(1).delete();");
        const QString name = doc.getUntitledName();
        EXPECT_EQ(location + "/" + name + "-backups", doc.getBackupsFolder()) << preferred;
        EXPECT_TRUE(readAll(doc.getScriptLogFileName()).endsWith("getBody(1).delete();\n")) << preferred;
        EXPECT_EQ(QStringList(), QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) << preferred;
    }
    // Done before the temporary folder is removed at the end of the test, so that the process
    // isn't left in a folder that no longer exists.
    QDir::setCurrent(previous);
}

// Scenes of one name in different folders keep their logs apart there.
TEST_F(ActionLog, ThePreferenceFolderHoldsOneFolderPerSceneFile)
{
    g_backupFolderLocation = m_dir.filePath("bk");
    ASSERT_TRUE(QDir().mkpath(g_backupFolderLocation));
    ASSERT_TRUE(QDir().mkpath(scene("a")));
    ASSERT_TRUE(QDir().mkpath(scene("b")));
    g_maxScriptLogFileBackups = 0;
    EditorDocument first;
    first.setFilename(scene("a/level.kelp"));
    EditorDocument second;
    second.setFilename(scene("b/level.kelp"));
    first.logAction("a();");
    second.logAction("b();");
    // Rotation prunes the copies of its own log only.
    first.rotateScriptLog();
    // Written after the rotation, so it lands in the fresh log, below the new header.
    first.logAction("c();");

    // (The documents were untitled for a moment and have their folders too.)
    const QStringList folders = QDir(g_backupFolderLocation).entryList({"level.kelp*"}, QDir::Dirs);
    ASSERT_EQ(2, folders.size()) << folders.join(' ').toStdString();
    for (const QString& folder : folders)
        EXPECT_TRUE(folder.endsWith("-backups")) << folder.toStdString();
    EXPECT_NE(first.getBackupsFolder(), second.getBackupsFolder());
    EXPECT_TRUE(readAll(first.getScriptLogFileName()).endsWith("c();\n"));
    EXPECT_FALSE(readAll(first.getScriptLogFileName()).contains("b();"));
    // An exact match, because logAction alone writes no header. It also shows that rotating the
    // other log left this one as it was.
    EXPECT_EQ(QString("b();\n"), readAll(second.getScriptLogFileName()));

    // The name is the same each time it is asked for.
    EditorDocument again;
    again.setFilename(scene("a/level.kelp"));
    // A third document opened on the same path gets the same folder, so the name depends on the
    // path and not on the document object.
    EXPECT_EQ(first.getBackupsFolder(), again.getBackupsFolder());
}

} // namespace
