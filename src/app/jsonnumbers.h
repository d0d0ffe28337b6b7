#ifndef JSONNUMBERS_H
#define JSONNUMBERS_H

#include <box2d/box2d.h>
#include <json/json.h>

#include <string>

// The number encoding of item JSON. A float is written as the integer 0 (also
// for -0) or 1, else as a real (readable) or as the eight upper-case hex
// digits of its bit pattern (compact, loss-free for every value).
// A vector is the integer 0 when zero, else an object {"x", "y"}; a vector
// list is an object of two parallel arrays "x" and "y".
//
// The readers never throw: a value of the wrong type (or hex text that is not
// eight upper-case digits) takes the default and logs a WARNING. They only
// read, so the value read is never changed.

std::string floatToHex(float f);
// The float spelt by the first eight characters; 0 when they are no valid hex form.
float hexToFloat(const std::string& s);
// The checked form of hexToFloat: false (and f untouched) for invalid text.
bool parseHexFloat(const std::string& s, float& f);

void floatToJson(bool readable, const char* name, float f, Json::Value& value);
// A single vector when index is negative, else element index of a vector list.
void vecToJson(bool readable, const char* name, b2Vec2 v, Json::Value& value, int index);

// Absent or null member: the default.
float jsonToFloat(const char* name, const Json::Value& value, float defaultValue);
// Absent member: the default; a null or integer member reads as (0, 0).
// For a list element, a missing or null component reads as 0.
b2Vec2 jsonToVec(const char* name, const Json::Value& value, int index, b2Vec2 defaultValue);

#endif
