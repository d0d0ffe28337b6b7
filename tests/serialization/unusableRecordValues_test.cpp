/*
 * Writes small scenes as text, once in the scene-file format and once in the raw one, opens each
 * from a folder of its own and compares what comes back with what is expected. The first test
 * walks a table: helper functions put the JSON together, the log and the document's two record
 * lists give what the reader reported, and a function of the row turns what was kept into text.
 * The second test takes a plain Box2D body as its measure and then steps the document. In both,
 * the log capture has to be set up before the scene is opened, and the document found valid before
 * its contents are read.
 */
#include "editorFormatScene.h"

#include "app/ScopedValue.h"
#include "app/process.h"
#include "document/stepBodies.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Records of both scene formats with a value absent, null or unusable where
// the reader needs one: what each reader keeps, what it says (the same
// words, naming the record) and what it refuses or keeps only in part, which
// fails a command-line run.

namespace {

// What one reader makes of its scene.
struct Outcome
{
    // In the order they were logged, which the comparison keeps to.
    QStringList said;      // warnings and errors, without their level labels
    // Matched whole and in order against recordsRefusedByReading(), as in "joint 'j'".
    QStringList leftOut;   // records refused
    // Matched against recordsReadInPart(). An entry also says what was lost or assumed, as in
    // "joint 'j' as a revolute joint", so a record listed here is still in the document.
    QStringList readInPart;
};

// One case written in both formats, with what each reader should make of it. The rows are filled
// in by position, so a field added or moved here shifts the values of every row in the table.
struct Row
{
    // Goes into the trace with the format's name, to tell which row and reader a failure belongs
    // to.
    const char* what;
    // Given without the enclosing braces, which the loop over the rows puts around it together
    // with the "metaworld" key.
    QByteArray kelp; // the metaworld's members
    QByteArray raw;  // the world's members
    // Called once for each format, on a document already found valid. It must cope with records
    // that were refused, where the document may hold no joint or fixture at all.
    std::function<QString(EditorDocument*)> kept; // what is kept, as text
    // The text expected of kept for the scene file; keptRaw is the same for the raw format. An
    // empty string means there is nothing to show.
    const char* keptKelp;
    const char* keptRaw;
    Outcome kelpOutcome;
    Outcome rawOutcome;
};

// Picks the warnings and errors out of the captured log and drops lines of other levels, so a note
// that changes nothing does not upset the comparison.
QStringList said(const LogCapture& log)
{
    QStringList found;
    for (const QString& line : log.lines()) {
        // Both labels are 13 characters long with the blank after the colon, which is why one
        // mid(13) serves for either. A label of another width would need a cut of its own.
        if (line.startsWith(QStringLiteral("[  WARNING]: ")) || line.startsWith(QStringLiteral("[* ERROR  ]: ")))
            found << line.mid(13);
    }
    return found;
}

// Null where the document has no body or more than one. The table's functions use the result
// unchecked, so they belong on rows whose single body both readers keep; the second test asserts
// on it first.
MetaBody* onlyBody(EditorDocument* doc)
{
    return doc->getMetaBodies().size() == 1 ? *doc->getMetaBodies().begin() : nullptr;
}

// Gives the engine's joint type numbers, in which revolute is 1 and distance is 3. A joint read as
// revolute for want of a type thus shows as "1", and a refused one as an empty string.
QString jointKinds(EditorDocument* doc)
{
    QStringList kinds;
    for (MetaJoint* joint : doc->getMetaJoints())
        kinds << QString::number(int(joint->getType()));
    // Sorted so that the text does not hang on the order in which the document hands out its
    // joints.
    kinds.sort();
    return kinds.join(QLatin1Char(' '));
}

// Lists the vertices as the fixtures hold them after reading, in local coordinates, so a vertex
// left out shows as a gap: the corners (0, 0), (2, 0), (2, 1), (0, 1) without the third give "(0,
// 0) (2, 0) (0, 1)". It is empty both for a refused fixture and for one kept with no vertices, and
// the outcome lists tell the two apart.
QString fixtureVertices(EditorDocument* doc)
{
    QStringList out;
    for (MetaFixture* fixture : doc->getMetaFixtures()) {
        for (int k = 0; k < fixture->getNumVertices(); k++)
            out << QStringLiteral("(%1, %2)").arg(fixture->getVertexLocalPosition(k).x).arg(fixture->getVertexLocalPosition(k).y);
    }
    return out.join(QLatin1Char(' '));
}

// Joints in the scene file name their bodies by these ids, 1 and 2, whereas the raw format counts
// from 0 along its body list. Ground and ball are therefore 1 and 2 in kelpJoint() and 0 and 1 in
// rawJoint().
const QByteArray s_kelpBodies = R"("metabody":[{"id":1,"name":"ground"},{"id":2,"name":"ball","type":"dynamic"}])";
const QByteArray s_rawBodies = R"("body":[{"type":0,"name":"ground"},{"type":2,"name":"ball"}])";

// The argument is whatever follows the fixed members, so it starts with a comma or is empty, which
// leaves the joint without a type. Some rows then edit the result with replace(), which does
// nothing when its text is not found: changing the spelling or the order of the fixed members here
// can leave such a row testing an ordinary joint.
QByteArray kelpJoint(const QByteArray& type)
{
    return s_kelpBodies + R"(,"metajoint":[{"id":1,"name":"j","bodyA":1,"bodyB":2)" + type + "}]";
}

// Takes the same argument as kelpJoint(), so one piece of text describes the joint to both
// readers. The fixed "bodyA":0 and "bodyB":1 are also searched for by rows that drop or change a
// body.
QByteArray rawJoint(const QByteArray& type)
{
    return s_rawBodies + R"(,"joint":[{"name":"j","bodyA":0,"bodyB":1)" + type + "}]";
}

// The lists are pasted in as text rather than as numbers, which lets a row hold null, a quoted
// word or lists of unequal length. Despite the name there may be four corners, so that three are
// left when one is dropped.
QByteArray kelpTriangle(const QByteArray& xs, const QByteArray& ys)
{
    return R"("metabody":[{"id":1,"name":"ground","fixture":[{"id":1,"name":"tri","shapes":[{"type":"polygon"}],)"
           R"("vertices":{"x":[)" + xs + R"(],"y":[)" + ys + "]}}]}]";
}

// The same lists as in kelpTriangle(), but the raw format keeps the vertices inside the shape's
// own "polygon" object. Body and fixture names agree with the other format, so that the messages
// can be compared word for word.
QByteArray rawTriangle(const QByteArray& xs, const QByteArray& ys)
{
    return R"("body":[{"type":0,"name":"ground","fixture":[{"name":"tri","polygon":{"vertices":{"x":[)" + xs
           + R"(],"y":[)" + ys + "]}}}]}]";
}

// The raw reader refuses the fixture naming the component, as the scene-file reader names it.
QString rawVertexRefusal(const char* component, const char* why = "not a number")
{
    // The component carries its list and index, as in "vertices.x[3]" for a single value, or
    // "vertices[2]" where the whole point is not finite. Only the raw refusals are put together
    // here; the scene file's line goes on to say that the vertex is left out.
    return QStringLiteral("Refused fixture 'tri' of body 'ground': \"%1\" is %2").arg(component, why);
}

// Gives the lower limit first. A joint written with lower 2 and upper 1 has to come back as "1 2"
// once the reader has swapped them.
QString prismaticLimits(EditorDocument* doc)
{
    // The cast below holds for a prismatic joint alone, so another kind, or none, ends here with
    // an empty text, and the row fails on the comparison instead of reading a wrong type.
    if (doc->getMetaJoints().size() != 1 || (*doc->getMetaJoints().begin())->getType() != e_prismaticJoint)
        return QString();
    const auto* joint = static_cast<b2PrismaticJoint*>((*doc->getMetaJoints().begin())->getB2Joint());
    return QStringLiteral("%1 %2").arg(joint->GetLowerLimit()).arg(joint->GetUpperLimit());
}

// Tells a kept fixture from a refused one: "1" where the scene file keeps the record, even without
// its pieces or its shape, and "0" where the raw reader refuses it. For a body without fixtures it
// is "0" either way, and the outcome lists carry the check.
QString fixtureCount(EditorDocument* doc)
{
    return QString::number(doc->getMetaFixtures().size());
}

// One circle fixture "acirc" on a dynamic body "b": its members in each format.
QByteArray kelpCircle(const QByteArray& members, const QByteArray& radius)
{
    // The members go in front of "shapes", so each must end with a comma; an empty text adds none.
    // The "x":[0] and the radius member are looked for by rows that move the circle or take its
    // radius away, so their spelling matters.
    return R"("metabody":[{"id":1,"name":"b","type":"dynamic","fixture":[{"id":1,"name":"acirc",)" + members
           + R"("shapes":[{"type":"circle","radius":)" + radius + R"(}],"vertices":{"x":[0],"y":[0]}}]}])";
}

// The radius is pasted in just before the closing braces, so a row can go on with more members
// after the number, as 0.1,"center":{"x":1000000,"y":0} does to set the circle far from the body's
// origin. In the scene format that centre is the fixture's vertex instead.
QByteArray rawCircle(const QByteArray& members, const QByteArray& radius)
{
    return R"("body":[{"type":2,"name":"b","fixture":[{"name":"acirc",)" + members + R"("circle":{"radius":)" + radius
           + "}}]}]";
}

// Shared by both readers' messages: one puts it after "without its pieces: " and the other after
// the refused fixture's name.
const char* const s_massNotHeld = "the engine cannot hold its mass (too heavy, or too far from the body's origin for "
                                  "its size)";

// The scene-file reader tends to keep a record and say what is missing, while the raw one refuses
// it; the table sets the two side by side, so a change to one reader shows against the other.
TEST(UnusableRecordValues, EachReaderKeepsSaysAndRefusesAsATableSays)
{
    // Set ahead of the first open and in scope until the whole table is done.
    const ScopedValue<bool> nonInteractive(g_nonInteractive, true);
    const auto kinds = [](EditorDocument* doc) { return jointKinds(doc); };
    const auto vertices = [](EditorDocument* doc) { return fixtureVertices(doc); };
    // A row gives its name, the scene-file text, the raw text, the function and its two expected
    // results, then an outcome for each reader as said, left out, read in part. Take x values 0,
    // 2, 2, null over y values 0, 0, 1, 1: the scene file keeps (0, 0) (2, 0) (2, 1), warns about
    // "vertices.x[3]" and lists the fixture as read without vertex 3, while the raw reader keeps
    // nothing, gives one refusal and lists the fixture as left out. A row whose outcomes are all
    // empty asserts that the reader stays silent.
    const std::vector<Row> rows = {
        // A joint without a type, or with a null one, is of no kind a reader knows.
        {"joint without a type", kelpJoint(""), rawJoint(""), kinds, "1", "",
         {{"Read joint 'j' as revolute: no type, so no kind of joint this reader knows"}, {}, {"joint 'j' as a revolute joint"}},
         {{"Refused joint 'j': no type, so no kind of joint this reader knows"}, {"joint 'j'"}, {}}},
        {"joint of type null", kelpJoint(R"(,"type":null)"), rawJoint(R"(,"type":null)"), kinds, "1", "",
         {{"Read joint 'j' as revolute: type null is no kind of joint this reader knows"}, {}, {"joint 'j' as a revolute joint"}},
         {{"Refused joint 'j': type null is no kind of joint this reader knows"}, {"joint 'j'"}, {}}},
        {"joint of type 7", kelpJoint(R"(,"type":7)"), rawJoint(R"(,"type":7)"), kinds, "1", "",
         {{"Read joint 'j' as revolute: type 7 is no kind of joint this reader knows"}, {}, {"joint 'j' as a revolute joint"}},
         {{"Refused joint 'j': type 7 is no kind of joint this reader knows"}, {"joint 'j'"}, {}}},
        {"joint of type bogus", kelpJoint(R"(,"type":"bogus")"), rawJoint(R"(,"type":"bogus")"), kinds, "1", "",
         {{"Read joint 'j' as revolute: type \"bogus\" is no kind of joint this reader knows"}, {}, {"joint 'j' as a revolute joint"}},
         {{"Refused joint 'j': type \"bogus\" is no kind of joint this reader knows"}, {"joint 'j'"}, {}}},

        // A vertex component that cannot be read is never a 0: the scene
        // file's fixture is kept without the vertex, the raw one refused.
        {"vertex component null", kelpTriangle("0, 2, 2, null", "0, 0, 1, 1"), rawTriangle("0, 2, 2, null", "0, 0, 1, 1"),
         vertices, "(0, 0) (2, 0) (2, 1)", "",
         {{"Ignored fixture 'tri' of body 'ground' \"vertices.x[3]\": not a number, leaving the vertex out"},
          {},
          {"fixture 'tri' of body 'ground' without vertex 3"}},
         {{rawVertexRefusal("vertices.x[3]")}, {"fixture 'tri' of body 'ground'"}, {}}},
        {"vertex component text", kelpTriangle("0, 2, 2, 0", "0, 0, \"a\", 1"), rawTriangle("0, 2, 2, 0", "0, 0, \"a\", 1"),
         vertices, "(0, 0) (2, 0) (0, 1)", "",
         {{"Ignored fixture 'tri' of body 'ground' \"vertices.y[2]\": not a number, leaving the vertex out"},
          {},
          {"fixture 'tri' of body 'ground' without vertex 2"}},
         {{rawVertexRefusal("vertices.y[2]")}, {"fixture 'tri' of body 'ground'"}, {}}},
        {"vertex component missing", kelpTriangle("0, 2, 2, 0", "0, 0, 1"), rawTriangle("0, 2, 2, 0", "0, 0, 1"),
         vertices, "(0, 0) (2, 0) (2, 1)", "",
         {{"Ignored fixture 'tri' of body 'ground' \"vertices.y[3]\": not a number, leaving the vertex out"},
          {},
          {"fixture 'tri' of body 'ground' without vertex 3"}},
         {{rawVertexRefusal("vertices.y[3]")}, {"fixture 'tri' of body 'ground'"}, {}}},
        {"vertex not finite", kelpTriangle("0, 2, \"7F800000\", 0", "0, 0, 1, 1"),
         rawTriangle("0, 2, \"7F800000\", 0", "0, 0, 1, 1"), vertices, "(0, 0) (2, 0) (0, 1)", "",
         {{"Ignored fixture 'tri' of body 'ground' \"vertices[2]\": not a finite number, leaving the vertex out"},
          {},
          {"fixture 'tri' of body 'ground' without vertex 2"}},
         {{rawVertexRefusal("vertices[2]", "not a finite number")}, {"fixture 'tri' of body 'ground'"}, {}}},

        // A "y" list longer than its "x" list: the vertices are those of the
        // x list, as before, and the y values past it are told.
        {"vertex lists of unequal lengths",
         R"("metabody":[{"id":1,"name":"ground","fixture":[{"id":1,"name":"ring","shapes":[{"type":"loop"}],)"
         R"("vertices":{"x":[0,2,2,0],"y":[0,0,1,1,0]}}]}])",
         R"("body":[{"type":0,"name":"ground","fixture":[{"name":"ring","chain":{"vertices":)"
         R"({"x":[0,2,2,0],"y":[0,0,1,1,0]}}}]}])",
         vertices, "(0, 0) (2, 0) (2, 1) (0, 1)", "(0, 0) (2, 0) (2, 1) (0, 1)",
         {{"Ignored fixture 'ring' of body 'ground' \"vertices.y[4]\": no \"x\" element to pair with"}, {}, {}},
         {{"Ignored fixture 'ring' of body 'ground' \"vertices.y[4]\": no \"x\" element to pair with"}, {}, {}}},
        {"vertex x list empty",
         R"("metabody":[{"id":1,"name":"ground","fixture":[{"id":1,"name":"ring","shapes":[{"type":"circle","radius":1}],)"
         R"("vertices":{"x":[],"y":[0,1]}}]}])",
         R"("body":[{"type":0,"name":"ground","fixture":[{"name":"ring","loop":{"vertices":)"
         R"({"x":[0,2,2],"y":[0,0,1,1,5]}}}]}])",
         vertices, "", "(0, 0) (2, 0) (2, 1)",
         {{"Ignored fixture 'ring' of body 'ground' \"vertices.y[0..1]\": no \"x\" element to pair with"}, {}, {}},
         {{"Ignored fixture 'ring' of body 'ground' \"vertices.y[3..4]\": no \"x\" element to pair with"}, {}, {}}},

        // A null where a value is needed is told as any other value of the
        // wrong type, in one wording naming the record.
        {"body value null", R"("metabody":[{"id":1,"name":"crate","type":"dynamic","angle":null,"bullet":null}])",
         R"("body":[{"type":2,"name":"crate","angle":null,"bullet":null}])",
         [](EditorDocument* doc) { return QString::number(onlyBody(doc)->getB2Body()->GetAngle()); }, "0", "0",
         {{"Ignored body 'crate' \"angle\": not a number", "Ignored body 'crate' \"bullet\": not a boolean"}, {}, {}},
         {{"Ignored body 'crate' \"angle\": not a number", "Ignored body 'crate' \"bullet\": not a boolean"}, {}, {}}},
        {"fixture value null",
         R"("metabody":[{"id":1,"name":"crate","fixture":[{"id":1,"name":"lid","friction":null,)"
         R"("filter-maskBits":null,"shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}}]}])",
         R"("body":[{"type":0,"name":"crate","fixture":[{"name":"lid","friction":null,"filter-maskBits":null,)"
         R"("circle":{"radius":1,"center":0}}]}])",
         [](EditorDocument* doc) { return QString::number((*doc->getMetaFixtures().begin())->getFriction()); }, "0", "0",
         {{"Ignored fixture 'lid' of body 'crate' \"friction\": not a number",
           "Ignored fixture 'lid' of body 'crate' \"filter-maskBits\": not an unsigned 32-bit integer"},
          {},
          {}},
         {{"Ignored fixture 'lid' of body 'crate' \"friction\": not a number",
           "Ignored fixture 'lid' of body 'crate' \"filter-maskBits\": not an unsigned 32-bit integer"},
          {},
          {}}},
        {"joint value null and negative", kelpJoint(R"(,"type":"distance","length":null,"frequency":-1)"),
         rawJoint(R"(,"type":"distance","length":null,"frequency":-1)"), kinds, "3", "3",
         {{"Ignored joint 'j' \"length\": not a number", "Clamped joint 'j' \"frequency\": -1 is out of range, using 0"},
          {},
          {}},
         {{"Ignored joint 'j' \"length\": not a number", "Clamped joint 'j' \"frequency\": -1 is out of range, using 0"},
          {},
          {}}},
        // Crossing prismatic limits are swapped by both: the joint (and a gear on it) is kept.
        {"prismatic limits crossing", kelpJoint(R"(,"type":"prismatic","enableLimit":true,"lowerLimit":2,"upperLimit":1)"),
         rawJoint(R"(,"type":"prismatic","enableLimit":true,"lowerLimit":2,"upperLimit":1)"), prismaticLimits, "1 2",
         "1 2", {{"Swapped joint 'j' \"lowerLimit\" and \"upperLimit\": 2 is above 1"}, {}, {}},
         {{"Swapped joint 'j' \"lowerLimit\" and \"upperLimit\": 2 is above 1"}, {}, {}}},
        // A fixture whose mass the engine cannot hold: the scene file keeps
        // its record whole, without pieces, read in part (its exports fail
        // too), the raw one refuses it; both in one wording.
        {"density past what the engine holds", kelpCircle(R"("density":3.4e38,)", "1"),
         rawCircle(R"("density":3.4e38,)", "1"), fixtureCount, "1", "0",
         {{QStringLiteral("Kept fixture 'acirc' of body 'b' without its pieces: %1").arg(s_massNotHeld)},
          {},
          {"fixture 'acirc' of body 'b' without its pieces"}},
         {{QStringLiteral("Refused fixture 'acirc' of body 'b': %1").arg(s_massNotHeld)}, {"fixture 'acirc' of body 'b'"}, {}}},
        {"radius past what the engine holds", kelpCircle(R"("density":1,)", "4294967296"),
         rawCircle(R"("density":1,)", "4294967296"), fixtureCount, "1", "0",
         {{QStringLiteral("Kept fixture 'acirc' of body 'b' without its pieces: %1").arg(s_massNotHeld)},
          {},
          {"fixture 'acirc' of body 'b' without its pieces"}},
         {{QStringLiteral("Refused fixture 'acirc' of body 'b': %1").arg(s_massNotHeld)}, {"fixture 'acirc' of body 'b'"}, {}}},
        {"small circle far out", kelpCircle(R"("density":1,)", "0.1").replace(R"("x":[0])", R"("x":[1000000])"),
         rawCircle(R"("density":1,)", R"(0.1,"center":{"x":1000000,"y":0})"), fixtureCount, "1", "0",
         {{QStringLiteral("Kept fixture 'acirc' of body 'b' without its pieces: %1").arg(s_massNotHeld)},
          {},
          {"fixture 'acirc' of body 'b' without its pieces"}},
         {{QStringLiteral("Refused fixture 'acirc' of body 'b': %1").arg(s_massNotHeld)}, {"fixture 'acirc' of body 'b'"}, {}}},
        // No circle below the smallest radius: the scene file keeps the
        // fixture without the shape, the raw one refuses it. The float
        // "0.005" reads as lies below it; no radius is a radius of 0.
        {"circle radius negative", kelpCircle("", "-1"), rawCircle("", "-1"), fixtureCount, "1", "0",
         {{"Ignored fixture 'acirc' of body 'b' \"shapes[0].radius\": -1 is below 0, leaving the shape out"},
          {},
          {"fixture 'acirc' of body 'b' without shape 0"}},
         {{"Refused fixture 'acirc' of body 'b': \"circle.radius\" -1 is below 0"},
          {"fixture 'acirc' of body 'b'"},
          {}}},
        {"circle radius below the smallest", kelpCircle("", "0.001"), rawCircle("", "0.001"), fixtureCount, "1", "0",
         {{"Ignored fixture 'acirc' of body 'b' \"shapes[0].radius\": 0.00100000005 is below 0.005, leaving the shape "
           "out"},
          {},
          {"fixture 'acirc' of body 'b' without shape 0"}},
         {{"Refused fixture 'acirc' of body 'b': \"circle.radius\" 0.00100000005 is below 0.005"},
          {"fixture 'acirc' of body 'b'"},
          {}}},
        {"circle radius 0.005", kelpCircle("", "0.005"), rawCircle("", "0.005"), fixtureCount, "1", "0",
         {{"Ignored fixture 'acirc' of body 'b' \"shapes[0].radius\": 0.00499999989 is below 0.005, leaving the shape "
           "out"},
          {},
          {"fixture 'acirc' of body 'b' without shape 0"}},
         {{"Refused fixture 'acirc' of body 'b': \"circle.radius\" 0.00499999989 is below 0.005"},
          {"fixture 'acirc' of body 'b'"},
          {}}},
        {"circle without a radius", kelpCircle("", "0").replace(R"(,"radius":0)", ""),
         rawCircle("", "0").replace(R"("radius":0)", R"("center":0)"), fixtureCount, "1", "0",
         {{"Ignored fixture 'acirc' of body 'b' \"shapes[0].radius\": 0 is below 0.005, leaving the shape out"},
          {},
          {"fixture 'acirc' of body 'b' without shape 0"}},
         {{"Refused fixture 'acirc' of body 'b': \"circle.radius\" 0 is below 0.005"},
          {"fixture 'acirc' of body 'b'"},
          {}}},
        // The smallest radius above it is a circle in both.
        {"circle radius just above 0.005", kelpCircle("", "0.0050000004"), rawCircle("", "0.0050000004"),
         fixtureCount, "1", "1", {{}, {}, {}}, {{}, {}, {}}},
        // A polygon's rounding radius (the raw format has none) below 0 is 0.
        {"polygon radius negative",
         R"("metabody":[{"id":1,"name":"ground","fixture":[{"id":1,"name":"tri","shapes":[{"type":"polygon","radius":-1}],)"
         R"("vertices":{"x":[0,1,0],"y":[0,0,1]}}]}])",
         rawTriangle("0, 1, 0", "0, 0, 1"), fixtureCount, "1", "1",
         {{"Ignored fixture 'tri' of body 'ground' \"shapes[0].radius\": -1 is below 0, using 0"}, {}, {}},
         {{}, {}, {}}},
        // Custom values named by their names and their records.
        {"custom values",
         R"("metabody":[{"id":1,"name":"crate","customProperties":[{"name":"cc","float":"abc"},{"name":"x y","int":1},)"
         R"({"name":"ok","int":2}]}])",
         R"("body":[{"type":0,"name":"crate","customProperties":[{"name":"cc","float":"abc"},{"name":"x y","int":1},)"
         R"({"name":"ok","int":2}]}])",
         [](EditorDocument* doc) { return onlyBody(doc)->getCustomPropertyNames_int().join(' '); }, "ok", "ok",
         {{"Ignored custom property 'cc' of body 'crate' \"float\": not a number",
           "Ignored custom property 'x y' of body 'crate': its name \"x y\" does not start with a letter or underscore "
           "and go on with letters, digits or underscores"},
          {},
          {}},
         {{"Ignored custom property 'cc' of body 'crate' \"float\": not a number",
           "Ignored custom property 'x y' of body 'crate': its name \"x y\" does not start with a letter or underscore "
           "and go on with letters, digits or underscores"},
          {},
          {}}},
        {"custom value of no type", R"("metabody":[{"id":1,"name":"crate","customProperties":[{"name":"cc"}]}])",
         R"("body":[{"type":0,"name":"crate"}])", [](EditorDocument*) { return QString(); }, "", "",
         {{"Ignored custom property 'cc' of body 'crate': no value of a custom property type"}, {}, {}},
         {{}, {}, {}}},
        // A body type no reader knows: kept static in part, or refused.
        {"body type unknown", R"("metabody":[{"id":1,"name":"crate","type":-1}])",
         R"("body":[{"type":-1,"name":"crate"}])", fixtureCount, "0", "0",
         {{"Read body 'crate' as static: type -1 is no kind of body this reader knows"}, {}, {"body 'crate' as a static body"}},
         {{"Refused body 'crate': type -1 is not 0, 1 or 2"}, {"body 'crate'"}, {}}},
        // A fixture's id (the raw format has none) is the fixture's, told once.
        {"fixture id beyond 32 bits",
         R"("metabody":[{"id":1,"name":"ground","fixture":[{"id":4294967296,"name":"tri","shapes":[{"type":"polygon"}],)"
         R"("vertices":{"x":[0,1,0],"y":[0,0,1]}}]}])",
         rawTriangle("0, 1, 0", "0, 0, 1"), fixtureCount, "1", "1",
         {{"Clamped fixture 'tri' of body 'ground' \"id\": 4294967296 is out of range, using 2147483647"}, {}, {}},
         {{}, {}, {}}},
        // A joint naming no body is refused once, in one wording.
        {"joint body unusable", kelpJoint(R"(,"type":"weld","bodyA":"x")").replace(R"("bodyA":1,)", ""),
         rawJoint(R"(,"type":"weld","bodyA":"x")").replace(R"("bodyA":0,)", ""), kinds, "", "",
         {{"Refused joint 'j': \"bodyA\" names no body"}, {"joint 'j'"}, {}},
         {{"Refused joint 'j': \"bodyA\" names no body"}, {"joint 'j'"}, {}}},
        {"joint body missing", kelpJoint(R"(,"type":"weld")").replace(R"("bodyB":2)", R"("bodyB":7)"),
         rawJoint(R"(,"type":"weld")").replace(R"("bodyB":1)", R"("bodyB":7)"), kinds, "", "",
         {{"Refused joint 'j': \"bodyB\" names body 7, which the file does not have"}, {"joint 'j'"}, {}},
         {{"Refused joint 'j': \"bodyB\" names body 7, which the file does not have"}, {"joint 'j'"}, {}}},
        // Unnamed records by their place in their lists.
        {"unnamed records", R"("metabody":[{"id":1},{"id":2,"gravityScale":null}])",
         R"("body":[{"type":0},{"type":0,"gravityScale":null}])",
         [](EditorDocument*) { return QString(); }, "", "",
         {{"Ignored body 1 \"gravityScale\": not a number"}, {}, {}},
         {{"Ignored body 1 \"gravityScale\": not a number"}, {}, {}}},
    };
    for (const Row& row : rows) {
        // Each format gets its own folder, log and document, so nothing said or kept for one can
        // count for the other.
        for (const bool raw : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (raw ? " raw" : " kelp"));
            const QString name = raw ? QStringLiteral("scene.json") : QStringLiteral("scene.kelp");
            SceneFolder folder;
            // The raw members are the top level of the file; the scene file's sit one level down,
            // under "metaworld".
            folder.write(name, raw ? "{" + row.raw + "}" : R"({"metaworld":{)" + row.kelp + "}}");
            // Has to stand before the open, since the messages are given while the scene is being
            // read.
            LogCapture log;
            const std::unique_ptr<EditorDocument> doc = folder.open(name);
            // Holds for the refusals as well: losing a record does not make the document invalid.
            // It also guards the calls below, which use the document.
            ASSERT_TRUE(doc->isValid());
            const Outcome& expected = raw ? row.rawOutcome : row.kelpOutcome;
            // Joined into one text, so a message too many, one missing or two out of order all
            // fail, and the failure prints both sides in full.
            EXPECT_EQ(expected.said.join('\n').toStdString(), said(log).join('\n').toStdString());
            // Kept apart from the messages because a warning alone does not mean a loss: a clamped
            // or ignored value is told but stands in neither list.
            EXPECT_EQ(expected.leftOut, doc->recordsRefusedByReading());
            EXPECT_EQ(expected.readInPart, doc->recordsReadInPart());
            // The expected side is a plain C string; having std::string on the other side makes
            // this a comparison of the characters and not of addresses.
            EXPECT_EQ(raw ? row.keptRaw : row.keptKelp, row.kept(doc.get()).toStdString());
        }
    }
}

// A dynamic body's own mass data over fixtures without density is kept by
// both readers, as plain Box2D keeps it set after the fixtures (as the
// engine's loader sets it), and the body falls.
TEST(UnusableRecordValues, StoredMassOverFixturesWithoutDensityIsKept)
{
    // Covers all four openings below, two shapes in two formats.
    const ScopedValue<bool> nonInteractive(g_nonInteractive, true);
    // This world is never stepped. It is there to let the engine work out the mass, centre and
    // inertia that the readers' bodies are compared with.
    b2World plain(b2Vec2(0, -10));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* truth = plain.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    // A density of 0 gives the body no mass of its own from the circle, so what it ends up with
    // comes from SetMassData() alone.
    truth->CreateFixture(&circle, 0.0f);
    // Box2D takes the inertia about the body's origin and needs what is left about the centre of
    // mass to be above 0. Here that is 1 - 2 * 0.25 * 0.25 = 0.875, and GetInertia() adds the
    // 0.125 back to give 1. These values are exact in a float, which is what lets the checks below
    // ask for equality.
    const b2MassData stored = {2.0f, b2Vec2(0.25f, 0), 1.0f};
    truth->SetMassData(&stored);
    // Makes sure the measure itself took the stored mass before anything is compared with it.
    ASSERT_EQ(2.0f, truth->GetMass());

    // The circle has an area but no density, the loop has no area at all; neither gives the body
    // mass, and the stored data must survive over both.
    for (const char* shape : {"circle", "loop"}) {
        for (const bool raw : {false, true}) {
            SCOPED_TRACE(std::string(shape) + (raw ? " raw" : " kelp"));
            // One side is made a std::string because comparing two char pointers would compare
            // addresses.
            const bool loop = shape == std::string("loop");
            // The same numbers as in stored above; the two have to be changed together.
            const QByteArray mass = R"("massData-mass":2,"massData-center":{"x":0.25,"y":0},"massData-I":1)";
            // The loop lists its three corners once, as the shape type already says that it
            // closes.
            const QByteArray kelpFixture =
                loop ? R"({"id":1,"shapes":[{"type":"loop"}],"vertices":{"x":[-1,1,0],"y":[0,0,1]}})"
                     : R"({"id":1,"shapes":[{"type":"circle","radius":0.5}],"vertices":{"x":[0],"y":[0]}})";
            // The raw loop is a chain that closes itself: the first corner (-1, 0) comes again as
            // the fourth vertex, and the next vertex (1, 0) is the second corner, so the engine
            // knows the edge that follows the join.
            const QByteArray rawFixture =
                loop ? R"({"chain":{"vertices":{"x":[-1,1,0,-1],"y":[0,0,1,0]},"hasNextVertex":true,)"
                       R"("nextVertex":{"x":1,"y":0}}})"
                     : R"({"density":0,"circle":{"radius":0.5}})";
            const QString name = raw ? QStringLiteral("scene.json") : QStringLiteral("scene.kelp");
            SceneFolder folder;
            // The gravity is written out in both formats, and the body is awake, because the fall
            // checked at the end needs both: a sleeping body would stay where it is.
            folder.write(name, raw ? R"({"gravity":{"x":0,"y":-10},"body":[{"type":2,"name":"ball","awake":true,)" + mass
                                         + R"(,"fixture":[)" + rawFixture + "]}]}"
                                   : R"({"metaworld":{"gravity":{"x":0,"y":-10},"metabody":[{"id":1,"name":"ball",)"
                                     R"("type":"dynamic","awake":true,)" + mass + R"(,"fixture":[)" + kelpFixture + "]}]}}");
            LogCapture log;
            const std::unique_ptr<EditorDocument> doc = folder.open(name);
            ASSERT_TRUE(doc->isValid());
            // The pointer is asserted on before use, since onlyBody() gives null if the body was
            // refused.
            MetaBody* body = onlyBody(doc.get());
            ASSERT_TRUE(body);
            // The loop is compared with the same circle body: with no mass coming from either
            // shape, the stored data alone decides all three values.
            EXPECT_EQ(truth->GetMass(), body->getB2Body()->GetMass());
            EXPECT_EQ(truth->GetInertia(), body->getB2Body()->GetInertia());
            EXPECT_EQ(truth->GetLocalCenter(), body->getB2Body()->GetLocalCenter());
            // Keeping the values is not enough: a reader that took them but warned about them
            // would fail here, and the message shows what it said.
            EXPECT_TRUE(said(log).isEmpty()) << said(log).join('\n').toStdString();
            EXPECT_TRUE(doc->recordsReadInPart().isEmpty());

            // Stepping shows that the engine can work with the mass data and not merely hold it.
            EXPECT_TRUE(stepBodies(doc.get(), doc->getMetaBodies(), 10));
            // The scene gives no position, so the body starts at the origin and any fall under the
            // gravity of -10 takes y below 0. How far it falls is left open.
            EXPECT_LT(body->getB2Body()->GetPosition().y, 0);
        }
    }
}

} // namespace
