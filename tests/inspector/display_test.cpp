/*
 * Checks what the inspector's model gives for a selection: the text, editing form, check state,
 * tooltip, colours and flags of its cells. shown() reads a cell in a given role and editForm() the
 * value an editor starts from, both found by the row's label. Several tests change an item and
 * read again without selecting anew, so the model has to fetch values when asked and not when the
 * selection is made. One value shared by the selected items is shown as it is, and differing ones
 * give a mixed form that depends on the kind of row.
 */
#include "inspectorScene.h"

#include "inspector/propertyIds.h"
#include "inspector/valueDisplay.h"
#include "items/MetaImage.h"

#include <QBrush>
#include <QColor>

#include <cmath>

namespace {

TEST(InspectorValues, MixedValuesAndTheirEditingForm)
{
    InspectorScene s;
    MetaBody* a = s.body(R"({"type":"dynamic","name":"hull","linearDamping":0.5})");
    MetaBody* b = s.body(R"({"type":"dynamic","name":"hull","linearDamping":0.25})");
    s.select({a, b}, EM_BODY);
    EXPECT_EQ("(multiple)", s.shown("Linear damping").toString());
    // The editing form of this mixed row is empty, so that "(multiple)" is not offered as a value
    // to edit.
    EXPECT_EQ("", s.editForm("Linear damping").toString());
    EXPECT_EQ("hull", s.shown("Name").toString());
    EXPECT_EQ("dynamic", s.shown("Type").toString());
    // A mixed check box is partly checked and shows no text.
    a->getB2Body()->SetBullet(true);
    EXPECT_EQ(int(Qt::PartiallyChecked), s.shown("Bullet", Qt::CheckStateRole).toInt());
    EXPECT_EQ("", s.shown("Bullet").toString());
    EXPECT_EQ("The currently selected items have more than one value for this property.<br>Editing this property "
              "will cause the new value to be applied to all selected items.",
              s.shown("Bullet", Qt::ToolTipRole).toString());
    // With one body left there is nothing to differ from, so the same row goes from partly checked
    // to checked.
    s.select({a}, EM_BODY);
    EXPECT_EQ(int(Qt::Checked), s.shown("Bullet", Qt::CheckStateRole).toInt());
    EXPECT_EQ("true", s.shown("Bullet", Qt::ToolTipRole).toString());
    EXPECT_EQ("0.5", s.shown("Linear damping").toString());
}

TEST(InspectorValues, AnglesInTheDisplayUnit)
{
    InspectorScene s;
    // 1.5707964 is pi/2 in float precision, shown as 90 with six significant digits, and 1 radian
    // per second is 180/pi = 57.2958 degrees per second.
    MetaBody* a = s.body(R"({"type":"dynamic","angle":1.5707964,"angularVelocity":1})");
    MetaBody* b = s.body(R"({"type":"dynamic","angle":1})");
    s.select({a}, EM_BODY);
    EXPECT_EQ("90 degrees", s.shown("Angle").toString());
    // The editing form leaves the unit out, so the user edits a bare number.
    EXPECT_EQ("90", s.editForm("Angle").toString());
    EXPECT_EQ("57.2958 degrees/sec", s.shown("Angular velocity").toString());
    // The unit is a global read at display time: the same selection now shows radians.
    g_angleDisplayDegrees = false;
    EXPECT_EQ("1.5708 radians", s.shown("Angle").toString());
    EXPECT_EQ("The current angle of the body in radians. Positive angles mean anti-clockwise rotation.<br>",
              s.row("Angle", 0).data(Qt::ToolTipRole).toString());
    s.select({a, b}, EM_BODY);
    EXPECT_EQ("(multiple)", s.shown("Angle").toString());
}

TEST(InspectorValues, FixtureCountsAndBits)
{
    InspectorScene s;
    MetaBody* a = s.body();
    MetaFixture* f = s.fixture(a);
    s.select({f}, EM_FIXTURE);
    EXPECT_EQ("<1 shape>", s.shown("Shapes").toString());
    // Angle brackets mark a text that is for display only, so the cell has no flags at all.
    EXPECT_EQ(Qt::NoItemFlags, s.model()->flags(s.row("Shapes")));
    // -1 sets every bit. The mask is shown unsigned, as 2^32 - 1 = 4294967295, but the group index
    // keeps its sign, because negative groups have a meaning of their own in Box2D.
    f->setFilterMaskBits(-1);
    f->setFilterGroupIndex(-1);
    EXPECT_EQ("4294967295", s.shown("Filter mask bits").toString());
    EXPECT_EQ("-1", s.shown("Filter group index").toString());
    EXPECT_EQ("Polygon", s.shown("Type").toString());
    EXPECT_EQ(QVariant::fromValue(0.0f), s.shown("Radius"));
}

// A shape's or path's Type box sets every shape of the fixture (path of the
// sampler): each group's Type row shows their common type, or that they differ.
TEST(InspectorValues, ShapeAndPathTypesSpeakForWhatTheirBoxSets)
{
    InspectorScene s;
    MetaFixture* f = s.fixture(s.body(), R"({"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},)"
                                         R"("shapes":[{"type":"polygon"},{"type":"circle","radius":0.5}]})");
    s.select({f}, EM_FIXTURE);
    const QModelIndex shapes = s.row("Shapes", 0);
    for (int group = 0; group < 2; group++) {
        // Looks for the Type row inside one group. That group's shape has a single type, but the
        // box would set both shapes, so the row has to speak for both.
        const QModelIndex type = s.row("Type", 1, s.model()->index(group, 0, shapes));
        EXPECT_EQ("(multiple)", type.data().toString());
        EXPECT_EQ("", type.data(Qt::EditRole).toString());
    }
    // Turning the circle into a polygon makes the two shapes agree, and the common type appears
    // without a new selection.
    f->setShapeType(1, MFST_POLYGON);
    EXPECT_EQ("Polygon", s.shown("Type").toString());

    MetaSampler* sampler = s.sampler(2);
    s.select({sampler}, EM_SAMPLER);
    EXPECT_EQ("Polygon", s.shown("Type").toString());
    sampler->setPathType(1, MSPT_LINE);
    EXPECT_EQ("(multiple)", s.shown("Type").toString());
}

TEST(InspectorValues, JointRules)
{
    // Positions in the list that everyJointKind() returns. distance and rope are not used here but
    // keep wheel at 3 and motor at 5.
    enum { revolute = 0, prismatic, distance, wheel, rope, motor };
    InspectorScene s;
    s.body();
    MetaBody* other = s.body();
    MetaJoint* r = s.joint(revolute);
    MetaJoint* p = s.joint(prismatic);
    MetaJoint* w = s.joint(wheel);
    MetaJoint* m = s.joint(motor);

    // Lengths and angles never meet in one value, whichever joint comes first.
    for (int id : {JPI_LOWERLIMIT, JPI_UPPERLIMIT, JPI_MOTORSPEED})
        EXPECT_EQ("<multiple joint types>", getJointPropertyValueDisplay_float({r, p}, id, false).toString());
    // A prismatic joint's motor speed is a length per second and a wheel joint's an angle per
    // second, so no single unit fits both.
    EXPECT_EQ("<multiple joint types>", getJointPropertyValueDisplay_float({p, w}, JPI_MOTORSPEED, true).toString());
    // The prismatic limit is a length and stays a plain -0.5. The revolute one is an angle, and
    // -0.5 radians times 57.2958 gives -28.6479 degrees.
    EXPECT_EQ(QVariant::fromValue(-0.5f), getJointPropertyValueDisplay_float({p}, JPI_LOWERLIMIT, false));
    EXPECT_EQ("-28.6479 degrees", getJointPropertyValueDisplay_float({r}, JPI_LOWERLIMIT, false).toString());
    EXPECT_EQ("57.2958 degrees/sec", getJointPropertyValueDisplay_float({r, w}, JPI_MOTORSPEED, false).toString());

    s.select({r, p}, EM_JOINT);
    // Both kinds have a reference angle in radians, 0.25 each, so this row can show a common value
    // where the limits cannot.
    EXPECT_EQ("14.3239 degrees", s.shown("Reference angle").toString());
    EXPECT_EQ("<multiple joint types>", s.shown("Lower limit").toString());
    EXPECT_EQ(Qt::NoItemFlags, s.model()->flags(s.row("Lower limit")));
    // The type of a joint is for display only, so even its mixed text stands in angle brackets,
    // and the row is grey.
    EXPECT_EQ("<(multiple)>", s.shown("Type").toString());
    EXPECT_EQ(QColor(192, 192, 192), s.shown("Type", Qt::ForegroundRole).value<QBrush>().color());

    // The motor joint's B anchor is for display only.
    s.select({m}, EM_JOINT);
    EXPECT_EQ("0.5, 0", s.shown("Anchor A (local)").toString());
    EXPECT_EQ("<-0.5, 0>", s.shown("Anchor B (local)").toString());
    EXPECT_EQ("Angular offset", s.row("Angular offset", 0).data().toString());
    // One motor joint in the selection is enough to make the B anchor read-only, even though the
    // two joints agree on its value.
    s.select({m, r}, EM_JOINT);
    EXPECT_EQ("<-0.5, 0>", s.shown("Anchor B (local)").toString());

    // Different bodies keep "(multiple)" in both forms.
    MetaJoint* r2 = s.doc.addJoint(0, jointJson(everyJointKind()[revolute], 2, 1));
    s.select({r, r2}, EM_JOINT);
    EXPECT_EQ("(multiple)", s.shown("Body A").toString());
    EXPECT_EQ("(multiple)", s.editForm("Body A").toString());
    // r2 joins the two bodies the other way round, so on its own it names the second body as A.
    s.select({r2}, EM_JOINT);
    EXPECT_EQ(s.doc.getNameOfBody(other), s.editForm("Body A").toString());
}

TEST(InspectorValues, CustomRows)
{
    InspectorScene s;
    s.define("body", "tint", "Tint", CPT_COLOR);
    s.define("body", "flag", "Flag", CPT_BOOL);
    s.define("body", "speed", "Speed", CPT_FLOAT);
    s.define("body", "count", "Count", CPT_INT);
    MetaBody* a = s.body();
    MetaBody* b = s.body();
    // The editing form of a custom colour uses numbers for the states without a common colour: -2
    // when no one holds it and -1 when it is mixed. Otherwise it lists red, green, blue and alpha.
    s.select({a, b}, EM_BODY);
    // Held by nobody.
    EXPECT_EQ("-2", s.editForm("Tint").toString());
    EXPECT_EQ("(unset)", s.shown("Flag").toString());
    // The box of an unset flag looks like that of a false one; the text "(unset)" and the text
    // colour tell them apart.
    EXPECT_EQ(int(Qt::Unchecked), s.shown("Flag", Qt::CheckStateRole).toInt());
    EXPECT_EQ(QColor(182, 182, 227), s.shown("Flag", Qt::ForegroundRole).value<QBrush>().color());
    EXPECT_EQ("", s.shown("Count").toString());
    EXPECT_TRUE(s.inspector.propertyIsUnsetCustomProperty(s.row("Count")));
    // Held by some: mixed, even where the holders agree.
    a->setCustomProperty_color("tint", QColor(1, 2, 3, 4));
    a->setCustomProperty_float("speed", 2);
    EXPECT_EQ("-1", s.editForm("Tint").toString());
    EXPECT_EQ("(multiple)", s.shown("Speed").toString());
    EXPECT_FALSE(s.inspector.propertyIsUnsetCustomProperty(s.row("Speed")));
    // Both now hold the same colour, alpha included, which ends the mixed state.
    b->setCustomProperty_color("tint", QColor(1, 2, 3, 4));
    EXPECT_EQ("1, 2, 3, 4", s.editForm("Tint").toString());
    // A colour row has no text of its own even when the bodies agree; only the editing form
    // carries the value.
    EXPECT_EQ("", s.shown("Tint").toString());
    EXPECT_EQ("", s.shown("Tint", Qt::ToolTipRole).toString());
    EXPECT_EQ("Custom property<br>Type: color<br>Name: tint<br>Display name: Tint<br>",
              s.row("Tint", 0).data(Qt::ToolTipRole).toString());
    // A NaN is never equal, not even to itself.
    s.select({a}, EM_BODY);
    a->setCustomProperty_float("speed", std::nanf(""));
    EXPECT_EQ("(multiple)", s.shown("Speed").toString());
}

TEST(InspectorValues, ImageTintsAndFiles)
{
    InspectorScene s;
    MetaImage* one;
    MetaImage* two;
    {
        Recording off(false);
        one = s.doc.addImage(QString(), b2Vec2(0, 0));
        two = s.doc.addImage(QString(), b2Vec2(1, 1));
    }
    one->setColorTint(QColor(255, 0, 0, 255));
    two->setColorTint(QColor(255, 0, 0, 255));
    s.select({one, two}, EM_IMAGE);
    EXPECT_EQ("", s.shown("Color tint").toString());
    // An image tint's editing form has no spaces after the commas, unlike that of a custom colour,
    // so the two cannot be compared as text.
    EXPECT_EQ("255,0,0,255", s.editForm("Color tint").toString());
    two->setColorTint(QColor(0, 0, 255, 255));
    EXPECT_EQ("-1", s.editForm("Color tint").toString());
    // The file names are alike and only the folders differ, so a row that compared names alone
    // would not read as mixed.
    one->setFile("/a/pic.png");
    two->setFile("/b/pic.png");
    EXPECT_EQ("(multiple)", s.shown("File").toString());
    EXPECT_EQ("(multiple)", s.editForm("File").toString());
    EXPECT_EQ("Linear", s.shown("Filter").toString());
}

TEST(InspectorValues, RowColoursAndShading)
{
    InspectorScene s;
    s.define("body", "word", "Word", CPT_STRING);
    MetaBody* a = s.body();
    s.select({a}, EM_BODY);
    // These are the base colours of the name column; the shading by row is put on top of them, as
    // the checks further down show.
    EXPECT_EQ("#e6ffe6", s.inspector.getPropertyNameBackgroundColor(s.row("Mass", 0)));
    EXPECT_EQ("#ffe6e6", s.inspector.getPropertyNameBackgroundColor(s.row("Awake", 0)));
    EXPECT_EQ("#fcfbde", s.inspector.getPropertyNameBackgroundColor(s.row("Word", 0)));
    // Only the inspector's own texts in angle brackets are read-only, not a user's.
    a->setCustomProperty_string("word", "<x>");
    EXPECT_TRUE(s.model()->flags(s.row("Word")) & Qt::ItemIsEditable);
    EXPECT_EQ(QColor(0, 0, 0), s.shown("Word", Qt::ForegroundRole).value<QBrush>().color());
    // Row 2 is even and lighter; the value column's colour is a name, not a brush.
    EXPECT_EQ(QColor("#e6ffe6").lighter(102), s.model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>());
    // The arguments are percentages, so 102 and 103 make neighbouring rows only slightly lighter
    // or darker than the base colour.
    EXPECT_EQ(QColor("#e6ffe6").darker(103), s.model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>());
    EXPECT_EQ("#efefef", s.model()->index(1, 1).data(Qt::BackgroundRole).toString());

    MetaFixture* f = s.fixture(a);
    s.select({f}, EM_FIXTURE);
    const QModelIndex group = s.model()->index(0, 0, s.row("Shapes", 0));
    // The row number for the shading counts through the whole tree. The group is row 0 under
    // Shapes but 9 overall, which is odd and so gets the darker shade, like row 1 above.
    EXPECT_EQ(9, globalRow(group));
    EXPECT_EQ(QColor("#e6e6ff").darker(103), group.data(Qt::BackgroundRole).value<QColor>());

    EXPECT_EQ("Property", s.model()->headerData(0, Qt::Horizontal).toString());
    EXPECT_EQ("Value", s.model()->headerData(1, Qt::Horizontal).toString());
}

TEST(InspectorValues, NothingEditableWhileAGestureRuns)
{
    InspectorScene s;
    s.select({s.body()}, EM_BODY);
    // A check box is toggled in place, so its cell is checkable but not editable, while the angle
    // opens an editor.
    EXPECT_EQ(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled, s.model()->flags(s.row("Bullet")));
    EXPECT_EQ(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled, s.model()->flags(s.row("Angle")));
    EXPECT_EQ(Qt::NoItemFlags, s.model()->flags(s.row("Angle", 0)));
    s.host.setCanEditItemPropertiesNow(false);
    // rowCount() without a parent covers the top-level rows. In each the value cell must lose its
    // flags, and the name must turn to the grey of a read-only row.
    for (int r = 0; r < s.model()->rowCount(); r++) {
        EXPECT_EQ(Qt::NoItemFlags, s.model()->flags(s.model()->index(r, 1)));
        EXPECT_EQ(QColor(192, 192, 192), s.model()->index(r, 0).data(Qt::ForegroundRole).value<QBrush>().color());
    }
}

} // namespace
