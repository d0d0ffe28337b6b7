#include "editorFormatScene.h"

#include "app/ScopedValue.h"
#include "app/process.h"
#include "app/scriptnumber.h"
#include "items/MetaBody.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

// Both scene readers read every odd value of the world and of a body alike:
// the same value, and the same warning naming the record and the key (or the
// component at fault) wherever it is not the value written.

namespace {

struct Odd
{
    const char* key;
    const char* json;
    const char* read;    // what both read, as the getter of its key gives it
    const char* warning; // what both say, "" for none
};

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
    QStringList found;
    for (const QString& line : log.lines()) {
        if (line.startsWith(QStringLiteral("[  WARNING]: ")))
            found << line.mid(13);
    }
    return found.join(QLatin1Char('\n'));
}

using Getter = std::function<QString(EditorDocument*)>;
using Scene = std::function<QByteArray(const QByteArray& member)>;

// Each row's member in a scene of each format, opened: both read the row's
// value (as the getter of its key gives it), each with its warnings.
void checkBothReaders(const std::vector<Odd>& cases, const Scene& kelp, const Scene& raw,
                      const std::map<QByteArray, Getter>& getters)
{
    const ScopedValue<bool> nonInteractive(g_nonInteractive, true);
    for (const Odd& c : cases) {
        const QByteArray member = QByteArray("\"") + c.key + "\":" + c.json;
        ASSERT_TRUE(getters.count(c.key)) << c.key;
        for (const bool isRaw : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + " " + c.json + (isRaw ? " raw" : " kelp"));
            const QString name = isRaw ? QStringLiteral("scene.json") : QStringLiteral("scene.kelp");
            SceneFolder folder;
            folder.write(name, isRaw ? raw(member) : kelp(member));
            LogCapture log;
            const std::unique_ptr<EditorDocument> doc = folder.open(name);
            ASSERT_TRUE(doc->isValid());
            EXPECT_EQ(c.read, getters.at(c.key)(doc.get()).toStdString());
            EXPECT_EQ(c.warning, warnings(log).toStdString());
        }
    }
}

const b2World* world(EditorDocument* doc)
{
    return doc->getWorld();
}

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

TEST(OddValuesBothReaders, WorldValues)
{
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
        {"gravity", "0", "(0, 0)", ""},
    };
    checkBothReaders(
        cases, [](const QByteArray& member) { return "{\"metaworld\":{" + member + "}}"; },
        [](const QByteArray& member) { return "{" + member + "}"; }, s_worldValues);
}

// The one body read.
const b2Body* body(EditorDocument* doc)
{
    EXPECT_EQ(1u, doc->getMetaBodies().size());
    static b2World s_none(b2Vec2(0, 0));
    static b2BodyDef s_def;
    static const b2Body* s_noBody = s_none.CreateBody(&s_def);
    return doc->getMetaBodies().empty() ? s_noBody : (*doc->getMetaBodies().begin())->getB2Body();
}

const std::map<QByteArray, Getter> s_bodyValues = {
    {"bullet", [](EditorDocument* doc) { return boolText(body(doc)->IsBullet()); }},
    {"fixedRotation", [](EditorDocument* doc) { return boolText(body(doc)->IsFixedRotation()); }},
    {"angle", [](EditorDocument* doc) { return floatToScriptString(body(doc)->GetAngle()); }},
    {"gravityScale", [](EditorDocument* doc) { return floatToScriptString(body(doc)->GetGravityScale()); }},
    {"position", [](EditorDocument* doc) { return vecText(body(doc)->GetPosition()); }},
    {"linearVelocity", [](EditorDocument* doc) { return vecText(body(doc)->GetLinearVelocity()); }},
};

// The members both formats give a body alike, read by one rule per kind.
TEST(OddValuesBothReaders, BodyValues)
{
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
    };
    checkBothReaders(
        cases,
        [](const QByteArray& member) {
            return R"({"metaworld":{"metabody":[{"id":1,"type":"dynamic",)" + member + "}]}}";
        },
        [](const QByteArray& member) { return R"({"body":[{"type":2,"massData-mass":1,)" + member + "}]}"; },
        s_bodyValues);
}

} // namespace
