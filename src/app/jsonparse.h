#ifndef JSONPARSE_H
#define JSONPARSE_H

#include <json/json.h>

#include <string>
#include <string_view>

// The deepest a value may lie, the document itself at depth 1: the reader
// recurses once per level, and a hostile file must not exhaust the stack.
const int g_jsonNestingLimit = 1000;

// Parses JSON text (comments allowed) into root. Never throws: a syntax error,
// nesting deeper than g_jsonNestingLimit or anything else the reader refuses
// gives false, a null root and the reader's text in errors. With keepComments
// the comments stay attached to the values (and reach whatever writes them
// back out).
bool parseJson(std::string_view text, Json::Value& root, std::string& errors, bool keepComments = true);

#endif
