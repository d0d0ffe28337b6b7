#ifndef SCRIPTNUMBER_H
#define SCRIPTNUMBER_H

#include <QString>

// The text of a real number in every generated script text (undo and redo
// texts, the action log), so that running the text gives back the very same
// float: 9 significant digits, which round-trip every finite float, with a
// point as separator whatever the locale. -0 is written "-0.0" (the integer
// literal -0 would give +0).
//
// Non-finite values are written as constant expressions that the script
// compiler folds without error, so a generated text always compiles:
// infinity "(1e38f*1e38f)", minus infinity "(-1e38f*1e38f)" and NaN
// "(0.0f*(1e38f*1e38f))" (a NaN, though not with the original payload).
// They are parenthesised, so they are safe next to any operator.
QString floatToScriptString(float v);

// The text of a real in a message to a person: as above for a finite value,
// and a value that is not finite as "nan", "inf" or "-inf".
QString floatToMessageText(float v);

#endif
