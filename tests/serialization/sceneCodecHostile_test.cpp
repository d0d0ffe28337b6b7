/*
 * Feeds malformed documents to the codec's reader and checks what survives: the world, the list of
 * problems, the list of refused records and the log. Most tests are tables of JSON text with
 * expected results, each case read by a fresh codec so that its lists hold nothing from the case
 * before. A world comes back even when records in it are refused; only text that does not parse,
 * or a file that cannot be opened, gives nullptr. The last test goes the other way and checks that
 * non-finite values written by one codec are read back by another.
 */
#include "serialization/SceneCodec.h"
#include "serialization/jsonWriter.h"

#include "app/ScopedValue.h"
#include "app/process.h"
#include "document/ScriptCommand.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

// Malformed and hostile documents: each is read without a crash, an engine
// assertion or a sanitizer report, the offending record is refused with its
// message, the rest is read, and no global switch is left changed.

namespace {

// One row of the table below. The JSON has to provoke exactly one problem, since the loop asserts
// a count of 1 before it looks at the text; a row that breaks two rules at once fails there.
struct HostileCase
{
    const char* what;
    std::string json;
    // Matched as a substring, so a row may leave out the leading word, such as "Refused" or
    // "Clamped", and any values it does not want to pin down.
    const char* message; // a part of the one expected report
    int bodies;          // bodies in the world afterwards
    int joints;
};

// A bare member without the outer braces, so that other members can follow it. Both bodies are
// dynamic and stand 2 apart; the first gives its position in the short form 0 for a zero vector.
const char* const s_twoBodies = R"("body":[{"type":2,"position":0},{"type":2,"position":{"x":2,"y":0}}])";

// The comma is added only when something follows, because a trailing one would make the text
// invalid JSON. The argument has to be complete members, for example "joint":[...], without the
// closing brace.
std::string withTwoBodies(const std::string& rest)
{
    return std::string("{") + s_twoBodies + (rest.empty() ? "" : ",") + rest + "}";
}

TEST(SceneCodecHostile, EachRefusedWithItsMessage)
{
    // Left open after its last comma: the row adds its own joint and closes the array. The
    // revolute is joint 0 and the distance joint is joint 1, so the added gear is joint 2 in the
    // messages, and 2 joints remain once it is refused.
    const std::string revolutes = R"("joint":[{"type":"revolute","bodyA":0,"bodyB":1},
        {"type":"distance","bodyA":0,"bodyB":1},)";
    // Some numbers sit just past a limit. Density 1e38 on a circle of radius 1 gives a mass of
    // about 3.14e38, which a float still holds (its largest is about 3.4e38), but two of them do
    // not fit, so only fixture 1 is refused. A radius of 1e12 gives a mass near 3.14e24, while the
    // inertia, which grows with the fourth power of the radius, overflows. Mass 1 at distance 2
    // needs an inertia of at least 1 * 2 * 2 = 4, so 1 is too low. 4294967296 is 2^32, one above
    // the largest 32-bit mask.
    const HostileCase cases[] = {
        {"body type out of range", R"({"body":[{"type":7},{"type":2}]})", "body 0: type 7 is not 0, 1 or 2", 1, 0},
        {"negative body type", R"({"body":[{"type":-1}]})", "body 0: type -1 is not 0, 1 or 2", 0, 0},
        {"body type of wrong JSON type", R"({"body":[{"type":"dynamic"}]})",
         "Refused body 0: type \"dynamic\" is not 0, 1 or 2", 0, 0},
        {"joint on one body", withTwoBodies(R"("joint":[{"type":"weld","bodyA":1,"bodyB":1}])"),
         "joint 0: both ends on the same body", 2, 0},
        {"pulley ratio 0", withTwoBodies(R"("joint":[{"type":"pulley","bodyA":0,"bodyB":1}])"),
         "joint 0: a pulley ratio of 0", 2, 0},
        {"gear joint -1", withTwoBodies(revolutes + R"({"type":"gear","bodyA":0,"bodyB":1,"joint1":-1,"joint2":0}])")
                              ,
         "joint 2: \"joint1\" names no joint that was read", 2, 2},
        {"gear joint beyond", withTwoBodies(revolutes + R"({"type":"gear","bodyA":0,"bodyB":1,"joint1":0,"joint2":9}])")
                                  ,
         "joint 2: \"joint2\" names no joint that was read", 2, 2},
        {"gear of a distance joint",
         withTwoBodies(revolutes + R"({"type":"gear","bodyA":0,"bodyB":1,"joint1":0,"joint2":1}])"),
         "joint 2: \"joint2\" names a joint that is neither revolute nor prismatic", 2, 2},
        {"gear of a joint past those read",
         withTwoBodies(R"("joint":[{"type":"revolute","bodyA":0,"bodyB":1},{"type":"revolute","bodyA":0,"bodyB":1},
             {"type":"gear","bodyA":0,"bodyB":1,"joint1":5,"joint2":1}])")
             ,
         "joint 2: \"joint1\" names no joint that was read", 2, 2},
        {"gear with itself",
         withTwoBodies(revolutes + R"({"type":"gear","bodyA":0,"bodyB":1,"joint1":0,"joint2":0}])"),
         "joint 2: a gear joint that gears a joint with itself", 2, 2},
        {"gear on a static body",
         R"({"body":[{"type":0},{"type":0},{"type":2}],"joint":[{"type":"revolute","bodyA":2,"bodyB":0},
             {"type":"revolute","bodyA":0,"bodyB":2},{"type":"gear","bodyA":0,"bodyB":2,"joint1":0,"joint2":1}]})",
         "joint 2: the second body of \"joint1\" is not dynamic", 3, 2},
        {"prismatic limits inverted",
         withTwoBodies(R"("joint":[{"type":"prismatic","bodyA":0,"bodyB":1,"lowerLimit":2,"upperLimit":1}])"),
         "Swapped joint 0 \"lowerLimit\" and \"upperLimit\": 2 is above 1", 2, 1},
        {"NaN limit", withTwoBodies(R"("joint":[{"type":"prismatic","bodyA":0,"bodyB":1,"lowerLimit":"7FC00000"}])")
                          ,
         "joint 0 \"lowerLimit\": not a finite number", 2, 1},
        // Out-of-range joint values are kept within range, as the editor's reader keeps them.
        {"negative mouse force",
         withTwoBodies(R"("joint":[{"type":"mouse","bodyA":0,"bodyB":1,"maxForce":-1}])"),
         "joint 0 \"maxForce\": -1 is out of range, using 0", 2, 1},
        {"negative distance frequency",
         withTwoBodies(R"("joint":[{"type":"distance","bodyA":0,"bodyB":1,"length":1,"frequency":-4}])"),
         "joint 0 \"frequency\": -4 is out of range, using 0", 2, 1},
        {"negative weld damping",
         withTwoBodies(R"("joint":[{"type":"weld","bodyA":0,"bodyB":1,"dampingRatio":-0.5}])"),
         "joint 0 \"dampingRatio\": -0.5 is out of range, using 0", 2, 1},
        {"motor correction above 1",
         withTwoBodies(R"("joint":[{"type":"motor","bodyA":0,"bodyB":1,"correctionFactor":3}])"),
         "joint 0 \"correctionFactor\": 3 is out of range, using 1", 2, 1},
        {"anchor beyond 1e12",
         withTwoBodies(R"("joint":[{"type":"revolute","bodyA":0,"bodyB":1,"anchorA":{"x":3e12,"y":0}}])"),
         "joint 0 \"anchorA\": a coordinate beyond 1e12", 2, 1},
        // Masses and inertias the engine cannot hold (its inertia assertion, or non-finite values).
        {"box far from its origin",
         R"({"body":[{"type":2,"fixture":[{"density":1,"polygon":{"vertices":{"x":[1e7,10000001,10000001,1e7],)"
         R"("y":[0,0,1,1]}}}]}]})",
         "fixture 0 of body 0: the engine cannot hold its mass", 1, 0},
        {"circle far from its origin",
         R"({"body":[{"type":2,"fixture":[{"density":1,"circle":{"radius":0.5,"center":{"x":1e10,"y":0}}}]}]})",
         "fixture 0 of body 0: the engine cannot hold its mass", 1, 0},
        {"mass overflows", R"({"body":[{"type":2,"fixture":[{"density":1,"circle":{"radius":1e12}}]}]})",
         "fixture 0 of body 0: the engine cannot hold its mass", 1, 0},
        {"two circles whose mass overflows together",
         R"({"body":[{"type":2,"fixture":[{"density":1e38,"circle":{"radius":1}},)"
         R"({"density":1e38,"circle":{"radius":1}}]}]})",
         "fixture 1 of body 0: the engine cannot hold its mass", 1, 0},
        {"loop closed by its last vertex",
         R"({"body":[{"type":0,"fixture":[{"loop":{"vertices":{"x":[0,1,1,0],"y":[0,0,1,0]}}}]}]})",
         "fixture 0 of body 0: loop vertices closer together than the engine allows", 1, 0},
        {"loop closing within the weld distance",
         R"({"body":[{"type":0,"fixture":[{"loop":{"vertices":{"x":[0,1,1,0.001],"y":[0,0,1,0]}}}]}]})",
         "fixture 0 of body 0: loop vertices closer together than the engine allows", 1, 0},
        {"bitplane name a number", R"({"collisionbitplanes":{"names":["a",5]}})",
         "collision bitplane name 1: not text", 0, 0},
        {"chain vertices too close",
         R"({"body":[{"type":0,"fixture":[{"chain":{"vertices":{"x":[0,0.001,5],"y":[0,0,0]}}}]}]})",
         "fixture 0 of body 0: chain vertices closer together than the engine allows", 1, 0},
        {"loop vertices too close",
         R"({"body":[{"type":0,"fixture":[{"loop":{"vertices":{"x":[0,1,1,1.001],"y":[0,0,1,1]}}}]}]})",
         "fixture 0 of body 0: loop vertices closer together than the engine allows", 1, 0},
        {"chain of one vertex", R"({"body":[{"type":0,"fixture":[{"chain":{"vertices":{"x":[0],"y":[0]}}}]}]})",
         "fixture 0 of body 0: a chain needs at least 2 vertices", 1, 0},
        {"collinear polygon",
         R"({"body":[{"type":2,"fixture":[{"polygon":{"vertices":{"x":[0,1,2,3],"y":[0,1,2,3]}}}]}]})",
         "fixture 0 of body 0: a polygon whose hull is degenerate", 1, 0},
        {"welded polygon",
         R"({"body":[{"type":2,"fixture":[{"polygon":{"vertices":{"x":[0,0.001,0.002],"y":[0,0.001,0]}}}]}]})",
         "fixture 0 of body 0: a polygon whose hull is degenerate", 1, 0},
        {"NaN polygon vertex",
         R"({"body":[{"type":2,"fixture":[{"polygon":{"vertices":{"x":[0,1,"7FC00000"],"y":[0,0,1]}}}]}]})",
         "fixture 0 of body 0: \"vertices[2]\" is not a finite number", 1, 0},
        {"negative radius", R"({"body":[{"type":2,"fixture":[{"circle":{"radius":-1}}]}]})",
         "fixture 0 of body 0: \"circle.radius\" -1 is below 0", 1, 0},
        {"polygon vertex past the limit",
         R"({"body":[{"type":0,"fixture":[{"polygon":{"vertices":{"x":[0,2e12,0],"y":[0,0,1]}}}]}]})",
         "fixture 0 of body 0 \"vertices\": a coordinate beyond 1e12, using the nearest within", 1, 0},
        {"circle centre past the limit",
         R"({"body":[{"type":0,"fixture":[{"circle":{"radius":1,"center":{"x":0,"y":-5e12}}}]}]})",
         "fixture 0 of body 0 \"center\": a coordinate beyond 1e12, using the nearest within", 1, 0},
        {"circle radius past the limit", R"({"body":[{"type":0,"fixture":[{"circle":{"radius":2e12}}]}]})",
         "Clamped fixture 0 of body 0 \"radius\": ", 1, 0},
        {"edge vertex past the limit",
         R"({"body":[{"type":0,"fixture":[{"edge":{"vertex1":0,"vertex2":{"x":3e12,"y":0}}}]}]})",
         "fixture 0 of body 0 \"vertex2\": a coordinate beyond 1e12, using the nearest within", 1, 0},
        {"short hex position", R"({"body":[{"type":2,"position":{"x":"3F8","y":0}}]})",
         "body 0 \"position.x\": not a number", 1, 0},
        {"infinite angle", R"({"body":[{"type":2,"angle":"7F800000"}]})", "body 0 \"angle\": not a finite number",
         1, 0},
        {"negative damping", R"({"body":[{"type":2,"linearDamping":-1}]})", "body 0 \"linearDamping\": -1 is out of range, using 0", 1,
         0},
        {"inertia below the centre term",
         R"({"body":[{"type":2,"massData-mass":1,"massData-center":{"x":2,"y":0},"massData-I":1}]})",
         "body 0 \"massData-I\": below mass times the squared centre distance", 1, 0},
        {"mask as string", R"({"body":[{"type":0,"fixture":[{"filter-maskBits":"FFFF","circle":{"radius":1}}]}]})",
         "fixture 0 of body 0 \"filter-maskBits\": not an unsigned 32-bit integer", 1, 0},
        {"mask beyond 32 bits",
         R"({"body":[{"type":0,"fixture":[{"filter-maskBits":4294967296,"circle":{"radius":1}}]}]})",
         "fixture 0 of body 0 \"filter-maskBits\": not an unsigned 32-bit integer", 1, 0},
        {"body array is an object", R"({"body":{"type":2}})", "Ignored \"body\": not an array", 0, 0},
        {"body element is a number", R"({"body":[5,{"type":2}]})", "Refused body 0: not a JSON object", 1, 0},
        {"fixture list is a string", R"({"body":[{"type":2,"fixture":"x"}]})",
         "body 0 \"fixture\": not an array", 1, 0},
        {"root is an array", R"([1,2])", "Ignored the document: not a JSON object", 0, 0},
        {"gravity is a string", R"({"gravity":"down"})", "Ignored \"gravity\": not a vector", 0, 0},
        {"customProperties is an object", R"({"customProperties":{"a":1}})",
         "Ignored the custom properties of the world: not an array", 0, 0},
        {"custom int is text", R"({"customProperties":[{"name":"n","int":"x"}]})",
         "Ignored custom property 'n' of the world \"int\": not a 32-bit integer", 0, 0},
        {"custom name is an array", R"({"customProperties":[{"name":[1],"int":1}]})",
         "Ignored custom property 0 of the world: its name is not text", 0, 0},
        {"image center is a list", R"({"image":[{"center":[1,2]}]})", "image 0 \"center\": not a vector", 0, 0},
        {"iterations as text", R"({"positionIterations":"many"})", "\"positionIterations\": not a 32-bit integer", 0,
         0},
    };
    // Each row runs through the same steps: read, compare the single problem and the counts, then
    // step and write the world. The global switches are checked last, so a change left behind by
    // any of these steps shows up under the row's name.
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each row, so that a row which leaves it off is reported itself and does
        // not spoil the rows after it.
        g_enableCommandRecording = true;
        SceneCodec codec;
        std::string error;
        std::unique_ptr<b2World> world(codec.readFromString(c.json, error));
        // A bad record is not a failed read: the world has to exist even when the root is not an
        // object. This is fatal because the pointer is dereferenced below.
        ASSERT_TRUE(world) << error;
        // Fatal as well, since the next check indexes element 0, which an empty list does not
        // have.
        ASSERT_EQ(codec.getReadProblems().size(), 1u)
            << (codec.getReadProblems().empty() ? "" : codec.getReadProblems().back());
        EXPECT_NE(codec.getReadProblems()[0].find(c.message), std::string::npos) << codec.getReadProblems()[0];
        // Counts what was kept. A corrected value leaves its record in place, so the rows with
        // clamped joints expect 1 joint, while those with a refused joint expect the count without
        // it.
        EXPECT_EQ(world->GetBodyCount(), c.bodies);
        EXPECT_EQ(world->GetJointCount(), c.joints);
        // The world that was read still steps and writes.
        world->Step(1.0f / 60, 8, 3);
        // Writing has to cope with the gaps that refused records leave and with values that were
        // replaced by defaults or limits. The result is dropped, as only finishing matters here.
        codec.writeToValue({world.get()});
        EXPECT_TRUE(g_enableCommandRecording);
        // The test does not set these two itself: it relies on both being true before the first
        // row, and finds out whether reading or writing left them changed.
        EXPECT_TRUE(g_compactCommonFloats_rightNow);
        EXPECT_TRUE(g_compactZeroVecs_rightNow);
    }
}

// A refused record keeps its position: later bodies and joints keep their numbers.
TEST(SceneCodecHostile, RefusedRecordsKeepNumbering)
{
    SceneCodec codec;
    std::string error;
    // Body 0 has an unknown type and is refused, which takes joint 0 with it because that weld
    // names body 0. Joint 1 welds bodies 1 and 2, which still mean "one" and "two". The gear names
    // joint 1, which exists but is a weld, and joint 0, which was refused.
    std::unique_ptr<b2World> world(codec.readFromString(R"({"body":[{"type":9},{"type":2,"name":"one"},
        {"type":2,"name":"two"}],"joint":[{"type":"weld","bodyA":0,"bodyB":1},{"type":"weld","bodyA":1,"bodyB":2,
        "name":"kept"},{"type":"gear","bodyA":1,"bodyB":2,"joint1":1,"joint2":0}]})",
                                                        error));
    ASSERT_TRUE(world);
    // The size counts the refused body too. If the reader skipped it, "one" would move to index 0
    // and each later reference in the file would point one body too far.
    ASSERT_EQ(codec.m_bodies.size(), 3u);
    // The gap is a null pointer, so code that walks m_bodies by index has to test each entry
    // before using it.
    EXPECT_EQ(codec.m_bodies[0], nullptr);
    EXPECT_EQ(codec.lookupBodyFromIndex(1), codec.getBodyByName("one"));
    ASSERT_EQ(codec.m_joints.size(), 3u);
    EXPECT_EQ(codec.m_joints[0], nullptr);
    EXPECT_EQ(codec.m_joints[1], codec.getJointByName("kept"));
    EXPECT_EQ(codec.m_joints[2], nullptr); // the gear's first joint is not geared-capable
    // Three places in m_joints, but a single joint in the world: the null entries have no
    // counterpart there.
    EXPECT_EQ(world->GetJointCount(), 1);
}

// What the reader refuses or corrects goes to the log as a WARNING, never
// to standard output (the command line may be writing a result there), and
// names each record by its name where it has one, by its place where not.
// The records refused are listed as the messages name them, a refused
// body's fixtures and the joints on it included; a fixture without a shape
// or a joint without a type (what an export leaves when it excludes them)
// is no refusal.
TEST(SceneCodecHostile, ProblemsAreLoggedNamingRecordsByNameOrPlace)
{
    // The second and third vertices are both (1,0), so their distance of 0 is below the engine's
    // minimum spacing.
    const char* const twoEqual = R"({"name":"two_equal","chain":{"vertices":{"x":[0,1,1,2],"y":[0,0,0,0]}}})";
    // Unlike the table above, these rows give the full text of each problem, in the order in which
    // the reader meets them. An empty name counts as no name, so a fixture called "" is reported
    // by its place.
    const struct {
        const char* what;
        std::string json;
        // Without the log's level prefix, which the loop adds when it builds the expected lines.
        std::vector<std::string> problems;
        // A subset of what the problems speak of: the polygon 'flat', read as an edge, and the
        // clamped motor joint each give a problem but are not listed here, because the record
        // itself was kept.
        std::vector<std::string> refused;
        int fixtures; // fixtures in the world afterwards
    } cases[] = {
        {"named fixture of a named body",
         std::string(R"({"body":[{"type":0},{"type":0,"name":"ground","fixture":[)") + twoEqual + "]}]}",
         {"Refused fixture 'two_equal' of body 'ground': chain vertices closer together than the engine allows"},
         {"fixture 'two_equal' of body 'ground'"}, 0},
        {"unnamed fixture of an unnamed body, beside a named one",
         R"({"body":[{"type":0,"name":"kept","fixture":[{"circle":{"radius":1}}]},)"
         R"({"type":0,"name":"","fixture":[{"circle":{"radius":1}},{"name":"","circle":{"radius":-1}}]}]})",
         {"Refused fixture 1 of body 1: \"circle.radius\" -1 is below 0"},
         {"fixture 1 of body 1"}, 2},
        {"fixture that is no record, and polygons the engine cannot take",
         R"({"body":[{"type":2,"name":"car","fixture":[7,{"name":"wide","polygon":{"vertices":)"
         R"({"x":[0,1,2,3,4,5,6,7,8],"y":[0,1,0,1,0,1,0,1,0]}}},{"polygon":{"vertices":{"x":[0],"y":[0]}}},)"
         R"({"name":"flat","polygon":{"vertices":{"x":[0,1],"y":[0,0]}}}]}]})",
         {"Refused fixture 0 of body 'car': not a JSON object",
          "Refused fixture 'wide' of body 'car': a polygon of more than 8 vertices",
          "Refused fixture 2 of body 'car': a polygon of fewer than 2 vertices",
          "Read fixture 'flat' of body 'car' as an edge: a polygon of 2 vertices"},
         {"fixture 0 of body 'car'", "fixture 'wide' of body 'car'", "fixture 2 of body 'car'"}, 1},
        {"values corrected in a named joint and image",
         withTwoBodies(R"("joint":[{"type":"motor","name":"drive","bodyA":0,"bodyB":1,"correctionFactor":3}],)"
                       R"("image":[{"name":"sky","center":[1,2]}])"),
         {"Clamped joint 'drive' \"correctionFactor\": 3 is out of range, using 1",
          "Ignored image 'sky' \"center\": not a vector"},
         {}, 0},
        {"a fixture without a shape", R"({"body":[{"type":2,"fixture":[{"friction":1}]}]})", {}, {}, 0},
        {"a body of no type the engine has, with its fixtures and a joint on it",
         R"({"body":[{"type":0,"name":"ground","fixture":[{"circle":{"radius":1}}]},)"
         R"({"type":7,"name":"crate","fixture":[{"name":"crate_box","circle":{"radius":1}},{"circle":{"radius":1}}]},)"
         R"(3],"joint":[{"type":"weld","bodyA":0,"bodyB":1}]})",
         {"Refused body 'crate': type 7 is not 0, 1 or 2",
          "Refused fixture 'crate_box' of body 'crate': its body was refused",
          "Refused fixture 1 of body 'crate': its body was refused", "Refused body 2: not a JSON object",
          "Refused joint 0: a body that was refused"},
         {"body 'crate'", "fixture 'crate_box' of body 'crate'", "fixture 1 of body 'crate'", "body 2", "joint 0"},
         1},
        {"joints naming bodies the file does not have, of no kind, and without a type",
         withTwoBodies(R"("joint":[{"type":"weld","name":"far","bodyA":0,"bodyB":2},)"
                       R"({"type":"rope","bodyA":-1,"bodyB":1},{"type":"Revolute","bodyA":0,"bodyB":1},)"
                       R"({"bodyA":0,"bodyB":1}])"),
         {"Refused joint 'far': \"bodyB\" names body 2, which the file does not have",
          "Refused joint 1: \"bodyA\" names body -1, which the file does not have",
          "Refused joint 2: type \"Revolute\" is no kind of joint this reader knows",
          "Refused joint 3: no type, so no kind of joint this reader knows"},
         {"joint 'far'", "joint 1", "joint 2", "joint 3"}, 0},
        {"joints that name no body: absent, null or no whole number",
         withTwoBodies(R"("joint":[{"type":"weld","bodyA":null,"bodyB":1},{"type":"weld","name":"loose","bodyA":0},)"
                       R"({"type":"weld","bodyA":0,"bodyB":"1"},{"type":"weld","bodyA":0.5,"bodyB":1},)"
                       R"({"type":"weld","bodyA":0,"bodyB":1}])"),
         {"Refused joint 0: \"bodyA\" names no body", "Refused joint 'loose': \"bodyB\" names no body",
          "Refused joint 2: \"bodyB\" names no body", "Refused joint 3: \"bodyA\" names no body"},
         {"joint 0", "joint 'loose'", "joint 2", "joint 3"}, 0},
    };
    // Every row has at most five problems, which stays below the ten that the window's log shows
    // one by one, so the log can be compared line for line with the list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to exist before the read, because the warnings are logged while readFromString runs.
        LogCapture log;
        SceneCodec codec;
        std::string error;
        // Wraps the read alone. gtest allows one capture of standard output at a time, so it is
        // ended right after the call, before an assertion can leave the test and keep it open.
        testing::internal::CaptureStdout();
        std::unique_ptr<b2World> world(codec.readFromString(c.json, error));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_TRUE(world) << error;
        // Compares whole vectors, so an extra problem, a missing one or a different order fails,
        // and not just a changed text.
        EXPECT_EQ(codec.getReadProblems(), c.problems);
        EXPECT_EQ(codec.getRefusedRecords(), c.refused);
        QStringList expected;
        for (const std::string& problem : c.problems)
            expected << "[  WARNING]: " + QString::fromStdString(problem);
        // Joined into one string, so that a failure prints both logs in full. A row without
        // problems expects an empty log, which also rules out harmless chatter during a read.
        EXPECT_EQ(log.lines().join('\n').toStdString(), expected.join('\n').toStdString());
        // Box2D keeps fixtures per body and has no count for the world, so both linked lists are
        // walked. For the refused 'crate' this gives 1: the circle on 'ground', as neither of the
        // crate's two fixtures is created.
        int fixtures = 0;
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
                fixtures++;
        EXPECT_EQ(fixtures, c.fixtures);
    }
}

// A broken file can hold a problem per record: the window's log shows the
// first ten and one line for the rest; every one is still kept. The command
// line names each, so that every record can be found.
TEST(SceneCodecHostile, ManyProblemsAreSummarisedInTheWindowsLogOnly)
{
    // Holds 25 circles of radius -1, joined by commas with none before the first. Each is refused
    // for the same reason, so the messages differ only in the fixture's place, 0 to 24.
    std::string fixtures;
    for (int i = 0; i < 25; i++)
        fixtures += std::string(i ? "," : "") + R"({"circle":{"radius":-1}})";
    // Both modes read the same text; only the number of log lines may differ between them.
    for (const bool commandLine : {false, true}) {
        SCOPED_TRACE(commandLine ? "command line" : "window");
        // Lives until the end of the pass, so the mode covers the read together with the log lines
        // it produces.
        const ScopedValue<bool> mode(g_nonInteractive, commandLine);
        LogCapture log;
        SceneCodec codec;
        std::string error;
        std::unique_ptr<b2World> world(
            codec.readFromString(R"({"body":[{"type":0,"fixture":[)" + fixtures + "]}]}", error));
        ASSERT_TRUE(world) << error;
        // The same in both modes: the shortening concerns the log alone, and callers of
        // getReadProblems and getRefusedRecords get the full lists.
        EXPECT_EQ(codec.getReadProblems().size(), 25u);
        EXPECT_EQ(codec.getRefusedRecords().size(), 25u);
        const QStringList lines = log.lines();
        ASSERT_EQ(lines.size(), commandLine ? 25 : 11) << log.text().toStdString();
        // Index 9 is the tenth line and the last one that is the same in both modes.
        EXPECT_EQ(lines[9].toStdString(), "[  WARNING]: Refused fixture 9 of body 0: \"circle.radius\" -1 is below 0");
        // From the eleventh line on the modes part: the command line goes on with fixture 10,
        // while the window closes with the rest, 25 - 10 = 15.
        EXPECT_EQ(lines[10].toStdString(), commandLine ? "[  WARNING]: Refused fixture 10 of body 0: \"circle.radius\" "
                                                         "-1 is below 0"
                                                       : "[  WARNING]: ... and 15 more problems reading the world");
    }
}

// Covers the reads that yield no world at all. One codec and one error string are used throughout,
// so each failed call also runs on what the previous one left behind.
TEST(SceneCodecHostile, UnreadableTextAndFiles)
{
    SceneCodec codec;
    std::string error;
    EXPECT_EQ(codec.readFromString("{\"body\": [", error), nullptr);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the
    // parser's own wording after the line break is left open.
    EXPECT_EQ(error.rfind("Failed to parse JSON:\n", 0), 0u) << error;
    EXPECT_EQ(codec.readFromFile("/nonexistent/x.json", error), nullptr);
    // An exact comparison: the parse error from the call before has been replaced, not added to.
    EXPECT_EQ(error, "Could not open file '/nonexistent/x.json' for reading");
    // A marker to show that a null file name returns nullptr without writing to the error. A
    // caller therefore has to go by the returned pointer and cannot rely on the text.
    error = "unchanged";
    EXPECT_EQ(codec.readFromFile(nullptr, error), nullptr);
    EXPECT_EQ(error, "unchanged");
    // Deep nesting is refused by the parser, not by the stack.
    EXPECT_EQ(codec.readFromString(std::string(100000, '[') + std::string(100000, ']'), error), nullptr);
}

// The writer never writes text that does not read back: non-finite values go out as hex.
TEST(SceneCodecHostile, NonFiniteValuesWrittenAsHex)
{
    std::unique_ptr<b2World> world(new b2World(b2Vec2(0, 0)));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world->CreateBody(&def);
    SceneCodec codec(true, false);
    codec.setCustomFloat(body, "nan", std::numeric_limits<float>::quiet_NaN());
    codec.setCustomFloat(body, "inf", INFINITY);
    // Only x is infinite, so the two components of one vector need different forms: x goes out as
    // hex text, while y is an ordinary number.
    codec.setCustomVector(body, "v", b2Vec2(-INFINITY, 1));
    const std::string text = writeJsonText(codec.writeToValue({world.get()}), JsonLayout::Indented);
    // The bit patterns of a quiet NaN, plus infinity and minus infinity. The quotes belong to the
    // search, because JSON has no number for these values and they have to be strings.
    for (const char* hex : {"\"7FC00000\"", "\"7F800000\"", "\"FF800000\""})
        EXPECT_NE(text.find(hex), std::string::npos) << hex;
    // A null in place of a number would still parse, but the value would be lost, so its absence
    // is checked separately from the hex forms.
    EXPECT_EQ(text.find("null"), std::string::npos);
    // A second codec, so that the values checked below can come only from the text and not from
    // what was set on the writer.
    SceneCodec reader;
    std::string error;
    std::unique_ptr<b2World> back(reader.readFromString(text, error));
    ASSERT_TRUE(back) << error;
    // The world holds a single body, so the head of the list is the one that was written. It is a
    // new object, and its values are found under its own address, not under that of the original.
    b2Body* read = back->GetBodyList();
    reader.m_bodiesWithCustomValues.insert(read);
    // NaN is unequal even to itself, so EXPECT_EQ could not pass here. The default of 0 makes a
    // missing value fail as well.
    EXPECT_TRUE(std::isnan(reader.getCustomFloat(read, "nan", 0)));
    EXPECT_EQ(reader.getCustomFloat(read, "inf", 0), INFINITY);
    EXPECT_EQ(reader.getCustomVector(read, "v", b2Vec2(0, 0)).x, -INFINITY);
}

} // namespace
