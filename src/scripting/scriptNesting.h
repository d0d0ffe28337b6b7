#ifndef SCRIPTNESTING_H
#define SCRIPTNESTING_H

// The script compiler recurses once per level of nesting, and its work on
// nested template types doubles per level: a text nested deep enough
// exhausts the stack or the clock. Such a text is refused before compiling.

#include <QString>

#include <vector>

// Brackets of every kind, and statements nested in if/else/for/while/do
// without braces, counted together.
constexpr int g_maxScriptNesting = 256;
// Template types inside template types: array<array<int>> is two.
constexpr int g_maxScriptTemplateNesting = 16;

// The line (counted from firstLine for the text's first) where the text
// first passes a limit, or 0 when it stays within both.
int lineOfExcessNesting(const QString& text, int firstLine = 1);

// The offsets just past each statement at the top level of the text (its
// closing semicolon or brace; an if with its else, a do with its while, is
// one statement). Empty when the text nests past a limit.
std::vector<int> topLevelStatementEnds(const QString& text);

// False, with an ERROR naming the source and the line, when the text nests
// past a limit.
bool scriptNestingAcceptable(const QString& text, const QString& source, int firstLine = 1);

#endif
