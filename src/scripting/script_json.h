#ifndef SCRIPT_JSON_H
#define SCRIPT_JSON_H

#include <string>

namespace AngelScript {
class CScriptDictionary;
}

// A script dictionary as compact JSON text (RFC 8259), keys in ascending byte
// order. Values: nested dictionaries (by value or handle), strings, vec2 as
// {"x":X,"y":Y}, bools, arrays of dictionaries (handles or values), strings,
// bools, ints and floats as JSON arrays, an array of vec2 as
// {"x":[...],"y":[...]}, integers exactly, reals as the shortest text that
// reads back the same number. NaN and infinity become null with a WARNING; so
// does a dictionary inside itself. A value of any other type is written as 0.
std::string json_encode_dictionary(const AngelScript::CScriptDictionary& dictionary);

#endif
