#ifndef JSONNUMBERS_H
#define JSONNUMBERS_H

#include "app/jsonrule.h"

#include <box2d/box2d.h>
#include <json/json.h>

#include <string>

// The number encoding of item JSON and raw info. A float is written as the
// integer 0 (also for -0) or 1, else as a real (readable) or as the eight
// upper-case hex digits of its bit pattern (compact, loss-free for every
// value). A vector is the integer 0 when zero, else an object {"x", "y"}; a
// vector list is an object of two parallel arrays "x" and "y".
//
// The readers never throw and only read, so the value read is never changed.

std::string floatToHex(float f);
// The float spelt by the first eight characters; 0 when they are no valid hex form.
float hexToFloat(const std::string& s);
// The checked form of hexToFloat: false (and f untouched) for invalid text.
bool parseHexFloat(const std::string& s, float& f);

void floatToJson(bool readable, const char* name, float f, Json::Value& value);
// A single vector when index is negative, else element index of a vector list.
void vecToJson(bool readable, const char* name, b2Vec2 v, Json::Value& value, int index);

// One number in any written form: an integer, a real or hex text. False (and
// the fallback) for anything else: null, a boolean, other text.
bool jsonToNumber(const Json::Value& v, float fallback, float& out);

// Member key of source when index is negative, else element index of the
// list source[key]. A null source and an absent member give the default.
// False (and the default) for a value that is no number (null, and a list
// element the list lacks, included), or a source that is neither an object
// nor null; the rule is told unless it takes whole values (its member reader
// tells it then).
bool jsonToFloat(const char* key, const Json::Value& source, int index, float defaultValue, float& out,
                 const JsonReadRule& rule);
// As jsonToFloat for vectors. In a single vector the number 0 (the compact
// form) reads as (0, 0), and an absent component as 0; any other number, and
// an object with neither component ({}), is no vector. A component
// that is no number (null included; in a list, an element the list lacks
// too) is told with its path ("p.x", "p.y[3]") and reads as the default's
// component in a single vector, as 0 in a list; a member that is no object
// (null included) gives the default. A single vector's faults are told under
// every rule.
bool jsonToVec(const char* key, const Json::Value& source, int index, b2Vec2 defaultValue, b2Vec2& out,
               const JsonReadRule& rule);

// The number of vectors in the list source[key]: the length of its "x" list,
// 0 when it has none. Elements of a "y" list past an "x" list pair with no x: they
// are told, once, as JsonFault::Unpaired at "key.y[n]" (or "key.y[n..m]"),
// and left (a "y" list shorter than "x" lacks components: see jsonToVec).
int jsonVecListSize(const char* key, const Json::Value& source, const JsonReadRule& rule);

// The item forms: as above, each fault a WARNING (jsonWarningRule).
float jsonToFloat(const char* name, const Json::Value& value, float defaultValue);
b2Vec2 jsonToVec(const char* name, const Json::Value& value, int index, b2Vec2 defaultValue);

#endif
