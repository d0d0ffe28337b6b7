/*
 * Draws circles, fixtures, arrows, axes and joint glyphs into a recorder and compares what comes
 * out with values worked out by hand. A GLRecorder on the stack takes the gl calls made while it
 * is the innermost one, so a test builds one, calls a drawing function and then reads back modes,
 * vertices, colours and line state. shapeOf condenses the recording into strings, which are
 * compared before single vertices are looked at by index. Lengths meant in pixels are checked by
 * multiplying world distances by the pixels per unit. Tests that change a global preference save
 * it first and write it back at the end.
 */
#include "app/Settings.h"
#include "app/kelpmath.h"
#include "views/glcalls.h"
#include "views/rendering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// The four channels differ, so that swapped channels show up, and halving gives (100, 50, 25,
// 127), which cannot be mistaken for the colour itself.
const QColor s_color(200, 100, 50, 255);

// A mode outside the list comes back as its number, so a failed comparison still tells which mode
// was drawn.
std::string modeName(GLenum mode)
{
    switch (mode) {
    case GL_POINTS: return "POINTS";
    case GL_LINES: return "LINES";
    case GL_LINE_LOOP: return "LINE_LOOP";
    case GL_LINE_STRIP: return "LINE_STRIP";
    case GL_TRIANGLES: return "TRIANGLES";
    case GL_TRIANGLE_FAN: return "TRIANGLE_FAN";
    default: return std::to_string(mode);
    }
}

// "MODE:vertices" of every primitive, in order.
std::vector<std::string> shapeOf(const GLRecorder& recorder)
{
    // One entry for each begin and end pair, in drawing order. Two expectations with the same
    // entries in another order differ, so the lists also pin that a fill comes before its outline.
    std::vector<std::string> result;
    for (const GLPrimitive& p : recorder.primitives())
        result.push_back(modeName(p.mode) + ":" + std::to_string(p.vertices.size()));
    return result;
}

::testing::AssertionResult near(b2Vec2 a, b2Vec2 b, float tolerance = 1e-4f)
{
    // Compares the axes separately, with the tolerance itself still allowed. A NaN coordinate
    // fails, since a comparison with NaN is false.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

// Writes the channels as numbers, so that a failed colour comparison can be read in the test's
// output.
std::string text(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()).toStdString();
}

// A world with one body of the type holding the shape.
struct OneBodyWorld
{
    // The member world is initialised before this body runs, which is what lets CreateBody be
    // called here. The world owns the body and frees it with itself; body is a plain pointer into
    // it.
    explicit OneBodyWorld(b2BodyType type = b2_dynamicBody)
    {
        b2BodyDef def;
        def.type = type;
        body = world.CreateBody(&def);
    }
    // Box2D clones the shape into the fixture, so the caller's shape may go out of scope
    // afterwards. The fixture belongs to the body and needs no clean-up here.
    b2Fixture* add(const b2Shape& shape, bool sensor = false)
    {
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = sensor;
        return body->CreateFixture(&def);
    }
    b2World world{b2Vec2(0, -10)};
    b2Body* body;
};

// Odd values show the rounding: 255 gives 127, 7 gives 3 and 1 gives 0. Alpha is halved like the
// other channels, so a nearly transparent colour can end up fully transparent.
TEST(HalfColor, HalvesEveryChannelAndTruncates)
{
    const struct
    {
        QColor color, half;
    } cases[] = {
        {QColor(200, 100, 50, 255), QColor(100, 50, 25, 127)},
        {QColor(1, 3, 255, 7), QColor(0, 1, 127, 3)},
        {QColor(255, 255, 255, 1), QColor(127, 127, 127, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(halfColor(c.color), c.half) << text(c.color);
}

// With 24 pieces a fan has 26 vertices: the centre, 24 rim points and the first rim point again to
// close it. The outline is a loop that closes itself and needs just 24. A line width of 0 switches
// off the outline and the radius line with it.
TEST(DrawCircle, FillOutlineAndRadiusLine)
{
    const struct
    {
        const char* name;
        float lineWidth;
        bool filled, radius;
        std::vector<std::string> drawn;
    } cases[] = {
        {"all", 1, true, true, {"TRIANGLE_FAN:26", "LINE_LOOP:24", "LINES:2"}},
        {"fill only: no radius without an outline", 0, true, true, {"TRIANGLE_FAN:26"}},
        {"outline", 2, false, false, {"LINE_LOOP:24"}},
        {"outline and radius", 1, false, true, {"LINE_LOOP:24", "LINES:2"}},
        {"nothing", 0, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GLRecorder recorder;
        // The angle of a quarter turn puts the first rim point straight above the centre, at (1, 2
        // + 3) = (1, 5), which the checks below look for.
        drawCircle(b2Vec2(1, 2), 3, float(M_PI / 2), s_color, c.lineWidth, c.filled, 24, 0, c.radius);
        EXPECT_EQ(shapeOf(recorder), c.drawn);
        for (const GLPrimitive& p : recorder.primitives()) {
            // Fills in half colour; outlines and the radius in the colour itself.
            EXPECT_EQ(p.vertices.back().color, p.mode == GL_TRIANGLE_FAN ? halfColor(s_color) : s_color);
            // The line width means nothing to a filled fan, so it is compared for lines alone.
            if (p.mode != GL_TRIANGLE_FAN)
                EXPECT_EQ(p.lineWidth, c.lineWidth);
            // In a fan and in the radius line vertex 0 is the centre, so the distance check starts
            // at 1; in an outline it is already on the rim.
            for (size_t i = p.mode == GL_LINE_LOOP ? 0 : 1; i < p.vertices.size(); ++i)
                EXPECT_NEAR((p.vertices[i].position - b2Vec2(1, 2)).Length(), 3, 1e-4);
        }
        // The first rim point, and the radius line, at the circle's angle.
        if (!recorder.primitives().empty())
            EXPECT_TRUE(near(recorder.primitives()[0].vertices[c.filled ? 1 : 0].position, b2Vec2(1, 5)));
        // The radius line is drawn last, so back() finds it. Its second vertex is the end on the
        // rim.
        if (c.radius && c.lineWidth > 0)
            EXPECT_TRUE(near(recorder.primitives().back().vertices[1].position, b2Vec2(1, 5)));
    }
}

// The count is the circumference in pixels divided by 20 and truncated: radius 1 at 100 pixels a
// unit gives 628.3 / 20 = 31, and radius 0.5 at 2000 gives 314. At 30 pixels a unit it would be 9,
// so the lower limit of 22 applies. A negative or NaN radius also gets 22, and a product too big
// for a float gets the upper limit.
TEST(CircleSegments, OnePiecePer20PixelsWithinLimits)
{
    const struct
    {
        float radius, pixelsPerUnit;
        int segments;
    } cases[] = {
        {1, 30, 22},   {1, 100, 31},  {0.5f, 2000, 314}, {10, 1e6f, s_maxCircleSegments},
        {-1, 100, 22}, {1e30f, 1e30f, s_maxCircleSegments}, {std::nanf(""), 100, 22},
    };
    for (const auto& c : cases)
        EXPECT_EQ(circleSegmentCount(c.radius, c.pixelsPerUnit), c.segments) << c.radius << " at " << c.pixelsPerUnit;

    // A circle fixture follows the rule; a circle asked for too many pieces gets the cap.
    for (const auto& c : {std::make_pair(30.0f, 22), std::make_pair(100.0f, 31)}) {
        // The world is new for each scale, so the body holds one fixture and the recording below
        // has one circle in it.
        OneBodyWorld scene;
        b2CircleShape circle;
        circle.m_radius = 1;
        b2Fixture* fixture = scene.add(circle);
        GLRecorder recorder;
        drawShape(fixture, scene.body->GetTransform(), s_color, c.first);
        // Entry 0 is the fill and entry 1 the outline, whose vertex count is the number of pieces.
        EXPECT_EQ(shapeOf(recorder)[1], "LINE_LOOP:" + std::to_string(c.second));
    }
    GLRecorder recorder;
    // Asks drawCircle directly, past circleSegmentCount, to show that the cap also holds there.
    // Without it this call would try to emit INT_MAX vertices.
    drawCircle(b2Vec2(0, 0), 1, 0, s_color, 1, false, INT_MAX, 0, false);
    EXPECT_EQ(shapeOf(recorder), std::vector<std::string>{"LINE_LOOP:" + std::to_string(s_maxCircleSegments)});
}

// Draws each kind of shape once as a solid fixture and once as a sensor. Fills stay unstippled in
// both cases, and the dashes must not outlive the call.
TEST(DrawShape, SensorsAreOutlinedDashed)
{
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2PolygonShape box;
    box.SetAsBox(1, 2);
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(0, 0), b2Vec2(1, 0));
    b2ChainShape chain;
    const b2Vec2 points[3] = {{0, 0}, {1, 0}, {1, 1}};
    // The last two arguments are Box2D's ghost vertices. They smooth collisions at the chain's
    // ends and add no edges, so three points still make two edges.
    chain.CreateChain(points, 3, points[0], points[2]);
    const std::pair<const char*, const b2Shape*> shapes[] = {
        {"circle", &circle}, {"polygon", &box}, {"edge", &edge}, {"chain", &chain}};
    for (const auto& shape : shapes) {
        for (bool sensor : {false, true}) {
            SCOPED_TRACE(std::string(shape.first) + (sensor ? " sensor" : ""));
            OneBodyWorld scene;
            b2Fixture* fixture = scene.add(*shape.second, sensor);
            GLRecorder recorder;
            drawShape(fixture, scene.body->GetTransform(), s_color, 50);
            ASSERT_FALSE(recorder.primitives().empty());
            for (const GLPrimitive& p : recorder.primitives()) {
                // The body stands at the origin, so the circle's radius line starts at (0, 0). A
                // two-point line that starts there is not counted as outline and is expected
                // unbroken on a sensor too.
                const bool outline = p.mode == GL_LINE_LOOP || (p.mode == GL_LINES && p.vertices.size() == 2
                                                               && p.vertices[0].position != b2Vec2(0, 0));
                if (p.mode == GL_TRIANGLE_FAN)
                    EXPECT_EQ(p.stipple, 0);
                else if (outline || p.mode == GL_LINES)
                    EXPECT_EQ(p.stipple, sensor && outline ? 0x1FFF : 0);
            }
            // Stippling is GL state: left on, it would dash the lines of whatever is drawn next.
            EXPECT_FALSE(recorder.isEnabled(GL_LINE_STIPPLE));
        }
    }
}

// A loop of four points has four edges, and each comes out as its own pair of vertices rather than
// as one line loop. The polygon gives a fill and an outline of four corners.
TEST(DrawShape, ChainsAsTheirEdgesAndPolygonsAtTheBody)
{
    OneBodyWorld scene;
    // drawShape gets the transform as an argument, so the turn and the move show in the recorded
    // vertices although the shapes themselves are given in body coordinates.
    scene.body->SetTransform(b2Vec2(10, 0), float(M_PI / 2));
    b2PolygonShape box;
    box.SetAsBox(1, 2);
    b2Fixture* polygon = scene.add(box);
    b2ChainShape chain;
    const b2Vec2 points[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    chain.CreateLoop(points, 4);
    b2Fixture* loop = scene.add(chain);
    GLRecorder recorder;
    drawShape(polygon, scene.body->GetTransform(), s_color, 50);
    drawShape(loop, scene.body->GetTransform(), s_color, 50);
    EXPECT_EQ(shapeOf(recorder), (std::vector<std::string>{"TRIANGLE_FAN:4", "LINE_LOOP:4", "LINES:2", "LINES:2",
                                                           "LINES:2", "LINES:2"}));
    // Turned a quarter about the body's position: the box is 4 wide and 2 high.
    float minX = 1e9f, maxX = -1e9f;
    // Primitive 1 is the box's outline, since the polygon is drawn first and its fill comes before
    // its outline.
    for (const GLVertex& v : recorder.primitives()[1].vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    // SetAsBox takes half sizes 1 and 2. After the quarter turn the 2 lies along x, so x runs from
    // 10 - 2 = 8 to 10 + 2 = 12.
    EXPECT_NEAR(minX, 8, 1e-4);
    EXPECT_NEAR(maxX, 12, 1e-4);
}

// The switch extends the sleeping colour to static bodies and to sleeping kinematic ones. An awake
// dynamic body keeps its own colour either way, and a sleeping dynamic body has the sleeping
// colour even with the switch off.
TEST(DrawWorldDebugData, ColoursByBodyType)
{
    // The switch is a global that other tests share, so its value is put back after the loop.
    const bool oldSwitch = g_useSleepingColorForStatic;
    const struct
    {
        b2BodyType type;
        bool awake, sleepingColorForStatic;
        // A pointer rather than a copy, so the row follows whatever colour the global holds when
        // the test runs.
        const QColor* color;
    } cases[] = {
        // Static bodies are never awake.
        {b2_staticBody, false, false, &g_staticBodyColor},
        {b2_kinematicBody, true, false, &g_kinematicBodyColor},
        {b2_kinematicBody, false, false, &g_kinematicBodyColor},
        {b2_dynamicBody, true, false, &g_dynamicBodyColor},
        {b2_dynamicBody, false, false, &g_sleepingBodyColor},
        {b2_staticBody, false, true, &g_sleepingBodyColor},
        {b2_kinematicBody, false, true, &g_sleepingBodyColor},
        {b2_dynamicBody, true, true, &g_dynamicBodyColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.awake ? " awake" : " asleep")
                     + (c.sleepingColorForStatic ? " with the sleeping colour" : ""));
        g_useSleepingColorForStatic = c.sleepingColorForStatic;
        OneBodyWorld scene(c.type);
        b2PolygonShape box;
        box.SetAsBox(1, 1);
        scene.add(box);
        scene.body->SetAwake(c.awake);
        // Box2D decides whether a body may sleep or wake. If the state asked for was not reached,
        // the row would be checking a different case, so the test stops here.
        ASSERT_EQ(scene.body->IsAwake(), c.awake);
        GLRecorder recorder;
        drawWorldDebugData(&scene.world, 50);
        ASSERT_EQ(shapeOf(recorder), (std::vector<std::string>{"TRIANGLE_FAN:4", "LINE_LOOP:4"}));
        // The outline is compared because it carries the full colour; the fill of primitive 0 is
        // drawn in another shade.
        EXPECT_EQ(text(recorder.primitives()[1].vertices[0].color), text(*c.color));
    }
    g_useSleepingColorForStatic = oldSwitch;
    GLRecorder recorder;
    // A null world is allowed and leads to no gl call at all, not even a change of state.
    drawWorldDebugData(nullptr, 50);
    EXPECT_TRUE(recorder.calls().empty());
}

// The arrow covers 110 pixels from tail to tip at every zoom, pointing its way.
TEST(DrawArrow, IsTheSameSizeOnScreenAtAnyZoom)
{
    // The scales span more than three orders of magnitude: the same 110 pixels are 110 units at
    // scale 1 and about 0.031 units at 3500.
    for (float ppu : {1.0f, 36.0f, 250.0f, 3500.0f}) {
        for (float degrees : {0.0f, 90.0f, 200.0f}) {
            SCOPED_TRACE(std::to_string(ppu) + " pixels a unit, " + std::to_string(degrees) + " degrees");
            const b2Vec2 tip(3, -2);
            // A unit vector in the arrow's direction. The dot product with it measures how far a
            // vertex lies ahead of the tip, negative values being behind it.
            const b2Vec2 along(std::cos(degrees * float(M_PI) / 180), std::sin(degrees * float(M_PI) / 180));
            GLRecorder recorder;
            drawArrow(tip, degrees, QColor(10, 20, 30, 40), ppu);
            EXPECT_EQ(shapeOf(recorder),
                      (std::vector<std::string>{"TRIANGLE_FAN:4", "TRIANGLES:9", "LINE_LOOP:7"}));
            float nearest = 1e9f, farthest = -1e9f;
            for (const GLPrimitive& p : recorder.primitives()) {
                for (const GLVertex& v : p.vertices) {
                    const float d = b2Dot(v.position - tip, along);
                    nearest = std::min(nearest, d);
                    farthest = std::max(farthest, d);
                    EXPECT_EQ(v.color.rgb(), QColor(10, 20, 30).rgb()); // the colour's own alpha is not used
                }
            }
            // Nothing reaches past the tip, so the largest distance is 0, and the rearmost vertex
            // lies 110 pixels behind. Multiplying by ppu turns units into pixels and keeps one
            // tolerance for all scales.
            EXPECT_NEAR(farthest * ppu, 0, 1e-2);
            EXPECT_NEAR((farthest - nearest) * ppu, 110, 1e-2);
            const GLPrimitive& outline = recorder.primitives()[2];
            EXPECT_TRUE(near(outline.vertices[0].position, tip));
            EXPECT_EQ(outline.vertices[0].color.alpha(), 255);
            EXPECT_EQ(outline.vertices[3].color.alpha(), 0); // the tail fades out
            // Depth 0 means that every pushed matrix was popped again, so later drawing is not
            // shifted.
            EXPECT_EQ(recorder.matrixDepth(), 0);
        }
    }
}

// The half circle has 16 pieces. Drawn solid they are separate pairs, 32 vertices in all; drawn
// stippled they are one strip of 17 points.
TEST(DrawSemiCircle, TheSamePointsSolidOrStippled)
{
    GLRecorder solid, stippled;
    {
        // Both recorders are alive and the one built last is active, so the pointer is set by hand
        // to choose which one listens. It is put back before they go out of scope.
        GLRecorder* keep = g_glRecorder;
        g_glRecorder = &solid;
        drawSemiCircle(b2Vec2(1, 1), 2, 0, float(M_PI), s_color, 0);
        g_glRecorder = &stippled;
        drawSemiCircle(b2Vec2(1, 1), 2, 0, float(M_PI), s_color, 0x0F0F);
        g_glRecorder = keep;
    }
    ASSERT_EQ(shapeOf(solid), std::vector<std::string>{"LINES:32"});
    ASSERT_EQ(shapeOf(stippled), std::vector<std::string>{"LINE_STRIP:17"});
    EXPECT_EQ(stippled.primitives()[0].stipple, 0x0F0F);
    EXPECT_FALSE(stippled.isEnabled(GL_LINE_STIPPLE));
    const std::vector<GLVertex>& pairs = solid.primitives()[0].vertices;
    const std::vector<GLVertex>& strip = stippled.primitives()[0].vertices;
    // Piece i runs from strip point i to i + 1, so its pair at 2i and 2i + 1 must match those two
    // points.
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_TRUE(near(pairs[2 * i].position, strip[i].position));
        EXPECT_TRUE(near(pairs[2 * i + 1].position, strip[i + 1].position));
    }
    // Angle 0 lies at (1 + 2, 1) and half a turn later the arc ends at (1 - 2, 1).
    EXPECT_TRUE(near(strip.front().position, b2Vec2(3, 1)));
    EXPECT_TRUE(near(strip.back().position, b2Vec2(-1, 1)));
}

// The 18 vertices are the centre, 16 rim points and the first rim point once more.
TEST(DrawFadingCircle, FromTheColourToTransparentAtTheRim)
{
    GLRecorder recorder;
    drawFadingCircle(b2Vec2(2, 3), 0.5f, s_color);
    ASSERT_EQ(shapeOf(recorder), std::vector<std::string>{"TRIANGLE_FAN:18"});
    const std::vector<GLVertex>& v = recorder.primitives()[0].vertices;
    EXPECT_EQ(v[0].color, s_color);
    EXPECT_TRUE(near(v[0].position, b2Vec2(2, 3)));
    for (size_t i = 1; i < v.size(); ++i) {
        // The rim keeps red, green and blue and drops alpha alone, so the blend towards it fades
        // without a shift in hue.
        EXPECT_EQ(v[i].color, QColor(200, 100, 50, 0));
        EXPECT_NEAR((v[i].position - b2Vec2(2, 3)).Length(), 0.5f, 1e-5);
    }
    EXPECT_TRUE(near(v[1].position, v.back().position));
}

// Fourteen dashes of two vertices make the 28. The radius is 8 pixels at any scale: 0.8 units at
// 10 pixels a unit, 0.02 at 400.
TEST(DrawCursor, SevenRedAndSevenWhiteDashesEightPixelsOut)
{
    for (float ppu : {10.0f, 400.0f}) {
        GLRecorder recorder;
        drawCursor(b2Vec2(5, 5), ppu, 0.5f);
        ASSERT_EQ(shapeOf(recorder), std::vector<std::string>{"LINES:28"});
        const GLPrimitive& ring = recorder.primitives()[0];
        EXPECT_EQ(ring.lineWidth, 1.5f);
        int red = 0, white = 0;
        // Steps through the dashes by their first vertices; both ends of a dash must have one
        // colour, or it would show a gradient.
        for (size_t i = 0; i < ring.vertices.size(); i += 2) {
            const QColor c = ring.vertices[i].color;
            EXPECT_EQ(c, ring.vertices[i + 1].color);
            // The opacity of 0.5 becomes 127.5 of 255, rounded up to 128.
            EXPECT_EQ(c.alpha(), 128);
            red += c.rgb() == QColor(255, 0, 0).rgb();
            white += c.rgb() == QColor(255, 255, 255).rgb();
        }
        EXPECT_EQ(red, 7);
        EXPECT_EQ(white, 7);
        for (const GLVertex& v : ring.vertices)
            EXPECT_NEAR((v.position - b2Vec2(5, 5)).Length() * ppu, 8, 1e-3);
        EXPECT_TRUE(near(ring.vertices[0].position, b2Vec2(5, 5 + 8 / ppu))); // from the top
        EXPECT_GT(ring.vertices[1].position.x, 5);                          // clockwise
        EXPECT_EQ(recorder.matrixDepth(), 0);
    }
}

// A null transform means the world's own origin and axes; otherwise the axes start at the
// transform's position and turn with it.
TEST(DrawOriginAxes, RedXAndGreenYAtTheTransform)
{
    const b2Transform at(b2Vec2(1, 2), b2Rot(float(M_PI / 2)));
    // The cast gives both list entries one pointer type, without which the type of the list could
    // not be deduced.
    for (const b2Transform* transform : {static_cast<const b2Transform*>(nullptr), &at}) {
        GLRecorder recorder;
        drawOriginAxes(2, transform, 3);
        ASSERT_EQ(shapeOf(recorder), std::vector<std::string>{"LINES:4"});
        const GLPrimitive& axes = recorder.primitives()[0];
        EXPECT_EQ(axes.lineWidth, 3);
        // The width of 3 applies to the axes and is back at 1 afterwards.
        EXPECT_EQ(recorder.lineWidth(), 1);
        EXPECT_EQ(recorder.matrixDepth(), 0);
        EXPECT_EQ(axes.vertices[1].color, QColor(255, 0, 0));
        EXPECT_EQ(axes.vertices[3].color, QColor(0, 255, 0));
        const b2Vec2 origin = transform ? transform->p : b2Vec2(0, 0);
        // Under a quarter turn the x axis of length 2 points along (0, 2) and the y axis along
        // (-2, 0).
        const b2Vec2 x = transform ? b2Vec2(0, 2) : b2Vec2(2, 0);
        const b2Vec2 y = transform ? b2Vec2(-2, 0) : b2Vec2(0, 2);
        EXPECT_TRUE(near(axes.vertices[0].position, origin));
        EXPECT_TRUE(near(axes.vertices[1].position, origin + x));
        EXPECT_TRUE(near(axes.vertices[3].position, origin + y));
    }
}

// The colour's alpha of 40 is replaced by 255, and line smoothing is off while the cross is drawn.
TEST(DrawCross, OpaqueAndUnsmoothed)
{
    const bool oldSwitch = g_canvasAntialiasing;
    for (bool antialiasing : {true, false}) {
        g_canvasAntialiasing = antialiasing;
        GLRecorder recorder;
        // Smoothing is switched on beforehand so that the test sees both halves: off during the
        // cross, and on again after it. With antialiasing off it has to stay off.
        if (antialiasing)
            gl::enable(GL_LINE_SMOOTH);
        drawCross(b2Vec2(1, 1), QColor(10, 20, 30, 40), 2, 0.5f);
        ASSERT_EQ(shapeOf(recorder), std::vector<std::string>{"LINES:4"});
        const GLPrimitive& cross = recorder.primitives()[0];
        EXPECT_EQ(cross.vertices[0].color, QColor(10, 20, 30, 255));
        EXPECT_FALSE(cross.lineSmooth);
        EXPECT_EQ(recorder.isEnabled(GL_LINE_SMOOTH), antialiasing);
        // The size 0.5 is the length of an arm, so the first line starts at x = 1 - 0.5 and the
        // second ends at y = 1 + 0.5.
        EXPECT_TRUE(near(cross.vertices[0].position, b2Vec2(0.5f, 1)));
        EXPECT_TRUE(near(cross.vertices[3].position, b2Vec2(1, 1.5f)));
    }
    g_canvasAntialiasing = oldSwitch;
}

TEST(JointGlyphs, ScaledAroundTheCentre)
{
    const struct
    {
        const char* name;
        // Both glyph functions share this signature, which lets one table and one loop drive them.
        void (*draw)(b2Vec2, float, QColor, float);
        std::vector<std::string> drawn;
    } cases[] = {
        {"hatched patch", drawHatchedPatch, {"LINES:8", "LINES:8", "LINES:8"}},
        {"four cross", drawFourCross, {"LINES:12", "LINES:12", "LINES:12", "LINES:12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GLRecorder recorder;
        c.draw(b2Vec2(4, 4), 0.5f, s_color, 2);
        EXPECT_EQ(shapeOf(recorder), c.drawn);
        for (const GLPrimitive& p : recorder.primitives()) {
            EXPECT_EQ(p.lineWidth, 2);
            for (const GLVertex& v : p.vertices) {
                EXPECT_EQ(v.color, s_color);
                // The bound is 0.5 × 2.2 × 0.8 = 0.88 units from the centre. A glyph scaled about
                // the world's origin instead of its own centre would land outside it.
                EXPECT_LE((v.position - b2Vec2(4, 4)).Length(), 0.5f * 2.2f * 0.8f);
            }
        }
        EXPECT_EQ(recorder.matrixDepth(), 0);
    }
}

// What the recorder follows of the GL state.
TEST(GLRecorder, FollowsMatricesColoursAndCapabilities)
{
    // Outside any recorder of its own, a gl call in this test goes to outer, which stays alive to
    // the end.
    GLRecorder outer;
    gl::pushMatrix();
    gl::translate(1, 2);
    gl::rotate(90);
    gl::scale(2, 3);
    // GL matrices are stored by columns, so the 5 at index 12 is a shift along x. The matrix given
    // last acts on the vertex first.
    const GLfloat shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    gl::multMatrix(shift);
    gl::color4f(1, 0.5f, 0, 1);
    gl::begin(GL_POINTS);
    gl::vertex(1, 1);
    gl::end();
    gl::popMatrix();
    gl::begin(GL_POINTS);
    gl::vertex(1, 1);
    gl::end();
    ASSERT_EQ(outer.primitives().size(), 2u);
    // (1, 1) + (5, 0), scaled (12, 3), turned (-3, 12), moved (-2, 14).
    EXPECT_TRUE(near(outer.primitives()[0].vertices[0].position, b2Vec2(-2, 14)));
    // After popMatrix the same vertex arrives unchanged, so the transforms above did not leak out
    // of their push.
    EXPECT_TRUE(near(outer.primitives()[1].vertices[0].position, b2Vec2(1, 1)));
    EXPECT_EQ(outer.color(), QColor(255, 128, 0));
    {
        GLRecorder inner; // the innermost records
        gl::enable(GL_LINE_STIPPLE);
        EXPECT_TRUE(inner.isEnabled(GL_LINE_STIPPLE));
    }
    // The inner recorder keeps its own capabilities: enabling the stipple there does not show in
    // the outer one.
    EXPECT_FALSE(outer.isEnabled(GL_LINE_STIPPLE));
    EXPECT_EQ(g_glRecorder, &outer);
}

} // namespace
