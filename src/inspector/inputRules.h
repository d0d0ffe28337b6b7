#ifndef INPUTRULES_H
#define INPUTRULES_H

// The rules that turn a value committed in an inspector cell into a setter's
// argument. A rule that fails shows the "Invalid input" box with its message
// (and logs it as an ERROR) and gives nothing: the caller then changes nothing.

#include "app/kelpmath.h"
#include "app/valueRange.h"

#include <box2d/box2d.h>

#include <QColor>
#include <QVariant>

#include <optional>

// A finite number.
std::optional<float> readNumber(const QVariant& value);
// A finite number of 0 or more.
std::optional<float> readNonNegativeNumber(const QVariant& value);
// A finite number within the range, refused with the range in the message.
std::optional<float> readNumberWithin(const QVariant& value, const ValueRange& range);
// A finite number of the angle display unit, in radians.
std::optional<float> readAngle(const QVariant& value);
// A whole number from min to max (within int by default), never wrapped.
std::optional<long long> readInteger(const QVariant& value, long long min = INT32_MIN, long long max = INT32_MAX);
// A whole number from 1 to max, refused with the range in the message.
std::optional<int> readSize(const QVariant& value, int max);
// Exactly two finite numbers separated by a comma.
std::optional<b2Vec2> readPair(const QVariant& value);
// A pair as readPair takes it, each number within the scene's coordinate
// limit (isScenePoint): the value the setters of positions, anchors, centres,
// velocities and gravity hold, refused with the limit in the message.
std::optional<b2Vec2> readScenePoint(const QVariant& value);
// A number within the scene's coordinate limit (isSceneCoordinate), refused
// with the limit in the message; with nonNegative, also 0 or more.
std::optional<float> readSceneCoordinate(const QVariant& value, bool nonNegative = false);
// Four numbers (RGBA, each truncated and within 0 to 255) separated by
// commas, or six hexadecimal digits with or without "#".
std::optional<QColor> readColor(const QVariant& value);

// The box and the ERROR line of a refused input.
void refuseInput(const char* message, const QVariant& value);

#endif
