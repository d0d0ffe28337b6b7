#ifndef VALUERANGE_H
#define VALUERANGE_H

#include "app/jsonread.h"

#include <algorithm>
#include <cfloat>

// The one range of a kind of value: the scene readers keep a value within
// it, and the setters refuse what lies beyond unless the item keeps it within
// the same way (opacities), so that what is set reads back as set.
struct ValueRange
{
    float lowest;
    float highest;
    bool holds(float v) const { return v >= lowest && v <= highest; }
};

// Forces, torques, lengths, frequencies, damping, densities and frictions.
constexpr ValueRange s_nonNegativeRange{0, FLT_MAX};
// A motor joint's correction factor, opacities, a sampler's alpha edge threshold.
constexpr ValueRange s_fractionRange{0, 1};

// A colour component (red, green, blue or alpha) of 8 bits, kept within them.
inline int colorComponentWithin(int c) { return std::clamp(c, 0, 255); }

// A number read as readJsonFloat reads it, kept within the range.
inline float readJsonFloat(const Json::Value& object, const char* key, float defaultValue, const JsonReadRule& rule,
                           const ValueRange& range)
{
    return readJsonFloat(object, key, defaultValue, rule, range.lowest, range.highest);
}

#endif
