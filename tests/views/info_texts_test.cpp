// The info texts of every item kind, as golden texts, and the custom property
// section under both settings of the show-unset preference.
#include "app/Settings.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/MetaWorld.h"
#include "views/itemInfoTexts.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace {

// Gives each test its own document and backup folder, and puts the display preferences back
// afterwards. GoogleTest builds a new InfoScene for each TEST_F, so no items carry over from one
// test to the next and the golden texts can name fixed ids.
struct InfoScene : ::testing::Test
{
    // The initialisers copy the globals before the body changes them. doc is a member too, so it
    // is already constructed when the body runs; only what it reads from these globals later sees
    // the new values.
    InfoScene() : m_backups(g_backupFolderLocation), m_degrees(g_angleDisplayDegrees), m_unset(g_showUnsetCustomPropertiesInTooltips)
    {
        g_backupFolderLocation = m_dir.path();
        g_enableCommandRecording = false;
    }
    // Runs before the members are destroyed, so the backup path no longer names the folder of
    // m_dir by the time QTemporaryDir deletes it. A failed ASSERT only returns from the test body,
    // so the preferences are put back then as well.
    ~InfoScene() override
    {
        g_backupFolderLocation = m_backups;
        g_angleDisplayDegrees = m_degrees;
        g_showUnsetCustomPropertiesInTooltips = m_unset;
    }
    // The golden texts expect bodies added with -1 to get ids from 1 upwards in order of creation,
    // so adding or reordering bodies in a test changes its expected Id lines. fromUtf8 copies the
    // text, so json need only live for the call.
    MetaBody* body(const char* json)
    {
        MetaBody* b = doc.addBody(-1, QString::fromUtf8(json));
        doc.reconstructB2Fixtures();
        return b;
    }
    // The JSON names its bodies by id, so both must be added first. Joints are numbered apart from
    // bodies: the first joint is expected to have Id 1 although three bodies already exist.
    MetaJoint* joint(const QString& json) { return doc.addJoint(-1, json); }

    // Declared before doc and therefore destroyed after it, so the folder still exists while the
    // document is torn down.
    QTemporaryDir m_dir;
    QString m_backups;
    bool m_degrees, m_unset;
    EditorDocument doc;
};

// A 2 by 2 square: area 4 times density 2 gives the mass of 8 in the fixture text. The mask is
// 2^32 - 1, which does not fit a signed 32-bit integer, so its golden line also checks that it is
// printed unsigned.
const char* const s_box = R"({"name":"f1","density":2,"restitution":0.25,"friction":0.5,)"
                          R"("filter-categoryBits":65535,"filter-maskBits":4294967295,"filter-groupIndex":-2,)"
                          R"("vertices":{"x":[-1,1,1,-1],"y":[-1,-1,1,1]},"shapes":[{"type":"polygon"}]})";

// Takes a callable instead of a finished text because the preference has to be on while the text
// is built. Afterwards it sets the preference to false, not to its earlier value, which suits
// callers that work in radians otherwise.
QString degrees(const std::function<QString()>& text)
{
    g_angleDisplayDegrees = true;
    const QString t = text();
    g_angleDisplayDegrees = false;
    return t;
}

// Builds one scene with an item of each kind, then compares whole texts, so a change in wording,
// line order, colour or number format fails the row concerned. Bodies come first because the
// joints refer to their ids.
TEST_F(InfoScene, GoldenTextsPerKind)
{
    // Fixes the unit, whatever the preference was before: rows that do not go through degrees()
    // expect radians.
    g_angleDisplayDegrees = false;
    // Has no fixtures, which turns the last line of its text red. The angle of 0.5 is expected as
    // 0.5 radians in one row and as 0.5 * 180 / pi = 28.6479 degrees in another, while the angular
    // velocity reads 1 in both.
    MetaBody* lone = body(R"({"name":"lone","type":"dynamic","position":{"x":1.5,"y":-2},"angle":0.5,)"
                          R"("angularVelocity":1,"gravityScale":0.5,"bullet":true})");
    // f2 has vertices but no shapes entry, and its mass and density are expected as n/a although a
    // density of 1 is given. The filter and friction values it leaves out show the defaults. The
    // temporary string behind c_str() lives until the end of the statement, long enough for body()
    // to copy it.
    MetaBody* ground = body((std::string(R"({"name":"ground","type":"static","fixture":[)") + s_box
                             + R"(,{"name":"f2","density":1,"vertices":{"x":[0,1,0],"y":[0,0,1]}}]})")
                                .c_str());
    // Reuses s_box, so the scene holds two fixtures named f1, one on ground and one here. The
    // position of 3, 0 appears again as the AnchorB position of the hinge, whose JSON gives no
    // anchors.
    MetaBody* wheel = body((std::string(R"({"name":"wheel","type":"kinematic","position":{"x":3,"y":0},"fixture":[)")
                            + s_box + "]}")
                               .c_str());
    // The ids are asked from the document, not written out, so the joints stay attached to the
    // right bodies if the order above changes. The result is a JSON fragment that replaces %1 in
    // each joint below.
    const QString ids = QStringLiteral(R"("bodyA":%1,"bodyB":%2)").arg(doc.getIDOfBody(ground)).arg(doc.getIDOfBody(wheel));
    // The limits of -0.5 and 0.5 radians read -28.6479 and 28.6479 deg, a range of 57.2958 deg,
    // under either preference. Both bodies have angle 0, so the joint angle is 0 - 0 - 0.1
    // radians, or -5.72958 deg. Only the two speeds change their unit.
    MetaJoint* revolute = joint(QStringLiteral(R"({"type":"revolute","name":"hinge",%1,"enableLimit":true,"referenceAngle":0.1,)"
                                               R"("lowerLimit":-0.5,"upperLimit":0.5,"enableMotor":true,"motorSpeed":1,"maxMotorTorque":3})")
                                    .arg(ids));
    // The referenceAngle of a motor joint is expected under the label "Angular offset", unlike the
    // revolute and weld joints, which show it as "Reference angle".
    MetaJoint* motor = joint(QStringLiteral(R"({"type":"motor","name":"m",%1,"maxForce":2,"maxTorque":4,)"
                                            R"("correctionFactor":0.5,"referenceAngle":0.75})")
                                 .arg(ids));
    MetaJoint* weld = joint(QStringLiteral(R"({"type":"weld","name":"w",%1,"referenceAngle":0.25,"frequency":4,"dampingRatio":0.5})").arg(ids));
    ItemSet<MetaItem> fixtures;
    doc.getMetaFixturesForBody(ground, fixtures);
    // The name is not unique, since wheel has an f1 too. The rows for the fixture and the vertex
    // rely on getting the one on ground: they expect Id 1, body ground and a world position equal
    // to the local one.
    MetaFixture* f1 = doc.getFixtureByName("f1");
    MetaFixture* f2 = doc.getFixtureByName("f2");
    // Stops the test here if an item was not created, before the rows below hand a null pointer to
    // the text functions.
    ASSERT_TRUE(lone && ground && wheel && revolute && motor && weld && f1 && f2);
    // The golden text expects 0 x 0 pixels for this file path, and the numeric filter value 1 is
    // shown as true.
    MetaImage* image = doc.addImage(-1, QStringLiteral(R"({"name":"pic","file":"/pics/a.png","center":{"x":1,"y":2},)"
                                                       R"("angle":1,"scale":3,"opacity":0.5,"flip":true,"filter":1,"renderOrder":2.5})"));
    // Only the name, file and output size are given, so the remaining lines of its golden text pin
    // the defaults, such as a height of 1 and an opacity of 1.
    MetaSampler* sampler = doc.addSampler(-1, QStringLiteral(R"({"name":"s","file":"/pics/out.png","outputWidth":64,"outputHeight":32})"));
    MetaObject* object = doc.addObject(-1, QStringLiteral(R"({"name":"o","file":"/scenes/sub.kelp","position":{"x":4,"y":5},"angle":0.5,"flip":true})"));
    ASSERT_TRUE(image && sampler && object);

    // Each text is a lambda that runs only in the loop below, so a row can switch the preference
    // for itself without touching its neighbours. The lambdas capture by reference, so the
    // pointers above must keep their values until the loop ends. Some rows call the general text()
    // and others the function for one kind.
    const struct {
        const char* name;
        std::function<QString()> text;
        QString expected;
    } rows[] = {
        {"body without fixtures", [&] { return itemInfo::text(&doc, lone); }, QStringLiteral(
             "Name: lone"
             "<br />Type: <span style=\"color:#997777\"> dynamic</span>"
             "<br />Id: 1"
             "<br />Mass: 0"
             "<br />Linear damping: 0"
             "<br />Angular damping: 0"
             "<br />Gravity scale: 0.5"
             "<br />Fixed rotation: false"
             "<br />Bullet: true"
             "<br />Sleeping allowed: true<span style=\"color:#0000ff\">"
             "<br />"
             "<br />Current state:"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Position: 1.5, -2"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Angle: 0.5 radians"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Linear velocity: 0, 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Angular velocity: 1"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Awake: false"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Active: true</span>"
             "<br />"
             "<br /><span style=\"color:#ff0000\">Fixtures: 0</span>")},
        {"static body", [&] { return itemInfo::text(&doc, ground); }, QStringLiteral(
             "Name: ground"
             "<br />Type: <span style=\"color:#559955\"> static</span>"
             "<br />Id: 2"
             "<br />Mass: 0"
             "<br />Linear damping: 0"
             "<br />Angular damping: 0"
             "<br />Gravity scale: 1"
             "<br />Fixed rotation: false"
             "<br />Bullet: false"
             "<br />Sleeping allowed: true<span style=\"color:#0000ff\">"
             "<br />"
             "<br />Current state:"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Position: 0, 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Angle: 0 radians"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Linear velocity: 0, 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Angular velocity: 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Awake: false"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Active: true</span>"
             "<br />"
             "<br />Fixtures: 2")},
        {"kinematic body", [&] { return itemInfo::body(&doc, wheel); }, QStringLiteral(
             "Name: wheel"
             "<br />Type: <span style=\"color:#555599\"> kinematic</span>"
             "<br />Id: 3"
             "<br />Mass: 0"
             "<br />Linear damping: 0"
             "<br />Angular damping: 0"
             "<br />Gravity scale: 1"
             "<br />Fixed rotation: false"
             "<br />Bullet: false"
             "<br />Sleeping allowed: true<span style=\"color:#0000ff\">"
             "<br />"
             "<br />Current state:"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Position: 3, 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Angle: 0 radians"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Linear velocity: 0, 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Angular velocity: 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Awake: false"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Active: true</span>"
             "<br />"
             "<br />Fixtures: 1")},
        {"fixture", [&] { return itemInfo::text(&doc, f1); }, QStringLiteral(
             "Name: f1"
             "<br />Id: 1"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Vertices: 4"
             "<br />Body: ground"
             "<br />Mass: 8"
             "<br />Density: 2"
             "<br />Restitution: 0.25"
             "<br />Friction: 0.5"
             "<br />Category bits: 65535"
             "<br />Mask bits: 4294967295"
             "<br />Group index: -2"
             "<br />Sensor: false")},
        {"fixture without mass", [&] { return itemInfo::text(&doc, f2); }, QStringLiteral(
             "Name: f2"
             "<br />Id: 2"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Vertices: 3"
             "<br />Body: ground<span style=\"color:#c0c0c0\">"
             "<br />Mass: n/a"
             "<br />Density: n/a</span>"
             "<br />Restitution: 0"
             "<br />Friction: 0"
             "<br />Category bits: 1"
             "<br />Mask bits: 65535"
             "<br />Group index: 0"
             "<br />Sensor: false")},
        {"revolute joint", [&] { return itemInfo::text(&doc, revolute); }, QStringLiteral(
             "Name: hinge"
             "<br />Id: 1"
             "<br />Type: revolute"
             "<br />BodyA: ground"
             "<br />BodyB: wheel"
             "<br />Collide connected: false"
             "<br />Reference angle: 0.1"
             "<br />Limit enabled: true"
             "<br />Lower limit: -28.6479 deg"
             "<br />Upper limit: 28.6479 deg"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;(movement range: 57.2958 deg)"
             "<br />Motor enabled: true"
             "<br />Motor speed: 1 radians/sec"
             "<br />Max motor torque: 3<span style=\"color:#0000ff\">"
             "<br />"
             "<br />Current state:"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;AnchorA position: 0, 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;AnchorB position: 3, 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Joint angle: -5.72958 deg"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Joint speed: 0 radians/sec</span>")},
        {"motor joint", [&] { return itemInfo::text(&doc, motor); }, QStringLiteral(
             "Name: m"
             "<br />Id: 2"
             "<br />Type: motor"
             "<br />BodyA: ground"
             "<br />BodyB: wheel"
             "<br />Collide connected: false"
             "<br />Linear offset: 0, 0"
             "<br />Angular offset: 0.75"
             "<br />Max force: 2"
             "<br />Max torque: 4"
             "<br />Correction factor: 0.5")},
        {"weld joint", [&] { return itemInfo::text(&doc, weld); }, QStringLiteral(
             "Name: w"
             "<br />Id: 3"
             "<br />Type: weld"
             "<br />BodyA: ground"
             "<br />BodyB: wheel"
             "<br />Collide connected: false"
             "<br />Reference angle: 0.25"
             "<br />Frequency: 4 Hz"
             "<br />Damping ratio: 0.5")},
        {"vertex", [&] { return itemInfo::vertex(&doc, MetaVertex(f1, 2)); }, QStringLiteral(
             "Owning fixture: f1"
             "<br />Index: 2"
             "<br />Local position: 1, 1<span style=\"color:#0000ff\">"
             "<br />"
             "<br />Current state:"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;World position: 1, 1</span>")},
        {"image", [&] { return itemInfo::text(&doc, image); }, QStringLiteral(
             "Name: pic"
             "<br />Id: 1"
             "<br />File: /pics/a.png"
             "<br />Pixel dimensions: 0 x 0"
             "<br />Center: 1, 2"
             "<br />Angle: 1 radians"
             "<br />Scale: 3"
             "<br />Opacity: 0.5"
             "<br />Flip: true"
             "<br />Filter: true"
             "<br />Render order: 2.5")},
        {"sampler", [&] { return itemInfo::text(&doc, sampler); }, QStringLiteral(
             "Name: s"
             "<br />Id: 1"
             "<br />File: /pics/out.png"
             "<br />Output dimensions: 64 x 32"
             "<br />Center: 0, 0"
             "<br />Angle: 0 radians"
             "<br />Height (world units): 1"
             "<br />Output opacity: 1"
             "<br />Output flip: false"
             "<br />Auto update edges: false"
             "<br />Use color edges: false")},
        {"object", [&] { return itemInfo::text(&doc, object); }, QStringLiteral(
             "Name: o"
             "<br />Id: 1"
             "<br />File: /scenes/sub.kelp"
             "<br />Center: 4, 5"
             "<br />Angle: 0.5 radians"
             "<br />Flip: true")},
        {"world", [&] { return itemInfo::text(&doc, doc.getMetaWorld()); }, QStringLiteral("Error - getTooltipText")},
        // Angles with a unit follow the preference; limits, joint angles and
        // the angular velocity do not.
        {"body in degrees", [&] { return degrees([&] { return itemInfo::body(&doc, lone); }); }, QStringLiteral(
             "Name: lone"
             "<br />Type: <span style=\"color:#997777\"> dynamic</span>"
             "<br />Id: 1"
             "<br />Mass: 0"
             "<br />Linear damping: 0"
             "<br />Angular damping: 0"
             "<br />Gravity scale: 0.5"
             "<br />Fixed rotation: false"
             "<br />Bullet: true"
             "<br />Sleeping allowed: true<span style=\"color:#0000ff\">"
             "<br />"
             "<br />Current state:"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Position: 1.5, -2"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Angle: 28.6479 degrees"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Linear velocity: 0, 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Angular velocity: 1"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Awake: false"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Active: true</span>"
             "<br />"
             "<br /><span style=\"color:#ff0000\">Fixtures: 0</span>")},
        {"revolute joint in degrees", [&] { return degrees([&] { return itemInfo::joint(&doc, revolute); }); }, QStringLiteral(
             "Name: hinge"
             "<br />Id: 1"
             "<br />Type: revolute"
             "<br />BodyA: ground"
             "<br />BodyB: wheel"
             "<br />Collide connected: false"
             "<br />Reference angle: 0.1"
             "<br />Limit enabled: true"
             "<br />Lower limit: -28.6479 deg"
             "<br />Upper limit: 28.6479 deg"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;(movement range: 57.2958 deg)"
             "<br />Motor enabled: true"
             "<br />Motor speed: 57.2958 degrees/sec"
             "<br />Max motor torque: 3<span style=\"color:#0000ff\">"
             "<br />"
             "<br />Current state:"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;AnchorA position: 0, 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;AnchorB position: 3, 0"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Joint angle: -5.72958 deg"
             "<br />&nbsp;&nbsp;&nbsp;&nbsp;Joint speed: 0 degrees/sec</span>")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Compared as std::string so that a failure prints readable text. EXPECT lets the
        // remaining rows run after a mismatch, and the trace above names the row.
        EXPECT_EQ(row.expected.toStdString(), row.text().toStdString());
    }
}

// The namespace is fixed to "body", so these definitions apply to bodies and not to fixtures; the
// last check of the test below depends on that.
CustomProperty definition(const char* shortName, const char* displayName, _customPropertyType type)
{
    CustomProperty p;
    p.setNamespace(QStringLiteral("body"));
    p.setShortName(QLatin1String(shortName));
    p.setDisplayName(QLatin1String(displayName));
    p.setType(type);
    return p;
}

// Values by type in display-name order; unset definitions only with the
// preference, and then even with no value at all.
TEST_F(InfoScene, CustomPropertySection)
{
    QString error;
    // The definitions are added in reverse order of their display names, so the expected order of
    // Alive, Hit points, Offset, Tint cannot come from the order of adding.
    ASSERT_TRUE(doc.addCustomProperty(definition("tint", "Tint", CPT_COLOR), error)) << error.toStdString();
    ASSERT_TRUE(doc.addCustomProperty(definition("offset", "Offset", CPT_VEC2), error));
    ASSERT_TRUE(doc.addCustomProperty(definition("hp", "Hit points", CPT_INT), error));
    // No body below gets a value for this one, so it appears only while the preference is on, as a
    // name with nothing after the colon.
    ASSERT_TRUE(doc.addCustomProperty(definition("alive", "Alive", CPT_BOOL), error));
    MetaBody* set = body(R"({"name":"set"})");
    MetaBody* bare = body(R"({"name":"bare"})");
    // Belongs to the body that does have values, which shows that a fixture's section does not
    // take over those of its body.
    MetaFixture* none = doc.body_addFixture(set, -1, QStringLiteral(R"({"vertices":{"x":[0,1,0],"y":[0,0,1]}})"));
    set->setCustomProperty_color(QStringLiteral("tint"), QColor(255, 128, 0, 255));
    set->setCustomProperty_vec2(QStringLiteral("offset"), b2Vec2(1.5f, -2));
    set->setCustomProperty_int(QStringLiteral("hp"), 5);
    // Opens a span that the section closes after its last entry, so each expected text below ends
    // in </span>.
    const QString head = QStringLiteral("<span style=\"color:#b2ab00\"><br /><br />Custom properties");
    const QString pad = QStringLiteral("<br />&nbsp;&nbsp;&nbsp;&nbsp;");

    g_showUnsetCustomPropertiesInTooltips = false;
    EXPECT_EQ(head + pad + "Hit points: 5" + pad + "Offset: 1.5, -2" + pad + "Tint: 255, 128, 0, 255</span>",
              itemInfo::customProperties(&doc, set));
    // With nothing to list, even the heading is left out. A null QString equals an empty one, so
    // either result passes.
    EXPECT_EQ(QString(), itemInfo::customProperties(&doc, bare));
    EXPECT_EQ(QString(), itemInfo::customProperties(&doc, none));

    g_showUnsetCustomPropertiesInTooltips = true;
    EXPECT_EQ(head + pad + "Alive: " + pad + "Hit points: 5" + pad + "Offset: 1.5, -2" + pad
                  + "Tint: 255, 128, 0, 255</span>",
              itemInfo::customProperties(&doc, set));
    EXPECT_EQ(head + pad + "Alive: " + pad + "Hit points: " + pad + "Offset: " + pad + "Tint: </span>",
              itemInfo::customProperties(&doc, bare));
    // No definitions for fixtures: the heading alone.
    EXPECT_EQ(head + "</span>", itemInfo::customProperties(&doc, none));
}

} // namespace
