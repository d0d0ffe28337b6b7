#ifndef CONTROLBITS_H
#define CONTROLBITS_H

#include <cstdint>

// Bits of an editor view's control-state word: which interactive tool runs.
// The item transforms read the joint and axis-lock bits of it.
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

#endif
