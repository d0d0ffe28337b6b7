// The backups a save made by the user keeps of the scene file it replaces.

#include "app/Settings.h"
#include "app/backupFiles.h"
#include "document/EditorDocument.h"
#include "support/LogCapture.h"
#include "serialization/saveSceneKeepingBackup.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

struct SceneBackups : ::testing::Test
{
    SceneBackups() : m_oldLocation(g_backupFolderLocation), m_oldMax(g_maxSceneFileBackups)
    {
        g_backupFolderLocation.clear();
        g_maxSceneFileBackups = 3;
    }
    ~SceneBackups() override
    {
        g_backupFolderLocation = m_oldLocation;
        g_maxSceneFileBackups = m_oldMax;
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A scene file as an earlier save left it, last changed at the given time.
    void earlierSave(const QByteArray& text, const QDateTime& modified)
    {
        QFile file(scene);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.flush(); // a write after setting the time would set it again
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    static QByteArray readAll(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QStringList backups(const QString& folder) const
    {
        return QDir(folder).entryList({QStringLiteral("level-*.kelp")}, QDir::Files, QDir::Name);
    }

    static struct stat statOf(const QString& file)
    {
        struct stat info {};
        EXPECT_EQ(0, ::stat(QFile::encodeName(file).constData(), &info)) << file.toStdString();
        return info;
    }

    QTemporaryDir m_dir;
    QString scene = path(QStringLiteral("level.kelp"));
    EditorDocument doc;
    QString m_oldLocation;
    int m_oldMax;
};

const QDateTime s_march5(QDate(2024, 3, 5), QTime(6, 7, 8));

TEST_F(SceneBackups, TheReplacedFileIsKeptUnderItsTimeBesideTheScene)
{
    earlierSave("earlier", s_march5);
    struct stat before {};
    ASSERT_EQ(0, ::stat(QFile::encodeName(scene).constData(), &before));

    ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));

    const QString folder = path(QStringLiteral("level.kelp-backups"));
    ASSERT_EQ(QStringList{"level-240305-060708.kelp"}, backups(folder));
    const QString backup = folder + "/level-240305-060708.kelp";
    EXPECT_EQ(QByteArray("earlier"), readAll(backup));
    EXPECT_TRUE(readAll(scene).startsWith('{'));
    // On one disk the earlier file itself is kept, not a copy of it.
    struct stat kept {};
    ASSERT_EQ(0, ::stat(QFile::encodeName(backup).constData(), &kept));
    EXPECT_EQ(before.st_ino, kept.st_ino);
    EXPECT_EQ(1u, kept.st_nlink);
}

TEST_F(SceneBackups, OnlyTheNewestStay)
{
    const QString folder = path(QStringLiteral("level.kelp-backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The script log's copies live in the same folder and are not counted.
    QFile decoy(folder + "/level.kelp-scriptLog-240101-000000.ks");
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    decoy.close();

    for (int day = 1; day <= 5; day++) {
        earlierSave(QByteArray::number(day), QDateTime(QDate(2024, 3, day), QTime(12, 0)));
        ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));
    }
    EXPECT_EQ((QStringList{"level-240303-120000.kelp", "level-240304-120000.kelp", "level-240305-120000.kelp"}),
              backups(folder));
    EXPECT_EQ(QByteArray("5"), readAll(folder + "/level-240305-120000.kelp"));
    EXPECT_TRUE(decoy.exists());

    // Fewer wanted: the next save prunes to the new count.
    g_maxSceneFileBackups = 1;
    earlierSave("6", QDateTime(QDate(2024, 3, 6), QTime(12, 0)));
    ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));
    EXPECT_EQ(QStringList{"level-240306-120000.kelp"}, backups(folder));
}

TEST_F(SceneBackups, NothingIsKeptForANewFileOrWhenNoneAreWanted)
{
    ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("level.kelp-backups"))));

    g_maxSceneFileBackups = 0;
    earlierSave("earlier", s_march5);
    ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("level.kelp-backups"))));
}

TEST_F(SceneBackups, TheChosenLocationKeepsSameNamedScenesApart)
{
    g_backupFolderLocation = path(QStringLiteral("bk"));
    ASSERT_TRUE(QDir().mkpath(g_backupFolderLocation));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("other"))));
    const QString otherScene = path(QStringLiteral("other/level.kelp"));
    earlierSave("other", s_march5);
    ASSERT_TRUE(QFile::rename(scene, otherScene));
    earlierSave("mine", s_march5);

    ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));
    ASSERT_TRUE(saveSceneKeepingBackup(&doc, otherScene));

    const QString mine = backupsFolderForScene(scene);
    const QString theirs = backupsFolderForScene(otherScene);
    ASSERT_NE(mine, theirs);
    EXPECT_EQ(QByteArray("mine"), readAll(mine + "/level-240305-060708.kelp"));
    EXPECT_EQ(QByteArray("other"), readAll(theirs + "/level-240305-060708.kelp"));
    EXPECT_EQ(2, QDir(g_backupFolderLocation).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

TEST_F(SceneBackups, ABackupThatCannotBeMadeWarnsAndTheSaveGoesOn)
{
    g_backupFolderLocation = path(QStringLiteral("missing"));
    earlierSave("earlier", s_march5);
    LogCapture log(LL_WARNING);
    EXPECT_TRUE(saveSceneKeepingBackup(&doc, scene));
    EXPECT_TRUE(log.text().contains("Could not find backups directory : " + g_backupFolderLocation));
    EXPECT_TRUE(readAll(scene).startsWith('{'));
    EXPECT_FALSE(QFileInfo::exists(g_backupFolderLocation));
}

// Whatever way the scene is reached, every backup is a file of its own
// holding the version that its save replaced: three saves, three versions.
TEST_F(SceneBackups, EachSaveKeepsTheVersionItReplacedAsAFileOfItsOwn)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("real"))));
    const QString target = path(QStringLiteral("real/level.kelp"));
    const struct {
        const char* how;
        QString reached; // the scene's path as the user opened it
        QString linkTo;  // what that path links to; nothing for the file itself
    } cases[] = {
        {"plain file", target, QString()},
        {"relative link", path(QStringLiteral("level.kelp")), QStringLiteral("real/level.kelp")},
        {"absolute link", path(QStringLiteral("level.kelp")), target},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QFile::remove(path(QStringLiteral("level.kelp")));
        QDir(backupsFolderForScene(c.reached)).removeRecursively();
        if (!c.linkTo.isEmpty())
            ASSERT_TRUE(QFile::link(c.linkTo, c.reached));
        scene = target;
        for (int day = 1; day <= 3; day++) {
            earlierSave(QByteArray::number(day), QDateTime(QDate(2024, 3, day), QTime(12, 0)));
            ASSERT_TRUE(saveSceneKeepingBackup(&doc, c.reached));
        }
        EXPECT_EQ(c.linkTo.isEmpty(), !QFileInfo(c.reached).isSymLink());
        EXPECT_TRUE(readAll(target).startsWith('{'));
        const QString folder = backupsFolderForScene(c.reached);
        ASSERT_EQ((QStringList{"level-240301-120000.kelp", "level-240302-120000.kelp", "level-240303-120000.kelp"}),
                  backups(folder));
        for (int day = 1; day <= 3; day++) {
            const QString backup = folder + QStringLiteral("/level-2403%1-120000.kelp").arg(day, 2, 10, QLatin1Char('0'));
            EXPECT_FALSE(QFileInfo(backup).isSymLink());
            EXPECT_TRUE(QFileInfo(backup).isFile());
            EXPECT_EQ(QByteArray::number(day), readAll(backup));
            EXPECT_NE(statOf(target).st_ino, statOf(backup).st_ino);
        }
        // Nothing else is left in the folder, hidden or not.
        EXPECT_EQ(3, QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size());
    }
}

// A scene file with a name of the user's elsewhere could be rewritten through
// it: its backup is a copy.
TEST_F(SceneBackups, AFileWithAnotherNameIsCopied)
{
    earlierSave("earlier", s_march5);
    const QString otherName = path(QStringLiteral("elsewhere.kelp"));
    ASSERT_EQ(0, ::link(QFile::encodeName(scene).constData(), QFile::encodeName(otherName).constData()));

    ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));

    const QString backup = path(QStringLiteral("level.kelp-backups/level-240305-060708.kelp"));
    EXPECT_EQ(QByteArray("earlier"), readAll(backup));
    EXPECT_NE(statOf(otherName).st_ino, statOf(backup).st_ino);
    EXPECT_EQ(1u, statOf(backup).st_nlink);
    // The copy carries the time the backups are pruned by.
    EXPECT_EQ(s_march5, QFileInfo(backup).lastModified());
}

// A save that cannot be written (the size limit of the process, as a full
// disk) leaves the scene's file as it was and no backup that shares it.
TEST_F(SceneBackups, AFailedSaveKeepsNothing)
{
    earlierSave("earlier", s_march5);
    const struct stat before = statOf(scene);
    QString failure;
    rlimit old {};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &old));
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 16;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limited));
    const bool saved = saveSceneKeepingBackup(&doc, scene, &failure);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(failure.contains(scene)) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("File too large"))) << failure.toStdString();

    EXPECT_EQ(QByteArray("earlier"), readAll(scene));
    const struct stat after = statOf(scene);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(1u, after.st_nlink);
    const QString folder = path(QStringLiteral("level.kelp-backups"));
    EXPECT_EQ(QStringList(), QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System));

    // The next save that works keeps the version it replaced.
    ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));
    EXPECT_EQ(QStringList{"level-240305-060708.kelp"}, backups(folder));
    EXPECT_EQ(QByteArray("earlier"), readAll(folder + "/level-240305-060708.kelp"));
}

} // namespace
