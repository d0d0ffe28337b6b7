#ifndef CONTROLSTATE_H
#define CONTROLSTATE_H

#include "document/controlBits.h"
#include "views/DocumentCanvas.h"

#include <box2d/box2d.h>

#include <cstdint>

// The groups of bits the handlers test.
constexpr uint32_t CS_MASK_SELECT_SHAPE = CS_RECT_SELECT | CS_CIRCLE_SELECT;                       // 0x180000
constexpr uint32_t CS_MASK_PICK_BODY = 0x1E00000;                                               // any body pick
constexpr uint32_t CS_MASK_PICKS_AND_SHAPES = 0x1FF0000;                                        // insertion, shapes, picks
constexpr uint32_t CS_MASK_INSERT = CS_INSERT_ON_EDGE | CS_INSERT_BEFORE | CS_INSERT_AFTER;     // 0x70000
constexpr uint32_t CS_MASK_COMMIT_ON_RELEASE = 0x1800E1;                                        // left release commits
constexpr uint32_t CS_MASK_TRANSFORM = CS_CURSOR | CS_TRANSLATE | CS_ROTATE | CS_SCALE;         // 0xE1
constexpr uint32_t CS_MASK_LIMIT = CS_JOINT_LOWER_LIMIT | CS_JOINT_UPPER_LIMIT;                 // 0x6000
constexpr uint32_t CS_MASK_ANCHOR_OR_LENGTH = CS_JOINT_ANCHOR_A | CS_JOINT_ANCHOR_B | CS_JOINT_LENGTH;
constexpr uint32_t CS_MASK_ANCHOR_OR_AXIS = CS_JOINT_ANCHOR_A | CS_JOINT_ANCHOR_B | CS_JOINT_AXIS;
constexpr uint32_t CS_MASK_LOCKS = CS_LOCK_X | CS_LOCK_Y;

// The one tool overlay an editor frame draws for the shared word: the first
// that applies of select (idle, the cursor, vertex insertion, selection
// shapes, body picks), sampler path points, measure, translate, rotate, scale.
enum _toolOverlay { TO_NONE, TO_SELECT, TO_PATH_POINTS, TO_MEASURE, TO_TRANSLATE, TO_ROTATE, TO_SCALE };

inline _toolOverlay toolOverlayOf(uint32_t word)
{
    if (word == 0 || (word & CS_CURSOR) || (word & CS_MASK_PICKS_AND_SHAPES))
        return TO_SELECT;
    if (word & CS_PATH_POINTS)
        return TO_PATH_POINTS;
    if (word & CS_MEASURE)
        return TO_MEASURE;
    if (word & CS_TRANSLATE)
        return TO_TRANSLATE;
    if (word & CS_ROTATE)
        return TO_ROTATE;
    if (word & CS_SCALE)
        return TO_SCALE;
    return TO_NONE;
}

// The record of an editor view's interactive tool. Each editor view owns one;
// the tools work on the one getSharedControlState() returns, which is that
// of the view where a running gesture started when both views show the same
// document in the same edit method.
struct ControlState
{
    uint32_t word = 0;
    Vector2i pressPixel;          // where rotation started in the WORLD method
    b2Vec2 startPoint{0, 0};      // world units
    b2Vec2 fineAnchorPoint{0, 0}; // the current point when fine mode began
    b2Vec2 currentPoint{0, 0};
    bool fine = false; // Shift held: movement after the anchor counts a tenth
    bool snap = false; // Control held
    bool pivotAtSelectionCenter = false;
    bool showItemNames = false;
    bool showRuler = false;
    int snapMode = 0; // 0 steps from the start, 1 the grid

    bool has(uint32_t bits) const { return (word & bits) != 0; }
};

#endif
