#include "editorFormatScene.h"

#include "items/MetaBody.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportRawInfo.h"
#include "serialization/exportSourceCode.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Every joint type the editor makes and the ones raw info brings, a gear
// among them, on bodies with each shape kind.
const QByteArray s_rawScene =
    R"({"metaworld":null,"gravity":{"x":0,"y":-10},"body":[)"
    R"({"name":"ground","type":0,"fixture":[{"name":"floor","chain":{"vertices":{"x":[-10,10,10],"y":[0,0,5]}}},)"
    R"({"name":"ledge","edge":{"vertex1":{"x":-3,"y":1},"vertex2":{"x":-1,"y":1}}}]},)"
    R"({"name":"ball","type":2,"position":{"x":0,"y":4},"fixture":[{"name":"round","density":1,)"
    R"("circle":{"center":0,"radius":0.5}}]},)"
    R"({"name":"box \\ odd\nname","type":2,"position":{"x":3,"y":4},"angle":0.3,"fixture":[{"density":2,)"
    R"("friction":0.7,"polygon":{"vertices":{"x":[-1,1,1,-1],"y":[-0.5,-0.5,0.5,0.5]}}}]},)"
    R"({"name":"wheel","type":2,"position":{"x":6,"y":4},"fixture":[{"density":1,)"
    R"("circle":{"center":0,"radius":1}}]}],)"
    R"("joint":[)"
    R"({"type":"revolute","name":"pin","bodyA":0,"bodyB":1,"anchorA":{"x":0,"y":4},"anchorB":0,)"
    R"("enableLimit":true,"lowerLimit":-1,"upperLimit":1},)"
    R"({"type":"prismatic","bodyA":0,"bodyB":2,"anchorA":{"x":3,"y":4},"anchorB":0,"localAxisA":{"x":1,"y":0}},)"
    R"({"type":"distance","bodyA":1,"bodyB":2,"anchorA":0,"anchorB":0,"length":3,"frequency":2,"dampingRatio":0.5},)"
    R"({"type":"wheel","bodyA":2,"bodyB":3,"anchorA":0,"anchorB":0,"localAxisA":{"x":0,"y":1}},)"
    R"({"type":"weld","bodyA":1,"bodyB":3,"anchorA":0,"anchorB":0},)"
    R"({"type":"friction","bodyA":0,"bodyB":3,"anchorA":0,"anchorB":0,"maxForce":1},)"
    R"({"type":"rope","bodyA":0,"bodyB":1,"anchorA":0,"anchorB":0,"maxLength":6},)"
    R"({"type":"motor","bodyA":0,"bodyB":3,"anchorA":0,"anchorB":0,"maxForce":1,"maxTorque":1},)"
    R"({"type":"gear","bodyA":1,"bodyB":2,"joint1":0,"joint2":1,"ratio":2}]})";

const char* const s_counter = R"(
#include <cstdio>
int main()
{
    b2World* world = kelpCreateWorld();
    int fixtures = 0;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            fixtures++;
    int gears = 0;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext())
        gears += j->GetType() == e_gearJoint;
    std::printf("%d %d %d %d\n", world->GetBodyCount(), fixtures, world->GetJointCount(), gears);
    for (int i = 0; i < 60; i++)
        world->Step(1.0f / kelpStepsPerSecond, kelpVelocityIterations, kelpPositionIterations);
    delete world;
    return 0;
}
)";

// The engine's library of this build, next to the test program's folder.
QString engineLibrary()
{
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4; up++) {
        const QString candidate = dir.filePath("box2d/bin/libbox2d.a");
        if (QFile::exists(candidate))
            return candidate;
        if (!dir.cdUp())
            break;
    }
    return QString();
}

size_t occurrences(const std::string& text, const char* needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        count++;
    return count;
}

TEST(ExportSourceCode, TheTextNamesEveryBodyFixtureAndJoint)
{
    SceneFolder folder;
    folder.write("scene.json", s_rawScene);
    auto doc = folder.open("scene.json");
    ASSERT_TRUE(doc->isValid());
    const std::string text = sourceCodeText(doc.get(), folder.path("out.cpp"));
    const struct {
        const char* needle;
        size_t count;
    } cases[] = {
        {"world->CreateBody(", 4}, {"body->CreateFixture(", 5}, {"world->CreateJoint(", 9},
        {"b2GearJointDef", 1},     {"b2RopeJointDef", 1},       {"jd.length = 3.0f;", 1},
        {"// box _ odd_name\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.needle);
        EXPECT_EQ(c.count, occurrences(text, c.needle));
    }
}

// The scene's exclusion list shapes the world JSON export only; the C++
// source always rebuilds the whole scene.
TEST(ExportFiltered, TheExclusionListLeavesTheSourceWhole)
{
    SceneFolder folder;
    folder.write("scene.json", s_rawScene);
    auto doc = folder.open("scene.json");
    ASSERT_TRUE(doc->isValid());
    doc->setExportedPropertyStatus("/world/body", false);

    const std::string source = sourceCodeText(doc.get(), folder.path("out.cpp"));
    EXPECT_EQ(4u, occurrences(source, "world->CreateBody("));
    EXPECT_EQ(9u, occurrences(source, "world->CreateJoint("));

    // No bodies, so no joint that would name one.
    SceneCodec codec;
    std::string error;
    std::unique_ptr<b2World> world(codec.readFromString(rawInfoText(doc.get(), folder.path("out.json")), error));
    ASSERT_TRUE(world) << error;
    EXPECT_EQ(0, world->GetBodyCount());
    EXPECT_EQ(0, world->GetJointCount());
}

TEST(ExportSourceCode, CompilesAndBuildsAWorldWithTheSameCounts)
{
    const QString compiler = QStandardPaths::findExecutable("g++");
    const QString include = QDir::cleanPath(QStringLiteral(KELP_TEST_DATA_DIR "/../../build/deps/box2d-2.4.1/include"));
    const QString library = engineLibrary();
    if (compiler.isEmpty() || !QFile::exists(include + "/box2d/box2d.h") || library.isEmpty())
        GTEST_SKIP() << "no g++, engine headers or engine library found: the generated source is not compiled";

    SceneFolder folder;
    folder.write("scene.json", s_rawScene);
    auto doc = folder.open("scene.json");
    ASSERT_TRUE(doc->isValid());
    ASSERT_TRUE(exportSourceCode(doc.get(), folder.path("out.cpp")));
    ASSERT_TRUE(exportRawInfo(doc.get(), folder.path("out.json")));
    folder.write("main.cpp", "#include \"out.cpp\"\n" + QByteArray(s_counter));

    // The library may carry the sanitizers of the test build.
    QProcess gcc;
    gcc.setWorkingDirectory(folder.dir.path());
    gcc.start(compiler, {"-std=c++17", "-Wall", "-Werror", "-fsanitize=address,undefined", "-I", include,
                         "main.cpp", library, "-o", "counter"});
    ASSERT_TRUE(gcc.waitForFinished(300000));
    ASSERT_EQ(0, gcc.exitCode()) << gcc.readAllStandardError().toStdString();

    QProcess counter;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    counter.setProcessEnvironment(env);
    counter.start(folder.path("counter"), QStringList());
    ASSERT_TRUE(counter.waitForFinished(60000));
    ASSERT_EQ(0, counter.exitCode()) << counter.readAllStandardError().toStdString();

    // The same counts as the world the raw info export reads back to.
    SceneCodec codec;
    std::string error;
    std::unique_ptr<b2World> world(codec.readFromFile(folder.path("out.json").toUtf8().constData(), error));
    ASSERT_TRUE(world) << error;
    int fixtures = 0;
    int gears = 0;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            fixtures++;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext())
        gears += j->GetType() == e_gearJoint;
    EXPECT_EQ(4, world->GetBodyCount());
    EXPECT_EQ(9, world->GetJointCount());
    const QString expected = QString("%1 %2 %3 %4\n")
                                 .arg(world->GetBodyCount())
                                 .arg(fixtures)
                                 .arg(world->GetJointCount())
                                 .arg(gears);
    EXPECT_EQ(expected, QString::fromUtf8(counter.readAllStandardOutput()));
}

} // namespace
