// The real program stepping scenes of very large geometry from a script:
// what the setters refuse stays out, and what the scene may hold (every
// coordinate and radius within the limit) steps and exports without the
// engine stopping the program.
#include "commandLineFixture.h"

namespace {

// A static ground (rgf, a polygon), a ball (rcf, a circle) resting on it
// and a dynamic box (box) above it, falling; each fixture's geometry is
// given. Continuous collision is on: the engine looks for the time of impact.
QByteArray sceneOf(const char* ground, const char* ball, const char* box, const char* boxPosition)
{
    return QByteArray(R"({"metaworld":{"continuousPhysics":true,"gravity":{"x":0,"y":-10},"metabody":[)"
                      R"({"id":1,"name":"ground","type":"static","fixture":[{"id":1,"name":"rgf",)")
           + ground
           + R"(}]},{"id":2,"name":"ball","type":"dynamic","awake":true,"position":{"x":0,"y":1},)"
             R"("fixture":[{"id":2,"name":"rcf","density":1,)"
           + ball + R"(}]},{"id":3,"name":"box","type":"dynamic","awake":true,"linearVelocity":{"x":0,"y":-100},)"
             R"("position":)" + boxPosition
           + R"(,"fixture":[{"id":3,"name":"box","density":1,)" + box + "}]}]}}";
}

const char* const s_square = R"("shapes":[{"type":"polygon"}],"vertices":{"x":[-1,1,1,-1],"y":[-0.5,-0.5,0.5,0.5]})";
const char* const s_circle = R"("shapes":[{"type":"circle","radius":0.3}],"vertices":{"x":[0],"y":[0]})";

TEST_F(CommandLine, StepsOfLargeGeometryEndWithoutAnEngineStop)
{
    const struct {
        const char* what;
        QByteArray scene;
        const char* script;
        const char* message; // on standard error
        int exitCode;        // 1 when an export lacks a fixture the engine could not hold
    } cases[] = {
        // A scale past the limit is refused; the step then runs on the scene as it was.
        {"a scale past the limit", sceneOf(s_square, s_circle, s_square, R"({"x":5,"y":5})"),
         "delete(getAllJoints()); array<fixture> fs = {getFixture('rcf'), getFixture('rgf')};"
         "scale(fs, 0, 2e13, 2e7); step(getAllBodies(), 1);",
         "Scaling ignored because it would give values out of range", 0},
        // Within the limit: a ground 2e12 wide and a box 2e6 wide falling onto
        // it, whose distance overflows the engine's arithmetic as they meet.
        {"a ground as wide as the limit",
         sceneOf(R"("shapes":[{"type":"polygon"}],"vertices":{"x":[-1e12,1e12,1e12,-1e12],"y":[-1e7,-1e7,1e7,1e7]})",
                 s_circle,
                 R"("shapes":[{"type":"polygon"}],"vertices":{"x":[-1e6,1e6,1e6,-1e6],"y":[-1e6,-1e6,1e6,1e6]})",
                 R"({"x":3e11,"y":11000001})"),
         "step(getAllBodies(), 60);", "", 0},
        // The same made by scales within the limit, with a ball too heavy
        // for the engine (its piece is left out), then stepped.
        {"scales up to the limit", sceneOf(s_square, s_circle, s_square, "0"),
         "scale(getFixture('rgf'), 0, 1e12, 2e7); scale(getFixture('box'), 0, 1e6, 2e6);"
         "translate(getBody('box'), 3e11, 11000001); scale(getFixture('rcf'), 0, 1e12, 1e12);"
         "step(getAllBodies(), 60);",
         "Skipping 1 of 1 pieces of fixture rcf", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("scene.kelp", c.scene);
        write("step.ks", c.script);
        const RunResult result =
            run({"-i", "scene.kelp", "-s", "step.ks", "-r", "out.kelp", "-e", "out.json", "-c", "out.cpp"});
        EXPECT_EQ(c.exitCode, result.exitCode) << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(QStringLiteral("Assertion"))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        ASSERT_FALSE(readJson("out.kelp").isNull());
        // The resave opens, steps and exports again.
        write("again.ks", "step(getAllBodies(), 60);");
        const RunResult again = run({"-i", "out.kelp", "-s", "again.ks", "-e", "again.json"});
        EXPECT_EQ(c.exitCode, again.exitCode) << again.err.toStdString();
        EXPECT_FALSE(again.err.contains(QStringLiteral("Assertion"))) << again.err.toStdString();
    }
}

} // namespace
