#include "commandLineFixture.h"
#include "app/util.h"
#include "support/DecimalComma.h"
#include "support/hostileImages.h"
#include "support/pileOfCircles.h"
#include "support/testPaths.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct b2VecLike {
    float x, y;
    bool operator==(const b2VecLike& o) const { return x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& out, const b2VecLike& v) { return out << "(" << v.x << ", " << v.y << ")"; }

// A real of a scene file: a JSON number, or the eight hex digits of its bits.
float number(const Json::Value& value)
{
    if (value.isString()) {
        const uint32_t bits = uint32_t(std::stoul(value.asString(), nullptr, 16));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    return value.asFloat();
}

// The body's linear velocity in either format (0 is the zero vector).
b2VecLike velocityOf(const Json::Value& body)
{
    const Json::Value& v = body["linearVelocity"];
    return v.isObject() ? b2VecLike{number(v["x"]), number(v["y"])} : b2VecLike{0, 0};
}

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
    EXPECT_LT(verbose.out.indexOf("K.E.L.P editor"), verbose.out.indexOf("Usage:"));
    EXPECT_GE(verbose.out.indexOf("K.E.L.P editor"), 0);
}

TEST_F(CommandLine, InputChecksAndOptionParsing)
{
    write("scene.kelp", R"({"metaworld":{}})");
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
        {{"-i", "scene.kelp", "-s", "x.ks"}, 1, "* ERROR  : Script file 'x.ks' not found.\n"},
        {{"-i", "scene.kelp", "-s", "folder"}, 1, "* ERROR  : 'folder' is not a file.\n"},
        // A trailing -s alone is ignored.
        {{"-i", "scene.kelp", "-s"}, 0, ""},
        {{"-i", "scene.kelp", "-e", "out.json", "-c", "out.cpp"}, 0, ""},
        {{"-i", "scene.kelp", "-e", "no/such/folder/out.json"}, 1, "* ERROR  : Could not open file"},
        {{"-i", "scene.kelp", "-c", "no/such/folder/out.cpp"}, 1, "* ERROR  : Could not open file"},
        {{"-i", "scene.kelp", "-r", "no/such/folder/out.kelp"}, 1, "* ERROR  : Could not open file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const RunResult result = run(c.args);
        EXPECT_EQ(c.exitCode, result.exitCode) << result.err.toStdString();
        if (*c.err)
            EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.err))) << result.err.toStdString();
        else
            EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    }
    // No result is written after a missing script.
    EXPECT_EQ(1, run({"-i", "scene.kelp", "-s", "x.ks", "-r", "after.kelp"}).exitCode);
    EXPECT_FALSE(QFile::exists(path("after.kelp")));
}

// A scene's after-export command never runs from the command line, enabled
// or not, approved or not.
TEST_F(CommandLine, AfterExportCommandsNeverRun)
{
    write("scene.kelp", R"({"metaworld":{},"systemhooks":{"afterExport":[)"
                        R"({"command":"touch marker","directory":"","enabled":true}]}})");
    const RunResult result = run({"-i", "scene.kelp", "-e", "out.json"});
    ASSERT_EQ(0, result.exitCode) << result.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("out.json")));
    EXPECT_FALSE(QFile::exists(path("marker")));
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
    EXPECT_EQ(read("out.kelp"), read("again.kelp"));

    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    const QByteArray text = read("out.kelp");
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ASSERT_TRUE(reader->parse(text.constData(), text.constData() + text.size(), &root, &errors)) << errors;
    const Json::Value& bodies = root["metaworld"]["metabody"];
    ASSERT_EQ(2u, bodies.size());
    // Numbered in the order the raw world lists them.
    EXPECT_EQ(1, bodies[0]["id"].asInt());
    EXPECT_EQ("ground", bodies[0]["name"].asString());
    EXPECT_EQ("floor", bodies[0]["fixture"][0]["name"].asString());
    EXPECT_EQ("ball", bodies[1]["name"].asString());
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
        EXPECT_EQ(1, result.exitCode) << result.err.toStdString();
        const QString error = QStringLiteral("* ERROR  : Failed to parse JSON from file '%1'").arg(path(c.file));
        EXPECT_TRUE(result.err.contains(error)) << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.kelp")));
    }
}

// Scenes with fixtures the physics engine would abort on, or hold only as
// values that are not finite, open, export and save: the fixture is refused
// with a message, and the saved scene opens again.
TEST_F(CommandLine, FixturesTheEngineWouldFailOnAreRefused)
{
    const QByteArray far = R"("polygon":{"vertices":{"x":[1e7,10000001,10000001,1e7],"y":[0,0,1,1]}})";
    const QByteArray farCircle = R"("circle":{"radius":0.5,"center":{"x":1e10,"y":0}})";
    const QByteArray huge = R"("circle":{"radius":1e20,"center":0})";
    const char* refusedMass = "fixture 0 of body 0: the engine cannot hold its mass";
    const char* skipped = "WARNING: Kept fixture 'fixture0' of body 'body0' without its pieces: the engine cannot hold "
                          "its mass";
    auto raw = [](const QByteArray& shape) {
        return R"({"body":[{"type":2,"fixture":[{"density":1,)" + shape + "}]}]}";
    };
    auto editor = [](const QByteArray& shape) {
        return R"({"metaworld":{"metabody":[{"id":1,"type":"dynamic","fixture":[{"id":1,"density":1,)" + shape
               + "}]}]}}";
    };
    const struct {
        const char* what;
        QByteArray scene;
        const char* message;
    } cases[] = {
        {"raw box far from its origin", raw(far), refusedMass},
        {"raw circle far from its origin", raw(farCircle), refusedMass},
        {"raw circle whose mass overflows", raw(huge), refusedMass},
        {"editor box far from its origin",
         editor(R"("shapes":[{"type":"polygon"}],"vertices":{"x":[1e7,10000001,10000001,1e7],"y":[0,0,1,1]})"),
         skipped},
        {"editor circle far from its origin",
         editor(R"("shapes":[{"type":"circle","radius":0.5}],"vertices":{"x":[1e10],"y":[0]})"), skipped},
        {"editor circle whose mass overflows",
         editor(R"("shapes":[{"type":"circle","radius":1e20}],"vertices":{"x":[0],"y":[0]})"), skipped},
        {"raw loop closed by its last vertex",
         R"({"body":[{"type":0,"fixture":[{"loop":{"vertices":{"x":[0,1,1,0],"y":[0,0,1,0]}}}]}]})",
         "fixture 0 of body 0: loop vertices closer together than the engine allows"},
        {"raw loop closing within the weld distance",
         R"({"body":[{"type":0,"fixture":[{"loop":{"vertices":{"x":[0,1,1,0.001],"y":[0,0,1,0]}}}]}]})",
         "fixture 0 of body 0: loop vertices closer together than the engine allows"},
    };
    // The exports lack the fixture, which fails the run. A raw world's
    // refused record is gone from the resave too; an editor fixture stays
    // in it, and its next exports lack it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("scene.json", c.scene);
        const RunResult result = run({"-i", "scene.json", "-e", "out.json", "-r", "out.kelp", "-c", "out.cpp"});
        EXPECT_EQ(1, result.exitCode) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        // A record refused, or all the pieces of the fixture kept (the reason named).
        EXPECT_TRUE(result.err.contains(QStringLiteral("* ERROR  : Left out "))) << result.err.toStdString();
        const bool editor = c.scene.contains("metaworld");
        const RunResult again = run({"-i", "out.kelp", "-e", "again.json", "-r", "again.kelp"});
        EXPECT_EQ(editor ? 1 : 0, again.exitCode) << again.err.toStdString();
    }
}

// The engine moves a body's velocity by its spin times the shift of its centre
// of mass whenever fixtures or mass data change it; reading must not.
TEST_F(CommandLine, VelocitiesSurviveOpeningAndSavingInBothFormats)
{
    write("spin.json", R"({"body":[{"type":2,"awake":true,"angularVelocity":1,)"
                       R"("linearVelocity":{"x":0.25,"y":-0.5},"fixture":[{"density":1,)"
                       R"("circle":{"radius":0.5,"center":{"x":1.5,"y":1.5}}}],)"
                       R"("massData-mass":0.785398,"massData-center":{"x":1.5,"y":1.5},"massData-I":3.632966}]})");
    const b2VecLike expected{0.25f, -0.5f};
    QString raw = QStringLiteral("spin.json"), kelp;
    for (int round = 1; round <= 3; round++) {
        SCOPED_TRACE(round);
        const QString nextRaw = QStringLiteral("spin%1.json").arg(round);
        const QString nextKelp = QStringLiteral("spin%1.kelp").arg(round);
        ASSERT_EQ(0, run({"-i", raw, "-e", nextRaw}).exitCode);
        ASSERT_EQ(0, run({"-i", kelp.isEmpty() ? raw : kelp, "-r", nextKelp}).exitCode);
        const Json::Value rawBody = readJson(nextRaw)["body"][0];
        const Json::Value kelpBody = readJson(nextKelp)["metaworld"]["metabody"][0];
        EXPECT_EQ(expected, velocityOf(rawBody));
        EXPECT_EQ(expected, velocityOf(kelpBody));
        EXPECT_EQ(1.0f, number(rawBody["angularVelocity"]));
        EXPECT_EQ(1.0f, number(kelpBody["angularVelocity"]));
        EXPECT_TRUE(rawBody["awake"].asBool());
        EXPECT_TRUE(kelpBody["awake"].asBool());
        raw = nextRaw;
        kelp = nextKelp;
    }
}

// Mouse, pulley and gear joints of a raw world survive a save as a scene and
// a reopen: the export of the reopened scene holds them with their values.
TEST_F(CommandLine, SavedScenesKeepPulleysMouseJointsAndGears)
{
    write("joints.json",
          R"({"body":[{"type":0},{"type":2,"position":{"x":2,"y":0}},{"type":2,"position":{"x":4,"y":0}}],)"
          R"("joint":[{"type":"revolute","name":"hinge","bodyA":0,"bodyB":1},)"
          R"({"type":"prismatic","name":"slide","bodyA":0,"bodyB":2,"localAxisA":{"x":1,"y":0}},)"
          R"({"type":"pulley","name":"lift","bodyA":1,"bodyB":2,"groundAnchorA":{"x":2,"y":5},)"
          R"("groundAnchorB":{"x":4,"y":5},"ratio":1.5,"lengthA":1.25,"lengthB":2.5},)"
          R"({"type":"mouse","name":"drag","bodyA":0,"bodyB":1,"target":{"x":2.5,"y":1},"anchorB":{"x":2,"y":0.5},)"
          R"("maxForce":10,"frequency":5,"dampingRatio":0.75},)"
          R"({"type":"gear","name":"cog","bodyA":1,"bodyB":2,"joint1":0,"joint2":1,"ratio":2}]})");
    const RunResult saved = run({"-i", "joints.json", "-r", "out.kelp"});
    ASSERT_EQ(0, saved.exitCode) << saved.err.toStdString();
    EXPECT_FALSE(saved.err.contains(QStringLiteral("WARNING"))) << saved.err.toStdString();
    const RunResult reopened = run({"-i", "out.kelp", "-e", "again.json"});
    ASSERT_EQ(0, reopened.exitCode) << reopened.err.toStdString();
    EXPECT_FALSE(reopened.err.contains(QStringLiteral("ERROR"))) << reopened.err.toStdString();

    const Json::Value joints = readJson("again.json")["joint"];
    ASSERT_EQ(5u, joints.size());
    std::map<std::string, Json::Value> byName;
    for (const Json::Value& joint : joints)
        byName[joint["name"].asString()] = joint;
    EXPECT_EQ("pulley", byName["lift"]["type"].asString());
    EXPECT_EQ(2.0f, number(byName["lift"]["groundAnchorA"]["x"]));
    EXPECT_EQ(5.0f, number(byName["lift"]["groundAnchorB"]["y"]));
    EXPECT_EQ(1.25f, number(byName["lift"]["lengthA"]));
    EXPECT_EQ(2.5f, number(byName["lift"]["lengthB"]));
    EXPECT_EQ(1.5f, number(byName["lift"]["ratio"]));
    EXPECT_EQ("mouse", byName["drag"]["type"].asString());
    EXPECT_EQ(2.5f, number(byName["drag"]["target"]["x"]));
    EXPECT_EQ(0.5f, number(byName["drag"]["anchorB"]["y"]));
    EXPECT_EQ(10.0f, number(byName["drag"]["maxForce"]));
    EXPECT_EQ(5.0f, number(byName["drag"]["frequency"]));
    EXPECT_EQ(0.75f, number(byName["drag"]["dampingRatio"]));
    EXPECT_EQ("gear", byName["cog"]["type"].asString());
    EXPECT_EQ(2.0f, number(byName["cog"]["ratio"]));
    EXPECT_EQ("hinge", joints[byName["cog"]["joint1"].asInt()]["name"].asString());
    EXPECT_EQ("slide", joints[byName["cog"]["joint2"].asInt()]["name"].asString());
}

// The record of the array named name; null when there is none.
Json::Value named(const Json::Value& records, const char* name)
{
    for (const Json::Value& record : records)
        if (record["name"].asString() == name)
            return record;
    return Json::Value();
}

// A gear of a slide and a hinge that both hold an inactive body (b2): the
// gear is left out of the step with them, whether the file or a script
// switched the body off, and the stepped scene's export steps again alike.
// b0 keeps the sideways speed the gear would otherwise have taken from it.
TEST_F(CommandLine, AGearOfJointsOfAnInactiveBodySteps)
{
    const QString world =
        QStringLiteral(R"({"body":[{"name":"b0","type":2,"awake":true,"linearVelocity":{"x":1,"y":0}},)"
                       R"({"name":"b2","type":2%1},{"name":"b3","type":2,"awake":true}],)"
                       R"("joint":[{"name":"j4","type":"prismatic","bodyA":1,"bodyB":0},)"
                       R"({"name":"j6","type":"revolute","bodyA":1,"bodyB":2},)"
                       R"({"name":"j9","type":"gear","joint1":0,"joint2":1,"bodyA":0,"bodyB":2}]})");
    const struct {
        const char* what;
        const char* active;
        const char* script;
    } cases[] = {
        {"inactive in the file", R"(,"active":false)", "step(getAllBodies(), 1);"},
        {"switched off by the script", "", "getBody('b2').setActive(0); step(getAllBodies(), 1);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("gear.json", world.arg(QLatin1String(c.active)).toUtf8());
        write("step.ks", c.script);
        const RunResult stepped = run({"-i", "gear.json", "-s", "step.ks", "-e", "stepped.json"});
        ASSERT_EQ(0, stepped.exitCode) << stepped.err.toStdString();
        EXPECT_FALSE(stepped.err.contains(QStringLiteral("WARNING"))) << stepped.err.toStdString();
        const Json::Value out = readJson("stepped.json");
        ASSERT_EQ(3u, out["body"].size());
        EXPECT_EQ(1.0f / 60, number(named(out["body"], "b0")["position"]["x"]));
        EXPECT_EQ(1.0f, number(named(out["body"], "b0")["linearVelocity"]["x"]));
        EXPECT_FALSE(named(out["body"], "b2")["active"].asBool());
        EXPECT_EQ("gear", named(out["joint"], "j9")["type"].asString());

        write("again.ks", "step(getAllBodies(), 1);");
        const RunResult again = run({"-i", "stepped.json", "-s", "again.ks", "-e", "again.json"});
        ASSERT_EQ(0, again.exitCode) << again.err.toStdString();
        EXPECT_EQ(2.0f / 60, number(named(readJson("again.json")["body"], "b0")["position"]["x"]));
    }
}

// What one format's writer writes, its reader reads back, and both readers
// read the same file alike.
TEST_F(CommandLine, ReadersKeepWhatTheirWritersWrite)
{
    // Collision bitplane names survive raw info and the editor format.
    write("planes.json", R"({"collisionbitplanes":{"names":["ground","wheels"]},"body":[{"type":0}]})");
    ASSERT_EQ(0, run({"-i", "planes.json", "-e", "planes2.json", "-r", "planes.kelp"}).exitCode);
    ASSERT_EQ(0, run({"-i", "planes2.json", "-e", "planes3.json"}).exitCode);
    for (const Json::Value& root : {readJson("planes3.json"), readJson("planes.kelp")}) {
        // Raw info lists all 32 bitplanes, the unnamed ones by their default names.
        const Json::Value& names = root["collisionbitplanes"]["names"];
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ("ground", names[0].asString());
        EXPECT_EQ("wheels", names[1].asString());
    }

    // An image without a name (raw info keeps it so) keeps none; an editor
    // file that leaves the key out still gets a generated name.
    write("picture.json", R"({"body":[{"type":0}],"image":[{"body":0,"file":"a.png","scale":1,"opacity":1}]})");
    ASSERT_EQ(0, run({"-i", "picture.json", "-r", "picture.kelp"}).exitCode);
    ASSERT_EQ(0, run({"-i", "picture.kelp", "-r", "picture2.kelp", "-e", "picture2.json"}).exitCode);
    EXPECT_EQ("", readJson("picture2.kelp")["metaworld"]["metaimage"][0]["name"].asString());
    EXPECT_FALSE(readJson("picture2.json")["image"][0].isMember("name"));
    write("old.kelp", R"({"metaworld":{"metaimage":[{"id":1,"file":"a.png","scale":1}]}})");
    ASSERT_EQ(0, run({"-i", "old.kelp", "-r", "old2.kelp"}).exitCode);
    EXPECT_EQ("image0", readJson("old2.kelp")["metaworld"]["metaimage"][0]["name"].asString());

    // Out-of-range joint values: both readers change them alike, and then
    // they round-trip.
    const QByteArray joint = R"("frequency":-4,"dampingRatio":-0.5,"length":1,"anchorA":{"x":3e12,"y":0})";
    write("spring.json", R"({"body":[{"type":0},{"type":2,"position":{"x":2,"y":0}}],)"
                         R"("joint":[{"type":"distance","bodyA":0,"bodyB":1,)" + joint + "}]}");
    write("spring.kelp", R"({"metaworld":{"metabody":[{"id":1,"type":"static"},)"
                         R"({"id":2,"type":"dynamic","position":{"x":2,"y":0}}],)"
                         R"("metajoint":[{"id":1,"type":"distance","bodyA":1,"bodyB":2,)" + joint + "}]}}");
    ASSERT_EQ(0, run({"-i", "spring.json", "-e", "spring2.json", "-r", "spring2.kelp"}).exitCode);
    ASSERT_EQ(0, run({"-i", "spring.kelp", "-e", "spring3.json", "-r", "spring3.kelp"}).exitCode);
    ASSERT_EQ(0, run({"-i", "spring2.kelp", "-r", "spring4.kelp"}).exitCode);
    for (const QString& name : {"spring2.json", "spring3.json"}) {
        SCOPED_TRACE(name.toStdString());
        const Json::Value record = readJson(name)["joint"][0];
        EXPECT_EQ(0.0f, number(record["frequency"]));
        EXPECT_EQ(0.0f, number(record["dampingRatio"]));
        EXPECT_EQ(1e12f, number(record["anchorA"]["x"]));
    }
    for (const QString& name : {"spring2.kelp", "spring3.kelp", "spring4.kelp"}) {
        SCOPED_TRACE(name.toStdString());
        const Json::Value record = readJson(name)["metaworld"]["metajoint"][0];
        EXPECT_EQ(0.0f, number(record["frequency"]));
        EXPECT_EQ(0.0f, number(record["dampingRatio"]));
        EXPECT_EQ(1e12f, number(record["anchorA"]["x"]));
    }

    // Mass data is written to the editor format for loaders; the mass follows
    // from the densities, so a round trip keeps it, and a stale value is not read.
    write("heavy.json", R"({"body":[{"type":2,"fixture":[{"density":2,)"
                        R"("circle":{"radius":0.5,"center":{"x":1,"y":0.5}}}]}]})");
    ASSERT_EQ(0, run({"-i", "heavy.json", "-r", "heavy.kelp"}).exitCode);
    ASSERT_EQ(0, run({"-i", "heavy.kelp", "-r", "heavy2.kelp"}).exitCode);
    const Json::Value first = readJson("heavy.kelp")["metaworld"]["metabody"][0];
    const Json::Value second = readJson("heavy2.kelp")["metaworld"]["metabody"][0];
    EXPECT_FLOAT_EQ(2 * 3.14159265f * 0.25f, number(first["massData-mass"]));
    for (const char* key : {"massData-mass", "massData-I"})
        EXPECT_EQ(number(first[key]), number(second[key])) << key;
    EXPECT_EQ(number(first["massData-center"]["x"]), number(second["massData-center"]["x"]));
    QByteArray stale = read("heavy.kelp");
    const QByteArray massKey = "\"massData-mass\" : ";
    const int at = stale.indexOf(massKey);
    ASSERT_GE(at, 0);
    stale.replace(at + massKey.size(), stale.indexOf(',', at) - at - massKey.size(), "99");
    write("stale.kelp", stale);
    ASSERT_EQ(0, run({"-i", "stale.kelp", "-r", "stale2.kelp"}).exitCode);
    EXPECT_EQ(number(first["massData-mass"]),
              number(readJson("stale2.kelp")["metaworld"]["metabody"][0]["massData-mass"]));
}


// A scene of count bodies, one circle each: its resave and exports grow with count.
QByteArray bodiesScene(int count)
{
    QByteArray bodies;
    for (int i = 0; i < count; i++) {
        if (i)
            bodies += ",";
        bodies += R"({"id":)" + QByteArray::number(i + 1) + R"(,"type":"dynamic","position":{"x":)"
                  + QByteArray::number(i) + R"(,"y":0},"fixture":[{"id":)" + QByteArray::number(i + 1)
                  + R"(,"shapes":[{"type":"circle","radius":0.5}],"vertices":{"x":[0],"y":[0]}}]})";
    }
    return R"({"metaworld":{"metabody":[)" + bodies + "]}}";
}

// The child gets a file size limit, with SIGXFSZ ignored so that a write past
// it fails instead of ending the process, or, with endsAtLimit, left to end
// it there as a kill would (no core file); or, run by root, loses the right
// to write where the permissions forbid it (exit 99 when it cannot).
class RestrictedProcess : public QProcess
{
public:
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool endsAtLimit = false;
    bool obeyPermissions = false;

protected:
    void setupChildProcess() override
    {
        if (fileSizeLimit != RLIM_INFINITY) {
            ::signal(SIGXFSZ, endsAtLimit ? SIG_DFL : SIG_IGN);
            const rlimit limit = {fileSizeLimit, fileSizeLimit};
            const rlimit noCore = {0, 0};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || ::setrlimit(RLIMIT_CORE, &noCore) != 0)
                ::_exit(99);
        }
        if (obeyPermissions && ::geteuid() == 0 && ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0)
            ::_exit(99);
    }
};

TEST_F(CommandLine, FailedWriteLeavesTheOldFileAndFails)
{
    const QByteArray old = "{\"old\":true}";
    // Under and over the 16 KB that Qt buffers before writing.
    for (int bodies : {10, 400}) {
        write("scene.kelp", bodiesScene(bodies));
        const QByteArray input = read("scene.kelp");
        const struct {
            const char* option;
            const char* target;
        } cases[] = {{"-r", "scene.kelp"}, {"-r", "old.kelp"}, {"-e", "old.json"}, {"-c", "old.cpp"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(bodies) + " bodies, " + c.option + " " + c.target);
            if (QByteArray(c.target) != "scene.kelp")
                write(c.target, old);
            const QByteArray before = read(c.target);
            const RunResult unlimited = run({"-i", "scene.kelp", c.option, "unlimited.out"});
            ASSERT_EQ(0, unlimited.exitCode) << unlimited.err.toStdString();
            ASSERT_GT(read("unlimited.out").size(), 4096 + 1024) << "the output must pass the limit";

            RestrictedProcess process;
            process.fileSizeLimit = 4096;
            const RunResult limited = run(process, {"-i", "scene.kelp", c.option, c.target});
            EXPECT_EQ(1, limited.exitCode) << limited.err.toStdString();
            EXPECT_TRUE(limited.err.contains(QStringLiteral("* ERROR  : Could not write file '%1'").arg(c.target)))
                << limited.err.toStdString();
            EXPECT_EQ(before, read(c.target));
            EXPECT_EQ(input, read("scene.kelp"));
            // Nor is a temporary file left behind.
            EXPECT_EQ(QStringList(), QDir(m_dir.path()).entryList({QString(c.target) + ".*"}, QDir::Files));
        }
    }
}

// Killing the program while it saves leaves the old or the new file, never a
// part of one, and the next save takes away what the killed ones left. The
// kills come at states of the save, not at moments of a clock, so a fast and
// a loaded machine test the same ones: the system ends the program the moment
// the save's file reaches a size (a write past its file size limit), or the
// test kills it as soon as it sees the save's file there, or whole.
TEST_F(CommandLine, KilledWhileSavingLeavesAWholeFile)
{
    write("big.kelp", bodiesScene(1000));
    const QByteArray old = "{\"old\":true}";
    write("target.kelp", old);
    const RunResult whole = run({"-i", "big.kelp", "-r", "whole.kelp"});
    ASSERT_EQ(0, whole.exitCode) << whole.err.toStdString();
    const QByteArray complete = read("whole.kelp");
    ASSERT_GT(complete.size(), 200000);
    // The save's own temporary files beside the target, by size.
    const auto temporaries = [&] {
        std::multiset<qint64> sizes;
        for (const QFileInfo& file :
             QDir(m_dir.path()).entryInfoList({".target.kelp.kelp-temp-*"}, QDir::Files | QDir::Hidden))
            sizes.insert(file.size());
        return sizes;
    };

    // Well past the settings the run writes before its save, half-way, one
    // byte short.
    const qint64 sizes[] = {65536, complete.size() / 2, complete.size() - 1};
    for (qint64 size : sizes) {
        SCOPED_TRACE(size);
        RestrictedProcess process;
        process.fileSizeLimit = rlim_t(size);
        process.endsAtLimit = true;
        const RunResult ended = run(process, {"-i", "big.kelp", "-r", "target.kelp"});
        ASSERT_EQ(-2, ended.exitCode) << ended.err.toStdString();
        EXPECT_EQ(SIGXFSZ, process.exitCode());
        // Ended in the save, with that much of it written.
        EXPECT_EQ(1u, temporaries().count(size));
        EXPECT_EQ(old, read("target.kelp"));
    }
    const RunResult saved = run({"-i", "big.kelp", "-r", "target.kelp"});
    ASSERT_EQ(0, saved.exitCode) << saved.err.toStdString();
    EXPECT_EQ(complete, read("target.kelp"));
    EXPECT_EQ(std::multiset<qint64>(), temporaries());

    // Killed by the test once it sees the save's file with at least that much
    // in it: the kill lands then or later in the save, or after it.
    for (qint64 seen : {qint64(0), qint64(complete.size())}) {
        SCOPED_TRACE(seen);
        write("target.kelp", old);
        QProcess process;
        start(process, {"-i", "big.kelp", "-r", "target.kelp"});
        const auto there = [&] {
            const std::multiset<qint64> now = temporaries();
            return !now.empty() && *now.rbegin() >= seen;
        };
        const QDeadlineTimer guard(s_childHangMs); // only against a hang
        while (!there() && process.state() != QProcess::NotRunning && !guard.hasExpired())
            process.waitForFinished(1);
        // The save may have ended before the test saw it whole.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            ASSERT_TRUE(process.waitForFinished(s_childHangMs)); // only against a hang
        }
        const QByteArray now = read("target.kelp");
        EXPECT_TRUE(now == old || now == complete) << now.size() << " bytes";
        for (const QFileInfo& left :
             QDir(m_dir.path()).entryInfoList({".target.kelp.kelp-temp-*"}, QDir::Files | QDir::Hidden))
            QFile::remove(left.filePath());
    }
}

TEST_F(CommandLine, WriteIntoReadOnlyFolderLeavesTheOldFileAndFails)
{
    write("scene.kelp", bodiesScene(3));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("locked"));
    const QByteArray old = "{\"old\":true}";
    write("locked/old.kelp", old);
    ASSERT_TRUE(QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    for (const char* option : {"-r", "-e", "-c"}) {
        SCOPED_TRACE(option);
        RestrictedProcess process;
        process.obeyPermissions = true;
        const RunResult result = run(process, {"-i", "scene.kelp", option, "locked/old.kelp"});
        if (result.exitCode == 99)
            GTEST_SKIP() << "cannot take away root's right to write anywhere";
        EXPECT_EQ(1, result.exitCode) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("* ERROR  : Could not open file 'locked/old.kelp' for writing"))
            << result.err.toStdString();
        EXPECT_EQ(old, read("locked/old.kelp"));
        EXPECT_EQ(QStringList{"old.kelp"}, QDir(path("locked")).entryList(QDir::Files));
    }
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}


TEST_F(CommandLine, TwoResultsForOneFileAreRefusedBeforeWriting)
{
    write("scene.kelp", bodiesScene(2));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
    const QByteArray old = "{\"old\":true}";
    write("kept.json", old);
    ASSERT_TRUE(QFile::link(path("kept.json"), path("link.json")));
    const QStringList cases[] = {
        {"-e", "a.json", "-r", "./a.json"},
        {"-r", "a.json", "-c", "sub/../a.json"},
        {"-c", "a.json", "-e", path("a.json")},
        {"-e", "b.json", "-r", "a.json", "-c", "a.json"},
        // An existing file and a link to it.
        {"-e", "kept.json", "-r", "link.json"},
    };
    for (const QStringList& outputs : cases) {
        SCOPED_TRACE(outputs.join(' ').toStdString());
        const RunResult result = run(QStringList{"-i", "scene.kelp"} + outputs);
        EXPECT_EQ(1, result.exitCode);
        EXPECT_TRUE(result.err.startsWith("* ERROR  : -")) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("name the same file: nothing was written.")) << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("a.json")));
        EXPECT_FALSE(QFile::exists(path("b.json")));
        EXPECT_EQ(old, read("kept.json"));
    }
    // Resaving over the input is one result, and allowed.
    const RunResult resave = run({"-i", "scene.kelp", "-r", "./scene.kelp", "-e", "a.json"});
    EXPECT_EQ(0, resave.exitCode) << resave.err.toStdString();
}


// An export holds the world only: -e or -c onto the input scene, however
// either is spelt, is refused before anything is written (a resave asked for
// in the same run included), and the scene stays byte for byte.
TEST_F(CommandLine, ExportsOntoTheInputSceneAreRefusedBeforeWriting)
{
    const QByteArray scene = bodiesScene(2);
    write("scene.kelp", scene);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link("scene.kelp", path("rel.kelp")));
    ASSERT_TRUE(QFile::link(path("scene.kelp"), path("abs.kelp")));
    ASSERT_TRUE(QFile::link("rel.kelp", path("chain.kelp")));
    // What the folder holds beside the settings and the log of the runs.
    const auto folder = [&] {
        QStringList names = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll("config-home");
        names.removeAll("kelp.log");
        return names;
    };
    const QStringList files = folder();
    const struct {
        QStringList args;
        QString refused; // the export's option and name, then the input's name
    } cases[] = {
        {{"-i", "scene.kelp", "-e", "scene.kelp"}, "-e 'scene.kelp' names the input scene 'scene.kelp'"},
        {{"-i", "scene.kelp", "-e", "./scene.kelp"}, "-e './scene.kelp' names the input scene 'scene.kelp'"},
        {{"-i", "scene.kelp", "-c", "sub/../scene.kelp"}, "-c 'sub/../scene.kelp' names the input scene 'scene.kelp'"},
        {{"-i", "scene.kelp", "-e", path("scene.kelp")},
         QStringLiteral("-e '%1' names the input scene 'scene.kelp'").arg(path("scene.kelp"))},
        {{"-i", "scene.kelp", "-e", "rel.kelp"}, "-e 'rel.kelp' names the input scene 'scene.kelp'"},
        {{"-i", "scene.kelp", "-c", "abs.kelp"}, "-c 'abs.kelp' names the input scene 'scene.kelp'"},
        {{"-i", "chain.kelp", "-e", "scene.kelp"}, "-e 'scene.kelp' names the input scene 'chain.kelp'"},
        {{"-i", path("scene.kelp"), "-r", "out.kelp", "-c", "chain.kelp", "-e", "out.json"},
         QStringLiteral("-c 'chain.kelp' names the input scene '%1'").arg(path("scene.kelp"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const RunResult result = run(c.args);
        EXPECT_EQ(1, result.exitCode);
        EXPECT_EQ(("* ERROR  : " + c.refused + ": an export never replaces a scene, and nothing was written.\n")
                      .toStdString(),
                  result.err.toStdString());
        EXPECT_EQ(scene, read("scene.kelp"));
        EXPECT_EQ(files, folder());
        for (const char* link : {"rel.kelp", "abs.kelp", "chain.kelp"})
            EXPECT_TRUE(QFileInfo(path(link)).isSymLink()) << link;
    }
    // Beside the scene, the exports are written.
    const RunResult beside = run({"-i", "rel.kelp", "-e", "scene.json", "-c", "scene.cpp"});
    EXPECT_EQ(0, beside.exitCode) << beside.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("scene.json")) && QFile::exists(path("scene.cpp")));
    EXPECT_EQ(scene, read("scene.kelp"));
}

// Without XDG_RUNTIME_DIR the toolkit says so while the application object
// is made, before the command-line mode starts; only kelp's own lines may
// reach standard error.
TEST_F(CommandLine, StandardErrorHoldsOnlyKelpsLinesWithoutRuntimeFolder)
{
    write("scene.kelp", bodiesScene(1));
    m_platformArguments.clear();
    m_unset = QStringList{"XDG_RUNTIME_DIR"};
    const QString refusal = "* ERROR  : -r 'a.json' and -e 'a.json' name the same file: nothing was written.\n";
    // The display the tests have, then none at all (the off-screen platform,
    // whose plug-in leaks its screen at exit: a finding for the toolkit).
    for (bool display : {true, false}) {
        SCOPED_TRACE(display ? "display" : "no display");
        if (!display) {
            m_unset << "DISPLAY" << "WAYLAND_DISPLAY" << "QT_QPA_PLATFORM";
            m_extraEnvironment.insert("ASAN_OPTIONS", "detect_leaks=0");
        }
        const RunResult refused = run({"-i", "scene.kelp", "-e", "a.json", "-r", "a.json"});
        EXPECT_EQ(1, refused.exitCode);
        EXPECT_EQ(refusal.toStdString(), refused.err.toStdString());
        const RunResult fine = run({"-i", "scene.kelp", "-e", "a.json"});
        EXPECT_EQ(0, fine.exitCode);
        EXPECT_EQ("", fine.err.toStdString());
    }
}


// A pipe would block the run for ever and a device would be read up to the
// toolkit's 2 GB limit: scenes, sub-scenes included, come from regular files
// of at most g_maxSceneFileBytes.
TEST_F(CommandLine, ScenesAreReadOnlyFromRegularFilesOfBoundedSize)
{
    ASSERT_EQ(0, ::mkfifo(path("pipe.kelp").toLocal8Bit().constData(), 0600));
    {
        QFile big(path("big.kelp"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(g_maxSceneFileBytes + 1)); // sparse: takes no room
    }
    const QString notRegular = "* ERROR  : '%1' is not a regular file: scenes are read from regular files only.\n";
    const QString tooLarge = "* ERROR  : The file '%1' is larger than 256 MiB, the most a scene file may be.\n";
    const struct {
        QString file;
        QString error;
    } cases[] = {
        {"pipe.kelp", notRegular.arg(path("pipe.kelp"))},
        {"/dev/zero", notRegular.arg("/dev/zero")},
        {"/dev/urandom", notRegular.arg("/dev/urandom")},
        {"big.kelp", tooLarge.arg(path("big.kelp"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // An object whose file cannot be read is left out of the export, the
        // file named once, and the run fails.
        write("root.kelp", R"({"metaworld":{"metaobject":[{"id":1,"scale":1,"file":")" + c.file.toUtf8() + R"("}]}})");
        const RunResult object = run({"-i", "root.kelp", "-e", "out.json"});
        EXPECT_EQ(1, object.exitCode);
        EXPECT_TRUE(object.err.startsWith(c.error)) << object.err.toStdString();
        EXPECT_EQ(1, object.err.count(c.error)) << object.err.toStdString();
    }
    // As the scene itself.
    const RunResult pipe = run({"-i", "pipe.kelp", "-e", "out.json"});
    EXPECT_EQ(1, pipe.exitCode);
    EXPECT_EQ("* ERROR  : 'pipe.kelp' is not a file.\n", pipe.err.toStdString());
    const RunResult big = run({"-i", "big.kelp", "-e", "out.json"});
    EXPECT_EQ(1, big.exitCode);
    EXPECT_TRUE(big.err.startsWith(tooLarge.arg(path("big.kelp")))) << big.err.toStdString();
}


// A pipe would block the decoder and a device feed it without end: image
// files are refused unless regular and of a bounded size, and the scene
// opens without their pictures.
TEST_F(CommandLine, ImagesAreReadOnlyFromRegularFilesOfBoundedSize)
{
    ASSERT_EQ(0, ::mkfifo(path("pipe.png").toLocal8Bit().constData(), 0600));
    {
        QFile big(path("big.png"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(512) * 1024 * 1024 + 1)); // sparse: takes no room
    }
    const QString error = "* ERROR  : Could not load image file '%1': %2\n";
    const struct {
        QString file;
        QString err;
    } cases[] = {
        {path("pipe.png"), error.arg(path("pipe.png"), "it is not a regular file")},
        {"/dev/zero", error.arg("/dev/zero", "it is not a regular file")},
        {path("big.png"), error.arg(path("big.png"), "it is 536870913 bytes, more than the 536870912 bytes an image "
                                                     "file may be")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        write("scene.kelp", R"({"metaworld":{"metaimage":[{"id":1,"scale":1,"file":")" + c.file.toUtf8() + R"("}]}})");
        const RunResult result = run({"-i", "scene.kelp", "-e", "out.json"});
        EXPECT_EQ(0, result.exitCode);
        EXPECT_EQ(c.err.toStdString(), result.err.toStdString());
        EXPECT_TRUE(QFile::exists(path("out.json")));
    }
}


// Image headers can declare any size, and a kilobyte of run-length codes can
// validly cover it: such files are refused before their pixels are allocated,
// each image against its own cap and all of them against the cap on pixels
// held at once. The child may allocate no block over 512 MB and hold no
// more than 2 GB, or the sanitizer ends it.
TEST_F(CommandLine, ImagesDeclaringHugeSizesAreRefusedBeforeDecoding)
{
    m_extraEnvironment.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS")
                                                  + ":max_allocation_size_mb=512:hard_rss_limit_mb=2048");
    write("huge.png", hostileImages::png(100000, 100000));
    for (int i = 0; i < 5; i++) {
        write(QStringLiteral("wide%1.bmp").arg(i), hostileImages::rle8Bitmap(32768, 8192));
        write(QStringLiteral("big%1.bmp").arg(i), hostileImages::rle8Bitmap(8192, 8192));
    }
    const auto scene = [](const QStringList& files) {
        QByteArray images;
        for (int i = 0; i < files.size(); i++)
            images += (i ? "," : "") + QStringLiteral(R"({"id":%1,"file":"%2","scale":1})").arg(i + 1).arg(files[i]).toUtf8();
        return R"({"metaworld":{"metaimage":[)" + images + "]}}";
    };
    const QString perImage = "* ERROR  : Could not load image file '%1': it declares %2 pixels, more than the "
                             "67108864 an image may have\n";
    const QString heldAtOnce = "* ERROR  : Could not load image file '%1': its 67108864 pixels would take the "
                               "images held at once past 268435456 pixels\n";
    const struct {
        QStringList files;
        QString err;
    } cases[] = {
        {{"huge.png"}, perImage.arg(path("huge.png"), "100000 x 100000")},
        {{"wide0.bmp", "wide1.bmp", "wide2.bmp", "wide3.bmp"},
         perImage.arg(path("wide0.bmp"), "32768 x 8192") + perImage.arg(path("wide1.bmp"), "32768 x 8192")
             + perImage.arg(path("wide2.bmp"), "32768 x 8192") + perImage.arg(path("wide3.bmp"), "32768 x 8192")},
        // Four images at the cap are held; the fifth would pass the cap on all.
        {{"big0.bmp", "big1.bmp", "big2.bmp", "big3.bmp", "big4.bmp"}, heldAtOnce.arg(path("big4.bmp"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.join(' ').toStdString());
        write("scene.kelp", scene(c.files));
        const RunResult result = run({"-i", "scene.kelp", "-e", "out.json"});
        EXPECT_EQ(0, result.exitCode);
        EXPECT_EQ(c.err.toStdString(), result.err.toStdString());
        EXPECT_TRUE(QFile::exists(path("out.json")));
    }
}

// Scene files l0.kelp .. lN.kelp in the folder, each placing the next one
// count times through the given spellings of its name (%1 the level), with
// a body of its own.
void writePlacingLevels(const QString& folder, int levels, const QStringList& spellings)
{
    for (int level = 0; level <= levels; level++) {
        QByteArray objects;
        for (int i = 0; level < levels && i < spellings.size(); i++)
            objects += (i ? "," : "") + QStringLiteral(R"({"id":%1,"file":"%2","position":{"x":%1,"y":0},"scale":1})")
                                            .arg(i + 1)
                                            .arg(spellings[i].arg(level + 1))
                                            .toUtf8();
        QFile file(QDir(folder).filePath(QStringLiteral("l%1.kelp").arg(level)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"metaworld":{"metabody":[{"id":1,"type":"static","fixture":[{"id":1,"shapes":[)"
                   R"({"type":"polygon"}],"vertices":{"x":[0,1,1],"y":[0,0,1]}}]}],"metaobject":[)"
                   + objects + "]}}");
    }
}

// A few small files whose objects place each other a few times per level
// expand to billions of instances: opening counts them without making any,
// and stops. Through links to the folder itself each level's spellings of a
// file multiply too, and so would the sub-scenes read. The child may hold
// no more than 1 GB, or the sanitizer ends it.
TEST_F(CommandLine, ObjectsExpandingPastTheLimitStopOpening)
{
    m_extraEnvironment.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":hard_rss_limit_mb=1024");
    QStringList tenTimes, throughLinks;
    for (int i = 0; i < 10; i++)
        tenTimes << "l%1.kelp";
    for (int i = 0; i < 6; i++) {
        ASSERT_TRUE(QFile::link(m_dir.path(), path(QStringLiteral("d%1").arg(i))));
        throughLinks << QStringLiteral("d%1/l%2.kelp").arg(i);
    }
    // 10 + 10^2 + ... + 10^10 instances of 3 (one, a body, a fixture); 6 +
    // 6^2 + ... + 6^8. Every one is counted, without making any, and most of
    // them are of the deepest level, whatever spelling reached it.
    const struct {
        int levels;
        QStringList spellings;
        const char* total;
        const char* deepest;
    } cases[] = {
        {10, tenTimes, "33333333330", "10000000000"},
        {8, throughLinks, "6046614", "1679616"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spellings.first().toStdString());
        writePlacingLevels(m_dir.path(), c.levels, c.spellings);
        const RunResult result = run({"-i", "l0.kelp", "-e", "out.json", "-r", "out.kelp", "-c", "out.cpp"});
        EXPECT_EQ(1, result.exitCode) << result.err.toStdString();
        EXPECT_EQ(QStringLiteral("* ERROR  : Could not load the objects of '%1': they make %2 units of object work, "
                                 "past the limit of 30000; most of it is %3 instances of 'l%4.kelp' at 3 each.\n")
                      .arg(path("l0.kelp"), c.total, c.deepest)
                      .arg(c.levels)
                      .toStdString(),
                  result.err.toStdString());
        for (const char* output : {"out.json", "out.kelp", "out.cpp"})
            EXPECT_FALSE(QFile::exists(path(output))) << output;
    }
}

// The child's memory is bounded: by the sanitizer's limit on its resident
// memory where it runs under one (which reserves more address space than any
// limit would allow), else by a limit on its address space.
class MemoryBoundProcess : public QProcess
{
public:
    explicit MemoryBoundProcess(rlim_t bytes) : m_bytes(bytes) {}

    static QString sanitizerOptions(rlim_t bytes)
    {
        return qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":hard_rss_limit_mb=%1").arg(bytes >> 20);
    }

protected:
    void setupChildProcess() override
    {
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit limit = {m_bytes, m_bytes};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(99);
#endif
    }

private:
    rlim_t m_bytes;
};

// Objects placing objects: every instance is a document of its own, so the
// limit is on the work they expand to, instances with their bodies and
// fixtures. Five levels each placing the next six times (9,330 instances of
// a one-body scene) and 10,000 instances side by side are within it and end
// in bounded memory with every result written; one more, or a scene of many
// bodies placed a few times, is refused.
TEST_F(CommandLine, ObjectInstancesWithinTheWorkLimitExportInBoundedMemory)
{
    // Before, the five levels took 7 GB.
    const rlim_t memory = rlim_t(3) << 30;
    m_extraEnvironment.insert("ASAN_OPTIONS", MemoryBoundProcess::sanitizerOptions(memory));
    const auto runBounded = [&](const QStringList& args) {
        MemoryBoundProcess process(memory);
        return run(process, args);
    };
    const QStringList outputs = {"-e", "out.json", "-r", "out.kelp", "-c", "out.cpp"};

    QStringList sixTimes;
    for (int i = 0; i < 6; i++)
        sixTimes << "l%1.kelp";
    writePlacingLevels(m_dir.path(), 5, sixTimes);
    RunResult r = runBounded(QStringList{"-i", "l0.kelp"} + outputs);
    ASSERT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_EQ(1 + 9330, int(readJson("out.json")["body"].size()));
    EXPECT_TRUE(QFile::exists(path("out.cpp")));

    const QByteArray one = R"({"metaworld":{"metabody":[{"id":1,"type":"dynamic","fixture":[{"id":1,"density":1,)"
                           R"("shapes":[{"type":"circle","radius":0.5}],"vertices":{"x":[0],"y":[0]}}]}]}})";
    write("one.kelp", one);
    const auto placing = [](const char* file, int count) {
        QByteArray objects;
        for (int i = 1; i <= count; i++)
            objects += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"file":")" + file
                       + R"(","position":{"x":)" + QByteArray::number(i) + R"(,"y":0},"scale":1})";
        return R"({"metaworld":{"metaobject":[)" + objects + "]}}";
    };
    write("flat.kelp", placing("one.kelp", 10000));
    r = runBounded(QStringList{"-i", "flat.kelp"} + outputs);
    ASSERT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_EQ(10000, int(readJson("out.json")["body"].size()));

    // 2,000 bodies with a fixture each, with their vertices, pieces and pairs 4,064
    // per instance, placed eight times.
    write("many.kelp", bodiesScene(2000));
    const struct {
        const char* what;
        QByteArray scene;
        const char* made;
    } refused[] = {
        {"10,001 instances", placing("one.kelp", 10001), "30003 units of object work, past the limit of 30000; most "
                                                         "of it is 10001 instances of 'one.kelp' at 3 each"},
        {"a scene of many bodies placed a few times", placing("many.kelp", 8),
         "32512 units of object work, past the limit of 30000; most of it is 8 instances of 'many.kelp' at 4064 each"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        for (const char* output : {"out.json", "out.kelp", "out.cpp"})
            QFile::remove(path(output));
        write("root.kelp", c.scene);
        r = runBounded(QStringList{"-i", "root.kelp"} + outputs);
        EXPECT_EQ(1, r.exitCode);
        EXPECT_EQ(QStringLiteral("* ERROR  : Could not load the objects of '%1': they make %2.\n")
                      .arg(path("root.kelp"), c.made)
                      .toStdString(),
                  r.err.toStdString());
        for (const char* output : {"out.json", "out.kelp", "out.cpp"})
            EXPECT_FALSE(QFile::exists(path(output))) << output;
    }
}

// The bodies and object records of a world export as a list of texts in
// sorted order, and its other members: two exports compared so are equal
// whatever order the instances were gathered in (it follows the items'
// addresses).
struct ExportedWorld {
    explicit ExportedWorld(Json::Value root)
    {
        for (const char* list : {"body", "object"}) {
            for (const Json::Value& item : root[list])
                items[list].push_back(Json::writeString(Json::StreamWriterBuilder(), item));
            std::sort(items[list].begin(), items[list].end());
            root.removeMember(list);
        }
        rest = root;
    }
    bool operator==(const ExportedWorld& other) const { return items == other.items && rest == other.rest; }

    std::map<std::string, std::vector<std::string>> items;
    Json::Value rest;
};

// Equal instances share the pieces of their outlines: what they export is
// what the program wrote before they did (expected.json). The scene places
// mid.kelp six times at one scale, once at 1/100 (where leaf.kelp's outline
// falls apart into triangles and its wheel, too small to build, is left
// out) and once doubled and mirrored; mid.kelp places leaf.kelp upright and
// at half size mirrored.
TEST_F(CommandLine, EqualInstancesExportAsBefore)
{
    const QDir data(testDataDir() + QStringLiteral("/equal_instances"));
    for (const char* name : {"root.kelp", "mid.kelp", "leaf.kelp", "expected.json"})
        ASSERT_TRUE(QFile::copy(data.filePath(name), path(name))) << name;
    const RunResult result = run({"-i", "root.kelp", "-e", "out.json", "-r", "out.kelp", "-c", "out.cpp"});
    ASSERT_EQ(0, result.exitCode) << result.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("out.cpp")));
    const Json::Value exported = readJson("out.json");
    ASSERT_EQ(1 + 8 * (1 + 2 * 2), int(exported["body"].size()));
    EXPECT_TRUE(ExportedWorld(readJson("expected.json")) == ExportedWorld(exported));
}

// Which pieces of an outline are too small depends on the scale, and a
// mirror turns them: instances at two scales or flips each get the pieces
// they get alone, whichever comes first.
TEST_F(CommandLine, InstancesAtOtherScalesAndFlipsGetTheirOwnPieces)
{
    // Two lobes joined at a waist 0.1 wide: at 1/100 the waist's points weld.
    write("sub.kelp", R"({"metaworld":{"metabody":[{"id":1,"type":"dynamic","fixture":[{"id":1,"density":1,)"
                      R"("shapes":[{"type":"polygon"}],"vertices":{"x":[0,1.5,2,2.5,4,4,2.5,2,1.5,0],)"
                      R"("y":[0,0,1.45,0,0,3,3,1.55,3,3]}}]}]}})");
    const auto placing = [](const QStringList& placements) {
        QByteArray objects;
        for (int i = 0; i < placements.size(); i++)
            objects += (i ? "," : "") + QStringLiteral(R"({"id":%1,"file":"sub.kelp",%2})")
                                            .arg(i + 1)
                                            .arg(placements[i])
                                            .toUtf8();
        return R"({"metaworld":{"metaobject":[)" + objects + "]}}";
    };
    const QString large = R"("name":"large","position":{"x":0,"y":0},"scale":1)";
    const QString small = R"("name":"small","position":{"x":10,"y":0},"scale":0.01)";
    const QString plain = R"("name":"plain","position":{"x":20,"y":0},"scale":2)";
    const QString mirrored = R"("name":"mirrored","position":{"x":30,"y":0},"scale":2,"flip":true)";
    // The fixture of the body an object of that name made.
    const auto fixtureOf = [](const Json::Value& world, const QString& name) {
        for (const Json::Value& body : world["body"])
            if (body["path"].asString() == name.toStdString())
                return body["fixture"];
        return Json::Value();
    };
    std::map<QString, Json::Value> alone;
    for (const QString& placement : {large, small, plain, mirrored}) {
        write("alone.kelp", placing({placement}));
        ASSERT_EQ(0, run({"-i", "alone.kelp", "-e", "alone.json"}).exitCode);
        const QString name = placement.section('"', 3, 3);
        alone[name] = fixtureOf(readJson("alone.json"), name);
        ASSERT_FALSE(alone[name].isNull()) << name.toStdString();
    }
    EXPECT_LT(alone["large"].size(), alone["small"].size()) << "at 1/100 the outline is triangulated";
    EXPECT_NE(alone["plain"], alone["mirrored"]);

    const QStringList pairs[] = {{large, small}, {small, large}, {plain, mirrored}, {mirrored, plain}};
    for (const QStringList& pair : pairs) {
        write("pair.kelp", placing(pair));
        ASSERT_EQ(0, run({"-i", "pair.kelp", "-e", "pair.json"}).exitCode);
        const Json::Value together = readJson("pair.json");
        for (const QString& placement : pair) {
            const QString name = placement.section('"', 3, 3);
            SCOPED_TRACE(name.toStdString() + " of " + pair.join(' ').toStdString());
            EXPECT_EQ(alone[name], fixtureOf(together, name));
        }
    }
}

// An instance placed beyond what a world holds or at scale 0, or a piece
// whose file is missing, is what was asked for and not done: the exports are
// written with the rest, an error names each object left out once (and a
// missing file once, however many objects place it), and the run fails,
// whichever exports were asked for. A resave alone keeps every object as it
// was: nothing is left out there.
TEST_F(CommandLine, InstancesLeftOutOfTheExportsFailTheRun)
{
    write("deep.kelp", R"({"metaworld":{"metabody":[{"id":1,"name":"deep","type":"dynamic"}]}})");
    write("middle.kelp", R"({"metaworld":{"metabody":[{"id":1,"name":"middle","type":"dynamic"}],)"
                         R"("metaobject":[{"id":1,"name":"B","file":"deep.kelp","scale":1e20}]}})");
    write("holder.kelp", R"({"metaworld":{"metaobject":[{"id":1,"name":"G","file":"gone.kelp","scale":1}]}})");
    const struct {
        const char* what;
        QByteArray level;
        QStringList errors;
        std::vector<std::string> bodies;
    } levels[] = {
        {"placed beyond what a world holds",
         R"({"metaworld":{"metaobject":[{"id":1,"name":"A","file":"middle.kelp","scale":1e30}]}})",
         {"Left out object 'A/B' (file '"}, {"middle"}},
        {"at scale 0",
         R"({"metaworld":{"metaobject":[{"id":1,"name":"Z","file":"deep.kelp","scale":0},)"
         R"({"id":2,"name":"D","file":"deep.kelp","scale":1}]}})",
         {"Left out object 'Z' (file '"}, {"deep"}},
        {"a missing piece placed twice and once inside another",
         R"({"metaworld":{"metaobject":[{"id":1,"name":"G1","file":"gone.kelp","scale":1},)"
         R"({"id":2,"name":"D","file":"deep.kelp","scale":1},{"id":3,"name":"G2","file":"gone.kelp","scale":2},)"
         R"({"id":4,"name":"H","file":"holder.kelp","scale":1}]}})",
         {QStringLiteral("* ERROR  : Could not open file '%1' for reading.\n").arg(path("gone.kelp")),
          QStringLiteral("* ERROR  : Left out object 'G1' (file '%1'): its file gives no scene").arg(path("gone.kelp")),
          QStringLiteral("* ERROR  : Left out object 'G2' (file '%1'): its file gives no scene").arg(path("gone.kelp")),
          QStringLiteral("* ERROR  : Left out object 'H/G' (file '%1'): its file gives no scene").arg(path("gone.kelp"))},
         {"deep"}},
    };
    const QStringList runs[] = {{"-e", "out.json"}, {"-c", "out.cpp"}, {"-e", "out.json", "-c", "out.cpp"}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.what);
        write("level.kelp", level.level);
        for (const QStringList& exports : runs) {
            SCOPED_TRACE(exports.join(' ').toStdString());
            QFile::remove(path("out.json"));
            QFile::remove(path("out.cpp"));
            const RunResult result = run(QStringList{"-i", "level.kelp"} + exports);
            EXPECT_EQ(1, result.exitCode);
            for (const QString& error : level.errors)
                EXPECT_EQ(1, result.err.count(error)) << error.toStdString() << "\n" << result.err.toStdString();
            EXPECT_EQ(level.errors.size(), result.err.count("ERROR")) << result.err.toStdString();
            if (exports.contains("-e")) {
                const Json::Value written = readJson("out.json");
                std::vector<std::string> bodies;
                for (const Json::Value& body : written["body"])
                    bodies.push_back(body["name"].asString());
                EXPECT_EQ(level.bodies, bodies);
            }
            if (exports.contains("-c")) {
                const QByteArray source = read("out.cpp");
                for (const char* name : {"middle", "deep"}) {
                    const bool kept = std::count(level.bodies.begin(), level.bodies.end(), name) > 0;
                    EXPECT_EQ(kept, source.contains("// " + QByteArray(name) + "\n")) << name;
                }
            }
        }
        QFile::remove(path("resaved.kelp"));
        const RunResult resave = run({"-i", "level.kelp", "-r", "resaved.kelp"});
        EXPECT_EQ(0, resave.exitCode) << resave.err.toStdString();
        EXPECT_FALSE(resave.err.contains("Left out")) << resave.err.toStdString();
        EXPECT_EQ(readJson("level.kelp")["metaworld"]["metaobject"].size(),
                  readJson("resaved.kelp")["metaworld"]["metaobject"].size());
    }
    // Within reach the same run succeeds.
    write("level.kelp", levels[0].level);
    write("middle.kelp", R"({"metaworld":{"metabody":[{"id":1,"name":"middle","type":"dynamic"}],)"
                         R"("metaobject":[{"id":1,"name":"B","file":"deep.kelp","scale":1e-20}]}})");
    EXPECT_EQ(0, run({"-i", "level.kelp", "-e", "out.json", "-c", "out.cpp"}).exitCode);
    EXPECT_EQ(2, int(readJson("out.json")["body"].size()));
}

} // namespace

namespace {

TEST_F(CommandLine, ScriptsRunInOrderAndAFailureIsNeverASuccess)
{
    write("scene.json", R"({"gravity":{"x":0,"y":-10}})");
    write("good.ks", "void main() { vec2 v; v.set(1, 2); }\n");
    write("bad.ks", "void main() { vec2 v = nothing; }\n");
    write("throws.ks", "array<int> a;\na[5] = 1;\n");
    write("lib.ks", "vec2 up() { vec2 v; v.set(0, 1); return v; }\n");
    write("uses.ks", "#include \"lib.ks\"\nvoid main() { vec2 v = up(); }\n");

    {
        SCOPED_TRACE("a missing script stops the run before any result");
        const RunResult r = run({"-i", "scene.json", "-s", "good.ks", "-s", "gone.ks", "-e", "out1.json"});
        EXPECT_EQ(1, r.exitCode);
        EXPECT_TRUE(r.err.contains("ERROR  : Script file 'gone.ks' not found.")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out1.json")));
    }
    {
        SCOPED_TRACE("a script that does not compile skips the later ones and the results");
        const RunResult r = run({"-i", "scene.json", "-s", "bad.ks", "-s", "good.ks", "-e", "out2.json"});
        EXPECT_EQ(1, r.exitCode);
        EXPECT_TRUE(r.err.contains("ERROR  : Failed to compile script '" + path("bad.ks") + "'.")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out2.json")));
    }
    {
        SCOPED_TRACE("a script that fails while running lets the others and the results run, and fails the run");
        const RunResult r = run({"-i", "scene.json", "-s", "throws.ks", "-s", "uses.ks", "-e", "out3.json"});
        EXPECT_EQ(1, r.exitCode);
        EXPECT_TRUE(r.err.contains("Index out of bounds")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("ERROR  : Script '" + path("throws.ks") + "' failed while running."));
        EXPECT_TRUE(QFile::exists(path("out3.json")));
    }
    {
        SCOPED_TRACE("scripts that run, with an include beside them");
        const RunResult r = run({"-i", "scene.json", "-s", "good.ks", "-s", "uses.ks", "-e", "out4.json"});
        EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(path("out4.json")));
    }
}

// Compiler messages name the lines of the script file, as the script panel
// does; below an include the included lines count.
TEST_F(CommandLine, CompilerErrorsNameTheLinesOfTheScriptFile)
{
    write("scene.json", R"({"gravity":{"x":0,"y":-10}})");
    write("lib.ks", "int one() { return 1; }\nint two() { return 2; }\n");
    const struct {
        const char* name;
        const char* text;
        int line;
    } cases[] = {
        {"own main, error on line 5", "// five\n\nvoid main()\n{\n    vec2 v = nothing;\n}\n", 5},
        {"no main, error on line 1", "vec2 v = nothing;\n", 1},
        {"no main, error on line 3", "int a = 1;\n\nvec2 v = nothing;\n", 3},
        // The included text stands between line feeds of its own.
        {"include on line 1, error on the file's line 2", "#include \"lib.ks\"\nvoid main() { vec2 v = nothing; }\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("bad.ks", c.text);
        const RunResult r = run({"-i", "scene.json", "-s", "bad.ks"});
        EXPECT_EQ(1, r.exitCode);
        const QRegularExpression error(QStringLiteral("ERROR  : Line %1, col \\d+: .*'nothing'").arg(c.line));
        EXPECT_TRUE(error.match(r.err).hasMatch()) << r.err.toStdString();
    }
}

// A script file handed over on the command line is the user's own: its global
// initialisers may act. Its questions have no one to answer them: the script
// goes on as if they were cancelled, and says so.
TEST_F(CommandLine, ScriptFilesActFromTheirGlobalsAndTheirQuestionsAreCancelled)
{
    write("scene.json", R"({"gravity":{"x":0,"y":-10}})");
    write("act.ks", "bool written = writeFile('note.txt', 'from a global');\n"
                    "void main() { setGravity(0, queryYesNo('Sure?') ? -1 : -3); }\n");
    const RunResult r = run({"-i", "scene.json", "-s", "act.ks", "-e", "out.json"});
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_EQ(QByteArray("from a global"), read("note.txt"));
    EXPECT_TRUE(r.err.contains("ERROR  : queryYesNo: there is no one to answer")) << r.err.toStdString();
    const Json::Value out = readJson("out.json");
    EXPECT_EQ(-3.0f, number(out["gravity"]["y"]));
}

// A desktop in German, its language given to the program by the environment
// as a session gives it: the scene, both exports, what the script prints and
// the texts it makes are those written under the C language, byte for byte;
// the scene's numbers below 1e-4 are written in exponent form.
TEST_F(CommandLine, UnderADecimalCommaLanguageEveryOutputIsWrittenAsUnderC)
{
    {
        DecimalComma probe;
        SKIP_WITHOUT_DECIMAL_COMMA(probe);
    }
    write("scene.json", R"({"gravity":{"x":0,"y":-9.75},"body":[{"name":"ball","type":2,)"
                        R"("position":{"x":0.00001,"y":4},"angle":0.75,"customProperties":[{"name":"drift",)"
                        R"("vec2":{"x":0.00002,"y":-2.5}}],"fixture":[{"density":0.5,"friction":0.3,"restitution":0.25,)"
                        R"("circle":{"center":{"x":0.125,"y":0},"radius":0.75}}]}]})");
    write("texts.ks", "void main() {\n"
                      "    color c; c.set1(0.5, 0.25, 0.125, 1);\n"
                      "    vec2 v; v.set(1.5, -2.5e-5);\n"
                      "    string t = formatFloat(0.5, '', 0, 3) + '|' + formatFloat(1.5e-5, 'e', 0, 3) + '|'\n"
                      "        + c.getStr1() + '|' + v + '|' + 0.75 + '|' + parseFloat('0.25') + '|'\n"
                      "        + floatval('0.25') + '\\n';\n"
                      "    print(t); print(0.00001f); print(v); print(c);\n"
                      "    writeFile('texts.txt', t);\n"
                      "    getBody(0).setPosition(0.0000125, 3.5);\n"
                      "}\n");
    const QStringList outputs = {"scene.kelp", "raw.json", "world.cpp", "texts.txt"};
    std::map<QString, QByteArray> plain;
    RunResult plainRun;
    for (const char* language : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(language);
        for (const QString& name : outputs)
            QFile::remove(path(name));
        m_extraEnvironment.insert("LC_ALL", language);
        m_extraEnvironment.insert("LANG", language);
        const RunResult r = run({"-i", "scene.json", "-s", "texts.ks", "-r", "scene.kelp", "-e", "raw.json", "-c",
                                 "world.cpp"});
        ASSERT_EQ(0, r.exitCode) << r.err.toStdString();
        if (plain.empty()) {
            for (const QString& name : outputs)
                plain[name] = read(name);
            plainRun = r;
            continue;
        }
        for (const QString& name : outputs) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_FALSE(plain[name].isEmpty());
            EXPECT_EQ(plain[name].toStdString(), read(name).toStdString());
        }
        EXPECT_EQ(plainRun.out.toStdString(), r.out.toStdString());
        EXPECT_EQ(plainRun.err.toStdString(), r.err.toStdString());
    }
    EXPECT_EQ("0.500|1.500e-05|0.5, 0.25, 0.125, 1|1.5,-2.5e-05|0.75|0.25|0.25\n", plain["texts.txt"].toStdString());
    EXPECT_TRUE(plain["scene.kelp"].contains("e-05")) << plain["scene.kelp"].toStdString();
    EXPECT_TRUE(readJson("scene.kelp").isObject());
}

} // namespace


namespace {

QString nestedText(const char* open, int depth, const char* close)
{
    return QString(QLatin1String(open)).repeated(depth) + "1" + QString(QLatin1String(close)).repeated(depth);
}

} // namespace

// The script compiler recurses per level of nesting and doubles its work per
// level of template types: thousands of parentheses took the stack, and
// templates 28 deep took minutes. Such a script, or a file it includes, is
// refused before compiling with an error naming the file and line; what
// scripts really nest compiles.
TEST_F(CommandLine, ScriptsNestedTooDeepAreRefusedBeforeCompiling)
{
    write("scene.json", R"({"gravity":{"x":0,"y":-10}})");
    const QString tooDeep = "* ERROR  : '%1' line %2: the script nests deeper than kelp compiles (256 levels, 16 for "
                            "template types).\n";
    write("parens.ks", "void main() {\n  int x = " + nestedText("(", 4000, ")").toUtf8() + ";\n}\n");
    write("blocks.ks", "void main() " + nestedText("{", 4000, "}").toUtf8().replace("1", "") + "\n");
    write("ifs.ks", "void main() {\n  int x = 0;\n  " + QByteArray("if (x == 0) ").repeated(4000) + "x = 1;\n}\n");
    write("types.ks", "void main() {\n  " + QByteArray("array<").repeated(28) + "int" + QByteArray(">").repeated(28)
                          + " a;\n}\n");
    write("lib.ks", "// the library\n\nint y = " + nestedText("(", 4000, ")").toUtf8() + ";\n");
    write("includes.ks", "#include \"lib.ks\"\nvoid main() {}\n");
    const struct {
        const char* script;
        QString err;
    } cases[] = {
        {"parens.ks", tooDeep.arg(path("parens.ks"), "2")},
        {"blocks.ks", tooDeep.arg(path("blocks.ks"), "1")},
        {"ifs.ks", tooDeep.arg(path("ifs.ks"), "3")},
        {"types.ks", tooDeep.arg(path("types.ks"), "2")},
        {"includes.ks", tooDeep.arg(path("lib.ks"), "3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult r = run({"-i", "scene.json", "-s", c.script, "-e", "out.json"});
        EXPECT_EQ(1, r.exitCode);
        EXPECT_EQ((c.err + "* ERROR  : Failed to compile script '" + path(c.script) + "'.\n").toStdString(),
                  r.err.toStdString());
        EXPECT_FALSE(QFile::exists(path("out.json")));
    }

    write("fine.ks", "void main() {\n  int x = " + nestedText("(", 200, ")").toUtf8() + ";\n  "
                         + QByteArray("array<").repeated(8) + "int" + QByteArray(">").repeated(8) + " a;\n}\n");
    const RunResult fine = run({"-i", "scene.json", "-s", "fine.ks", "-e", "out.json"});
    EXPECT_EQ(0, fine.exitCode) << fine.err.toStdString();
    EXPECT_EQ("", fine.err.toStdString());
}

// Include lines expand in one pass over the text: a hundred thousand of one
// missing file end at once, naming it once. A pipe is no file to include.
TEST_F(CommandLine, ManyIncludeLinesExpandInOnePassNamingAMissingFileOnce)
{
    ASSERT_EQ(0, ::mkfifo(path("pipe.ks").toLocal8Bit().constData(), 0600));
    write("scene.json", R"({"gravity":{"x":0,"y":-10}})");
    write("lib.ks", "int answer() { return 42; }\n");
    write("many.ks", QByteArray("#include \"gone.ks\"\n").repeated(100000)
                         + "#include \"pipe.ks\"\n#include \"lib.ks\"\n#include \"lib.ks\"\n"
                           "void main() { setGravity(0, answer()); }\n");
    const RunResult r = run({"-i", "scene.json", "-s", "many.ks", "-e", "out.json"});
    EXPECT_EQ(0, r.exitCode) << r.err.left(2000).toStdString();
    const QString missing = "  WARNING: File '%1' does not exist\n";
    EXPECT_EQ((missing.arg(path("gone.ks")) + missing.arg(path("pipe.ks"))).toStdString(), r.err.toStdString());
    EXPECT_EQ(42.0f, number(readJson("out.json")["gravity"]["y"]));
}

namespace {

// An outline of count vertices zigzagging across itself: almost every edge's
// box overlaps almost every other's.
QByteArray zigzagVertices(int count)
{
    QByteArray xs, ys;
    for (int i = 0; i < count; i++) {
        xs += (i ? "," : "") + QByteArray(i % 2 ? "10" : "-10");
        ys += (i ? "," : "") + QByteArray::number((i * 7919 % 1000) * 0.01);
    }
    return R"({"x":[)" + xs + R"(],"y":[)" + ys + "]}";
}

} // namespace

// The engine keeps every pair of overlapping pieces a step finds, a body's
// own included: an outline overlapping itself everywhere, or a pile of
// circles at one spot, would take gigabytes while opening. Such a scene is
// refused with an error; the child may hold no more than 1 GB. (The editor's
// outline is shorter: its crossing search still visits every overlapping pair.)
// The raw worlds are counted to twice the limit; the editor's fixture pass
// stops building at the limit, and says counting stopped there.
TEST_F(CommandLine, FixturesOverlappingInTooManyPairsAreRefused)
{
    m_extraEnvironment.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":hard_rss_limit_mb=1024");
    QByteArray circles;
    for (int i = 0; i < 20000; i++)
        circles += QByteArray(i ? "," : "") + R"({"circle":{"radius":1,"center":0}})";
    const char* const overTwice = "more than 16000000 pairs, over twice the 8000000 kelp handles";
    const struct {
        const char* what;
        QByteArray scene;
        const char* reason;
    } cases[] = {
        {"raw chain", R"({"body":[{"type":0,"fixture":[{"chain":{"vertices":)" + zigzagVertices(30000) + "}}]}]}",
         overTwice},
        {"raw circles", R"({"body":[{"type":0,"fixture":[)" + circles + "]}]}", overTwice},
        {"editor line", R"({"metaworld":{"metabody":[{"id":1,"type":"static","fixture":[{"id":1,"shapes":[)"
                        R"({"type":"line"}],"vertices":)" + zigzagVertices(12000) + "}]}]}}",
         "more than 8000000 pairs, the most kelp handles (counting stopped there)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("scene.json", c.scene);
        const RunResult r = run({"-i", "scene.json", "-e", "out.json"});
        EXPECT_EQ(1, r.exitCode);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("* ERROR  : The fixtures' pieces overlap in %1: the scene is not "
                                                    "built.\n")
                                         .arg(QLatin1String(c.reason))))
            << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.json")));
    }
}

// A pile of circles at one spot past the pairs limit is refused with the
// reason once, saying how far past: whether the opening's fixture pass
// stopped pairing (6000 circles) or went past with its last piece (4001).
// Each pair counts once: 2900 circles are 4203550 pairs, well within.
TEST_F(CommandLine, AWorldPastThePairsLimitSaysHowFarPastOnce)
{
    write("pile.kelp", pileOfCircles(2900));
    const RunResult within = run({"-i", "pile.kelp", "-r", "out.kelp"});
    EXPECT_EQ(0, within.exitCode) << within.err.toStdString();
    EXPECT_EQ("", within.err.toStdString());
    EXPECT_TRUE(QFile::remove(path("out.kelp")));

    for (const auto& c : s_pilesPastThePairsLimit) {
        SCOPED_TRACE(c.circles);
        write("crowded.kelp", pileOfCircles(c.circles));
        const RunResult r = run({"-i", "crowded.kelp", "-r", "out.kelp"});
        EXPECT_EQ(1, r.exitCode);
        EXPECT_EQ(QStringLiteral("* ERROR  : The fixtures' pieces overlap in %1: the scene is not built.\n"
                                 "* ERROR  : Failed to load scene from 'crowded.kelp'.\n")
                      .arg(QLatin1String(c.reason))
                      .toStdString(),
                  r.err.toStdString());
        EXPECT_FALSE(QFile::exists(path("out.kelp")));
    }
}

// An edit that would take the scene past the pairs limit is refused whole,
// so that no scene kelp writes is refused when it is opened again: the
// comb's 2900 circles are kept, their duplicate refused; the run says so
// and fails, and what it saved opens again as it was saved.
TEST_F(CommandLine, AnEditPastThePairsLimitIsRefusedAndTheSavedSceneOpens)
{
    write("scene.kelp", R"({"metaworld":{"metabody":[)"
                        R"({"id":1,"name":"b","type":"static","fixture":[{"id":1,"name":"comb",)"
                        R"("shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}}]},)"
                        R"({"id":2,"name":"box","type":"dynamic","position":{"x":10,"y":0},"fixture":[{"id":2,)"
                        R"("density":1,"shapes":[{"type":"polygon"}],"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]}}]}]}})");
    write("edit.ks", "vec2[] points; vec2 p;\n"
                     "for (int i = 0; i < 2900; i++) points.insertLast(p.set((i % 64) * 0.005, (i / 64) * 0.005));\n"
                     "getFixture('comb').setVertices(points);\n"
                     "duplicate(getAllBodies(), true);\n");
    const RunResult edited = run({"-i", "scene.kelp", "-s", "edit.ks", "-r", "a.kelp"});
    EXPECT_EQ(1, edited.exitCode);
    EXPECT_TRUE(edited.err.startsWith("* ERROR  : The fixtures' pieces overlap in more than ")) << edited.err.toStdString();
    EXPECT_TRUE(edited.err.endsWith("* ERROR  : duplicate refused: the scene is as it was before it.\n"
                                    "* ERROR  : Left out duplicate: it took the fixtures' pieces past the pairs limit.\n"))
        << edited.err.toStdString();

    const RunResult reopened = run({"-i", "a.kelp", "-r", "b.kelp"});
    EXPECT_EQ(0, reopened.exitCode);
    EXPECT_EQ("", reopened.err.toStdString());
    EXPECT_EQ(read("a.kelp"), read("b.kelp"));
    const Json::Value bodies = readJson("a.kelp")["metaworld"]["metabody"];
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ(2900u, bodies[0]["fixture"][0]["vertices"]["x"].size());
}

// A script's step is judged by where it ends, each edit by the pairs it
// adds: the box moved onto a pile of 4000 circles (2000 pairs short of the
// limit) takes the scene past it, a dot added far off on the box adds no
// pair, and the box moved back ends the step within. The run succeeds and
// saves the dot.
TEST_F(CommandLine, AnEditThatAddsNoPairsIsKeptInAStepThatEndsWithinTheLimit)
{
    QByteArray scene = pileOfCircles(4000);
    scene.chop(3);
    write("scene.kelp", scene + R"(,{"id":2,"name":"box","type":"dynamic","position":{"x":10,"y":0},"fixture":[)"
                                R"({"id":4001,"density":1,"shapes":[{"type":"polygon"}],)"
                                R"("vertices":{"x":[0,1,1,0],"y":[0,0,1,1]}}]}]}})");
    write("edit.ks", "getBody('box').setPosition(0, 0);\n"
                     "getBody('box').addFixture(0, '{\"shapes\":[{\"type\":\"circle\",\"radius\":0.1}],"
                     "\"vertices\":{\"x\":[50],\"y\":[0]}}');\n"
                     "getBody('box').setPosition(10, 0);\n");
    const RunResult r = run({"-i", "scene.kelp", "-s", "edit.ks", "-r", "out.kelp"});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("", r.err.toStdString());
    const Json::Value bodies = readJson("out.kelp")["metaworld"]["metabody"];
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ(2u, bodies[1]["fixture"].size());
    EXPECT_EQ(10, bodies[1]["position"]["x"].asFloat());
}

// Both readers hold a value to one rule, at its first read: a raw scene's
// export equals the export of its resave, each value moved past its limit
// on its own.
TEST_F(CommandLine, ValuesPastTheReadersLimitsExportAlikeBeforeAndAfterAResave)
{
    const QByteArray body = R"("body":[{"type":2,"position":0,"fixture":[{"density":1,%1"circle":{"radius":1,"center":0}}]}%2])";
    const struct {
        const char* what;
        QByteArray world;
        QByteArray fixture;
        const char* warning;
        QByteArray joint = "";
        float lower = 0; // the lower limit the exports keep
    } cases[] = {
        {"gravity at the limit", R"("gravity":{"x":1e12,"y":-1e12},)", "", nullptr},
        {"gravity past it", R"("gravity":{"x":1e13,"y":-1e13},)", "", "gravity"},
        {"steps per second at the lowest", R"("stepsPerSecond":1,)", "", nullptr},
        {"steps per second below", R"("stepsPerSecond":0,)", "", "stepsPerSecond"},
        {"steps per second at the highest", R"("stepsPerSecond":1000,)", "", nullptr},
        {"steps per second above", R"("stepsPerSecond":2e9,)", "", "stepsPerSecond"},
        {"friction at zero", "", R"("friction":0,)", nullptr},
        {"friction below", "", R"("friction":-2,)", "friction"},
        {"revolute limits in order", "", "", nullptr, R"("lowerLimit":-1,"upperLimit":2)", -1},
        // The engine takes crossing revolute limits, and both readers keep them as written.
        {"revolute limits the wrong way round", "", "", nullptr, R"("lowerLimit":2,"upperLimit":1)", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A joint needs a second body; the resave lists bodies in another
        // order, so only the joint's values are compared then.
        const bool withJoint = !c.joint.isEmpty();
        const QByteArray joint = withJoint ? R"(,"joint":[{"type":"revolute","bodyA":1,"bodyB":0,)"
                                             R"("anchorA":0,"anchorB":0,"enableLimit":true,)" + c.joint + "}]"
                                           : QByteArray();
        const QString bodies = QString::fromUtf8(body).arg(QString::fromUtf8(c.fixture),
                                                           withJoint ? R"(,{"type":0,"position":0})" : "");
        write("raw.json", "{" + c.world + bodies.toUtf8() + joint + "}");
        const RunResult first = run({"-i", "raw.json", "-e", "first.json", "-r", "saved.kelp"});
        EXPECT_EQ(0, first.exitCode) << first.err.toStdString();
        if (c.warning) {
            EXPECT_TRUE((first.out + first.err).contains(c.warning)) << first.out.toStdString() << first.err.toStdString();
        }
        const RunResult second = run({"-i", "saved.kelp", "-e", "second.json"});
        EXPECT_EQ(0, second.exitCode) << second.err.toStdString();
        EXPECT_FALSE(readJson("first.json").isNull());
        if (withJoint) {
            const Json::Value a = readJson("first.json")["joint"][0], b = readJson("second.json")["joint"][0];
            EXPECT_EQ(c.lower, number(a["lowerLimit"]));
            EXPECT_EQ(a["lowerLimit"], b["lowerLimit"]);
            EXPECT_EQ(a["upperLimit"], b["upperLimit"]);
        } else {
            EXPECT_EQ(readJson("first.json"), readJson("second.json"));
        }
    }
}


// What a raw scene gives that the editor format has to keep too: the export
// of the first read equals the export after a resave, and a raw export read
// again exports the same. What neither reader can keep is refused at the
// first read, naming the item.
TEST_F(CommandLine, RawScenesExportTheSameAfterAResaveAndAfterARawRoundTrip)
{
    const auto custom = [](const QByteArray& list) {
        return R"({"body":[{"type":0,"customProperties":[)" + list + "]}]}";
    };
    const struct {
        const char* what;
        QByteArray scene;
        const char* refused; // in the first read's output, or null
        std::function<void(const Json::Value&)> check;
    } cases[] = {
        {"a fixtureless dynamic body's mass and inertia",
         R"({"body":[{"type":2,"massData-mass":5,"massData-I":2,"massData-center":{"x":0.5,"y":0}}]})", nullptr,
         [](const Json::Value& out) {
             EXPECT_EQ(5.0f, number(out["body"][0]["massData-mass"]));
             EXPECT_EQ(2.0f, number(out["body"][0]["massData-I"]));
             EXPECT_EQ(0.5f, number(out["body"][0]["massData-center"]["x"]));
         }},
        // An inertia about the origin not above the centre term, mass times
        // the squared centre distance (here 5), leaves the body none about its
        // centre; it is written as none, which the engine's SetMassData takes
        // back (the centre term itself it asserts on).
        {"a fixtureless body's inertia below the centre term",
         R"({"body":[{"type":2,"massData-mass":5,"massData-I":1,"massData-center":{"x":1,"y":0}}]})", "massData-I",
         [](const Json::Value& out) { EXPECT_FALSE(out["body"][0].isMember("massData-I")); }},
        {"a fixtureless body's inertia at the centre term",
         R"({"body":[{"type":2,"massData-mass":5,"massData-I":5,"massData-center":{"x":1,"y":0}}]})", nullptr,
         [](const Json::Value& out) { EXPECT_FALSE(out["body"][0].isMember("massData-I")); }},
        {"a fixtureless dynamic body at the default mass", R"({"body":[{"type":2}]})", nullptr,
         [](const Json::Value& out) { EXPECT_EQ(1.0f, number(out["body"][0]["massData-mass"])); }},
        {"custom names usable", custom(R"({"name":"lives9","int":9},{"name":"_x","string":"s"})"), nullptr,
         [](const Json::Value& out) { EXPECT_EQ(2u, out["body"][0]["customProperties"].size()); }},
        {"a custom name starting with a digit", custom(R"({"name":"9lives","int":9},{"name":"ok","int":1})"),
         "\"9lives\"", [](const Json::Value& out) { EXPECT_EQ(1u, out["body"][0]["customProperties"].size()); }},
        {"an empty custom name", custom(R"({"name":"","int":9})"), "\"\"",
         [](const Json::Value& out) { EXPECT_FALSE(out["body"][0].isMember("customProperties")); }},
        {"a custom name with a space", custom(R"({"name":"a b","bool":true})"), "\"a b\"",
         [](const Json::Value& out) { EXPECT_FALSE(out["body"][0].isMember("customProperties")); }},
        {"a compact custom name with a space", custom(R"({"a b":1.5})"), "\"a b\"",
         [](const Json::Value& out) { EXPECT_FALSE(out["body"][0].isMember("customProperties")); }},
        {"a body's path", R"({"body":[{"type":0,"name":"wheel","path":"car/front"}]})", nullptr,
         [](const Json::Value& out) { EXPECT_EQ("car/front", out["body"][0]["path"].asString()); }},
        {"coordinates at the limit", R"({"body":[{"type":2,"position":{"x":1e12,"y":-1e12}}]})", nullptr,
         [](const Json::Value& out) { EXPECT_EQ(1e12f, number(out["body"][0]["position"]["x"])); }},
        {"coordinates past it", R"({"body":[{"type":2,"position":{"x":1e13,"y":-1e13}}]})", "position",
         [](const Json::Value& out) { EXPECT_EQ(1e12f, number(out["body"][0]["position"]["x"])); }},
        {"damping below zero", R"({"body":[{"type":2,"linearDamping":-1,"angularDamping":-2}]})", "linearDamping",
         [](const Json::Value& out) { EXPECT_FALSE(out["body"][0].isMember("linearDamping")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("raw.json", c.scene);
        const RunResult first = run({"-i", "raw.json", "-e", "first.json", "-r", "saved.kelp"});
        ASSERT_EQ(0, first.exitCode) << first.err.toStdString();
        if (c.refused)
            EXPECT_TRUE((first.out + first.err).contains(c.refused)) << (first.out + first.err).toStdString();
        else
            EXPECT_EQ("", (first.out + first.err).toStdString());
        const RunResult second = run({"-i", "saved.kelp", "-e", "second.json"});
        ASSERT_EQ(0, second.exitCode) << second.err.toStdString();
        EXPECT_EQ("", second.err.toStdString()) << "what the first read kept, the editor format keeps";
        const RunResult third = run({"-i", "first.json", "-e", "third.json"});
        ASSERT_EQ(0, third.exitCode) << third.err.toStdString();
        const Json::Value exported = readJson("first.json");
        ASSERT_FALSE(exported.isNull());
        c.check(exported);
        EXPECT_EQ(exported, readJson("second.json"));
        EXPECT_EQ(exported, readJson("third.json"));
    }
}


namespace {

// A star polygon: count vertices alternating between two radii, every other
// one reflex.
QByteArray starPolygonScene(int count)
{
    QByteArray xs, ys;
    for (int i = 0; i < count; i++) {
        const double angle = 2 * M_PI * i / count, radius = i % 2 ? 5 : 10;
        xs += (i ? "," : "") + QByteArray::number(radius * std::cos(angle), 'f', 6);
        ys += (i ? "," : "") + QByteArray::number(radius * std::sin(angle), 'f', 6);
    }
    return R"({"metaworld":{"metabody":[{"id":1,"type":"static","fixture":[{"id":1,"name":"star","shapes":[)"
           R"({"type":"polygon"}],"vertices":{"x":[)" + xs + R"(],"y":[)" + ys + "]}}]}]}}";
}

} // namespace

// Dividing a polygon into convex pieces searches the whole outline at every
// reflex vertex: a star of a hundred thousand vertices took half a minute.
// A polygon past the limit opens without pieces and an error naming it; the
// export, written without the fixture, fails the run.
TEST_F(CommandLine, PolygonsTooLongToDivideIntoPiecesAreRefused)
{
    m_extraEnvironment.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":hard_rss_limit_mb=1024");
    const QString refused = "* ERROR  : The polygon of fixture star has %1 vertices, more than the 10000 kelp divides "
                            "into pieces: the fixture has no pieces.\n"
                            "* ERROR  : Left out fixture 'star' of body 'body0': the engine cannot build its shape; "
                            "the message logged when it was built says why.\n";
    for (int count : {100000, 10002}) {
        SCOPED_TRACE(count);
        write("scene.json", starPolygonScene(count));
        const RunResult r = run({"-i", "scene.json", "-e", "out.json"});
        EXPECT_EQ(1, r.exitCode);
        EXPECT_EQ(refused.arg(count).toStdString(), r.err.toStdString());
        const Json::Value out = readJson("out.json");
        ASSERT_EQ(1u, out["body"].size());
        EXPECT_EQ(0u, out["body"][0]["fixture"].size());
    }

    write("scene.json", starPolygonScene(40));
    const RunResult small = run({"-i", "scene.json", "-e", "out.json"});
    EXPECT_EQ(0, small.exitCode);
    EXPECT_EQ("", small.err.toStdString());
    EXPECT_LT(1u, readJson("out.json")["body"][0]["fixture"].size());
}

// A script that adds bodies, fixtures and joints, prints the names of every
// list it gets and deletes by position in those lists: the same lines and the
// same resaved scene on every run, the lists in the scene file's order with
// the new items after, as they were made.
TEST_F(CommandLine, TheSameScriptGivesTheSameListsOnEveryRun)
{
    write("scene.kelp", R"({"metaworld":{"metabody":[{"id":1,"name":"ground","type":"static"},{"id":2,"name":"crate",)"
                        R"("type":"dynamic","fixture":[{"id":1,"name":"lid","vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},)"
                        R"("shapes":[{"type":"polygon"}]}]}]}})");
    write("order.ks", R"(
string line(body[]@ items) { string s; for (uint i = 0; i < items.length(); i++) s += items[i].getName() + " "; return s; }
string line(fixture[]@ items) { string s; for (uint i = 0; i < items.length(); i++) s += items[i].getName() + " "; return s; }
string line(joint[]@ items) { string s; for (uint i = 0; i < items.length(); i++) s += items[i].getName() + " "; return s; }
void main() {
    for (int i = 0; i < 300; i++) {
        body b = addBody(-1, '{"name":"b' + i + '","type":"dynamic","position":{"x":' + i + ',"y":0}}');
        b.addFixture(-1, '{"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]}');
    }
    body[]@ all = getAllBodies();
    for (uint i = 1; i < all.length(); i++)
        addJoint(-1, '{"type":"revolute","bodyA":' + all[i - 1].id + ',"bodyB":' + all[i].id + '}');
    print(line(getAllBodies()));
    print(line(getAllFixtures()));
    print(line(getAllJoints()));
    fixture[]@ fixtures = getAllFixtures();
    for (uint i = 0; i < fixtures.length(); i += 5)
        fixtures[i].delete();
    print(line(getAllFixtures()));
}
)");
    QString bodies = "ground crate ", fixtures = "lid ", joints, left;
    for (int i = 0; i < 300; i++) {
        bodies += QStringLiteral("b%1 ").arg(i);
        fixtures += QStringLiteral("fixture%1 ").arg(i);
        if ((i + 1) % 5)
            left += QStringLiteral("fixture%1 ").arg(i);
        joints += QStringLiteral("joint%1 ").arg(i);
    }
    joints += QStringLiteral("joint300 ");
    const QString expected = QStringList({bodies, fixtures, joints, left}).join(QStringLiteral("\n"));

    QByteArray firstResave;
    for (int runNumber = 0; runNumber < 5; runNumber++) {
        SCOPED_TRACE(runNumber);
        const RunResult r = run({"-v", "-i", "scene.kelp", "-s", "order.ks", "-r", "out.kelp"});
        ASSERT_EQ(0, r.exitCode) << r.err.toStdString();
        QStringList printed;
        for (const QString& outLine : r.out.split(QLatin1Char('\n'))) {
            if (outLine.startsWith(QStringLiteral("  SCRIPT : ")))
                printed << outLine.mid(11);
        }
        EXPECT_EQ(expected.toStdString(), printed.join(QStringLiteral("\n")).toStdString());
        if (runNumber == 0)
            firstResave = read("out.kelp");
        else
            EXPECT_EQ(firstResave, read("out.kelp"));
    }
    EXPECT_EQ(301u, readJson("out.kelp")["metaworld"]["metajoint"].size());
}

// Placed pieces at every depth: four objects each placing a scene that
// places a three-body piece twice, once mirrored; then two objects that a
// script duplicates and adds three to. Each export is the same bytes in
// every process, whatever addresses the items get there; the instances come
// in the scene's order, depth first, and after a script in the order the
// script's getAllObjects() gives.
TEST_F(CommandLine, PlacedPiecesExportTheSameBytesOnEveryRun)
{
    const auto box = [](int id) {
        return QByteArray(R"("fixture":[{"id":)") + QByteArray::number(id)
               + R"(,"density":1,"shapes":[{"type":"polygon"}],)"
                 R"("vertices":{"x":[-0.4,0.4,0.4,-0.4],"y":[-0.2,-0.2,0.2,0.2]}}])";
    };
    write("piece.kelp", R"({"metaworld":{"metabody":[)"
                        R"({"id":1,"name":"p1","type":"dynamic","position":{"x":0,"y":0},)" + box(1) + "},"
                        R"({"id":2,"name":"p2","type":"dynamic","position":{"x":1,"y":0.5},)" + box(2) + "},"
                        R"({"id":3,"name":"p3","type":"dynamic","position":{"x":2,"y":-0.5},)" + box(3) + "}],"
                        R"("metajoint":[{"id":1,"name":"hinge","type":"revolute","bodyA":1,"bodyB":2,)"
                        R"("anchorA":{"x":0.5,"y":0.25},"anchorB":{"x":-0.5,"y":-0.25}},)"
                        R"({"id":2,"name":"slide","type":"prismatic","bodyA":2,"bodyB":3,"localAxisA":{"x":0.6,"y":0.8},)"
                        R"("anchorA":{"x":0.5,"y":-0.5},"anchorB":{"x":-0.5,"y":0.5}}]}})");
    write("mid.kelp", R"({"metaworld":{"metabody":[{"id":1,"name":"m","type":"static",)" + box(1) + "}],"
                      R"("metaobject":[{"id":1,"name":"in1","file":"piece.kelp","position":{"x":0,"y":2},"scale":1},)"
                      R"({"id":2,"name":"in2","file":"piece.kelp","position":{"x":4,"y":2},"angle":0.3,"scale":1,)"
                      R"("flip":true}]}})");
    QByteArray objects;
    for (int k = 1; k <= 4; k++)
        objects += (k > 1 ? "," : "")
                   + QStringLiteral(R"({"id":%1,"name":"o%1","file":"mid.kelp","position":{"x":%2,"y":0},)"
                                    R"("angle":%3,"scale":1})")
                         .arg(k)
                         .arg(12 * k)
                         .arg(0.25 * k)
                         .toUtf8();
    write("nested.kelp", R"({"metaworld":{"metabody":[{"id":1,"name":"ground","type":"static",)" + box(1)
                             + R"(}],"metaobject":[)" + objects + "]}}");
    write("two.kelp", R"({"metaworld":{"metaobject":[{"id":1,"name":"o1","file":"mid.kelp","scale":1},)"
                      R"({"id":2,"name":"o2","file":"mid.kelp","position":{"x":12,"y":0},"scale":1}]}})");
    write("more.ks", R"(
void main() {
    duplicate(getAllObjects());
    for (int i = 0; i < 3; i++)
        addObject(0, '{"name":"added' + i + '","file":"mid.kelp","scale":1,"position":{"x":' + (40 + 12 * i) + ',"y":0}}');
    object[]@ all = getAllObjects();
    string s;
    for (uint i = 0; i < all.length(); i++)
        s += all[i].getName() + " ";
    print(s);
}
)");
    // The top-level paths of the bodies in the order written, each once.
    const auto instancePaths = [](const Json::Value& exported, bool topLevel) {
        QStringList paths;
        for (const Json::Value& body : exported["body"]) {
            QString path = QString::fromStdString(body["path"].asString());
            if (topLevel)
                path = path.section(QLatin1Char('/'), 0, 0);
            if (!path.isEmpty() && (paths.isEmpty() || paths.last() != path))
                paths << path;
        }
        return paths;
    };
    QStringList nested;
    for (int k = 1; k <= 4; k++)
        nested << QStringLiteral("o%1").arg(k) << QStringLiteral("o%1/in1").arg(k) << QStringLiteral("o%1/in2").arg(k);

    const QString asan = QString::fromLocal8Bit(qgetenv("ASAN_OPTIONS"));
    QByteArray nestedJson, nestedSource, scriptedJson, scriptedSource;
    for (int runNumber = 0; runNumber < 5; runNumber++) {
        SCOPED_TRACE(runNumber);
        // Each process frees and reuses memory differently where the checker runs.
        m_extraEnvironment.insert(QStringLiteral("ASAN_OPTIONS"),
                                  asan + QStringLiteral(":quarantine_size_mb=%1").arg(runNumber * runNumber));
        const RunResult first = run({"-q", "-i", "nested.kelp", "-e", "x.json", "-c", "x.cpp"});
        ASSERT_EQ(0, first.exitCode) << first.err.toStdString();
        const RunResult second = run({"-v", "-i", "two.kelp", "-s", "more.ks", "-e", "y.json", "-c", "y.cpp"});
        ASSERT_EQ(0, second.exitCode) << second.err.toStdString();
        if (runNumber == 0) {
            nestedJson = read("x.json");
            nestedSource = read("x.cpp");
            scriptedJson = read("y.json");
            scriptedSource = read("y.cpp");
            const Json::Value exported = readJson("x.json");
            EXPECT_EQ(nested, instancePaths(exported, false));
            EXPECT_EQ(1 + 4 * 7, int(exported["body"].size()));
            EXPECT_EQ(4 * 4, int(exported["joint"].size()));
            QString printed;
            for (const QString& outLine : second.out.split(QLatin1Char('\n')))
                if (outLine.startsWith(QStringLiteral("  SCRIPT : ")))
                    printed = outLine.mid(11).trimmed();
            const QStringList listed = printed.split(QLatin1Char(' '));
            EXPECT_EQ(7, listed.size()) << printed.toStdString();
            EXPECT_EQ(listed, instancePaths(readJson("y.json"), true));
        } else {
            EXPECT_EQ(nestedJson, read("x.json"));
            EXPECT_EQ(nestedSource, read("x.cpp"));
            EXPECT_EQ(scriptedJson, read("y.json"));
            EXPECT_EQ(scriptedSource, read("y.cpp"));
        }
    }
}

// A raw world with prismatic and wheel joints and a mouse joint on a body
// turned far round, resaved and the resave resaved, round after round: the
// axes and the grabbed point, and so the files, stay as the first resave
// wrote them, and the last exports the joints the raw world's export holds.
TEST_F(CommandLine, ResavingAResaveKeepsItsBytes)
{
    write("a0.json", R"({"body":[{"type":0},{"type":2,"angle":0.7,"position":{"x":2,"y":1}},)"
                     R"({"type":2,"angle":-1.9,"position":{"x":-3,"y":2}},)"
                     R"({"type":2,"angle":9.3367,"position":{"x":16.196,"y":4.347}}],"joint":[)"
                     R"({"type":"prismatic","bodyA":0,"bodyB":1,"localAxisA":{"x":-0.9511579275,"y":-0.3087046146}},)"
                     R"({"type":"prismatic","bodyA":1,"bodyB":2,"localAxisA":{"x":0.1736481777,"y":0.984807753}},)"
                     R"({"type":"wheel","bodyA":0,"bodyB":2,"localAxisA":{"x":-0.3,"y":1.1}},)"
                     R"({"type":"wheel","name":"wheel","bodyA":1,"bodyB":3,)"
                     R"("localAxisA":{"x":0.5948845148,"y":0.8038111329}},)"
                     R"({"type":"mouse","name":"drag","bodyA":0,"bodyB":3,"anchorB":{"x":-11.45502853,"y":7.2810173},)"
                     R"("target":{"x":-10,"y":6},"maxForce":300,"frequency":5,"dampingRatio":0.7}]})");
    ASSERT_EQ(0, run({"-i", "a0.json", "-r", "a1.kelp", "-e", "e0.json"}).exitCode);
    for (int round = 2; round <= 4; round++) {
        SCOPED_TRACE(round);
        const QString before = QStringLiteral("a%1.kelp").arg(round - 1);
        const QString after = QStringLiteral("a%1.kelp").arg(round);
        const RunResult result = run({"-i", before, "-r", after});
        ASSERT_EQ(0, result.exitCode) << result.err.toStdString();
        EXPECT_EQ(read("a1.kelp"), read(after));
    }
    ASSERT_EQ(0, run({"-i", "a4.kelp", "-e", "e4.json"}).exitCode);
    // The bodies come in another order: the joints' own values are compared.
    auto named = [](const Json::Value& joints, const char* name) {
        for (Json::Value joint : joints) {
            if (joint["name"].asString() != name)
                continue;
            joint.removeMember("bodyA");
            joint.removeMember("bodyB");
            return joint;
        }
        return Json::Value();
    };
    const Json::Value raw = readJson("e0.json")["joint"];
    const Json::Value resaved = readJson("e4.json")["joint"];
    for (const char* name : {"wheel", "drag"}) {
        EXPECT_TRUE(named(raw, name).isObject()) << name;
        EXPECT_EQ(named(raw, name), named(resaved, name)) << name;
    }
    // The wheel axis is the one given, which is not a unit vector.
    const Json::Value axis = named(resaved, "wheel")["localAxisA"];
    EXPECT_EQ(0.5948845148f, axis["x"].asFloat());
    EXPECT_EQ(0.8038111329f, axis["y"].asFloat());
}
