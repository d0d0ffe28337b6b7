/*
 * Checks two functions that judge script text without compiling it: lineOfExcessNesting gives the
 * line on which nesting passes a limit, or 0 if it stays within, and topLevelStatementEnds gives
 * the offsets at which the outermost statements end. The texts are built from repeated pieces,
 * with depths derived from g_maxScriptNesting and g_maxScriptTemplateNesting, so they stay at the
 * edge when a limit changes. Each topic has cases where brackets or semicolons sit in comments and
 * strings and must not count.
 */
#include "scripting/scriptNesting.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QString repeated(const char* piece, int times)
{
    return QString(QLatin1String(piece)).repeated(times);
}

QString parens(int depth)
{
    // parens(2) gives "int x = ((1));", so depth is the number of parentheses open at the 1.
    return "int x = " + repeated("(", depth) + "1" + repeated(")", depth) + ";";
}

QString templates(int depth)
{
    // templates(2) gives "array<array<int>> a;", where the closing brackets stand together like a
    // shift operator.
    return repeated("array<", depth) + "int" + repeated(">", depth) + " a;";
}

// Function bodies add a level of their own.
TEST(ScriptNesting, LimitsHoldForEveryKindOfNesting)
{
    const int n = g_maxScriptNesting;
    const int t = g_maxScriptTemplateNesting;
    const struct {
        const char* what;
        QString text;
        // Counted from 1; 0 stands for a text within the limits.
        int line;
    } cases[] = {
        {"parentheses at the limit", parens(n), 0},
        {"parentheses past it", parens(n + 1), 1},
        {"blocks past it, on the line they pass it", "void f()\n{" + repeated("{", n) + repeated("}", n + 1), 2},
        {"initialiser lists", "int[] a = " + repeated("{", n + 1), 1},
        {"brackets", "int x = a" + repeated("[", n + 1), 1},
        {"statements without braces", "void f() {\n" + repeated("if (x) ", n) + "x = 1; }", 2},
        {"an else-if chain", "void f() { if (x) x = 1;\n" + repeated("else if (x) x = 1;\n", n) + "}", n - 1},
        {"loops", "void f() { " + repeated("while (x) for (;;) ", n / 2) + "x = 1; }", 1},
        {"templates at the limit", templates(t), 0},
        {"templates past it", templates(t + 1), 1},
        {"templates in a handle declaration", "void f() {\n" + repeated("array<", t + 1) + "int" + repeated(">", t + 1) + "@ a; }", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.line, lineOfExcessNesting(c.text));
    }
}

// Only what the compiler nests counts: statements that end, brackets that
// close, comparisons and shifts, comments and strings do not add up.
TEST(ScriptNesting, WhatClosesOrIsNotCodeDoesNotAddUp)
{
    // With 4 * n pieces, even one level left open by every third piece would pass the limit.
    const int n = g_maxScriptNesting;
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"many statements in a row", "void f() {\n" + repeated("if (x) x = 1; else x = 2;\n", 4 * n) + "}"},
        {"many blocks in a row", "void f() {\n" + repeated("if (x) { x = 1; } else { x = 2; }\n", 4 * n) + "}"},
        {"a do-while", "void f() { " + repeated("do x++; while (x < 3);\n", 4 * n) + "}"},
        {"comparisons and shifts", "bool b = " + repeated("a < b && ", 4 * n) + "c << 1 << 2 << 3 < d;"},
        {"comparisons in a call", "f(" + repeated("a < b, ", 4 * n) + "c);"},
        {"comments", "// " + repeated("(", 4 * n) + "\n/* " + repeated("{", 4 * n) + " */"},
        {"strings", "string s = \"" + repeated("(", 4 * n) + "\"; string t = '" + repeated("[", 4 * n)
                        + "'; string u = \"\"\"" + repeated("array<", 4 * n) + "\"\"\";"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, lineOfExcessNesting(c.text));
    }
}

TEST(ScriptNesting, LinesCountFromTheGivenFirstLine)
{
    const QString text = "\n// a ( comment\nstring s = \"two\nlines\";\n" + parens(g_maxScriptNesting + 1);
    EXPECT_EQ(5, lineOfExcessNesting(text));
    EXPECT_EQ(4, lineOfExcessNesting(text, 0));
}

// Each statement of the text as its end offsets cut it.
QStringList statementsOf(const QString& text)
{
    QStringList statements;
    int start = 0;
    for (int end : topLevelStatementEnds(text)) {
        // An end lies just past its statement, so blanks, line feeds and comments in between go to
        // the front of the next piece. Trimming removes the blanks and line feeds, not the
        // comments.
        statements << text.mid(start, end - start).trimmed();
        start = end;
    }
    return statements;
}

TEST(ScriptNesting, TopLevelStatementsEndAtTheirOwnSemicolonOrBrace)
{
    // An if reaches to the end of its else, a do to the semicolon after its while, and the
    // semicolons in a for's header end nothing. A text past the nesting limit yields no ends at
    // all.
    const struct {
        const char* what;
        QString text;
        QStringList statements;
    } cases[] = {
        {"calls", "getBody(1).setPosition(1,2);getBody(2).setAngle(0.5);\nsetCursor(0,0);",
         {"getBody(1).setPosition(1,2);", "getBody(2).setAngle(0.5);", "setCursor(0,0);"}},
        {"a block with its declarations", "{\n\tfixture f = getFixture(1);\n\tf.setVertex(0,1,2);\n}\nx();",
         {"{\n\tfixture f = getFixture(1);\n\tf.setVertex(0,1,2);\n}", "x();"}},
        {"if with else, do with while, a for's header",
         "if (a) b(); else { c(); }\ndo x++; while (x < 3);\nfor (int i = 0; i < 2; i++) y();",
         {"if (a) b(); else { c(); }", "do x++; while (x < 3);", "for (int i = 0; i < 2; i++) y();"}},
        {"semicolons and braces that are not code",
         "s('a;}', \"b;{\");// c; }\nt(\"\"\"d;}\"\"\");/* e; } */u();",
         {"s('a;}', \"b;{\");", "// c; }\nt(\"\"\"d;}\"\"\");", "/* e; } */u();"}},
        {"a text too deep to compile", repeated("(", g_maxScriptNesting + 1) + ";", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.statements, statementsOf(c.text));
    }
}

} // namespace
