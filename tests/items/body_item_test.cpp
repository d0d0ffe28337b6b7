/*
 * Checks how bodies are read from JSON, written back, and changed in mass by editing fixture
 * densities. A test reads JSON text through BodyScene, then inspects the MetaBody, its b2Body, the
 * captured log or the undo stack. Command recording is a global flag: the scene turns it off so
 * that reading leaves no undo entries, and the mass tests turn it on once their bodies exist.
 * Round trips feed written JSON back to MetaBody::addBody and compare. Malformed input is expected
 * to end in a usable body plus a log message, or in no body at all.
 */
#include "fixtureScene.h"

#include "app/scriptnumber.h"
#include "document/ScriptCommand.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A syntax error is a non-fatal failure here, so the calling test carries on with whatever value
// the reader left. newCharReader hands over ownership, hence the unique_ptr.
Json::Value parse(const char* text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text, text + std::strlen(text), &value, &errors)) << errors;
    return value;
}

// A set makes the comparison independent of member order. The value must be an object or null,
// since getMemberNames accepts nothing else.
std::set<std::string> keys(const Json::Value& value)
{
    const auto names = value.getMemberNames();
    return std::set<std::string>(names.begin(), names.end());
}

// A 2 x 1 box around the body origin: area 2.
const char* s_box = R"({"density":1,"shapes":[{"type":"polygon"}],)"
                    R"("vertices":{"x":[-1,1,1,-1],"y":[-0.5,-0.5,0.5,0.5]}})";

// Bodies read without recording, their fixtures built at once.
struct BodyScene
{
    // The flag is saved before it is cleared, and the destructor puts it back even when an ASSERT
    // leaves the test early. The destructor body runs before the members are destroyed, so the old
    // setting is already in force while doc goes away.
    BodyScene() : m_wasRecording(g_enableCommandRecording) { g_enableCommandRecording = false; }
    ~BodyScene() { g_enableCommandRecording = m_wasRecording; }

    MetaBody* read(const std::string& json, int id = -1)
    {
        Json::Value value = parse(json.c_str());
        MetaBody* body = MetaBody::addBody(&doc, id, value, false);
        // addBody leaves the fixtures queued in the document. Building them here gives the b2Body
        // its shapes, without which the mass checks would have nothing to measure. The loop covers
        // the document's whole queue, not just the fixtures of the new body.
        for (MetaFixture* f : doc.getFixturesToReconstruct())
            f->constructB2Fixtures(&doc);
        return body;
    }

    EditorDocument doc;
    bool m_wasRecording;
};

TEST(BodyJson, NewDynamicBodyWritesOnlyWhatDiffersFromTheReader)
{
    BodyScene scene;
    MetaBody* body = scene.read(R"({"type":"dynamic","awake":true})");
    ASSERT_TRUE(body);
    scene.doc.setUseHumanReadableFloats(true);
    Json::Value json = body->writeToInternalJsonValues(&scene.doc);
    // Comparing whole sets catches a surplus key as well as a missing one, so a setting that
    // starts being written at its default value fails here.
    EXPECT_EQ((std::set<std::string>{"name", "type", "position", "angle", "linearVelocity", "angularVelocity",
                                     "awake"}),
              keys(json));
    EXPECT_EQ("body0", json["name"].asString());
    EXPECT_EQ("dynamic", json["type"].asString());
    // A zero vector is written as the plain number 0 instead of an object with x and y.
    EXPECT_EQ(0, json["position"].asInt());
    EXPECT_EQ(0, json["angle"].asInt());

    // With a solid fixture centred on the origin: mass and inertia, no centre.
    body = scene.read(std::string(R"({"type":"dynamic","awake":true,"fixture":[)") + s_box + "]}");
    json = body->writeToInternalJsonValues(&scene.doc);
    EXPECT_TRUE(json.isMember("massData-mass"));
    // Density 1 times area 2 gives mass 2.
    EXPECT_FLOAT_EQ(2, json["massData-mass"].asFloat());
    EXPECT_TRUE(json.isMember("massData-I"));
    EXPECT_FALSE(json.isMember("massData-center"));
}

// Nearly all settings differ from their defaults, so a key that is dropped on writing or ignored
// on reading shows up as a difference. The loop repeats this for the readable and the compact
// float format.
TEST(BodyJson, EveryWrittenValueReadsBackTheSame)
{
    BodyScene scene;
    const char* text = R"({"name":"caf\u00e9","type":"kinematic","position":{"x":1.5,"y":-2.25},)"
                       R"("angle":0.1,"linearVelocity":{"x":3,"y":0},"angularVelocity":-1,)"
                       R"("linearDamping":0.5,"angularDamping":2,"gravityScale":0,"bullet":true,)"
                       R"("sleepingAllowed":false,"active":false,"fixedRotation":true,)"
                       R"("customProperties":[{"name":"hp","int":3}]})";
    for (bool readable : {true, false}) {
        SCOPED_TRACE(readable);
        scene.doc.setUseHumanReadableFloats(readable);
        MetaBody* body = scene.read(text);
        const Json::Value first = body->writeToInternalJsonValues(&scene.doc);
        // addBody gets its own copy, so first stays untouched as the reference for the comparison.
        Json::Value copy = first;
        MetaBody* again = MetaBody::addBody(&scene.doc, -1, copy, false);
        // The name is part of this comparison too: a second body in the same document keeps the
        // name it was given, although the first still holds it.
        EXPECT_EQ(first, again->writeToInternalJsonValues(&scene.doc));
        // 0.1 has no exact binary form, so exact equality shows that neither format loses a bit.
        EXPECT_EQ(0.1f, again->getB2Body()->GetAngle());
        EXPECT_EQ(0.0f, again->getB2Body()->GetGravityScale()); // 0 is not the default 1
        EXPECT_EQ(QString::fromUtf8("caf\xC3\xA9"), scene.doc.getNameOfBody(again));
        EXPECT_EQ(3, again->getCustomProperty_int("hp", 0));
    }
}

// The active setting is held apart from the b2Body's enabled flag. Code that wants the user's
// setting has to ask isReallyActive, because IsEnabled stays true for a body read as inactive.
TEST(BodyJson, InactiveSettingRoundTripsWhileTheB2BodyStaysEnabled)
{
    BodyScene scene;
    MetaBody* body = scene.read(R"({"type":"dynamic","active":false})");
    EXPECT_TRUE(body->getB2Body()->IsEnabled());
    EXPECT_FALSE(body->isReallyActive());
    EXPECT_FALSE(body->writeToInternalJsonValues(&scene.doc)["active"].asBool());

    body->setReallyActive(true);
    // Active is the default, so setting it back to true makes the key disappear from the output.
    EXPECT_FALSE(body->writeToInternalJsonValues(&scene.doc).isMember("active"));
    EXPECT_TRUE(scene.read(R"({})")->isReallyActive());
}

// An unknown type and a missing type both end as static, but the unknown one is logged and the
// missing one is silent. Separate blocks keep the message of the first out of the capture of the
// second.
TEST(BodyJson, BodyTypes)
{
    BodyScene scene;
    {
        LogCapture log;
        MetaBody* body = scene.read(R"({"type":"wheel"})");
        EXPECT_EQ(b2_staticBody, body->getB2Body()->GetType());
        EXPECT_TRUE(log.text().contains("Read body as static: type \"wheel\" is no kind of body this reader knows"));
    }
    {
        LogCapture log;
        EXPECT_EQ(b2_staticBody, scene.read(R"({})")->getB2Body()->GetType());
        EXPECT_EQ(b2_kinematicBody, scene.read(R"({"type":"kinematic"})")->getB2Body()->GetType());
        EXPECT_FALSE(log.has("ERROR"));
        EXPECT_FALSE(log.has("WARNING"));
    }
}

// A requested id is a wish. With 4 taken, the second body gets 1; a request for 0 is not honoured
// either and gets 2, the next free number.
TEST(BodyJson, IdsAndNames)
{
    BodyScene scene;
    MetaBody* first = scene.read(R"({})", 4);
    EXPECT_EQ(4u, scene.doc.getIDOfBody(first));
    LogCapture log;
    MetaBody* second = scene.read(R"({"name":"wheel"})", 4);
    EXPECT_TRUE(log.text().contains("Body id 4 is already in use, using id 1"));
    EXPECT_EQ(1u, scene.doc.getIDOfBody(second));
    EXPECT_EQ(2u, scene.doc.getIDOfBody(scene.read(R"({})", 0)));
    // The generated name does not follow the id: this body has id 4 and is still called body0.
    EXPECT_EQ(QString("body0"), scene.doc.getNameOfBody(first));
    EXPECT_EQ(QString("wheel"), scene.doc.getNameOfBody(second));
    EXPECT_EQ(first, scene.doc.getBodyByB2Body(first->getB2Body()));
}

TEST(BodyJson, FixtureArray)
{
    const std::string withoutId = s_box;
    // s_box + 1 skips the opening brace, so an id can be spliced in front:
    // {"id":7,"density":1,...}.
    const std::string withId = std::string(R"({"id":7,)") + (s_box + 1);
    const std::string three = R"({"fixture":[)" + withId + "," + withoutId + "," +
                              std::string(R"({"id":3,)") + (s_box + 1) + "]}";
    // A null entry ends the list, which is why the second case counts 1 although a good box
    // follows the null. Of the number, string, array and empty object in the third case, one entry
    // becomes a fixture. A value that is not an array gives no fixtures, but the body is still
    // created.
    struct Case {
        std::string json;
        int fixtures;
    };
    // Item JSON takes fixtures without an id too (a scene file's reader leaves them out).
    const Case cases[] = {
        {three, 3},
        {R"({"fixture":[)" + withId + ",null," + withoutId + "]}", 1},
        {R"({"fixture":[5, "x", [], {}]})", 1},
        {R"({"fixture":{"id":1}})", 0},
        {R"({"fixture":"none"})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new scene for each case keeps ids 7 and 3 free, so no case depends on the one before.
        BodyScene scene;
        MetaBody* body = scene.read(c.json, -1);
        ASSERT_TRUE(body);
        ItemSet<MetaItem> fixtures;
        EXPECT_EQ(c.fixtures, scene.doc.getMetaFixturesForBody(body, fixtures));
    }
}

TEST(BodyJson, ClipboardListsFixturesByAscendingId)
{
    BodyScene scene;
    std::string json = R"({"type":"dynamic","fixture":[)";
    // The ids go in as 9, 2, 5, so neither insertion order nor reverse order could pass for
    // ascending order. The comma is left out before the first entry, and each s_box + 1 brings its
    // own closing brace.
    for (int id : {9, 2, 5})
        json += std::string(id == 9 ? "" : ",") + R"({"id":)" + std::to_string(id) + "," + (s_box + 1);
    MetaBody* body = scene.read(json + "]}");
    const Json::Value clip = body->writeToClipboardJsonValues(&scene.doc, true);
    ASSERT_EQ(3u, clip["fixture"].size());
    EXPECT_EQ(2, clip["fixture"][0]["id"].asInt());
    EXPECT_EQ(5, clip["fixture"][1]["id"].asInt());
    EXPECT_EQ(9, clip["fixture"][2]["id"].asInt());
    // The second argument decides whether fixture ids are written. The internal form leaves
    // fixtures out altogether, and a body without fixtures gets no empty array.
    EXPECT_FALSE(body->writeToClipboardJsonValues(&scene.doc, false)["fixture"][0].isMember("id"));
    EXPECT_FALSE(body->writeToInternalJsonValues(&scene.doc).isMember("fixture"));
    EXPECT_FALSE(scene.read(R"({})")->writeToClipboardJsonValues(&scene.doc, true).isMember("fixture"));
}

// The mass goes from 2 to 4, so densities are multiplied by 4 / 2 = 2: the box goes from 1 to 2,
// while the circle of density 0 stays at 0 and gets no command.
TEST(BodyMass, SetMassScalesSolidFixturesThroughRecordedDensityEdits)
{
    BodyScene scene;
    std::string json = std::string(R"({"type":"dynamic","fixture":[)") + s_box + "," +
                       R"({"density":0,"shapes":[{"type":"circle","radius":0.5}],"vertices":{"x":[3],"y":[0]}}]})";
    MetaBody* body = scene.read(json);
    ASSERT_FLOAT_EQ(2, body->getB2Body()->GetMass());
    MetaFixture* solid = nullptr;
    MetaFixture* empty = nullptr;
    // The conditional picks which pointer is assigned, sorting the two fixtures by density without
    // relying on their order in the set.
    for (MetaFixture* f : scene.doc.getMetaFixtures())
        (f->getDensity() == 0 ? empty : solid) = f;
    ASSERT_TRUE(solid && empty);

    g_enableCommandRecording = true;
    body->setMass(&scene.doc, 4);
    EXPECT_EQ(2.0f, solid->getDensity());
    EXPECT_EQ(0.0f, empty->getDensity());
    EXPECT_FLOAT_EQ(4, body->getB2Body()->GetMass());

    QUndoStack* stack = scene.doc.getUndoStack();
    ASSERT_EQ(1, stack->count());
    EXPECT_EQ(QString("set density of 1 fixture"), stack->text(0));
    // The stack entry is a parent that carries the text, and the script command is its first
    // child. Qt returns both as const pointers, hence the const_cast.
    auto* command = dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(stack->command(0)->child(0)));
    ASSERT_TRUE(command);
    const QString id = QString::number(scene.doc.getIDOfFixture(solid));
    EXPECT_EQ("getFixture(" + id + ").setDensity(2);", command->getRedoScript());
    EXPECT_EQ("getFixture(" + id + ").setDensity(1);", command->getUndoScript());
}

// Mass 0.3 on an area of 2 needs a density near 0.15, which has no exact binary form. A script
// with too few digits would set a slightly different density on redo.
TEST(BodyMass, DensityTextsRoundTripExactly)
{
    BodyScene scene;
    MetaBody* body = scene.read(std::string(R"({"type":"dynamic","fixture":[)") + s_box + "]}");
    MetaFixture* fixture = *scene.doc.getMetaFixtures().begin();
    g_enableCommandRecording = true;
    body->setMass(&scene.doc, 0.3f);
    const float density = fixture->getDensity();
    auto* command = dynamic_cast<ScriptCommand*>(
        const_cast<QUndoCommand*>(scene.doc.getUndoStack()->command(0)->child(0)));
    ASSERT_TRUE(command);
    const QString redo = command->getRedoScript();
    // The 11 skips the length of "setDensity(", and chopped(2) drops the closing ");", leaving the
    // bare number.
    const QString number = redo.mid(redo.indexOf("setDensity(") + 11).chopped(2);
    EXPECT_EQ(floatToScriptString(density), number);
    EXPECT_EQ(density, std::strtof(number.toLatin1().constData(), nullptr));
}

TEST(BodyMass, BodiesWithoutSolidFixturesAreLeftAlone)
{
    BodyScene scene;
    // No type is given, so this body is static. Box2D gives static bodies mass 0, whatever the
    // density of their fixtures, which leaves nothing to scale.
    MetaBody* body = scene.read(std::string(R"({"name":"ground","fixture":[)") + s_box + "]}");
    LogCapture log;
    g_enableCommandRecording = true;
    body->setMass(&scene.doc, 4);
    EXPECT_TRUE(log.text().contains("body::setMass cannot adjust mass of bodies with no solid fixtures (ground)"));
    EXPECT_EQ(1.0f, (*scene.doc.getMetaFixtures().begin())->getDensity());
    EXPECT_EQ(0, scene.doc.getUndoStack()->count());

    // A mass that would give invalid densities changes nothing either.
    MetaBody* moving = scene.read(std::string(R"({"type":"dynamic","fixture":[)") + s_box + "]}");
    for (float bad : {-4.0f, std::nanf(""), INFINITY}) {
        moving->setMass(&scene.doc, bad);
        EXPECT_FLOAT_EQ(2, moving->getB2Body()->GetMass());
    }
}

TEST(BodyJson, MalformedBodiesAreReadWithDefaultsAndWarnings)
{
    // NaN, infinity and a huge value in the compact hex form.
    const char* cases[] = {
        R"({"type":5})",
        R"({"type":"dynamic","position":"abc"})",
        R"({"type":"dynamic","position":{"x":"7FC00000","y":1}})",
        R"({"type":"dynamic","position":{"x":"7F800000","y":"FF800000"}})",
        R"({"type":"dynamic","position":[1,2]})",
        R"({"type":"dynamic","position":{"x":"7F7FFFFF","y":0}})",
        R"({"type":"dynamic","angle":"7FC00000","angularVelocity":"7F800000"})",
        R"({"type":"dynamic","angle":{"x":1}})",
        R"({"type":"dynamic","linearVelocity":{"x":"7FC00000","y":true}})",
        R"({"type":"dynamic","linearDamping":-1,"angularDamping":"BF800000"})",
        R"({"type":"dynamic","gravityScale":"7FC00000"})",
        R"({"type":"dynamic","awake":"yes","bullet":1,"active":"no","fixedRotation":[],"sleepingAllowed":{}})",
        R"({"type":"dynamic","name":17})",
        R"({"type":"dynamic","customProperties":"x"})",
        R"({"type":"dynamic","fixture":[{"id":"x"},{"id":1e30},{"id":-5e10}]})",
        R"({"type":"dynamic","fixture":[{"id":2147483647,"density":"7FC00000"},{"id":2147483647,"density":-3}]})",
    };
    // Whatever the reader replaces, the b2Body must end up with finite values, since a NaN or
    // infinity would spread through the simulation. The largest finite float would pass IsValid,
    // but its case must log something as well.
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        BodyScene scene;
        LogCapture log;
        MetaBody* body = scene.read(json);
        ASSERT_TRUE(body);
        EXPECT_TRUE(log.has("WARNING") || log.has("ERROR"));
        b2Body* b = body->getB2Body();
        EXPECT_TRUE(b->GetPosition().IsValid());
        EXPECT_TRUE(b->GetLinearVelocity().IsValid());
        EXPECT_TRUE(std::isfinite(b->GetAngle()));
        EXPECT_TRUE(std::isfinite(b->GetAngularVelocity()));
        EXPECT_TRUE(std::isfinite(b->GetGravityScale()));
        // This comparison also fails for NaN, so it covers more than the sign.
        EXPECT_GE(b->GetLinearDamping(), 0);
        EXPECT_GE(b->GetAngularDamping(), 0);
        EXPECT_TRUE(std::isfinite(b->GetMass()));
        EXPECT_FALSE(scene.doc.getNameOfBody(body).isEmpty());
        // What was read writes and reads again without complaint.
        Json::Value again = body->writeToInternalJsonValues(&scene.doc);
        // A second capture starts after the first read, so the warnings already provoked by the
        // bad input do not count against the rewritten JSON.
        LogCapture quiet;
        EXPECT_TRUE(MetaBody::addBody(&scene.doc, -1, again, false));
        EXPECT_FALSE(quiet.has("WARNING"));
    }
}

TEST(BodyJson, TextThatIsNoBodyCreatesNothing)
{
    BodyScene scene;
    struct Case {
        const char* text;
        const char* message;
    };
    // The first text breaks off and fails in the parser. The other two are valid JSON but no
    // objects, so they get past the parser and are refused by the type check.
    for (const Case& c : {Case{"{\"type\":", "Failed to parse body JSON:\n"},
                          Case{"[1,2]", "Parsed body JSON but value is not object type."},
                          Case{"42", "Parsed body JSON but value is not object type."}}) {
        LogCapture log;
        QString text = c.text;
        EXPECT_EQ(nullptr, MetaBody::addBody(&scene.doc, -1, text, false));
        EXPECT_TRUE(log.text().contains(c.message)) << c.text;
    }
    // Returning null is not enough: no half-made body may remain in the document.
    EXPECT_TRUE(scene.doc.getMetaBodies().empty());
}

} // namespace
