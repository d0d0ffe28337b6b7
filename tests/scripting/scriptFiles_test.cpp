// Files from scripts: where names lead, what reading gives, and that a write
// replaces a file whole or not at all.

#include "scriptHostScene.h"

#include "scripting/scriptInclude.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives each test its own temporary folder and a document named as if saved in "scenes" inside it.
// Only the name is set; no scene file is written, so tests can list the folder and find just their
// own files.
struct ScriptFiles : ScriptHostScene
{
    ScriptFiles()
    {
        QDir(folder.path()).mkpath(QStringLiteral("scenes/sub"));
        doc.setFilename(folder.filePath(QStringLiteral("scenes/scene.kelp")));
    }

    // Leads from the temporary folder, not from the scene's: what a script calls "near.txt" is
    // "scenes/near.txt" here.
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    // A failed ASSERT leaves only this function and not the calling test, which then goes on with
    // the failure recorded.
    static void put(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(bytes.size(), f.write(bytes));
    }

    // The marker text keeps a missing file apart from an empty one, which would otherwise compare
    // equal.
    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }

    // Returns whether the script ran to its end, and reports failed expect() calls separately. The
    // list is cleared so that one failure is not reported again by the next call.
    bool expectations(const QString& script)
    {
        const bool ran = run(script);
        EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("; ").toStdString();
        scripthost::failures().clear();
        return ran;
    }

    QTemporaryDir folder;
};

TEST_F(ScriptFiles, NamesResolveAgainstTheScenesFolder)
{
    // One file beside the scene, one above it and one below, so each kind of relative name has its
    // own content to be recognised by.
    put(path("scenes/near.txt"), "near");
    put(path("far.txt"), "far");
    put(path("scenes/sub/deep.txt"), "deep");
    ASSERT_TRUE(expectations("expect(readFile('near.txt') == 'near', 'beside the scene');"
                             "expect(readFile('./sub/../near.txt') == 'near', 'cleaned');"
                             "expect(readFile('../far.txt') == 'far', 'up one');"
                             "expect(readFile('sub/deep.txt') == 'deep', 'down one');"
                             "expect(fileExists('near.txt') && !fileExists('sub'), 'fileExists');"
                             "expect(dirExists('sub') && !dirExists('near.txt') && !dirExists('none'), 'dirExists');"
                             "expect(writeFile('sub/new.txt', 'made'), 'written');"));
    EXPECT_EQ(QByteArray("made"), contents(path("scenes/sub/new.txt")));
    const QString absolute = path("far.txt");
    ASSERT_TRUE(expectations(QStringLiteral("expect(readFile('%1') == 'far', 'absolute');").arg(absolute)));
}

TEST_F(ScriptFiles, AnUntitledScenesNamesResolveAgainstTheWorkingFolder)
{
    // Without a file name there is no scene folder to start from. The working folder is not a
    // temporary one, so the file is removed both before and after the test.
    doc.setFilename(QString());
    const QString name = QStringLiteral("kelp-untitled-scene-file.txt");
    const QString file = QDir::current().filePath(name);
    QFile::remove(file);
    ASSERT_TRUE(expectations(QStringLiteral("expect(writeFile('%1', 'here'), 'written');"
                                            "expect(readFile('%1') == 'here', 'read');")
                                 .arg(name)));
    EXPECT_EQ(QByteArray("here"), contents(file));
    QFile::remove(file);
}

TEST_F(ScriptFiles, AWriteReplacesTheWholeFile)
{
    // Much longer than what follows, so a write that did not cut the file would leave a tail of x.
    put(path("scenes/long.txt"), QByteArray(10000, 'x'));
    ASSERT_TRUE(expectations("expect(writeFile('long.txt', 'short'), 'first');"
                             "expect(writeFile('long.txt', 'shorter\\x00end'), 'second');"));
    // The zero byte counts as content: 7 + 1 + 3 = 11 bytes. The length is given because the text
    // would otherwise end at the zero.
    EXPECT_EQ(QByteArray("shorter\0end", 11), contents(path("scenes/long.txt")));
    // Nothing left beside it.
    EXPECT_EQ(QStringList{"long.txt"}, QDir(path("scenes")).entryList(QDir::Files, QDir::Name));
}

TEST_F(ScriptFiles, AFailedWriteSaysWhereAndMakesNoFolder)
{
    // One name in a folder that does not exist, and one that is itself a folder.
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"missing/out.txt", "scenes/missing/out.txt"},
        {"sub", "scenes/sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The script must still run to its end: a failed write returns false and does not stop it.
        ASSERT_TRUE(expectations(QStringLiteral("expect(!writeFile('%1', 'x'), 'refused');").arg(c.name)));
        EXPECT_TRUE(log.text().contains(QStringLiteral("WARNING]: Could not")));
        EXPECT_TRUE(log.text().contains(path(c.path))) << log.text().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path("scenes/missing")));
    EXPECT_TRUE(QFileInfo(path("scenes/sub")).isDir());
}

TEST_F(ScriptFiles, ReadingGivesEveryByteOrNothing)
{
    // 4 bytes, 6 of " text " and 3 more make 13. Several are not valid UTF-8, so a detour through
    // a QString would change them, and the zeros at both ends would show a text cut short.
    QByteArray binary("\x00\xff\xfe\x80 text \xc3\x28\x00", 13);
    put(path("scenes/binary.bin"), binary);
    put(path("scenes/empty.txt"), QByteArray());
    ASSERT_TRUE(expectations("string b = readFile('binary.bin');"
                             "expect(b.length() == 13, 'all bytes: ' + b.length());"
                             "expect(b[0] == 0 && b[1] == 255 && b[12] == 0, 'unchanged');"
                             "expect(writeFile('copy.bin', b), 'copied');"
                             "expect(readFile('empty.txt') == '', 'empty');"));
    EXPECT_EQ(binary, contents(path("scenes/copy.bin")));

    // A folder gets the same warning as a missing file, and the warning names the full path, not
    // the name the script gave.
    const struct {
        const char* name;
        const char* path;
    } failing[] = {
        {"sub", "scenes/sub"},
        {"nothing.txt", "scenes/nothing.txt"},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ASSERT_TRUE(expectations(QStringLiteral("expect(readFile('%1') == '', 'empty text');").arg(c.name)));
        EXPECT_TRUE(log.text().contains(QStringLiteral("WARNING]: File '%1' does not exist").arg(path(c.path))))
            << log.text().toStdString();
    }
}

// A file too large to read whole is refused by name and size, not read as empty.
TEST_F(ScriptFiles, AFileTooLargeToReadIsRefusedWithAWarning)
{
    // The first size is one byte over the limit. The second, 3221225472, does not fit a signed
    // 32-bit integer, so a size narrowed on the way would be reported wrongly.
    const qint64 sizes[] = {g_maxReadFileBytes + 1, qint64(3) << 30};
    for (qint64 size : sizes) {
        SCOPED_TRACE(size);
        QFile huge(path("scenes/huge.bin"));
        // Sparse: no disk is used.
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(size));
        huge.close();
        LogCapture log;
        ASSERT_TRUE(expectations("expect(readFile('huge.bin') == '', 'nothing read');"));
        EXPECT_TRUE(log.text().contains(QStringLiteral("WARNING]: The file '%1' is %2 bytes, more than the %3 bytes it may be.")
                                            .arg(path("scenes/huge.bin"))
                                            .arg(size)
                                            .arg(g_maxReadFileBytes)))
            << log.text().toStdString();
    }
}

// The process dies at a moment of its choosing while it rewrites a file over
// and over: the file then holds the old or the new text, never a mix or a part.
TEST_F(ScriptFiles, AKilledWriteLeavesTheOldOrTheNewContent)
{
    // The texts differ in both length (3 and 5 MiB) and letter, so neither a part nor a mix can
    // equal one of them.
    const QByteArray oldText(3 << 20, 'o');
    const QByteArray newText(5 << 20, 'n');
    put(path("scenes/source.bin"), newText);
    const QString target = path("scenes/target.bin");
    int sawNew = 0;
    // The last round waits until a write has landed, however slow the
    // machine, so that the writes are seen to happen at all.
    const int untilWritten = -1;
    for (int delayMs : {0, 1, 3, 7, 15, 30, 60, 120, 400, untilWritten}) {
        SCOPED_TRACE(delayMs);
        // Every round starts from the old text again; otherwise a new text left by the round
        // before would be counted as this one's.
        put(target, oldText);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end, so _exit is reached only if the script stops by itself. Unlike
            // a return, _exit runs no destructors, which in the child would delete the temporary
            // folder the parent still uses.
            run("string s = readFile('source.bin'); for (;;) { writeFile('target.bin', s); }");
            _exit(1);
        }
        if (delayMs == untilWritten) {
            // Looks every 20 ms, for about two minutes at most, so the test cannot hang if no
            // write ever lands.
            for (int waitedMs = 0; waitedMs < 120000 && contents(target) != newText; waitedMs += 20)
                usleep(20 * 1000);
        } else {
            usleep(useconds_t(delayMs) * 1000);
        }
        // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up a write.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // Fails if the child had ended by itself through _exit(1), in which case nothing would
        // have been interrupted.
        ASSERT_TRUE(WIFSIGNALED(status));
        const QByteArray content = contents(target);
        EXPECT_TRUE(content == oldText || content == newText) << "size " << content.size();
        sawNew += content == newText;
    }
    // The writes did happen.
    EXPECT_GT(sawNew, 0);
}

} // namespace
