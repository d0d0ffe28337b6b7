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
    // The nearest value within; the lowest for NaN.
    float nearest(float v) const { return v >= lowest ? std::min(v, highest) : lowest; }
};

// Forces, torques, lengths, frequencies, damping, densities and frictions.
constexpr ValueRange s_nonNegativeRange{0, FLT_MAX};
// A motor joint's correction factor, opacities, a sampler's alpha edge threshold.
constexpr ValueRange s_fractionRange{0, 1};

// Simulation steps per second: each step advances the world by one over it.
// The player ticks in whole milliseconds, so above 1,000 its timer has no
// interval and its count of skipped steps no end; far above, the time step
// shrinks until the engine's contact solver overflows. Below one, a step
// passes more than a second at once, which the player has always run as one.
constexpr float g_maxStepsPerSecond = 1000;
constexpr ValueRange s_stepsPerSecondRange{1, g_maxStepsPerSecond};

// Velocity and position iterations per step: the engine's work per step
// grows with them, and the player steps on the window's thread, so a count
// without end would freeze the window for good.
struct CountRange
{
    int lowest;
    int highest;
    bool holds(long long n) const { return n >= lowest && n <= highest; }
};
constexpr int g_maxSimulationIterations = 1000;
constexpr CountRange s_simulationIterationRange{1, g_maxSimulationIterations};

// A colour component (red, green, blue or alpha) of 8 bits, kept within them.
inline int colorComponentWithin(int c) { return std::clamp(c, 0, 255); }

// A number read as readJsonFloat reads it, kept within the range.
inline float readJsonFloat(const Json::Value& object, const char* key, float defaultValue, const JsonReadRule& rule,
                           const ValueRange& range)
{
    return readJsonFloat(object, key, defaultValue, rule, range.lowest, range.highest);
}

// A whole number read as readJsonInt reads it, kept within the range.
inline int readJsonInt(const Json::Value& object, const char* key, int defaultValue, const JsonReadRule& rule,
                       const CountRange& range)
{
    return readJsonInt(object, key, defaultValue, rule, range.lowest, range.highest);
}

#endif
