// step: listed bodies move in the editing world, the rest is held and given
// back as it was, and the motion is one recorded, undoable change.

#include "handleScene.h"

#include "app/ProgressListener.h"
#include "document/stepBodies.h"
#include "items/MetaBody.h"
#include "items/MetaJoint.h"
#include "scripting/waiting.h"
#include "support/LogCapture.h"

#include <QRegularExpression>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const s_box = R"({"density":1,"vertices":{"x":[-0.5,0.5,0.5,-0.5],"y":[-0.5,-0.5,0.5,0.5]},"shapes":[{"type":"polygon"}]})";
const char* const s_ground = R"({"density":1,"vertices":{"x":[-5,5,5,-5],"y":[-0.5,-0.5,0.5,0.5]},"shapes":[{"type":"polygon"}]})";

struct StepHost : HandleHost
{
    // A body at (x, y) with a one-unit box, made without recording.
    MetaBody* boxAt(int id, float x, float y, const char* type = "dynamic", const char* shape = s_box)
    {
        MetaBody* b = body(id, QStringLiteral(R"({"type":"%1","position":{"x":%2,"y":%3},"awake":true})")
                                  .arg(QLatin1String(type))
                                  .arg(double(x))
                                  .arg(double(y))
                                  .toUtf8()
                                  .constData());
        fixture(b, id, QString::fromUtf8(shape));
        doc.reconstructB2Fixtures();
        return b;
    }
    b2Vec2 position(MetaBody* b) { return b->getB2Body()->GetPosition(); }
    b2Vec2 velocity(MetaBody* b) { return b->getB2Body()->GetLinearVelocity(); }
    // The commands of the last step: each fetches its body in the merged redo text.
    int commandsOfLastStep() { return QString::fromStdString(lastRedo()).count(QStringLiteral("getBody(")); }
};

struct StepScene : ::testing::Test, StepHost
{
};

// A free fall from rest under gravity (0, -10) at 60 steps per second: after
// n steps the speed is 10 n / 60 and the drop the sum of the speeds over 60.
TEST_F(StepScene, FallsAndUndoes)
{
    MetaBody* b = boxAt(1, 0, 0);
    Recording recording(true);
    const std::string before = sceneText();
    ASSERT_TRUE(run("body[] b = {getBody(1)}; step(b, 60);"));
    EXPECT_NEAR(-61.0 / 12, position(b).y, 1e-4);
    EXPECT_EQ(0, position(b).x);
    EXPECT_NEAR(-10, velocity(b).y, 1e-4);
    EXPECT_EQ(0, velocity(b).x);
    const b2Vec2 fallen = position(b);
    const std::string after = sceneText();
    ASSERT_EQ(1, steps());
    EXPECT_EQ(4, commandsOfLastStep());

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(b2Vec2(0, 0), position(b));
    EXPECT_EQ(b2Vec2(0, 0), velocity(b));
    EXPECT_EQ(before, sceneText());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(fallen, position(b));
    EXPECT_EQ(after, sceneText());
}

// Listed bodies meet each other: the editing world otherwise keeps no contacts.
TEST_F(StepScene, ListedBodiesCollideWithEachOther)
{
    MetaBody* box = boxAt(1, 0, 2);
    MetaBody* ground = boxAt(2, 0, 0, "static", s_ground);
    Recording recording(true);
    ASSERT_TRUE(run("body[] b = {getBody(1), getBody(2)}; step(b, 120);"));
    EXPECT_NEAR(1, position(box).y, 0.05);
    EXPECT_EQ(b2Vec2(0, 0), position(ground));
    EXPECT_EQ(0, doc.getWorld()->GetContactCount());
}

// A body that is not listed neither moves nor stops the falling one, and
// comes back as it was: enabled, and asleep when it slept.
TEST_F(StepScene, UnlistedBodiesAreHeldAndRestored)
{
    MetaBody* falling = boxAt(1, 0, 2);
    MetaBody* held = boxAt(2, 0, 0);
    MetaBody* sleeping = boxAt(3, 5, 0);
    MetaBody* ground = boxAt(4, 0, -3, "static", s_ground);
    sleeping->getB2Body()->SetAwake(false);
    Recording recording(true);
    ASSERT_TRUE(run("body[] b = {getBody(1)}; step(b, 60);"));
    EXPECT_LT(position(falling).y, -2);
    EXPECT_EQ(b2Vec2(0, 0), position(held));
    EXPECT_EQ(b2Vec2(0, 0), velocity(held));
    EXPECT_EQ(b2Vec2(5, 0), position(sleeping));
    for (MetaBody* b : {falling, held, sleeping, ground})
        EXPECT_TRUE(b->getB2Body()->IsEnabled());
    EXPECT_TRUE(falling->getB2Body()->IsAwake());
    EXPECT_TRUE(held->getB2Body()->IsAwake());
    EXPECT_FALSE(sleeping->getB2Body()->IsAwake());
    EXPECT_EQ(4, commandsOfLastStep());
}

// A step that goes out of range is refused and gives every body back as it
// was, a listed sleeping one with the velocities it is to move with once woken.
TEST_F(StepScene, ARefusedStepGivesEveryBodyBackAsItWas)
{
    MetaBody* runaway = body(1, R"({"name":"rocket","type":"dynamic","awake":true,"gravityScale":1e38})");
    fixture(runaway, 1, QString::fromUtf8(s_box));
    MetaBody* sleeping = body(2, R"({"type":"dynamic","position":{"x":5,"y":0},"linearVelocity":{"x":1,"y":2},)"
                                 R"("angularVelocity":0.5})");
    fixture(sleeping, 2, QString::fromUtf8(s_box));
    doc.reconstructB2Fixtures();
    ASSERT_FALSE(sleeping->getB2Body()->IsAwake());
    const std::string before = sceneText();
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run("step(getAllBodies(), 10);"));
    EXPECT_TRUE(log.has("WARNING]: Bodies not stepped: the simulation gave values out of range for body rocket (id 1) "
                        "at step 1 of 10"))
        << log.text().toStdString();
    EXPECT_EQ(before, sceneText());
    EXPECT_FALSE(sleeping->getB2Body()->IsAwake());
    EXPECT_EQ(b2Vec2(1, 2), velocity(sleeping));
    EXPECT_EQ(0, steps());
}

// A sleeping body of a gravity scale that overflows the engine's velocities
// is woken by a box landing on it: the step after refuses, and the call ends
// there, however many steps it asked for (all of them would take the
// engine hours), with one warning naming that step.
TEST_F(StepScene, ACallStopsAtTheFirstStepItRefuses)
{
    MetaBody* runaway = body(1, R"({"name":"sleeper","type":"dynamic","gravityScale":1e38})");
    fixture(runaway, 1, QString::fromUtf8(s_box));
    MetaBody* falling = boxAt(2, 0, 1.5f);
    doc.reconstructB2Fixtures();
    ASSERT_FALSE(runaway->getB2Body()->IsAwake());
    const b2Vec2 start = position(falling);
    const std::string before = sceneText();
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run("step(getAllBodies(), 2000000000);"));
    const QStringList refusals = log.lines().filter(QStringLiteral("Bodies not stepped"));
    ASSERT_EQ(1, refusals.size()) << log.text().toStdString();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("out of range for body sleeper \\(id 1\\) at step (\\d+) of 10000$"))
            .match(refusals[0]);
    ASSERT_TRUE(match.hasMatch()) << refusals[0].toStdString();
    // Not the first step: the box fell first.
    EXPECT_GT(match.captured(1).toInt(), 2);
    EXPECT_EQ(before, sceneText());
    EXPECT_EQ(start, position(falling));
    EXPECT_EQ(0, steps());
}

// Of bodies that leave the range in the same step, the warning names the
// first in item order (the order they were made in), whatever their IDs or
// the engine's list; a listed body that stays in range is not named.
TEST_F(StepScene, TheWarningNamesTheFirstBodyOutOfRange)
{
    boxAt(9, 0, 0);
    for (int id : {4, 2, 7}) {
        MetaBody* b = body(id, QStringLiteral(R"({"name":"runaway%1","type":"dynamic","awake":true,)"
                                              R"("position":{"x":%2,"y":5},"gravityScale":1e38})")
                                   .arg(id)
                                   .arg(id * 3)
                                   .toUtf8()
                                   .constData());
        fixture(b, id, QString::fromUtf8(s_box));
    }
    doc.reconstructB2Fixtures();
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run("step(getAllBodies(), 5);"));
    const QStringList refusals = log.lines().filter(QStringLiteral("Bodies not stepped"));
    ASSERT_EQ(1, refusals.size()) << log.text().toStdString();
    EXPECT_TRUE(refusals[0].endsWith(
        QStringLiteral("the simulation gave values out of range for body runaway4 (id 4) at step 1 of 5")))
        << refusals[0].toStdString();
    EXPECT_EQ(0, steps());
}

// The solver writes the velocities of the static end of a joint too: a
// spring of frequency and damping far past anything real overflows its
// impulse into NaN there and into the box. The warning names the box, the
// body the step moves, though the ground comes first in item order; the
// player's stop makes the same choice.
TEST_F(StepScene, TheWarningNamesABodyTheStepMoves)
{
    body(1, R"({"name":"ground","type":"static","position":{"x":0,"y":-3}})");
    MetaBody* box = boxAt(2, 0, 0);
    doc.setNameOfBody(box, QStringLiteral("box"));
    {
        Recording off(false);
        ASSERT_TRUE(doc.addJoint(1, R"({"type":"distance","bodyA":1,"bodyB":2,"length":3,)"
                                    R"("frequency":1e30,"dampingRatio":1e30})"));
    }
    const std::string before = sceneText();
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run("step(getAllBodies(), 1);"));
    const QStringList refusals = log.lines().filter(QStringLiteral("Bodies not stepped"));
    ASSERT_EQ(1, refusals.size()) << log.text().toStdString();
    EXPECT_TRUE(refusals[0].endsWith(
        QStringLiteral("the simulation gave values out of range for body box (id 2) at step 1 of 1")))
        << refusals[0].toStdString();
    EXPECT_EQ(before, sceneText());
    EXPECT_EQ(0, steps());
}

// The rule itself: a moving body out of range before any static one, a
// static one when it is the only one, and none when all are in range.
TEST(FirstRunaway, PrefersABodyTheStepMoves)
{
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    b2Body* ground = world.CreateBody(&def);
    b2Body* wall = world.CreateBody(&def);
    def.type = b2_dynamicBody;
    b2Body* calm = world.CreateBody(&def);
    b2Body* box = world.CreateBody(&def);
    def.type = b2_kinematicBody;
    b2Body* lift = world.CreateBody(&def);
    const float nan = std::nanf("");
    ground->RestoreVelocities(b2Vec2(nan, 0), 0);
    wall->RestoreVelocities(b2Vec2(0, 0), nan);
    const struct {
        const char* what;
        std::vector<const b2Body*> bodies;
        size_t named;
    } cases[] = {
        {"a dynamic body after a static one", {ground, calm, box}, 2},
        {"a kinematic body after a static one", {ground, lift, wall}, 1},
        {"only static ones", {calm, wall, ground}, 1},
        {"none", {calm}, 1},
        {"an empty list", {}, 0},
    };
    box->SetLinearVelocity(b2Vec2(0, 1e30f));
    lift->SetAngularVelocity(std::numeric_limits<float>::infinity());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.named, firstRunaway(c.bodies.size(), [&c](size_t i) { return c.bodies[i]; }));
    }
}

// A static ground and boxes b1 (ID 2, at (-2, 0)) and b2 (ID 3, at (2, 0)),
// each held to the ground at its centre by a hinge or a horizontal slide,
// the two joints coupled by a gear. The bodies a step leaves out are
// switched off for it, and so is a gear of joints that reach one of them:
// every selection steps. A box stepped without the ground falls freely, one
// stepped with it is held, one not stepped stays where it was.
TEST(StepGearedScene, EverySelectionOfItsBodiesSteps)
{
    const char* const pairings[][2] = {{"revolute", "revolute"}, {"revolute", "prismatic"}, {"prismatic", "prismatic"}};
    const struct {
        const char* bodies;
        bool ground, b1, b2;
    } selections[] = {
        {"getBody(2), getBody(3)", false, true, true},
        {"getBody(2)", false, true, false},
        {"getBody(3)", false, false, true},
        {"getBody(1), getBody(2)", true, true, false},
        {"getBody(1), getBody(3)", true, false, true},
        {"getBody(1), getBody(2), getBody(3)", true, true, true},
    };
    for (const auto& kinds : pairings) {
        for (const auto& selection : selections) {
            SCOPED_TRACE(std::string(kinds[0]) + "/" + kinds[1] + ": " + selection.bodies);
            StepHost scene;
            scene.boxAt(1, 0, -3, "static", s_ground);
            MetaBody* b1 = scene.boxAt(2, -2, 0);
            MetaBody* b2 = scene.boxAt(3, 2, 0);
            {
                Recording off(false);
                for (int i : {0, 1}) {
                    const QString joint = QStringLiteral(R"({"type":"%1","bodyA":1,"bodyB":%2,)"
                                                         R"("anchorA":{"x":%3,"y":3},"localAxisA":{"x":1,"y":0}})")
                                              .arg(QLatin1String(kinds[i]))
                                              .arg(i + 2)
                                              .arg(i ? 2 : -2);
                    ASSERT_TRUE(scene.doc.addJoint(i + 1, joint));
                }
                ASSERT_TRUE(
                    scene.doc.addJoint(3, R"({"type":"gear","bodyA":2,"bodyB":3,"joint1":1,"joint2":2,"ratio":2})"));
            }
            ASSERT_EQ(e_gearJoint, scene.doc.getJointByID(3)->getType());
            Recording recording(true);
            LogCapture log;
            ASSERT_TRUE(
                scene.run(QStringLiteral("array<body> s = {%1}; step(s, 1);").arg(QLatin1String(selection.bodies))));
            EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
            const std::pair<MetaBody*, bool> boxes[] = {{b1, selection.b1}, {b2, selection.b2}};
            for (const auto& [box, stepped] : boxes) {
                const float x = box == b1 ? -2 : 2;
                if (!stepped) {
                    EXPECT_EQ(b2Vec2(x, 0), scene.position(box));
                    EXPECT_EQ(b2Vec2(0, 0), scene.velocity(box));
                } else if (selection.ground) {
                    EXPECT_NEAR(0, scene.position(box).y, 1e-4);
                    EXPECT_NEAR(0, scene.velocity(box).y, 1e-3);
                } else {
                    // One step of 1/60 s under gravity (0, -10).
                    EXPECT_NEAR(-1.0 / 360, scene.position(box).y, 1e-6);
                    EXPECT_NEAR(-1.0 / 6, scene.velocity(box).y, 1e-5);
                    EXPECT_EQ(x, scene.position(box).x);
                }
            }
        }
    }
}

// The solver writes the velocities of every body of an island, static and
// kinematic ones too: a runaway body joined to them overflows its impulses
// into NaN there. A refused step gives each of them back exactly (a static
// body keeps the velocities of its definition), records nothing, and the
// scene saved afterwards holds what it held before.
TEST_F(StepScene, ARefusedStepLeavesNoValueBehindOnStaticOrKinematicBodies)
{
    MetaBody* runaway = body(1, R"({"type":"dynamic","awake":true,"gravityScale":1e38})");
    fixture(runaway, 1, QString::fromUtf8(s_box));
    MetaBody* ground = body(2, R"({"type":"static","position":{"x":0,"y":-1},"linearVelocity":{"x":0.25,"y":0},)"
                               R"("angularVelocity":-0.125})");
    fixture(ground, 2, QString::fromUtf8(s_ground));
    MetaBody* post = body(3, R"({"type":"static","position":{"x":3,"y":0}})");
    MetaBody* lift = body(4, R"({"type":"kinematic","position":{"x":-3,"y":0},"linearVelocity":{"x":0,"y":1},)"
                             R"("awake":true})");
    doc.reconstructB2Fixtures();
    {
        Recording off(false);
        doc.addJoint(1, R"({"type":"revolute","bodyA":1,"bodyB":3,"anchorA":{"x":0.5,"y":0},"anchorB":{"x":-2.5,"y":0}})");
        doc.addJoint(2, R"({"type":"distance","bodyA":4,"bodyB":1,"anchorA":{"x":0,"y":0},"anchorB":{"x":0,"y":0},)"
                        R"("length":3})");
    }
    const std::string before = sceneText();
    std::vector<std::pair<b2Vec2, float>> motion;
    for (MetaBody* b : {runaway, ground, post, lift})
        motion.emplace_back(velocity(b), b->getB2Body()->GetAngularVelocity());
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run("step(getAllBodies(), 3);"));
    EXPECT_TRUE(log.has("WARNING]: Bodies not stepped: the simulation gave values out of range")) << log.text().toStdString();
    size_t i = 0;
    for (MetaBody* b : {runaway, ground, post, lift}) {
        SCOPED_TRACE(i);
        const b2Body* engine = b->getB2Body();
        EXPECT_EQ(motion[i].first, engine->GetLinearVelocity());
        EXPECT_EQ(motion[i].second, engine->GetAngularVelocity());
        EXPECT_TRUE(engine->GetPosition().IsValid() && std::isfinite(engine->GetAngle()));
        i++;
    }
    EXPECT_EQ(before, sceneText());
    EXPECT_EQ(0, steps());
}

// A listed body whose active setting is off stays; count 0 moves nothing and
// records the unchanged motion; a body listed twice moves and is recorded once.
TEST_F(StepScene, InactiveZeroCountAndTwice)
{
    MetaBody* inactive = boxAt(1, 0, 0);
    inactive->setReallyActive(false);
    MetaBody* twice = boxAt(2, 3, 0);
    MetaBody* once = boxAt(3, 6, 0);
    Recording recording(true);
    ASSERT_TRUE(run("body[] b = {getBody(1), getBody(2), getBody(2)}; step(b, 30);"));
    EXPECT_EQ(b2Vec2(0, 0), position(inactive));
    EXPECT_EQ(8, commandsOfLastStep());
    const b2Vec2 movedTwiceListed = position(twice);

    ASSERT_TRUE(run("body[] b = {getBody(3)}; step(b, 30);"));
    EXPECT_EQ(movedTwiceListed.y, position(once).y);

    const std::string before = sceneText();
    ASSERT_TRUE(run("body[] b = {getBody(2)}; step(b, 0);"));
    EXPECT_EQ(before, sceneText());
    ASSERT_EQ(3, steps());
    EXPECT_EQ(4, commandsOfLastStep());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(before, sceneText());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(before, sceneText());
}

TEST_F(StepScene, HandlesShowTheNewMotion)
{
    boxAt(1, 0, 0);
    Recording recording(true);
    ASSERT_TRUE(run(R"(
        body stale = getBody(1);
        body[] b = {stale, getBody(99)};
        step(b, 60);
        expect(b[0].valid && b[0].pos.y < -5 && b[0].pos.y == getBody(1).pos.y, 'refreshed: ' + b[0].pos.y);
        expect(!b[1].valid && b[1].id == 0, 'an invalid handle stays invalid');
        expect(stale.pos.y == 0, 'a copy taken before keeps its value');
        body[] none;
        step(none, 60);
    )"));
    expectNoFailures();
}

// Steps per second of 0 or below (or so small that the time step is not
// finite) would fill the world with non-finite values: the call is refused
// and changes and records nothing.
TEST_F(StepScene, RefusesStepsPerSecondWithoutAFiniteStep)
{
    MetaBody* b = boxAt(1, 0, 0);
    b->getB2Body()->SetLinearVelocity(b2Vec2(1, 2));
    for (float stepsPerSecond : {0.0f, -60.0f, std::nanf(""), 1e-39f}) {
        SCOPED_TRACE(stepsPerSecond);
        doc.setStepsPerSecond(stepsPerSecond);
        const std::string before = sceneText();
        const int stepsBefore = steps();
        Recording recording(true);
        LogCapture log;
        ASSERT_TRUE(run("body[] b = {getBody(1)}; step(b, 10);"));
        EXPECT_EQ(before, sceneText());
        EXPECT_EQ(b2Vec2(1, 2), velocity(b));
        EXPECT_TRUE(log.has("WARNING]: Bodies not stepped")) << log.text().toStdString();
        EXPECT_EQ(stepsBefore, steps()); // nothing recorded, nothing non-finite written
    }
}

} // namespace

namespace {

// A count past the bound makes as many steps as the bound, with a warning
// naming the count asked for.
TEST_F(StepScene, ACountPastTheBoundStepsAsFarAsTheBound)
{
    MetaBody* b = boxAt(1, 0, 0);
    Recording recording(true);
    ASSERT_TRUE(run(QStringLiteral("body[] b = {getBody(1)}; step(b, %1);").arg(g_maxStepsPerCall)));
    const b2Vec2 atTheBound = position(b);
    ASSERT_TRUE(doc.undo());
    ASSERT_EQ(b2Vec2(0, 0), position(b));

    LogCapture log;
    ASSERT_TRUE(run("body[] b = {getBody(1)}; step(b, 2147483647);"));
    EXPECT_TRUE(log.has("WARNING]: step: 2147483647 steps asked for, 10000 made")) << log.text().toStdString();
    EXPECT_EQ(atTheBound, position(b));
}

// A count below 0 is refused with a warning naming it: nothing moves and
// no step is recorded, where a count of 0 records the motion unchanged.
TEST_F(StepScene, ACountBelowZeroIsRefusedWithAWarningNamingIt)
{
    boxAt(1, 0, 0);
    Recording recording(true);
    const std::string before = sceneText();
    for (int count : {-1, -2147483647}) {
        SCOPED_TRACE(count);
        LogCapture log;
        ASSERT_TRUE(run(QStringLiteral("body[] b = {getBody(1)}; step(b, %1);").arg(count)));
        EXPECT_EQ(QStringList{QStringLiteral("[  WARNING]: step: %1 steps asked for, none made (the count must be 0 "
                                             "or more)")
                                  .arg(count)},
                  log.lines().filter(QStringLiteral("WARNING")))
            << log.text().toStdString();
        EXPECT_EQ(before, sceneText());
        EXPECT_EQ(0, steps());
    }
}

// Stands as the progress listener while it lives and asks for Cancel at
// the nth progress a job reports, on the job's own thread.
class CancelAtReport : public ProgressListener
{
public:
    explicit CancelAtReport(int n) : ProgressListener(nullptr), m_n(n), m_previous(g_progressListener)
    {
        g_progressListener = this;
    }
    ~CancelAtReport() override { g_progressListener = m_previous; }
    void incrementProgress(int) override
    {
        if (++m_reports == m_n)
            requestScriptCancel();
    }
    int reports() const { return m_reports; }

private:
    const int m_n;
    ProgressListener* m_previous;
    std::atomic<int> m_reports{0};
};

// Two boxes falling onto a ground, all listed, stepped by a script job on
// the worker that is cancelled after the nth step: the call stops there and
// the script with it (no line after runs), and the steps made stay as one
// undo step, the scene then as a call of n steps leaves it. Undo gives the
// scene before back, redo the one after.
TEST(StepCancel, StopsACallAfterItsCurrentStepAndKeepsTheStepsMade)
{
    const struct {
        int cancelAt;
        int count;
        bool toldCancelled; // steps were left undone
    } cases[] = {{1, 10000, true}, {40, 10000, true}, {5, 5, false}};
    const char* const pile = "body[] b = {getBody(1), getBody(2), getBody(3)};";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancelAt);
        const auto scene = [](StepHost& host) {
            host.boxAt(1, 0, 0, "static", s_ground);
            host.boxAt(2, 0, 1);
            host.boxAt(3, 0.25f, 2.5f);
        };
        StepHost made;
        scene(made);
        Recording recording(true);
        ASSERT_TRUE(made.run(QStringLiteral("%1 step(b, %2);").arg(QLatin1String(pile)).arg(c.cancelAt)));
        const std::string expected = made.sceneText();

        StepHost cancelled;
        scene(cancelled);
        const std::string before = cancelled.sceneText();
        cancelled.withNatives();
        clearScriptCancelRequest();
        LogCapture log;
        bool ran = true;
        {
            CancelAtReport cancel(c.cancelAt);
            ran = EditorDocument::runScript_oneOffContext(
                &cancelled.doc, QStringLiteral("%1 step(b, %2); note('went on');").arg(QLatin1String(pile)).arg(c.count),
                QString(), QStringLiteral("Running script..."));
            EXPECT_EQ(c.cancelAt, cancel.reports());
        }
        EXPECT_FALSE(ran);
        EXPECT_FALSE(scriptCancelRequested());
        EXPECT_TRUE(scripthost::notes().isEmpty()) << scripthost::notes().join('|').toStdString();
        EXPECT_TRUE(log.has("ERROR  ]: The script was cancelled.")) << log.text().toStdString();
        EXPECT_EQ(c.toldCancelled,
                  log.text().contains(QStringLiteral("INFO   ]: step: cancelled after %1 of %2 steps, which are kept")
                                          .arg(c.cancelAt)
                                          .arg(c.count)))
            << log.text().toStdString();
        EXPECT_EQ(expected, cancelled.sceneText());
        ASSERT_EQ(1, cancelled.steps());
        EXPECT_EQ(QStringLiteral("script execution"), cancelled.doc.getUndoStack()->text(0));
        EXPECT_EQ(12, cancelled.commandsOfLastStep());

        ASSERT_TRUE(cancelled.doc.undo());
        EXPECT_EQ(before, cancelled.sceneText());
        ASSERT_TRUE(cancelled.doc.redo());
        EXPECT_EQ(expected, cancelled.sceneText());
    }
}

} // namespace
