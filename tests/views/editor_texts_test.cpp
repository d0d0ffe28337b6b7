// What the editor view composes from its state: help ids, the inspector
// heading, the status line; the tables of edit methods; the fixture colour
// modes.
#include "app/Settings.h"
#include "views/ControlState.h"
#include "views/EditorView.h"
#include "views/editorTexts.h"
#include "views/fixtureColourModes.h"

#include <gtest/gtest.h>

namespace {

// The order of the rules matters as much as the ids: many rows set two bits that would each give
// an id of their own, and the expected one shows which rule is asked first. A limit together with
// CS_TRANSLATE, for example, must give the limit's id and not the translate one.
TEST(EditorHelpIds, FirstMatchingRuleGivesTheId)
{
    const struct
    {
        _editMethod method;
        uint32_t bits;
        // The number of selected items. With no tool bits it decides between the idle and the
        // selected id: EM_BODY gives "editor_idle" at 0 and "editor_body_selected" at 1. The world
        // has nothing to select, so its rotate row expects an id at 0.
        int selected;
        const char* id;
    } rows[] = {
        {EM_BODY, 0, 0, "editor_idle"},
        {EM_BODY, 0, 1, "editor_body_selected"},
        {EM_BODY, CS_TRANSLATE, 1, "editor_body_translate"},
        {EM_FIXTURE, CS_ROTATE, 2, "editor_fixture_rotate"},
        {EM_VERTEX, CS_SCALE, 3, "editor_vertex_scale"},
        // A selection shape or the cursor wins over everything.
        {EM_BODY, CS_RECT_SELECT, 0, "editor_dragselectbox"},
        {EM_JOINT, CS_RECT_SELECT | CS_CURSOR, 2, "editor_dragselectbox"},
        {EM_JOINT, CS_CURSOR | CS_LOCK_X, 2, "editor_cursor"},
        // Measuring only when it is the only bit.
        {EM_BODY, CS_MEASURE, 0, "editor_measure"},
        {EM_BODY, CS_MEASURE | CS_LOCK_X, 0, "editor_idle"},
        {EM_BODY, CS_MEASURE | CS_TRANSLATE, 1, "editor_body_translate"},
        {EM_WORLD, 0, 0, "editor_idle_world"},
        {EM_WORLD, CS_ROTATE, 0, "editor_world_rotate"},
        {EM_WORLD, CS_MEASURE, 0, "editor_measure"},
        // Joint picks need no selection.
        {EM_BODY, CS_PICK_BODY_A, 0, "editor_joint_setbodyA"},
        {EM_BODY, CS_PICK_BODY_B, 0, "editor_joint_setbodyB"},
        {EM_BODY, CS_PICK_IMAGE_BODY, 0, "editor_image_setbody"},
        {EM_BODY, CS_PICK_SAMPLER_BODY, 0, "editor_sampler_setbody"},
        // Insertion and limits come before the translate and rotate groups.
        {EM_VERTEX, CS_INSERT_ON_EDGE, 1, "editor_vertex_insertinternal"},
        {EM_VERTEX, CS_INSERT_AFTER, 1, "editor_vertex_insertexternal"},
        {EM_VERTEX, CS_INSERT_BEFORE, 1, "editor_vertex_insertexternal2"},
        {EM_JOINT, CS_TRANSLATE | CS_JOINT_LOWER_LIMIT, 1, "editor_joint_lowerlimit"},
        {EM_JOINT, CS_ROTATE | CS_JOINT_UPPER_LIMIT, 1, "editor_joint_upperlimit"},
        {EM_JOINT, CS_TRANSLATE | CS_JOINT_ANCHOR_A, 1, "editor_joint_translate"},
        {EM_JOINT, CS_TRANSLATE | CS_JOINT_ANCHOR_B, 1, "editor_joint_translateB"},
        {EM_JOINT, CS_TRANSLATE | CS_JOINT_LENGTH, 1, "editor_joint_translateLength"},
        {EM_JOINT, CS_ROTATE | CS_JOINT_ANCHOR_B, 1, "editor_joint_rotateB"},
        {EM_JOINT, CS_ROTATE | CS_JOINT_AXIS, 1, "editor_joint_rotateAxis"},
        {EM_SAMPLER, CS_PATH_POINTS, 1, "editor_sampler_editingcontrolpoints"},
        {EM_OBJECT, CS_LOCK_Y, 1, "editor_object_selected"},
    };
    // The method is streamed before std::hex and so prints in decimal, the bits in hexadecimal;
    // together they identify the row that failed.
    for (const auto& row : rows)
        EXPECT_EQ(editorHelpContextId(row.method, row.bits, row.selected), QLatin1String(row.id))
            << "method " << row.method << " bits 0x" << std::hex << row.bits;
}

// The plurals are irregular (vertices, bodies), so an added "s" would not do. The world has a
// heading without a count, and a count of 0 gives "No selection" instead of "0 joints selected".
TEST(EditorInspectorHeading, CountsTheSelectionOfTheMethod)
{
    EXPECT_EQ(editorInspectorHeading(EM_VERTEX, 1), QStringLiteral("1 vertex selected"));
    EXPECT_EQ(editorInspectorHeading(EM_VERTEX, 4), QStringLiteral("4 vertices selected"));
    EXPECT_EQ(editorInspectorHeading(EM_BODY, 2), QStringLiteral("2 bodies selected"));
    EXPECT_EQ(editorInspectorHeading(EM_OBJECT, 1), QStringLiteral("1 object selected"));
    EXPECT_EQ(editorInspectorHeading(EM_WORLD, 0), QStringLiteral("World properties"));
    EXPECT_EQ(editorInspectorHeading(EM_JOINT, 0), QStringLiteral("No selection"));
}

TEST(EditorStatusLine, TellsWhatTheToolDoes)
{
    // The angle unit is a global setting that this test switches both ways. It is kept here and
    // put back below; the EXPECT checks in between do not leave the function when they fail, so
    // the restore is still reached. An ASSERT there would skip it.
    const bool degrees = g_angleDisplayDegrees;
    // Fills in the values of every tool whatever the word says, so each expected text also shows
    // that the values of the other tools stay out of the line. Both words get the same bits; a
    // view whose own word differs from the shared one is not covered here.
    const auto line = [](uint32_t word, _editMethod method = EM_BODY) {
        StatusLineState s;
        s.mouse.Set(1.5f, -2);
        s.method = method;
        s.word = word;
        s.ownWord = word;
        s.translatedDelta.Set(0.25f, -3);
        // A quarter turn in radians, which reads as 90 degrees or, at five significant digits,
        // 1.5708 radians.
        s.rotatedAngle = 1.5707964f;
        s.scaledFactor.Set(2, 0.5f);
        s.startPoint.Set(0, 0);
        // With the start at (0, 0) this makes a 3-4-5 triangle, so the measured distance is a
        // plain 5.
        s.currentPoint.Set(3, 4);
        return editorStatusLine(s);
    };
    // Every line begins with the mouse location; the parts after it are each set off by two
    // spaces.
    const QString mouse = QStringLiteral("Mouse location: 1.5, -2");
    EXPECT_EQ(line(0), mouse + QStringLiteral("  Selecting bodies"));
    EXPECT_EQ(line(0, EM_WORLD), mouse + QStringLiteral("  Editing world"));
    EXPECT_EQ(line(CS_TRANSLATE), mouse + QStringLiteral("  Translating bodies  Translation delta: 0.25, -3"));
    EXPECT_EQ(line(CS_TRANSLATE | CS_JOINT_ANCHOR_B, EM_JOINT),
              mouse + QStringLiteral("  Translating joint anchor B locations  Translation delta: 0.25, -3"));
    EXPECT_EQ(line(CS_TRANSLATE | CS_JOINT_LENGTH, EM_JOINT),
              mouse + QStringLiteral("  Translating joint length target  Translation delta: 0.25, -3"));
    // A limit keeps the plain subject.
    EXPECT_EQ(line(CS_TRANSLATE | CS_JOINT_LOWER_LIMIT, EM_JOINT),
              mouse + QStringLiteral("  Translating joints  Translation delta: 0.25, -3"));
    // The unit is read when the line is composed, so it has to be set before each call that shows
    // an angle.
    g_angleDisplayDegrees = true;
    EXPECT_EQ(line(CS_ROTATE), mouse + QStringLiteral("  Rotating bodies  Rotated angle: 90 degrees"));
    g_angleDisplayDegrees = false;
    EXPECT_EQ(line(CS_ROTATE | CS_JOINT_AXIS, EM_JOINT),
              mouse + QStringLiteral("  Rotating joint axes  Rotated angle: 1.5708 radians"));
    // The Y factor only with the Y lock alone.
    EXPECT_EQ(line(CS_SCALE), mouse + QStringLiteral("  Scaling bodies  Scaled factor: 2"));
    EXPECT_EQ(line(CS_SCALE | CS_LOCK_Y), mouse + QStringLiteral("  Scaling bodies  Scaled factor: 0.5"));
    EXPECT_EQ(line(CS_SCALE | CS_LOCK_Y | CS_LOCK_X), mouse + QStringLiteral("  Scaling bodies  Scaled factor: 2"));
    EXPECT_EQ(line(CS_MEASURE), mouse + QStringLiteral("  Measuring: distance=5 delta=3,4"));
    EXPECT_EQ(line(CS_RECT_SELECT, EM_FIXTURE), mouse + QStringLiteral("  Selecting fixtures (rectangle select)"));
    EXPECT_EQ(line(CS_PICK_BODY_B), mouse + QStringLiteral("  Waiting for body B selection"));
    EXPECT_EQ(line(CS_PICK_SAMPLER_BODY), mouse + QStringLiteral("  Waiting for body selection"));
    EXPECT_EQ(line(CS_INSERT_AFTER, EM_VERTEX), mouse + QStringLiteral("  Adding vertices freehand"));
    EXPECT_EQ(line(CS_CURSOR | CS_LOCK_X), mouse + QStringLiteral("  Moving cursor"));
    g_angleDisplayDegrees = degrees;

    // Numbers have five significant digits and change to an exponent as printf's %g does: 123456.7
    // has exponent 5, which no longer fits, while 0.000123456 has exponent -4 and is still written
    // out. Just the beginning is compared, as the rest comes from the defaults of the state.
    StatusLineState far;
    far.mouse.Set(123456.7f, 0.000123456f);
    EXPECT_TRUE(editorStatusLine(far).startsWith(QStringLiteral("Mouse location: 1.2346e+05, 0.00012346")));
}

TEST(EditorEditMethods, WordsAndItemTypes)
{
    const struct
    {
        _editMethod method;
        const char* word;
        // The two types differ for vertices and the world: both have an item type of their own,
        // but for the item list's type box they give MIT_NONE. The other methods give the same
        // type twice.
        MetaItem::type itemType, listType;
    } rows[] = {
        {EM_BODY, "BODY", MetaItem::MIT_BODY, MetaItem::MIT_BODY},
        {EM_FIXTURE, "FIXTURE", MetaItem::MIT_FIXTURE, MetaItem::MIT_FIXTURE},
        {EM_VERTEX, "VERTEX", MetaItem::MIT_VERTEX, MetaItem::MIT_NONE},
        {EM_JOINT, "JOINT", MetaItem::MIT_JOINT, MetaItem::MIT_JOINT},
        {EM_WORLD, "WORLD", MetaItem::MIT_WORLD, MetaItem::MIT_NONE},
        {EM_IMAGE, "IMAGE", MetaItem::MIT_IMAGE, MetaItem::MIT_IMAGE},
        {EM_SAMPLER, "SAMPLER", MetaItem::MIT_SAMPLER, MetaItem::MIT_SAMPLER},
        {EM_OBJECT, "OBJECT", MetaItem::MIT_OBJECT, MetaItem::MIT_OBJECT},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(EditorView::getEditMethodStr(row.method), QLatin1String(row.word));
        EXPECT_EQ(EditorView::getMetaItemTypeFromEditMethod(row.method), row.itemType);
        EXPECT_EQ(EditorView::getMetaItemTypeFromEditMethod_forItemListTypeSelectionCombobox(row.method), row.listType);
    }
}

// An empty word and the selecting, picking and inserting bits all share TO_SELECT. The axis locks
// choose no overlay: beside a tool's bit they change nothing, and alone they give TO_NONE, so a
// word that is not 0 does not yet mean a tool is active.
TEST(EditorToolOverlay, OneOverlayByTheSharedWord)
{
    const struct
    {
        uint32_t word;
        _toolOverlay overlay;
    } rows[] = {
        {0, TO_SELECT},
        {CS_CURSOR | CS_LOCK_X, TO_SELECT},
        {CS_INSERT_BEFORE, TO_SELECT},
        {CS_RECT_SELECT, TO_SELECT},
        {CS_PICK_SAMPLER_BODY, TO_SELECT},
        // The length target lies outside the select mask.
        {CS_TRANSLATE | CS_JOINT_LENGTH, TO_TRANSLATE},
        {CS_PATH_POINTS, TO_PATH_POINTS},
        {CS_PATH_POINTS | CS_PATH_POINT_DRAG, TO_PATH_POINTS},
        {CS_MEASURE, TO_MEASURE},
        {CS_ROTATE | CS_JOINT_AXIS, TO_ROTATE},
        {CS_SCALE | CS_LOCK_Y, TO_SCALE},
        {CS_LOCK_X, TO_NONE},
        {CS_LOCK_X | CS_LOCK_Y, TO_NONE},
    };
    for (const auto& row : rows)
        EXPECT_EQ(toolOverlayOf(row.word), row.overlay) << std::hex << row.word;
}

// The measuring tool's texts: the length right of and above the current
// point, the signed legs below and beside their middles.
TEST(EditorMeasureTexts, LengthAndLegsAtTheirOffsets)
{
    const struct
    {
        b2Vec2 start, current;
        // In the order length, horizontal leg, vertical leg. The legs are current minus start and
        // keep their sign: from (-2, 0.5) to (-3.5, 2.5) they are -1.5 and 2, and the length is
        // the root of 2.25 + 4, which is 2.5.
        const char* texts[3];
    } rows[] = {
        {{0, 0}, {3, -4}, {"5", "3", "-4"}},
        {{1, 1}, {1, 1}, {"0", "0", "0"}},
        {{-2, 0.5f}, {-3.5f, 2.5f}, {"2.5", "-1.5", "2"}},
        {{0, 0}, {1e6f, 0}, {"1e+06", "1e+06", "0"}},
    };
    for (const auto& row : rows) {
        const std::array<MeasureText, 3> texts = measureTexts(row.start, row.current);
        const b2Vec2 s = row.start, c = row.current;
        // The horizontal leg runs at the start's height and the vertical one at the start's x, so
        // they meet in the start point. For the first row the texts hang at (3, -4), (1.5, 0) and
        // (0, -2).
        const b2Vec2 points[3] = {c, b2Vec2((s.x + c.x) / 2, s.y), b2Vec2(s.x, (s.y + c.y) / 2)};
        // The offsets count y downward, so -26 lifts the length above its point and 6 puts the
        // horizontal leg's text below the line. They are the same for every row, whichever way the
        // measure was drawn.
        const int offsets[3][2] = {{6, -26}, {-40, 6}, {6, -12}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(texts[size_t(i)].text, QLatin1String(row.texts[i])) << i;
            EXPECT_EQ(texts[size_t(i)].point, points[i]) << i;
            EXPECT_EQ(texts[size_t(i)].offsetX, offsets[i][0]) << i;
            EXPECT_EQ(texts[size_t(i)].offsetY, offsets[i][1]) << i;
        }
    }
}

// The arguments come in the order category, mask, group, which is how the rows below have to be
// read. The bits are 32 wide: cut to 16, the row with 0x10000 and 0x20000 would have only zeros
// and could not match.
b2Filter filter(uint32_t category, uint32_t mask, int32_t group)
{
    b2Filter f;
    f.categoryBits = category;
    f.maskBits = mask;
    f.groupIndex = group;
    return f;
}

// Whether a fixture keeps its full colour against the reference fixture.
TEST(MatchingFilterMode, TruthTable)
{
    // Bodies that may not collide settle it first, even with matching filters. Then an equal group
    // other than 0 decides by its sign, whatever the bits say. Otherwise each category must be in
    // the other's mask: categories 1 and 2 with masks 2 and 1 pass both ways, while category 1
    // against mask 2 fails even if the other direction matches.
    const struct
    {
        const char* what;
        b2Filter reference, other;
        bool bodiesMayCollide, full;
    } rows[] = {
        {"defaults", filter(1, 0xFFFFFFFF, 0), filter(1, 0xFFFFFFFF, 0), true, true},
        {"bodies that may not collide", filter(1, 0xFFFFFFFF, 0), filter(1, 0xFFFFFFFF, 0), false, false},
        {"same positive group, bits apart", filter(1, 2, 3), filter(4, 8, 3), true, true},
        {"same negative group, bits matching", filter(1, 1, -3), filter(1, 1, -3), true, false},
        {"different groups go by the bits", filter(1, 2, -3), filter(2, 1, 4), true, true},
        {"reference category outside the other's mask", filter(1, 0xFFFFFFFF, 0), filter(1, 2, 0), true, false},
        {"reference mask misses the other's category", filter(1, 2, 0), filter(4, 0xFFFFFFFF, 0), true, false},
        {"bits beyond 16", filter(0x10000, 0x20000, 0), filter(0x20000, 0x10000, 0), true, true},
        {"group 0 on both is no group", filter(1, 2, 0), filter(1, 2, 0), true, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(filtersMayCollide(row.reference, row.other, row.bodiesMayCollide), row.full) << row.what;
}

// The colour itself stays and the alpha is cut, not rounded: 255 × 0.15 is 38.25 and gives 38, 6 ×
// 0.15 is 0.9 and gives 0 where rounding would give 1.
TEST(MatchingFilterMode, FadesToFifteenPercentTruncated)
{
    EXPECT_EQ(fadedColour(QColor(230, 178, 178, 255)), QColor(230, 178, 178, 38));
    EXPECT_EQ(fadedColour(QColor(1, 2, 3, 6)).alpha(), 0);
}

// The alpha is the density's share of the second argument times 255, cut to a whole number: 1 of 4
// is 63.75 and gives 63. A tiny positive density may come down to 0, which is still an alpha; a
// density of 0 or less gives -1 instead. That also has to hold when both arguments are 0, where
// the share would be 0 / 0.
TEST(DensityMode, AlphaFollowsTheDensity)
{
    EXPECT_EQ(densityAlpha(4, 4), 255);
    EXPECT_EQ(densityAlpha(1, 4), 63);
    EXPECT_EQ(densityAlpha(0.0001f, 4), 0);
    EXPECT_EQ(densityAlpha(0, 4), -1);
    EXPECT_EQ(densityAlpha(-1, 4), -1);
    // All in view at density 0: none is drawn.
    EXPECT_EQ(densityAlpha(0, 0), -1);
}

} // namespace
