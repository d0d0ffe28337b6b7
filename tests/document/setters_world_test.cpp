/*
 * Checks the world settings of a document (step rate, gravity, solver iterations) and the names of
 * its collision bitplanes. A changed value must add exactly one undo step with matching redo and
 * undo texts, while an unchanged or refused value must add none and leave the setting alone. The
 * tests call the setters, read the step at the index where it was added, and then read the setting
 * back from the document or its world.
 */
#include "setterScene.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(WorldSetters, ChangesRecordOneStepAndUnchangedValuesNothing)
{
    SetterScene scene;
    SetterReplay replay;
    // These are the values a new scene starts with, so each call must report no change. The undo
    // texts and the final checks below rely on the same four numbers.
    EXPECT_FALSE(scene.doc.setFPSOfWorld(60));
    EXPECT_FALSE(scene.doc.setGravityOfWorld(b2Vec2(0, -10)));
    EXPECT_FALSE(scene.doc.setPositionIterationsOfWorld(3));
    EXPECT_FALSE(scene.doc.setVelocityIterationsOfWorld(8));
    EXPECT_EQ(0, scene.steps());

    struct Case
    {
        std::function<bool(EditorDocument&)> set;
        const char* step;
        const char* redo;
        const char* undo;
    };
    // Redo holds the new value and undo the old one. Nine significant digits are enough to get the
    // same float back, which is why -9.81f is written as -9.81000042.
    const Case cases[] = {
        {[](EditorDocument& d) { return d.setFPSOfWorld(30); }, "set world steps per second",
         "setSimulationStepsPerSecond(30);", "setSimulationStepsPerSecond(60);"},
        {[](EditorDocument& d) { return d.setGravityOfWorld(b2Vec2(0, -9.81f)); }, "set world gravity",
         "setGravity(0, -9.81000042);", "setGravity(0, -10);"},
        {[](EditorDocument& d) { return d.setPositionIterationsOfWorld(10); }, "set position iterations per step",
         "setSimulationPositionIterations(10);", "setSimulationPositionIterations(3);"},
        {[](EditorDocument& d) { return d.setVelocityIterationsOfWorld(1); }, "set velocity iterations per step",
         "setSimulationVelocityIterations(1);", "setSimulationVelocityIterations(8);"},
    };
    for (const Case& c : cases) {
        const int before = scene.steps();
        EXPECT_TRUE(c.set(scene.doc));
        ASSERT_EQ(before + 1, scene.steps());
        EXPECT_EQ(QString(c.step), scene.stepText(before));
        EXPECT_EQ(QString(c.redo), scene.redo(before));
        EXPECT_EQ(QString(c.undo), scene.undo(before));
    }
    EXPECT_EQ(b2Vec2(0, -9.81f), scene.doc.getWorld()->GetGravity());
    // One undo for each case, newest first, must bring all four settings back to where they
    // started.
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(60, scene.doc.getStepsPerSecond());
    EXPECT_EQ(b2Vec2(0, -10), scene.doc.getWorld()->GetGravity());
    EXPECT_EQ(3, scene.doc.getPositionIterations());
    EXPECT_EQ(8, scene.doc.getVelocityIterations());
    EXPECT_TRUE(replay.unknown.isEmpty());
}

TEST(WorldSetters, RefusesSettingsThatCannotRun)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SetterScene scene;
    LogCapture log;
    // Steps per second within the range the readers keep them in, named in the warning.
    const struct {
        float value;
        const char* text;
    } rates[] = {{0, "0"}, {-30, "-30"}, {0.999f, "0.999000013"}, {1000.001f, "1000.00098"}, {nan, "nan"},
                 {inf, "inf"}, {-inf, "-inf"}};
    // The rates just outside the bounds show that the limits are exact and that the warning prints
    // enough digits to tell 1000.001 from 1000. NaN needs its own case because it compares false
    // with both bounds.
    for (const auto& rate : rates) {
        EXPECT_FALSE(scene.doc.setFPSOfWorld(rate.value));
        EXPECT_TRUE(log.text().contains(QStringLiteral("Ignoring invalid value for world::setSimulationStepsPerSecond: %1 "
                                                       "(it must be from 1 to 1000)")
                                            .arg(QLatin1String(rate.text))))
            << log.text().toStdString();
    }
    // Iteration counts are refused below 1 and above 1000; 1001 fails here and 1000 is accepted at
    // the end.
    EXPECT_FALSE(scene.doc.setPositionIterationsOfWorld(0));
    EXPECT_TRUE(log.has("Ignoring invalid value for world::setSimulationPositionIterations: 0"));
    EXPECT_FALSE(scene.doc.setVelocityIterationsOfWorld(-1));
    EXPECT_TRUE(log.has("Ignoring invalid value for world::setSimulationVelocityIterations: -1"));
    EXPECT_FALSE(scene.doc.setVelocityIterationsOfWorld(2000000000));
    EXPECT_TRUE(log.has("Ignoring invalid value for world::setSimulationVelocityIterations: 2000000000"));
    EXPECT_FALSE(scene.doc.setPositionIterationsOfWorld(1001));
    // One bad component is enough to refuse the whole vector, and the warning prints both.
    EXPECT_FALSE(scene.doc.setGravityOfWorld(b2Vec2(nan, 0)));
    EXPECT_TRUE(log.has("Ignoring invalid value for world::setGravity: nan,0"));
    EXPECT_EQ(0, scene.steps());
    EXPECT_EQ(60, scene.doc.getStepsPerSecond());
    EXPECT_EQ(b2Vec2(0, -10), scene.doc.getWorld()->GetGravity());
    EXPECT_EQ(3, scene.doc.getPositionIterations());
    EXPECT_EQ(8, scene.doc.getVelocityIterations());
    // The bound itself is a count like any other.
    EXPECT_TRUE(scene.doc.setVelocityIterationsOfWorld(1000));
    EXPECT_TRUE(scene.doc.setPositionIterationsOfWorld(1000));
    EXPECT_EQ(1000, scene.doc.getVelocityIterations());
}

TEST(WorldSetters, BitplaneNamesGrowSetRenameAndClear)
{
    SetterScene scene;
    // Indexes start at 0 but default names at 1, so index 5 reads as bitplane6.
    EXPECT_EQ(QString("bitplane6"), scene.doc.getCollisionBitplaneName(5));
    EXPECT_EQ(QString("bitplane1"), scene.doc.getCollisionBitplaneName(0));
    LogCapture log;
    // The valid indexes are 0 to 31, and these two lie just outside. Reading gives an empty name
    // and a warning; setting must leave no step.
    for (int bad : {32, -1}) {
        EXPECT_EQ(QString(), scene.doc.getCollisionBitplaneName(bad));
        EXPECT_TRUE(log.text().contains(QString("Invalid collision bitplane: %1").arg(bad)));
        scene.doc.setCollisionBitplaneName(bad, "x");
    }
    EXPECT_EQ(0, scene.steps());

    struct Case
    {
        int index;
        QString name;
        const char* redo;
        const char* undo;
    };
    // The cases run in order on one document, so each undo text for index 0 holds the name set by
    // the case before. An empty name is kept as it is and does not fall back to bitplane1.
    const Case cases[] = {
        {0, "walls", "setCollisionBitplaneName(0, 'walls');", "setCollisionBitplaneName(0, 'bitplane1');"},
        {0, "floor", "setCollisionBitplaneName(0, 'floor');", "setCollisionBitplaneName(0, 'walls');"},
        {0, "", "setCollisionBitplaneName(0, '');", "setCollisionBitplaneName(0, 'floor');"},
        // Free text is escaped so the text compiles and gives back the same name.
        {31, "it's C:\\new\nline", "setCollisionBitplaneName(31, 'it\\'s C:\\\\new\\nline');",
         "setCollisionBitplaneName(31, 'bitplane32');"},
    };
    for (const Case& c : cases) {
        const int before = scene.steps();
        scene.doc.setCollisionBitplaneName(c.index, c.name);
        ASSERT_EQ(before + 1, scene.steps());
        EXPECT_EQ(QString("set name of collision bitplane %1").arg(c.index), scene.stepText(before));
        EXPECT_EQ(QString(c.redo), scene.redo(before));
        EXPECT_EQ(QString(c.undo), scene.undo(before));
        EXPECT_EQ(c.name, scene.doc.getCollisionBitplaneName(c.index));
    }
    // Naming index 31 must not disturb its unnamed neighbour, which still reads as its default.
    EXPECT_EQ(QString("bitplane31"), scene.doc.getCollisionBitplaneName(30));
    const int before = scene.steps();
    // The third case already left this name empty, so setting it again is no change.
    scene.doc.setCollisionBitplaneName(0, "");
    EXPECT_EQ(before, scene.steps());
    {
        // With recording off the name still changes, but the step count stays the same.
        Recording off(false);
        scene.doc.setCollisionBitplaneName(1, "loaded");
    }
    EXPECT_EQ(QString("loaded"), scene.doc.getCollisionBitplaneName(1));
    EXPECT_EQ(before, scene.steps());
}

} // namespace
