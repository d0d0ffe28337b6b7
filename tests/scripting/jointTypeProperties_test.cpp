// The joint handle's properties that depend on the joint type: getters and
// their wrong-type warnings, setters and what they record, the spring and
// rope joints of the patched engine.

#include "handleScene.h"
#include "jointScene.h"

#include "app/Settings.h"
#include "items/MetaJoint.h"
#include "scripting/scriptRun.h"
#include "scripting/script_joint.h"
#include "support/LogCapture.h"

#include <cmath>
#include <utility>

namespace {

// Bodies 1 and 2 (dynamic, a unit square each, 2 apart) and joints 1 to 8
// of the kinds of everyJointKind, in that order.
struct JointKindsScene : HandleScene
{
    JointKindsScene()
    {
        const QString square = outlineJson("square", {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f});
        fixture(body(1), 1, square);
        fixture(body(2, R"({"type":"dynamic","position":{"x":2,"y":0}})"), 2, square);
        Recording off(false);
        int id = 1;
        for (const JointKind& kind : everyJointKind())
            EXPECT_TRUE(doc.addJoint(id++, jointJson(kind, 1, 2))) << kind.name;
        doc.reconstructB2Fixtures();
    }
};

TEST_F(JointKindsScene, TypeCodes)
{
    int id = 1;
    for (const JointKind& kind : everyJointKind()) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(run(QStringLiteral("expect(getJoint(%1).getType() == %2, 'type');").arg(id++).arg(kind.type)));
        expectNoFailures();
    }
}

// Every type against every property: a type that has it reads its value
// without a word, and a set rebuilds the joint with the new value and records
// the old and the new value; another type's getter warns and reads zero, and
// its setter changes nothing but records the call with zero as the old value.
TEST_F(JointKindsScene, EveryPropertyOnEveryType)
{
    const struct {
        const char* getter;
        const char* call;    // the setter's call
        const char* old;     // G stands for the getter's call
        const char* changed;
        const char* zero;
        const char* oldText;
        const char* newText;
        const char* zeroText;
        const char* types;
    } properties[] = {
        {"getLowerLimit", "setLowerLimit(-0.25)", "G == -0.5", "G == -0.25", "G == 0", "-0.5", "-0.25", "0",
         "revolute prismatic"},
        {"getUpperLimit", "setUpperLimit(0.75)", "G == 0.5", "G == 0.75", "G == 0", "0.5", "0.75", "0",
         "revolute prismatic"},
        {"getEnableLimit", "setEnableLimit(true)", "!G", "G", "!G", "0", "1", "0", "revolute prismatic"},
        {"getEnableMotor", "setEnableMotor(2)", "!G", "G", "!G", "0", "2", "0", "revolute prismatic wheel"},
        {"getMotorSpeed", "setMotorSpeed(2.5)", "G == 1", "G == 2.5", "G == 0", "1", "2.5", "0",
         "revolute prismatic wheel"},
        {"getMaxMotorTorque", "setMaxMotorTorque(12.5)", "G == 2", "G == 12.5", "G == 0", "2", "12.5", "0",
         "revolute wheel friction motor"},
        {"getMaxMotorForce", "setMaxMotorForce(30)", "G == 3", "G == 30", "G == 0", "3", "30", "0",
         "prismatic friction motor"},
        {"getReferenceAngle", "setReferenceAngle(0.125)", "G == 0.25", "G == 0.125", "G == 0", "0.25", "0.125", "0",
         "revolute prismatic weld motor"},
        {"getLength", "setLength(3.5)", "G == 1.5", "G == 3.5", "G == 0", "1.5", "3.5", "0", "distance rope"},
        {"getFrequency", "setFrequency(4.25)", "G == 5", "G == 4.25", "G == 0", "5", "4.25", "0",
         "distance wheel weld"},
        {"getDampingRatio", "setDampingRatio(0.375)", "G == 0.5", "G == 0.375", "G == 0", "0.5", "0.375", "0",
         "distance wheel weld"},
        {"getCorrectionFactor", "setCorrectionFactor(0.5)", "G == 0.375", "G == 0.5", "G == 0", "0.375", "0.5", "0",
         "motor"},
        {"getLocalAxis", "setLocalAxis(0, 1)", "G.x == 1 && G.y == 0", "G.x == 0 && G.y == 1", "G.x == 0 && G.y == 0",
         "1,0", "0,1", "0,0", "prismatic wheel"},
    };
    Recording recording(true);
    // The bodies start asleep: the first change that makes a joint again wakes
    // them, and its undo puts them back to sleep.
    bool asleep = true;
    for (const auto& p : properties) {
        const QString getterCall = QStringLiteral("j.%1()").arg(QLatin1String(p.getter));
        const QString setter = QString::fromLatin1(p.call).section('(', 0, 0);
        const QString warning = QStringLiteral("WARNING]: %1 failed: wrong joint type").arg(QLatin1String(p.getter));
        const QStringList typesWith = QString::fromLatin1(p.types).split(' ');
        int id = 1;
        for (const JointKind& kind : everyJointKind()) {
            const bool has = typesWith.contains(QLatin1String(kind.name));
            SCOPED_TRACE(QStringLiteral("%1 on %2").arg(QLatin1String(p.call), QLatin1String(kind.name)).toStdString());
            const QString before = has ? p.old : p.zero;
            const QString after = has ? p.changed : p.zero;
            const std::string sceneBefore = sceneText();
            const int stepsBefore = steps();
            LogCapture log;
            ASSERT_TRUE(run(QStringLiteral("joint j = getJoint(%1); expect(%2, 'before'); j.%3;"
                                           "expect(%4, 'after'); expect(j.valid && j.id == %1, 'the same joint');")
                                .arg(id)
                                .arg(QString(before).replace("G", getterCall), QLatin1String(p.call),
                                     QString(after).replace("G", getterCall))));
            expectNoFailures();
            const bool silent = QLatin1String(p.getter) == QLatin1String("getLocalAxis");
            EXPECT_EQ(has || silent ? 0 : 2, log.text().count(warning.mid(10))) << log.text().toStdString();
            ASSERT_EQ(stepsBefore + 1, steps());
            EXPECT_EQ(QStringLiteral("getJoint(%1).%2(%3);").arg(id).arg(setter, QLatin1String(p.newText)).toStdString(),
                      redoText(stepsBefore));
            const QString wake = has && asleep ? QStringLiteral("getBody(1).setAwake(0);getBody(2).setAwake(0);")
                                               : QString();
            asleep = asleep && !has;
            EXPECT_EQ(QStringLiteral("getJoint(%1).%2(%3);%4")
                          .arg(id)
                          .arg(setter, QLatin1String(has ? p.oldText : p.zeroText), wake)
                          .toStdString(),
                      undoText(stepsBefore));
            if (!has)
                EXPECT_EQ(sceneBefore, sceneText());
            id++;
        }
    }
}

// Spring frequency and damping ratio come back exactly, through undo and redo too.
TEST_F(JointKindsScene, FrequencyAndDampingRatioRoundTrip)
{
    // Read outside any script, so that no step cuts the redo history short.
    auto springOf = [this](int id) {
        ScriptDocumentScope scope(&doc);
        redezozuvi_joint joint;
        joint.set(doc.getJointByID((unsigned long)id));
        return std::make_pair(joint.getFrequency(), joint.getDampingRatio());
    };
    const auto set = std::make_pair(1.0f / 3, 0.7f);
    const auto initial = std::make_pair(5.0f, 0.5f);
    Recording recording(true);
    for (int id : {3, 4, 7}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(run(QStringLiteral("joint j = getJoint(%1); j.setFrequency(1.0f / 3); j.setDampingRatio(0.7f);")
                            .arg(id)));
        EXPECT_EQ(set, springOf(id));
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(initial, springOf(id));
        ASSERT_TRUE(doc.redo());
        EXPECT_EQ(set, springOf(id));
    }
}

// The spring joints' quirks: limits warn when they cross but are kept, the
// axis of a prismatic joint is made a unit vector, a flag of 2 rebuilds an
// enabled joint, an unchanged value records nothing, and no preference
// changes what a script sets.
TEST_F(JointKindsScene, EdgeCases)
{
    struct Preferences
    {
        bool degrees = g_angleDisplayDegrees;
        bool limitsOn = g_enableJointLimitsAfterEditingLimitValues;
        bool motorOn = g_enableJointMotorAfterEditingPowerValues;
        ~Preferences()
        {
            g_angleDisplayDegrees = degrees;
            g_enableJointLimitsAfterEditingLimitValues = limitsOn;
            g_enableJointMotorAfterEditingPowerValues = motorOn;
        }
    } restored;
    g_angleDisplayDegrees = true;
    g_enableJointLimitsAfterEditingLimitValues = true;
    g_enableJointMotorAfterEditingPowerValues = true;
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run(R"(
        joint revolute = getJoint(1);
        revolute.setLowerLimit(1);
        expect(revolute.getLowerLimit() == 1 && !revolute.getEnableLimit(), 'radians, limit still off');
        revolute.setMotorSpeed(3);
        expect(revolute.getMotorSpeed() == 3 && !revolute.getEnableMotor(), 'motor still off');
        joint prismatic = getJoint(2);
        prismatic.setLocalAxis(0, 2);
        expect(prismatic.getLocalAxis().x == 0 && prismatic.getLocalAxis().y == 1, 'a unit axis');
        joint wheel = getJoint(4);
        vec2 axis; axis.set(0, 2);
        wheel.setLocalAxis(axis);
        expect(wheel.getLocalAxis().x == 0 && wheel.getLocalAxis().y == 2, 'the axis as set');
        wheel.setEnableMotor(true);
        expect(wheel.getEnableMotor(), 'the wheel motor');
        wheel.setEnableLimit(true);
        expect(revolute.getLocalAxis().x == 0 && revolute.getLocalAxis().y == 0, 'no axis on a revolute joint');
    )"));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: Invalid limits set for joint revolute (id 1)"));
    EXPECT_FALSE(log.has("getLocalAxis failed"));
    EXPECT_EQ("getJoint(1).setLowerLimit(1);getJoint(1).setMotorSpeed(3);getJoint(2).setLocalAxis(0,2);"
              "getJoint(4).setLocalAxis(0,2);getJoint(4).setEnableMotor(1);getJoint(4).setEnableLimit(1);",
              redoText(0));

    ASSERT_TRUE(run("joint wheel = getJoint(4); wheel.setEnableMotor(2); wheel.setEnableMotor(true);"
                    "getJoint(1).setLowerLimit(1); getJoint(3).setLength(1.5);"));
    // 2 is not the flag's 1, so the joint is rebuilt; true is, so nothing more is recorded.
    EXPECT_EQ("getJoint(4).setEnableMotor(2);", redoText(1));
    EXPECT_EQ("getJoint(4).setEnableMotor(1);", undoText(1));
}

// A handle that names no joint reads zero without a word, and sets nothing.
TEST_F(JointKindsScene, InvalidHandle)
{
    const std::string before = sceneText();
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run(R"(
        joint j = getJoint(1);
        j.delete();
        expect(j.getLowerLimit() == 0 && j.getUpperLimit() == 0 && !j.getEnableLimit() && !j.getEnableMotor()
               && j.getMotorSpeed() == 0 && j.getMaxMotorTorque() == 0 && j.getMaxMotorForce() == 0
               && j.getReferenceAngle() == 0 && j.getLength() == 0 && j.getFrequency() == 0
               && j.getDampingRatio() == 0 && j.getCorrectionFactor() == 0 && j.getLocalAxis().x == 0, 'zeros');
        j.setLowerLimit(1); j.setUpperLimit(1); j.setEnableLimit(1); j.setEnableLimit(true); j.setEnableMotor(1);
        j.setEnableMotor(false); j.setMotorSpeed(1); j.setMaxMotorTorque(1); j.setMaxMotorForce(1);
        j.setReferenceAngle(1); j.setLength(1); j.setFrequency(1); j.setDampingRatio(1); j.setCorrectionFactor(1);
        j.setLocalAxis(0, 1); vec2 v; j.setLocalAxis(v);
        expect(j.valid, 'not refreshed');
    )"));
    expectNoFailures();
    EXPECT_FALSE(log.has("wrong joint type"));
    EXPECT_EQ("getJoint(1).delete();", redoText(0));
}

// The distance between two anchors a joint keeps, step by step: the largest
// change from its length over the steps.
float stretchOver60Steps(EditorDocument& doc, b2Joint* joint, float length)
{
    float worst = 0;
    for (int step = 0; step < 60; step++) {
        doc.getWorld()->Step(1.0f / 60, 8, 3);
        worst = std::max(worst, std::fabs((joint->GetAnchorA() - joint->GetAnchorB()).Length() - length));
    }
    return worst;
}

// A distance joint at 0 Hz is a rigid rod; at 1 Hz it is a spring.
TEST(DistanceJoint, RigidAtZeroHertz)
{
    for (float hertz : {0.0f, 1.0f}) {
        SCOPED_TRACE(hertz);
        HandleHost host;
        EditorDocument& doc = host.doc;
        host.body(1, R"({"type":"static"})");
        host.fixture(host.body(2, R"({"type":"dynamic","position":{"x":2,"y":0}})"), 1,
                     outlineJson("bob", {-0.25f, -0.25f, 0.25f, -0.25f, 0.25f, 0.25f, -0.25f, 0.25f}));
        {
            Recording off(false);
            doc.setGravityOfWorld(b2Vec2(0, -10));
            ASSERT_TRUE(doc.addJoint(1, R"({"type":"distance","bodyA":1,"bodyB":2,"length":2,"frequency":4})"));
        }
        doc.reconstructB2Fixtures();
        Recording recording(true);
        ASSERT_TRUE(host.run(QStringLiteral("joint j = getJoint(1); j.setFrequency(%1); j.setDampingRatio(0);"
                                            "expect(j.getFrequency() == %1 && j.getLength() == 2, 'set');")
                                 .arg(double(hertz))));
        host.expectNoFailures();
        const float stretch = stretchOver60Steps(doc, doc.getJointByID(1)->getB2Joint(), 2);
        if (hertz == 0)
            EXPECT_LT(stretch, b2_linearSlop);
        else
            EXPECT_GT(stretch, 0.1f);
    }
}

} // namespace
