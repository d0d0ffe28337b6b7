/*
 * Checks tables of odd JSON members against two ways of writing a scene, "scene.kelp" and
 * "scene.json". A test supplies its rows, two functions that wrap a member in a complete scene,
 * and a map from key to getter. checkBothReaders writes each scene to disk, opens it, and compares
 * the getter's text and the captured warnings with the row. The getters read the opened document,
 * its Box2D objects or its items, so a value counts as read once it has arrived there. Rows share
 * no document: each round opens one of its own.
 */
#include "editorFormatScene.h"

#include "app/ScopedValue.h"
#include "app/process.h"
#include "app/scriptnumber.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

// Both scene readers read every odd value of the world and of a body alike:
// the same value, and the same warning naming the record and the key (or the
// component at fault) wherever it is not the value written.

namespace {

// One row of a table. The key has two uses: it is the JSON member name written to the scene, and
// it picks the getter that reads the result back.
struct Odd
{
    const char* key;
    // Pasted into the scene as it stands, so a row that means text brings its own quotes: "\"20\""
    // is the string 20, while "20" is the number.
    const char* json;
    const char* read;    // what both read, as the getter of its key gives it
    const char* warning; // what both say, "" for none
};

// Components are compared as floatToScriptString writes them, so the expected text has to show the
// stored float: a clamped gravity appears as -9.99999996e+11, not as -1e+12.
QString vecText(b2Vec2 v)
{
    return QStringLiteral("(%1, %2)").arg(floatToScriptString(v.x), floatToScriptString(v.y));
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// The warnings the log holds, one per line, without their level label.
QString warnings(const LogCapture& log)
{
    // Lines of other levels are passed over, so a reader may log progress or information without
    // failing a row. The 13 cut off below is the length of the prefix tested for, and the two must
    // change together.
    QStringList found;
    for (const QString& line : log.lines()) {
        if (line.startsWith(QStringLiteral("[  WARNING]: ")))
            found << line.mid(13);
    }
    // No warning gives the empty string, which matches a row's "". Two warnings give two lines, so
    // a second, unexpected one fails the row even when the first is right.
    return found.join(QLatin1Char('\n'));
}

using Getter = std::function<QString(EditorDocument*)>;
using Scene = std::function<QByteArray(const QByteArray& member)>;

// Each row's member in a scene of each format, opened: both read the row's
// value (as the getter of its key gives it), each with its warnings.
void checkBothReaders(const std::vector<Odd>& cases, const Scene& kelp, const Scene& raw,
                      const std::map<QByteArray, Getter>& getters)
{
    // In force before the first scene is opened and for the whole table.
    const ScopedValue<bool> nonInteractive(g_nonInteractive, true);
    for (const Odd& c : cases) {
        // Key "gravity" with json "5" becomes "gravity":5, without a comma. The scene functions
        // add what has to stand around it.
        const QByteArray member = QByteArray("\"") + c.key + "\":" + c.json;
        // The lookup by at() further down would throw for a key without a getter. This stops the
        // table there instead and names the key.
        ASSERT_TRUE(getters.count(c.key)) << c.key;
        for (const bool isRaw : {false, true}) {
            // All rows share the same two expectations, so a failure can be traced to its row and
            // format only through this text.
            SCOPED_TRACE(std::string(c.key) + " " + c.json + (isRaw ? " raw" : " kelp"));
            // The name and the text written under it are chosen by the same flag. They have to
            // stay paired, or a scene would be opened under the other format's name.
            const QString name = isRaw ? QStringLiteral("scene.json") : QStringLiteral("scene.kelp");
            SceneFolder folder;
            folder.write(name, isRaw ? raw(member) : kelp(member));
            // Made before the scene is opened, since the warnings compared below are logged while
            // it is read.
            LogCapture log;
            const std::unique_ptr<EditorDocument> doc = folder.open(name);
            // An odd value must not make the whole scene fail to open. The getters also need a
            // document that was read.
            ASSERT_TRUE(doc->isValid());
            // The value is compared before the warnings and neither check ends the round, so a row
            // wrong in both reports both.
            EXPECT_EQ(c.read, getters.at(c.key)(doc.get()).toStdString());
            EXPECT_EQ(c.warning, warnings(log).toStdString());
        }
    }
}

const b2World* world(EditorDocument* doc)
{
    return doc->getWorld();
}

// Gravity and the flags are asked of the b2World itself, the iteration counts and the step rate of
// the document that keeps them. A key used in a world row needs an entry here.
const std::map<QByteArray, Getter> s_worldValues = {
    {"gravity", [](EditorDocument* doc) { return vecText(world(doc)->GetGravity()); }},
    {"velocityIterations", [](EditorDocument* doc) { return QString::number(doc->getVelocityIterations()); }},
    {"positionIterations", [](EditorDocument* doc) { return QString::number(doc->getPositionIterations()); }},
    {"stepsPerSecond", [](EditorDocument* doc) { return floatToScriptString(doc->getStepsPerSecond()); }},
    {"allowSleep", [](EditorDocument* doc) { return boolText(world(doc)->GetAllowSleeping()); }},
    {"autoClearForces", [](EditorDocument* doc) { return boolText(world(doc)->GetAutoClearForces()); }},
    {"warmStarting", [](EditorDocument* doc) { return boolText(world(doc)->GetWarmStarting()); }},
    {"continuousPhysics", [](EditorDocument* doc) { return boolText(world(doc)->GetContinuousPhysics()); }},
    {"subStepping", [](EditorDocument* doc) { return boolText(world(doc)->GetSubStepping()); }},
};

// Each scene holds one member only, so an ignored value shows the default: 8 and 3 iterations, 60
// steps per second, false for the flags, (0, 0) for gravity. Where the value read equals the
// default, as with "warmStarting" 0, only the warning column tells a value taken from one ignored.
TEST(OddValuesBothReaders, WorldValues)
{
    // The bounds are judged before wholeness: 1000.5 lies above 1000 and is clamped to it, while
    // 12.5 lies within and falls back to 8. Eight hex digits in quotes are a number given by its
    // float bits, so "41F00000" reads as 30 without a warning. A clamp warning for a float key
    // shows the value as a float, 3.4e38 as 3.39999995e+38, but 1e39, which no float can hold, as
    // 1e+39. For the counts 3.4e38 stays 3.4e+38.
    const std::vector<Odd> cases = {
        // A count beyond its bounds goes to the nearer one however large it is.
        {"velocityIterations", "3.4e38", "1000", "Clamped \"velocityIterations\": 3.4e+38 is out of range, using 1000"},
        {"velocityIterations", "4294967296", "1000", "Clamped \"velocityIterations\": 4294967296 is out of range, using 1000"},
        {"velocityIterations", "18446744073709551615", "1000", "Clamped \"velocityIterations\": 18446744073709551615 is out of range, using 1000"},
        {"velocityIterations", "2e9", "1000", "Clamped \"velocityIterations\": 2000000000 is out of range, using 1000"},
        {"positionIterations", "-3.4e38", "1", "Clamped \"positionIterations\": -3.4e+38 is out of range, using 1"},
        {"positionIterations", "-4294967296", "1", "Clamped \"positionIterations\": -4294967296 is out of range, using 1"},
        {"positionIterations", "1000.5", "1000", "Clamped \"positionIterations\": 1000.5 is out of range, using 1000"},
        // Within the bounds, a count that is no whole number keeps the default.
        {"velocityIterations", "12.5", "8", "Ignored \"velocityIterations\": not a 32-bit integer"},
        {"velocityIterations", "true", "8", "Ignored \"velocityIterations\": not a 32-bit integer"},
        {"positionIterations", "\"20\"", "3", "Ignored \"positionIterations\": not a 32-bit integer"},
        {"positionIterations", "null", "3", "Ignored \"positionIterations\": not a 32-bit integer"},
        {"velocityIterations", "20", "20", ""},

        // A boolean is no number.
        {"stepsPerSecond", "true", "60", "Ignored \"stepsPerSecond\": not a number"},
        {"stepsPerSecond", "false", "60", "Ignored \"stepsPerSecond\": not a number"},
        {"stepsPerSecond", "[30]", "60", "Ignored \"stepsPerSecond\": not a number"},
        {"stepsPerSecond", "\"41F00000\"", "30", ""},
        {"stepsPerSecond", "1e39", "1000", "Clamped \"stepsPerSecond\": 1e+39 is out of range, using 1000"},
        {"stepsPerSecond", "3.4e38", "1000", "Clamped \"stepsPerSecond\": 3.39999995e+38 is out of range, using 1000"},

        // A flag: a boolean or a number; anything else keeps the default.
        {"allowSleep", "\"true\"", "false", "Ignored \"allowSleep\": not a boolean"},
        {"autoClearForces", "\"yes\"", "false", "Ignored \"autoClearForces\": not a boolean"},
        {"warmStarting", "[true]", "false", "Ignored \"warmStarting\": not a boolean"},
        {"continuousPhysics", "{}", "false", "Ignored \"continuousPhysics\": not a boolean"},
        {"subStepping", "\"1\"", "false", "Ignored \"subStepping\": not a boolean"},
        {"allowSleep", "1", "true", ""},
        {"subStepping", "0.5", "true", ""},
        {"warmStarting", "0", "false", ""},
        {"continuousPhysics", "true", "true", ""},
        // A null is a value of the wrong type, as text is.
        {"allowSleep", "null", "false", "Ignored \"allowSleep\": not a boolean"},
        {"stepsPerSecond", "null", "60", "Ignored \"stepsPerSecond\": not a number"},
        {"gravity", "null", "(0, 0)", "Ignored \"gravity\": not a vector"},
        {"gravity", R"({"x":null,"y":-10})", "(0, -10)", "Ignored \"gravity.x\": not a number"},

        // A vector: each component on its own; a bad one costs only itself.
        {"gravity", R"({"x":1,"y":"a"})", "(1, 0)", "Ignored \"gravity.y\": not a number"},
        {"gravity", R"({"x":true,"y":-10})", "(0, -10)", "Ignored \"gravity.x\": not a number"},
        {"gravity", R"({"x":"7FC00000","y":-10})", "(0, -10)", "Ignored \"gravity.x\": not a finite number"},
        {"gravity", R"({"x":2,"y":"FF800000"})", "(2, 0)", "Ignored \"gravity.y\": not a finite number"},
        {"gravity", R"({"x":1,"y":-3.4e38})", "(1, -9.99999996e+11)", "Clamped \"gravity.y\": -3.39999995e+38 is out of range, using -9.99999996e+11"},
        {"gravity", R"({"x":-1e39,"y":-10})", "(-9.99999996e+11, -10)", "Clamped \"gravity.x\": -1e+39 is out of range, using -9.99999996e+11"},
        {"gravity", R"({"x":1})", "(1, 0)", ""},
        {"gravity", "\"down\"", "(0, 0)", "Ignored \"gravity\": not a vector"},
        {"gravity", "true", "(0, 0)", "Ignored \"gravity\": not a vector"},
        // The number 0 is the compact zero vector; no other number, and no
        // object without a component, is a vector, however it is written.
        {"gravity", "0", "(0, 0)", ""},
        {"gravity", "0.0", "(0, 0)", ""},
        {"gravity", "5", "(0, 0)", "Ignored \"gravity\": not a vector"},
        {"gravity", "4294967296", "(0, 0)", "Ignored \"gravity\": not a vector"},
        {"gravity", "2e9", "(0, 0)", "Ignored \"gravity\": not a vector"},
        {"gravity", "-1.5", "(0, 0)", "Ignored \"gravity\": not a vector"},
        {"gravity", "{}", "(0, 0)", "Ignored \"gravity\": not a vector"},
        {"gravity", R"({"z":-10})", "(0, 0)", "Ignored \"gravity\": not a vector"},
    };
    // The world's members sit inside "metaworld" in one format and directly in the root object in
    // the other.
    checkBothReaders(
        cases, [](const QByteArray& member) { return "{\"metaworld\":{" + member + "}}"; },
        [](const QByteArray& member) { return "{" + member + "}"; }, s_worldValues);
}

// The one body read.
const b2Body* body(EditorDocument* doc)
{
    // A wrong count is recorded as a failure but does not leave the function, so a body still has
    // to be returned below.
    EXPECT_EQ(1u, doc->getMetaBodies().size());
    static b2World s_none(b2Vec2(0, 0));
    static b2BodyDef s_def;
    static const b2Body* s_noBody = s_none.CreateBody(&s_def);
    // Taking the first element of an empty set would be undefined, hence the test before begin()
    // is dereferenced.
    return doc->getMetaBodies().empty() ? s_noBody : (*doc->getMetaBodies().begin())->getB2Body();
}

// Read from the b2Body and not from the item around it, so a row passes only if the value reached
// the engine. "massData-center" comes back as the body's local centre.
const std::map<QByteArray, Getter> s_bodyValues = {
    {"bullet", [](EditorDocument* doc) { return boolText(body(doc)->IsBullet()); }},
    {"fixedRotation", [](EditorDocument* doc) { return boolText(body(doc)->IsFixedRotation()); }},
    {"angle", [](EditorDocument* doc) { return floatToScriptString(body(doc)->GetAngle()); }},
    {"gravityScale", [](EditorDocument* doc) { return floatToScriptString(body(doc)->GetGravityScale()); }},
    {"position", [](EditorDocument* doc) { return vecText(body(doc)->GetPosition()); }},
    {"linearVelocity", [](EditorDocument* doc) { return vecText(body(doc)->GetLinearVelocity()); }},
    {"massData-center", [](EditorDocument* doc) { return vecText(body(doc)->GetLocalCenter()); }},
};

// The members both formats give a body alike, read by one rule per kind.
TEST(OddValuesBothReaders, BodyValues)
{
    // The warnings count bodies from 0 in both formats: the kelp body has the id 1 and is still
    // "body 0". The row for "gravityScale" false shows that a boolean is not turned into a number,
    // since that would give 0 and the default is 1. In a vector the good component survives: x 2
    // with an array for y gives (2, 0).
    const std::vector<Odd> cases = {
        {"bullet", "\"true\"", "false", "Ignored body 0 \"bullet\": not a boolean"},
        {"bullet", "1", "true", ""},
        {"fixedRotation", "null", "false", "Ignored body 0 \"fixedRotation\": not a boolean"},
        {"angle", "null", "0", "Ignored body 0 \"angle\": not a number"},
        {"position", "null", "(0, 0)", "Ignored body 0 \"position\": not a vector"},
        {"angle", "true", "0", "Ignored body 0 \"angle\": not a number"},
        {"gravityScale", "false", "1", "Ignored body 0 \"gravityScale\": not a number"},
        {"position", R"({"x":2,"y":[]})", "(2, 0)", "Ignored body 0 \"position.y\": not a number"},
        {"linearVelocity", R"({"x":"7F800000","y":3})", "(0, 3)", "Ignored body 0 \"linearVelocity.x\": not a finite number"},
        {"position", "4294967296", "(0, 0)", "Ignored body 0 \"position\": not a vector"},
        {"position", "2e9", "(0, 0)", "Ignored body 0 \"position\": not a vector"},
        {"linearVelocity", "{}", "(0, 0)", "Ignored body 0 \"linearVelocity\": not a vector"},
        {"linearVelocity", "0", "(0, 0)", ""},
        {"massData-center", "1", "(0, 0)", "Ignored body 0 \"massData-center\": not a vector"},
        {"massData-center", "{}", "(0, 0)", "Ignored body 0 \"massData-center\": not a vector"},
    };
    // The same dynamic body in both formats: the word "dynamic" in one, the engine's number 2 in
    // the other. The member comes last, after a comma that is already there.
    checkBothReaders(
        cases,
        [](const QByteArray& member) {
            return R"({"metaworld":{"metabody":[{"id":1,"type":"dynamic",)" + member + "}]}}";
        },
        [](const QByteArray& member) { return R"({"body":[{"type":2,"massData-mass":1,)" + member + "}]}"; },
        s_bodyValues);
}

// The accessor is passed in so that it runs only when there is a joint. Without one the result is
// an empty string, which matches no row, as each expects a bracketed pair.
QString jointValue(EditorDocument* doc, const std::function<b2Vec2(b2Joint*)>& get)
{
    EXPECT_EQ(1u, doc->getMetaJoints().size());
    return doc->getMetaJoints().empty() ? QString() : vecText(get((*doc->getMetaJoints().begin())->getB2Joint()));
}

// The casts are unchecked and hold only because both scenes of the joint test write a joint of
// type "prismatic". A row with another joint type needs getters of its own.
const std::map<QByteArray, Getter> s_jointValues = {
    {"anchorA",
     [](EditorDocument* doc) {
         return jointValue(doc, [](b2Joint* j) { return static_cast<b2PrismaticJoint*>(j)->GetLocalAnchorA(); });
     }},
    {"localAxisA",
     [](EditorDocument* doc) {
         return jointValue(doc, [](b2Joint* j) { return static_cast<b2PrismaticJoint*>(j)->GetLocalAxisA(); });
     }},
};

// A prismatic joint's vectors: what is no vector reads as (0, 0) with a
// warning, an axis too (the engine keeps a zero axis: the joint then holds
// only the angle between its bodies).
TEST(OddValuesBothReaders, JointVectors)
{
    // The last row shows that a usable axis is stored at unit length: (0, 2) comes back as (0, 1),
    // without a warning. A compact 0 is a proper anchor, but the numbers 1, 7 and 4294967296 are
    // no vectors.
    const std::vector<Odd> cases = {
        {"anchorA", "7", "(0, 0)", "Ignored joint 'slide' \"anchorA\": not a vector"},
        {"anchorA", "0", "(0, 0)", ""},
        {"localAxisA", "4294967296", "(0, 0)", "Ignored joint 'slide' \"localAxisA\": not a vector"},
        {"localAxisA", "1", "(0, 0)", "Ignored joint 'slide' \"localAxisA\": not a vector"},
        {"localAxisA", "{}", "(0, 0)", "Ignored joint 'slide' \"localAxisA\": not a vector"},
        {"localAxisA", R"({"x":0,"y":2})", "(0, 1)", ""},
    };
    // Both scenes join "ground" to "cart", but they refer to them differently: kelp by the bodies'
    // ids, 1 and 2, raw by their places in the array, 0 and 1. The joint has a name, and the
    // warnings use it where the unnamed bodies of the other tests go by number.
    checkBothReaders(
        cases,
        [](const QByteArray& member) {
            return R"({"metaworld":{"metabody":[{"id":1,"name":"ground"},{"id":2,"name":"cart","type":"dynamic"}],)"
                   R"("metajoint":[{"id":1,"name":"slide","type":"prismatic","bodyA":1,"bodyB":2,)" + member + "}]}}";
        },
        [](const QByteArray& member) {
            return R"({"body":[{"type":0,"name":"ground"},{"type":2,"name":"cart","massData-mass":1}],)"
                   R"("joint":[{"type":"prismatic","name":"slide","bodyA":0,"bodyB":1,)" + member + "}]}";
        },
        s_jointValues);
}

// Gives the bits in decimal. The filter's fields must be a full 32 bits wide for the rows to hold:
// in 16 bits a mask of -1 would come out as 65535, which is also the default mask.
QString filterBits(EditorDocument* doc, bool mask)
{
    EXPECT_EQ(1u, doc->getMetaFixtures().size());
    if (doc->getMetaFixtures().empty())
        return QString();
    const b2Filter filter = (*doc->getMetaFixtures().begin())->getFilterData();
    return QString::number(mask ? filter.maskBits : filter.categoryBits);
}

const std::map<QByteArray, Getter> s_fixtureValues = {
    {"filter-maskBits", [](EditorDocument* doc) { return filterBits(doc, true); }},
    {"filter-categoryBits", [](EditorDocument* doc) { return filterBits(doc, false); }},
};

// Filter bits: a negative 32-bit integer gives its two's complement bits, as
// the engine's own loaders take it, with a warning; beyond, the default.
TEST(OddValuesBothReaders, FilterBits)
{
    // A negative value is taken modulo 2^32: 4294967296 - 32769 = 4294934527. The lowest one
    // converted is -2147483648. One less, or 4294967296 at the other end, is ignored and leaves
    // the default, 1 for the category and 65535 for the mask. 4294967295 fits as written and gives
    // no warning.
    const std::vector<Odd> cases = {
        {"filter-maskBits", "-1", "4294967295",
         "Converted fixture 0 of body 0 \"filter-maskBits\": -1 is negative, using its bits 4294967295"},
        {"filter-maskBits", "-32769", "4294934527",
         "Converted fixture 0 of body 0 \"filter-maskBits\": -32769 is negative, using its bits 4294934527"},
        {"filter-categoryBits", "-2147483648", "2147483648",
         "Converted fixture 0 of body 0 \"filter-categoryBits\": -2147483648 is negative, using its bits "
         "2147483648"},
        {"filter-categoryBits", "-2147483649", "1",
         "Ignored fixture 0 of body 0 \"filter-categoryBits\": not an unsigned 32-bit integer"},
        {"filter-categoryBits", "4294967296", "1",
         "Ignored fixture 0 of body 0 \"filter-categoryBits\": not an unsigned 32-bit integer"},
        {"filter-maskBits", "4294967295", "4294967295", ""},
        {"filter-maskBits", "1.5", "65535", "Ignored fixture 0 of body 0 \"filter-maskBits\": not an unsigned 32-bit integer"},
    };
    // One circle of radius 1 at the origin in each format. Kelp gives the centre as a single
    // vertex in "vertices", raw as the compact zero vector in "center".
    checkBothReaders(
        cases,
        [](const QByteArray& member) {
            return R"({"metaworld":{"metabody":[{"id":1,"fixture":[{"id":1,"shapes":[{"type":"circle","radius":1}],)"
                   R"("vertices":{"x":[0],"y":[0]},)" + member + "}]}]}}";
        },
        [](const QByteArray& member) {
            return R"({"body":[{"type":0,"fixture":[{"circle":{"radius":1,"center":0},)" + member + "}]}]}";
        },
        s_fixtureValues);
}

// Every custom value the body holds: "type name=value", in type order.
QString customValues(EditorDocument* doc)
{
    // Several rows expect an empty text, the same as is returned below when there is no body. This
    // count is what fails such a row if the body was lost.
    EXPECT_EQ(1u, doc->getMetaBodies().size());
    if (doc->getMetaBodies().empty())
        return QString();
    MetaBody* b = *doc->getMetaBodies().begin();
    QStringList out;
    // All six types are listed whatever type the row is about, so a value kept under the wrong
    // type shows up too: the string "5" must appear as a string and not also as an int.
    for (const QString& n : b->getCustomPropertyNames_int())
        out << QStringLiteral("int %1=%2").arg(n).arg(b->getCustomProperty_int(n, 0));
    for (const QString& n : b->getCustomPropertyNames_float())
        out << QStringLiteral("float %1=%2").arg(n, floatToScriptString(b->getCustomProperty_float(n, 0)));
    for (const QString& n : b->getCustomPropertyNames_string())
        out << QStringLiteral("string %1=%2").arg(n, b->getCustomProperty_string(n, QString()));
    for (const QString& n : b->getCustomPropertyNames_vec2())
        out << QStringLiteral("vec2 %1=%2").arg(n, vecText(b->getCustomProperty_vec2(n, b2Vec2(0, 0))));
    for (const QString& n : b->getCustomPropertyNames_bool())
        out << QStringLiteral("bool %1=%2").arg(n, boolText(b->getCustomProperty_bool(n, false)));
    // HexArgb puts alpha first. The colour [1,2,3] has no alpha and becomes #ff010203, fully
    // opaque.
    for (const QString& n : b->getCustomPropertyNames_color())
        out << QStringLiteral("color %1=%2").arg(n, b->getCustomProperty_color(n, QColor()).name(QColor::HexArgb));
    return out.join(QStringLiteral("; "));
}

// A custom value is judged by one rule in both formats: kept as its type
// takes it, or left out with a warning naming it and its type.
TEST(OddValuesBothReaders, CustomValues)
{
    // Unlike gravity, a custom vector with one bad component is left out whole. Numbers are not
    // rounded to fit an int: 1.4e-45 is refused rather than read as 0, but 7.0 is whole and gives
    // 7. Colour components are clamped without a warning, so [1,2,300,-4] becomes #000102ff, with
    // 300 cut to 255 and the alpha -4 raised to 0. For a flag, 2 counts as true.
    const std::vector<Odd> cases = {
        {"customProperties", R"([{"name":"c","color":"red"}])", "color c=#ffff0000", ""},
        {"customProperties", R"([{"name":"c","color":[1,2,3]}])", "color c=#ff010203", ""},
        {"customProperties", R"([{"name":"c","color":[1,2,300,-4]}])", "color c=#000102ff", ""},
        {"customProperties", R"([{"name":"c","color":"no colour"}])", "",
         "Ignored custom property 'c' of body 0 \"color\": not a colour"},
        {"customProperties", R"([{"name":"c","color":[1,2]}])", "",
         "Ignored custom property 'c' of body 0 \"color\": not a colour"},
        {"customProperties", R"([{"name":"s","string":5}])", "",
         "Ignored custom property 's' of body 0 \"string\": not a string"},
        {"customProperties", R"([{"name":"s","string":"5"}])", "string s=5", ""},
        {"customProperties", R"([{"name":"i","int":1.4e-45}])", "",
         "Ignored custom property 'i' of body 0 \"int\": not a 32-bit integer"},
        {"customProperties", R"([{"name":"i","int":3000000000}])", "",
         "Ignored custom property 'i' of body 0 \"int\": not a 32-bit integer"},
        {"customProperties", R"([{"name":"i","int":"7"}])", "",
         "Ignored custom property 'i' of body 0 \"int\": not a 32-bit integer"},
        {"customProperties", R"([{"name":"i","int":7.0}])", "int i=7", ""},
        {"customProperties", R"([{"name":"f","float":"zz"}])", "",
         "Ignored custom property 'f' of body 0 \"float\": not a number"},
        {"customProperties", R"([{"name":"f","float":"3F800000"}])", "float f=1", ""},
        {"customProperties", R"([{"name":"v","vec2":5}])", "",
         "Ignored custom property 'v' of body 0 \"vec2\": not a vector"},
        {"customProperties", R"([{"name":"v","vec2":{"x":1,"y":"a"}}])", "",
         "Ignored custom property 'v' of body 0 \"vec2\": not a vector"},
        {"customProperties", R"([{"name":"v","vec2":0}])", "vec2 v=(0, 0)", ""},
        {"customProperties", R"([{"name":"b","bool":"yes"}])", "",
         "Ignored custom property 'b' of body 0 \"bool\": not a boolean"},
        {"customProperties", R"([{"name":"b","bool":2}])", "bool b=true", ""},
        {"customProperties", R"([{"name":"n","int":null}])", "",
         "Ignored custom property 'n' of body 0 \"int\": not a 32-bit integer"},
        {"customProperties", R"([{"name":"n"}])", "",
         "Ignored custom property 'n' of body 0: no value of a custom property type"},
    };
    // The rows share one key, so the getter map is written in place with a single entry. The
    // member is the whole "customProperties" array of the one body.
    checkBothReaders(
        cases,
        [](const QByteArray& member) { return R"({"metaworld":{"metabody":[{"id":1,)" + member + "}]}}"; },
        [](const QByteArray& member) { return R"({"body":[{"type":0,)" + member + "}]}"; },
        {{"customProperties", customValues}});
}

} // namespace
