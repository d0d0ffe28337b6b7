/*
 * Checks what typing into the value cells of a property inspector does to a document: which inputs
 * are taken, how they are converted, and what the user is told about a refusal. The tests build an
 * InspectorScene, select items, which rebuilds the tree and empties the undo stack, and then edit
 * rows found by name. Results are read from the returned boolean, the boxes and tips queued in the
 * test user interface, the count of undo steps and the items themselves. Selection has to come
 * before editing, because the tree is generated for the edit method and selection of that moment.
 */
#include "inspectorScene.h"

#include "inspector/customPropertyEditing.h"
#include "inspector/propertyIds.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "support/LogCapture.h"

#include <QUndoStack>

#include <iterator>

namespace {

// The %1 stays open in the texts built from this one, so a test fills in the refused input with
// arg(). It has to be defined before them, since constants in one file are initialized from top to
// bottom.
const QString s_prefix = "The property could not be set with this input:\n\n%1\n\n";
const QString s_number = s_prefix + "Please enter a number.";
const QString s_nonNegative = s_prefix + "Please enter a non-negative value.";
const QString s_pair = s_prefix + "Please enter two numbers separated by a comma.";
const QString s_integer = s_prefix + "Please enter an integer number.";
const QString s_color = s_prefix + "Please enter four numbers (RGBA) separated by a comma, or a six-character "
                                   "hexadecimal string.";

// Each refused input: one "Invalid input" box with the rule's text, nothing
// recorded, and the refusal told to the caller.
TEST(InspectorEditing, InputRulesRefuseWhatTheyCannotUse)
{
    // 4294967297 is 2^32 + 1: cut down to 32 bits it would become 1, a valid flag. Its row proves
    // that such a number is refused and not wrapped. The infinities and nan are there because a
    // float parser may accept them as numbers.
    const struct {
        const char* row;
        const char* input;
        QString message; // empty: accepted
    } rows[] = {
        {"Position", "1,2", ""},
        {"Position", "1;2", s_pair},
        {"Position", "1,2,3", s_pair},
        {"Position", "1,", s_pair},
        {"Position", "", s_pair},
        {"Position", "nan,1", s_pair},
        {"Linear damping", "abc", s_number},
        {"Linear damping", "nan", s_number},
        {"Linear damping", "inf", s_number},
        {"Linear damping", "-inf", s_number},
        {"Linear damping", "", s_number},
        {"Angle", "inf", s_number},
        {"Mass", "-1", s_nonNegative},
        {"Mass", "x", s_number},
        {"Bullet", "yes", s_integer},
        {"Bullet", "4294967297", s_integer},
        {"Bullet", "1", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.row) + " <- " + row.input);
        // A new scene for each row lets the counts of boxes and steps start from zero, so a row
        // cannot pass on what an earlier one left behind.
        InspectorScene s;
        // Position and damping start away from zero, so a refused input that was written as 0
        // would show in the checks at the end of the loop.
        MetaBody* a = s.body(R"({"type":"dynamic","position":{"x":5,"y":6},"linearDamping":0.5})");
        // Gives the body a mass, because the Mass cell refuses a body without one for a reason of
        // its own.
        s.fixture(a);
        s.select({a}, EM_BODY);
        LogCapture log;
        EXPECT_EQ(row.message.isEmpty(), s.set(row.row, QString(row.input)));
        if (row.message.isEmpty()) {
            EXPECT_TRUE(s.ui.queuedBoxes.empty());
            EXPECT_EQ(1, s.steps());
            continue;
        }
        // Has to be an ASSERT: the lines after it index the vector, which would be out of bounds
        // if no box had been queued.
        ASSERT_EQ(1u, s.ui.queuedBoxes.size());
        EXPECT_EQ("Invalid input", s.ui.queuedBoxes[0].title);
        EXPECT_EQ(UserInterface::Warning, s.ui.queuedBoxes[0].icon);
        EXPECT_EQ(row.message.arg(row.input), s.ui.queuedBoxes[0].text);
        EXPECT_TRUE(log.text().contains("ERROR"));
        EXPECT_TRUE(log.text().contains(row.message.arg(row.input)));
        EXPECT_EQ(0, s.steps());
        // Both values are checked whichever row was edited, so a refusal that touched the other
        // property is caught too.
        EXPECT_EQ(b2Vec2(5, 6), a->getB2Body()->GetPosition());
        EXPECT_EQ(0.5f, a->getB2Body()->GetLinearDamping());
    }
}

// A number its setter would refuse (negative, out of its range) is refused
// by the cell's rule, with the box, before anything is written: the scene
// and its history stay as they were and the setter warns of nothing. The
// bounds themselves are taken.
TEST(InspectorEditing, NumberCellsRefuseWhatTheirSettersWould)
{
    // These texts come without the prefix, which is joined on at the comparison. That way the
    // input is filled in before the rule's text is added.
    const QString nonNegative = "Please enter a non-negative value.";
    const QString fraction = "Please enter a number from 0 to 1.";
    const QString coordinate = "Please enter a number from -1e+12 to 1e+12.";
    const QString radius = "Please enter a number from 0 to 1e+12.";
    // -3.4e38 still fits in a float, so only the range rule can refuse it. The taken inputs 0, 1
    // and 1e12 sit exactly on a bound, which would fail if a comparison were made strict.
    const struct {
        const char* kind; // "body", "fixture", "sampler" or a joint type
        const char* row;
        const char* input;
        QString refusal; // empty: taken
    } rows[] = {
        {"body", "Linear damping", "-0.5", nonNegative},
        {"body", "Linear damping", "0", ""},
        {"body", "Angular damping", "-1", nonNegative},
        {"fixture", "Friction", "-0.1", nonNegative},
        {"fixture", "Friction", "0", ""},
        {"fixture", "Radius", "2e12", radius},
        {"revolute", "Max motor torque", "-2", nonNegative},
        {"prismatic", "Max motor force", "-3", nonNegative},
        {"distance", "Length", "-1.5", nonNegative},
        {"distance", "Frequency", "-5", nonNegative},
        {"distance", "Damping ratio", "-0.5", nonNegative},
        {"motor", "Correction factor", "1.5", fraction},
        {"motor", "Correction factor", "-0.25", fraction},
        {"motor", "Correction factor", "1", ""},
        {"sampler", "Height (world units)", "-3.4e38", coordinate},
        {"sampler", "Height (world units)", "1e12", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.row + " <- " + row.input);
        InspectorScene s;
        // Damping 0.5 here and friction 0.3 below make the accepted input 0 a real change; an
        // unchanged value could not satisfy the checks for one step and a different document.
        MetaBody* a = s.body(R"({"type":"dynamic","linearDamping":0.5})");
        MetaFixture* f = s.fixture(a, R"({"density":1,"friction":0.3,"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},)"
                                         R"("shapes":[{"type":"polygon"}]})");
        // The second body is there for the joint rows, as joint() connects bodies 1 and 2.
        s.body();
        const QString kind = QString::fromLatin1(row.kind);
        if (kind == "body") {
            s.select({a}, EM_BODY);
        } else if (kind == "fixture") {
            s.select({f}, EM_FIXTURE);
        } else if (kind == "sampler") {
            s.select({s.sampler(1)}, EM_SAMPLER);
        } else {
            // Looks the joint kind up by its name, so the rows do not depend on the order of the
            // table. The bound is tested first, which keeps the loop from reading past index 6.
            int type = 0;
            while (type < 7 && kind != everyJointKind()[type].name)
                type++;
            s.select({s.joint(type)}, EM_JOINT);
        }
        // Taken after the sampler or joint has been made, so that creating it does not count as a
        // difference. Comparing the whole written document also catches a change to some property
        // the row does not name.
        const Json::Value before = s.doc.writeMetaworld(QString());
        LogCapture log;
        EXPECT_EQ(row.refusal.isEmpty(), s.set(row.row, QString(row.input)));
        if (row.refusal.isEmpty()) {
            EXPECT_TRUE(s.ui.queuedBoxes.empty());
            EXPECT_EQ(1, s.steps());
            EXPECT_FALSE(before == s.doc.writeMetaworld(QString()));
            continue;
        }
        ASSERT_EQ(1u, s.ui.queuedBoxes.size());
        EXPECT_EQ("Invalid input", s.ui.queuedBoxes[0].title);
        EXPECT_EQ(s_prefix.arg(row.input) + row.refusal, s.ui.queuedBoxes[0].text);
        // Only WARNING is looked for, because the refusal itself is logged as an ERROR. A warning
        // would mean that the value got past the cell and was stopped by the setter.
        EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
        EXPECT_EQ(0, s.steps());
        EXPECT_TRUE(before == s.doc.writeMetaworld(QString()));
    }
}

// The fixture is a unit square, so its area is 1 and mass equals density: mass 2 gives density 2,
// and mass 0 gives density 0.
TEST(InspectorEditing, MassZeroAcceptedAndTheTipFollows)
{
    InspectorScene s;
    MetaBody* a = s.body();
    MetaFixture* f = s.fixture(a);
    s.select({a}, EM_BODY);
    // The flag is global and outlives this test; the scene's destructor puts the earlier value
    // back.
    g_showTip_bodyMassChangesFixtureDensity = true;
    EXPECT_TRUE(s.set("Mass", "2"));
    EXPECT_EQ(2.f, f->getDensity());
    ASSERT_EQ(1u, s.ui.queuedTips.size());
    EXPECT_EQ("Body mass", s.ui.queuedTips[0].title);
    EXPECT_EQ("Please note that changing the mass of a body actually changes the density of the fixtures belonging "
              "to that body.",
              s.ui.queuedTips[0].text);
    // Also when nothing changed; not once the user said so.
    s.set("Mass", "2");
    EXPECT_EQ(2u, s.ui.queuedTips.size());
    g_showTip_bodyMassChangesFixtureDensity = false;
    EXPECT_TRUE(s.set("Mass", "0"));
    EXPECT_EQ(0.f, f->getDensity());
    EXPECT_EQ(2u, s.ui.queuedTips.size());
    s.set("Mass", "-1");
    EXPECT_EQ(2u, s.ui.queuedTips.size());
}

// The Mass cell judges every value alike for each body selected, as setMass
// does: a selection holding a body with no mass to set is refused whatever
// the value, one the engine cannot hold is refused; a value taken is one
// step naming the bodies it changed, and undo gives their masses back.
TEST(InspectorEditing, TheMassCellJudgesEveryValueAlike)
{
    const QString noMass = "Only a dynamic body with fixtures of density above 0 has a mass to set.";
    const QString beyond = "The physics engine cannot hold a body of this mass with its fixtures.";
    // With "ag" and input 1, body a already has the mass asked for, yet the edit is refused
    // because of g. With "ab" and input 2, b already weighs 2, so only a changes and the step
    // names 1 body; input 5 differs from both masses and names 2 bodies.
    const struct {
        const char* selected; // of "a" (mass 1), "b" (mass 2), "g" (static)
        const char* input;
        QString refusal;     // empty: taken
        const char* step;    // the step taken
        float a, b;          // the masses then
    } rows[] = {
        {"ag", "3", noMass, nullptr, 1, 2},
        {"ag", "0", noMass, nullptr, 1, 2},
        {"ag", "1", noMass, nullptr, 1, 2},
        {"a", "3.4e38", beyond, nullptr, 1, 2},
        {"a", "1e-45", beyond, nullptr, 1, 2},
        {"ab", "2", "", "set mass of 1 body", 2, 2},
        {"ab", "5", "", "set mass of 2 bodies", 5, 5},
        {"a", "0", "", "set mass of 1 body", 0, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.selected) + " <- " + row.input);
        InspectorScene s;
        MetaBody* a = s.body();
        s.fixture(a);
        MetaBody* b = s.body();
        // Same unit square as the default fixture but with density 2, hence mass 2.
        s.fixture(b, R"({"density":2,"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]})");
        MetaBody* g = s.body(R"({"type":"static"})");
        s.fixture(g);
        ItemSet<MetaItem> selected;
        // One letter stands for one body, and any letter other than a or b selects g.
        for (const char* c = row.selected; *c; c++)
            selected.insert(*c == 'a' ? a : *c == 'b' ? b : g);
        s.select(selected, EM_BODY);
        g_showTip_bodyMassChangesFixtureDensity = false;
        const Json::Value before = s.doc.writeMetaworld(QString());
        LogCapture log;
        EXPECT_EQ(row.refusal.isEmpty(), s.set("Mass", QString(row.input)));
        EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
        // The masses below are read from the b2Body, so its fixtures are rebuilt first to reflect
        // the current densities. The same is done again after the undo.
        s.doc.reconstructB2Fixtures();
        EXPECT_EQ(row.a, a->getB2Body()->GetMass());
        EXPECT_EQ(row.b, b->getB2Body()->GetMass());
        if (!row.refusal.isEmpty()) {
            ASSERT_EQ(1u, s.ui.queuedBoxes.size());
            EXPECT_EQ(s_prefix.arg(row.input) + row.refusal, s.ui.queuedBoxes[0].text);
            EXPECT_EQ(0, s.steps());
            EXPECT_TRUE(before == s.doc.writeMetaworld(QString()));
            continue;
        }
        EXPECT_TRUE(s.ui.queuedBoxes.empty());
        ASSERT_EQ(1, s.steps());
        // Read before undoing, since undoText() describes the command that would be undone next
        // and is empty once the stack is back at its start.
        EXPECT_EQ(row.step, s.doc.getUndoStack()->undoText());
        s.doc.getUndoStack()->undo();
        s.doc.reconstructB2Fixtures();
        EXPECT_EQ(1.f, a->getB2Body()->GetMass());
        EXPECT_EQ(2.f, b->getB2Body()->GetMass());
        EXPECT_TRUE(before == s.doc.writeMetaworld(QString()));
    }
}

// With degrees displayed, a typed 90 has to arrive as pi / 2, about 1.5707964, in each of the five
// kinds of item that have an angle row here. With degrees off, the typed number is stored as it
// is.
TEST(InspectorEditing, AnglesReachTheSettersInRadians)
{
    InspectorScene s;
    MetaBody* a = s.body();
    s.body();
    MetaImage* image;
    MetaObject* object;
    {
        // The scene's helpers turn recording off themselves; these two calls go straight to the
        // document and need their own guard, whose life ends with the block.
        Recording off(false);
        image = s.doc.addImage(QString(), b2Vec2(0, 0));
        object = s.doc.addObject(QString(), b2Vec2(0, 0));
    }
    MetaSampler* sampler = s.sampler(0);
    // Index 6 must be the weld joint, because the static_cast further down does not check the
    // type.
    MetaJoint* weld = s.joint(6);

    s.select({a}, EM_BODY);
    s.set("Angle", "90");
    EXPECT_FLOAT_EQ(1.5707964f, a->getB2Body()->GetAngle());
    s.select({image}, EM_IMAGE);
    s.set("Angle", "90");
    EXPECT_FLOAT_EQ(1.5707964f, image->getAngle());
    s.select({sampler}, EM_SAMPLER);
    s.set("Angle", "90");
    EXPECT_FLOAT_EQ(1.5707964f, sampler->getAngle());
    s.select({object}, EM_OBJECT);
    s.set("Angle", "90");
    EXPECT_FLOAT_EQ(1.5707964f, object->getAngle());
    s.select({weld}, EM_JOINT);
    s.set("Reference angle", "90");
    EXPECT_FLOAT_EQ(1.5707964f, static_cast<b2WeldJoint*>(weld->getB2Joint())->GetReferenceAngle());

    // Selecting again after the switch rebuilds the tree, so the rows edited next are generated
    // under the new unit.
    g_angleDisplayDegrees = false;
    s.select({a}, EM_BODY);
    s.set("Angle", "1.5");
    EXPECT_FLOAT_EQ(1.5f, a->getB2Body()->GetAngle());
    s.set("Angular velocity", "2");
    EXPECT_FLOAT_EQ(2.f, a->getB2Body()->GetAngularVelocity());
}

// One typed number means different things to the two joints: for the revolute joint -45 is an
// angle in degrees and is stored as -45 * pi / 180 = -0.7853982, while for the prismatic joint it
// is a distance and stays -45.
TEST(InspectorEditing, JointLimitsGoInTheDisplayUnit)
{
    InspectorScene s;
    s.body();
    s.body();
    MetaJoint* r = s.joint(0);
    MetaJoint* p = s.joint(1);
    s.select({r, p}, EM_JOINT);
    // The row shows no value for the mix, but an edit given to it applies to each in its unit.
    EXPECT_TRUE(s.inspector.setPropertyValue(s.row("Lower limit"), "-45"));
    EXPECT_FLOAT_EQ(-0.7853982f, static_cast<b2RevoluteJoint*>(r->getB2Joint())->GetLowerLimit());
    EXPECT_FLOAT_EQ(-45.f, static_cast<b2PrismaticJoint*>(p->getB2Joint())->GetLowerLimit());
}

TEST(InspectorEditing, FixtureBitsAndSizes)
{
    InspectorScene s;
    MetaFixture* f = s.fixture(s.body());
    s.select({f}, EM_FIXTURE);
    // Both spellings stand for the same 32 set bits: -1 as a signed number, and 4294967295, which
    // is 2^32 - 1, as an unsigned one.
    for (const char* allBits : {"-1", "4294967295"}) {
        // Clearing the bits first makes the second spelling write them itself; otherwise the value
        // left by the first would let it pass.
        s.set("Filter category bits", "0");
        s.set("Filter category bits", allBits);
        EXPECT_EQ(0xFFFFFFFFu, (unsigned)f->getFilterData().categoryBits) << allBits;
    }
    // 2^32 needs a 33rd bit and is refused. The count of one box also shows that none of the edits
    // above was refused.
    s.set("Filter mask bits", "4294967296");
    EXPECT_EQ(1u, s.ui.queuedBoxes.size());
    s.set("Density", "-2");
    EXPECT_EQ(s_nonNegative.arg("-2"), s.ui.queuedBoxes.back().text);

    // A radius that is not a number keeps the shape as it was.
    const QModelIndex radius = s.row("Radius");
    s.set("Radius", "0.25");
    EXPECT_FLOAT_EQ(0.25f, f->getShape(0)->getRadius());
    for (const char* bad : {"abc", "-1", "nan"}) {
        EXPECT_FALSE(s.set("Radius", bad));
        EXPECT_FLOAT_EQ(0.25f, f->getShape(0)->getRadius()) << bad;
    }
    // The three bad inputs queue their boxes in order, so counting from the back gives nan last,
    // -1 before it and abc third from the end.
    EXPECT_EQ(s_number.arg("abc"), s.ui.queuedBoxes[s.ui.queuedBoxes.size() - 3].text);
    EXPECT_EQ(s_nonNegative.arg("-1"), s.ui.queuedBoxes[s.ui.queuedBoxes.size() - 2].text);
    (void)radius;
}

TEST(InspectorEditing, WorldAndSamplerSettingsStayUsable)
{
    InspectorScene s;
    // No items are passed: select() then leaves the document's selection alone and only switches
    // the edit method and rebuilds the tree.
    s.select({}, EM_WORLD);
    s.set("Steps per second", "30");
    EXPECT_EQ(30.f, s.doc.getStepsPerSecond());
    // Within the range the scene readers keep it in, the bounds included.
    const char* const refusedRates[] = {"0",    "-1",  "1.4e-45",      "0.5", "1001", "2e9",
                                        "1e9", "3.4028235e38", "nan", "fast"};
    // The rate is compared after each input, so a failure names the one that got through. 1.4e-45
    // is positive and 3.4028235e38 is finite, so a test for sign or finiteness alone would let
    // them pass.
    for (const char* bad : refusedRates) {
        s.set("Steps per second", bad);
        EXPECT_EQ(30.f, s.doc.getStepsPerSecond()) << bad;
    }
    // One box for each input, in the order of the array, is what makes the indexes below valid:
    // box 5 belongs to 2e9, the sixth entry, and the last box to "fast".
    ASSERT_EQ(std::size(refusedRates), s.ui.queuedBoxes.size());
    EXPECT_EQ(s_prefix.arg("2e9") + "Please enter a number from 1 to 1000.", s.ui.queuedBoxes[5].text);
    EXPECT_EQ(s_prefix.arg("0") + "Please enter a number from 1 to 1000.", s.ui.queuedBoxes[0].text);
    EXPECT_EQ(s_number.arg("fast"), s.ui.queuedBoxes.back().text);
    for (const char* bound : {"1000", "1"}) {
        s.set("Steps per second", bound);
        EXPECT_EQ(QString::fromLatin1(bound).toFloat(), s.doc.getStepsPerSecond());
    }
    // The count has not moved, so neither bound raised a box.
    ASSERT_EQ(std::size(refusedRates), s.ui.queuedBoxes.size());
    s.set("Steps per second", "30");
    s.ui.queuedBoxes.clear();
    s.set("Gravity", "0,-5");
    EXPECT_EQ(b2Vec2(0, -5), s.doc.getWorld()->GetGravity());
    // Each iteration makes every step pass over every contact once more.
    s.ui.queuedBoxes.clear();
    s.set("Velocity iterations", "1000");
    // A value different from the velocity iterations makes a mix-up of the two rows visible.
    s.set("Position iterations", "40");
    EXPECT_EQ(1000, s.doc.getVelocityIterations());
    EXPECT_EQ(40, s.doc.getPositionIterations());
    // 4294967297 would wrap to 1, which is within the range, so it has to be judged before it is
    // narrowed to an int.
    for (const char* bad : {"1001", "2000000000", "4294967297", "0", "-8"}) {
        s.set("Velocity iterations", bad);
        s.set("Position iterations", bad);
        EXPECT_EQ(1000, s.doc.getVelocityIterations()) << bad;
        EXPECT_EQ(40, s.doc.getPositionIterations()) << bad;
    }
    // Five inputs on two rows give ten boxes, velocity before position. Boxes 0 and 1 belong to
    // 1001, so box 2 is the first one for 2000000000.
    ASSERT_EQ(10u, s.ui.queuedBoxes.size());
    EXPECT_EQ(s_prefix.arg("2000000000") + "Please enter a whole number from 1 to 1000.", s.ui.queuedBoxes[2].text);

    // One path is needed for the Radius edits at the end, which are read back through getPath(0).
    MetaSampler* sampler = s.sampler(1);
    s.select({sampler}, EM_SAMPLER);
    s.ui.queuedBoxes.clear();
    s.set("Output width (samples)", "100");
    EXPECT_EQ(100, sampler->getOutputWidth());
    for (const char* bad : {"0", "-3", "8193", "4294967297", "1.5", "x"}) {
        s.set("Output width (samples)", bad);
        s.set("Output height (samples)", bad);
        EXPECT_EQ(100, sampler->getOutputWidth()) << bad;
        // The height was never set here, so 256 is the value a new sampler starts with.
        EXPECT_EQ(256, sampler->getOutputHeight()) << bad;
    }
    // Six inputs on two rows give twelve boxes; the fourth input, 4294967297, owns boxes 6 and 7.
    ASSERT_EQ(12u, s.ui.queuedBoxes.size());
    EXPECT_EQ(s_prefix.arg("4294967297") + "Please enter a whole number from 1 to 8192.", s.ui.queuedBoxes[6].text);
    // A path radius follows the same rule as a shape's.
    s.set("Radius", "0.5");
    EXPECT_FLOAT_EQ(0.5f, sampler->getPath(0)->getRadius());
    s.set("Radius", "wide");
    EXPECT_FLOAT_EQ(0.5f, sampler->getPath(0)->getRadius());
}

TEST(InspectorEditing, CustomValues)
{
    InspectorScene s;
    s.define("body", "pick", "Pick", CPT_STRING, {"a", "b", "c"});
    s.define("body", "tint", "Tint", CPT_COLOR);
    s.define("body", "flag", "Flag", CPT_BOOL);
    s.define("body", "count", "Count", CPT_INT);
    MetaBody* a = s.body();
    MetaBody* b = s.body();
    s.select({a, b}, EM_BODY);

    // An int given to a property with options is an index into them: 2 picks "c", the third. Index
    // 5 lies past the end and removes the value, while a text is stored as typed even if it is not
    // among the options.
    s.set("Pick", 2);
    EXPECT_EQ("c", a->getCustomProperty_string("pick", ""));
    EXPECT_EQ("c", b->getCustomProperty_string("pick", ""));
    EXPECT_EQ(1, s.steps());
    s.set("Pick", 5);
    EXPECT_FALSE(a->hasCustomProperty("pick"));
    s.set("Pick", "typed");
    EXPECT_EQ("typed", b->getCustomProperty_string("pick", ""));

    // Hexadecimal pairs are read as red, green and blue with alpha 255: FF8800 gives 255, 136, 0.
    // Numbers must lie in 0 to 255 and there must be four of them; a fraction is dropped, so 1.9
    // becomes 1.
    const struct {
        const char* input;
        QColor stored; // invalid: refused
    } colours[] = {{"#FF8800", QColor(255, 136, 0, 255)}, {"ff8800", QColor(255, 136, 0, 255)},
                   {"255,136,0,128", QColor(255, 136, 0, 128)}, {"1.9,2,3,4", QColor(1, 2, 3, 4)},
                   {"#ff88", QColor()}, {"300,0,0,255", QColor()}, {"0,-1,0,255", QColor()},
                   {"nan,0,0,255", QColor()}, {"1,2,3", QColor()}};
    for (const auto& row : colours) {
        // Sets a marker colour that no row produces, so a refused input can be told from one that
        // was written, and nothing carries over from the row before.
        a->setCustomProperty_color("tint", QColor(9, 9, 9, 9));
        s.ui.queuedBoxes.clear();
        s.set("Tint", row.input);
        if (row.stored.isValid()) {
            EXPECT_EQ(row.stored, a->getCustomProperty_color("tint", QColor())) << row.input;
        } else {
            EXPECT_EQ(QColor(9, 9, 9, 9), a->getCustomProperty_color("tint", QColor())) << row.input;
            ASSERT_EQ(1u, s.ui.queuedBoxes.size()) << row.input;
            EXPECT_EQ(s_color.arg(row.input), s.ui.queuedBoxes[0].text);
        }
    }

    s.set("Flag", "0");
    EXPECT_FALSE(a->getCustomProperty_bool("flag", true));
    // Qt::Checked is 2, not 1, so this covers the value a check box delivers as well as typed
    // text.
    s.set("Flag", int(Qt::Checked));
    EXPECT_TRUE(a->getCustomProperty_bool("flag", false));
    s.set("Count", "7");
    EXPECT_EQ(7, b->getCustomProperty_int("count", 0));
    s.ui.queuedBoxes.clear();
    EXPECT_FALSE(s.set("Count", "7.5"));
    EXPECT_FALSE(s.set("Flag", "x"));
    EXPECT_EQ(2u, s.ui.queuedBoxes.size());
    EXPECT_EQ(7, b->getCustomProperty_int("count", 0));
    // An empty text clears the value from every item.
    s.set("Count", "");
    EXPECT_FALSE(a->hasCustomProperty("count"));
    EXPECT_FALSE(b->hasCustomProperty("count"));

    // Rows outside the definitions change nothing.
    ItemSet<MetaItem> items{a};
    // Ids of custom rows count up from BPI_MAX. With four body properties defined, BPI_MAX + 9
    // lies beyond the last and BPI_MAX - 1 before the first. The function is called directly
    // because no row in the tree has such an id.
    EXPECT_FALSE(setCustomPropertyValue(&s.doc, items, "body", BPI_MAX, BPI_MAX + 9, "1"));
    EXPECT_FALSE(setCustomPropertyValue(&s.doc, items, "body", BPI_MAX, BPI_MAX - 1, "1"));
}

TEST(InspectorEditing, OneUndoStepPerEditAndUndoRestores)
{
    InspectorScene s;
    MetaBody* a = s.body(R"({"type":"dynamic","name":"one"})");
    MetaBody* b = s.body(R"({"type":"dynamic","name":"two"})");
    s.define("body", "count", "Count", CPT_INT);
    s.select({a, b}, EM_BODY);
    s.set("Angle", "90");
    // Two bodies were changed, yet it is a single step, so one undo takes the edit back from both.
    ASSERT_EQ(1, s.steps());
    s.set("Count", "3");
    ASSERT_EQ(2, s.steps());
    // Steps are undone latest first: the count goes, then the angle. The one redo after that
    // brings back only the angle.
    EXPECT_TRUE(s.doc.undo());
    EXPECT_FALSE(a->hasCustomProperty("count"));
    EXPECT_TRUE(s.doc.undo());
    EXPECT_FLOAT_EQ(0.f, a->getB2Body()->GetAngle());
    EXPECT_FLOAT_EQ(0.f, b->getB2Body()->GetAngle());
    EXPECT_TRUE(s.doc.redo());
    EXPECT_FLOAT_EQ(1.5707964f, b->getB2Body()->GetAngle());
}

TEST(InspectorEditing, NamesRefuseForbiddenCharacters)
{
    InspectorScene s;
    MetaBody* a = s.body(R"({"type":"dynamic","name":"one"})");
    MetaBody* b = s.body(R"({"type":"dynamic","name":"two"})");
    s.select({a, b}, EM_BODY);
    EXPECT_FALSE(s.set("Name", "bad<name"));
    // A single box although two bodies are selected: the name is judged once for the edit, not
    // once for each item.
    ASSERT_EQ(1u, s.ui.queuedBoxes.size());
    EXPECT_EQ("Invalid item name!", s.ui.queuedBoxes[0].title);
    EXPECT_EQ("These characters cannot be used in item names:\n \" ' \\ < > ", s.ui.queuedBoxes[0].text);
    EXPECT_EQ("one", s.doc.getNameOfItem(a));
    EXPECT_TRUE(s.set("Name", "hull"));
    EXPECT_EQ("hull", s.doc.getNameOfItem(b));
    EXPECT_EQ(1, s.steps());
}

TEST(InspectorEditing, WithoutSelectionNothingHappens)
{
    InspectorScene s;
    MetaBody* a = s.body();
    s.select({a}, EM_BODY);
    // Fetched while the body is selected and used after the selection is gone. The tree is not
    // rebuilt in between, so the row still exists but has no item to act on.
    const QModelIndex angle = s.row("Angle");
    {
        // The selection is emptied on the document itself, because select() skips an empty set and
        // would rebuild the tree.
        Recording off(false);
        ItemSet<MetaItem> none;
        s.doc.selectItems(none, ST_REPLACE, MetaItem::MIT_BODY);
    }
    EXPECT_FALSE(s.inspector.setPropertyValue(angle, "90"));
    EXPECT_EQ(0, s.steps());
    // Ignored rows change nothing but still refresh the tree.
    s.select({a}, EM_BODY);
    const QModelIndex type = s.row("Type");
    EXPECT_TRUE(s.inspector.setPropertyValue(type, 0));
    EXPECT_EQ(b2_dynamicBody, a->getB2Body()->GetType());
    // The index was taken before the edit, so its node belongs to the tree that the refresh
    // replaced.
    EXPECT_FALSE(s.inspector.isCurrentNode(type.internalPointer()));
}

TEST(InspectorEditing, VerticesMoveTogether)
{
    InspectorScene s;
    MetaFixture* f = s.fixture(s.body());
    {
        Recording off(false);
        // Vertices 1 and 2 of the unit square are (1,0) and (1,1). They differ, which is why the
        // row first shows "(multiple)"; after the edit both are (3,4) and a common value can be
        // shown.
        std::set<MetaVertex> vertices{MetaVertex(f, 1), MetaVertex(f, 2)};
        s.doc.selectVertices(vertices, ST_REPLACE);
    }
    // Vertices are not items, so they are selected beforehand and this call only changes the
    // method and builds the tree.
    s.select({}, EM_VERTEX);
    EXPECT_EQ("(multiple)", s.shown("Local position").toString());
    s.set("Local position", "3,4");
    EXPECT_EQ(b2Vec2(3, 4), f->getVertexLocalPosition(1));
    EXPECT_EQ(b2Vec2(3, 4), f->getVertexLocalPosition(2));
    EXPECT_EQ("3, 4", s.shown("Local position").toString());
}

} // namespace
