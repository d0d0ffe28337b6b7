// The global functions the engine set-up registers itself: every declaration
// in its order, how overloads resolve, and the highlighter's name list.

#include "scriptHostScene.h"

#include "support/LogCapture.h"

#include <angelscript.h>

#include <QRegularExpression>

#include <map>

using namespace AngelScript;

namespace {

// In registration order. Scripts, hooks and every recorded edit's texts call
// them by these declarations.
const char* const s_declarations[] = {
    "float rnd()",
    "float dr(float)",
    "float rd(float)",
    "vec2 cursor()",
    "vec2 getCursor()",
    "void setCursor(float,float)",
    "void setCursor(vec2)",
    "vec2 getGravity()",
    "void setGravity(float,float)",
    "void setGravity(vec2)",
    "void setSimulationStepsPerSecond(float)",
    "void setSimulationPositionIterations(int)",
    "void setSimulationVelocityIterations(int)",
    "void print(const string &in)",
    "void print(int)",
    "void print(bool)",
    "void print(float)",
    "void print(vec2)",
    "void print(color)",
    "void print(aabb)",
    "void print(const body &in)",
    "void print(const fixture& in)",
    "void print(const shape &in)",
    "void print(const vertex &in)",
    "void print(const joint &in)",
    "void print(const image &in)",
    "void print(const sampler &in)",
    "void print(const object &in)",
    "void print(const path &in)",
    "void print(const vec2[] &in)",
    "void print(const body[] &in)",
    "void print(const fixture[] &in)",
    "void print(const vertex[] &in)",
    "void print(const joint[] &in)",
    "void print(const image[] &in)",
    "void print(const sampler[] &in)",
    "void print(const object[] &in)",
    "void print(const string[] &in)",
    "int intval(const string &in)",
    "int intval(const string &in, bool &out ok)",
    "float floatval(const string &in)",
    "float floatval(const string &in, bool &out ok)",
    "vec2 getMousePos()",
    "string queryOpenFile(const string &in)",
    "float queryNumericValue(const string &in)",
    "float queryNumericValue(const string &in, float)",
    "vec2 queryVectorValue(const string &in)",
    "vec2 queryVectorValue(const string &in, float, float)",
    "string queryStringValue(const string &in)",
    "string queryStringValue(const string &in, const string &in)",
    "bool queryYesNo(const string &in)",
    "string getSupportedImageFormatsFilter()",
    "string getCurrentActionMenuFolder()",
    "body[]@ getBodiesByCustomInt(const string &in, int )",
    "body[]@ getBodiesByCustomFloat(const string &in, float )",
    "body[]@ getBodiesByCustomBool(const string &in, bool )",
    "body[]@ getBodiesByCustomString(const string &in, const string &in)",
    "body[]@ getBodiesByCustomVector(const string &in, vec2 )",
    "fixture[]@ getFixturesByCustomInt(const string &in, int )",
    "fixture[]@ getFixturesByCustomFloat(const string &in, float )",
    "fixture[]@ getFixturesByCustomBool(const string &in, bool )",
    "fixture[]@ getFixturesByCustomString(const string &in, const string &in)",
    "fixture[]@ getFixturesByCustomVector(const string &in, vec2 )",
    "joint[]@ getJointsByCustomInt(const string &in, int )",
    "joint[]@ getJointsByCustomFloat(const string &in, float )",
    "joint[]@ getJointsByCustomBool(const string &in, bool )",
    "joint[]@ getJointsByCustomString(const string &in, const string &in)",
    "joint[]@ getJointsByCustomVector(const string &in, vec2 )",
    "image[]@ getImagesByCustomInt(const string &in, int )",
    "image[]@ getImagesByCustomFloat(const string &in, float )",
    "image[]@ getImagesByCustomBool(const string &in, bool )",
    "image[]@ getImagesByCustomString(const string &in, const string &in)",
    "image[]@ getImagesByCustomVector(const string &in, vec2 )",
    "sampler[]@ getSamplersByCustomInt(const string &in, int )",
    "sampler[]@ getSamplersByCustomFloat(const string &in, float )",
    "sampler[]@ getSamplersByCustomBool(const string &in, bool )",
    "sampler[]@ getSamplersByCustomString(const string &in, const string &in)",
    "sampler[]@ getSamplersByCustomVector(const string &in, vec2 )",
    "object[]@ getObjectsByCustomInt(const string &in, int )",
    "object[]@ getObjectsByCustomFloat(const string &in, float )",
    "object[]@ getObjectsByCustomBool(const string &in, bool )",
    "object[]@ getObjectsByCustomString(const string &in, const string &in)",
    "object[]@ getObjectsByCustomVector(const string &in, vec2 )",
    "body duplicate(const body &in)",
    "body duplicate(const body &in, bool)",
    "fixture duplicate(const fixture &in)",
    "joint duplicate(const joint &in)",
    "image duplicate(const image &in)",
    "sampler duplicate(const sampler &in)",
    "object duplicate(const object &in)",
    "body[]@ duplicate(const body[] &in)",
    "body[]@ duplicate(const body[] &in, bool)",
    "fixture[]@ duplicate(const fixture[] &in)",
    "joint[]@ duplicate(const joint[] &in)",
    "image[]@ duplicate(const image[] &in)",
    "sampler[]@ duplicate(const sampler[] &in)",
    "object[]@ duplicate(const object[] &in)",
    "void translate(const body &in, vec2)",
    "void translate(const fixture &in, vec2)",
    "void translate(const joint &in, int, vec2)",
    "void translate(const image &in, vec2)",
    "void translate(const sampler &in, vec2)",
    "void translate(const object &in, vec2)",
    "void translate(const vertex &in, vec2)",
    "void translate(const body &in, float, float)",
    "void translate(const fixture &in, float, float)",
    "void translate(const joint &in, int, float, float)",
    "void translate(const image &in, float, float)",
    "void translate(const sampler &in, float, float)",
    "void translate(const object &in, float, float)",
    "void translate(const vertex &in, float, float)",
    "void translate(const body[] &in, vec2)",
    "void translate(const fixture[] &in, vec2)",
    "void translate(const joint[] &in, int, vec2)",
    "void translate(const image[] &in, vec2)",
    "void translate(const sampler[] &in, vec2)",
    "void translate(const object[] &in, vec2)",
    "void translate(const vertex[] &in, vec2)",
    "void translate(const body[] &in, float, float)",
    "void translate(const fixture[] &in, float, float)",
    "void translate(const joint[] &in, int, float, float)",
    "void translate(const image[] &in, float, float)",
    "void translate(const sampler[] &in, float, float)",
    "void translate(const object[] &in, float, float)",
    "void translate(const vertex[] &in, float, float)",
    "void rotate(const body &in, int, float)",
    "void rotate(const fixture &in, int, float)",
    "void rotate(const joint &in, int, int, float)",
    "void rotate(const image &in, int, float)",
    "void rotate(const sampler &in, int, float)",
    "void rotate(const object &in, int, float)",
    "void rotate(const vertex &in, int, float)",
    "void rotate(const body[] &in, int, float)",
    "void rotate(const fixture[] &in, int, float)",
    "void rotate(const joint[] &in, int, int, float)",
    "void rotate(const image[] &in, int, float)",
    "void rotate(const sampler[] &in, int, float)",
    "void rotate(const object[] &in, int, float)",
    "void rotate(const vertex[] &in, int, float)",
    "void step(const body[] &in, int)",
    "void scale(const body[] &in, int, float, float)",
    "void scale(const fixture[] &in, int, float, float)",
    "void scale(const vertex[] &in, int, float, float)",
    "void scale(const image[] &in, int, float, float)",
    "void scale(const sampler[] &in, int, float, float)",
    "void scale(const object[] &in, int, float, float)",
    "void scale(const body &in, int, float, float)",
    "void scale(const fixture &in, int, float, float)",
    "void scale(const vertex &in, int, float, float)",
    "void scale(const image &in, int, float, float)",
    "void scale(const sampler &in, int, float, float)",
    "void scale(const object &in, int, float, float)",
    "void setViewCenter(float, float)",
    "void setViewCenter(vec2)",
    "void setViewHeight(float)",
    "vec2 getViewCenter()",
    "float getViewHeight()",
    "float getViewPixelHeight()",
    "vec2 getSelectionCenter(int)",
    "body[]@ sortBodies(const body[] &in, bodySortFunc@)",
    "body[]@ filterBodies(const body[] &in, bodyFilterFunc@)",
    "fixture[]@ sortFixtures(const fixture[] &in, fixtureSortFunc@)",
    "fixture[]@ filterFixtures(const fixture[] &in, fixtureFilterFunc@)",
    "joint[]@ sortJoints(const joint[] &in, jointSortFunc@)",
    "joint[]@ filterJoints(const joint[] &in, jointFilterFunc@)",
    "image[]@ sortImages(const image[] &in, imageSortFunc@)",
    "image[]@ filterImages(const image[] &in, imageFilterFunc@)",
    "sampler[]@ sortSamplers(const sampler[] &in, samplerSortFunc@)",
    "sampler[]@ filterSamplers(const sampler[] &in, samplerFilterFunc@)",
    "object[]@ sortObjects(const object[] &in, objectSortFunc@)",
    "object[]@ filterObjects(const object[] &in, objectFilterFunc@)",
    "vertex[]@ sortVertices(const vertex[] &in, vertexSortFunc@)",
    "vertex[]@ filterVertices(const vertex[] &in, vertexFilterFunc@)",
    "bool addCustomProperty(const string &in, const string &in, const string &in, const string &in)",
    "bool removeCustomProperty(const string &in, const string &in)",
    "bool setCustomPropertyNames(const string &in, const string &in, const string &in, const string &in)",
    "string[]@ getCustomProperties(const string &in)",
    "bool insertCustomPropertyComboboxEntry(const string &in, const string &in, const string &in, int)",
    "bool insertCustomPropertyComboboxEntry(const string &in, const string &in, const string &in)",
    "bool setCustomPropertyComboboxEntries(const string &in, const string &in, const string[] &in)",
    "void setCollisionBitplaneName(int, const string &in)",
    "string getCollisionBitplaneName(int)",
    "string jsonEncode(const dictionary &in)",
    "vec2 mv(float, float)",
    "color mc1(float, float, float, float)",
    "color mc255(int, int, int, int)",
    "color mcHex(const string &in)",
    "aabb maabb(float, float, float, float)",
    "bool dirExists(const string &in)",
    "bool fileExists(const string &in)",
    "string readFile(const string &in)",
    "bool writeFile(const string &in, const string &in)",
    "void srand(int)",
    "string getCurrentEditMode()",
    "string getHookEventName()",
    "bool isCtrlKeyDown()",
    "bool isAltKeyDown()",
    "image[]@ getDroppedImages()",
    "string getManipulationType()",
    "body[]@ getManipulatedBodies()",
    "fixture[]@ getManipulatedFixtures()",
    "joint[]@ getManipulatedJoints()",
    "vertex[]@ getManipulatedVertices()",
    "image[]@ getManipulatedImages()",
    "sampler[]@ getManipulatedSamplers()",
    "object[]@ getManipulatedObjects()",
};

// Takes the engine of a fresh document, notes the index of each global function, then looks up the
// table's rows one by one. A row passes when its function exists, was not already found by another
// row and has a higher index than the row before. Functions registered between two rows are
// tolerated, because indices only have to rise, not follow each other directly.
TEST(GlobalFunctions, EveryDeclarationRegistersInItsOrder)
{
    // The engine is borrowed from the document: nothing here releases it, and doc stays in scope
    // until the last lookup is done.
    EditorDocument doc;
    asIScriptEngine* engine = doc.getScriptEngine();
    // Keyed by pointer, since the lookup by index and the lookup by declaration give the same
    // object for the same registered function. That turns a found function back into its place in
    // the order.
    std::map<const asIScriptFunction*, asUINT> position;
    // The index runs in registration order, so it serves as the position that the loop below
    // compares. The map covers all global functions of the engine, which is why a function found
    // by its declaration has an entry here.
    for (asUINT i = 0; i < engine->GetGlobalFunctionCount(); i++)
        position[engine->GetGlobalFunctionByIndex(i)] = i;

    // Pins the length of the table, so a row added or dropped by accident stops the test before
    // the lookups. Whoever registers a new function and lists it above has to raise this number
    // too.
    ASSERT_EQ(206u, sizeof(s_declarations) / sizeof(s_declarations[0]));
    // Remembers which row found a function first, so that a second row landing on it can name the
    // earlier one in the failure message.
    std::map<const asIScriptFunction*, const char*> seen;
    // Starts below the first index, so a function at index 0 passes the strict comparison. It is
    // signed for that reason: as an asUINT, -1 would wrap to the largest value and no row could
    // pass.
    long previous = -1;
    for (const char* declaration : s_declarations) {
        SCOPED_TRACE(declaration);
        // The engine parses the text instead of comparing characters, so spacing as in "int )" or
        // "fixture& in" makes no difference. The result is null when the declaration cannot be
        // parsed or no function matches.
        const asIScriptFunction* function = engine->GetGlobalFunctionByDecl(declaration);
        // Has to be fatal: a null key is not in the position map, and at() would throw on it
        // further down.
        ASSERT_NE(nullptr, function);
        // Two declarations never land on one function (the engine matches
        // loosely; an overload missing would be found as its neighbour).
        EXPECT_TRUE(seen.emplace(function, declaration).second) << "also " << seen[function];
        // Strictly greater, so order is checked against the preceding row alone. With indices 0,
        // 1, 4 all three rows pass; with 0, 4, 1 the third fails, as 1 is not above 4. The cast
        // keeps the comparison signed to match the start value.
        EXPECT_GT(long(position.at(function)), previous);
        // Moves on even after a failed comparison, so one misplaced row does not fail all later
        // ones. With indices 0, 5, 2, 3 only the third row is reported, since 3 is compared with 2
        // and not with 5.
        previous = long(position.at(function));
    }
}

// Adds to the script fixture a way to read back what a script printed, which is how the cases
// below tell one overload from another.
struct Overloads : ScriptHostScene
{
    // Runs one script and returns the lines it logged. The capture is local to the call, so each
    // case gets a log of its own.
    QStringList printed(const QString& script)
    {
        // Must exist before the script runs, as the script's output is collected while it runs.
        LogCapture log;
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and would
        // not compile in a function that returns a list. After a failed run the caller still gets
        // the lines printed up to then.
        EXPECT_TRUE(run(script));
        return log.scriptLines();
    }
};

// The engine picks an overload by the argument's type: each case prints
// what only its overload prints.
TEST_F(Overloads, PrintTakesTheOverloadOfItsArgument)
{
    // The two bodies live in the fixture's document for the whole test, so all cases share them.
    // Their names and ids reappear in the expected lines, and changing either means changing the
    // table too.
    body(1, R"({"type":"dynamic","name":"keel"})");
    body(2, R"({"type":"static","name":"ground"})");
    // Each row is run on its own and names the exact lines it should log. The empty array expects
    // no line at all, not even a blank one, while the array of two strings gives one line per
    // element. The literals 1.5 and 1.5f have to print alike. Strings in the scripts use single
    // quotes, which spares escaping inside the C++ literals.
    const struct {
        const char* script;
        QStringList lines;
        // Rows that leave this out get false from the initializer and are compared in the order
        // printed.
        bool anyOrder = false; // arrays of all items come in pointer order
    } cases[] = {
        {"print(1);", {"1"}},
        {"print(1.5);", {"1.5"}},
        {"print(1.5f);", {"1.5"}},
        {"print(true);", {"true"}},
        {"print('text');", {"text"}},
        {"print(getBody(1));", {"body: keel (id 1)"}},
        {"print(getAllBodies());", {"body: ground (id 2)", "body: keel (id 1)"}, true},
        {"array<body> none; print(none);", {}},
        {"print(mv(1, 2.5));", {"1, 2.5"}},
        {"array<string> words = {'a', 'b'}; print(words);", {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Not const, because the lines may be sorted in place before the comparison.
        QStringList lines = printed(QString::fromUtf8(c.script));
        // Only the printed lines are sorted, so a row with this flag must list its expected lines
        // in text order already. That is why "body: ground (id 2)" stands before "body: keel (id
        // 1)" there: g sorts before k, whatever the ids are.
        if (c.anyOrder)
            lines.sort();
        // Compares whole lists, so an extra or missing line fails as well as a wrong one.
        EXPECT_EQ(c.lines, lines);
    }
}

// Checks that these calls find an overload and run without error. Nothing is read back, so the
// effect of a move, a scaling or a rotation is not covered here.
TEST_F(Overloads, JointFormsOfTranslateTakeTheAnchorBits)
{
    // The joint forms carry an int between the joint and the offset, which the body forms lack:
    // translate(j, 3, mv(1, 2)) fits (joint, int, vec2), and translate(b, 1, 2) fits (body, float,
    // float) with both integers converted. As bits, 3 sets the lowest two and 1 just the lowest.
    // The last row hands whole numbers to the float parameters of scale. The joints, bodies and
    // arrays are declared but never filled, so the calls also have to accept them in that state.
    const char* const scripts[] = {
        "joint j; translate(j, 3, mv(1, 2));",
        "joint j; translate(j, 3, 1.0, 2.0);",
        "array<joint> js; translate(js, 1, mv(1, 2));",
        "body b; translate(b, mv(1, 2)); translate(b, 1, 2);",
        "array<vertex> vs; scale(vs, 1, 2, 2); rotate(vs, 0, 0.5);",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        // Not fatal, so the remaining scripts still run after one fails, and the trace names the
        // script concerned.
        EXPECT_TRUE(run(QString::fromUtf8(script)));
    }
}

// Matches a sample of the registered names against the highlighter's pattern. The sample is picked
// by hand and separate from the table of declarations, so a new function is not covered here until
// its name is added.
TEST(GlobalFunctions, TheHighlighterKnowsTheirNames)
{
    // Built before the pattern is read, and not used otherwise. Keep this order, since the pattern
    // is a static member of the document's class.
    EditorDocument doc;
    const QRegularExpression names(EditorDocument::s_globalFunctionNamesRegExp);
    for (const char* name : {"jsonEncode", "queryVectorValue", "getBodiesByCustomVector", "getManipulatedVertices",
                             "setSimulationStepsPerSecond", "mcHex", "writeFile", "print"}) {
        SCOPED_TRACE(name);
        // A match anywhere in the name counts, unless the pattern itself is anchored, because
        // match() searches the text instead of comparing it as a whole.
        EXPECT_TRUE(names.match(QString::fromUtf8(name)).hasMatch());
    }
}

} // namespace
