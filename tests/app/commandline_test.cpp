/*
 * Runs the built program as a child process and checks its exit code, its output and the files it
 * leaves. Each test has its own fixture and thus a new temporary folder, which is the program's
 * working directory and is removed with the fixture. Tests place their input there with write(),
 * call run(), which waits for the end, and look at the results with read(). The last test also
 * uses start() directly, because it has to kill the program part way.
 */
#include <angelscript.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <json/json.h>

#include <memory>

namespace {

// exitCode stays -1, with both texts empty, when the program did not start or did not finish in
// time, and is -2 after a crash. The tests expect 0 or 1, so neither value can pass for a real
// result.
struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real program in a folder of its own.
class CommandLine : public testing::Test
{
protected:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    void write(const QString& name, const QByteArray& text) const
    {
        QFile file(path(name));
        // A failed ASSERT leaves this helper but not the calling test, which runs on and is
        // reported as failed. The text is flushed when file is destroyed on return, so a program
        // started afterwards sees all of it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        // A file that cannot be opened reads as empty, just like an empty one; tests that must
        // tell these apart need a check of their own.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void start(QProcess& process, const QStringList& args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps settings stored by the XDG convention inside the test's folder, apart from those
        // of the user running the tests. The change is made to a copy of the environment, so the
        // test process keeps its own.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config-home")));
        process.setWorkingDirectory(m_dir.path());
        process.setProcessEnvironment(env);
        // Qt's minimal platform needs no display. Relative names in args are resolved in the
        // working directory set above.
        process.start(QStringLiteral(KELP_BINARY), QStringList{QStringLiteral("-platform"), QStringLiteral("minimal")} + args);
    }

    RunResult run(const QStringList& args) const
    {
        QProcess process;
        start(process, args);
        RunResult result;
        // Also false when the program could not be started. On a timeout, leaving here destroys
        // process, which kills the child.
        if (!process.waitForFinished(120000))
            return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QTemporaryDir m_dir;
};

const char* s_usage =
    "Usage: kelp -i INPUTFILE\n"
    "            [-s SCRIPTFILE]...\n"
    "            [-r RESAVEFILE] [-e EXPORTFILE] [-c SRCFILE]\n"
    "            [OPTION]...\n"
    "\n"
    "The file INPUTFILE will be opened and the script contained in SCRIPTFILE will be\n"
    "executed for the scene. The result can be exported to EXPORTFILE and/or resaved\n"
    "to RESAVEFILE.\n"
    "\n"
    "Miscellaneous:\n"
    "  -V, --version             print version information and exit\n"
    "      --help                display this help and exit\n"
    "\n"
    "Output control:\n"
    "  -q, --quiet               suppress all normal output\n"
    "  -v, --verbose             print debugging messages about progress\n"
    "\n"
    "File handling:\n"
    "  -i INPUTFILE              open a .kelp or .json K.E.L.P scene file\n"
    "  -s SCRIPTFILE             execute a kelpscript (can appear multiple times)\n"
    "  -r RESAVEFILE             resave as .kelp format\n"
    "  -e EXPORTFILE             export as .json format (raw info)\n"
    "  -c SRCFILE                export as .cpp format (C++ source code)\n"
    "\n"
    "If more than one script file parameter is given, scripts will be executed in their\n"
    "order of appearance in the argument list.\n"
    "\n"
    "Example: kelp -i scene.kelp -s script1.ks -s script2.ks -e rawinfo.json\n";

TEST_F(CommandLine, HelpAndVersion)
{
    const RunResult help = run({QStringLiteral("--help")});
    EXPECT_EQ(0, help.exitCode);
    // The whole output is compared, so a banner or any other message would fail. The usage text
    // ends in a line break already; the added one is the log's own.
    EXPECT_EQ(QStringLiteral("  INFO   : ") + s_usage + "\n", help.out);

    const RunResult version = run({QStringLiteral("-V"), QStringLiteral("-i"), QStringLiteral("absent.kelp")});
    EXPECT_EQ(0, version.exitCode);
    EXPECT_TRUE(version.out.contains("INFO   : K.E.L.P editor ")) << version.out.toStdString();
    EXPECT_TRUE(version.out.contains("Using Box2D 2.4.1"));
    // The library actually linked, not the one the banner once named.
    EXPECT_TRUE(version.out.contains("Using Angelscript " ANGELSCRIPT_VERSION_STRING));
    EXPECT_FALSE(version.out.contains("2.31.2"));
    EXPECT_FALSE(version.out.contains("Usage:"));
    EXPECT_FALSE(version.err.contains("not found")) << "nothing is opened after -V";

    // --version --help: the banner only; --verbose --help: banner then usage.
    const RunResult both = run({QStringLiteral("--version"), QStringLiteral("--help")});
    EXPECT_TRUE(both.out.contains("K.E.L.P editor"));
    EXPECT_FALSE(both.out.contains("Usage:"));
    const RunResult verbose = run({QStringLiteral("--verbose"), QStringLiteral("--help")});
    // indexOf gives -1 for a missing text. Without the next check, a missing banner would pass
    // here, as -1 is below the position of the usage.
    EXPECT_LT(verbose.out.indexOf("K.E.L.P editor"), verbose.out.indexOf("Usage:"));
    EXPECT_GE(verbose.out.indexOf("K.E.L.P editor"), 0);
}

TEST_F(CommandLine, InputChecksAndOptionParsing)
{
    write("scene.kelp", R"({"metaworld":{}})");
    // A name that exists but is no regular file, to tell the "is not a file" error from "not
    // found".
    QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
    const struct {
        QStringList args;
        int exitCode;
        const char* err;
    } cases[] = {
        {{"--input", "scene.kelp"}, 1, "* ERROR  : No input file given.\n"},
        {{"-i"}, 1, "* ERROR  : No input file given.\n"},
        {{"-i", "absent.kelp"}, 1, "* ERROR  : Input file 'absent.kelp' not found.\n"},
        {{"-i", "folder"}, 1, "* ERROR  : 'folder' is not a file.\n"},
        // A value is also compared as an option: "-v" becomes the input.
        {{"-i", "-v", "scene.kelp"}, 1, "* ERROR  : Input file '-v' not found.\n"},
        // A later -i replaces an earlier one.
        {{"-i", "absent.kelp", "-i", "scene.kelp"}, 0, ""},
        {{"-i", "scene.kelp", "-q", "-r"}, 0, ""},
        {{"-i", "scene.kelp", "-s", "x.ks"}, 1, "scripts cannot run yet"},
        {{"-i", "scene.kelp", "-e", "out.json", "-c", "out.cpp"}, 0, ""},
        {{"-i", "scene.kelp", "-e", "no/such/folder/out.json"}, 1, "* ERROR  : Could not open file"},
        {{"-i", "scene.kelp", "-c", "no/such/folder/out.cpp"}, 1, "* ERROR  : Could not open file"},
        {{"-i", "scene.kelp", "-r", "no/such/folder/out.kelp"}, 1, "* ERROR  : Could not open file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const RunResult result = run(c.args);
        EXPECT_EQ(c.exitCode, result.exitCode) << result.err.toStdString();
        // An empty err demands a silent error stream. Any other value need only occur somewhere in
        // it, so a row can hold just a piece of the message.
        if (*c.err)
            EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.err))) << result.err.toStdString();
        else
            EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    }
    // No result is written after a refused script.
    EXPECT_EQ(1, run({"-i", "scene.kelp", "-s", "x.ks", "-r", "after.kelp"}).exitCode);
    EXPECT_FALSE(QFile::exists(path("after.kelp")));
}

TEST_F(CommandLine, RawSceneResavedOpensToTheSameItems)
{
    write("scene.json",
          R"({"gravity":{"x":0,"y":-10},"body":[{"name":"ground","type":0,"fixture":[)"
          R"({"name":"floor","chain":{"vertices":{"x":[-10,10],"y":[0,0]}}}]},)"
          R"({"name":"ball","type":2,"position":{"x":0,"y":4},"fixture":[{"name":"round","density":1,)"
          R"("circle":{"center":0,"radius":0.5}}]}],)"
          R"("joint":[{"type":"revolute","name":"pin","bodyA":0,"bodyB":1,)"
          R"("anchorA":{"x":0,"y":4},"anchorB":0}]})");
    const RunResult first = run({"-i", "scene.json", "-r", "out.kelp"});
    ASSERT_EQ(0, first.exitCode) << first.err.toStdString();
    const RunResult second = run({"-i", "out.kelp", "-r", "again.kelp"});
    ASSERT_EQ(0, second.exitCode) << second.err.toStdString();
    // The second run reads what the first one wrote; equal bytes mean that opening and resaving
    // the editor format changes nothing more. Two missing files would be equal too, but the parse
    // below fails on empty text.
    EXPECT_EQ(read("out.kelp"), read("again.kelp"));

    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    const QByteArray text = read("out.kelp");
    // newCharReader leaves its reader to the caller to delete, hence the unique_ptr.
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ASSERT_TRUE(reader->parse(text.constData(), text.constData() + text.size(), &root, &errors)) << errors;
    const Json::Value& bodies = root["metaworld"]["metabody"];
    ASSERT_EQ(2u, bodies.size());
    // The resaved order is the reverse of the raw one: "ball", at index 1 in the input, comes
    // first with id 1, and "ground", at index 0, comes second.
    EXPECT_EQ(1, bodies[0]["id"].asInt());
    EXPECT_EQ("ball", bodies[0]["name"].asString());
    EXPECT_EQ("ground", bodies[1]["name"].asString());
    EXPECT_EQ("floor", bodies[1]["fixture"][0]["name"].asString());
    ASSERT_EQ(1u, root["metaworld"]["metajoint"].size());
    EXPECT_EQ("pin", root["metaworld"]["metajoint"][0]["name"].asString());
}

// A scene nested deeper than the reader takes is an error naming the file,
// not an abort; so in both formats.
TEST_F(CommandLine, DeeplyNestedSceneIsAnError)
{
    const int depth = 100000;
    const struct {
        const char* file;
        QByteArray text;
    } cases[] = {
        {"raw.json", "{\"body\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}"},
        {"editor.kelp", "{\"metaworld\":" + QByteArray("{\"a\":").repeated(depth) + "1" + QByteArray(depth, '}') + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.text);
        const RunResult result = run({"-i", c.file, "-r", "out.kelp"});
        // A crash would give -2 here, so 1 shows that the program itself reported the error and
        // exited.
        EXPECT_EQ(1, result.exitCode) << result.err.toStdString();
        // The argument is the bare file name, but the message is expected to give the full path.
        const QString error = QStringLiteral("* ERROR  : Failed to parse JSON from file '%1'").arg(path(c.file));
        EXPECT_TRUE(result.err.contains(error)) << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.kelp")));
    }
}

// Killing the program while it saves leaves the old or the new file, never a
// part of one.
TEST_F(CommandLine, KilledWhileSavingLeavesAWholeFile)
{
    // Body i gets id i + 1, so ids run from 1 to 3000. The many bodies make the save large, which
    // gives the kills below something to interrupt.
    QByteArray bodies;
    for (int i = 0; i < 3000; i++) {
        if (i)
            bodies += ",";
        bodies += R"({"id":)" + QByteArray::number(i + 1) + R"(,"type":"dynamic","position":{"x":)"
                  + QByteArray::number(i) + R"(,"y":0},"fixture":[{"id":)" + QByteArray::number(i + 1)
                  + R"(,"shapes":[{"type":"circle","radius":0.5}],"vertices":{"x":[0],"y":[0]}}]})";
    }
    write("big.kelp", R"({"metaworld":{"metabody":[)" + bodies + "]}}");
    const QByteArray old = "{\"old\":true}";
    write("target.kelp", old);
    QElapsedTimer timer;
    timer.start();
    const RunResult whole = run({"-i", "big.kelp", "-r", "whole.kelp"});
    const int runMs = int(timer.elapsed());
    ASSERT_EQ(0, whole.exitCode) << whole.err.toStdString();
    // The reference for a finished save: it relies on the same input giving the same bytes in each
    // run.
    const QByteArray complete = read("whole.kelp");
    ASSERT_GT(complete.size(), 100000);

    // Kill moments spread over the second half of a run, where the save is.
    QRandomGenerator random(20261212);
    // target.kelp is not reset between attempts. Once a save has gone through, later attempts
    // start from the complete file, which the check accepts as well.
    for (int attempt = 0; attempt < 8; attempt++) {
        QProcess process;
        start(process, {"-i", "big.kelp", "-r", "target.kelp"});
        ASSERT_TRUE(process.waitForStarted());
        // With runMs at 400 the wait is 200 plus 0 to 200 ms; bounded() excludes its limit, so the
        // + 1 makes the full 200 reachable.
        QThread::msleep(runMs / 2 + random.bounded(runMs / 2 + 1));
        process.kill();
        // kill() just sends the signal. Waiting for the end makes sure the program no longer
        // touches the file when it is read. A run that finished before the kill is fine too.
        process.waitForFinished();
        const QByteArray now = read("target.kelp");
        EXPECT_TRUE(now == old || now == complete) << "attempt " << attempt << ": " << now.size() << " bytes";
    }
}

} // namespace
