// A scene plays and exports the same whether it was opened from a raw world,
// from the scene saved from it, or reached again by an undo: the engine lists
// its bodies and joints, which the solver and the export walk, in the order
// of their IDs however they were made.

#include "editorFormatScene.h"

#include "app/ScopedValue.h"
#include "app/jsonparse.h"
#include "app/Settings.h"
#include "document/documentTestSupport.h"
#include "document/stepBodies.h"
#include "items/MetaBody.h"
#include "items/MetaJoint.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Raw worlds from a seed: a ground, a heap of boxes, circles and polygons of
// one to three fixtures (a few kinematic or static), and joints of every kind,
// gear joints on revolute and prismatic ones, in a shuffled order.
class RawWorld
{
public:
    // The same seed gives the same world within one build. The generator's sequence is fixed by
    // the C++ standard, but the distributions and the shuffle are not, so a seed may give another
    // world with another standard library.
    explicit RawWorld(unsigned seed) : m_random(seed) {}

    // Makes the world's text, to be called once for each object: a second call would go on from
    // the generator's state and keep the dynamic bodies of the first. The bodies come before the
    // joints, because dynamicBody draws from what body has recorded.
    QByteArray text()
    {
        Json::Value root;
        root["gravity"]["x"] = 0;
        root["gravity"]["y"] = -10;
        root["allowSleep"] = true;
        root["autoClearForces"] = true;
        root["warmStarting"] = true;
        root["continuousPhysics"] = true;
        root["positionIterations"] = 3;
        root["velocityIterations"] = 8;
        root["stepsPerSecond"] = 60.0;

        Json::Value ground;
        ground["type"] = 0;
        Json::Value floor;
        floor["friction"] = 0.6;
        // Half sizes 30 and 1 around (0, -1) put the floor's top at y = 0, below the height of 1
        // to 25 at which the bodies are placed.
        box(floor, 30, 1, 0, -1);
        ground["fixture"].append(floor);
        root["body"].append(ground);
        // Gives 8 to 32 bodies besides the ground.
        const int bodies = 8 + int(m_random() % 25);
        for (int i = 0; i < bodies; i++)
            root["body"].append(body(i));
        // Counts the ground too, so valid places run from 0 to m_bodies - 1.
        m_bodies = bodies + 1;

        // Kept apart from the root until shuffled, since the gear joints need the final places of
        // the joints they name.
        std::vector<Json::Value> joints;
        std::vector<int> gearable; // places in `joints` of revolute and prismatic joints on a dynamic body B
        for (const char* type : {"revolute", "prismatic", "distance", "pulley", "mouse", "wheel", "weld", "friction",
                                 "rope", "motor", "revolute", "prismatic", "revolute", "weld", "distance"}) {
            // Body B is dynamic for each joint, so that the joint has something to move. Body A
            // may be any body, the ground included.
            const int b = dynamicBody();
            int a = int(m_random() % unsigned(m_bodies));
            // A joint needs two different bodies. Body B is never the ground, so falling back to 0
            // always gives another one.
            if (a == b)
                a = 0;
            // The local variable hides the method of the same name, so the call needs this->.
            Json::Value joint = this->joint(type, a, b);
            if (std::string(type) == "revolute" || std::string(type) == "prismatic")
                gearable.push_back(int(joints.size()));
            joints.push_back(joint);
        }
        std::shuffle(joints.begin(), joints.end(), m_random);
        // Places after the shuffle, which are the places in the file's joint list before gear
        // joints are put in. The list of types holds three revolute and two prismatic joints, so
        // there are five places, giving two pairs with the last left over.
        std::vector<int> geared;
        for (size_t i = 0; i < joints.size(); i++) {
            const std::string type = joints[i]["type"].asString();
            if (type == "revolute" || type == "prismatic")
                geared.push_back(int(i));
            root["joint"].append(joints[i]);
        }
        // Gear joints on pairs whose B bodies differ, listed among the others.
        for (size_t k = 0; k + 1 < geared.size(); k += 2) {
            const Json::Value& one = joints[size_t(geared[k])];
            const Json::Value& two = joints[size_t(geared[k + 1])];
            // A gear joint ties the B bodies of its two joints together, so a pair that shares one
            // has nothing to tie. Such a world has fewer gear joints.
            if (one["bodyB"] == two["bodyB"])
                continue;
            Json::Value gear;
            gear["type"] = "gear";
            // The numbers count the joints that are not gears. They stay as they are when a gear
            // joint is put into the list ahead of the joints they name.
            gear["joint1"] = geared[k];
            gear["joint2"] = geared[k + 1];
            gear["bodyA"] = one["bodyB"];
            gear["bodyB"] = two["bodyB"];
            gear["ratio"] = real(0.5, 2);
            Json::Value& list = root["joint"];
            // The reader makes gear joints after the others wherever they stand.
            const Json::ArrayIndex at = Json::ArrayIndex(m_random() % (list.size() + 1));
            // The list is built again with the gear joint in front of place `at`. With three
            // joints and at = 1 the result is joint 0, gear, joint 1, joint 2.
            Json::Value moved(Json::arrayValue);
            for (Json::ArrayIndex i = 0; i < list.size(); i++) {
                if (i == at)
                    moved.append(gear);
                moved.append(list[i]);
            }
            // The loop puts the gear joint in front of an existing one, so the place after the
            // last is handled here.
            if (at == list.size())
                moved.append(gear);
            list = moved;
        }
        Json::StreamWriterBuilder writer;
        return QByteArray::fromStdString(Json::writeString(writer, root));
    }

private:
    // Each call moves the generator on, so adding, removing or reordering a draw changes the rest
    // of the world for each seed. Where one call draws several arguments, their order is up to the
    // compiler.
    double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }

    // Draws places until one is that of a dynamic body, leaving out the ground at 0. It needs
    // m_bodies set and at least one dynamic body recorded, or it would not end.
    int dynamicBody()
    {
        for (;;) {
            const int b = 1 + int(m_random() % unsigned(m_bodies - 1));
            if (m_dynamic.count(b))
                return b;
        }
    }

    static void vec(Json::Value& target, const char* key, double x, double y)
    {
        target[key]["x"] = x;
        target[key]["y"] = y;
    }

    // Takes half sizes and a centre, and lists the corners counter-clockwise from the lower left.
    // The floor gives (-30, -2), (30, -2), (30, 0), (-30, 0).
    void box(Json::Value& fixture, double hw, double hh, double cx, double cy)
    {
        Json::Value& vertices = fixture["polygon"]["vertices"];
        for (int i = 0; i < 4; i++) {
            vertices["x"].append(cx + ((i == 1 || i == 2) ? hw : -hw));
            vertices["y"].append(cy + (i >= 2 ? hh : -hh));
        }
    }

    // Makes the body at place i + 1 of the file, the ground being 0, and records that place if the
    // body is dynamic.
    Json::Value body(int i)
    {
        Json::Value body;
        const unsigned kind = m_random() % 12;
        // One body in twelve on average is static, one is kinematic and the other ten are dynamic,
        // numbered as in Box2D's b2BodyType.
        body["type"] = kind == 0 ? 0 : kind == 1 ? 1 : 2;
        if (kind > 1)
            m_dynamic.insert(i + 1);
        body["awake"] = true;
        vec(body, "position", real(-12, 12), real(1, 25));
        body["angle"] = real(-3, 3);
        // Forces do not move a kinematic body, so it gets a speed of its own to turn with.
        if (kind == 1)
            body["angularVelocity"] = real(-1, 1);
        const int fixtures = 1 + int(m_random() % 3);
        for (int f = 0; f < fixtures; f++) {
            Json::Value fixture;
            fixture["density"] = real(0.2, 3);
            fixture["friction"] = real(0, 1);
            fixture["restitution"] = real(0, 0.5);
            // The first fixture sits on the body's origin. Later ones are moved off it, so the
            // centre of mass usually is not at the origin.
            const double cx = f ? real(-0.8, 0.8) : 0;
            const double cy = f ? real(-0.8, 0.8) : 0;
            switch (m_random() % 3) {
            case 0:
                box(fixture, real(0.2, 1), real(0.2, 1), cx, cy);
                break;
            case 1:
                fixture["circle"]["radius"] = real(0.2, 0.9);
                vec(fixture["circle"], "center", cx, cy);
                break;
            default: {
                Json::Value& vertices = fixture["polygon"]["vertices"];
                // Three to seven corners, within Box2D's default limit of eight. They lie evenly
                // on a circle, counter-clockwise, so the polygon is convex: n = 4 and r = 1 give
                // about (1, 0), (0, 1), (-1, 0), (0, -1).
                const int n = 3 + int(m_random() % 5);
                const double r = real(0.3, 1);
                for (int v = 0; v < n; v++) {
                    vertices["x"].append(cx + r * std::cos(6.2831853 * v / n));
                    vertices["y"].append(cy + r * std::sin(6.2831853 * v / n));
                }
            }
            }
            body["fixture"].append(fixture);
        }
        return body;
    }

    // Writes the keys common to the joints and then those of the type. Some types share a branch,
    // so a joint may carry keys it has no use for, such as an axis on a revolute joint.
    Json::Value joint(const std::string& type, int a, int b)
    {
        Json::Value joint;
        joint["type"] = type;
        joint["bodyA"] = a;
        joint["bodyB"] = b;
        joint["collideConnected"] = m_random() % 2 == 0;
        vec(joint, "anchorA", real(-1, 1), real(-1, 1));
        vec(joint, "anchorB", real(-1, 1), real(-1, 1));
        if (type == "revolute" || type == "prismatic" || type == "wheel") {
            joint["enableLimit"] = m_random() % 2 == 0;
            // The lower limit is drawn from below zero and the upper from zero up, so the two are
            // never the wrong way round.
            joint["lowerLimit"] = real(-1, 0);
            joint["upperLimit"] = real(0, 1);
            joint["enableMotor"] = m_random() % 2 == 0;
            joint["motorSpeed"] = real(-2, 2);
            joint["maxMotorTorque"] = real(0, 50);
            joint["maxMotorForce"] = real(0, 50);
            // The cosine and sine of one angle give an axis of unit length.
            const double angle = real(0, 6.28);
            vec(joint, "localAxisA", std::cos(angle), std::sin(angle));
            joint["springFrequency"] = real(1, 5);
            joint["springDampingRatio"] = real(0, 1);
        } else if (type == "distance") {
            joint["length"] = real(0.5, 4);
            // About half the joints get a frequency of 0, which Box2D takes as rigid and not as a
            // spring, so both ways of solving occur.
            joint["frequency"] = m_random() % 2 ? real(1, 5) : 0;
            joint["dampingRatio"] = real(0, 1);
        } else if (type == "pulley") {
            // Both ground anchors are at height 30, above the highest place a body starts from.
            vec(joint, "groundAnchorA", real(-8, -2), 30);
            vec(joint, "groundAnchorB", real(2, 8), 30);
            joint["lengthA"] = real(5, 20);
            joint["lengthB"] = real(5, 20);
            joint["ratio"] = real(0.5, 2);
        } else if (type == "mouse") {
            vec(joint, "target", real(-5, 5), real(5, 15));
            joint["maxForce"] = real(10, 200);
            joint["frequency"] = 5;
            joint["dampingRatio"] = 0.7;
        } else if (type == "weld") {
            joint["refAngle"] = real(-1, 1);
            joint["frequency"] = m_random() % 2 ? real(1, 5) : 0;
            joint["dampingRatio"] = real(0, 1);
        } else if (type == "friction" || type == "motor") {
            joint["maxForce"] = real(0, 20);
            joint["maxTorque"] = real(0, 20);
            joint["correctionFactor"] = 0.3;
            joint["refAngle"] = real(-1, 1);
        } else if (type == "rope") {
            joint["maxLength"] = real(1, 6);
        }
        if (type == "revolute" || type == "prismatic")
            joint["refAngle"] = real(-1, 1);
        return joint;
    }

    std::mt19937 m_random;
    // Zero until text() has made the bodies.
    int m_bodies = 0;
    // Places in the file's body list, not IDs.
    std::set<int> m_dynamic;
};

// Exports the document and returns the text of the file. The check is an EXPECT because gtest's
// ASSERT macros need a function that returns nothing.
std::string exported(EditorDocument* doc, const SceneFolder& folder, const QString& name)
{
    QString failure;
    EXPECT_TRUE(exportRawInfo(doc, folder.path(name), nullptr, &failure)) << failure.toStdString();
    return folder.read(name).toStdString();
}

// Each body's place after the steps, by ID, and whether the steps were
// taken (a scene that runs out of range is given back as it was).
struct Stepped
{
    bool taken;
    std::map<unsigned long, b2Transform> at;
};

// Steps the document's own bodies, so the document is changed afterwards. An export of the
// starting state has to be made before this call.
Stepped stepped(EditorDocument* doc, int steps)
{
    Stepped result;
    result.taken = stepBodies(doc, doc->getMetaBodies(), steps);
    std::map<unsigned long, b2Transform>& at = result.at;
    for (MetaBody* body : doc->getMetaBodies())
        at[doc->getIDOfBody(body)] = body->getB2Body()->GetTransform();
    return result;
}

// Compares without a tolerance. Solving the same contacts and joints in another order would
// already change the last bits, and that is the difference looked for.
void expectSamePlaces(const Stepped& first, const Stepped& second)
{
    EXPECT_EQ(first.taken, second.taken);
    const std::map<unsigned long, b2Transform>& a = first.at;
    const std::map<unsigned long, b2Transform>& b = second.at;
    ASSERT_EQ(a.size(), b.size());
    // The sizes are equal by now, so finding each ID of one map in the other shows that the two
    // have the same IDs.
    for (const auto& entry : a) {
        const auto other = b.find(entry.first);
        ASSERT_NE(other, b.end());
        EXPECT_EQ(entry.second.p.x, other->second.p.x) << "body " << entry.first;
        EXPECT_EQ(entry.second.p.y, other->second.p.y) << "body " << entry.first;
        EXPECT_EQ(entry.second.q.s, other->second.q.s) << "body " << entry.first;
    }
}

// A scene keeps each number as it is only when it does not shorten reals
// near a hundredth: the worlds are random.
struct ExactNumbers
{
    // Each test declares an ExactNumbers first, so its scenes are opened, saved and exported while
    // this holds.
    ScopedValue<bool> compact{g_compactCommonFloats, false};
};

constexpr unsigned s_worlds = 24;
// Five seconds at the 60 steps a second the raw worlds ask for, long enough for bodies to fall and
// collide.
constexpr int s_steps = 300;

} // namespace

// Opens one world from the raw file and from the scene saved from it, and compares their exports
// before and after the same steps.
TEST(EngineListOrder, ARawWorldAndItsSavedSceneExportTheSameBytesAndStepAlike)
{
    ExactNumbers exact;
    SceneFolder folder;
    unsigned played = 0;
    for (unsigned seed = 1; seed <= s_worlds; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        folder.write("raw.json", RawWorld(seed).text());
        auto raw = folder.open("raw.json");
        ASSERT_TRUE(raw->isValid());
        // Each raw world lists 15 joints and up to two gear joints, so a reader that dropped many
        // of them would be noticed before the comparison.
        ASSERT_GT(raw->getMetaJoints().size(), 10u);
        const std::string fromRaw = exported(raw.get(), folder, "a.json");
        ASSERT_TRUE(saveSceneInEditorFormat(raw.get(), folder.path("s.kelp")));
        auto saved = folder.open("s.kelp");
        ASSERT_TRUE(saved->isValid());
        EXPECT_EQ(fromRaw, exported(saved.get(), folder, "b.json"));

        const Stepped fromRawSteps = stepped(raw.get(), s_steps);
        expectSamePlaces(fromRawSteps, stepped(saved.get(), s_steps));
        // Compares the stepped worlds through the export as well, which covers more of their state
        // than the places do.
        EXPECT_EQ(exported(raw.get(), folder, "a.json"), exported(saved.get(), folder, "b.json"));
        if (fromRawSteps.taken) {
            played++;
            // Shows that the steps moved something. Otherwise two worlds that both stood still
            // would count as alike.
            EXPECT_NE(fromRaw, exported(raw.get(), folder, "a.json"));
        }
    }
    // Most worlds play on to the end: the joints are random.
    EXPECT_GT(played, s_worlds / 2);
}

// Changes a document and undoes it, then expects the export and the steps of a reopened scene that
// was never edited. Undo makes items again, and the engine would by itself list new ones first.
TEST(EngineListOrder, BodiesAndJointsDeletedAndUndoneExportAndStepAsAfterAReopen)
{
    ExactNumbers exact;
    SceneFolder folder;
    for (unsigned seed = 1; seed <= s_worlds; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        folder.write("raw.json", RawWorld(seed).text());
        auto doc = folder.open("raw.json");
        ASSERT_TRUE(doc->isValid());
        ASSERT_TRUE(saveSceneInEditorFormat(doc.get(), folder.path("s.kelp")));
        auto reopened = folder.open("s.kelp");
        // Taken before any step, as the pattern for both exports of the edited document.
        const std::string expected = exported(reopened.get(), folder, "b.json");

        // A geared joint made again by an edit, its gear joints with it; a
        // body in the middle with its joints; a joint of the others.
        Recording recording(true);
        MetaJoint* geared = nullptr;
        for (MetaJoint* candidate : doc->getMetaJoints())
            if (!geared && !doc->getGearItemsOfJoint(candidate).empty())
                geared = candidate;
        ASSERT_TRUE(geared);
        // Sets the opposite of what the joint has, so the edit is a real change and leaves a step
        // for the undo below.
        ASSERT_TRUE(doc->joint_setCollideConnected(geared, !geared->getB2Joint()->GetCollideConnected()));
        ASSERT_TRUE(doc->undo());
        doc->reconstructB2Fixtures();
        EXPECT_EQ(expected, exported(doc.get(), folder, "c.json"));
        const ItemSet<MetaBody>& bodies = doc->getMetaBodies();
        // IDs near the middle, such as 10 of 21 bodies, give a body with others on both sides. Put
        // back at either end of the list, it would be out of place.
        MetaBody* body = doc->getBodyByID(bodies.size() / 2);
        ASSERT_TRUE(body);
        // One step, as the editor's delete makes it.
        doc->getUndoStack()->beginMacro(QStringLiteral("delete 1 body"));
        ASSERT_TRUE(doc->body_delete(body));
        doc->getUndoStack()->endMacro();
        MetaJoint* joint = doc->getJointByID(doc->getMetaJoints().size() / 2);
        // The joint with the middle ID may have gone with the body just deleted. The search then
        // takes the lowest ID still in use, and needs at least one joint to be left.
        for (unsigned long id = 1; !joint; id++)
            joint = doc->getJointByID(id);
        ASSERT_TRUE(doc->joint_delete(joint));
        // Two steps in reverse order: first the joint comes back, then the body with the joints it
        // took along.
        ASSERT_TRUE(doc->undo());
        ASSERT_TRUE(doc->undo());
        // As the window does once a replay is done.
        doc->reconstructB2Fixtures();
        EXPECT_EQ(expected, exported(doc.get(), folder, "c.json"));

        // Comes last because it moves the bodies of both documents.
        expectSamePlaces(stepped(reopened.get(), s_steps), stepped(doc.get(), s_steps));
    }
}


// A scene file of another writer may list its bodies and joints out of ID
// order, and may give two joints one ID (the second gets a new one, with a
// warning): it opens, steps and exports as the scene saved from it reopens.
TEST(EngineListOrder, ASceneFileOutOfIdOrderPlaysAsItsSaveReopened)
{
    ExactNumbers exact;
    SceneFolder folder;
    for (unsigned seed = 1; seed <= 6; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        folder.write("raw.json", RawWorld(seed).text());
        ASSERT_TRUE(saveSceneInEditorFormat(folder.open("raw.json").get(), folder.path("s.kelp")));
        Json::Value scene;
        std::string errors;
        ASSERT_TRUE(parseJson(folder.read("s.kelp").toStdString(), scene, errors)) << errors;
        Json::Value& metaworld = scene["metaworld"];
        // The bodies listed backwards; the joints the first last; the ID of
        // the first joint no gear joint names given to a later one as well.
        Json::Value bodies(Json::arrayValue);
        // The index is unsigned, so it is tested before it is lowered. For three bodies it takes
        // the values 2, 1, 0 and then stops.
        for (Json::ArrayIndex i = metaworld["metabody"].size(); i-- > 0;)
            bodies.append(metaworld["metabody"][i]);
        metaworld["metabody"] = bodies;
        Json::Value& joints = metaworld["metajoint"];
        // The IDs that gear joints refer to. Doubling or replacing one of these would leave it
        // unclear which joint a gear joint means.
        std::set<int> geared;
        for (const Json::Value& joint : joints)
            if (joint["type"].asString() == "gear")
                geared.insert({joint["joint1"].asInt(), joint["joint2"].asInt()});
        // Finds the first two joints that are neither gears nor named by one. Of the 15 other
        // joints, two gear joints name at most four, so both searches end inside the list.
        Json::ArrayIndex twice = 0;
        while (geared.count(joints[twice]["id"].asInt()) || joints[twice]["type"].asString() == "gear")
            twice++;
        Json::ArrayIndex other = twice + 1;
        while (geared.count(joints[other]["id"].asInt()) || joints[other]["type"].asString() == "gear")
            other++;
        const int id = joints[twice]["id"].asInt();
        // From here two joints have the same ID, and the ID this one had is free.
        joints[other]["id"] = id;
        Json::Value reordered(Json::arrayValue);
        // Moves the first joint to the end: 0, 1, 2, 3 becomes 1, 2, 3, 0.
        for (Json::ArrayIndex i = 1; i < joints.size(); i++)
            reordered.append(joints[i]);
        reordered.append(joints[0]);
        joints = reordered;
        folder.write("odd.kelp", QByteArray::fromStdString(Json::writeString(Json::StreamWriterBuilder(), scene)));

        LogCapture log;
        auto odd = folder.open("odd.kelp");
        ASSERT_TRUE(odd->isValid());
        // The warning names the shared ID, so the check holds whichever of the two joints is read
        // first.
        EXPECT_TRUE(log.text().contains(QStringLiteral("Joint id %1 is already in use").arg(id)))
            << log.text().toStdString();
        ASSERT_TRUE(saveSceneInEditorFormat(odd.get(), folder.path("saved.kelp")));
        auto saved = folder.open("saved.kelp");
        ASSERT_TRUE(saved->isValid());
        // The scene saved from the odd file is the pattern here, since the new ID is given on
        // opening and s.kelp does not have it.
        EXPECT_EQ(exported(saved.get(), folder, "b.json"), exported(odd.get(), folder, "a.json"));
        expectSamePlaces(stepped(saved.get(), s_steps), stepped(odd.get(), s_steps));
        // Exported again because the steps have changed both documents since the comparison above.
        EXPECT_EQ(exported(saved.get(), folder, "b.json"), exported(odd.get(), folder, "a.json"));
    }
}
