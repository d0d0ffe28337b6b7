#include "scriptHostScene.h"

#include "document/CustomProperty.h"
#include "items/MetaBody.h"

#include <json/json.h>

#include <QUndoStack>

#include <functional>

namespace {

const char* const s_square =
    R"({"density":1,"friction":0.25,"name":"deck","vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]})";

// The scene file's text and the selection, with the fixtures built as the
// editor builds them after each script.
std::string sceneText(EditorDocument& doc)
{
    doc.reconstructB2Fixtures();
    Json::Value all = doc.writeMetaworld(QString());
    for (MetaItem* item : doc.getSelectedItems(MetaItem::MIT_BODY))
        all["selected bodies"].append((Json::UInt)doc.getIDOfItem(item));
    all["cursor"].append(doc.getCursorPosition().x);
    all["cursor"].append(doc.getCursorPosition().y);
    return all.toStyledString();
}

// Bodies 1 and 2 (body 2 selected), body 1 with a fixture and custom values,
// the world with one, a body definition with combobox entries; with the
// other kinds, also a joint, an image, a sampler and an object, each ID 1.
struct RoundTripScene : ScriptHost
{
    explicit RoundTripScene(bool otherKinds)
    {
        Recording off(false);
        MetaBody* one = body(1, R"({"type":"dynamic","name":"hull","position":{"x":1,"y":2},"angle":0.5,"awake":true})");
        body(2, R"({"type":"static","name":"ground"})");
        doc.body_addFixture(one, 1, QString::fromUtf8(s_square));
        doc.setCustomPropertyValue_float(one, "speed", 1.5f);
        doc.setCustomPropertyValue_int(one, "n", 3);
        doc.setCustomPropertyValue_color(one, "tint", QColor(254, 3, 128, 1));
        doc.setCustomPropertyValue_string(nullptr, "title", "it's");
        CustomProperty speed;
        speed.setNamespace("body");
        speed.setShortName("speed");
        speed.setDisplayName("Speed");
        speed.setType(CPT_FLOAT);
        QString error;
        doc.addCustomProperty(speed, error);
        doc.insertCustomPropertyComboboxEntry("body", "speed", "1.5", -1);
        std::set<MetaItem*> selected{doc.getBodyByID(2)};
        doc.selectItems(selected, ST_REPLACE, MetaItem::MIT_BODY);
        if (otherKinds) {
            doc.addJoint(1, R"({"type":"revolute","bodyA":1,"bodyB":2})");
            doc.addImage(QString(), b2Vec2(1, 1));
            doc.addSampler(b2Vec2(2, 2));
            doc.addObject(QString(), b2Vec2(3, 3));
        }
        withNatives();
    }
};

// Every recorded edit replays through the script host: undo gives back the
// scene as it was and redo the scene after the edit, bit for bit in the
// editor format. Each row's edit is a script, so it records through the
// same functions its texts replay through.
TEST(UndoRoundTrip, EveryEditRoundTripsThroughTheHost)
{
    const QString square = QString::fromUtf8(s_square);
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
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RoundTripScene scene(row.otherKinds);
        EditorDocument& doc = scene.doc;
        Recording recording(true);
        const std::string before = sceneText(doc);
        ASSERT_TRUE(scene.run(row.script));
        const std::string after = sceneText(doc);
        ASSERT_NE(before, after);
        const int steps = doc.getUndoStack()->count();
        ASSERT_EQ(1, steps);
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(before, sceneText(doc));
        ASSERT_TRUE(doc.redo());
        EXPECT_EQ(after, sceneText(doc));
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(before, sceneText(doc));
        EXPECT_EQ(steps, doc.getUndoStack()->count());
    }
}

} // namespace
