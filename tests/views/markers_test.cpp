/*
 * Checks the markers drawn for joints, bodies and objects by recording the drawing instead of
 * looking at pixels. A GLRecorder is put in scope, a drawing function runs, and the recorded
 * primitives are compared by mode, vertex count, position, colour, line width and stipple. Most
 * joint tests build a JointWorld, choose markers with a Switches and pass both through drawJoint.
 * The results are read by index, so the order of drawing is part of what is tested. The last test
 * loads scenes from files in a temporary folder.
 */
#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaObject.h"
#include "support/LogCapture.h"
#include "views/glcalls.h"
#include "views/markers.h"
#include "views/rendering.h"

#include "items/fixtureScene.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The three channels differ and none matches the warning red, so a marker that takes the wrong
// colour shows up in a comparison.
const QColor s_color(10, 200, 30, 255);
// Expected for limit lines whose upper angle lies below the lower one.
const QColor s_red(255, 0, 0, 255);

// Readable names keep failure messages short; a mode outside the list comes out as its number, so
// it still fails the comparison visibly instead of being lost.
std::string modeName(GLenum mode)
{
    switch (mode) {
    case GL_POINTS: return "POINTS";
    case GL_LINES: return "LINES";
    case GL_LINE_LOOP: return "LINE_LOOP";
    case GL_LINE_STRIP: return "LINE_STRIP";
    case GL_TRIANGLE_FAN: return "TRIANGLE_FAN";
    default: return std::to_string(mode);
    }
}

// Reduces a drawing to one "MODE:count" string per primitive, in drawing order, such as "LINES:2"
// for a single segment. Tests assert on this list first, which makes the indexed accesses after it
// valid.
std::vector<std::string> shapeOf(const std::vector<GLPrimitive>& primitives)
{
    std::vector<std::string> result;
    for (const GLPrimitive& p : primitives)
        result.push_back(modeName(p.mode) + ":" + std::to_string(p.vertices.size()));
    return result;
}

::testing::AssertionResult near(b2Vec2 a, b2Vec2 b, float tolerance = 1e-4f)
{
    // The tolerance holds for each axis on its own, not for the distance. A NaN coordinate makes
    // the comparison false and so counts as a failure.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

// Measures from the first vertex to the second, so the primitive needs at least two vertices, and
// the result is the whole length only for a single segment.
float lengthOf(const GLPrimitive& line)
{
    return (line.vertices[1].position - line.vertices[0].position).Length();
}

// Two dynamic bodies, A at (0, 0) and B at (3, 1), and joints between them.
struct JointWorld
{
    JointWorld()
    {
        // One definition is reused for the three bodies, so each one inherits what was set before
        // it: A keeps the default origin, B changes the position, and the ground changes both type
        // and position.
        b2BodyDef def;
        def.type = b2_dynamicBody;
        a = world.CreateBody(&def);
        def.position.Set(3, 1);
        b = world.CreateBody(&def);
        def.type = b2_staticBody;
        def.position.Set(0, -5);
        ground = world.CreateBody(&def);
        // CreateFixture copies the shape, so one local circle can serve both bodies. The density
        // of 1 gives the dynamic bodies their mass; the ground gets no fixture.
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        a->CreateFixture(&circle, 1);
        b->CreateFixture(&circle, 1);
    }
    // Fills in the bodies and creates the joint; a null body stands for A or B respectively.
    // Anchors and other settings must already be in the definition.
    template <typename Def>
    b2Joint* create(Def& def, b2Body* first = nullptr, b2Body* second = nullptr)
    {
        def.bodyA = first ? first : a;
        def.bodyB = second ? second : b;
        return world.CreateJoint(&def);
    }
    // Initialize takes the local anchors and the reference angle from where the bodies are at this
    // moment. A test that wants a turned body A must turn it before this call, and one that wants
    // the anchors apart must move a body after it.
    b2Joint* revolute(b2Vec2 anchor, bool limit = false, float lower = 0, float upper = 0)
    {
        b2RevoluteJointDef def;
        def.Initialize(a, b, anchor);
        def.enableLimit = limit;
        def.lowerAngle = lower;
        def.upperAngle = upper;
        return world.CreateJoint(&def);
    }
    // The axis is world x through the origin. B's local anchor becomes (-3, -1), so the
    // translation starts at 0 and the limits count from there.
    b2Joint* prismatic(bool limit, float lower = 0, float upper = 0)
    {
        b2PrismaticJointDef def;
        def.Initialize(a, b, b2Vec2(0, 0), b2Vec2(1, 0));
        def.enableLimit = limit;
        def.lowerTranslation = lower;
        def.upperTranslation = upper;
        return world.CreateJoint(&def);
    }
    // Both anchors are the body origins, so with the bodies at their starting places the anchors
    // are the square root of 10 apart, whatever maxLength says.
    b2Joint* rope(float maxLength)
    {
        b2RopeJointDef def;
        def.localAnchorA.SetZero();
        def.localAnchorB.SetZero();
        def.maxLength = maxLength;
        return create(def);
    }

    // The world owns the bodies and joints, so their pointers are valid only while the JointWorld
    // lives. No test here steps it: bodies moved with SetTransform stay there, and the joints do
    // not pull them back.
    b2World world{b2Vec2(0, 0)};
    b2Body* a;
    b2Body* b;
    b2Body* ground;
};

// What drawJoint passes on. The markers start switched off, so a test turns on just what it
// examines and the recorded list holds nothing else.
struct Switches
{
    // 0 moves neither end, 1 moves end A and 2 moves end B. The move matrix applies to the end
    // chosen here, and the same choice decides which end is drawn in the given colour.
    int movedEnds = 0;
    b2Mat33 move = g_identityMat;
    bool anchorLines = false, icons = false, limits = false, bodyNubs = false, disjoint = false, dashed = false;
    // The icon and nub sizes are in world units, while ppu is the number of pixels a unit; markers
    // that keep their size on screen divide by it.
    float iconSize = 0.1f, bodyNubSize = 0.2f, ppu = 100;
};

// Records one drawing of the joint. Each call also checks that the function cleans up after
// itself: a stipple left enabled or a matrix left pushed would spoil whatever is drawn next, so
// these checks run for each joint test without being repeated there.
std::vector<GLPrimitive> drawJoint(b2Joint* joint, const Switches& s)
{
    GLRecorder recorder;
    drawJointNub_b2Joint(nullptr, joint, nullptr, nullptr, s.movedEnds, s.move, s_color, s.anchorLines, s.icons,
                         s.limits, s.iconSize, s.bodyNubSize, s.ppu, g_identityMat, s.bodyNubs, s.disjoint, s.dashed);
    EXPECT_FALSE(recorder.isEnabled(GL_LINE_STIPPLE));
    EXPECT_EQ(recorder.matrixDepth(), 0);
    return recorder.primitives();
}

TEST(JointIcon, EveryTypeItsSymbol)
{
    // A filled fan, its outline and the centre point, with one more line across the circle. The
    // wheel icon takes the square or the circle according to its variant.
    const std::vector<std::string> circle = {"TRIANGLE_FAN:20", "LINE_LOOP:18", "LINES:2", "POINTS:1"};
    const std::vector<std::string> square = {"TRIANGLE_FAN:4", "LINE_LOOP:4", "POINTS:1"};
    const struct
    {
        b2JointType type;
        int variant;
        std::vector<std::string> drawn;
    } cases[] = {
        {e_revoluteJoint, 0, {"LINES:32", "LINES:8", "POINTS:1"}},
        {e_prismaticJoint, 0, square},
        {e_wheelJoint, 0, square},
        {e_wheelJoint, 1, circle},
        {e_distanceJoint, 0, circle},
        {e_ropeJoint, 0, circle},
        {e_weldJoint, 0, {"LINE_LOOP:32", "POINTS:1"}},
        {e_frictionJoint, 0, {"LINES:8", "LINES:8", "LINES:8"}},
        {e_motorJoint, 0, {"LINES:12", "LINES:12", "LINES:12", "LINES:12"}},
        {e_pulleyJoint, 0, {}},
        {e_mouseJoint, 0, {}},
        {e_gearJoint, 0, {}},
    };
    for (const auto& c : cases) {
        for (bool dashed : {false, true}) {
            SCOPED_TRACE(std::to_string(c.type) + " variant " + std::to_string(c.variant) + (dashed ? " dashed" : ""));
            GLRecorder recorder;
            drawJointIcon(c.type, b2Vec2(2, 3), s_color, 0.5f, c.variant, dashed);
            std::vector<std::string> drawn = c.drawn;
            // The dashed arc has the same 16 segments: 32 vertices as separate lines, 17 as one
            // strip. OpenGL restarts the stipple pattern at each separate segment but carries it
            // on along a strip, so short segments could not show the dashes properly.
            if (dashed && c.type == e_revoluteJoint)
                drawn[0] = "LINE_STRIP:17";
            EXPECT_EQ(shapeOf(recorder.primitives()), drawn);
            for (size_t i = 0; i < recorder.primitives().size(); ++i) {
                const GLPrimitive& p = recorder.primitives()[i];
                // Lines and points carry the full colour, while the fill of an icon takes its
                // halfColor.
                if (p.mode != GL_TRIANGLE_FAN)
                    EXPECT_EQ(p.vertices[0].color, s_color);
                else if (p.vertices.size() != 18)
                    EXPECT_EQ(p.vertices[0].color, halfColor(s_color));
                // The centre point has a fixed size and sits exactly at the position passed in,
                // whatever the icon's radius of 0.5.
                if (p.mode == GL_POINTS) {
                    EXPECT_EQ(p.pointSize, 5);
                    EXPECT_TRUE(near(p.vertices[0].position, b2Vec2(2, 3)));
                } else if (p.mode != GL_TRIANGLE_FAN) {
                    // Everything is dashed, except the hooks of the revolute icon.
                    const bool hooks = c.type == e_revoluteJoint && i == 1;
                    // 0x0F0F switches four pixels on and four off; a recorded stipple of 0 means a
                    // solid line.
                    EXPECT_EQ(p.stipple, dashed && !hooks ? 0x0F0F : 0);
                }
            }
            EXPECT_FALSE(recorder.isEnabled(GL_LINE_STIPPLE));
        }
    }
}

TEST(JointNub, PulleyMouseAndGearJointsDrawNothing)
{
    JointWorld scene;
    b2PulleyJointDef pulley;
    pulley.Initialize(scene.a, scene.b, b2Vec2(0, 5), b2Vec2(3, 5), b2Vec2(0, 0), b2Vec2(3, 1), 1);
    b2MouseJointDef mouse;
    mouse.target.Set(3, 1);
    mouse.maxForce = 10;
    // Box2D builds a gear joint on two existing revolute or prismatic joints, so these two have to
    // be created before it.
    b2Joint* first = scene.revolute(b2Vec2(0, 0));
    b2RevoluteJointDef pin;
    pin.Initialize(scene.ground, scene.b, b2Vec2(3, 1));
    b2Joint* second = scene.world.CreateJoint(&pin);
    b2GearJointDef gear;
    gear.joint1 = first;
    gear.joint2 = second;
    gear.ratio = 1;
    b2Joint* joints[] = {scene.create(pulley), scene.create(mouse, scene.ground, scene.b),
                         scene.create(gear, scene.a, scene.b)};
    // With these markers asked for, an empty drawing can only come from the joint's type and not
    // from a switch that was left off.
    Switches all;
    all.anchorLines = all.icons = all.limits = all.bodyNubs = all.disjoint = true;
    for (b2Joint* joint : joints)
        EXPECT_TRUE(drawJoint(joint, all).empty()) << joint->GetType();
}

TEST(JointNub, RevoluteWarningLineShowsAnchorsApart)
{
    JointWorld scene;
    b2Joint* joint = scene.revolute(b2Vec2(1, 0));
    Switches s;
    s.disjoint = true;
    std::vector<GLPrimitive> drawn = drawJoint(joint, s);
    ASSERT_EQ(shapeOf(drawn), std::vector<std::string>{"LINES:2"});
    EXPECT_FLOAT_EQ(lengthOf(drawn[0]), 0); // together: nothing to see

    // Moving B two units to the right carries its anchor from (1, 0) to (3, 0), while A's stays at
    // (1, 0). The warning line must therefore be 2 long.
    scene.b->SetTransform(b2Vec2(5, 1), 0);
    drawn = drawJoint(joint, s);
    ASSERT_EQ(shapeOf(drawn), std::vector<std::string>{"LINES:2"});
    EXPECT_EQ(drawn[0].vertices[0].color, g_disjointMarkerColor);
    EXPECT_EQ(drawn[0].stipple, 0xF0F0);
    EXPECT_EQ(drawn[0].lineWidth, 1);
    EXPECT_TRUE(near(drawn[0].vertices[0].position, joint->GetAnchorB()));
    EXPECT_TRUE(near(drawn[0].vertices[1].position, joint->GetAnchorA()));
    EXPECT_NEAR(lengthOf(drawn[0]), 2, 1e-4);
}

TEST(JointNub, RevoluteLimits)
{
    const struct
    {
        const char* name;
        float lower, upper;
        QColor color;
        float width;
    } cases[] = {
        {"in order", -0.5f, 1, s_color, 1},
        {"upper below lower: red and wide", 1, -1, s_red, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JointWorld scene;
        // A is turned before the joint is made, which proves that limits are drawn from A's own
        // direction and not from world x: a lower limit of -0.5 must appear at -0.25.
        scene.a->SetTransform(b2Vec2(0, 0), 0.25f);
        b2Joint* joint = scene.revolute(b2Vec2(1, 0), true, c.lower, c.upper);
        Switches s;
        s.limits = true;
        const float r = s.iconSize;
        const std::vector<GLPrimitive> drawn = drawJoint(joint, s);
        // The order is the range arc, the lower limit with its dot, the upper limit with its dot,
        // and the line for the current position. The indices below depend on it.
        ASSERT_EQ(shapeOf(drawn), (std::vector<std::string>{"LINES:32", "LINES:2", "POINTS:1", "LINES:2", "POINTS:1",
                                                              "LINES:2"}));
        const b2Vec2 centre = joint->GetAnchorB();
        EXPECT_EQ(drawn[0].vertices[0].color, g_jointRangeMarkerColor);
        EXPECT_NEAR((drawn[0].vertices[0].position - centre).Length(), 2.25f * r, 1e-5);
        // The range runs counter-clockwise from the lower to the upper limit, within a turn.
        const b2Vec2 arcStart = drawn[0].vertices[0].position - centre;
        // In the second case the arc still begins at the lower limit, at 0.25 + 1 = 1.25, although
        // the upper one is smaller.
        EXPECT_NEAR(std::atan2(arcStart.y, arcStart.x), 0.25f + c.lower, 1e-4);
        const struct
        {
            size_t index;
            float length, angle;
        } lines[] = {{1, 3 * r, c.lower}, {3, 4.5f * r, c.upper}};
        // The upper line is longer than the lower, 0.45 against 0.3 at this icon size, so the two
        // can be told apart. The expected angles lie between -0.75 and 1.25, within the range of
        // atan2, so they need no wrapping.
        for (const auto& line : lines) {
            const GLPrimitive& p = drawn[line.index];
            EXPECT_EQ(p.vertices[0].color, c.color);
            EXPECT_EQ(p.lineWidth, c.width);
            EXPECT_NEAR(lengthOf(p), line.length, 1e-5);
            const b2Vec2 outer = p.vertices[1].position - centre; // drawn from the centre outward
            EXPECT_NEAR(std::atan2(outer.y, outer.x), 0.25f + line.angle, 1e-4);
            EXPECT_TRUE(near(drawn[line.index + 1].vertices[0].position, p.vertices[1].position)); // dot outside
        }
        EXPECT_EQ(drawn[5].vertices[0].color, g_jointCurrentPositionMarkerColor);
        EXPECT_NEAR(lengthOf(drawn[5]), 3.9f * r, 1e-5);
    }
}

TEST(JointNub, PrismaticAxisWithoutLimitKeepsItsScreenSize)
{
    for (float ppu : {10.0f, 100.0f, 1000.0f}) {
        SCOPED_TRACE(std::to_string(ppu) + " pixels a unit");
        JointWorld scene;
        b2Joint* joint = scene.prismatic(false);
        Switches s;
        s.ppu = ppu;
        const std::vector<GLPrimitive> drawn = drawJoint(joint, s);
        // Two halves of the axis, then four lines for the chevron.
        ASSERT_EQ(shapeOf(drawn), std::vector<std::string>(6, "LINES:2"));
        for (size_t i : {0, 1}) {
            // 320 pixels each way from anchor A, fading out.
            EXPECT_NEAR(lengthOf(drawn[i]) * ppu, 320, 1e-2);
            // The second vertex is the one at the anchor with the full axis colour; the first is
            // the far end, where alpha reaches 0.
            EXPECT_TRUE(near(drawn[i].vertices[1].position, b2Vec2(0, 0)));
            EXPECT_EQ(drawn[i].vertices[1].color, g_jointAxisColor);
            EXPECT_EQ(drawn[i].vertices[0].color.alpha(), 0);
            EXPECT_EQ(drawn[i].stipple, 0xFF9C);
        }
        // The chevron at 40 percent of the +x line, 24 pixels long above 100
        // pixels a unit and 0.24 units below.
        const float expected = ppu > 100 ? 24 / ppu : 0.24f;
        // Both rules give 0.24 at 100 pixels a unit, so the size does not jump there. At 1000 it
        // is 0.024 units, still 24 pixels; at 10 it stays 0.24 units, which is just 2.4 pixels.
        for (size_t i = 2; i < 6; ++i) {
            const b2Vec2 arm = drawn[i].vertices[0].position - drawn[i].vertices[1].position;
            // The arms run back from their tips, hence the minus sign: the chevron points along
            // +x. Its tips lie at or beyond 128 pixels from the anchor, which is 1.28 units at 100
            // pixels a unit.
            EXPECT_NEAR(-arm.x, expected, 1e-5);
            EXPECT_GE(drawn[i].vertices[1].position.x, 0.4f * 320 / ppu - 1e-4f);
        }
    }
}

// (The engine refuses a prismatic joint whose upper limit is below its lower one.)
TEST(JointNub, PrismaticLimits)
{
    JointWorld scene;
    b2Joint* joint = scene.prismatic(true, -1, 2);
    // B moves by (1, 0.5) from (3, 1), and its local anchor (-3, -1) then falls at (1, 0.5).
    scene.b->SetTransform(b2Vec2(4, 1.5f), 0); // anchor B 1 along the axis and 0.5 off it
    Switches s;
    s.limits = true;
    const float r = s.iconSize;
    const std::vector<GLPrimitive> drawn = drawJoint(joint, s);
    // The axis, the chevron's four lines, the two limit ticks and the position tick.
    ASSERT_EQ(shapeOf(drawn), std::vector<std::string>(8, "LINES:2"));
    EXPECT_EQ(drawn[0].stipple, 0xFF9C);
    EXPECT_EQ(drawn[0].lineWidth, 1);
    EXPECT_EQ(drawn[0].vertices[0].color, g_jointAxisColor);
    // With limits the axis runs from the upper limit at 2 to the lower one at -1 and keeps its
    // full colour at that end, instead of fading out at a fixed length on screen.
    EXPECT_TRUE(near(drawn[0].vertices[0].position, b2Vec2(2, 0)));
    EXPECT_TRUE(near(drawn[0].vertices[1].position, b2Vec2(-1, 0)));
    // Index 5 is the lower limit and 6 the upper; as with revolute limits the upper mark is the
    // longer, 0.6 against 0.4.
    for (size_t i : {5, 6}) {
        EXPECT_EQ(drawn[i].vertices[0].color, g_jointLimitMarkerColor);
        EXPECT_EQ(drawn[i].lineWidth, 1);
    }
    EXPECT_NEAR(lengthOf(drawn[5]), 4 * r, 1e-5);
    EXPECT_NEAR(drawn[5].vertices[0].position.x, -1, 1e-5);
    EXPECT_NEAR(lengthOf(drawn[6]), 6 * r, 1e-5);
    EXPECT_NEAR(drawn[6].vertices[0].position.x, 2, 1e-5);
    // The position tick where anchor B projects onto the axis.
    EXPECT_EQ(drawn[7].vertices[0].color, g_jointCurrentPositionMarkerColor);
    // The tick is centred on the axis at x = 1, so the 0.5 that the anchor lies off the axis is
    // dropped.
    EXPECT_TRUE(near(0.5f * (drawn[7].vertices[0].position + drawn[7].vertices[1].position), b2Vec2(1, 0)));
    EXPECT_NEAR(lengthOf(drawn[7]), 5 * r, 1e-5);
    // A limit that is on but not asked for draws no axis.
    EXPECT_TRUE(drawJoint(joint, Switches()).empty());
}

TEST(JointNub, RopeLengthMarkerTurnsToAWarningBeyondItsLength)
{
    const struct
    {
        const char* name;
        float ratio; // distance of the anchors over the maximum length
        const QColor* color;
    } cases[] = {
        {"slack", 0.5f, &g_jointLimitMarkerColor},
        {"just within 1.0001", 1.00005f, &g_jointLimitMarkerColor},
        {"beyond 1.0001", 1.0005f, &g_disjointMarkerColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JointWorld scene;
        const float distance = std::sqrt(10.0f);
        // The bodies stay put and the rope's length varies: a ratio of 0.5 makes it twice the
        // distance, about 6.32, and one above 1 makes it shorter than the distance. The two cases
        // around 1.0001 pin the small tolerance before the warning.
        b2Joint* joint = scene.rope(distance / c.ratio);
        Switches s;
        s.disjoint = true;
        const std::vector<GLPrimitive> drawn = drawJoint(joint, s);
        ASSERT_EQ(shapeOf(drawn), (std::vector<std::string>{"LINES:50", "LINES:2", "POINTS:1"}));
        // Compared without alpha, since the rim marker fades; vertex 24 begins the 13th of its 25
        // segments, the middle one.
        EXPECT_EQ(drawn[0].vertices[24].color.rgb(), c.color->rgb());
        // The rim marker fades to its ends and is strongest facing B (a degree beside it).
        EXPECT_EQ(drawn[0].vertices[0].color.alpha(), 0);
        // Integer division: 4608 / 25 gives 184, just under the full 192.
        EXPECT_EQ(drawn[0].vertices[25].color.alpha(), 24 * 192 / 25);
        // The rim lies on the circle around A with the maximum length as its radius.
        EXPECT_NEAR((drawn[0].vertices[25].position - b2Vec2(0, 0)).Length(), distance / c.ratio, 1e-4);
        EXPECT_EQ(drawn[1].vertices[0].color, *c.color);
        EXPECT_TRUE(near(drawn[1].vertices[0].position, joint->GetAnchorB()));
        // The dot lies on the ray from A through B at the maximum length. For the ratio 0.5 that
        // is (6, 2), beyond B; for a rope that is too short it falls just before B.
        EXPECT_TRUE(near(drawn[2].vertices[0].position, (1 / c.ratio) * b2Vec2(3, 1), 1e-4f));
    }
}

TEST(JointNub, RopeStrokesAreCapped)
{
    JointWorld scene;
    // The distance is a million times the icon size set below, so the number of strokes has to be
    // limited for the drawing to stay affordable. The maximum length of 2000 leaves the rope
    // slack.
    scene.b->SetTransform(b2Vec2(1000, 0), 0);
    b2Joint* joint = scene.rope(2000);
    Switches s;
    s.icons = true;
    s.iconSize = 0.001f;
    const std::vector<GLPrimitive> drawn = drawJoint(joint, s);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().mode, GLenum(GL_LINES));
    // Two vertices a stroke, and the strokes are the last primitive drawn.
    EXPECT_EQ(drawn.back().vertices.size(), size_t(2 * s_maxRopeStrokes));
}

TEST(JointNub, MovedEndsInTheColourTheOthersInPlaceAndGrey)
{
    JointWorld scene;
    b2Joint* joint = scene.revolute(b2Vec2(1, 0));
    Switches s;
    s.icons = true;
    s.movedEnds = 1;
    setMat33Translation(s.move, b2Vec2(0, 2));
    const std::vector<GLPrimitive> drawn = drawJoint(joint, s);
    // Each end draws the three primitives of the revolute icon, so indices 2 and 5 are the centre
    // points of the end drawn first and the end drawn second.
    ASSERT_EQ(shapeOf(drawn), (std::vector<std::string>{"LINES:32", "LINES:8", "POINTS:1", "LINES:32", "LINES:8",
                                                          "POINTS:1"}));
    // End B first, where it is and grey; then the moved end A on top.
    EXPECT_TRUE(near(drawn[2].vertices[0].position, b2Vec2(1, 0)));
    EXPECT_EQ(drawn[2].vertices[0].color, g_jointNubColor);
    EXPECT_TRUE(near(drawn[5].vertices[0].position, b2Vec2(1, 2)));
    EXPECT_EQ(drawn[5].vertices[0].color, s_color);

    // Unmoved, both ends are in the colour, A first.
    s.movedEnds = 0;
    const std::vector<GLPrimitive> still = drawJoint(joint, s);
    EXPECT_EQ(still[2].vertices[0].color, s_color);
    EXPECT_EQ(still[5].vertices[0].color, s_color);
}

TEST(JointNub, DistanceRodRunsFromEndColourToEndColour)
{
    JointWorld scene;
    b2DistanceJointDef def;
    def.Initialize(scene.a, scene.b, b2Vec2(0, 0), b2Vec2(3, 1));
    b2Joint* joint = scene.world.CreateJoint(&def);
    Switches s;
    s.icons = true;
    s.movedEnds = 2;
    const std::vector<GLPrimitive> drawn = drawJoint(joint, s);
    // Four primitives for the circle icon at each end and one for the rod.
    ASSERT_EQ(drawn.size(), 9u);
    const GLPrimitive& rod = drawn.back();
    ASSERT_EQ(rod.vertices.size(), 4u);
    // The four vertices make two lines, one from A's colour to B's and one back from B's to A's.
    // The move matrix is still the identity, so marking B as moved changes nothing but the
    // colours.
    EXPECT_EQ(rod.vertices[0].color, g_jointNubColor); // A is not moved
    EXPECT_EQ(rod.vertices[1].color, s_color);
    EXPECT_EQ(rod.vertices[2].color, s_color);
    EXPECT_EQ(rod.vertices[3].color, g_jointNubColor);
    // The rod begins one icon size away from the anchor and not at the anchor itself.
    EXPECT_NEAR((rod.vertices[0].position - b2Vec2(0, 0)).Length(), s.iconSize, 1e-5);
}

TEST(JointNub, AnchorLinesWithBodyNubs)
{
    JointWorld scene;
    b2Joint* joint = scene.revolute(b2Vec2(1, 0));
    Switches s;
    s.anchorLines = s.bodyNubs = true;
    const std::vector<GLPrimitive> drawn = drawJoint(joint, s);
    // Each end gives a line and a dot; after both ends come the body nubs, each a disc, then its
    // cross, then its axes. The discs are therefore at 4 and 7, and the first cross at 5.
    ASSERT_EQ(shapeOf(drawn), (std::vector<std::string>{"LINES:2", "POINTS:1", "LINES:2", "POINTS:1",
                                                          "TRIANGLE_FAN:18", "LINES:4", "LINES:4",
                                                          "TRIANGLE_FAN:18", "LINES:4", "LINES:4"}));
    EXPECT_EQ(drawn[0].vertices[0].color, g_jointAnchorAColor);
    EXPECT_EQ(drawn[2].vertices[0].color, g_jointAnchorBColor);
    EXPECT_EQ(drawn[0].lineWidth, 2);
    EXPECT_EQ(drawn[0].stipple, 0xF0F0);
    EXPECT_TRUE(near(drawn[0].vertices[0].position, b2Vec2(0, 0))); // to body A's position
    EXPECT_TRUE(near(drawn[4].vertices[0].position, b2Vec2(0, 0)));
    EXPECT_EQ(drawn[4].vertices[0].color, g_bodyNubColor);
    EXPECT_TRUE(near(drawn[7].vertices[0].position, b2Vec2(3, 1)));
    EXPECT_EQ(drawn[5].vertices[0].color.rgb(), g_bodyNubCenterCrossColor.rgb());

    // Without body nubs the lines run to the bodies as moved.
    s.bodyNubs = false;
    s.movedEnds = 2;
    setMat33Translation(s.move, b2Vec2(0, 1));
    const std::vector<GLPrimitive> moving = drawJoint(joint, s);
    ASSERT_EQ(shapeOf(moving), (std::vector<std::string>{"LINES:2", "POINTS:1", "LINES:2", "POINTS:1"}));
    // B's line starts from the moved body, (3, 1) raised by 1, and its dot sits on the anchor
    // raised with it, from (1, 0) to (1, 1).
    EXPECT_TRUE(near(moving[2].vertices[0].position, b2Vec2(3, 2)));
    EXPECT_TRUE(near(moving[3].vertices[0].position, b2Vec2(1, 1)));
}

TEST(BodyNub, DiscAxesAndCross)
{
    JointWorld scene;
    // A quarter turn makes it visible whether the axes follow the body, since its x axis then
    // points along world y.
    scene.b->SetTransform(b2Vec2(3, 1), float(M_PI / 2));
    const struct
    {
        const char* name;
        bool axes, cross, atBody;
        std::vector<std::string> drawn;
        b2Vec2 at;
    } cases[] = {
        {"disc only", false, true, true, {"TRIANGLE_FAN:18"}, b2Vec2(3, 1)},
        {"with axes", true, false, true, {"TRIANGLE_FAN:18", "LINES:4"}, b2Vec2(3, 1)},
        {"with axes and cross", true, true, true, {"TRIANGLE_FAN:18", "LINES:4", "LINES:4"}, b2Vec2(3, 1)},
        {"placed by the transform alone", false, false, false, {"TRIANGLE_FAN:18"}, b2Vec2(1, 1)},
    };
    b2Mat33 shift;
    // Used when atBody is false. The nub then lands at (1, 1), where the transform puts the
    // origin, and the body's own position of (3, 1) plays no part.
    setMat33Translation(shift, b2Vec2(1, 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GLRecorder recorder;
        drawBodyNub_maybeOnlyB2Body(nullptr, nullptr, scene.b, c.atBody ? g_identityMat : shift, 0, s_color, false,
                                    false, c.axes, 0.3f, 100, c.atBody, c.cross);
        EXPECT_EQ(shapeOf(recorder.primitives()), c.drawn);
        EXPECT_TRUE(near(recorder.primitives()[0].vertices[0].position, c.at));
        EXPECT_NEAR((recorder.primitives()[0].vertices[1].position - c.at).Length(), 0.3f, 1e-5);
        if (c.axes) {
            // The axes turn with the body: its x axis points up.
            const GLPrimitive& axes = recorder.primitives().back();
            // The axes come last, after any cross, so back() finds them in both cases. They reach
            // three quarters of the radius: 0.75 * 0.3 = 0.225.
            EXPECT_TRUE(near(axes.vertices[1].position, c.at + b2Vec2(0, 0.225f)));
        }
    }
    GLRecorder recorder;
    // With no body of any kind the function must return before touching GL, so the test looks at
    // the recorded calls and not just at the primitives: a lone state change would fail it too.
    drawBodyNub_maybeOnlyB2Body(nullptr, nullptr, nullptr, g_identityMat, 0, s_color, true, true, true, 1, 100, true,
                                true);
    EXPECT_TRUE(recorder.calls().empty());
}

// The nub of a fixture in the overlays draws its body's marker too.
TEST(BodyNub, FixtureNubWithItsBody)
{
    FixtureScene scene(b2Vec2(2, 1));
    MetaFixture* fixture = scene.fixture({{0, 0}, {1, 0}, {1, 1}}, {{MFST_POLYGON, 0}});
    scene.doc.reconstructB2Fixtures();
    for (bool withBodyNub : {false, true}) {
        GLRecorder recorder;
        fixture->drawNub(&scene.doc, 100, g_identityMat, 0, s_color, withBodyNub, 0.2f, false, false, false);
        int discs = 0;
        for (const GLPrimitive& p : recorder.primitives()) {
            // A fan of 18 vertices is the disc of a body nub, which tells it from other fans such
            // as the 20 and 4 vertex fills of the joint icons.
            if (p.mode == GL_TRIANGLE_FAN && p.vertices.size() == 18) {
                ++discs;
                EXPECT_TRUE(near(p.vertices[0].position, b2Vec2(2, 1)));
            }
        }
        EXPECT_EQ(discs, withBodyNub ? 1 : 0) << ::testing::PrintToString(shapeOf(recorder.primitives()));
    }
}

// Objects draw the markers of their sub-scene: faint bodies, dashed joints.
TEST(ObjectMarkers, SubSceneBodiesAndDashedJoints)
{
    QTemporaryDir dir;
    // The folder is a global that outlives this test, so its old value is kept and put back at the
    // end.
    const QString oldBackups = g_backupFolderLocation;
    g_backupFolderLocation = dir.path();
    auto write = [&](const char* name, const QByteArray& members) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"metaworld":{)" + members + "}}");
    };
    // Two bodies 2 apart with one revolute joint. Taken as offsets from their bodies, the anchors
    // meet at x = 1: 0 + 1 and 2 - 1.
    write("sub.kelp", R"("metabody":[{"id":1,"type":"dynamic","position":{"x":0,"y":0}},)"
                      R"({"id":2,"type":"dynamic","position":{"x":2,"y":0}}],)"
                      R"("metajoint":[{"id":1,"type":"revolute","bodyA":1,"bodyB":2,)"
                      R"("anchorA":{"x":1,"y":0},"anchorB":{"x":-1,"y":0}}])");
    // The root scene holds a single object that names the first file and places it at x = 10 with
    // a scale of 1.
    write("root.kelp", R"("metaobject":[{"id":1,"scale":1,"position":{"x":10,"y":0},"file":"sub.kelp"}])");
    {
        // The enclosing block destroys the document before the folder setting is restored.
        std::unique_ptr<EditorDocument> root(new EditorDocument(QDir(dir.path()).filePath("root.kelp"), nullptr));
        for (MetaObject* object : root->getMetaObjects())
            object->updateAfterLoad();
        MetaObject* object = root->getObjectByID(1);
        // Without a loaded sub-scene there would be nothing to draw, and the counts below would
        // fail for a less obvious reason.
        ASSERT_TRUE(object && object->getObjectDocument());
        for (bool jointNubs : {false, true}) {
            SCOPED_TRACE(jointNubs ? "with joint nubs" : "without joint nubs");
            GLRecorder recorder;
            object->renderObject(0.25f, 50, false, false, 0, jointNubs);
            std::vector<b2Vec2> discs;
            int dashedArcs = 0;
            for (const GLPrimitive& p : recorder.primitives()) {
                if (p.mode == GL_TRIANGLE_FAN && p.vertices.size() == 18) {
                    discs.push_back(p.vertices[0].position);
                    // Half of the full 255, which is what makes these discs faint.
                    EXPECT_EQ(p.vertices[0].color.alpha(), 127);
                }
                // A strip with this stipple is the arc of a dashed revolute icon; the comparison
                // adds 1 or 0.
                dashedArcs += p.mode == GL_LINE_STRIP && p.stipple == 0x0F0F;
            }
            // In the object's place: its sub-scene's bodies at 10 and 12.
            std::sort(discs.begin(), discs.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x; });
            // Sorting by x first frees the checks from the order in which the bodies are drawn.
            ASSERT_EQ(discs.size(), 2u);
            EXPECT_TRUE(near(discs[0], b2Vec2(10, 0)));
            EXPECT_TRUE(near(discs[1], b2Vec2(12, 0)));
            // One joint, but an icon at each of its two ends, hence two arcs.
            EXPECT_EQ(dashedArcs, jointNubs ? 2 : 0);
        }
    }
    g_backupFolderLocation = oldBackups;
}

} // namespace
