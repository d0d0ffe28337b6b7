// Steps per second from scripts: the setter takes what the scene readers
// keep and refuses the rest naming the range, and step() runs at whatever
// the scene holds.

#include "handleScene.h"

#include "document/stepBodies.h"
#include "support/LogCapture.h"

#include <string>

namespace {

// A box resting on a long thin line: at a time step near the smallest
// floats the engine's contact solver overflows on this pair.
struct StepsPerSecond : HandleScene
{
    StepsPerSecond()
    {
        MetaBody* ground = body(1, R"({"type":"static"})");
        fixture(ground, 1, QStringLiteral(R"({"vertices":{"x":[-500,500],"y":[0,0]},"shapes":[{"type":"line"}]})"));
        box = body(2, R"({"type":"dynamic","position":{"x":0,"y":0.49},"awake":true})");
        fixture(box, 2, outlineJson("box", {-1, -0.5f, 1, -0.5f, 1, 0.5f, -1, 0.5f}));
        doc.reconstructB2Fixtures();
    }
    MetaBody* box = nullptr;
};

TEST_F(StepsPerSecond, TheSetterRefusesWhatTheReadersWouldChange)
{
    Recording recording(true);
    const struct {
        const char* value;
        const char* shown; // in the warning
    } refused[] = {
        {"0", "0"},
        {"-1", "-1"},
        {"0.5f", "0.5"},
        {"1.4e-45f", "1.40129846e-45"},
        {"1001", "1001"},
        {"2e9f", "2e+09"},
        {"3.4028235e38f", "3.40282347e+38"},
        {"0.0f*(1e38f*1e38f)", "nan"},
        {"1e38f*1e38f", "inf"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.value);
        const int stepsBefore = steps();
        LogCapture log;
        ASSERT_TRUE(run(QStringLiteral("setSimulationStepsPerSecond(%1); body[] b = {getBody(2)}; step(b, 3);")
                            .arg(QLatin1String(c.value))));
        EXPECT_TRUE(log.has(("WARNING]: Ignoring invalid value for world::setSimulationStepsPerSecond: "
                             + std::string(c.shown) + " (it must be from 1 to 1000)")
                                .c_str()))
            << log.text().toStdString();
        EXPECT_EQ(60, doc.getStepsPerSecond());
        // The step ran at 60 and was recorded; nothing else was.
        EXPECT_FALSE(log.has("Bodies not stepped")) << log.text().toStdString();
        EXPECT_TRUE(hasSceneMotion(box->getB2Body()));
        ASSERT_EQ(stepsBefore + 1, steps());
        EXPECT_EQ(std::string::npos, lastRedo().find("setSimulationStepsPerSecond"));
    }

    // The bounds themselves are taken, and undone as any setting.
    for (const char* bound : {"1000", "1"}) {
        SCOPED_TRACE(bound);
        LogCapture log;
        ASSERT_TRUE(run(QStringLiteral("setSimulationStepsPerSecond(%1); body[] b = {getBody(2)}; step(b, 3);")
                            .arg(QLatin1String(bound))));
        EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
        EXPECT_EQ(QString::fromLatin1(bound).toFloat(), doc.getStepsPerSecond());
        EXPECT_TRUE(hasSceneMotion(box->getB2Body()));
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(60, doc.getStepsPerSecond());
    }
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(1, doc.getStepsPerSecond());
}

// A value beyond the range that reached the document by another way than
// the readers and the setter is not stepped: a time step near the smallest
// floats makes the engine assert on the box resting on its line.
TEST_F(StepsPerSecond, StepIsRefusedBeyondTheRange)
{
    for (const float stepsPerSecond : {0.5f, 1001.0f, 2e9f, 3.4028235e38f}) {
        SCOPED_TRACE(stepsPerSecond);
        doc.setStepsPerSecond(stepsPerSecond);
        const b2Vec2 before = box->getB2Body()->GetPosition();
        LogCapture log;
        EXPECT_FALSE(stepBodies(&doc, doc.getMetaBodies(), 3));
        EXPECT_TRUE(log.has("must be from 1 to 1000")) << log.text().toStdString();
        EXPECT_EQ(before, box->getB2Body()->GetPosition());
    }
}

} // namespace
