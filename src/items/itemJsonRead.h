#ifndef ITEMJSONREAD_H
#define ITEMJSONREAD_H

#include "app/jsonread.h"

#include <json/json.h>

#include <QColor>

// The rule of the item JSON readers: only a value of the member's own type
// is taken (a number as a boolean too, as every rule takes it), and anything
// else gives the default (or the nearest bound) with a WARNING naming the
// kind of item ("body") and the key, or the component of a vector at fault.
JsonReadRule itemJsonRule(const char* kind);

// An item ID as JSON: the same integer type as parsed text, so rewritten
// values compare equal to read ones.
Json::Value jsonId(unsigned long id);

// A colour as [red, green, blue, alpha], as readJsonColor reads it.
Json::Value colorToJson(const QColor& color);

#endif
