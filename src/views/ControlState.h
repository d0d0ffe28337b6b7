#ifndef CONTROLSTATE_H
#define CONTROLSTATE_H

#include "views/DocumentCanvas.h"

#include <box2d/box2d.h>

#include <cstdint>

// Bits of ControlState::word: which interactive tool of an editor view runs.
enum _controlStateBits : uint32_t {
    CS_NONE = 0,
    CS_CURSOR = 0x1,
    CS_LOCK_X = 0x4,
    CS_LOCK_Y = 0x8,
    CS_MEASURE = 0x10,
    CS_TRANSLATE = 0x20,
    CS_ROTATE = 0x40,
    CS_SCALE = 0x80,
    CS_JOINT_ANCHOR_A = 0x200,
    CS_JOINT_ANCHOR_B = 0x400,
    CS_JOINT_LOWER_LIMIT = 0x2000,
    CS_JOINT_UPPER_LIMIT = 0x4000,
    CS_JOINT_AXIS = 0x8000,
    CS_INSERT_ON_EDGE = 0x10000,
    CS_INSERT_BEFORE = 0x20000,
    CS_INSERT_AFTER = 0x40000,
    CS_RECT_SELECT = 0x80000,
    CS_CIRCLE_SELECT = 0x100000,
    CS_PICK_BODY_A = 0x200000,
    CS_PICK_BODY_B = 0x400000,
    CS_PICK_IMAGE_BODY = 0x800000,
    CS_PICK_SAMPLER_BODY = 0x1000000,
    CS_JOINT_LENGTH = 0x2000000,
    CS_PATH_POINTS = 0x4000000,
    CS_PATH_POINT_DRAG = 0x8000000,
};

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
    // A rectangle selection was ended by abandoning since the last press;
    // always the view's own record.
    bool dragSelectEnded = false;
    bool showItemNames = false;
    bool showRuler = false;
    int snapMode = 0; // 0 steps from the start, 1 the grid

    bool has(uint32_t bits) const { return (word & bits) != 0; }
};

#endif
