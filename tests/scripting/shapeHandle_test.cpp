// The shape handle: lookups and their warnings, radius and type with their
// refusals and texts, identity.

#include "handleScene.h"

#include "geometry/Shape.h"
#include "support/LogCapture.h"

namespace {

// Fixture 1 "pent": one polygon shape of radius 0 on five vertices.
struct ShapeScene : HandleScene
{
    ShapeScene()
    {
        // The numbers are x, y pairs: (0, 0), (2, 0), (3, 1), (1, 2), (-1, 1).
        pent = fixture(body(1), 1, outlineJson("pent", {0, 0, 2, 0, 3, 1, 1, 2, -1, 1}));
    }
    Shape* shape() { return pent->getShape(0); }
    MetaFixture* pent;
};

TEST_F(ShapeScene, Lookups)
{
    LogCapture log;
    // A failed lookup gives type -1, a handle that was merely declared type 0. Both are invalid
    // and report radius -1. Two failed lookups compare equal even when one lacked the shape and
    // the other the fixture, and setters on invalid handles let the script run on.
    ASSERT_TRUE(run(R"(
        shape s = getShape(1, 0);
        expect(s.valid && s.type == 1 && s.getRadius() == 0, 'shape 0');
        expect(s == getFixture(1).getShape(0) && s == getFixture(1).getShapes()[0], 'the same shape');
        shape one = getShape(1, 1);
        expect(!one.valid && one.type == -1 && one.getRadius() == -1, 'no shape 1');
        expect(!getShape(1, -1).valid, 'no shape -1');
        shape none = getShape(99, 0);
        expect(!none.valid && none.type == -1 && none.getRadius() == -1 && none == one, 'no fixture');
        none.setRadius(1);
        none.setType(2);
        shape declared;
        expect(!declared.valid && declared.type == 0 && declared.getRadius() == -1, 'declared');
        declared.setType(2);
    )"));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: getShape failed: no shape of index 1"));
    EXPECT_TRUE(log.has("WARNING]: getShape failed: no shape of index -1"));
    EXPECT_TRUE(log.has("WARNING]: getShape failed: no fixture of id 99"));
    // The native shape is read too, since the setType(2) calls on invalid handles must not have
    // reached it.
    EXPECT_EQ(MFST_POLYGON, shape()->getType());
}

TEST_F(ShapeScene, RadiusAndType)
{
    // The rows build on each other, so their order matters. The type goes 1, 2, 3, 0, which is why
    // undoing setType(3) names type 2. The radius has to become 0.5 before setType(0) is accepted;
    // the same call at radius 0 is refused further up. The last row needs the shape to be a circle
    // already, as the lower limit is then applied to the radius.
    const struct {
        const char* call;
        const char* check;
        const char* redo; // empty: nothing recorded
        const char* undo;
        // Null means that the row makes no claim about the log.
        const char* warning;
    } rows[] = {
        {"s.setRadius(-1);", "s.getRadius() == 0", "", "", "WARNING]: Ignoring attempt to set negative radius for shape"},
        {"s.setRadius(0);", "s.getRadius() == 0", "", "", nullptr},
        {"s.setType(0);", "s.type == 1", "", "", "Please set a radius value greater than 0.005 to create a circle shape."},
        {"s.setType(4); s.setType(-1);", "s.type == 1", "", "", "WARNING]: Ignoring attempt to set invalid shape type: 4"},
        {"s.setType(-1);", "s.type == 1", "", "", "WARNING]: Ignoring attempt to set invalid shape type: -1"},
        {"s.setType(1);", "s.type == 1", "", "", nullptr},
        {"s.setType(2);", "s.type == 2 && getShape(1, 0).type == 2", "getShape(1,0).setType(2);",
         "getShape(1,0).setType(1);", nullptr},
        {"s.setType(3);", "s.type == 3", "getShape(1,0).setType(3);", "getShape(1,0).setType(2);", nullptr},
        {"s.setRadius(0.5);", "s.getRadius() == 0.5", "getShape(1,0).setRadius(0.5);", "getShape(1,0).setRadius(0);",
         nullptr},
        {"s.setType(0);", "s.type == 0", "getShape(1,0).setType(0);", "getShape(1,0).setType(3);", nullptr},
        {"s.setRadius(0.001);", "s.getRadius() == 0.5",  "", "", "Circle shapes should have a radius value greater than 0.005"},
    };
    Recording recording(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        // A new capture for each row, so that a warning from an earlier row cannot satisfy this
        // one.
        LogCapture log;
        // Also the index of the step this row may add, which redoText() and undoText() are asked
        // for below.
        const int before = steps();
        ASSERT_TRUE(run(QStringLiteral("shape s = getShape(1, 0); %1 expect(%2, 'check');").arg(row.call, row.check)));
        expectNoFailures();
        // A refused or unchanged value records no step.
        ASSERT_EQ(before + (*row.redo == 0 ? 0 : 1), steps());
        if (*row.redo != 0) {
            EXPECT_EQ(row.redo, redoText(before));
            EXPECT_EQ(row.undo, undoText(before));
        }
        if (row.warning)
            EXPECT_TRUE(log.has(row.warning)) << log.text().toStdString();
    }
}

// A circle refused at radius 0 keeps the shape's type, and the handle reads it.
TEST_F(ShapeScene, ARefusedCircleKeepsItsType)
{
    Recording recording(true);
    // Assigning s.type changes only the handle's cached copy. The refused setType(0) still
    // refreshes that copy, so 7 is replaced by the real type 1.
    ASSERT_TRUE(run("shape s = getShape(1, 0); s.type = 7; s.setType(0); expect(s.valid && s.type == 1, 'refreshed');"));
    expectNoFailures();
    EXPECT_EQ(MFST_POLYGON, shape()->getType());
    // Recording is on, so an empty stack shows that the refusal itself left no step.
    EXPECT_EQ(0, doc.getUndoStack()->count());
}

// Equal by fixture and index, whatever their caches say.
TEST_F(ShapeScene, Identity)
{
    // Overwriting type and valid on b changes its cache alone, so equality has to come from what
    // the handles refer to. The last check compares with a lookup that finds no shape.
    ASSERT_TRUE(run(R"(
        shape a = getShape(1, 0);
        shape b = getShape(1, 0);
        b.type = 3;
        b.valid = false;
        expect(a == b, 'equal with a changed cache');
        expect(!(a == getShape(1, 1)), 'another index');
    )"));
    expectNoFailures();
}

} // namespace
