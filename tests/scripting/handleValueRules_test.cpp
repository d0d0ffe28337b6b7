// The value rules every item handle shares, one table across the kinds: a
// number the engine cannot take leaves the property as it was, and a flag is
// on for any value but zero.

#include "handleScene.h"

#include "support/LogCapture.h"

namespace {

// Dynamic bodies 1 and 2, fixture 1 on body 1, joint 1 (revolute) between
// them, image 1, sampler 1 and object 1.
struct HandleKindsScene : HandleScene
{
    // The fixture helper turns recording off only inside its own call, so the constructor needs a
    // guard of its own for the joint, image, sampler and object made after it. It lasts until the
    // constructor returns.
    HandleKindsScene()
    {
        body(1);
        body(2, R"({"type":"dynamic","position":{"x":2,"y":0}})");
        fixture(doc.getBodyByID(1), 1, outlineJson("deck", {0, 0, 1, 0, 1, 1, 0, 1}));
        Recording off(false);
        doc.addJoint(1, R"({"type":"revolute","bodyA":1,"bodyB":2,)"
                        R"("anchorA":{"x":0.5,"y":0},"anchorB":{"x":-0.5,"y":0}})");
        doc.addImage(QStringLiteral("/pictures/pic.png"), b2Vec2(3, 0));
        doc.addSampler(b2Vec2(3, 0));
        doc.addObject(QStringLiteral("/scenes/missing.kelp"), b2Vec2(3, 3));
        doc.reconstructB2Fixtures();
    }
};

// One row of a table: three pieces of script text that a test pastes into its template as %1, %2
// and %3. The templates call every method on a variable named h, so each declaration has to use
// that name.
struct Property
{
    const char* handle; // the declaration that names the item
    const char* setter;
    const char* getter;
};

const char* const s_body = "body h = getBody(1);";
const char* const s_fixture = "fixture h = getFixture(1);";
const char* const s_joint = "joint h = getJoint(1);";
const char* const s_image = "image h = getImage(1);";
const char* const s_sampler = "sampler h = getSampler(1);";
const char* const s_object = "object h = getObject(1);";

// Setters that take a number. Several kinds share a method name, setAngle for instance, so the
// declaration is part of the trace that tells the rows apart.
const Property s_numbers[] = {
    {s_body, "setAngle", "getAngle"},
    {s_body, "setGravityScale", "getGravityScale"},
    {s_body, "setAngularVelocity", "getAngularVelocity"},
    {s_body, "setLinearDamping", "getLinearDamping"},
    {s_body, "setAngularDamping", "getAngularDamping"},
    {s_fixture, "setFriction", "getFriction"},
    {s_fixture, "setRestitution", "getRestitution"},
    {s_fixture, "setDensity", "getDensity"},
    {s_joint, "setReferenceAngle", "getReferenceAngle"},
    {s_joint, "setLowerLimit", "getLowerLimit"},
    {s_joint, "setUpperLimit", "getUpperLimit"},
    {s_joint, "setMotorSpeed", "getMotorSpeed"},
    {s_joint, "setMaxMotorTorque", "getMaxMotorTorque"},
    {s_image, "setAngle", "getAngle"},
    {s_image, "setScale", "getScale"},
    {s_image, "setAspectScale", "getAspectScale"},
    {s_image, "setOpacity", "getOpacity"},
    {s_image, "setRenderOrder", "getRenderOrder"},
    {s_sampler, "setAngle", "getAngle"},
    {s_sampler, "setHeight", "getHeight"},
    {s_sampler, "setOpacity", "getOpacity"},
    {s_sampler, "setAlphaEdgeThreshold", "getAlphaEdgeThreshold"},
    {s_object, "setAngle", "getAngle"},
    {s_object, "setScale", "getScale"},
};

// Setters that take a flag. The getter is spelled out in each row because its prefix varies:
// isBullet, but getCollideConnected.
const Property s_flags[] = {
    {s_body, "setBullet", "isBullet"},
    {s_body, "setFixedRotation", "isFixedRotation"},
    {s_body, "setSleepingAllowed", "isSleepingAllowed"},
    {s_body, "setAwake", "isAwake"},
    {s_body, "setActive", "isActive"},
    {s_fixture, "setSensor", "isSensor"},
    {s_joint, "setCollideConnected", "getCollideConnected"},
    {s_joint, "setEnableLimit", "getEnableLimit"},
    {s_joint, "setEnableMotor", "getEnableMotor"},
    {s_image, "setFlip", "getFlip"},
    {s_sampler, "setFlip", "getFlip"},
    {s_sampler, "setAutoUpdate", "getAutoUpdate"},
    {s_sampler, "setUseColor", "getUseColor"},
    {s_object, "setFlip", "getFlip"},
};

// The script squares 1e30, which overflows a float (its largest value is about 3.4e38) and gives
// infinity; infinity minus infinity then gives not-a-number. All three bad values are checked
// against the one value read before the first call. A stored not-a-number would be caught as well,
// since it compares unequal to everything.
TEST_F(HandleKindsScene, NumbersTheEngineCannotTakeLeaveThePropertyAsItWas)
{
    LogCapture log;
    for (const Property& p : s_numbers) {
        SCOPED_TRACE(std::string(p.handle) + " " + p.setter);
        // Computed at run time, so that the compiler folds no constant.
        ASSERT_TRUE(run(QStringLiteral("%1 float big = 1e30f; float inf = big * big;"
                                       "float before = h.%3(); h.%2(inf - inf);"
                                       "expect(h.%3() == before, 'not a number');"
                                       "h.%2(inf); expect(h.%3() == before, 'infinity');"
                                       "h.%2(-inf); expect(h.%3() == before, 'minus infinity');")
                            .arg(QLatin1String(p.handle), QLatin1String(p.setter), QLatin1String(p.getter))));
        // Also empties the failure list, so a failed row is reported under its own trace and not
        // again with the next one.
        expectNoFailures();
    }
}

// Minus one would catch a setter that tests for greater than zero, and two one that tests for
// equal to one. The flag is set back to zero between them; without that, the last check would pass
// on the value left by minus one.
TEST_F(HandleKindsScene, AFlagIsOnForAnyValueButZero)
{
    for (const Property& p : s_flags) {
        SCOPED_TRACE(std::string(p.handle) + " " + p.setter);
        // Starting with zero makes a row independent of the item's initial state, which differs
        // between flags. A script that does not run ends the whole test here, while a failed
        // expectation lets the remaining rows go on.
        ASSERT_TRUE(run(QStringLiteral("%1 h.%2(0); expect(!h.%3(), 'zero');"
                                       "h.%2(-1); expect(h.%3(), 'minus one');"
                                       "h.%2(0); h.%2(2); expect(h.%3(), 'two');")
                            .arg(QLatin1String(p.handle), QLatin1String(p.setter), QLatin1String(p.getter))));
        expectNoFailures();
    }
}

} // namespace
