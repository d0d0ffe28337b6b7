// The real program's command line meeting a settings file it may not use,
// and file names that are not UTF-8, given as the shell gives them: bytes.
#include "childHangBound.h"
#include "support/LockHolderProcess.h"
#include "support/pipeDrain.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <json/json.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct RunResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

class CommandLineFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("config/velomar")));
        write("scene.kelp", R"({"metaworld":{}})");
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString settingsFile() const { return path(QStringLiteral("config/velomar/kelp.ini")); }
    QByteArray bytesOf(const QString& name) const { return QFile::encodeName(path(name)); }

    // The name as bytes: this process's own file names are UTF-8.
    QByteArray rawPath(const QByteArray& name) const { return QFile::encodeName(m_dir.path()) + '/' + name; }
    void write(const QByteArray& name, const QByteArray& text) const
    {
        FILE* file = std::fopen(rawPath(name).constData(), "wb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(std::fwrite(text.constData(), 1, size_t(text.size()), file), size_t(text.size()));
        std::fclose(file);
    }

    // The arguments as a shell reads them, so printf can give any bytes.
    RunResult run(const QString& arguments) const
    {
        return runShell(QStringLiteral("exec \"$KELP\" -platform minimal ") + arguments);
    }

    // A shell's script, in which kelp runs the program: its own
    // redirections and commands around the program's run.
    RunResult runShell(const QString& script) const
    {
        QProcess process;
        startShell(process, script, path(QStringLiteral("config")));
        return finish(process);
    }

    // The runs of a table side by side, each as run() gives it, each with a
    // settings folder of its own so that none waits for another's settings.
    // Their results go to files: a pipe is only read once a run has ended.
    std::vector<RunResult> runAll(const QStringList& arguments) const
    {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QString& a : arguments) {
            processes.push_back(std::make_unique<QProcess>());
            const QString config = path(QStringLiteral("config%1").arg(processes.size()));
            startShell(*processes.back(), QStringLiteral("exec \"$KELP\" -platform minimal ") + a, config);
        }
        std::vector<RunResult> results;
        for (auto& process : processes)
            results.push_back(finish(*process));
        return results;
    }

    void startShell(QProcess& process, const QString& script, const QString& configHome) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("KELP"), kelpBinary());
        process.setWorkingDirectory(m_dir.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("kelp() { \"$KELP\" -platform minimal \"$@\"; }\n") + script});
    }

    static RunResult finish(QProcess& process)
    {
        RunResult result;
        // Only a guard against a hang: a pipe once blocked every start for ever.
        if (!process.waitForFinished(s_childHangMs)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The file as one JSON document with nothing around it; null when it is not.
    Json::Value readJson(const QString& name) const
    {
        const QByteArray text = read(name);
        Json::CharReaderBuilder builder;
        builder["failIfExtra"] = true;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(text.constData(), text.constData() + text.size(), &root, &errors))
            return Json::Value();
        return root;
    }

    QTemporaryDir m_dir;
};

TEST_F(CommandLineFiles, ASettingsFileThatIsAPipeOrADeviceIsLeftAloneAndTheRunGoesOn)
{
    ASSERT_EQ(::mkfifo(bytesOf(QStringLiteral("pipe")).constData(), 0600), 0);
    // A null device of its own, where the system lets the test make one.
    const bool device = ::mknod(bytesOf(QStringLiteral("null")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    for (const QString& target : {QStringLiteral("pipe"), QStringLiteral("null")}) {
        if (target == QLatin1String("null") && !device)
            continue;
        SCOPED_TRACE(target.toStdString());
        QFile::remove(settingsFile());
        ASSERT_TRUE(QFile::link(path(target), settingsFile()));
        struct stat before {};
        ASSERT_EQ(::stat(bytesOf(target).constData(), &before), 0);

        const QString warning = QStringLiteral("  WARNING: The settings file '%1' is not a regular file. The program "
                                               "runs on its default settings and leaves the file as it is.\n")
                                    .arg(settingsFile());
        const RunResult help = run(QStringLiteral("-h"));
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.contains(QStringLiteral("Usage: kelp"))) << help.out.toStdString();
        EXPECT_EQ(help.err.toStdString(), warning.toStdString());
        QFile::remove(path(QStringLiteral("out.json")));
        const RunResult exported = run(QStringLiteral("-i scene.kelp -e out.json"));
        EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        EXPECT_EQ(exported.err.toStdString(), warning.toStdString());
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("out.json"))));

        EXPECT_TRUE(QFileInfo(settingsFile()).isSymLink());
        struct stat after {};
        ASSERT_EQ(::stat(bytesOf(target).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

// The warnings of reading and writing the settings come before the mode is
// known; a command-line run shows them as it shows every other warning.
TEST_F(CommandLineFiles, SettingsWarningsReachStandardError)
{
    const struct {
        const char* name;
        std::function<void()> make;
        QStringList warnings;
    } cases[] = {
        { "values that cannot be used",
          [this] {
              write("config/velomar/kelp.ini", "[colors]\nstaticbody=#zzzzzz\n[editing]\nimagerefreshinterval=1e40\n");
          },
          { QStringLiteral("The settings file holds a value for 'editing/imagerefreshinterval' that cannot be used; "
                           "its default is used instead."),
            QStringLiteral("The settings file holds a value for 'colors/staticbody' that cannot be used; its default "
                           "is used instead.") } },
        // Whoever runs the test: a plain file where the settings' folder would be.
        { "a file that cannot be written",
          [this] {
              ASSERT_TRUE(QDir(path(QStringLiteral("config/velomar"))).removeRecursively());
              write("config/velomar", "");
          },
          { QStringLiteral("Could not write the settings file %1; changed preferences are kept only until the program "
                           "exits.").arg(settingsFile()) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        QString expected;
        for (const QString& warning : c.warnings)
            expected += QStringLiteral("  WARNING: ") + warning + QLatin1Char('\n');
        const RunResult result = run(QStringLiteral("-i scene.kelp"));
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err.toStdString(), expected.toStdString());
        // Quiet runs show errors only.
        EXPECT_EQ(run(QStringLiteral("-q -i scene.kelp")).err.toStdString(), "");
    }
}

TEST_F(CommandLineFiles, NamesThatAreNotUtf8ReachTheSystemAsGiven)
{
    write("caf\xe9.ks", "void main() { print(\"ran\"); }\n");
    write("sc\xe8ne.kelp", R"({"metaworld":{}})");
    const RunResult result = run(QStringLiteral(R"x(-v -i "$(printf 'sc\350ne.kelp')" -s "$(printf 'caf\351.ks')" )x"
                                                R"x(-e "$(printf 'r\351sultat.json')")x"));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("  SCRIPT : ran\n"))) << result.out.toStdString();
    EXPECT_EQ(::access(rawPath("r\xe9sultat.json").constData(), F_OK), 0);
    // The folder's own removal reads names as UTF-8.
    for (const char* name : {"caf\xe9.ks", "sc\xe8ne.kelp", "r\xe9sultat.json"})
        ::unlink(rawPath(name).constData());
    // A name that is missing still says so.
    const RunResult missing = run(QStringLiteral(R"x(-i scene.kelp -s "$(printf 'gone\351.ks')")x"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("* ERROR  : Script file 'gone"))) << missing.err.toStdString();
}

// A script that is there but cannot be read whole is an error of that file.
TEST_F(CommandLineFiles, AScriptPastTheLimitFailsTheRunNamingIt)
{
    {
        QFile big(path(QStringLiteral("big.ks")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(16 * 1024 * 1024 + 1)); // sparse: takes no room
    }
    const RunResult result = run(QStringLiteral("-i scene.kelp -s big.ks -e out.json"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.toStdString(),
              QStringLiteral("* ERROR  : The file '%1' is 16777217 bytes, more than the 16777216 bytes it may be.\n")
                  .arg(path(QStringLiteral("big.ks"))).toStdString());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.json"))));
}

// A resave replaces a file as a save in the window does: the version it
// replaces is kept among its backups, whatever the length of the file's name
// (the longest the system takes, 255 bytes, saved again); a backup that
// cannot be kept is a warning on standard error, and the resave is made.
TEST_F(CommandLineFiles, AResaveKeepsTheVersionItReplacesOrSaysWhyNot)
{
    const QByteArray earlier = R"({"earlier":true})";
    for (const QString& name : {QStringLiteral("out.kelp"), QString(250, QLatin1Char('n')) + QStringLiteral(".kelp")}) {
        SCOPED_TRACE(name.size());
        write(name.toUtf8(), earlier);
        for (int time = 1; time <= 2; time++) {
            const RunResult result = run(QStringLiteral("-i scene.kelp -r ") + name);
            EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
            EXPECT_EQ(result.err.toStdString(), "");
            QFile out(path(name));
            ASSERT_TRUE(out.open(QIODevice::ReadOnly));
            EXPECT_TRUE(out.peek(1) == "{" && out.readAll() != earlier);
        }
        // Both versions the two resaves replaced, in a folder beside the file.
        const QStringList folders =
            QDir(m_dir.path()).entryList({name.left(100) + QStringLiteral("*-backups")}, QDir::Dirs);
        ASSERT_EQ(folders.size(), 1);
        QDir folder(path(folders[0]));
        QList<QByteArray> kept;
        for (const QString& backup : folder.entryList(QDir::Files | QDir::Hidden)) {
            QFile file(folder.filePath(backup));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            kept << file.readAll();
        }
        ASSERT_EQ(kept.size(), 2);
        EXPECT_TRUE(kept.contains(earlier));
        EXPECT_FALSE(kept[0] == kept[1]);
    }

    write("blocked.kelp", earlier);
    write("blocked.kelp-backups", "a file, not a folder");
    const RunResult blocked = run(QStringLiteral("-i scene.kelp -r blocked.kelp"));
    EXPECT_EQ(blocked.exitCode, 0);
    EXPECT_EQ(blocked.err.toStdString(), "  WARNING: 'blocked.kelp' was saved without a backup: the backups folder "
                                         "'blocked.kelp-backups' could not be made: Not a directory.\n");
    QFile out(path(QStringLiteral("blocked.kelp")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.peek(1) == "{" && out.readAll() != earlier);
}

// Another kelp stopped in the middle of a save of the scene holds its
// backups folder: the resave waits for its turn a few seconds, then fails
// naming why, and the scene's file stays as it was.
TEST_F(CommandLineFiles, AResaveDoesNotWaitForEverForAnotherKelpsSave)
{
    const QByteArray earlier = R"({"earlier":true})";
    write("out.kelp", earlier);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("out.kelp-backups")));
    LockHolderProcess other(bytesOf(QStringLiteral("out.kelp-backups")));
    ASSERT_TRUE(other.holding());
    const RunResult result = run(QStringLiteral("-q -i scene.kelp -r out.kelp"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("'out.kelp' was not saved: another kelp has held its backups "
                                                   "folder")))
        << result.err.toStdString();
    QFile out(path(QStringLiteral("out.kelp")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), earlier);
    EXPECT_EQ(QDir(path(QStringLiteral("out.kelp-backups"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// What the folder holds, hidden files included, beside the settings and logs.
QStringList folderNames(const QString& folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(QStringLiteral("config"));
    names.removeAll(QStringLiteral("kelp.log"));
    return names;
}

// A level placing piece1.kelp, which places piece2.kelp: a resave or an
// export onto either, by any spelling, is refused as one onto the input is,
// before anything is written (the other results asked for included), naming
// the piece. Nothing is left in the folder, no backups folder either.
TEST_F(CommandLineFiles, ResultsOntoAScenePlacedAsAnObjectAreRefusedBeforeWriting)
{
    const QByteArray piece2 = R"({"metaworld":{"metabody":[{"id":1,"type":"static","fixture":[{"id":1,"shapes":[)"
                              R"({"type":"circle","radius":0.5}],"vertices":{"x":[0],"y":[0]}}]}]}})";
    const auto placing = [](const char* file) {
        return QByteArray(R"({"metaworld":{"metaobject":[{"id":1,"file":")") + file
               + R"(","position":{"x":2,"y":0},"scale":1}]}})";
    };
    write("piece2.kelp", piece2);
    write("piece1.kelp", placing("piece2.kelp"));
    write("level.kelp", placing("piece1.kelp"));
    ASSERT_TRUE(QFile::link(QStringLiteral("piece2.kelp"), path(QStringLiteral("link.kelp"))));
    ASSERT_EQ(
        ::link(bytesOf(QStringLiteral("piece2.kelp")).constData(), bytesOf(QStringLiteral("hard.kelp")).constData()), 0);
    const QStringList before = folderNames(m_dir.path());
    const QString one = QFileInfo(path(QStringLiteral("piece1.kelp"))).canonicalFilePath();
    const QString two = QFileInfo(path(QStringLiteral("piece2.kelp"))).canonicalFilePath();
    const struct {
        const char* arguments;
        const char* refused; // option and name as given
        QString piece;
    } cases[] = {
        {"-e piece1.kelp", "-e 'piece1.kelp'", one},
        {"-c piece2.kelp", "-c 'piece2.kelp'", two},
        {"-r piece2.kelp", "-r 'piece2.kelp'", two},
        {"-r link.kelp", "-r 'link.kelp'", two},
        {"-e hard.kelp", "-e 'hard.kelp'", two},
        {"-r out.kelp -e out.json -c ./piece1.kelp", "-c './piece1.kelp'", one},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult result = run(QStringLiteral("-i level.kelp ") + QLatin1String(c.arguments));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(),
                  QStringLiteral("* ERROR  : %1 names the scene '%2' that 'level.kelp' places as an object: a result "
                                 "never replaces a scene, and nothing was written.\n")
                      .arg(QLatin1String(c.refused), c.piece)
                      .toStdString());
        QFile first(path(QStringLiteral("piece1.kelp")));
        QFile second(path(QStringLiteral("piece2.kelp")));
        ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
        EXPECT_EQ(first.readAll(), placing("piece2.kelp"));
        EXPECT_EQ(second.readAll(), piece2);
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.kelp"))).isSymLink());
        QFile hard(path(QStringLiteral("hard.kelp")));
        ASSERT_TRUE(hard.open(QIODevice::ReadOnly));
        EXPECT_EQ(hard.readAll(), piece2);
        EXPECT_EQ(folderNames(m_dir.path()), before);
    }
    // The level's own file is its to resave; its exports go elsewhere.
    const RunResult own = run(QStringLiteral("-i level.kelp -r level.kelp -e level.json"));
    EXPECT_EQ(own.exitCode, 0) << own.err.toStdString();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("level.json"))));
}

// A result named as a pipe, a device or a link to one is written into, as
// a shell's ">" does: the pipe's reader gets it and the pipe stays a pipe,
// the null device stays the device, and no backup is kept of either. A pipe
// nobody reads from fails the run at once. /dev/stdout works whatever the
// standard output is (here a pipe).
TEST_F(CommandLineFiles, ResultsIntoAPipeOrADeviceAreWrittenIntoNeverReplaced)
{
    for (const char* pipe : {"pipe.json", "pipe.kelp"})
        ASSERT_EQ(::mkfifo(bytesOf(QLatin1String(pipe)).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path(QStringLiteral("null.json"))));
    const QStringList before = folderNames(m_dir.path());
    struct stat pipeBefore {};
    ASSERT_EQ(::stat(bytesOf(QStringLiteral("pipe.kelp")).constData(), &pipeBefore), 0);
    const struct {
        const char* option;
        const char* pipe;
        const char* written; // what the result begins with
    } intoPipes[] = {
        {"-e", "pipe.json", "{"},
        {"-c", "pipe.json", "//"},
        {"-r", "pipe.kelp", "{"},
    };
    for (const auto& c : intoPipes) {
        SCOPED_TRACE(c.option);
        const int reader = ::open(bytesOf(QLatin1String(c.pipe)).constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const RunResult result = run(QStringLiteral("-q -i scene.kelp %1 %2").arg(c.option, c.pipe));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QByteArray received = drain(reader);
        ::close(reader);
        EXPECT_TRUE(received.startsWith(c.written)) << received.left(200).toStdString();
        EXPECT_GT(received.size(), 10);
        struct stat after {};
        ASSERT_EQ(::stat(bytesOf(QLatin1String(c.pipe)).constData(), &after), 0);
        EXPECT_TRUE(S_ISFIFO(after.st_mode));
        EXPECT_EQ(folderNames(m_dir.path()), before);
    }
    struct stat pipeAfter {};
    ASSERT_EQ(::stat(bytesOf(QStringLiteral("pipe.kelp")).constData(), &pipeAfter), 0);
    EXPECT_EQ(pipeAfter.st_ino, pipeBefore.st_ino);

    struct stat nullBefore {};
    ASSERT_EQ(::stat("/dev/null", &nullBefore), 0);
    for (const char* arguments : {"-e /dev/null", "-r /dev/null", "-c /dev/null", "-e null.json", "-r null.json"}) {
        SCOPED_TRACE(arguments);
        const RunResult result = run(QStringLiteral("-q -i scene.kelp ") + QLatin1String(arguments));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.err.toStdString(), "");
        struct stat nullAfter {};
        ASSERT_EQ(::stat("/dev/null", &nullAfter), 0);
        EXPECT_TRUE(S_ISCHR(nullAfter.st_mode));
        EXPECT_EQ(nullAfter.st_rdev, nullBefore.st_rdev);
        EXPECT_EQ(nullAfter.st_ino, nullBefore.st_ino);
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("null.json"))).isSymLink());
        EXPECT_EQ(folderNames(m_dir.path()), before);
    }

    for (const char* option : {"-e", "-r"}) {
        SCOPED_TRACE(option);
        const RunResult result = run(QStringLiteral("-q -i scene.kelp %1 /dev/stdout").arg(QLatin1String(option)));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.startsWith(QLatin1Char('{')) && result.out.contains(QStringLiteral("gravity")))
            << result.out.toStdString();
    }

    const RunResult unread = run(QStringLiteral("-q -i scene.kelp -e pipe.json"));
    EXPECT_EQ(unread.exitCode, 1);
    EXPECT_TRUE(unread.err.contains(QStringLiteral("'pipe.json' for writing: no program reads from the pipe")))
        << unread.err.toStdString();
    EXPECT_EQ(folderNames(m_dir.path()), before);
}

// A result named as one of the program's own descriptors (/dev/stdout, a
// link to it, /dev/fd/1, /proc/self/fd/1) goes where the shell sent that
// descriptor, from where it stands: a file opened to write keeps the lines
// written before and after it, one opened to append keeps what it held, a
// pipe gets the result alone. Nothing is replaced, no backups folder is
// made, and the log's lines go to standard error.
TEST_F(CommandLineFiles, ResultsIntoTheProgramsOwnDescriptorsGoWhereTheShellSentThem)
{
    const RunResult reference = run(QStringLiteral("-q -i scene.kelp -e ref.json -r ref.kelp"));
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    QFile exported(path(QStringLiteral("ref.json")));
    QFile resaved(path(QStringLiteral("ref.kelp")));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly) && resaved.open(QIODevice::ReadOnly));
    const QByteArray exportText = exported.readAll();
    const QByteArray resaveText = resaved.readAll();
    ASSERT_TRUE(exportText.startsWith('{'));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/stdout"), path(QStringLiteral("stdout.json"))));
    write("out.txt", "");
    const QStringList before = folderNames(m_dir.path());

    const struct {
        const char* script;
        QByteArray written; // what out.txt holds afterwards
    } cases[] = {
        {"{ echo HEADER; kelp -v -i scene.kelp -e /dev/stdout; s=$?; echo TRAILER; exit $s; } > out.txt",
         "HEADER\n" + exportText + "TRAILER\n"},
        {"echo precious > out.txt; kelp -v -i scene.kelp -e /dev/stdout >> out.txt", "precious\n" + exportText},
        {"echo precious > out.txt; kelp -v -i scene.kelp -r /dev/stdout >> out.txt", "precious\n" + resaveText},
        {"echo precious > out.txt; kelp -i scene.kelp -e stdout.json >> out.txt", "precious\n" + exportText},
        {"{ echo HEADER; kelp -i scene.kelp -e /dev/fd/1 -r /proc/self/fd/1; } > out.txt",
         "HEADER\n" + resaveText + exportText},
        // No terminal at all, standard input closed.
        {"echo precious > out.txt; setsid -w \"$KELP\" -platform minimal -v -i scene.kelp -e /dev/stdout "
         ">> out.txt <&-",
         "precious\n" + exportText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult result = runShell(QLatin1String(c.script));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out.toStdString(), "");
        QFile out(path(QStringLiteral("out.txt")));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll().toStdString(), c.written.toStdString());
        EXPECT_EQ(folderNames(m_dir.path()), before);
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/dev/stdout-backups")));
    }

    // Standard output a pipe: the result alone, the log's lines beside it.
    const RunResult piped = run(QStringLiteral("-v -i scene.kelp -e /dev/stdout"));
    EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_EQ(piped.out.toUtf8().toStdString(), exportText.toStdString());
    EXPECT_TRUE(piped.err.contains(QStringLiteral("Export file: /dev/stdout"))) << piped.err.toStdString();
}

// What the reading of a raw world refuses or corrects is logged: on standard
// error, never in a result written into standard output, whether that is a
// file or a pipe, quiet or not. A fixture refused is named by its name and
// its body's (by place where they have none), and the results written
// without it fail the run; they are still written, with the rest.
TEST_F(CommandLineFiles, ReadingMessagesStayOutOfResultsAndRefusedFixturesFailTheResults)
{
    write("w.json", R"({"body":[{"type":0,"name":"ground","fixture":[{"name":"floor","circle":{"radius":1}}]},)"
                    R"({"type":0,"name":"b","fixture":[{"name":"two_equal","chain":{"vertices":)"
                    R"({"x":[0,1,1,2],"y":[0,0,0,0]}}},{"circle":{"radius":-1}},)"
                    R"({"name":"kept","circle":{"radius":0.5}}]}]})");
    const QString warnings =
        QStringLiteral("  WARNING: Refused fixture 'two_equal' of body 'b': chain vertices closer together than the "
                       "engine allows\n"
                       "  WARNING: Refused fixture 1 of body 'b': \"circle.radius\" -1 is below 0\n");
    const QString errors =
        QStringLiteral("* ERROR  : Left out fixture 'two_equal' of body 'b': its record in '%1' was refused (its "
                       "reading says why).\n"
                       "* ERROR  : Left out fixture 1 of body 'b': its record in '%1' was refused (its reading says "
                       "why).\n")
            .arg(path(QStringLiteral("w.json")));
    const struct {
        const char* script;
        const char* written; // the result, where the shell sent it
        int exitCode;
        QString err;
    } cases[] = {
        {"kelp -i w.json -e /dev/stdout > out.json", "out.json", 1, warnings + errors},
        {"kelp -q -i w.json -e /dev/stdout > out.json", "out.json", 1, errors},
        {"{ kelp -i w.json -e /dev/stdout; echo $? > status; } | cat > out.json; exit $(cat status)", "out.json", 1,
         warnings + errors},
        {"kelp -i w.json -r /dev/stdout > out.kelp", "out.kelp", 1, warnings + errors},
        {"{ kelp -q -i w.json -r /dev/stdout; echo $? > status; } | cat > out.kelp; exit $(cat status)", "out.kelp",
         1, errors},
        {"kelp -i w.json -c /dev/stdout > out.cpp", "out.cpp", 1, warnings + errors},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        QFile::remove(path(QLatin1String(c.written)));
        const RunResult result = runShell(QLatin1String(c.script));
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_EQ(result.out.toStdString(), "");
        EXPECT_EQ(result.err.toStdString(), c.err.toStdString());
        if (QByteArray(c.written).endsWith(".cpp")) {
            EXPECT_TRUE(read(QLatin1String(c.written)).startsWith("//"));
            continue;
        }
        const Json::Value written = readJson(QLatin1String(c.written));
        ASSERT_TRUE(written.isObject()) << read(QLatin1String(c.written)).left(300).toStdString();
        // Written as before, without the fixtures refused.
        if (written.isMember("body")) {
            ASSERT_EQ(written["body"].size(), 2u);
            for (const Json::Value& body : written["body"]) {
                ASSERT_EQ(body["fixture"].size(), 1u);
                EXPECT_EQ(body["fixture"][0]["name"].asString(), body["name"].asString() == "b" ? "kept" : "floor");
            }
        } else {
            EXPECT_EQ(written["metaworld"]["metabody"].size(), 2u);
        }
    }

    // Standard output the test's own pipe: the result alone.
    const RunResult piped = run(QStringLiteral("-i w.json -e /dev/stdout"));
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_TRUE(piped.out.startsWith(QLatin1Char('{')) && piped.out.trimmed().endsWith(QLatin1Char('}')))
        << piped.out.toStdString();
    EXPECT_EQ(piped.err.toStdString(), (warnings + errors).toStdString());
    // A world its reading takes whole exports with success and says nothing.
    write("w.json", R"({"body":[{"type":0,"name":"b","fixture":[{"name":"kept","circle":{"radius":0.5}}]}]})");
    const RunResult whole = run(QStringLiteral("-i w.json -e /dev/stdout -c out.cpp"));
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.err.toStdString(), "");
}

// A fixture of an editor scene whose shape the engine cannot build is left
// out of the exports as one refused by reading is: named with its body, and
// the exports fail the run. The resave keeps it as the scene holds it.
TEST_F(CommandLineFiles, AnExportWithoutAFixtureOfTheSceneFailsNamingIt)
{
    write("line.kelp", R"({"metaworld":{"metabody":[{"id":1,"name":"rail","type":"static","fixture":[)"
                       R"({"id":1,"name":"open_ends_meet","shapes":[{"type":"line"}],)"
                       R"("vertices":{"x":[0,1,1,2],"y":[0,0,0,0]}},)"
                       R"({"id":2,"name":"post","shapes":[{"type":"circle","radius":0.5}],)"
                       R"("vertices":{"x":[0],"y":[0]}}]}]}})");
    const QString warning = QStringLiteral("  WARNING: Aborting chain fixture creation due to coincident vertices in "
                                           "fixture: open_ends_meet\n");
    const QString error = QStringLiteral("* ERROR  : Left out fixture 'open_ends_meet' of body 'rail': the engine "
                                         "cannot build its shape; the message logged when it was built says why.\n");
    const struct {
        const char* arguments;
        int exitCode;
        QString err;
    } cases[] = {
        {"-i line.kelp -e out.json", 1, warning + error},
        {"-i line.kelp -c out.cpp", 1, warning + error},
        {"-q -i line.kelp -e out.json -c out.cpp", 1, error},
        {"-i line.kelp -r out.kelp", 0, warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult result = run(QLatin1String(c.arguments));
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err.toStdString(), c.err.toStdString());
    }
    const Json::Value exported = readJson(QStringLiteral("out.json"));
    ASSERT_EQ(exported["body"][0]["fixture"].size(), 1u);
    EXPECT_EQ(exported["body"][0]["fixture"][0]["name"].asString(), "post");
    EXPECT_EQ(readJson(QStringLiteral("out.kelp"))["metaworld"]["metabody"][0]["fixture"].size(), 2u);
}

// What both readers say of the "corrections" rows, the same world in each
// format: every value read otherwise than written, each told once.
QString correctionsSaid()
{
    return QStringLiteral("  WARNING: Ignored \"gravity\": not a vector\n"
                          "  WARNING: Ignored body 'ground' \"position\": not a vector\n"
                          "  WARNING: Converted fixture 'ring' of body 'ground' \"filter-maskBits\": -1 is negative, "
                          "using its bits 4294967295\n"
                          "  WARNING: Ignored fixture 'ring' of body 'ground' \"vertices.y[4]\": no \"x\" element to "
                          "pair with\n"
                          "  WARNING: Ignored custom property 's' of body 'ground' \"string\": not a string\n");
}

// A raw world whose reading refuses a record gives results without it: the
// resave and both exports are written, each record left out is named in one
// error, and the run fails. A refused body takes its fixtures and the joints
// on it along; a joint naming a body number the file does not have is one of
// them, named in its warning. An image naming such a body is kept without
// one, and fails the run as well. A world read whole gives results that
// succeed.
TEST_F(CommandLineFiles, AResultWithoutARecordOfTheRawWorldFailsNamingEach)
{
    const struct {
        const char* world;
        QByteArray text;
        QString warnings;
        QStringList leftOut;
        QStringList readInPart = {};
    } worlds[] = {
        {"body",
         R"({"body":[{"type":0,"name":"ground","fixture":[{"name":"floor","circle":{"radius":1}}]},)"
         R"({"type":7,"name":"crate","fixture":[{"name":"crate_box","circle":{"radius":0.5}}]}],)"
         R"("joint":[{"type":"weld","name":"hold","bodyA":0,"bodyB":1}]})",
         QStringLiteral("  WARNING: Refused body 'crate': type 7 is not 0, 1 or 2\n"
                        "  WARNING: Refused fixture 'crate_box' of body 'crate': its body was refused\n"
                        "  WARNING: Refused joint 'hold': a body that was refused\n"),
         {QStringLiteral("body 'crate'"), QStringLiteral("fixture 'crate_box' of body 'crate'"),
          QStringLiteral("joint 'hold'")}},
        {"fixture",
         R"({"body":[{"type":0,"name":"ground","fixture":[{"name":"floor","circle":{"radius":1}},)"
         R"({"circle":{"radius":-1}}]}]})",
         QStringLiteral("  WARNING: Refused fixture 1 of body 'ground': \"circle.radius\" -1 is below 0\n"),
         {QStringLiteral("fixture 1 of body 'ground'")}},
        {"joint",
         R"({"body":[{"type":0,"name":"ground"},{"type":2,"name":"ball"}],"joint":[)"
         R"({"type":"weld","name":"far","bodyA":0,"bodyB":5},{"type":"weld","name":"kept","bodyA":0,"bodyB":1}]})",
         QStringLiteral("  WARNING: Refused joint 'far': \"bodyB\" names body 5, which the file does not have\n"),
         {QStringLiteral("joint 'far'")}},
        {"image",
         R"({"body":[{"type":0,"name":"ground"}],"image":[{"name":"pic","file":"pic.png","body":5},)"
         R"({"name":"kept","file":"pic.png","body":0}]})",
         QStringLiteral("  WARNING: Kept image 'pic' without a body: \"body\" names body 5, which the world read "
                        "does not have\n"),
         {},
         {QStringLiteral("image 'pic' without its body 5")}},
        // As the scene file's reader names them: text, a number no 32-bit
        // integer holds, a number that names no kind.
        {"types",
         R"({"body":[{"type":0,"name":"ground"},{"type":"dynamic","name":"crate"},{"type":4294967296,"name":"big"},)"
         R"({"type":2,"name":"ball"}],"joint":[{"type":3,"name":"three","bodyA":0,"bodyB":3},)"
         R"({"type":"spring","name":"spring","bodyA":0,"bodyB":3},{"name":"none","bodyA":0,"bodyB":3},)"
         R"({"type":null,"name":"nothing","bodyA":0,"bodyB":3}]})",
         QStringLiteral("  WARNING: Refused body 'crate': type \"dynamic\" is not 0, 1 or 2\n"
                        "  WARNING: Refused body 'big': type 4294967296 is not 0, 1 or 2\n"
                        "  WARNING: Refused joint 'three': type 3 is no kind of joint this reader knows\n"
                        "  WARNING: Refused joint 'spring': type \"spring\" is no kind of joint this reader knows\n"
                        "  WARNING: Refused joint 'none': no type, so no kind of joint this reader knows\n"
                        "  WARNING: Refused joint 'nothing': type null is no kind of joint this reader knows\n"),
         {QStringLiteral("body 'crate'"), QStringLiteral("body 'big'"), QStringLiteral("joint 'three'"),
          QStringLiteral("joint 'spring'"), QStringLiteral("joint 'none'"), QStringLiteral("joint 'nothing'")}},
        // A vertex component that cannot be read is never read as 0.
        {"vertex",
         R"({"body":[{"type":0,"name":"ground","fixture":[{"name":"tri","polygon":{"vertices":)"
         R"({"x":[5,6,6,null],"y":[0,0,1,1]}}}]}]})",
         QStringLiteral("  WARNING: Refused fixture 'tri' of body 'ground': \"vertices.x[3]\" is not a number\n"),
         {QStringLiteral("fixture 'tri' of body 'ground'")}},
        // Crossing prismatic limits are swapped: the joint and its gear are kept.
        {"limits",
         R"({"body":[{"type":0,"name":"ground"},{"type":2,"name":"ball"},{"type":2,"name":"wheel"}],"joint":[)"
         R"({"type":"prismatic","name":"slide","bodyA":0,"bodyB":1,"enableLimit":true,"lowerLimit":2,"upperLimit":1},)"
         R"({"type":"revolute","name":"pin","bodyA":0,"bodyB":2},)"
         R"({"type":"gear","name":"cog","bodyA":1,"bodyB":2,"joint1":0,"joint2":1,"ratio":1}]})",
         QStringLiteral("  WARNING: Swapped joint 'slide' \"lowerLimit\" and \"upperLimit\": 2 is above 1\n"), {}},
        // A fixture whose mass the engine cannot hold is refused, in the
        // words the scene-file reader keeps it in part with.
        {"heavy",
         R"({"body":[{"type":2,"name":"b","fixture":[{"name":"acirc","density":3.4e38,"circle":{"radius":1}},)"
         R"({"name":"kept","density":1,"circle":{"radius":1}}]}]})",
         QStringLiteral("  WARNING: Refused fixture 'acirc' of body 'b': the engine cannot hold its mass (too heavy, or "
                        "too far from the body's origin for its size)\n"),
         {QStringLiteral("fixture 'acirc' of body 'b'")}},
        // No circle below the smallest radius, named as the scene-file reader names it.
        {"radius",
         R"({"body":[{"type":0,"name":"b","fixture":[{"name":"tiny","circle":{"radius":0.001}},)"
         R"({"name":"kept","circle":{"radius":0.5}}]}]})",
         QStringLiteral("  WARNING: Refused fixture 'tiny' of body 'b': \"circle.radius\" 0.00100000005 is below "
                        "0.005\n"),
         {QStringLiteral("fixture 'tiny' of body 'b'")}},
        // Mass data of its own over a fixture without density is kept.
        {"mass",
         R"({"gravity":{"x":0,"y":-10},"body":[{"type":2,"name":"ball","massData-mass":2,"massData-I":1,)"
         R"("fixture":[{"name":"c","circle":{"radius":0.5}}]}]})",
         QString(), {}},
        // Values read otherwise than written, each told: no record is lost.
        {"corrections",
         R"({"gravity":4294967296,"body":[{"type":0,"name":"ground","position":2e9,"customProperties":[)"
         R"({"name":"s","string":5},{"name":"c","color":[1,2,3]}],"fixture":[{"name":"ring","filter-maskBits":-1,)"
         R"("chain":{"vertices":{"x":[0,2,2,0],"y":[0,0,1,1,0]}}}]}]})",
         correctionsSaid(), {}},
        {"whole", R"({"body":[{"type":0,"name":"ground"},{"type":2,"name":"ball"}],"joint":[)"
                  R"({"type":"weld","name":"kept","bodyA":0,"bodyB":1}]})",
         QString(), {}},
    };
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(path(QStringLiteral("pic.png"))));
    const char* const results[] = {"-e %1-e.json", "-c %1-c.cpp", "-r %1-r.kelp"};
    QStringList arguments;
    for (const auto& w : worlds) {
        write(QByteArray(w.world) + ".json", w.text);
        for (const char* result : results)
            arguments << QStringLiteral("-i %1.json ").arg(QLatin1String(w.world))
                             + QString::fromLatin1(result).arg(QLatin1String(w.world));
    }
    const std::vector<RunResult> runs = runAll(arguments);
    for (int i = 0; i < arguments.size(); i++) {
        const auto& w = worlds[i / 3];
        SCOPED_TRACE(arguments[i].toStdString());
        QString errors;
        for (const QString& place : w.leftOut)
            errors += QStringLiteral("* ERROR  : Left out %1: its record in '%2' was refused (its reading says why).\n")
                          .arg(place, path(QLatin1String(w.world) + QStringLiteral(".json")));
        for (const QString& place : w.readInPart)
            errors += QStringLiteral("* ERROR  : Kept %1: its record in '%2' was read in part (its reading says why).\n")
                          .arg(place, path(QLatin1String(w.world) + QStringLiteral(".json")));
        EXPECT_EQ(runs[size_t(i)].exitCode, w.leftOut.isEmpty() && w.readInPart.isEmpty() ? 0 : 1);
        EXPECT_EQ(runs[size_t(i)].err.toStdString(), (w.warnings + errors).toStdString());
        EXPECT_EQ(runs[size_t(i)].out.toStdString(), "");
        const QString written = arguments[i].section(QLatin1Char(' '), 3);
        EXPECT_FALSE(read(written).isEmpty()) << written.toStdString();
    }
    // Written without what was refused, with the rest.
    const Json::Value body = readJson(QStringLiteral("body-e.json"));
    ASSERT_EQ(body["body"].size(), 1u);
    EXPECT_EQ(body["body"][0]["fixture"][0]["name"].asString(), "floor");
    EXPECT_FALSE(body.isMember("joint"));
    const Json::Value joint = readJson(QStringLiteral("joint-r.kelp"))["metaworld"];
    ASSERT_EQ(joint["metajoint"].size(), 1u);
    EXPECT_EQ(joint["metajoint"][0]["name"].asString(), "kept");
    const Json::Value images = readJson(QStringLiteral("image-e.json"))["image"];
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]["name"].asString(), "pic");
    EXPECT_EQ(images[0]["body"].asInt(), -1);
    EXPECT_EQ(images[1]["body"].asInt(), 0);
    for (const char* result : {"mass-e.json", "mass-r.kelp"}) {
        SCOPED_TRACE(result);
        const Json::Value written = readJson(QString::fromLatin1(result));
        const Json::Value& ball = written.isMember("body") ? written["body"][0] : written["metaworld"]["metabody"][0];
        EXPECT_EQ(ball["massData-mass"].asFloat(), 2.0f);
        EXPECT_EQ(ball["massData-I"].asFloat(), 1.0f);
    }
}

// A scene file's record that its reading gives no item fails the run as a
// raw world's does, with or without results: each is named in one error,
// and every result is still written without it. So does one it keeps in
// part: a fixture without a shape of a type it does not know, an image
// without the body it names that the file does not have (kept detached). A
// scene read whole succeeds. A resave onto the scene itself writes it
// without the record too, and fails.
TEST_F(CommandLineFiles, ASceneFileWithoutARecordFailsNamingEach)
{
    const QByteArray bodies = R"("metabody":[{"id":1,"name":"ground","fixture":[{"id":1,"name":"floor",)"
                              R"("shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}}]},)"
                              R"({"id":2,"name":"ball","type":"dynamic"}])";
    const struct {
        const char* scene;
        QByteArray text;
        QString reading; // the reading's own messages, in the file's name
        QStringList leftOut;
        QStringList readInPart = {};
        QString exports = {}; // what the exports add
    } scenes[] = {
        {"joint",
         R"({"metaworld":{)" + bodies + R"(,"metajoint":[)"
             R"({"id":1,"name":"hinge","type":"revolute","bodyA":1,"bodyB":99},)"
             R"({"id":2,"name":"kept","type":"weld","bodyA":1,"bodyB":2}]}})",
         QStringLiteral("* ERROR  : Refused joint 'hinge': \"bodyB\" names body 99, which the file does not have\n"),
         {QStringLiteral("joint 'hinge'")}},
        {"records",
         R"({"metaworld":{"metabody":[{"id":1,"name":"ground","fixture":[{"name":"loose"}]},{"name":"crate"}],)"
         R"("metaimage":[{"name":"pic"}],"metasampler":[{"name":"eye"}],"metaobject":[{"name":"piece"}]}})",
         QStringLiteral("* ERROR  : Skipped creation of 1 bodies with no id.\n"
                        "Skipped creation of 1 fixtures with no id.\n"
                        "Skipped creation of 1 images with no id.\n"
                        "Skipped creation of 1 samplers with no id.\n"
                        "Skipped creation of 1 objects with no id.\n\n"
                        "Scene file '%1' was opened but with errors.\n"),
         {QStringLiteral("fixture 'loose' of body 'ground'"), QStringLiteral("body 'crate'"),
          QStringLiteral("image 'pic'"), QStringLiteral("sampler 'eye'"), QStringLiteral("object 'piece'")}},
        {"shape",
         R"({"metaworld":{"metabody":[{"id":1,"name":"ground","fixture":[{"id":1,"name":"hex",)"
         R"("shapes":[{"type":"hexagon"}],"vertices":{"x":[1,0.5,-0.5,-1,-0.5,0.5],"y":[0,1,1,0,-1,-1]}},)"
         R"({"id":2,"name":"floor","shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}}]}]}})",
         QStringLiteral("* ERROR  : Unknown shape type 'hexagon' in fixture: hex\n"),
         {},
         {QStringLiteral("fixture 'hex' of body 'ground' without shape 0")},
         QStringLiteral("* ERROR  : Left out fixture 'hex' of body 'ground': the engine cannot build its shape; the "
                        "message logged when it was built says why.\n")},
        {"image",
         R"({"metaworld":{)" + bodies + R"(,"metaimage":[{"id":1,"name":"pic","file":"pic.png","body":99,"scale":1},)"
             R"({"id":2,"name":"kept","file":"pic.png","body":2,"scale":1}]}})",
         QStringLiteral("* ERROR  : Could not find body for image 'pic' (body id 99): the image is kept without a "
                        "body.\n"),
         {},
         {QStringLiteral("image 'pic' without its body 99")}},
        // A type the reading does not know, or a kind lacking all its keys,
        // makes the body static and the joint revolute, kept in part.
        {"types",
         R"({"metaworld":{"metabody":[{"id":1,"name":"ground","type":"bogus"},{"id":2,"name":"crate","type":3},)"
         R"({"id":3,"name":"ball","type":"dynamic"}],"metajoint":[)"
         R"({"id":1,"name":"lift","type":"pulley","bodyA":2,"bodyB":3},)"
         R"({"id":2,"name":"spring","type":"spring","bodyA":2,"bodyB":3},)"
         R"({"id":3,"name":"seven","type":7,"bodyA":2,"bodyB":3},)"
         R"({"id":4,"name":"kept","type":"weld","bodyA":2,"bodyB":3},)"
         R"({"id":5,"name":"none","bodyA":2,"bodyB":3},{"id":6,"name":"nothing","type":null,"bodyA":2,"bodyB":3}]}})",
         QStringLiteral("* ERROR  : Read body 'ground' as static: type \"bogus\" is no kind of body this reader "
                        "knows\n"
                        "* ERROR  : Read body 'crate' as static: type 3 is no kind of body this reader knows\n"
                        "* ERROR  : Read joint 'lift' as revolute: type \"pulley\" lacks its keys groundAnchorA, "
                        "groundAnchorB, lengthA, lengthB, ratio\n"
                        "* ERROR  : Read joint 'spring' as revolute: type \"spring\" is no kind of joint this reader "
                        "knows\n"
                        "* ERROR  : Read joint 'seven' as revolute: type 7 is no kind of joint this reader knows\n"
                        "* ERROR  : Read joint 'none' as revolute: no type, so no kind of joint this reader knows\n"
                        "* ERROR  : Read joint 'nothing' as revolute: type null is no kind of joint this reader "
                        "knows\n"),
         {},
         {QStringLiteral("body 'ground' as a static body"), QStringLiteral("body 'crate' as a static body"),
          QStringLiteral("joint 'lift' as a revolute joint"), QStringLiteral("joint 'spring' as a revolute joint"),
          QStringLiteral("joint 'seven' as a revolute joint"), QStringLiteral("joint 'none' as a revolute joint"),
          QStringLiteral("joint 'nothing' as a revolute joint")}},
        // A vertex component that cannot be read leaves the vertex out, never at 0.
        {"vertex",
         R"({"metaworld":{"metabody":[{"id":1,"name":"ground","fixture":[{"id":1,"name":"tri",)"
         R"("shapes":[{"type":"polygon"}],"vertices":{"x":[5,6,6,null],"y":[0,0,1,1]}}]}]}})",
         QStringLiteral("  WARNING: Ignored fixture 'tri' of body 'ground' \"vertices.x[3]\": not a number, leaving "
                        "the vertex out\n"),
         {},
         {QStringLiteral("fixture 'tri' of body 'ground' without vertex 3")}},
        // Values read otherwise than written, each told: no record is kept in part.
        {"corrections",
         R"({"metaworld":{"gravity":4294967296,"metabody":[{"id":1,"name":"ground","position":2e9,)"
         R"("customProperties":[{"name":"s","string":5},{"name":"c","color":[1,2,3]}],"fixture":[{"id":1,)"
         R"("name":"ring","filter-maskBits":-1,"shapes":[{"type":"loop"}],"vertices":{"x":[0,2,2,0],"y":[0,0,1,1,0]}}]}]}})",
         correctionsSaid(), {}},
        // Crossing prismatic limits are swapped, as the raw reader swaps them.
        {"limits",
         R"({"metaworld":{"metabody":[{"id":1,"name":"ground"},{"id":2,"name":"ball","type":"dynamic"},)"
         R"({"id":3,"name":"wheel","type":"dynamic"}],"metajoint":[)"
         R"({"id":1,"name":"slide","type":"prismatic","bodyA":1,"bodyB":2,"enableLimit":true,"lowerLimit":2,)"
         R"("upperLimit":1},{"id":2,"name":"pin","type":"revolute","bodyA":1,"bodyB":3},)"
         R"({"id":3,"name":"cog","type":"gear","bodyA":2,"bodyB":3,"joint1":1,"joint2":2,"ratio":1}]}})",
         QStringLiteral("  WARNING: Swapped joint 'slide' \"lowerLimit\" and \"upperLimit\": 2 is above 1\n"), {}},
        // No circle below the smallest radius: the fixture is kept without it.
        {"radius",
         R"({"metaworld":{"metabody":[{"id":1,"name":"b","fixture":[{"id":1,"name":"acirc",)"
         R"("shapes":[{"type":"circle","radius":-1}],"vertices":{"x":[0],"y":[0]}},{"id":2,"name":"tiny",)"
         R"("shapes":[{"type":"circle","radius":0.001}],"vertices":{"x":[0],"y":[0]}}]}]}})",
         QStringLiteral("* ERROR  : Ignored fixture 'acirc' of body 'b' \"shapes[0].radius\": -1 is below 0, leaving the "
                        "shape out\n"
                        "* ERROR  : Ignored fixture 'tiny' of body 'b' \"shapes[0].radius\": 0.00100000005 is below "
                        "0.005, leaving the shape out\n"),
         {},
         {QStringLiteral("fixture 'acirc' of body 'b' without shape 0"),
          QStringLiteral("fixture 'tiny' of body 'b' without shape 0")},
         QStringLiteral("* ERROR  : Left out fixture 'acirc' of body 'b': the engine cannot build its shape; the "
                        "message logged when it was built says why.\n"
                        "* ERROR  : Left out fixture 'tiny' of body 'b': the engine cannot build its shape; the "
                        "message logged when it was built says why.\n")},
        // A fixture whose mass the engine cannot hold, whole or some of its
        // pieces (a rounded loop far out), is kept whole but read in part,
        // in the words the raw reader refuses it with: its exports lack
        // those pieces, and fail; a resave keeps it, and fails too.
        {"heavy",
         R"({"metaworld":{"metabody":[{"id":1,"name":"b","type":"dynamic","fixture":[{"id":1,"name":"acirc",)"
         R"("density":3.4e38,"shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}},)"
         R"({"id":2,"name":"kept","density":1,"shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}}]},)"
         R"({"id":2,"name":"far","type":"dynamic","fixture":[{"id":3,"name":"loop","density":1e6,)"
         R"("shapes":[{"type":"loop","radius":0.1}],"vertices":{"x":[100000,100001,100001,100000],"y":[0,0,2,2]}}]}]}})",
         QStringLiteral("  WARNING: Kept fixture 'acirc' of body 'b' without its pieces: the engine cannot hold its "
                        "mass (too heavy, or too far from the body's origin for its size)\n"
                        "  WARNING: Kept fixture 'loop' of body 'far' without 2 of its 8 pieces: the engine cannot "
                        "hold its mass (too heavy, or too far from the body's origin for its size)\n"),
         {},
         {QStringLiteral("fixture 'acirc' of body 'b' without its pieces"),
          QStringLiteral("fixture 'loop' of body 'far' without 2 of its 8 pieces")},
         QStringLiteral("* ERROR  : Left out 1 of 1 pieces of fixture 'acirc' of body 'b': the engine cannot hold "
                        "their mass (too heavy, or too far from the body's origin for their size).\n"
                        "* ERROR  : Left out 2 of 8 pieces of fixture 'loop' of body 'far': the engine cannot hold "
                        "their mass (too heavy, or too far from the body's origin for their size).\n")},
        {"whole", R"({"metaworld":{)" + bodies + "}}", QString(), {}},
    };
    const char* const results[] = {"", " -r %1-r.kelp", " -e %1-e.json", " -c %1-c.cpp"};
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(path(QStringLiteral("pic.png"))));
    QStringList arguments;
    for (const auto& s : scenes) {
        write(QByteArray(s.scene) + ".kelp", s.text);
        for (const char* result : results)
            arguments << QStringLiteral("-i %1.kelp").arg(QLatin1String(s.scene))
                             + QString::fromLatin1(result).arg(QLatin1String(s.scene));
    }
    const std::vector<RunResult> runs = runAll(arguments);
    for (int i = 0; i < arguments.size(); i++) {
        const auto& s = scenes[i / 4];
        SCOPED_TRACE(arguments[i].toStdString());
        const QString file = path(QLatin1String(s.scene) + QStringLiteral(".kelp"));
        QString errors = s.reading.contains(QLatin1String("%1")) ? s.reading.arg(file) : s.reading;
        for (const QString& place : s.leftOut)
            errors += QStringLiteral("* ERROR  : Left out %1: its record in '%2' was refused (its reading says why).\n")
                          .arg(place, file);
        for (const QString& place : s.readInPart)
            errors += QStringLiteral("* ERROR  : Kept %1: its record in '%2' was read in part (its reading says why).\n")
                          .arg(place, file);
        const bool exporting =
            arguments[i].contains(QLatin1String(" -e ")) || arguments[i].contains(QLatin1String(" -c "));
        if (exporting)
            errors += s.exports;
        EXPECT_EQ(runs[size_t(i)].exitCode,
                  s.leftOut.isEmpty() && s.readInPart.isEmpty() && !(exporting && !s.exports.isEmpty()) ? 0 : 1);
        EXPECT_EQ(runs[size_t(i)].err.toStdString(), errors.toStdString());
        EXPECT_EQ(runs[size_t(i)].out.toStdString(), "");
        const QString written = arguments[i].section(QLatin1Char(' '), 3);
        if (!written.isEmpty())
            EXPECT_FALSE(read(written).isEmpty()) << written.toStdString();
    }
    // Written without what was left out, with the rest.
    const Json::Value exported = readJson(QStringLiteral("joint-e.json"));
    ASSERT_EQ(exported["joint"].size(), 1u);
    EXPECT_EQ(exported["joint"][0]["name"].asString(), "kept");
    EXPECT_EQ(readJson(QStringLiteral("records-r.kelp"))["metaworld"]["metabody"].size(), 1u);
    // Kept as read: the fixture without its shape, the image detached.
    const Json::Value shape = readJson(QStringLiteral("shape-r.kelp"))["metaworld"]["metabody"][0]["fixture"];
    ASSERT_EQ(shape.size(), 2u);
    EXPECT_FALSE(shape[0].isMember("shapes"));
    EXPECT_EQ(shape[0]["vertices"]["x"].size(), 6u);
    const Json::Value images = readJson(QStringLiteral("image-r.kelp"))["metaworld"]["metaimage"];
    ASSERT_EQ(images.size(), 2u);
    EXPECT_FALSE(images[0].isMember("body"));
    EXPECT_EQ(images[1]["body"].asInt(), 2);
    // The vertex read is kept; the one that was not is left out, not moved to 0.
    const Json::Value vertex = readJson(QStringLiteral("vertex-r.kelp"))["metaworld"]["metabody"][0]["fixture"][0];
    ASSERT_EQ(vertex["vertices"]["x"].size(), 3u);
    for (Json::ArrayIndex k = 0; k < 3; k++)
        EXPECT_EQ(vertex["vertices"]["x"][k].asFloat(), k == 0 ? 5.0f : 6.0f) << k;

    // Kept whole: the fixtures whose pieces the engine cannot hold, as the file holds them.
    const Json::Value heavy = readJson(QStringLiteral("heavy-r.kelp"))["metaworld"]["metabody"];
    ASSERT_EQ(heavy.size(), 2u);
    EXPECT_EQ(heavy[0]["fixture"][0]["density"].asFloat(), 3.4e38f);
    EXPECT_EQ(heavy[1]["fixture"][0]["vertices"]["x"].size(), 4u);
    EXPECT_EQ(heavy[1]["fixture"][0]["shapes"][0]["radius"].asFloat(), 0.1f);

    // Corrected as told, and kept: the loop of the x list's vertices, the mask's bits.
    const Json::Value ring = readJson(QStringLiteral("corrections-r.kelp"))["metaworld"]["metabody"][0]["fixture"][0];
    EXPECT_EQ(ring["vertices"]["x"].size(), 4u);
    EXPECT_EQ(ring["vertices"]["y"].size(), 4u);
    EXPECT_EQ(ring["filter-maskBits"].asUInt(), 4294967295u);

    const RunResult onItself = run(QStringLiteral("-i joint.kelp -r joint.kelp"));
    EXPECT_EQ(onItself.exitCode, 1);
    EXPECT_TRUE(onItself.err.contains(QStringLiteral("Left out joint 'hinge'"))) << onItself.err.toStdString();
    const Json::Value resaved = readJson(QStringLiteral("joint.kelp"))["metaworld"];
    ASSERT_EQ(resaved["metajoint"].size(), 1u);
    EXPECT_EQ(resaved["metajoint"][0]["name"].asString(), "kept");
}

// However many records a file's reading corrects, refuses or keeps in
// part, the command line names each on its standard error, in both formats:
// none is hidden behind a count.
TEST_F(CommandLineFiles, TheCommandLineNamesEveryRecordItsReadingTouched)
{
    QByteArray raw = R"({"body":[)";
    QByteArray kelp = R"({"metaworld":{"metabody":[)";
    QStringList odd;
    QStringList refused;
    for (int i = 0; i < 500; i++) {
        const QByteArray name = "b" + QByteArray::number(i);
        const bool angle = i % 10 == 3;  // 50 values of the wrong type
        const bool type = i % 40 == 7;   // 13 bodies of a type no reader knows
        raw += QByteArray(i ? "," : "") + R"({"name":")" + name + R"(","type":)" + (type ? "9" : "2")
               + (angle ? R"(,"angle":"x")" : "") + "}";
        kelp += QByteArray(i ? "," : "") + R"({"id":)" + QByteArray::number(i + 1) + R"(,"name":")" + name
                + R"(","type":)" + (type ? "9" : R"("dynamic")") + (angle ? R"(,"angle":"x")" : "") + "}";
        if (angle && !type)
            odd << QString::fromLatin1(name);
        if (type)
            refused << QString::fromLatin1(name);
    }
    write("many.json", raw + "]}");
    write("many.kelp", kelp + "]}}");
    const std::vector<RunResult> runs = runAll({QStringLiteral("-i many.json"), QStringLiteral("-i many.kelp")});
    for (int k = 0; k < 2; k++) {
        const RunResult& result = runs[size_t(k)];
        SCOPED_TRACE(k ? "scene file" : "raw world");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(result.err.contains(QLatin1String(" more "))) << result.err.toStdString();
        for (const QString& name : odd)
            EXPECT_TRUE(result.err.contains(QStringLiteral("WARNING: Ignored body '%1' \"angle\": not a number\n").arg(name)))
                << name.toStdString();
        for (const QString& name : refused)
            EXPECT_TRUE(result.err.contains(k ? QStringLiteral("* ERROR  : Kept body '%1' as a static body: its record").arg(name)
                                              : QStringLiteral("* ERROR  : Left out body '%1': its record").arg(name)))
                << name.toStdString();
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), odd.size() + 2 * refused.size()) << result.err.toStdString();
    }
}

// A resave into standard output names its picture and its piece relative
// to where the bytes land: the folder of the file the shell opened, as a
// resave to that file names them; through a pipe, where kelp cannot know,
// the folder of the scene read, wherever kelp runs. Opened again, the scene
// finds both. The raw export names its pictures by the same rule.
TEST_F(CommandLineFiles, AResaveIntoStandardOutputNamesItsFilesFromWhereItLands)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("a")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("b")));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(path(QStringLiteral("a/crate.png"))));
    write("a/piece.kelp", R"({"metaworld":{"metabody":[{"id":1,"name":"pb","type":"dynamic"}]}})");
    write("a/s.kelp", R"({"metaworld":{"metaimage":[{"id":1,"name":"crate","file":"crate.png","scale":1}],)"
                      R"("metaobject":[{"id":1,"name":"P","file":"piece.kelp","scale":1}]}})");
    for (const char* reference : {"-r a/ref.kelp", "-r b/ref.kelp", "-e b/ref.json"})
        ASSERT_EQ(run(QStringLiteral("-i a/s.kelp ") + QLatin1String(reference)).exitCode, 0) << reference;
    EXPECT_EQ(readJson(QStringLiteral("a/ref.kelp"))["metaworld"]["metaimage"][0]["file"].asString(), "crate.png");
    EXPECT_EQ(readJson(QStringLiteral("a/ref.kelp"))["metaworld"]["metaobject"][0]["file"].asString(), "piece.kelp");
    EXPECT_EQ(readJson(QStringLiteral("b/ref.kelp"))["metaworld"]["metaimage"][0]["file"].asString(),
              "../a/crate.png");
    EXPECT_EQ(readJson(QStringLiteral("b/ref.json"))["image"][0]["file"].asString(), "../a/crate.png");

    const struct {
        const char* script;
        const char* written;
        const char* sameAs;
    } cases[] = {
        {"kelp -i a/s.kelp -r /dev/stdout > a/s2.kelp", "a/s2.kelp", "a/ref.kelp"},
        {"kelp -i a/s.kelp -r /dev/stdout | cat > a/s3.kelp", "a/s3.kelp", "a/ref.kelp"},
        {"kelp -i a/s.kelp -r /dev/stdout > b/s4.kelp", "b/s4.kelp", "b/ref.kelp"},
        {"cd b && kelp -i ../a/s.kelp -r /dev/stdout | cat > ../a/s5.kelp", "a/s5.kelp", "a/ref.kelp"},
        {"kelp -i a/s.kelp -e /dev/stdout > b/e.json", "b/e.json", "b/ref.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult result = runShell(QLatin1String(c.script));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.err.toStdString(), "");
        EXPECT_EQ(read(QLatin1String(c.written)).toStdString(), read(QLatin1String(c.sameAs)).toStdString());
        if (!QByteArray(c.written).endsWith(".kelp"))
            continue;
        QFile::remove(path(QStringLiteral("check.json")));
        const RunResult opened = run(QStringLiteral("-i %1 -e check.json").arg(QLatin1String(c.written)));
        EXPECT_EQ(opened.exitCode, 0);
        EXPECT_EQ(opened.err.toStdString(), "");
        const Json::Value check = readJson(QStringLiteral("check.json"));
        ASSERT_EQ(check["body"].size(), 1u);
        EXPECT_EQ(check["body"][0]["name"].asString(), "pb");
        EXPECT_EQ(check["image"][0]["file"].asString(), "a/crate.png");
    }
}

// Links that go round name no file: a result onto them fails as the
// system's open does, and the links stay.
TEST_F(CommandLineFiles, ResultsOntoLinksThatGoRoundFail)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("loop2.json"), path(QStringLiteral("loop1.json"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop1.json"), path(QStringLiteral("loop2.json"))));
    const QStringList before = folderNames(m_dir.path());
    for (const char* option : {"-e", "-r", "-c"}) {
        SCOPED_TRACE(option);
        const RunResult result = run(QStringLiteral("-q -i scene.kelp %1 loop1.json").arg(QLatin1String(option)));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(QStringLiteral("'loop1.json' for writing: Too many levels of symbolic links")))
            << result.err.toStdString();
        EXPECT_EQ(QFileInfo(path(QStringLiteral("loop1.json"))).symLinkTarget(), path(QStringLiteral("loop2.json")));
        EXPECT_EQ(folderNames(m_dir.path()), before);
    }
}

} // namespace
