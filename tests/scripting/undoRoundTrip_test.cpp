/*
 * Makes edits in a document, by script or by direct call, and checks that undo and redo bring back
 * the scene exactly. Most tests share one path: set up a scene with recording off, turn recording
 * on, take the scene as text, edit, take it again, then compare the text after undo, redo and
 * often a second undo. The setup must stay unrecorded, because the tests count the undo steps and
 * expect one for a whole edit. The last tests look at the replay itself: how a long text is split
 * into functions, and which texts may run call by call instead of being compiled.
 */
#include "jointScene.h"
#include "scriptHostScene.h"

#include "document/CustomProperty.h"
#include "items/MetaBody.h"
#include "scripting/recordedCalls.h"
#include "scripting/replayProgram.h"
#include "scripting/scriptRun.h"
#include "support/LogCapture.h"

#include <angelscript/scriptbuilder.h>

#include <json/json.h>

#include <QUndoStack>

#include <functional>

#include "items/MetaFixture.h"
#include "items/MetaObject.h"

namespace {

// A unit square with one polygon shape. It serves as fixture 1 of the usual scene and as the JSON
// that scripts pass to addFixture and addBody; it holds no single quote, so it can stand inside a
// script's '...' as it is.
const char* const s_square =
    R"({"density":1,"friction":0.25,"name":"deck","vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]})";

// The scene file's text and the selection, with the fixtures built as the
// editor builds them after each script.
std::string sceneText(EditorDocument& doc)
{
    doc.reconstructB2Fixtures();
    Json::Value all = doc.writeMetaworld(QString());
    // Indexed by the item type itself, so the names must stay in the order of the enum from
    // MIT_BODY to MIT_OBJECT, with MIT_BODY as 0.
    const char* const kinds[] = {"bodies", "fixtures", "joints", "images", "samplers", "objects"};
    for (int type = MetaItem::MIT_BODY; type <= MetaItem::MIT_OBJECT; type++) {
        // The selection is written as IDs rather than pointers, so the text can be compared after
        // an item was deleted and made again, and between two separate scenes.
        for (MetaItem* item : doc.getSelectedItems((MetaItem::type)type))
            all[std::string("selected ") + kinds[type]].append((Json::UInt)doc.getIDOfItem(item));
    }
    // A vertex has no ID of its own; it is written as its fixture's ID and its index, so vertex 2
    // of fixture 1 becomes "1:2".
    for (const MetaVertex& v : doc.getSelectedVertices())
        all["selected vertices"].append(QStringLiteral("%1:%2").arg(doc.getIDOfFixture(v.fixture)).arg(v.index).toStdString());
    // Both coordinates count, since rows move the cursor and the rotate and scale rows may work
    // about it.
    all["cursor"].append(doc.getCursorPosition().x);
    all["cursor"].append(doc.getCursorPosition().y);
    return all.toStyledString();
}

// How body 1 starts: awake at rest or moving; asleep at rest, as a body made
// by a script is saved; or asleep with velocities, which it keeps until woken.
enum class Hull { Awake, AwakeMoving, Asleep, AsleepMoving };

// Bodies 1 and 2 (body 2 selected), body 1 with a fixture and custom values,
// the world with one, a body definition with combobox entries, the fourth
// collision bitplane named (a rename grows no list); with the
// other kinds, also a joint, an image, a sampler and an object, each ID 1.
struct RoundTripScene : ScriptHost
{
    explicit RoundTripScene(bool otherKinds, Hull hull = Hull::Awake)
    {
        // Holds to the end of the constructor, so the scene's own making adds no undo step and a
        // test's first edit is step 1.
        Recording off(false);
        // Each fragment is pasted after a comma in the body's JSON, so it must hold at least one
        // member; that is why the resting asleep form still writes an angular velocity of 0. The
        // two asleep forms leave "awake" out, and the checks at the end of the constructor confirm
        // that such a body comes out asleep.
        const char* motion = hull == Hull::Awake         ? R"("awake":true)"
                             : hull == Hull::AwakeMoving ? R"("awake":true,"linearVelocity":{"x":1.5,"y":-2},"angularVelocity":0.75)"
                             : hull == Hull::Asleep      ? R"("angularVelocity":0)"
                                                         : R"("linearVelocity":{"x":1.5,"y":-2},"angularVelocity":0.75)";
        MetaBody* one = body(1, QStringLiteral(R"({"type":"dynamic","name":"hull","position":{"x":1,"y":2},"angle":0.5,%1})")
                                    .arg(QLatin1String(motion))
                                    .toUtf8()
                                    .constData());
        body(2, R"({"type":"static","name":"ground"})");
        doc.body_addFixture(one, 1, QString::fromUtf8(s_square));
        // Values don't need a definition: speed gets one further down, while n and tint stay
        // without, so rows cover values of both sorts.
        doc.setCustomPropertyValue_float(one, "speed", 1.5f);
        doc.setCustomPropertyValue_int(one, "n", 3);
        // Four different channel values, so that a swapped or dropped channel shows in the text.
        doc.setCustomPropertyValue_color(one, "tint", QColor(254, 3, 128, 1));
        // The null item stands for the world. The apostrophe in the value has to survive being
        // written into an undo script as a quoted text.
        doc.setCustomPropertyValue_string(nullptr, "title", "it's");
        // The definition is what lets a script write getBody(1).speed, as the accessor row does,
        // and what the rename and removal rows act on.
        CustomProperty speed;
        speed.setNamespace("body");
        speed.setShortName("speed");
        speed.setDisplayName("Speed");
        speed.setType(CPT_FLOAT);
        QString error;
        doc.addCustomProperty(speed, error);
        // Leaves the list as just "1.5"; the tests of unchanged and of refused edits compare with
        // exactly this list.
        doc.insertCustomPropertyComboboxEntry("body", "speed", "1.5", -1);
        doc.setCollisionBitplaneName(3, QStringLiteral("walls"));
        // Body 2 is selected and body 1 is not, so selecting body 1 and deselecting body 2 are
        // both real changes.
        ItemSet<MetaItem> selected{doc.getBodyByID(2)};
        doc.selectItems(selected, ST_REPLACE, MetaItem::MIT_BODY);
        // Asked for by rows whose scripts use a joint, image, sampler or object; the other rows
        // run in the smaller scene.
        if (otherKinds) {
            // Kind 0 is made here as joint 1, so the loop starts at kind 1. The ID is the kind
            // plus one: kind 2 becomes joint 3, the distance joint, whose length a row sets.
            // Reordering the kinds would send the joint rows to joints without the property they
            // mean.
            doc.addJoint(1, R"({"type":"revolute","bodyA":1,"bodyB":2})");
            // Joints 2 to 8: prismatic, distance, wheel, rope, motor, weld, friction.
            for (int kind = 1; kind < 8; kind++)
                doc.addJoint(kind + 1, jointJson(everyJointKind()[kind], 1, 2));
            doc.addImage(QString(), b2Vec2(1, 1));
            doc.addSampler(b2Vec2(2, 2));
            doc.addObject(QString(), b2Vec2(3, 3));
        }
        withNatives();
        // Its fixture, off its origin, moved the centre of mass: the body kept its velocity and its sleep.
        doc.reconstructB2Fixtures();
        // Checks the start itself: if a body didn't begin asleep or moving as asked, a row would
        // pass without testing that case. EXPECT is used because gtest's ASSERT macros return from
        // the function, which a constructor can't do.
        const bool moving = hull == Hull::AwakeMoving || hull == Hull::AsleepMoving;
        EXPECT_EQ(hull == Hull::Awake || hull == Hull::AwakeMoving, one->getB2Body()->IsAwake());
        EXPECT_EQ(moving ? b2Vec2(1.5f, -2) : b2Vec2(0, 0), one->getB2Body()->GetLinearVelocity());
    }
};

// Every recorded edit replays through the script host: undo gives back the
// scene as it was and redo the scene after the edit, bit for bit in the
// editor format. Each row's edit is a script, so it records through the
// same functions its texts replay through. Each runs with body 1 awake and
// asleep, at rest and moving: the engine wakes a body when its type,
// velocity or permission to sleep changes, when a fixture of it becomes a
// sensor, and when a joint on it is made again (every joint edit), and it
// zeroes velocities when it makes a body static, fixes its rotation or puts
// it to sleep; the undo must give back both.
TEST(UndoRoundTrip, EveryEditRoundTripsThroughTheHost)
{
    const QString square = QString::fromUtf8(s_square);
    // A row whose script gets a joint, image, sampler or object must set otherKinds, or the item
    // isn't there. Numbers such as 0.1, -3e-7 and 1234.5678 have no exact float, so they show
    // whether a recorded text carries enough digits. Quotes are escaped twice, for C++ and for the
    // script: \\' here is \' in the script and a plain ' in the stored name. One row passes vertex
    // 3 twice in an array, so a repeated item in a delete is covered too.
    const struct {
        const char* name;
        QString script;
        bool otherKinds = false;
    } rows[] = {
        {"world gravity", "setGravity(0.1, -3e-7);"},
        {"world gravity, large values", "setGravity(1234.5678, -9.80665);"},
        {"world gravity as vec2", "setGravity(mv(-0.5, 3e-7));"},
        {"world steps per second", "setSimulationStepsPerSecond(29.97);"},
        {"world position iterations", "setSimulationPositionIterations(7);"},
        {"world velocity iterations", "setSimulationVelocityIterations(11);"},
        {"world settings together", "setGravity(1, 2); setSimulationStepsPerSecond(120); setCursor(3, 3);"},
        {"cursor", "setCursor(1.25, -3e-7);"},
        {"cursor as vec2", "setCursor(mv(1234.5678, 0.1));"},
        {"collision bitplane name", "setCollisionBitplaneName(3, 'it\\'s \\\\ \"walls\"\\nnext');"},
        {"body position", "getBody(1).setPosition(1.25, -3e-7);"},
        {"body position as vec2", "vec2 v; v.set(1234.5678, 0.1); getBody(1).setPos(v);"},
        {"body angle", "getBody(1).setAngle(0.7853982);"},
        {"body type", "getBody(1).setType(1);"},
        {"body gravity scale", "getBody(1).setGravityScale(-0.5);"},
        {"body angular velocity", "getBody(1).setAngularVelocity(2.5);"},
        {"body linear damping", "getBody(1).setLinearDamping(0.1);"},
        {"body angular damping", "getBody(1).setAngularDamping(0.3);"},
        {"body linear velocity", "getBody(1).setLinearVelocity(1, -2);"},
        {"body linear velocity as vec2", "vec2 v; v.set(-1, 0.5); getBody(1).setLinearVelocity(v);"},
        {"body bullet", "getBody(1).setBullet(5);"},
        {"body fixed rotation", "getBody(1).setFixedRotation(1);"},
        {"body sleeping allowed", "getBody(1).setSleepingAllowed(0);"},
        {"body awake", "getBody(1).setAwake(0);"},
        {"body active", "getBody(1).setActive(0);"},
        {"body name", "getBody(1).setName('keel');"},
        {"body select", "getBody(1).select();"},
        {"body deselect", "getBody(2).deselect();"},
        {"body array select", "select(getAllBodies());"},
        {"body array deselect", "deselect(getAllBodies());"},
        {"add fixture", QStringLiteral("getBody(1).addFixture(0, '%1');").arg(square)},
        {"delete a body with a fixture and values", "getBody(1).delete();"},
        {"delete a selected body", "getBody(2).delete();"},
        {"body array delete", "delete(getAllBodies());"},
        {"add body", QStringLiteral(R"(addBody(0, '{"type":"dynamic","position":{"x":4,"y":-1},"fixture":[%1]}');)").arg(square)},
        {"add body with a taken ID", R"(addBody(1, '{"type":"kinematic","name":"second"}');)"},
        {"custom int", "getBody(1).setCustomInt('n', -4);"},
        {"custom float", "getBody(2).setCustomFloat('speed', 1234.5678);"},
        {"custom string", "getBody(1).setCustomString('label', 'a \\\\ \\'b\\'');"},
        {"custom vec2", "vec2 v; v.set(0.1, -7); getBody(1).setCustomVec2('aim', v);"},
        {"custom bool", "getBody(1).setCustomBool('on', true);"},
        {"custom bool from an int", "getBody(1).setCustomBool('on', 256);"},
        {"custom color", "color c; c.set255(12, 34, 56, 78); getBody(1).setCustomColor('tint', c);"},
        {"custom value of a second type", "getBody(1).setCustomInt('speed', 2);"},
        {"custom clear", "getBody(1).clearCustomProperty('tint');"},
        {"world custom", "getWorld().setCustomFloat('g', 9.81); getWorld().setCustomString('title', 'new');"},
        {"world clear", "getWorld().clearCustomProperty('title');"},
        {"accessor", "getBody(1).speed = 2.5; getBody(2).speed = getBody(1).speed * 2;"},
        {"add definition", "addCustomProperty('joint', 'aim', 'Aim', 'vec2');"},
        {"remove definition", "removeCustomProperty('body', 'speed');"},
        {"rename definition", "setCustomPropertyNames('body', 'speed', 'velocity', 'Velocity');"},
        {"fixture custom values", "getFixture(1).setCustomInt('n', 1); getFixture(1).setCustomString('s', 'x');", true},
        {"joint custom value", "vec2 v; v.set(1, 2); getJoint(1).setCustomVec2('aim', v);", true},
        {"image custom value", "getImage(1).setCustomBool('on', 1);", true},
        {"sampler custom value", "color c; c.set1(0.5, 0, 1, 1); getSampler(1).setCustomColor('tint', c);", true},
        {"object custom value", "getObject(1).setCustomFloat('scale', 0.25);", true},
        {"fixture delete", "getFixture(1).delete();", true},
        {"fixture friction", "getFixture(1).setFriction(0.75);"},
        {"fixture restitution", "getFixture(1).setRestitution(0.3);"},
        {"fixture density", "getFixture(1).setDensity(2.5);"},
        {"fixture sensor", "getFixture(1).setSensor(5);"},
        {"fixture category bits", "getFixture(1).setFilterCategoryBits(6);"},
        {"fixture mask bits, all of them", "getFixture(1).setFilterMaskBits(-1);"},
        {"fixture group index", "getFixture(1).setFilterGroupIndex(-3);"},
        {"fixture mass", "getFixture(1).setMass(3);"},
        {"fixture name", "getFixture(1).setName('keel');"},
        {"fixture select, deselect", "getFixture(1).select(); getFixture(1).setFriction(0.5); getFixture(1).deselect();"},
        {"fixture array select", "select(getAllFixtures());"},
        {"fixture array delete", "delete(getAllFixtures());"},
        {"fixture set vertex", "getFixture(1).setVertex(2, 1.25, -3e-7);"},
        {"fixture set vertex as vec2", "vec2 p; p.set(1234.5678, 0.1); getFixture(1).setVertex(0, p);"},
        {"fixture add vertex", "getFixture(1).addVertex(1, 0.5, -0.25);"},
        {"fixture append vertex", "vec2 p; p.set(-1, 0.5); getFixture(1).addVertex(-1, p);"},
        {"fixture add vertex after a selected one", "getVertex(1, 2).select(); getFixture(1).addVertex(1, 0.5, -0.25);"},
        {"fixture delete vertex", "getVertex(1, 3).select(); getFixture(1).deleteVertex(1);"},
        {"fixture delete last vertex", "getFixture(1).deleteVertex(-1);"},
        {"fixture delete every vertex", "for (int i = 0; i < 4; i++) getFixture(1).deleteVertex(0);"},
        {"fixture set vertices, more", "vec2 p; vec2[] v = {p.set(0, 0), p.set(2, 0), p.set(3, 1), p.set(2, 2), p.set(0, 2), p.set(-1, 1)}; getFixture(1).setVertices(v);"},
        {"fixture set vertices, fewer", "getVertex(1, 3).select(); vec2 p; vec2[] v = {p.set(0, 0), p.set(2, 0)}; getFixture(1).setVertices(v);"},
        {"fixture set vertices, one", "vec2 p; vec2[] v = {p.set(0.5, 0.5)}; getFixture(1).setVertices(v);"},
        {"fixture set vertices, as many", "vec2 p; vec2[] v = {p.set(0, 0), p.set(3, 0), p.set(3, 3), p.set(0, 3)}; getFixture(1).setVertices(v);"},
        {"fixture set vertices, none", "vec2[] v; getFixture(1).setVertices(v);"},
        {"fixture set vertices of vertices", "vertex[] all = getFixture(1).getVertices(); vertex[] v = {all[3], all[1], all[0]}; getFixture(1).setVertices(v);"},
        {"fixture reverse winding", "getVertex(1, 0).select(); getFixture(1).reverseWinding();"},
        {"vertex position", "getVertex(1, 1).setPos(1.5, -0.5);"},
        {"vertex world position", "getVertex(1, 2).setWorldPos(3, 4);"},
        {"vertex select, deselect", "getVertex(1, 2).select(); getVertex(1, 0).setPos(0.5, 0); getVertex(1, 2).deselect();"},
        {"vertex array select", "select(getAllVertices());"},
        {"vertex delete", "getVertex(1, 2).delete();"},
        {"vertex array delete", "vertex[] v = {getVertex(1, 3), getVertex(1, 0), getVertex(1, 3)}; getVertex(1, 2).select(); delete(v);"},
        {"vertex array delete, the whole fixture", "delete(getFixture(1).getVertices());"},
        {"shape radius", "getShape(1, 0).setRadius(0.5);"},
        {"shape type", "getShape(1, 0).setType(2);"},
        {"shape type loop", "getShape(1, 0).setType(3);"},
        {"shape circle", "shape s = getShape(1, 0); s.setRadius(0.25); s.setType(0);"},
        {"joint name", "getJoint(1).setName('pin');", true},
        {"joint select, deselect", "getJoint(2).select(); getJoint(1).setName('pin'); getJoint(2).deselect();", true},
        {"joint array select", "select(getAllJoints());", true},
        {"joint body A switched", "getJoint(1).setBodyA(2);", true},
        {"joint body B switched, motor", "getJoint(6).setBodyB(getBody(1));", true},
        {"joint body B moved", "addBody(3, '{\"type\":\"dynamic\"}'); getJoint(4).setBodyB(getBody(3));", true},
        {"joint local anchor A", "getJoint(1).setLocalAnchorA(0.25, -1.5);", true},
        {"joint local anchor B", "vec2 v; v.set(1234.5678, 0.1); getJoint(5).setLocalAnchorB(v);", true},
        {"joint collide connected", "getJoint(8).setCollideConnected(3);", true},
        {"joint enable limit", "getJoint(2).setEnableLimit(true);", true},
        {"joint enable motor", "getJoint(1).setEnableMotor(1); getJoint(4).setEnableMotor(2);", true},
        {"joint reference angle", "getJoint(7).setReferenceAngle(0.7853982); getJoint(6).setReferenceAngle(-1);", true},
        {"joint limits", "getJoint(1).setLowerLimit(-0.25); getJoint(2).setUpperLimit(2.5);", true},
        {"joint crossed limits", "getJoint(1).setLowerLimit(1);", true},
        {"joint motor speed", "getJoint(4).setMotorSpeed(-3e-7); getJoint(2).setMotorSpeed(1234.5678);", true},
        {"joint max motor torque", "getJoint(8).setMaxMotorTorque(12.5); getJoint(1).setMaxMotorTorque(0.1);", true},
        {"joint max motor force", "getJoint(6).setMaxMotorForce(30); getJoint(2).setMaxMotorForce(0.3);", true},
        {"joint length", "getJoint(3).setLength(3.25); getJoint(5).setLength(0.1);", true},
        {"joint frequency", "getJoint(3).setFrequency(0); getJoint(4).setFrequency(1.0f / 3); getJoint(7).setFrequency(12);", true},
        {"joint damping ratio", "getJoint(3).setDampingRatio(0.7); getJoint(4).setDampingRatio(1); getJoint(7).setDampingRatio(0.1);", true},
        {"joint correction factor", "getJoint(6).setCorrectionFactor(0.9);", true},
        {"joint local axis", "getJoint(2).setLocalAxis(0, 2); vec2 v; v.set(0.6, 0.8); getJoint(4).setLocalAxis(v);", true},
        {"joint setters on types without the property", "getJoint(3).setLowerLimit(1); getJoint(5).setLocalAxis(0, 1); getJoint(8).setEnableMotor(1); getJoint(1).setName('pin');", true},
        {"joint delete", "getJoint(3).delete();", true},
        {"joint array delete", "delete(getAllJoints());", true},
        {"add joint", R"(addJoint(0, '{"type":"rope","bodyA":2,"bodyB":1,"maxLength":2.5}');)", true},
        {"image center", "getImage(1).setCenter(0.5, -1.25);", true},
        {"image angle", "getImage(1).setAngle(0.3);", true},
        {"image height", "getImage(1).setHeight(2.5);", true},
        {"image aspect scale", "getImage(1).setAspectScale(0.75);", true},
        {"image opacity", "getImage(1).setOpacity(0.75);", true},
        {"image opacity beyond 1", "getImage(1).setOpacity(2);", true},
        {"image flip", "getImage(1).setFlip(3);", true},
        {"image filter", "getImage(1).setFilter(0);", true},
        {"image render order", "getImage(1).setRenderOrder(-2);", true},
        {"image tint", "color c; c.set1(1, 0.5, 0, 1); getImage(1).setColorTint(c);", true},
        {"image tint out of range", "getImage(1).setColorTint(300, 0, 0, 255);", true},
        {"image attach", "getImage(1).setBody(getBody(1));", true},
        {"image attach and free", "image i = getImage(1); i.setBody(1); i.setAngle(0.5); i.setBody(0);", true},
        {"image file", "getImage(1).setFile('/pictures/a.png');", true},
        {"image name", "getImage(1).setName('backdrop');", true},
        {"image select and deselect", "select(ai()); getImage(1).deselect(); getImage(1).select();", true},
        {"image delete", "getImage(1).select(); getImage(1).delete();", true},
        {"image array delete", "delete(getAllImages());", true},
        {"add image from JSON", R"(addImage(0, '{"file":"/p.png","scale":3,"angle":1}');)", true},
        {"add image at a point", "vec2 v; v.set(4, 5); addImage('/q.png', v);", true},
        {"object position, then the same again", "getObject(1).setPosition(1, 1); getObject(1).setPosition(1, 1);", true},
        {"object position", "vec2 v; v.set(-1, 2.5); getObject(1).setPos(v);", true},
        {"object angle", "getObject(1).setAngle(-0.5);", true},
        {"object scale", "getObject(1).setScale(1.5);", true},
        {"object flip", "getObject(1).setFlip(true);", true},
        {"object file", "getObject(1).setFile('/scenes/part.kelp');", true},
        {"object name", "getObject(1).setName('crate');", true},
        {"object select", "select(ao());", true},
        {"object delete", "getObject(1).select(); getObject(1).delete();", true},
        {"add object from JSON", R"(addObject(0, '{"file":"/o.kelp","position":{"x":1,"y":1},"scale":2}');)", true},
        {"add object at a point", "vec2 v; v.set(4, 5); addObject('/o.kelp', v);", true},
        {"sampler center", "getSampler(1).setCenter(-2, 0.5);", true},
        {"sampler angle", "getSampler(1).setAngle(1.25);", true},
        {"sampler height", "getSampler(1).setHeight(3);", true},
        {"sampler output size", "getSampler(1).setOutputWidth(3); getSampler(1).setOutputHeight(8192);", true},
        {"sampler opacity and threshold", "getSampler(1).setOpacity(0); getSampler(1).setAlphaEdgeThreshold(0.25);", true},
        {"sampler opacity and threshold beyond 0 to 1", "getSampler(1).setOpacity(-1); getSampler(1).setAlphaEdgeThreshold(3);", true},
        {"sampler flags", "sampler s = getSampler(1); s.setFlip(2); s.setAutoUpdate(true); s.setUseColor(1);", true},
        {"sampler tint", "getSampler(1).setColorTint(1, 2, 3, 4);", true},
        {"sampler tint out of range", "color c; c.set1(0, 0, -2, 1); getSampler(1).setColorTint(c);", true},
        {"sampler tint of four numbers out of range", "getSampler(1).setColorTint(100, 100, 100, -5);", true},
        {"sampler attach", "getSampler(1).setBody(1);", true},
        {"sampler file", "getSampler(1).setFile('/out/grid.png');", true},
        {"sampler name", "getSampler(1).setName('grid');", true},
        {"sampler select", "getSampler(1).select();", true},
        {"sampler delete", "getSampler(1).select(); delete(getAllSamplers());", true},
        {"add sampler from JSON", R"(addSampler(0, '{"outputWidth":32,"paths":[{"type":"loop"}]}');)", true},
        {"add sampler at a point", "vec2 v; v.set(4, 5); addSampler(v);", true},
        {"path made on demand, a control point", "getPath(1, 0).addControlPoint(0, 0.25, -0.25);", true},
        {"path control points", "path p = getPath(1, 0); p.addControlPoint(0, 0.1, 0.1); p.addControlPoint(5, 0.2, 0);"
                                " p.setControlPoint(0, 0.2, 0.3); p.deleteControlPoint(1);", true},
        {"path type", "getPath(1, 0).setType(3);", true},
        {"path radius", "getPath(1, 0).setRadius(0.5);", true},
        {"step", "step(getAllBodies(), 30);"},
        {"duplicate a body with its fixture", "duplicate(getBody(1));"},
        {"duplicate bodies with joints, image and sampler", "getImage(1).setBody(1); getSampler(1).setBody(1); duplicate(getAllBodies());", true},
        {"duplicate bodies without joints", "duplicate(getAllBodies(), false);", true},
        {"duplicate a fixture", "duplicate(getFixture(1));"},
        {"duplicate joints", "duplicate(getAllJoints());", true},
        {"duplicate an image, a sampler, an object", "duplicate(getImage(1)); duplicate(getSampler(1)); duplicate(getObject(1));", true},
        {"translate bodies", "translate(getAllBodies(), 0.25, -1.5);"},
        {"translate a fixture", "translate(getFixture(1), 0.1, 0.2);"},
        {"translate joint anchors", "translate(getAllJoints(), 3, 0.5, 0.25);", true},
        {"translate images, samplers, objects", "getImage(1).setBody(1); translate(getAllImages(), 1, 1); translate(getSampler(1), -1, 0.5); translate(getAllObjects(), 2, 0);", true},
        {"translate vertices", "translate(getFixture(1).getVertices(), 0.5, 0);"},
        {"rotate bodies about the cursor", "setCursor(0.5, 0.5); rotate(getAllBodies(), 0, 0.3);"},
        {"rotate a body about the selection", "rotate(getBody(1), 1, -1.25);"},
        {"rotate a fixture", "rotate(getFixture(1), 0, 0.7853982);"},
        {"rotate joint anchors", "rotate(getAllJoints(), 3, 0, 0.5);", true},
        {"rotate images, samplers, objects", "getSampler(1).setBody(1); rotate(getAllImages(), 0, 0.5); rotate(getAllSamplers(), 1, 1); rotate(getObject(1), 0, -0.5);", true},
        {"rotate a vertex", "rotate(getVertex(1, 2), 0, 1);"},
        {"scale bodies", "scale(getAllBodies(), 0, 2, 0.5);", true},
        {"scale a body, mirrored", "scale(getBody(1), 0, -1, 1);", true},
        {"scale a fixture", "scale(getFixture(1), 0, 1.5, 1.5);"},
        {"scale vertices", "scale(getFixture(1).getVertices(), 1, 0.5, 2);"},
        {"scale images, samplers, objects", "getImage(1).setBody(1); scale(getAllImages(), 0, 2, 2); scale(getSampler(1), 0, 3, 3); scale(getObject(1), 0, 2, 5);", true},
    };
    for (const auto& row : rows) {
        // Each row runs four times, each time in a new scene, so no row sees what an earlier one
        // left, neither items nor undo steps.
        for (Hull hull : {Hull::Awake, Hull::AwakeMoving, Hull::Asleep, Hull::AsleepMoving}) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(hull == Hull::Awake         ? "awake"
                         : hull == Hull::AwakeMoving ? "awake, moving"
                         : hull == Hull::Asleep      ? "asleep"
                                                     : "asleep, moving");
            RoundTripScene scene(row.otherKinds, hull);
            EditorDocument& doc = scene.doc;
            // Turned on only once the scene stands; from here on edits are recorded.
            Recording recording(true);
            // Also rebuilds the fixtures, as each later sceneText does, so the texts compared were
            // taken from the same state of building.
            const std::string before = sceneText(doc);
            // A script of several calls is still one step: "world settings together" runs three
            // setters and must add one step, not three.
            ASSERT_TRUE(scene.run(row.script));
            const std::string after = sceneText(doc);
            // Some edits leave a sleeping body as it was (putting it to sleep); their undo must too.
            if (hull == Hull::Awake)
                ASSERT_NE(before, after);
            const int steps = doc.getUndoStack()->count();
            ASSERT_EQ(1, steps);
            ASSERT_TRUE(doc.undo());
            EXPECT_EQ(before, sceneText(doc));
            ASSERT_TRUE(doc.redo());
            EXPECT_EQ(after, sceneText(doc));
            // The second undo shows that redo left a scene the same undo text still fits, for
            // example with the same IDs.
            ASSERT_TRUE(doc.undo());
            EXPECT_EQ(before, sceneText(doc));
            // QUndoStack counts undone steps as well, so the count must not move; a higher one
            // would mean that the replay had recorded its own calls as new edits.
            EXPECT_EQ(steps, doc.getUndoStack()->count());
        }
    }
}

// A dynamic body whose mass the engine sums over several fixtures, in their
// list order, as a scene file makes it: deleting it (or its fixtures) and
// undoing gives back its mass bit for bit, and the fixtures in the order
// the engine and the exports list them.
TEST(UndoRoundTrip, DeletingABodyOfSeveralFixturesGivesBackItsMassExactly)
{
    // Three fixtures of different shape, with densities and coordinates that have no exact float.
    // The mass is a sum of rounded numbers, so adding them in another order can change its last
    // bits, and the text comparison would see it.
    const char* const body =
        R"({"type":"dynamic","name":"dynB","position":{"x":1.3,"y":-0.7},"angle":0.3,"fixture":[)"
        R"({"id":1,"density":1.7,"vertices":{"x":[0.13,1.1,0.9,-0.2],"y":[-0.31,-0.2,0.77,0.6]},"shapes":[{"type":"polygon"}]},)"
        R"({"id":2,"density":0.3,"vertices":{"x":[0.71],"y":[0.29]},"shapes":[{"type":"circle","radius":0.37}]},)"
        R"({"id":3,"density":2.9,"vertices":{"x":[-1.3,-0.4,-0.9],"y":[0.1,0.3,1.7]},"shapes":[{"type":"polygon"}]}]})";
    // Three ways to the same loss. The first two work on the selection, so the setup selects the
    // body and its fixtures; the script names the body by its ID.
    const struct {
        const char* name;
        std::function<void(ScriptHost&)> del;
    } rows[] = {
        {"the body", [](ScriptHost& host) { host.doc.deleteSelectedBodies(); }},
        {"its fixtures", [](ScriptHost& host) { host.doc.deleteSelectedFixtures(); }},
        {"a script", [](ScriptHost& host) { ASSERT_TRUE(host.run("getBody(1).delete();")); }},
    };
    // The scene as its file holds it (the selection's order is the set's own).
    const auto fileText = [](EditorDocument& doc) {
        doc.reconstructB2Fixtures();
        return doc.writeMetaworld(QString()).toStyledString();
    };
    // The fixtures' IDs in the order the engine lists them.
    const auto listOrder = [](EditorDocument& doc) {
        std::vector<unsigned long> ids;
        // Walks the engine's own list and maps each engine fixture back to its document item,
        // since the IDs belong to the document.
        for (b2Fixture* f = doc.getBodyByID(1)->getB2Body()->GetFixtureList(); f; f = f->GetNext())
            ids.push_back(doc.getIDOfFixture(doc.getMetaFixtureForb2Fixture(f)));
        return ids;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptHost scene;
        EditorDocument& doc = scene.doc;
        {
            Recording off(false);
            MetaBody* made = doc.addBody(1, QString::fromUtf8(body));
            doc.addBody(2, QStringLiteral(R"({"type":"static","name":"ground"})"));
            // The engine fixtures have to exist before listOrder can walk them.
            doc.reconstructB2Fixtures();
            ItemSet<MetaItem> one{made};
            doc.selectItems(one, ST_REPLACE, MetaItem::MIT_BODY);
            ItemSet<MetaItem> fixtures;
            doc.getMetaFixturesForBody(made, fixtures);
            doc.selectItems(fixtures, ST_REPLACE, MetaItem::MIT_FIXTURE);
        }
        // The text comes before the order, here and after the undo, because fileText rebuilds the
        // fixtures whose list is then read.
        const std::string before = fileText(doc);
        const std::vector<unsigned long> order = listOrder(doc);
        // Box2D puts a new fixture at the head of the list, so fixtures made as 1, 2, 3 are listed
        // as 3, 2, 1. The outer parentheses keep the commas in the braces from splitting the
        // macro's arguments.
        ASSERT_EQ(order, (std::vector<unsigned long>{3, 2, 1}));
        Recording recording(true);
        row.del(scene);
        ASSERT_TRUE(doc.undo());
        const std::string after = fileText(doc);
        // The order is checked beside the text, so that a failure tells a changed order from a
        // changed mass.
        EXPECT_EQ(order, listOrder(doc));
        EXPECT_EQ(before, after);
    }
}

// The document operations the definition and bitplane tables call, each
// after a scene set up by a script: one undo step that undo and redo replay
// bit for bit, options and all.
TEST(UndoRoundTrip, TableEditsRoundTripThroughTheHost)
{
    // Gives body 1 three fixtures and selects them, as the bit edits work on the selected ones.
    // Category bits 9 are binary 1001, so fixture 2 starts with bit 3 set and the edit that clears
    // bit 3 really changes it, from 9 to 1. The one arg call fills both places marked %1.
    const QString fixtures = QStringLiteral(
        "getBody(1).addFixture(2, '%1'); getBody(1).addFixture(3, '%1');"
        "getFixture(2).setFilterCategoryBits(9); select(getAllFixtures());").arg(QString::fromUtf8(s_square));
    // Fixtures 1 and 3 have a grip value and fixture 2 has none. Fixture 2 instead holds a string
    // under friction2, the very name that grip is renamed to, so undoing the rename must take the
    // moved values away and still end with that string in place.
    const QString grip = fixtures
        + "addCustomProperty('fixture', 'grip', 'Grip', 'float');"
          "insertCustomPropertyComboboxEntry('fixture', 'grip', '0.5');"
          "insertCustomPropertyComboboxEntry('fixture', 'grip', '0.9');"
          "getFixture(1).setCustomFloat('grip', 0.5); getFixture(3).setCustomFloat('grip', 0.9);"
          "getFixture(2).setCustomString('friction2', 'kept');";
    // Acts on object 1, so the rows that use it set otherKinds.
    const QString weight = "addCustomProperty('object', 'weight', 'Weight', 'float');"
                           "getObject(1).setCustomFloat('weight', 2.5);";
    // Builds a definition without adding it. The display name differs from the short name, kind
    // and KIND, so mixing the two up would show.
    auto definition = [](const char* cls, const char* name, _customPropertyType type, QStringList options) {
        CustomProperty d;
        d.setNamespace(cls);
        d.setShortName(name);
        d.setDisplayName(QString(name).toUpper());
        d.setType(type);
        d.setComboboxEntries(options);
        return d;
    };
    // Looks the fixture up afresh at each check instead of keeping a pointer, since undo and redo
    // may have made the item again.
    auto fixture = [](EditorDocument& doc, int id) { return doc.getFixtureByID(id); };
    // setup is a script run unrecorded and may be empty. edit calls the document directly, where
    // the earlier table runs scripts.
    const struct {
        const char* name;
        QString setup;
        std::function<void(EditorDocument&)> edit;
        // Run after the edit and again after the redo, so it must hold for both and must not
        // change the scene. Rows without one leave it empty, and the loop tests for that.
        std::function<void(EditorDocument&)> check;
        bool otherKinds = false;
        // Asks for a bare ScriptHost without the bodies, definition and bitplane name of
        // RoundTripScene; otherKinds then has no effect.
        bool fresh = false;
    } rows[] = {
        {"new definition with options", "",
         [&](EditorDocument& doc) {
             // An ASSERT inside a lambda ends the lambda and not the test; the loop then goes on
             // to its own checks.
             QString error;
             ASSERT_TRUE(doc.addCustomProperty(definition("body", "kind", CPT_STRING, {"a", "b"}), error));
         },
         [](EditorDocument& doc) {
             // The options must come back in the order given, after the edit and after the redo.
             EXPECT_EQ(QStringList({"a", "b"}), doc.getCustomProperty("body", "kind")->getComboboxEntries());
         }},
        {"rename with values while replacing the options", grip,
         [](EditorDocument& doc) {
             QString error;
             // Changes the name, the display name and the options in one call, which must be one
             // undo step. "0.2" stands twice on purpose of the check below: a repeated option is
             // kept, not merged.
             ASSERT_TRUE(doc.changeCustomProperty("fixture", "grip", "friction2", "Friction", {"0.2", "0.2", "1"}, error));
         },
         [&](EditorDocument& doc) {
             EXPECT_EQ(QStringList({"0.2", "0.2", "1"}),
                       doc.getCustomProperty("fixture", "friction2")->getComboboxEntries());
             // The default of 0 differs from both values, so a value lost in the rename can't pass
             // as found.
             EXPECT_EQ(0.5f, doc.getCustomPropertyValue_float(fixture(doc, 1), "friction2", 0));
             EXPECT_EQ(0.9f, doc.getCustomPropertyValue_float(fixture(doc, 3), "friction2", 0));
             EXPECT_FALSE(fixture(doc, 1)->hasCustomProperty("grip"));
         }},
        {"options alone", grip,
         [](EditorDocument& doc) { ASSERT_TRUE(doc.setCustomPropertyComboboxEntries("fixture", "grip", {"x", "'y\\"})); }},
        {"delete with values and options", grip,
         [](EditorDocument& doc) { ASSERT_TRUE(doc.removeCustomProperty("fixture", "grip")); },
         [&](EditorDocument& doc) { EXPECT_FALSE(fixture(doc, 3)->hasCustomProperty("grip")); }},
        {"category bit click on three fixtures", fixtures,
         [](EditorDocument& doc) { doc.setBitForSelectedFixtures(3, false, 5); },
         [&](EditorDocument& doc) {
             // 8 is 1 shifted left by 3, the mask of bit 3. Fixture 2 goes from 9 to 1, and 1 & 8
             // is 0; the fixture's ID is printed when a check fails.
             for (int id = 1; id <= 3; id++)
                 EXPECT_EQ(0u, fixture(doc, id)->getFilterData().categoryBits & 8u) << id;
         }},
        {"mask bit 31 click", fixtures, [](EditorDocument& doc) { doc.setBitForSelectedFixtures(31, true, 6); }},
        {"bitplane 20 of a fresh scene", "",
         [](EditorDocument& doc) { doc.setCollisionBitplaneName(20, "far"); }, nullptr, false, true},
        {"object class rename with object values", weight,
         [](EditorDocument& doc) { ASSERT_TRUE(doc.changeCustomPropertyNames("object", "weight", "mass2", "Mass")); },
         [](EditorDocument& doc) {
             // Fetched on each call, for the check also runs after the redo.
             MetaItem* object = doc.getObjectByID(1);
             EXPECT_EQ(2.5f, doc.getCustomPropertyValue_float(object, "mass2", 0));
             EXPECT_FALSE(object->hasCustomProperty("weight"));
         },
         true},
        {"object class removal with object values", weight,
         [](EditorDocument& doc) { ASSERT_TRUE(doc.removeCustomProperty("object", "weight")); },
         [](EditorDocument& doc) { EXPECT_FALSE((doc.getObjectByID(1))->hasCustomProperty("weight")); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both kinds of scene are held as ScriptHost, since the loop needs nothing beyond its
        // document and its run().
        std::unique_ptr<ScriptHost> host(row.fresh ? new ScriptHost : new RoundTripScene(row.otherKinds));
        EditorDocument& doc = host->doc;
        {
            // The scope ends before recording starts, so the setup's scripts leave no steps and
            // the edit below is the first one.
            Recording off(false);
            ASSERT_TRUE(row.setup.isEmpty() || host->run(row.setup));
            host->withNatives();
        }
        Recording recording(true);
        const std::string before = sceneText(doc);
        // No result is returned; an edit that did nothing is caught by the ASSERT_NE on the two
        // texts.
        row.edit(doc);
        host->withNatives();
        const std::string after = sceneText(doc);
        ASSERT_NE(before, after);
        if (row.check)
            row.check(doc);
        // One step even where the edit touched several fixtures, their values and the definition's
        // options.
        ASSERT_EQ(1, doc.getUndoStack()->count());
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(before, sceneText(doc));
        ASSERT_TRUE(doc.redo());
        EXPECT_EQ(after, sceneText(doc));
        if (row.check)
            row.check(doc);
        // Undone a second time, to show that the redo left what the undo text expects.
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(before, sceneText(doc));
        EXPECT_EQ(1, doc.getUndoStack()->count());
    }
}

// An edit that changes nothing adds no step, so the redo history survives it.
TEST(UndoRoundTrip, AnEditChangingNothingRecordsNothing)
{
    RoundTripScene scene(false);
    EditorDocument& doc = scene.doc;
    Recording recording(true);
    // A real edit, then undone, leaves one step that can be redone. QUndoStack drops undone steps
    // when a new one is pushed, so a recorded step that changed nothing would show as a lost redo.
    doc.setCollisionBitplaneName(5, "ground");
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.getUndoStack()->canRedo());
    QString error;
    // Each of the next four calls passes what the scene already holds: the name speed, the display
    // name Speed, the option 1.5 and, for bitplane 3, the name walls. Where a result is returned
    // it is true, so an unchanged edit counts as done and not as refused.
    EXPECT_TRUE(doc.changeCustomProperty("body", "speed", "speed", "Speed", {"1.5"}, error));
    EXPECT_TRUE(doc.changeCustomPropertyNames("body", "speed", "speed", "Speed"));
    EXPECT_TRUE(doc.setCustomPropertyComboboxEntries("body", "speed", {"1.5"}));
    doc.setCollisionBitplaneName(3, "walls");
    // The one step is the undone rename of bitplane 5, still waiting to be redone.
    EXPECT_EQ(1, doc.getUndoStack()->count());
    EXPECT_TRUE(doc.getUndoStack()->canRedo());
    // Options alone are the same one step, named as the rename.
    EXPECT_TRUE(doc.changeCustomProperty("body", "speed", "speed", "Speed", {"1.5", "2"}, error));
    // The new step pushed out the undone one, so the last index is that of the change just made.
    EXPECT_EQ(QStringLiteral("change property name"), doc.getUndoStack()->text(doc.getUndoStack()->count() - 1));
}

// A refused rename says why, as a refused add does.
TEST(UndoRoundTrip, RefusedRenameGivesItsReason)
{
    RoundTripScene scene(false);
    EditorDocument& doc = scene.doc;
    QString error;
    // Adds a second definition, so that the first row has a name that is already taken in the same
    // class.
    doc.addCustomProperty([] {
        CustomProperty d;
        d.setNamespace("body");
        d.setShortName("other");
        d.setType(CPT_INT);
        return d;
    }(), error);
    ASSERT_TRUE(error.isEmpty());
    Recording recording(true);
    // Counted after the scene and the extra definition are in place, so the check at the end
    // concerns the refused renames alone.
    const int steps = doc.getUndoStack()->count();
    // Three separate grounds for refusal: a name in use, one that starts with a digit, and a word
    // the script language keeps for itself.
    const struct {
        const char* newName;
        const char* says;
    } rows[] = {{"other", "already exists"}, {"2fast", "invalid name '2fast'"}, {"if", "reserved word"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.newName);
        // Emptied for each row, so a reason left by the row before can't satisfy the check.
        error.clear();
        // The empty options list would clear the options if it were applied before the name is
        // checked; the last line of the test looks for that.
        EXPECT_FALSE(doc.changeCustomProperty("body", "speed", row.newName, "S", {}, error));
        EXPECT_TRUE(error.contains(row.says)) << error.toStdString();
    }
    EXPECT_EQ(steps, doc.getUndoStack()->count());
    EXPECT_EQ(QStringList({"1.5"}), doc.getCustomProperty("body", "speed")->getComboboxEntries());
}

// A step longer than one function of the replay program: its texts run in
// pieces, the braced blocks that declare variables kept whole, in order.
TEST(UndoRoundTrip, AStepOfManyStatementsRoundTripsInPieces)
{
    RoundTripScene scene(true);
    EditorDocument& doc = scene.doc;
    Recording recording(true);
    const std::string before = sceneText(doc);
    // 200 rounds of three edits, still one script and so one step. The rounds set a position, a
    // vertex and a vec2 value, so the recorded text mixes statements of different forms.
    ASSERT_TRUE(scene.run("for (int i = 0; i < 200; i++) { getBody(1).setPosition(i, -i);"
                          " getFixture(1).setVertex(2, 1.25 + i, 0); getBody(2).setCustomVec2('aim', mv(i, 1)); }"));
    const std::string after = sceneText(doc);
    ASSERT_EQ(1, doc.getUndoStack()->count());
    // The stack's command is a parent whose first child holds the texts. Qt hands commands out as
    // const, hence the const_cast; the test just reads from it.
    auto* step = dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(doc.getUndoStack()->command(0)->child(0)));
    // A failed dynamic_cast gives null, and the next line would use it.
    ASSERT_NE(nullptr, step);
    const QString undoText = step->getUndoScript();
    const QString program = replayProgram(undoText);
    // A numbered function in the program is the sign that the text was split; without it the round
    // trip below wouldn't test the pieces.
    ASSERT_TRUE(program.contains(QStringLiteral("void redezozuvi_replay1()")));
    // Every line of the text on the line it has in the one-function wrapper.
    const QStringList lines = undoText.split(QLatin1Char('\n'));
    const QStringList programLines = program.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); i++)
        ASSERT_TRUE(programLines.value(i + 1).contains(lines[i])) << i;

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(before, sceneText(doc));
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(after, sceneText(doc));
}

// A position edit of more bodies than the replay program puts in two
// functions: its texts run call by call and give back either scene exactly.
TEST(UndoRoundTrip, AManyBodyPositionEditRoundTripsCallByCall)
{
    // A bare host is enough, since the bodies made below are the whole scene.
    ScriptHost host;
    EditorDocument& doc = host.doc;
    ItemSet<MetaItem> items;
    {
        Recording off(false);
        // Three functions' worth of bodies, one position call for each, puts the text well over
        // the length at which it would be split.
        for (int i = 1; i <= 3 * g_replayStatementsPerFunction; i++) {
            // Nine significant digits are enough to tell any two floats apart. Body 1 starts at
            // 0.37 and -0.333333333, and each body has a place of its own, so an undo that mixed
            // up two bodies would show.
            const QString json = QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":%2}})")
                                     .arg(i * 0.37, 0, 'g', 9)
                                     .arg(-i / 3.0, 0, 'g', 9);
            items.insert(doc.addBody(i, json));
        }
    }
    Recording recording(true);
    const std::string before = sceneText(doc);
    // One point is passed for the whole set, while the undo has to give each body its own former
    // position.
    ASSERT_TRUE(doc.setPositionOfBodies(items, b2Vec2(1.25f, -3.5f)));
    const std::string after = sceneText(doc);
    ASSERT_EQ(1, doc.getUndoStack()->count());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(before, sceneText(doc));
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(after, sceneText(doc));
}

// A replayed text of plain setter calls runs call by call: the scene, the
// outcome and every warning and error are those of the same text compiled
// whole. Forms the compiler might read otherwise are left to it.
TEST(UndoRoundTrip, RecordedCallsRunAsTheCompiledText)
{
    // callByCall says whether RecordedCalls should take the text or leave it to the compiler. The
    // numbers sit at the edges of float: 16777216 is 2 to the power 24 and exact, while 16777217
    // has no float of its own and is left to the compiler. 1e39 is over the float maximum of about
    // 3.4e38, and 1e-50 is so small that it rounds to 0. One text that can't be read as such calls
    // sends the whole text to the compiler, not just that call.
    const struct {
        const char* name;
        const char* text;
        bool callByCall;
    } rows[] = {
        {"position", "getBody(1).setPosition(1.25,-3e-7);", true},
        {"calls of several shapes on lines", "getBody(1).setAngle(0.5);\ngetBody(2).setPosition(-0.0,3);\n"
                                             "getFixture(1).setFriction(0.75);\ngetBody(1).setAngle(-1e+30);\n", true},
        {"integers that are floats exactly", "getBody(1).setPosition(16777216,-16777216);", true},
        {"reals the compiler rounds", "getBody(1).setPosition(0.1,1e-50);getImage(1).setAngle(3.14159274);", true},
        {"no arguments", "getBody(2).deselect();", true},
        {"an int argument", "getBody(1).setType(2);getBody(2).setBullet(-3);getFixture(1).setFilterMaskBits(-1);", true},
        {"a value the setter refuses", "getBody(1).setPosition(1e39,0);getBody(1).setLinearDamping(-1);", true},
        {"no such item", "getBody(99).setPosition(1,2);getBody(1).setAngle(2);", true},
        {"an integer that is no float", "getBody(1).setPosition(16777217,0);", false},
        {"a real to an int", "getBody(1).setType(2.5);", false},
        {"overloads of one argument count", "getJoint(1).setEnableMotor(1);", false},
        {"overloads by item type", "getImage(1).setBody(1);", false},
        {"a space", "getBody(1).setPosition(1, 2);", false},
        {"a float literal", "getBody(1).setPosition(1.25f,2);", false},
        {"a hexadecimal literal", "getBody(1).setPosition(0x10,2);", false},
        {"a leading zero", "getBody(01).setPosition(1,2);", false},
        {"an ID of ten digits", "getBody(1234567890).setPosition(1,2);", false},
        {"a text argument", "getBody(1).setName('keel');", false},
        {"a getter of two arguments", "getVertex(1,2).setPos(1,2);", false},
        {"one call of another form", "getBody(1).setPosition(1,2);getWorld().setGravity(0,1);", false},
        {"a comment", "getBody(1).setPosition(1,2); // moved", false},
        {"no such overload", "getBody(1).setPosition(1);", false},
        {"no such method", "getBody(1).setSpin(1);getBody(1).setAngle(2);", false},
        {"no semicolon", "getBody(1).setPosition(1,2)", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = QString::fromUtf8(row.text);
        std::string scenes[2];
        QStringList logs[2];
        bool ran[2];
        // Pass 0 runs the text with the replay flag off, pass 1 with it on. Each pass has a scene
        // of its own, so both start from the same state.
        for (int replay = 0; replay < 2; replay++) {
            RoundTripScene scene(true);
            Recording off(false);
            // Captures from the warning level up: the two ways must warn alike, while lesser
            // messages may differ.
            LogCapture log(LL_WARNING);
            ran[replay] = EditorDocument::runScript_oneOffContext_Impl(&scene.doc, text, QString(), replay == 1);
            scenes[replay] = sceneText(scene.doc);
            logs[replay] = log.lines();
            // Asks RecordedCalls directly whether it takes the text, because equal results alone
            // wouldn't tell which way was used. This comes after the scene and the log were taken,
            // so it can't change what is compared.
            if (replay == 1) {
                using namespace AngelScript;
                asIScriptEngine* engine = scene.doc.getScriptEngine();
                RecordedCalls calls;
                CScriptBuilder builder;
                // The module has to be started before build() is given the builder; a negative
                // result means that it could not be.
                ASSERT_GE(startScriptModule(builder, engine, "calls"), 0);
                // read() comes first and build() runs only if it succeeds. A text may be turned
                // down at either stage, and the row expects just the joint answer.
                EXPECT_EQ(row.callByCall, calls.read(text) && calls.build(builder, engine, "calls"));
                engine->DiscardModule("calls");
            }
        }
        // The results are compared with each other and not with true, since some texts are meant
        // to fail; they must then fail in the same way, with the same messages in the same order.
        EXPECT_EQ(ran[0], ran[1]);
        EXPECT_EQ(scenes[0], scenes[1]);
        EXPECT_EQ(logs[0], logs[1]);
    }
}

// Pins the length at which a text is split. With a limit of 10 statements per function, 19
// statements come back unchanged and 20 do not.
TEST(UndoRoundTrip, ShortTextsAndTextsWithTheirOwnMainReplayAsTheyAre)
{
    const QString statement = QStringLiteral("getBody(1).setPosition(1,2);\n");
    const QString shortText = statement.repeated(2 * g_replayStatementsPerFunction - 1);
    EXPECT_EQ(shortText, replayProgram(shortText));
    // Twice the length that would be split, yet unchanged: a text with its own main() can't be
    // wrapped in another one.
    const QString withMain = statement.repeated(4 * g_replayStatementsPerFunction) + QStringLiteral("void main(){}");
    EXPECT_EQ(withMain, replayProgram(withMain));
    // One statement more than the short text, which makes exactly two functions' worth, the first
    // length that is rewritten.
    const QString longText = shortText + statement;
    EXPECT_NE(longText, replayProgram(longText));
}

} // namespace
