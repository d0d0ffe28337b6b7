#ifndef REPLAYPROGRAM_H
#define REPLAYPROGRAM_H

#include <QString>

// Statements per function of a replay program.
constexpr int g_replayStatementsPerFunction = 256;

// The program the host compiles for a recorded undo or redo text: a long
// text's top-level statements in functions of g_replayStatementsPerFunction,
// run in order by a main of their own, each text line on the line it had in
// the one-function wrapper. The compiler keeps a function's parse tree and
// byte code until the function is done and takes fresh memory for them: in
// pieces it reuses the same memory, where one function of ten thousand
// statements spent about half its compile in the allocator. A text of
// fewer than two functions' statements, or with a main of its own, is
// returned as it is.
// Recorded texts declare their variables only inside braces, so a statement
// never needs one declared in another piece.
QString replayProgram(const QString& text);

#endif
