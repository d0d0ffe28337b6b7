// The backups a save made by the user keeps of the scene file it replaces.

#include "app/Settings.h"
#include "app/ScopedValue.h"
#include "app/backupFiles.h"
#include "document/EditorDocument.h"
#include "support/LockHolderProcess.h"
#include "support/LogCapture.h"
#include "support/TestUserInterface.h"
#include "serialization/saveSceneKeepingBackup.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Root may write anywhere: while this lives, the calling thread obeys the
// permissions of files and folders as anybody else does.
class ObeyingPermissions
{
public:
    ObeyingPermissions()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~ObeyingPermissions()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    ObeyingPermissions(const ObeyingPermissions&) = delete;
    ObeyingPermissions& operator=(const ObeyingPermissions&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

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
    EXPECT_TRUE(log.text().contains(
        QStringLiteral("the backup folder '%1' chosen in the preferences does not exist").arg(g_backupFolderLocation)));
    EXPECT_TRUE(readAll(scene).startsWith('{'));
    EXPECT_FALSE(QFileInfo::exists(g_backupFolderLocation));
}

// A version is kept whatever its file time (a copy that kept its time, an
// unpacked archive, a sync tool), and the backups go in the order they were
// made: those an earlier kelp left, timed by their versions, first.
TEST_F(SceneBackups, TheReplacedVersionStaysWhateverItsTimeAndTheFirstMadeGoFirst)
{
    g_maxSceneFileBackups = 2;
    const QString folder = path(QStringLiteral("level.kelp-backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int day : {1, 2}) {
        QFile old(folder + QStringLiteral("/level-24030%1-120000.kelp").arg(day));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray::number(day));
        old.flush();
        ASSERT_TRUE(old.setFileTime(QDateTime(QDate(2024, 3, day), QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    const struct {
        const char* version;
        QDateTime modified;
        QStringList kept;
    } saves[] = {
        {"restored", QDateTime(QDate(2023, 6, 1), QTime(8, 0)), {"level-230601-080000.kelp", "level-240302-120000.kelp"}},
        {"next", QDateTime(QDate(2024, 3, 5), QTime(12, 0)), {"level-230601-080000.kelp", "level-240305-120000.kelp"}},
        {"older still", QDateTime(QDate(2022, 1, 1), QTime(9, 0)), {"level-220101-090000.kelp", "level-240305-120000.kelp"}},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.version);
        earlierSave(save.version, save.modified);
        ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));
        EXPECT_EQ(save.kept, backups(folder));
        const QString name = save.modified.toString(QStringLiteral("'level-'yyMMdd-hhmmss'.kelp'"));
        EXPECT_EQ(QByteArray(save.version), readAll(folder + '/' + name));
    }
}

// Two versions of one second both stay: the later one takes the next free
// second's name. A version already kept under its name is kept once, and
// counts as just made.
TEST_F(SceneBackups, VersionsOfOneSecondAreEachKeptOnce)
{
    const QString folder = path(QStringLiteral("level.kelp-backups"));
    for (const char* version : {"first", "second", "third"}) {
        earlierSave(version, s_march5);
        ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));
    }
    const QStringList three{"level-240305-060708.kelp", "level-240305-060709.kelp", "level-240305-060710.kelp"};
    ASSERT_EQ(three, backups(folder));
    EXPECT_EQ(QByteArray("first"), readAll(folder + "/level-240305-060708.kelp"));
    EXPECT_EQ(QByteArray("second"), readAll(folder + "/level-240305-060709.kelp"));
    EXPECT_EQ(QByteArray("third"), readAll(folder + "/level-240305-060710.kelp"));

    // "first" comes back (a backup copied over the scene, times kept): no new
    // backup, and the old one is now the newest.
    g_maxSceneFileBackups = 2;
    earlierSave("first", s_march5);
    ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));
    EXPECT_EQ((QStringList{"level-240305-060708.kelp", "level-240305-060710.kelp"}), backups(folder));
}

// Scene names up to the longest the system takes: the scene saves again and
// again, and its backups are kept, under names shortened to fit where the
// usual ones would not (the base cut short, a hash of it, the time stamp),
// pruned as the usual ones are. Names that fit keep their usual form.
TEST_F(SceneBackups, LongNamesSaveAgainAndKeepTheirBackups)
{
    const auto named = [](int bytes) {
        // A two-byte letter inside, so that cutting short must respect characters.
        return QStringLiteral("\u00e9") + QString(bytes - 2 - 5, QLatin1Char('n')) + QStringLiteral(".kelp");
    };
    const struct {
        int bytes;
        bool preference;
        bool usualFolder;  // the folder keeps its usual name
        bool usualBackups; // the backups keep their usual names
    } cases[] = {
        {241, false, true, true}, // a backup's name is 255 bytes
        {242, false, true, false},
        {247, false, true, false}, // the folder's name is 255 bytes
        {248, false, false, false},
        {255, false, false, false},
        {238, true, true, true},
        {239, true, false, true},
        {255, true, false, false},
    };
    g_maxSceneFileBackups = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + (c.preference ? " bytes, chosen location" : " bytes"));
        QTemporaryDir dir;
        scene = dir.filePath(named(c.bytes));
        ASSERT_EQ(c.bytes, QFileInfo(scene).fileName().toUtf8().size());
        g_backupFolderLocation = c.preference ? dir.filePath(QStringLiteral("bk")) : QString();
        if (c.preference)
            ASSERT_TRUE(QDir().mkpath(g_backupFolderLocation));
        for (int day = 1; day <= 3; day++) {
            earlierSave(QByteArray::number(day), QDateTime(QDate(2024, 3, day), QTime(12, 0)));
            QString failure;
            ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene, &failure)) << failure.toStdString();
            EXPECT_TRUE(readAll(scene).startsWith('{'));
        }
        const QString folder = backupsFolderForScene(scene);
        const QString name = QFileInfo(scene).fileName();
        EXPECT_EQ(c.usualFolder, c.preference ? QFileInfo(folder).fileName().startsWith(name + '-')
                                              : folder == scene + QStringLiteral("-backups"));
        ASSERT_TRUE(QFileInfo(folder).isDir());
        EXPECT_LE(QFileInfo(folder).fileName().toUtf8().size(), 255);
        const QStringList kept = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        ASSERT_EQ(2, kept.size()) << kept.join(' ').toStdString();
        const QString base = QFileInfo(scene).completeBaseName();
        for (int i = 0; i < 2; i++) {
            const QString stamp = QStringLiteral("-24030%1-120000.kelp").arg(i + 2);
            EXPECT_TRUE(kept[i].endsWith(stamp)) << kept[i].toStdString();
            EXPECT_EQ(c.usualBackups, kept[i] == base + stamp) << kept[i].toStdString();
            EXPECT_LE(kept[i].toUtf8().size(), 255);
            EXPECT_EQ(QByteArray::number(i + 2), readAll(folder + '/' + kept[i]));
        }
        // One stem for all of them, the scene's own beginning.
        EXPECT_EQ(kept[0].chopped(19), kept[1].chopped(19));
        EXPECT_TRUE(base.startsWith(kept[0].chopped(19).section(QLatin1Char('~'), 0, 0)));
    }
}

// However a backup fails, the save goes on; the person is told why, in a box
// the first time for the scene (again only once a backup was kept in
// between), and in a WARNING every time.
TEST_F(SceneBackups, ASaveThatKeepsNoBackupSaysWhyOncePerScene)
{
    const auto chmodFolder = [](SceneBackups& t, mode_t mode) {
        ASSERT_EQ(0, ::chmod(QFile::encodeName(backupsFolderForScene(t.scene)).constData(), mode));
    };
    const struct {
        const char* how;
        std::function<void(SceneBackups&)> make; // the cause
        std::function<void(SceneBackups&)> mend; // none: it stays
        QString reason;
    } cases[] = {
        {"a file named like the backups folder",
         [](SceneBackups& t) {
             ASSERT_TRUE(QDir(backupsFolderForScene(t.scene)).removeRecursively());
             QFile file(backupsFolderForScene(t.scene));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         [](SceneBackups& t) { ASSERT_TRUE(QFile::remove(backupsFolderForScene(t.scene))); }, "Not a directory"},
        {"the chosen backup folder is missing",
         [](SceneBackups& t) {
             g_backupFolderLocation = QFileInfo(t.scene).dir().filePath(QStringLiteral("bk"));
             ASSERT_TRUE(QDir(g_backupFolderLocation).removeRecursively());
         },
         [](SceneBackups&) { ASSERT_TRUE(QDir().mkpath(g_backupFolderLocation)); }, "does not exist"},
        {"a read-only backups folder",
         [&](SceneBackups& t) {
             ASSERT_TRUE(QDir().mkpath(backupsFolderForScene(t.scene)));
             chmodFolder(t, 0555);
         },
         [&](SceneBackups& t) { chmodFolder(t, 0755); }, "Permission denied"},
        // Its time stamp and suffix alone are longer than a name may be.
        {"a suffix too long for a backup's name",
         [](SceneBackups& t) { t.scene = QFileInfo(t.scene).dir().filePath("s." + QString(240, QLatin1Char('x'))); },
         nullptr, "File name too long"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(QDir().mkpath(path(QString::number(++number))));
        scene = path(QStringLiteral("%1/level.kelp").arg(number));
        g_backupFolderLocation.clear();
        ObeyingPermissions obeying;
        c.make(*this);
        TestUserInterface ui;
        LogCapture log(LL_WARNING);
        const auto save = [&](const char* version) {
            earlierSave(version, s_march5);
            ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));
            EXPECT_TRUE(readAll(scene).startsWith('{'));
        };
        save("first");
        ASSERT_EQ(1u, ui.boxes.size());
        EXPECT_EQ(UserInterface::Warning, ui.boxes[0].icon);
        EXPECT_EQ(QStringLiteral("No backup kept"), ui.boxes[0].title);
        for (const QString& said : {ui.boxes[0].text, log.text()}) {
            EXPECT_TRUE(said.contains(scene)) << said.toStdString();
            EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
        }
        save("second");
        EXPECT_EQ(1u, ui.boxes.size());
        EXPECT_EQ(2, log.text().count(QStringLiteral("saved without a backup")));
        if (!c.mend)
            continue;
        c.mend(*this);
        save("third");
        EXPECT_EQ(1u, ui.boxes.size());
        EXPECT_EQ(QByteArray("third"), readAll(backupsFolderForScene(scene) + "/level-240305-060708.kelp"));
        c.make(*this);
        save("fourth");
        EXPECT_EQ(2u, ui.boxes.size());
    }
    g_backupFolderLocation.clear();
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
// it: its backup is a copy, as private as the scene.
TEST_F(SceneBackups, AFileWithAnotherNameIsCopied)
{
    earlierSave("earlier", s_march5);
    ASSERT_EQ(0, ::chmod(QFile::encodeName(scene).constData(), 0640));
    const QString otherName = path(QStringLiteral("elsewhere.kelp"));
    ASSERT_EQ(0, ::link(QFile::encodeName(scene).constData(), QFile::encodeName(otherName).constData()));

    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));

    const QString backup = path(QStringLiteral("level.kelp-backups/level-240305-060708.kelp"));
    EXPECT_EQ(QByteArray("earlier"), readAll(backup));
    EXPECT_NE(statOf(otherName).st_ino, statOf(backup).st_ino);
    EXPECT_EQ(1u, statOf(backup).st_nlink);
    EXPECT_EQ(0640u, statOf(backup).st_mode & 07777);
    // Named after the version's time, dated when it was made: the order the
    // backups are pruned in.
    EXPECT_LE(before.toMSecsSinceEpoch(), QFileInfo(backup).lastModified().toMSecsSinceEpoch());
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

// A file with the given text and modification time.
void writeDated(const QString& file, const QByteArray& text, const QDateTime& modified)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text);
    out.flush();
    ASSERT_TRUE(out.setFileTime(modified, QFileDevice::FileModificationTime));
}

// What a save killed between its steps leaves (made by hand: the scene, the
// backups folder's pending file, hidden temporary files beside the scene),
// and the next save. Killed after the scene was replaced, the pending file
// holds the only copy of the version before: it is kept as a backup of its
// own, named after its time and not pruned before the older backups. Killed
// before, it holds the scene's own version (a link or a copy), which the
// save keeps once. Temporary files no write holds go; one held by a running
// write (here this test) stays.
TEST_F(SceneBackups, ASaveKilledBetweenItsStepsLosesNoVersion)
{
    const struct {
        const char* killed;
        const char* pending; // "v1" (the version before), "link" or "copy" of the scene
        QStringList kept;
    } cases[] = {
        {"after the rename", "v1",
         {"level-240303-120000.kelp", "level-240305-060708.kelp", "level-240306-120000.kelp"}},
        {"before the rename, linked", "link",
         {"level-240302-120000.kelp", "level-240303-120000.kelp", "level-240306-120000.kelp"}},
        {"before the rename, copied", "copy",
         {"level-240302-120000.kelp", "level-240303-120000.kelp", "level-240306-120000.kelp"}},
    };
    const QString folder = path(QStringLiteral("level.kelp-backups"));
    const QString pending = folder + QStringLiteral("/.level.kelp-saving");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killed);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int day = 1; day <= 3; day++)
            writeDated(folder + QStringLiteral("/level-2403%1-120000.kelp").arg(day, 2, 10, QLatin1Char('0')),
                       "old " + QByteArray::number(day), QDateTime(QDate(2024, 3, day), QTime(12, 0)));
        earlierSave("v2", QDateTime(QDate(2024, 3, 6), QTime(12, 0)));
        if (c.pending == QLatin1String("v1"))
            writeDated(pending, "v1", s_march5);
        else if (c.pending == QLatin1String("link"))
            ASSERT_EQ(0, ::link(QFile::encodeName(scene).constData(), QFile::encodeName(pending).constData()));
        else
            writeDated(pending, "v2", QDateTime(QDate(2024, 3, 6), QTime(12, 0)));
        const QString stale = path(QStringLiteral(".level.kelp.kelp-temp-Stale1"));
        const QString held = path(QStringLiteral(".level.kelp.kelp-temp-Held01"));
        writeDated(stale, "v3 cut sh", s_march5);
        QFile running(held);
        ASSERT_TRUE(running.open(QIODevice::WriteOnly));
        ASSERT_EQ(0, ::flock(running.handle(), LOCK_EX | LOCK_NB));

        ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene));

        EXPECT_EQ(c.kept, backups(folder));
        EXPECT_EQ(QByteArray("v2"), readAll(folder + "/level-240306-120000.kelp"));
        if (c.pending == QLatin1String("v1"))
            EXPECT_EQ(QByteArray("v1"), readAll(folder + "/level-240305-060708.kelp"));
        EXPECT_EQ(c.kept, QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name));
        EXPECT_FALSE(QFileInfo::exists(stale));
        EXPECT_TRUE(QFileInfo::exists(held));
        running.close();
        QFile::remove(held);
    }
}

// Saves keeping backups in one folder take turns across processes (the
// folder is locked while a backup is pending); backups made at once in one
// process share the lock instead of waiting on themselves.
TEST_F(SceneBackups, BackupsInOneFolderTakeTurns)
{
    earlierSave("earlier", s_march5);
    const QString other = path(QStringLiteral("other.kelp"));
    writeDated(other, "other", s_march5);
    const QString folder = path(QStringLiteral("shared-backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto lockedElsewhere = [&] {
        const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(handle, 0);
        const bool locked = ::flock(handle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(handle);
        return locked;
    };
    EXPECT_FALSE(lockedElsewhere());
    {
        PendingBackup first(scene, folder);
        EXPECT_TRUE(first.made());
        EXPECT_TRUE(lockedElsewhere());
        {
            PendingBackup second(other, folder);
            EXPECT_TRUE(second.made());
            EXPECT_TRUE(lockedElsewhere());
        }
        EXPECT_TRUE(lockedElsewhere());
    }
    EXPECT_FALSE(lockedElsewhere());
}

// Another process in the middle of a save of the scene (stopped there)
// holds its backups folder: a save waits for its turn a bounded time, saying
// what it waits for, then leaves the scene's file as it was and says why.
// Once the other lets go, saves keep their backups again.
TEST_F(SceneBackups, ASaveDoesNotWaitForEverForAFolderAnotherProcessHolds)
{
    struct WaitingLabels : TestUserInterface {
        void beginWaiting(const QString& label, bool) override { labels << label; }
        QStringList labels;
    } ui;
    earlierSave("earlier", s_march5);
    const QString folder = backupsFolderForScene(scene);
    ASSERT_TRUE(QDir().mkpath(folder));
    LockHolderProcess other(QFile::encodeName(folder));
    ASSERT_TRUE(other.holding());
    const ScopedValue<int> shortWait(g_backupFolderTurnWaitMs, 200);

    QString failure;
    EXPECT_FALSE(saveSceneKeepingBackup(&doc, scene, &failure));
    EXPECT_EQ(readAll(scene), "earlier");
    EXPECT_TRUE(failure.contains(folder)) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("another kelp"))) << failure.toStdString();
    ASSERT_EQ(ui.labels.size(), 1);
    EXPECT_TRUE(ui.labels[0].contains(QFileInfo(folder).canonicalFilePath())) << ui.labels[0].toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

    other.release();
    ASSERT_TRUE(saveSceneKeepingBackup(&doc, scene, &failure)) << failure.toStdString();
    EXPECT_NE(readAll(scene), "earlier");
    const QStringList kept = backups(folder);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readAll(QDir(folder).filePath(kept[0])), "earlier");
}

} // namespace
