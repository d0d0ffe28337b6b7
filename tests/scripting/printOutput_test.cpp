// What scripts print, and how compiler messages reach the log and the
// script editor's error marks.

#include "scriptHostScene.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "scripting/scriptRun.h"
#include "scripting/script_path.h"
#include "scripting/script_print.h"
#include "scripting/script_shape.h"
#include "scripting/script_vertex.h"
#include "support/LogCapture.h"
#include "support/TestUserInterface.h"

#include <QLocale>

namespace {

// Corners are the pairs x[i], y[i]: (0,0), (1,0), (1,1), (0,1). With four vertices and one shape,
// 3 is the last good vertex index and 0 the only good shape index.
const char* const s_square =
    R"({"name":"deck","vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]})";


struct Printing : ScriptHostScene
{
    // A failed run is reported but not fatal, so the caller's comparison still shows what was
    // printed. The capture is local, so no call sees the lines of an earlier one.
    QStringList printed(const char* script)
    {
        LogCapture log;
        EXPECT_TRUE(run(QString::fromUtf8(script))) << script;
        return log.scriptLines();
    }
};

TEST_F(Printing, NumbersAndValuesInThePlainGeneralForm)
{
    // Floats come out with six significant digits: 1.0f/3 gives 0.333333. The exponent form starts
    // at 1e+06, while 100000 stays plain, and serves tiny values such as 0.00001 too. An array
    // prints a line per element, so an empty one prints none. Percent signs must come through as
    // text, not be read as a format.
    const struct {
        const char* script;
        QStringList lines;
    } cases[] = {
        {"print(0); print(-17);", {"0", "-17"}},
        {"print(true); print(false);", {"true", "false"}},
        {"print(0.1f); print(1.0f/3); print(100000.0f); print(1000000.0f); print(12345678.0f);",
         {"0.1", "0.333333", "100000", "1e+06", "1.23457e+07"}},
        {"print(0.00001f); print(-2.5e-7f);", {"1e-05", "-2.5e-07"}},
        {"print(mv(1, 2.5));", {"1, 2.5"}},
        {"print(mc1(1, 0.5, 0, 1));", {"1, 0.5, 0, 1"}},
        {"print(maabb(1, 2, 3, 4));", {"1, 2, 3, 4"}},
        {"print('100% %s %d');", {"100% %s %d"}},
        {"print('\\u00e9t\\u00e9');", {QStringLiteral("\u00e9t\u00e9")}},
        {"array<vec2> v = {mv(1, 2), mv(3, 4)}; print(v);", {"1, 2", "3, 4"}},
        {"array<string> none; print(none);", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lines, printed(c.script)) << c.script;
}

TEST_F(Printing, TheDecimalPointIsAPointUnderEveryLocale)
{
    // The default locale belongs to the whole process, so it is put back below; EXPECT_EQ goes on
    // after a failure and can't skip that. German writes 1.5 as 1,5, which would blur with the
    // comma between components.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(QStringList{"1.5, 0.25"}, printed("print(mv(1.5, 0.25));"));
    QLocale::setDefault(old);
}

TEST_F(Printing, ItemsByNameAndTheIdOfTheirHandle)
{
    MetaBody* keel = body(1, R"({"type":"dynamic","name":"50% keel"})");
    body(2, R"({"type":"static","name":"ground"})");
    EXPECT_EQ(QStringList{"body: 50% keel (id 1)"}, printed("print(getBody(1));"));
    EXPECT_EQ(QStringList{"body: invalid!"}, printed("body b; print(b);"));
    // The handle says valid; the body is gone all the same.
    EXPECT_EQ((QStringList{"body: 50% keel (id 1)", "body: invalid!"}),
              printed("body b = getBody(1); print(b); b.delete(); print(b);"));
    Q_UNUSED(keel);
    // No body has ID 7: its element still gets a line, with the invalid text, and body 2 prints
    // twice because duplicates are kept.
    EXPECT_EQ((QStringList{"body: ground (id 2)", "body: invalid!", "body: ground (id 2)"}),
              printed("array<body> a = {getBody(2), getBody(7), getBody(2)}; print(a);"));
    EXPECT_EQ(QStringList{"fixture: invalid!"}, printed("fixture f; print(f);"));
    EXPECT_EQ(QStringList{"joint: invalid!"}, printed("joint j; print(j);"));
}

// Shapes, vertices and paths name their owner and their index; a shape or
// vertex past its fixture's list is invalid, a path is checked only by its sampler.
TEST_F(Printing, PartsOfItemsByOwnerAndIndex)
{
    MetaBody* hull = body(1);
    MetaFixture* deck = doc.body_addFixture(hull, 1, QString::fromUtf8(s_square));
    MetaSampler* sampler = doc.addSampler(b2Vec2(0, 0));
    ASSERT_TRUE(deck && sampler);
    doc.setNameOfItems(ItemSet<MetaItem>{sampler}, QStringLiteral("tracer"));

    // The print functions are called straight from C++ here, not through run(), so the test itself
    // opens a scope on the document first.
    ScriptDocumentScope scope(&doc);
    LogCapture log;
    redezozuvi_shape shape;
    shape.fixture = deck;
    shape.serial = deck->getSerial();
    print_shape(shape);
    shape.index = 1;
    print_shape(shape);
    redezozuvi_vertex vertex;
    vertex.fixture = deck;
    vertex.serial = deck->getSerial();
    vertex.index = 3;
    print_vertex(vertex);
    vertex.index = 4;
    print_vertex(vertex);
    // This is 4294967295, the largest index: a range check that added one to it would wrap to 0
    // and let it pass.
    vertex.index = uint32_t(-1);
    print_vertex(vertex);
    redezozuvi_path path;
    path.sampler = sampler;
    path.serial = sampler->getSerial();
    path.index = 42;
    print_path(path);
    // Pointer and index stay as they were; a serial that differs from the sampler's is enough to
    // make the path invalid.
    path.serial++;
    print_path(path);
    EXPECT_EQ((QStringList{"shape: fixture deck, index 0", "shape: invalid!", "vertex: fixture: deck, index 3",
                           "vertex: invalid!", "vertex: invalid!", "path: sampler tracer (id 42)", "path: invalid!"}),
              log.scriptLines());
}

// A name is text: place-holders inside it stay as they are, whatever the kind.
TEST_F(Printing, NamesHoldingPlaceHoldersPrintUnchanged)
{
    ItemSet<MetaItem> items;
    {
        Recording off(false);
        // A braced list is evaluated left to right, so both bodies exist before the joint names
        // them and before getBodyByID(1) looks for the fixture's owner.
        items = {body(1), body(2), doc.addJoint(1, R"({"type":"revolute","bodyA":1,"bodyB":2})"),
                 doc.addImage(1, "{}"), doc.addSampler(1, "{}"), doc.addObject(1, "{}"),
                 doc.body_addFixture(doc.getBodyByID(1), 1, QString::fromUtf8(s_square))};
    }
    // These names would change if a formatter read them after insertion. Filling "body: %1 (id
    // %2)" in two steps with box%1 and then 1, for instance, would give "body: box1 (id %2)".
    for (const char* name : {"box%1", "a%2b", "100%%", "%L1 %3"}) {
        SCOPED_TRACE(name);
        const QString n = QString::fromUtf8(name);
        {
            Recording off(false);
            doc.setNameOfItems(items, n);
        }
        const QStringList expected = {
            QStringLiteral("body: %1 (id 1)").arg(n),
            QStringLiteral("fixture: %1 (id 1)").arg(n),
            QStringLiteral("joint: %1 (id 1)").arg(n),
            QStringLiteral("image: %1 (id 1)").arg(n),
            QStringLiteral("sampler: %1 (id 1)").arg(n),
            QStringLiteral("object: %1 (id 1)").arg(n),
            QStringLiteral("shape: fixture %1, index 0").arg(n),
            QStringLiteral("vertex: fixture: %1, index 2").arg(n),
            QStringLiteral("path: sampler %1 (id 0)").arg(n),
        };
        EXPECT_EQ(expected, printed("print(getBody(1)); print(getFixture(1)); print(getJoint(1)); print(getImage(1));"
                                    "print(getSampler(1)); print(getObject(1)); print(getFixture(1).getShape(0));"
                                    "print(getFixture(1).getVertex(2)); print(getPath(1, 0));"));
    }
}

// The line of an error counts the user's lines, whether the host wrapped the
// text in a main of its own or not; errors mark their line in the script
// editor, warnings only report.
TEST_F(Printing, CompilerMessagesCountTheUsersLinesAndOnlyErrorsMarkThem)
{
    // A global, restored at the end. The loop uses only EXPECT, so a failed case can't leave it
    // changed for later tests.
    const bool wasNonInteractive = g_nonInteractive;
    g_nonInteractive = false;
    const struct {
        const char* name;
        const char* script;
        const char* logged;
        std::vector<int> marked;
    } cases[] = {
        {"wrapped error", "int a = 1;\nprint(a, a);", "[* ERROR  ]: Line 2, col 1: No matching signatures", {2}},
        {"own main error", "void main() {\n  int a = 1;\n  print(a, a);\n}", "[* ERROR  ]: Line 3, col 3: No matching",
         {3}},
        {"warning", "void main() {\n  int a = 1;\n  uint b = -1;\n}", "[  WARNING]: Line 3, col", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestUserInterface ui;
        LogCapture log;
        doc.setScriptText(QString::fromUtf8(c.script));
        doc.compileScript();
        EXPECT_TRUE(log.text().contains(QString::fromUtf8(c.logged))) << log.text().toStdString();
        EXPECT_EQ(c.marked, ui.errorLines);
    }
    g_nonInteractive = wasNonInteractive;
}

} // namespace
