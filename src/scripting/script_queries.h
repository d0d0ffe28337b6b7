#ifndef SCRIPT_QUERIES_H
#define SCRIPT_QUERIES_H

#include "scripting/script_vec2.h"

#include <string>

// Questions a script puts to the user. Each dialog opens on the GUI thread,
// whichever thread runs the script, and the script waits for the answer. A
// cancel gives "", 0, (0, 0) or false; so does a question that no one can
// answer (the command line), with an ERROR.

std::string redezozuvi_queryOpenFile(const std::string& filter);
// The entered text read as floatval reads it; 0 when it is no number.
float redezozuvi_queryNumericValue(const std::string& explanation);
float redezozuvi_queryNumericValueWithInitialValue(const std::string& explanation, float initial);
// Asks again until two numbers separated by a comma are entered, or the user cancels.
redezozuvi_vec2 redezozuvi_queryVectorValue(const std::string& explanation);
redezozuvi_vec2 redezozuvi_queryVectorValueWithInitialValue(const std::string& explanation, float x, float y);
std::string redezozuvi_queryStringValue(const std::string& explanation);
std::string redezozuvi_queryStringValueWithInitialValue(const std::string& explanation, const std::string& initial);
bool redezozuvi_queryYesNo(const std::string& explanation);

#endif
