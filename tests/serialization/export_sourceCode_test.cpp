/*
 * Opens small raw JSON scenes as editor documents, exports them as C++ source and as raw JSON, and
 * checks both exports against the scene or against worlds made by hand in Box2D. The raw export is
 * read back in-process through SceneCodec, while the source is compiled with a small main, run,
 * and judged by what it prints. Both sides use the same worlddescription functions, so their texts
 * can be compared directly. Tests needing the compiler check canBuildSources() first, or once
 * their text checks are done. Worlds are described before they are stepped, since stepping changes
 * them.
 */
#include "compiledExport.h"
#include "editorFormatScene.h"
#include "worldDescription.h"
#include "support/testPaths.h"

#include "items/MetaBody.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportRawInfo.h"
#include "serialization/exportSourceCode.h"
#include "serialization/sceneFiles.h"
#include "support/DecimalComma.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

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

// The main appended to an exported source to count what it builds. It includes no engine header,
// so the export included above it has to bring in Box2D as well as kelpCreateWorld and the kelp
// constants. The counts are printed before the 60 steps; the steps print nothing and only show
// that the world can be simulated and deleted.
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

// Each search resumes one character past the last hit, not past its end, so overlapping matches
// count too: "aa" occurs twice in "aaa". The needles used here cannot overlap themselves, so for
// them this is the plain count.
size_t occurrences(const std::string& text, const char* needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        count++;
    return count;
}

// Fractions everywhere, some only written in exponent form (below 1e-4), and
// a custom vector.
const QByteArray s_fractionalScene =
    R"({"gravity":{"x":0.000015,"y":-9.75},"body":[)"
    R"({"name":"ball","type":2,"position":{"x":0.00001,"y":4},"angle":0.75,)"
    R"("customProperties":[{"name":"drift","vec2":{"x":0.00002,"y":-2.5}}],"fixture":[{"name":"round",)"
    R"("density":0.5,"friction":0.3,"restitution":0.25,"circle":{"center":{"x":0.125,"y":-0.00003},"radius":0.75}}]},)"
    R"({"name":"plank","type":2,"position":{"x":2.5,"y":1.5},"angle":-0.3,"fixture":[{"density":1.5,"friction":0.7,)"
    R"("polygon":{"vertices":{"x":[-1.25,1.25,1.25,-1.25],"y":[-0.125,-0.125,0.125,0.000125]}}}]},)"
    R"({"name":"ground","type":0,"fixture":[{"edge":{"vertex1":{"x":-10,"y":0.000015},"vertex2":{"x":10,"y":0}}}]}]})";

// Every body where it starts, and every fixture's material and shape.
const char* const s_materialDescriber = R"(
#include <cstdio>
int main()
{
    b2World* world = kelpCreateWorld();
    std::printf("%s", worlddescription::describeMaterials(world).c_str());
    delete world;
    return 0;
}
)";

// The scene, raw and C++ texts written under a language with a decimal comma
// are those written under the C locale, byte for byte; the scene opens
// again, and the source builds the world the scene holds, fractions and all.
TEST(ExportSourceCode, EveryWriterWritesThePointUnderADecimalCommaLocale)
{
    SceneFolder folder;
    folder.write("scene.json", s_fractionalScene);
    // Each round opens scene.json afresh, so under the decimal comma the reading of the input is
    // tested along with the three writers. An ASSERT in a lambda returns from the lambda only: a
    // failed write marks the test as failed, but the test body carries on.
    const auto writeAll = [&folder](const QString& suffix) {
        auto doc = folder.open("scene.json");
        ASSERT_TRUE(doc->isValid());
        ASSERT_TRUE(saveSceneInEditorFormat(doc.get(), folder.path("scene" + suffix + ".kelp")));
        ASSERT_TRUE(exportRawInfo(doc.get(), folder.path("raw" + suffix + ".json")));
        ASSERT_TRUE(exportSourceCode(doc.get(), folder.path("world" + suffix + ".cpp")));
    };
    // The reference round runs before the DecimalComma object below exists.
    writeAll("-c");
    {
        // The block keeps comma alive for this one round, so the comparisons after it do not run
        // inside its scope.
        DecimalComma comma;
        SKIP_WITHOUT_DECIMAL_COMMA(comma);
        writeAll("-de");
    }
    // Each pattern takes the suffix of a round, so "raw%1.json" becomes raw-c.json and
    // raw-de.json.
    for (const char* name : {"scene%1.kelp", "raw%1.json", "world%1.cpp"}) {
        SCOPED_TRACE(name);
        const QByteArray plain = folder.read(QString(name).arg("-c"));
        // Two empty reads would compare equal, so the reference has to hold something before
        // equality means anything.
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_EQ(plain.toStdString(), folder.read(QString(name).arg("-de")).toStdString());
    }
    // Equal files could both have lost small fractions, so exact spellings are looked for as well.
    // The ball's x of 0.00001, held as a float and written as a double, is 9.999999747378752e-06.
    const QByteArray scene = folder.read("scene-de.kelp");
    EXPECT_TRUE(scene.contains("9.999999747378752e-06")) << scene.toStdString();
    // Here the value is the gravity's x of 0.000015, again the nearest float written with a
    // double's digits.
    const QByteArray raw = folder.read("raw-de.json");
    EXPECT_TRUE(raw.contains("1.499999962106813e-05")) << raw.toStdString();
    // The source needs float literals. 0.75 is exact in binary and stays short, while 0.00001
    // takes nine significant digits, enough to get the same float back from the compiler.
    const QByteArray source = folder.read("world-de.cpp");
    EXPECT_TRUE(source.contains("0.75f")) << source.toStdString();
    EXPECT_TRUE(source.contains("9.99999975e-06f")) << source.toStdString();

    {
        // Reading is checked under the comma too: a parser that follows the locale would stop at
        // the point in a number such as 0.75.
        DecimalComma comma;
        auto reopened = folder.open("scene-de.kelp");
        EXPECT_TRUE(reopened->isValid());
    }

    // The skip stands after the text checks, so those still run on a machine that cannot compile
    // the export.
    if (!canBuildSources())
        GTEST_SKIP() << "no g++, engine headers or engine library found: the generated source is not compiled";
    // The world of the raw export written under C, the one the scene opened to.
    SceneCodec codec;
    std::string error;
    std::unique_ptr<b2World> plainWorld(codec.readFromFile(folder.path("raw-c.json").toUtf8().constData(), error));
    ASSERT_TRUE(plainWorld) << error;
    const QString expected = QString::fromStdString(worlddescription::describeMaterials(plainWorld.get()));
    // Makes sure the reference itself kept its fractions; otherwise both sides could agree on
    // truncated values. 0.300000012 is the float nearest to 0.3 at nine significant digits.
    ASSERT_TRUE(expected.contains("density=0.5 friction=0.300000012 restitution=0.25 radius=0.75"))
        << expected.toStdString();
    // The export is included as text, so the main shares its translation unit and can call
    // kelpCreateWorld without declaring it. The built program describes its world with the same
    // header this test uses, which is what makes the exact comparison below fair.
    const BuiltProgram built = buildAndRun(folder, "#include \"world-de.cpp\"\n#include \"worldDescription.h\"\n"
                                                       + QByteArray(s_materialDescriber));
    ASSERT_TRUE(built.error.isEmpty()) << built.error.toStdString();
    EXPECT_EQ(expected.toStdString(), built.output.toStdString());
}

TEST(ExportSourceCode, TheTextNamesEveryBodyFixtureAndJoint)
{
    SceneFolder folder;
    folder.write("scene.json", s_rawScene);
    auto doc = folder.open("scene.json");
    ASSERT_TRUE(doc->isValid());
    const std::string text = sourceCodeText(doc.get(), folder.path("out.cpp"));
    // The counts follow from s_rawScene: four bodies, five fixtures because the ground has two and
    // the others one each, and nine joints. The last needle covers the name that holds a backslash
    // and a line break. Both come out as underscores, since a raw line break would end the //
    // comment and leave the rest of the name standing as code.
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
    // Switches off the whole body array by its path. The document still holds the bodies, so only
    // an export that consults the list can leave them out.
    doc->setExportedPropertyStatus("/world/body", false);

    const std::string source = sourceCodeText(doc.get(), folder.path("out.cpp"));
    EXPECT_EQ(4u, occurrences(source, "world->CreateBody("));
    EXPECT_EQ(9u, occurrences(source, "world->CreateJoint("));

    // No bodies, so no joint that would name one.
    SceneCodec codec;
    std::string error;
    // The text is read back from memory, with no file written. An export stripped of its bodies
    // must still give a world, empty but not null, which the next line insists on before the
    // counts.
    std::unique_ptr<b2World> world(codec.readFromString(rawInfoText(doc.get(), folder.path("out.json")), error));
    ASSERT_TRUE(world) << error;
    EXPECT_EQ(0, world->GetBodyCount());
    EXPECT_EQ(0, world->GetJointCount());
}

TEST(ExportSourceCode, CompilesAndBuildsAWorldWithTheSameCounts)
{
    if (!canBuildSources())
        GTEST_SKIP() << "no g++, engine headers or engine library found: the generated source is not compiled";

    SceneFolder folder;
    folder.write("scene.json", s_rawScene);
    auto doc = folder.open("scene.json");
    ASSERT_TRUE(doc->isValid());
    // Both exports come from the same open document, so a difference in the counts can only arise
    // in writing, reading back or compiling them.
    ASSERT_TRUE(exportSourceCode(doc.get(), folder.path("out.cpp")));
    ASSERT_TRUE(exportRawInfo(doc.get(), folder.path("out.json")));
    const BuiltProgram counter = buildAndRun(folder, "#include \"out.cpp\"\n" + QByteArray(s_counter));
    ASSERT_TRUE(counter.error.isEmpty()) << counter.error.toStdString();

    // The same counts as the world the raw info export reads back to.
    SceneCodec codec;
    std::string error;
    std::unique_ptr<b2World> world(codec.readFromFile(folder.path("out.json").toUtf8().constData(), error));
    ASSERT_TRUE(world) << error;
    // The same walk as in s_counter, done here on the raw export's world, so the two sets of
    // counts mean the same thing.
    int fixtures = 0;
    int gears = 0;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            fixtures++;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext())
        gears += j->GetType() == e_gearJoint;
    // Fixed numbers from the scene. Without them the test would pass if both exports dropped the
    // same body or joint.
    EXPECT_EQ(4, world->GetBodyCount());
    EXPECT_EQ(9, world->GetJointCount());
    // The order and spacing must match the printf in s_counter: bodies, fixtures, joints, gears.
    // For this scene the line is "4 5 9 1".
    const QString expected = QString("%1 %2 %3 %4\n")
                                 .arg(world->GetBodyCount())
                                 .arg(fixtures)
                                 .arg(world->GetJointCount())
                                 .arg(gears);
    EXPECT_EQ(expected, counter.output);
}

// Every joint kind off its defaults; the pulley's bodies hang away from the
// lengths its rope was made with, and the mouse joint holds its body at an
// anchor away from the target.
const QByteArray s_jointWorld =
    R"({"gravity":{"x":0,"y":-10},"stepsPerSecond":60,"velocityIterations":8,"positionIterations":3,"body":[)"
    R"({"name":"ground","type":0,"fixture":[{"chain":{"vertices":{"x":[-10,10],"y":[-2,-2]}}}]},)"
    R"({"name":"a","type":2,"position":{"x":-2,"y":2},"fixture":[{"density":1,)"
    R"("polygon":{"vertices":{"x":[-0.5,0.5,0.5,-0.5],"y":[-0.5,-0.5,0.5,0.5]}}}]},)"
    R"({"name":"b","type":2,"position":{"x":2,"y":1},"angle":0.3,"fixture":[{"density":2,)"
    R"("polygon":{"vertices":{"x":[-0.5,0.5,0.5,-0.5],"y":[-0.5,-0.5,0.5,0.5]}}}]},)"
    R"({"name":"wheel","type":2,"position":{"x":5,"y":2},"fixture":[{"density":1,"circle":{"center":0,"radius":0.5}}]},)"
    R"({"name":"c","type":2,"position":{"x":0,"y":4},"angle":-0.2,"fixture":[{"density":1,)"
    R"("circle":{"center":0,"radius":0.5}}]}],)"
    R"("joint":[)"
    R"({"type":"revolute","bodyA":0,"bodyB":1,"anchorA":{"x":-2,"y":2.5},"anchorB":{"x":0,"y":0.5},"refAngle":0.25,)"
    R"("enableLimit":true,"lowerLimit":-0.5,"upperLimit":0.75,"enableMotor":true,"motorSpeed":1.5,"maxMotorTorque":20},)"
    R"({"type":"prismatic","bodyA":0,"bodyB":2,"anchorA":{"x":2,"y":1},"anchorB":0,"localAxisA":{"x":0.6,"y":0.8},)"
    R"("refAngle":0.3,"enableLimit":true,"lowerLimit":-1,"upperLimit":2,"enableMotor":true,"maxMotorForce":30,)"
    R"("motorSpeed":-0.5},)"
    R"({"type":"distance","bodyA":1,"bodyB":4,"anchorA":{"x":0.5,"y":0},"anchorB":{"x":-0.25,"y":0},"length":2.5,)"
    R"("frequency":3,"dampingRatio":0.4,"collideConnected":true},)"
    R"({"type":"pulley","bodyA":1,"bodyB":2,"groundAnchorA":{"x":-2,"y":8},"groundAnchorB":{"x":2,"y":8},)"
    R"("anchorA":{"x":0,"y":0.5},"anchorB":{"x":0,"y":0.5},"lengthA":5.2,"lengthB":5.1,"ratio":1.5},)"
    R"({"type":"mouse","bodyA":0,"bodyB":4,"target":{"x":4.5,"y":1.5},"anchorB":{"x":0.25,"y":4.25},)"
    R"("maxForce":80,"frequency":4,"dampingRatio":0.6},)"
    R"({"type":"wheel","bodyA":2,"bodyB":3,"anchorA":{"x":1,"y":0},"anchorB":0,"localAxisA":{"x":0,"y":1},)"
    R"("enableMotor":true,"motorSpeed":2,"maxMotorTorque":5,"springFrequency":4,"springDampingRatio":0.7},)"
    R"({"type":"weld","bodyA":3,"bodyB":4,"anchorA":{"x":-0.5,"y":0},"anchorB":{"x":0.5,"y":0},"refAngle":0.4,)"
    R"("frequency":2,"dampingRatio":0.3},)"
    R"({"type":"friction","bodyA":0,"bodyB":3,"anchorA":{"x":5,"y":2},"anchorB":0,"maxForce":2,"maxTorque":0.5},)"
    R"({"type":"rope","bodyA":0,"bodyB":2,"anchorA":{"x":2,"y":6},"anchorB":{"x":0.25,"y":0.25},"maxLength":5.5},)"
    R"({"type":"motor","bodyA":0,"bodyB":3,"anchorA":{"x":0.5,"y":0.25},"anchorB":{"x":-0.25,"y":0},"refAngle":0.2,)"
    R"("maxForce":6,"maxTorque":1.5,"correctionFactor":0.35},)"
    R"({"type":"gear","bodyA":1,"bodyB":2,"joint1":0,"joint2":1,"ratio":1.25}]})";

// Prints four descriptions with a "--" line between them, and none after the last, so that
// describeSourceWorld can split them into exactly four parts. Each goes into its own variable
// because the order matters: describeBodiesAfter steps the world 120 times, so joints, frames and
// starts have to be taken before it. As arguments of one call they would be evaluated in no fixed
// order.
const char* const s_describer = R"(
int main()
{
    b2World* world = kelpCreateWorld();
    const std::string joints = worlddescription::describeJoints(world);
    const std::string frames = worlddescription::describeJointFrames(world);
    const std::string starts = worlddescription::describeBodyStarts(world);
    const std::string bodies = worlddescription::describeBodiesAfter(world, 120, kelpStepsPerSecond,
                                                                     kelpVelocityIterations, kelpPositionIterations);
    std::printf("%s--\n%s--\n%s--\n%s", joints.c_str(), frames.c_str(), starts.c_str(), bodies.c_str());
    delete world;
    return 0;
}
)";

// The world of an exported source as s_describer tells it.
struct SourceWorld
{
    QString joints;
    QString frames;
    QString starts;
    QString bodies;
    // Empty when the program ran and printed all four parts. Otherwise it tells why, and the four
    // descriptions are empty.
    QString error;
};

// Needs out.cpp to be in the folder already. It never asserts; failures come back in the error
// field, which exportBoth checks before anything uses the descriptions.
SourceWorld describeSourceWorld(const SceneFolder& folder)
{
    // s_describer has no includes of its own, so the export, the describing header and cstdio are
    // put in front of it here.
    const BuiltProgram program = buildAndRun(
        folder, "#include \"out.cpp\"\n#include \"worldDescription.h\"\n#include <cstdio>\n" + QByteArray(s_describer));
    const QStringList parts = program.output.split("--\n");
    // A program can run without error and still print something else. Its output then becomes the
    // error text, so a wrong number of parts is reported instead of being indexed out of range. A
    // real build or run error takes precedence.
    if (!program.error.isEmpty() || parts.size() != 4)
        return {{}, {}, {}, {}, program.error.isEmpty() ? "output: " + program.output : program.error};
    return {parts[0], parts[1], parts[2], parts[3], QString()};
}

// The world the raw info export of the document reads back to.
std::unique_ptr<b2World> readRawExport(EditorDocument* doc, const SceneFolder& folder, std::string& error)
{
    // Failure is reported through a null result and the error text, because GoogleTest's ASSERT
    // macros cannot be used in a function that returns a value. The caller does the asserting.
    if (!exportRawInfo(doc, folder.path("out.json"))) {
        error = "the raw info export failed";
        return nullptr;
    }
    SceneCodec codec;
    return std::unique_ptr<b2World>(codec.readFromFile(folder.path("out.json").toUtf8().constData(), error));
}

// Descriptions compared line by line and value by value, numbers within
// tolerance of each other.
void expectSameDescription(const QString& expected, const QString& actual, double tolerance)
{
    // Descriptions end in a line break, which would otherwise leave an empty last line; empty
    // parts are skipped on both sides.
    const QStringList want = expected.split('\n', Qt::SkipEmptyParts);
    const QStringList got = actual.split('\n', Qt::SkipEmptyParts);
    // Equal line counts are required first, since the loop indexes both lists with one counter.
    // The same holds for the token counts of each line below.
    ASSERT_EQ(want.size(), got.size()) << expected.toStdString() << "---\n" << actual.toStdString();
    for (int i = 0; i < want.size(); i++) {
        const QStringList w = want[i].split(QRegularExpression("[ ,]"), Qt::SkipEmptyParts);
        const QStringList g = got[i].split(QRegularExpression("[ ,]"), Qt::SkipEmptyParts);
        ASSERT_EQ(w.size(), g.size()) << want[i].toStdString() << "\n" << got[i].toStdString();
        for (int k = 0; k < w.size(); k++) {
            // A token such as "density=0.5" splits into the name density and the value 0.5. One
            // without '=' is its own name, so it must match exactly and needs no numeric
            // comparison.
            const QString name = w[k].section('=', 0, 0);
            ASSERT_EQ(name, g[k].section('=', 0, 0)) << want[i].toStdString();
            if (!w[k].contains('='))
                continue;
            const double a = w[k].section('=', 1).toDouble();
            const double b = g[k].section('=', 1).toDouble();
            // The tolerance is relative for values above 1 and absolute below. At 1e-5 an expected
            // 200 may differ by 0.002, while an expected 0.001 may differ by 0.00001; a purely
            // relative bound would demand far too much of values near zero.
            EXPECT_NEAR(a, b, tolerance * std::max(1.0, std::fabs(a)))
                << name.toStdString() << " in\n  " << want[i].toStdString() << "\n  " << got[i].toStdString();
        }
    }
}

// A raw world opened from its file and exported both ways: the world the raw
// info export reads back to, and the compiled source export's description.
struct BothExports
{
    // Declared first and so destroyed last, after the document that was opened from it.
    SceneFolder folder;
    std::unique_ptr<EditorDocument> doc;
    std::unique_ptr<b2World> raw;
    SourceWorld source;
};

// Fills the struct through a reference and returns void, as the ASSERT macros require. A failure
// stops it halfway and leaves the later fields unset, raw possibly null, so callers wrap the call
// in ASSERT_NO_FATAL_FAILURE before touching them. They also check canBuildSources() first, since
// the source export is compiled here.
void exportBoth(const QByteArray& world, BothExports& both)
{
    both.folder.write("world.json", world);
    both.doc = both.folder.open("world.json");
    ASSERT_TRUE(both.doc->isValid());
    // out.cpp has to be written before describeSourceWorld below, which compiles it from the
    // folder.
    ASSERT_TRUE(exportSourceCode(both.doc.get(), both.folder.path("out.cpp")));
    std::string error;
    both.raw = readRawExport(both.doc.get(), both.folder, error);
    ASSERT_TRUE(both.raw) << error;
    both.source = describeSourceWorld(both.folder);
    ASSERT_TRUE(both.source.error.isEmpty()) << both.source.error.toStdString();
}

// The bodies of both exports after two seconds.
void expectSameBodiesAfterTwoSeconds(const BothExports& both)
{
    const EditorDocument& doc = *both.doc;
    // This moves the raw world on by 120 steps, two seconds at 60 steps a second, even though both
    // is const: a const unique_ptr still gives access to a mutable world. Anything about the
    // starting state must therefore be read from both.raw before this call. The source world took
    // the same number of steps inside its own program.
    const QString rawBodies = QString::fromStdString(worlddescription::describeBodiesAfter(
        both.raw.get(), 120, doc.getStepsPerSecond(), doc.getVelocityIterations(), doc.getPositionIterations()));
    expectSameDescription(rawBodies, both.source.bodies, 1e-5);
}

// Both exports rebuild the joints of the world that was opened, each with its
// own defining values, and the two worlds move alike.
TEST(ExportSourceCode, BothExportsBuildTheJointsOfTheWorldOpened)
{
    if (!canBuildSources())
        GTEST_SKIP() << "no g++, engine headers or engine library found: the generated source is not compiled";

    SceneCodec codec;
    std::string error;
    // The reference is read straight from the literal, without going through an editor document,
    // so a value lost while opening or exporting the document shows up as a difference.
    std::unique_ptr<b2World> opened(codec.readFromString(s_jointWorld.toStdString(), error));
    ASSERT_TRUE(opened) << error;
    const QString openedJoints = QString::fromStdString(worlddescription::describeJoints(opened.get()));
    // One for each joint in s_jointWorld. Had the reading dropped a kind, the exports could lack
    // it too and still agree with the reference.
    ASSERT_EQ(11, openedJoints.count("joint ")) << openedJoints.toStdString();

    const QString openedFrames = QString::fromStdString(worlddescription::describeJointFrames(opened.get()));

    BothExports both;
    ASSERT_NO_FATAL_FAILURE(exportBoth(s_jointWorld, both));
    const SourceWorld& source = both.source;
    // Joints and frames of the raw world are taken now, before the last block steps it.
    const QString rawJoints = QString::fromStdString(worlddescription::describeJoints(both.raw.get()));
    const QString rawFrames = QString::fromStdString(worlddescription::describeJointFrames(both.raw.get()));

    {
        SCOPED_TRACE("raw info export");
        expectSameDescription(openedJoints, rawJoints, 1e-6);
        // Frames must agree to the last printed digit, while the joint descriptions above are
        // allowed a tolerance of 1e-6.
        EXPECT_EQ(openedFrames.toStdString(), rawFrames.toStdString());
    }
    {
        SCOPED_TRACE("source export");
        expectSameDescription(openedJoints, source.joints, 1e-6);
        EXPECT_EQ(openedFrames.toStdString(), source.frames.toStdString());
    }
    {
        SCOPED_TRACE("the two worlds after two seconds");
        expectSameBodiesAfterTwoSeconds(both);
    }
}

// A body turning about a centre of mass away from its origin, awake and
// asleep, and a kinematic one: the compiled source starts each with the
// velocities of its file, as the raw info export does.
const QByteArray s_spinnerWorld =
    R"({"gravity":{"x":0,"y":-10},"body":[)"
    R"({"name":"spinner","type":2,"position":{"x":1,"y":2},"linearVelocity":{"x":1,"y":0},"angularVelocity":2,)"
    R"("awake":true,"fixture":[{"density":1,"circle":{"center":{"x":3,"y":0},"radius":0.5}}]},)"
    R"({"name":"sleeper","type":2,"position":{"x":-5,"y":2},"angle":0.5,"linearVelocity":{"x":0,"y":1},)"
    R"("angularVelocity":-1.5,"fixture":[{"density":2,)"
    R"("polygon":{"vertices":{"x":[1,3,3,1],"y":[1,1,2,2]}}}]},)"
    R"({"name":"rotor","type":1,"position":{"x":0,"y":-4},"linearVelocity":{"x":0.5,"y":0},"angularVelocity":1,)"
    R"("awake":true,"fixture":[{"density":1,"circle":{"center":{"x":2,"y":0},"radius":0.5}}]}]})";

// Box2D keeps the velocity of the centre of mass and corrects it when a new fixture moves that
// centre on a dynamic body. If the spinner got its velocity (1, 0) and angular velocity 2 first
// and its circle at (3, 0) afterwards, it would end up with (1, 6), as the turn adds 2 times 3 in
// y. The test demands the file's (1, 0) once the fixtures are in place.
TEST(ExportSourceCode, AnOffCentreSpinnerStartsWithItsOwnVelocity)
{
    if (!canBuildSources())
        GTEST_SKIP() << "no g++, engine headers or engine library found: the generated source is not compiled";

    // The file's values.
    auto start = [](b2Vec2 from, b2Vec2 velocity, float angular, bool awake) {
        // Builds the line with the same Line type the describers belong with, so that numbers and
        // flags are spelled alike and can be compared as text.
        worlddescription::Line l{"start"};
        l.add("from", from);
        l.add("velocity", velocity);
        l.add("angular", angular);
        l.add("awake", awake);
        return l.text + "\n";
    };
    // Sorting makes the result independent of the body list, which Box2D keeps newest first. The
    // second body has no "awake" in its file and is expected asleep yet with its velocities. In
    // Box2D SetAwake(false) clears the velocities and setting a non-zero one wakes the body, so
    // calling those two in turn cannot produce this state.
    const std::string expected = worlddescription::sorted({
        start({1, 2}, {1, 0}, 2, true),
        start({-5, 2}, {0, 1}, -1.5f, false),
        start({0, -4}, {0.5f, 0}, 1, true),
    });

    BothExports both;
    ASSERT_NO_FATAL_FAILURE(exportBoth(s_spinnerWorld, both));
    // The starts are compared exactly, and before the last call steps the raw world.
    EXPECT_EQ(expected, worlddescription::describeBodyStarts(both.raw.get()));
    EXPECT_EQ(expected, both.source.starts.toStdString());
    expectSameBodiesAfterTwoSeconds(both);
}

// A revolute joint between bodies turned by a thousand radians, and a weld
// and a pulley far from the origin: there the world anchors and angles
// round, and a frame taken back from them is not the joint's.
const QByteArray s_farJointWorld =
    R"({"gravity":{"x":0,"y":0},"body":[)"
    R"({"name":"turned a","type":2,"angle":1000.25,"fixture":[{"density":1,)"
    R"("polygon":{"vertices":{"x":[-0.5,0.5,0.5,-0.5],"y":[-0.5,-0.5,0.5,0.5]}}}]},)"
    R"({"name":"turned b","type":2,"position":{"x":1,"y":0.5},"angle":997.5,"fixture":[{"density":1,)"
    R"("polygon":{"vertices":{"x":[-0.5,0.5,0.5,-0.5],"y":[-0.5,-0.5,0.5,0.5]}}}]},)"
    R"({"name":"far c","type":2,"position":{"x":100000,"y":3},"angle":0.7,"fixture":[{"density":1,)"
    R"("polygon":{"vertices":{"x":[-0.5,0.5,0.5,-0.5],"y":[-0.5,-0.5,0.5,0.5]}}}]},)"
    R"({"name":"far d","type":2,"position":{"x":100001.5,"y":3},"angle":-0.4,"fixture":[{"density":1,)"
    R"("polygon":{"vertices":{"x":[-0.5,0.5,0.5,-0.5],"y":[-0.5,-0.5,0.5,0.5]}}}]}],)"
    R"("joint":[)"
    R"({"type":"revolute","bodyA":0,"bodyB":1,"anchorA":{"x":0.5,"y":0.25},"anchorB":{"x":-0.5,"y":0.125},)"
    R"("refAngle":1.97512627},)"
    R"({"type":"weld","bodyA":2,"bodyB":3,"anchorA":{"x":0.75,"y":0.3},"anchorB":{"x":-0.75,"y":0.2},)"
    R"("refAngle":0.5},)"
    R"({"type":"pulley","bodyA":2,"bodyB":3,"groundAnchorA":{"x":100000,"y":8},"groundAnchorB":{"x":100002,"y":8},)"
    R"("anchorA":{"x":0.3,"y":0.45},"anchorB":{"x":-0.35,"y":0.4},"lengthA":5,"lengthB":5,"ratio":1}]})";

// The same joints made in plain Box2D.
std::unique_ptr<b2World> farJointsInPlainBox2D()
{
    // Only the joint frames of this world are read and it is never stepped, so its bodies need no
    // fixtures.
    auto world = std::make_unique<b2World>(b2Vec2(0, 0));
    auto body = [&](b2Vec2 position, float angle) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = position;
        def.angle = angle;
        return world->CreateBody(&def);
    };
    b2Body* a = body({0, 0}, 1000.25f);
    b2Body* b = body({1, 0.5f}, 997.5f);
    b2Body* c = body({100000, 3}, 0.7f);
    b2Body* d = body({100001.5f, 3}, -0.4f);
    // The local anchors and the reference angle are set directly instead of through Initialize,
    // which derives them from world points and the current angles. For this joint that would give
    // 997.5 - 1000.25 = -2.75 in place of 1.97512627.
    b2RevoluteJointDef revolute;
    revolute.bodyA = a;
    revolute.bodyB = b;
    revolute.localAnchorA.Set(0.5f, 0.25f);
    revolute.localAnchorB.Set(-0.5f, 0.125f);
    revolute.referenceAngle = 1.97512627f;
    world->CreateJoint(&revolute);
    // Near x = 100000 neighbouring floats are 1/128 apart, so a world anchor cannot keep an offset
    // such as 0.3 exactly. The local anchors of the weld and the pulley do not suffer from this.
    b2WeldJointDef weld;
    weld.bodyA = c;
    weld.bodyB = d;
    weld.localAnchorA.Set(0.75f, 0.3f);
    weld.localAnchorB.Set(-0.75f, 0.2f);
    weld.referenceAngle = 0.5f;
    world->CreateJoint(&weld);
    b2PulleyJointDef pulley;
    pulley.bodyA = c;
    pulley.bodyB = d;
    pulley.groundAnchorA.Set(100000, 8);
    pulley.groundAnchorB.Set(100002, 8);
    pulley.localAnchorA.Set(0.3f, 0.45f);
    pulley.localAnchorB.Set(-0.35f, 0.4f);
    pulley.lengthA = 5;
    pulley.lengthB = 5;
    pulley.ratio = 1;
    world->CreateJoint(&pulley);
    return world;
}

TEST(ExportSourceCode, BothExportsWriteTheFramesTheJointsHold)
{
    if (!canBuildSources())
        GTEST_SKIP() << "no g++, engine headers or engine library found: the generated source is not compiled";

    // The world is a temporary that is gone after this statement; only its description is kept.
    const std::string expected = worlddescription::describeJointFrames(farJointsInPlainBox2D().get());
    // One frame for each of the three joints. An empty or partial description would make the
    // equalities below prove little.
    ASSERT_EQ(3u, occurrences(expected, "frame ")) << expected;

    BothExports both;
    ASSERT_NO_FATAL_FAILURE(exportBoth(s_farJointWorld, both));
    EXPECT_EQ(expected, worlddescription::describeJointFrames(both.raw.get()));
    EXPECT_EQ(expected, both.source.frames.toStdString());
}

// A static open chain whose last vertex is its first, with no ghost
// vertices, and a ball resting inside it.
const QByteArray s_openChainWorld =
    R"({"gravity":{"x":0,"y":-10},"body":[)"
    R"({"name":"ground","type":0,"fixture":[{"name":"outline","chain":{"vertices":)"
    R"({"x":[-2,2,0,-2],"y":[0,0,3,0]}}}]},)"
    R"({"name":"ball","type":2,"position":{"x":0,"y":1},"awake":true,"fixture":[{"density":1,)"
    R"("circle":{"center":0,"radius":0.5}}]}]})";

// The same world in plain Box2D.
std::unique_ptr<b2World> openChainInPlainBox2D()
{
    auto world = std::make_unique<b2World>(b2Vec2(0, -10));
    b2BodyDef ground;
    // The last point repeats the first on purpose and the shape is made with CreateChain.
    // CreateLoop would add the closing vertex itself and set ghost vertices, giving a different
    // shape from the one in s_openChainWorld.
    const b2Vec2 outline[] = {{-2, 0}, {2, 0}, {0, 3}, {-2, 0}};
    b2ChainShape chain;
    chain.CreateChain(outline, 4);
    // CreateFixture clones the shape, so the local chain may go out of scope. The ground is
    // created before the ball, which puts the ball at the head of the body list, where the test
    // picks it up.
    world->CreateBody(&ground)->CreateFixture(&chain, 0);
    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    ballDef.position.Set(0, 1);
    b2CircleShape ball;
    ball.m_radius = 0.5f;
    world->CreateBody(&ballDef)->CreateFixture(&ball, 1);
    return world;
}

// Both exports hold the chain, as the engine builds it, and the ball rests on it.
TEST(ExportSourceCode, BothExportsHoldAnOpenChainWhoseEndsMeet)
{
    if (!canBuildSources())
        GTEST_SKIP() << "no g++, engine headers or engine library found: the generated source is not compiled";

    // Declared before exportBoth so that it is in place while the scene is opened and exported.
    LogCapture log;
    BothExports both;
    ASSERT_NO_FATAL_FAILURE(exportBoth(s_openChainWorld, both));
    EXPECT_FALSE(log.text().contains("Aborting")) << log.text().toStdString();

    int chains = 0;
    for (b2Body* b = both.raw->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (f->GetShape()->GetType() == b2Shape::e_chain) {
                const b2ChainShape* chain = static_cast<const b2ChainShape*>(f->GetShape());
                // All four vertices must survive, the repeated one included. A chain turned into a
                // loop or trimmed of its last point would differ here.
                EXPECT_EQ((std::vector<b2Vec2>{{-2, 0}, {2, 0}, {0, 3}, {-2, 0}}),
                          std::vector<b2Vec2>(chain->m_vertices, chain->m_vertices + chain->m_count));
                chains++;
            }
    // The vertex check above runs only for chains that are found, so the count is what catches a
    // chain that was dropped.
    EXPECT_EQ(1, chains);

    const EditorDocument& doc = *both.doc;
    std::unique_ptr<b2World> plain = openChainInPlainBox2D();
    // Box2D puts new bodies at the front of its list, so this is the ball; the next line confirms
    // it by its type.
    b2Body* ball = plain->GetBodyList();
    ASSERT_EQ(b2_dynamicBody, ball->GetType());
    // The scene names no step rate or iteration counts, so the hand-made world takes the
    // document's. Stepped differently, it would not match the exports.
    const QString expected = QString::fromStdString(worlddescription::describeBodiesAfter(
        plain.get(), 120, doc.getStepsPerSecond(), doc.getVelocityIterations(), doc.getPositionIterations()));
    // Checks the reference itself, now that it has been stepped: a ball of radius 0.5 that started
    // at y = 1 should rest with its centre about 0.5 above the floor at y = 0. If it had fallen
    // through, all three worlds could still agree. The margin of 0.01 leaves room for the small
    // overlap Box2D allows in resting contacts.
    EXPECT_NEAR(0.5, ball->GetPosition().y, 0.01);
    {
        SCOPED_TRACE("raw info export");
        expectSameDescription(expected,
                              QString::fromStdString(worlddescription::describeBodiesAfter(
                                  both.raw.get(), 120, doc.getStepsPerSecond(), doc.getVelocityIterations(),
                                  doc.getPositionIterations())),
                              1e-5);
    }
    {
        SCOPED_TRACE("source export");
        expectSameDescription(expected, both.source.bodies, 1e-5);
    }
}

} // namespace
