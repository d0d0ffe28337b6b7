/*
 * Turns an editor view's edit method, control-state bits and tool values into help ids, headings,
 * the status line and the measuring labels. Nothing is kept between calls. The bits are tested in
 * a fixed order and the first match decides, so moving a test changes the text wherever several
 * bits are set. Help ids are plain keys, made from a template of toolHelpId and a word of
 * helpWord, while the visible words go through tr.
 */
#include "views/editorTexts.h"

#include "app/Settings.h"
#include "app/util.h"
#include "views/ControlState.h"

#include <QCoreApplication>

#include <cmath>

namespace {

QString tr(const char* text)
{
    // The context has to match the one in the QT_TRANSLATE_NOOP marks below, or the marked words
    // would not be found in a translation.
    return QCoreApplication::translate("EditorView", text);
}

// The word of the method in help ids.
const char* helpWord(_editMethod method)
{
    switch (method) {
    case EM_BODY: return "body";
    case EM_FIXTURE: return "fixture";
    case EM_VERTEX: return "vertex";
    case EM_JOINT: return "joint";
    case EM_IMAGE: return "image";
    case EM_SAMPLER: return "sampler";
    case EM_OBJECT: return "object";
    default: return "";
    }
}

// The help id of rule 7: the first row whose bits match.
const char* toolHelpId(uint32_t b)
{
    // Insertion and joint limit bits come before the general tools, so a limit bit set together
    // with CS_ROTATE gives the limit's page. Ids holding %1 are templates for the caller to fill;
    // the body picking and path point ids are complete.
    const bool translate = b & CS_TRANSLATE, rotate = b & CS_ROTATE;
    if (b & CS_INSERT_ON_EDGE)
        return "editor_%1_insertinternal";
    if (b & CS_INSERT_AFTER)
        return "editor_%1_insertexternal";
    if (b & CS_INSERT_BEFORE)
        return "editor_%1_insertexternal2";
    if (b & CS_JOINT_LOWER_LIMIT)
        return "editor_%1_lowerlimit";
    if (b & CS_JOINT_UPPER_LIMIT)
        return "editor_%1_upperlimit";
    if (translate) {
        // Anchor A shares the plain translate page, yet it needs its own test: it keeps a word
        // with both anchor bits from reaching the anchor B row.
        if (b & CS_JOINT_ANCHOR_A)
            return "editor_%1_translate";
        if (b & CS_JOINT_ANCHOR_B)
            return "editor_%1_translateB";
        if (b & CS_JOINT_LENGTH)
            return "editor_%1_translateLength";
        return "editor_%1_translate";
    }
    if (rotate) {
        if (b & CS_JOINT_ANCHOR_A)
            return "editor_%1_rotate";
        if (b & CS_JOINT_ANCHOR_B)
            return "editor_%1_rotateB";
        if (b & CS_JOINT_AXIS)
            return "editor_%1_rotateAxis";
        return "editor_%1_rotate";
    }
    if (b & CS_SCALE)
        return "editor_%1_scale";
    if (b & CS_PICK_BODY_A)
        return "editor_joint_setbodyA";
    if (b & CS_PICK_BODY_B)
        return "editor_joint_setbodyB";
    if (b & CS_PICK_IMAGE_BODY)
        return "editor_image_setbody";
    if (b & CS_PICK_SAMPLER_BODY)
        return "editor_sampler_setbody";
    if (b & CS_PATH_POINTS)
        return "editor_sampler_editingcontrolpoints";
    return "editor_%1_selected";
}

QString number(float v)
{
    // A negative precision selects Qt's default one; 'g' picks plain or exponent notation by
    // magnitude.
    return QStringLiteral("%1").arg(double(v), 0, 'g', -1);
}

} // namespace

QString editorHelpContextId(_editMethod method, uint32_t b, int selectedCount)
{
    if (b & CS_RECT_SELECT)
        return QStringLiteral("editor_dragselectbox");
    if (b & CS_CURSOR)
        return QStringLiteral("editor_cursor");
    // An equality, unlike the bit tests around it: one further bit in the word and the measure
    // page is passed over.
    if (b == CS_MEASURE)
        return QStringLiteral("editor_measure");
    if (method == EM_WORLD)
        return QLatin1String(b & CS_ROTATE ? "editor_world_rotate" : "editor_idle_world");
    // Picking a body keeps its own page even with nothing selected; the other tools fall back to
    // the idle page.
    if (selectedCount == 0 && !(b & CS_MASK_PICK_BODY))
        return QStringLiteral("editor_idle");
    const QString id = QLatin1String(toolHelpId(b));
    // Complete ids skip arg(), which warns when there is no marker to replace. EM_JOINT with
    // CS_ROTATE and CS_JOINT_AXIS yields "editor_%1_rotateAxis", then "editor_joint_rotateAxis".
    return id.contains(QLatin1String("%1")) ? id.arg(QLatin1String(helpWord(method))) : id;
}

QString editorInspectorHeading(_editMethod method, int n)
{
    if (n > 0) {
        // Indexed by the numeric value of the method, so the rows must follow the order of the
        // enum, and the blank row keeps the later ones in step. The macro only marks the words for
        // extraction; the lookup happens in tr below.
        static const char* const s_words[8][2] = {
            {QT_TRANSLATE_NOOP("EditorView", "body"), QT_TRANSLATE_NOOP("EditorView", "bodies")},
            {QT_TRANSLATE_NOOP("EditorView", "fixture"), QT_TRANSLATE_NOOP("EditorView", "fixtures")},
            {QT_TRANSLATE_NOOP("EditorView", "vertex"), QT_TRANSLATE_NOOP("EditorView", "vertices")},
            {QT_TRANSLATE_NOOP("EditorView", "joint"), QT_TRANSLATE_NOOP("EditorView", "joints")},
            {"", ""},
            {QT_TRANSLATE_NOOP("EditorView", "image"), QT_TRANSLATE_NOOP("EditorView", "images")},
            {QT_TRANSLATE_NOOP("EditorView", "sampler"), QT_TRANSLATE_NOOP("EditorView", "samplers")},
            {QT_TRANSLATE_NOOP("EditorView", "object"), QT_TRANSLATE_NOOP("EditorView", "objects")},
        };
        // The range check guards the array index. The first column serves a count of 1 and the
        // second larger ones: "1 vertex selected", "3 vertices selected".
        const QString word = method >= EM_BODY && method <= EM_OBJECT ? tr(s_words[method][n == 1 ? 0 : 1]) : QString();
        return tr("%1 %2 selected").arg(n).arg(word);
    }
    return method == EM_WORLD ? tr("World properties") : tr("No selection");
}

QString editMethodSubject(_editMethod method)
{
    switch (method) {
    case EM_BODY: return tr("bodies");
    case EM_FIXTURE: return tr("fixtures");
    case EM_VERTEX: return tr("vertices");
    case EM_JOINT: return tr("joints");
    case EM_WORLD: return tr("world");
    case EM_IMAGE: return tr("images");
    case EM_SAMPLER: return tr("samplers");
    case EM_OBJECT: return tr("objects");
    }
    return QString();
}

QString editorStatusLine(const StatusLineState& s)
{
    QString subject = editMethodSubject(s.method);
    // Five significant digits keep the line short: 12.34567 reads 12.346.
    QString line = tr("Mouse location: %1, %2").arg(double(s.mouse.x), 0, 'g', 5).arg(double(s.mouse.y), 0, 'g', 5);
    const uint32_t b = s.word;
    if (b & CS_TRANSLATE) {
        // The joint length is tested before the anchors, so it names the subject even when an
        // anchor bit is set too. Without any of the three, the plural of the edit method stays.
        if (b & CS_JOINT_LENGTH)
            subject = tr("joint length target");
        else if (b & CS_JOINT_ANCHOR_A)
            subject = tr("joint anchor A locations");
        else if (b & CS_JOINT_ANCHOR_B)
            subject = tr("joint anchor B locations");
        line += tr("  Translating %1").arg(subject);
        line += tr("  Translation delta: %1, %2").arg(number(s.translatedDelta.x), number(s.translatedDelta.y));
    } else if (b & CS_ROTATE) {
        if (b & CS_JOINT_AXIS)
            subject = tr("joint axes");
        else if (b & CS_JOINT_ANCHOR_A)
            subject = tr("joint anchor A locations");
        else if (b & CS_JOINT_ANCHOR_B)
            subject = tr("joint anchor B locations");
        // The state holds radians; 0.5 is shown as about 28.65 when degrees are chosen.
        const float angle = g_angleDisplayDegrees ? s.rotatedAngle * 57.29578f : s.rotatedAngle;
        line += tr("  Rotating %1").arg(subject);
        line += tr("  Rotated angle: %1 %2").arg(number(angle), getAngleUnitsDisplayString());
    } else if (b & CS_SCALE) {
        // The locks are read from the view's own word, not from the shared one that selects the
        // tool. With the Y lock bit alone the y factor is shown, with both or neither the x
        // factor: factors (1, 2) read 2 in the first case and 1 otherwise.
        const bool yOnly = (s.ownWord & CS_LOCK_Y) && !(s.ownWord & CS_LOCK_X);
        line += tr("  Scaling %1").arg(subject);
        line += tr("  Scaled factor: %1").arg(number(yOnly ? s.scaledFactor.y : s.scaledFactor.x));
    } else if (b & CS_INSERT_ON_EDGE) {
        line += tr("  Adding vertices along existing edges");
    } else if (b & (CS_INSERT_BEFORE | CS_INSERT_AFTER)) {
        line += tr("  Adding vertices freehand");
    } else if (b & CS_RECT_SELECT) {
        line += tr("  Selecting %1 (rectangle select)").arg(subject);
    } else if (b & CS_CIRCLE_SELECT) {
        line += tr("  Selecting %1 (circle select)").arg(subject);
    } else if (b & CS_PICK_BODY_A) {
        line += tr("  Waiting for body A selection");
    } else if (b & CS_PICK_BODY_B) {
        line += tr("  Waiting for body B selection");
    } else if (b & (CS_PICK_IMAGE_BODY | CS_PICK_SAMPLER_BODY)) {
        line += tr("  Waiting for body selection");
    } else if (b & CS_CURSOR) {
        line += tr("  Moving cursor");
    } else if (b & CS_PATH_POINTS) {
        line += tr("  Editing sampler path control points");
    } else if (b == CS_MEASURE) {
        // From (1, 1) to (4, 5) the distance is 5 and the delta 3,4; the delta keeps its sign, so
        // the reverse drag reads -3,-4.
        const b2Vec2 d = s.currentPoint - s.startPoint;
        line += tr("  Measuring: distance=%1 delta=%2,%3").arg(number(d.Length()), number(d.x), number(d.y));
    } else if (s.method == EM_WORLD) {
        line += tr("  Editing %1").arg(subject);
    } else {
        line += tr("  Selecting %1").arg(subject);
    }
    return line;
}

std::array<MeasureText, 3> measureTexts(b2Vec2 s, b2Vec2 c)
{
    const float dx = c.x - s.x, dy = c.y - s.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const auto number = [](float v) { return QStringLiteral("%1").arg(double(v), 0, 'g', -1); };
    // Both legs leave the start point. For start (1, 1) and current (4, 5) the texts are "5" at
    // (4, 5), "3" at (2.5, 1) and "4" at (1, 3). The offsets are pixels, so the gap to the lines
    // does not depend on the zoom.
    return {MeasureText{number(length), c, 6, -26},
            MeasureText{number(dx), b2Vec2((s.x + c.x) / 2, s.y), -40, 6},
            MeasureText{number(dy), b2Vec2(s.x, (s.y + c.y) / 2), 6, -12}};
}
