/*
 * Tests the script editor's syntax highlighter by turning its colours into one letter per
 * character and comparing strings. Fixed rows pin the edge cases, and random texts are run through
 * both the real highlighter and a plain reference built on regular expressions, which must agree.
 * The name patterns are static strings of EditorDocument shared by all tests, so a guard object
 * sets them and puts them back. A document needs its layout and its highlighter before it is given
 * text.
 */
#include "scripttools/RedezozuviSyntaxHighlighter.h"

#include "document/EditorDocument.h"

#include <QPlainTextDocumentLayout>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The seven colouring rules read word for word, patterns and all: the
// reference the fast highlighter must agree with.
class LiteralHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // The passes run from weakest to strongest, since a later setFormat replaces an earlier one on
    // the same characters. Names give way to keywords, those to line comments, then strings, and
    // block comments win over everything.
    void highlightBlock(const QString& text) override
    {
        const auto format = [](const QColor& colour, int weight) {
            QTextCharFormat f;
            f.setForeground(QBrush(colour));
            f.setFontWeight(weight);
            return f;
        };
        const auto names = [&](const QString& pattern, const QTextCharFormat& f) {
            const QRegularExpression re(pattern);
            int index = text.indexOf(re);
            bool first = true;
            while (index >= 0) {
                // An empty pattern matches at index 0 with length 0, and searching on from there
                // finds the same spot again. A second hit at 0 therefore ends the loop.
                if (!first && index == 0)
                    break;
                first = false;
                // Matching at an offset in the whole line, rather than in a cut-off piece, lets \b
                // see the character before the name.
                const int length = re.match(text, index).capturedLength();
                setFormat(index, length, f);
                index = text.indexOf(re, index + length);
            }
        };
        names(EditorDocument::s_globalFunctionNamesRegExp, format(QColor("#0000bb"), QFont::Normal));
        names(EditorDocument::s_objectTypeNamesRegExp, format(Qt::darkMagenta, QFont::DemiBold));
        names(EditorDocument::s_objectFunctionNamesRegExp, format(Qt::darkMagenta, QFont::Normal));
        QStringList words = QStringLiteral(
            "and bool break case cast class const continue default do double else enum false final float for "
            "from funcdef get if import in inout int interface int8 int16 int32 int64 is namespace not null or "
            "out override private return set shared super switch this true typedef uint uint8 uint16 uint32 "
            "uint64 void while xor").split(' ');
        // Each word gets its own boundaries, so "int" does not match inside "int8" or "print".
        for (QString& word : words)
            word = QStringLiteral("\\b%1\\b").arg(word);
        const QRegularExpression keywords(words.join('|'));
        for (auto it = keywords.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(m.capturedStart(), m.capturedLength(), format(QColor("#c6c68d"), QFont::Normal));
        }
        const QTextCharFormat comment = format(Qt::darkGreen, QFont::Normal);
        for (auto it = QRegularExpression("//.*").globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(m.capturedStart(), m.capturedLength(), comment);
        }
        int start = text.indexOf('\'');
        while (start >= 0) {
            const int end = text.indexOf('\'', start + 1);
            // An unclosed quote colours up to the end of its line and no further, as no state is
            // kept for strings.
            const int length = end < 0 ? text.size() - start : end - start + 1;
            setFormat(start, length, format(Qt::gray, QFont::Normal));
            start = text.indexOf('\'', start + length);
        }
        // State 1 means the line ends inside a block comment, 0 that it does not. It is reset
        // first because only an unclosed comment below sets it to 1. The next line reads it as its
        // previous state and then starts coloured from index 0.
        setCurrentBlockState(0);
        start = previousBlockState() == 1 ? 0 : text.indexOf("/*");
        while (start >= 0) {
            const int end = text.indexOf("*/", start);
            int length;
            if (end == -1) {
                setCurrentBlockState(1);
                length = text.length() - start;
            } else {
                length = end - start + 2;
            }
            setFormat(start, length, comment);
            start = text.indexOf("/*", start + length);
        }
    }
};

// Sets the engine's name lists for one test.
class NameLists
{
public:
    // The old patterns are saved in the initialiser list, before the body overwrites them. The
    // destructor relies on the same order: functions, types, methods.
    NameLists(const QString& functions, const QString& types, const QString& methods)
        : m_old{EditorDocument::s_globalFunctionNamesRegExp, EditorDocument::s_objectTypeNamesRegExp,
                EditorDocument::s_objectFunctionNamesRegExp}
    {
        EditorDocument::s_globalFunctionNamesRegExp = functions;
        EditorDocument::s_objectTypeNamesRegExp = types;
        EditorDocument::s_objectFunctionNamesRegExp = methods;
    }
    ~NameLists()
    {
        EditorDocument::s_globalFunctionNamesRegExp = m_old[0];
        EditorDocument::s_objectTypeNamesRegExp = m_old[1];
        EditorDocument::s_objectFunctionNamesRegExp = m_old[2];
    }

private:
    QString m_old[3];
};

// One letter per character: '.' plain, 'f' function, 'T' type, 'm' method,
// 'k' keyword, 's' string, 'c' comment; lines joined by '\n'.
QString classes(const QTextDocument& document)
{
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block's length counts its closing separator, which gets no letter.
        QString line(block.length() - 1, '.');
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            const QColor colour = range.format.foreground().color();
            // A '?' in the result means a colour that none of the known classes uses. Types and
            // methods share one colour and differ only in weight.
            QChar letter = '?';
            if (colour == QColor("#0000bb"))
                letter = 'f';
            else if (colour == QColor(Qt::darkMagenta))
                letter = range.format.fontWeight() == QFont::DemiBold ? 'T' : 'm';
            else if (colour == QColor("#c6c68d"))
                letter = 'k';
            else if (colour == QColor(Qt::gray))
                letter = 's';
            else if (colour == QColor(Qt::darkGreen))
                letter = 'c';
            for (int i = range.start; i < range.start + range.length && i < line.size(); ++i)
                line[i] = letter;
        }
        // The second condition matters when the first line is empty: out is still empty then, yet
        // the line feed has to be added.
        if (!out.isEmpty() || block != document.begin())
            out += '\n';
        out += line;
    }
    return out;
}

// One digit per line for a highlighted document: "011" says that the second and third lines end
// inside a block comment.
QString states(const QTextDocument& document)
{
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        out += QString::number(block.userState());
    return out;
}

// As in the editor: without a layout the document reports no changes to highlight.
struct LaidOutDocument : QTextDocument
{
    // The document is the layout's parent and so deletes it.
    LaidOutDocument() { setDocumentLayout(new QPlainTextDocumentLayout(this)); }
};

// The caller owns the result and has to keep it while highlighting, as its destructor restores the
// old patterns. "body" is listed both as a type and as a method, to show that the method colour
// wins.
const NameLists* engineNames()
{
    return new NameLists("\\bprint\\b|\\bsqrt\\b", "\\bbody\\b|\\bstring\\b", "\\blength\\b|\\bbody\\b");
}

TEST(SyntaxHighlighter, EdgeCases)
{
    const std::unique_ptr<const NameLists> names(engineNames());
    struct Row
    {
        const char* text;
        const char* expected;
    };
    // Strings beat line comments in both directions: the quote in "// it's" starts a string, and
    // the slashes in "'a//b' c" colour only what follows the closing quote. Double quotes start no
    // string.
    const Row rows[] = {
        {"print(x); sqrtx; xprint", "fffff.................."},
        {"body b; b.length();", "mmmm......mmmmmm..."},
        {"string s", "TTTTTT.."},
        {"if (true) return;", "kk..kkkk..kkkkkk."},
        {"'if' // if", "ssss.ccccc"},
        {"/*/ int", "ccc.kkk"},
        {"x /* a\nint */ int\nint", "..cccc\ncccccc.kkk\nkkk"},
        {"// it's", "cccccss"},
        {"'a//b' c", "sssssscc"},
        {"'open\nint", "sssss\nkkk"},
        {"a\"if\"", "..kk."},
        // Word boundaries are ASCII ones, as in the patterns: a letter
        // beyond ASCII ends a word.
        {"print_x print2 éprint", "................" "fffff"},
    };
    for (const Row& row : rows) {
        LaidOutDocument document;
        RedezozuviSyntaxHighlighter highlighter(&document);
        // The text is set after the highlighter is attached, so the change is coloured at once. No
        // event loop runs here to do it later.
        document.setPlainText(QString::fromUtf8(row.text));
        EXPECT_EQ(classes(document), QString::fromUtf8(row.expected)) << row.text;
    }
}

// This holds only while the shared patterns match neither "print" nor "body", so it depends on the
// other tests restoring them.
TEST(SyntaxHighlighter, NoNamesBeforeTheEngineSetUp)
{
    LaidOutDocument document;
    RedezozuviSyntaxHighlighter highlighter(&document);
    document.setPlainText("print(body) int");
    EXPECT_EQ(classes(document), QStringLiteral("............kkk"));
}

TEST(SyntaxHighlighter, AgreesWithTheRulesReadLiterally)
{
    const std::unique_ptr<const NameLists> names(engineNames());
    // Pieces are joined without gaps, so they also form new cases: "print" and "2" make a word
    // that is no name, and "/" and "*" open a comment.
    const QStringList pieces = {"print", "sqrt", "body", "length", "string", "int", "if", "é", "ü", "_", "2",
                                "x",     " ",    "'",    "//",     "/*",     "*/", "*",  "/", "(", "\"", "\n"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(45);
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int count = 1 + random.bounded(40);
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(pieces.size())];
        LaidOutDocument fast;
        RedezozuviSyntaxHighlighter fastHighlighter(&fast);
        fast.setPlainText(text);
        LaidOutDocument literal;
        LiteralHighlighter literalHighlighter(&literal);
        literal.setPlainText(text);
        ASSERT_EQ(classes(fast), classes(literal)) << text.toStdString();
        // Colours alone would miss a wrong state on the last line, because no line follows to show
        // it.
        ASSERT_EQ(states(fast), states(literal)) << text.toStdString();
    }
}

TEST(SyntaxHighlighter, UnclosingACommentRecoloursTheLinesBelow)
{
    const std::unique_ptr<const NameLists> names(engineNames());
    LaidOutDocument document;
    RedezozuviSyntaxHighlighter highlighter(&document);
    document.setPlainText("int\nint\nint");
    // The cursor stands at the start of the second line. Only that line is edited, but its state
    // goes from 0 to 1, which makes Qt highlight the third line again as well.
    QTextCursor cursor(document.findBlockByNumber(1));
    cursor.insertText("/*");
    EXPECT_EQ(classes(document), QStringLiteral("kkk\nccccc\nccc"));
    EXPECT_EQ(states(document), QStringLiteral("011"));
    cursor.deletePreviousChar();
    cursor.deletePreviousChar();
    EXPECT_EQ(classes(document), QStringLiteral("kkk\nkkk\nkkk"));
    EXPECT_EQ(states(document), QStringLiteral("000"));
}

} // namespace
