/*
 * Measures how deeply a script text nests without parsing it, in one scan from left to right that
 * skips comments and strings and reacts to words and symbols. Two running counts are kept, one of
 * brackets plus statements without braces and one of template types, and the scan stops at the
 * first character that takes either past its limit. The same scan can collect where top-level
 * statements end. Helpers that move the shared position leave it on the last character they used,
 * since the main loop then steps on by one.
 */
#include "scripting/scriptNesting.h"

#include "app/Log.h"

#include <QObject>

#include <vector>

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Keywords whose statement may be another such statement without braces.
bool opensStatement(const QStringRef& word)
{
    return word == QLatin1String("if") || word == QLatin1String("else") || word == QLatin1String("for")
           || word == QLatin1String("while") || word == QLatin1String("do");
}

class Scanner
{
public:
    Scanner(const QString& text, std::vector<int>* statementEnds)
        : m_text(text), m_frames(1, 0), m_statementEnds(statementEnds)
    {
    }

    int excessLine(int firstLine)
    {
        m_line = firstLine;
        const int n = m_text.size();
        for (m_at = 0; m_at < n; ++m_at) {
            const QChar c = m_text.at(m_at);
            if (c == QLatin1Char('\n'))
                ++m_line;
            else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/'))
                skipUntil(QStringLiteral("\n"), false);
            else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*'))
                skipUntil(QStringLiteral("*/"), true);
            else if (c == QLatin1Char('"') && peek(1) == QLatin1Char('"') && peek(2) == QLatin1Char('"')) {
                // Puts m_at on the third quote, so that the search starts after the opening mark.
                // The case for a single quote comes later, as it would read the first two quotes
                // as an empty string.
                m_at += 2;
                skipUntil(QStringLiteral("\"\"\""), true);
            }
            else if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                skipQuoted(c);
            else if (isWordChar(c))
                word();
            else if (!c.isSpace())
                symbol(c);
            // A space keeps m_afterWord, so "array <int>" still opens a template. Other non-word
            // characters clear it, but only after symbol() has read it.
            if (!c.isSpace() && !isWordChar(c))
                m_afterWord = false;
            if (m_depth > g_maxScriptNesting || m_templates > g_maxScriptTemplateNesting)
                return m_line;
        }
        return 0;
    }

private:
    QChar peek(int ahead) const
    {
        // Past the end this gives a null QChar, which equals none of the characters it is compared
        // with.
        const int at = m_at + ahead;
        return at < m_text.size() ? m_text.at(at) : QChar();
    }

    void skipUntil(const QString& end, bool consumeEnd)
    {
        const int found = m_text.indexOf(end, m_at + 1);
        // Stops on the end mark's last character, or just before the mark when it is not consumed:
        // the line feed after a // comment is left for the main loop to count.
        const int stop = found < 0 ? m_text.size() : found + (consumeEnd ? end.size() - 1 : -1);
        m_line += QStringRef(&m_text, m_at, qMax(0, stop - m_at + 1)).count(QLatin1Char('\n'));
        m_at = stop;
    }

    void skipQuoted(QChar quote)
    {
        for (++m_at; m_at < m_text.size(); ++m_at) {
            const QChar c = m_text.at(m_at);
            if (c == QLatin1Char('\\'))
                ++m_at;
            else if (c == QLatin1Char('\n'))
                ++m_line;
            else if (c == quote)
                return;
        }
    }

    void word()
    {
        const int start = m_at;
        while (m_at + 1 < m_text.size() && isWordChar(m_text.at(m_at + 1)))
            ++m_at;
        const QStringRef w(&m_text, start, m_at - start + 1);
        // An else-if chain is one level per link.
        if (opensStatement(w) && !(w == QLatin1String("if") && m_lastWord == QLatin1String("else"))) {
            ++m_frames.back();
            ++m_depth;
        }
        m_lastWord = w;
        m_afterWord = true;
    }

    // A statement ended: unless an else or a do's while follows, the
    // statements it was nested in end with it.
    void endStatement()
    {
        int next = m_at + 1;
        while (next < m_text.size() && m_text.at(next).isSpace())
            ++next;
        // Six characters hold "while" and the one after it, enough to tell a keyword from a longer
        // word: "elsewhere" has a 'w' at index 4 and does not continue.
        const QStringRef rest = QStringRef(&m_text, next, qMin(6, m_text.size() - next));
        const bool continues = (rest.startsWith(QLatin1String("else")) || rest.startsWith(QLatin1String("while")))
                               && (rest.size() < 6 || !isWordChar(rest.at(rest.startsWith(QLatin1String("else")) ? 4 : 5)));
        if (!continues) {
            m_depth -= m_frames.back();
            m_frames.back() = 0;
            if (m_statementEnds && m_braces.empty())
                m_statementEnds->push_back(m_at + 1);
        }
    }

    void symbol(QChar c)
    {
        switch (c.unicode()) {
        case '(': case '[': case '{':
            m_frames.push_back(0);
            ++m_depth;
            m_braces.push_back(c == QLatin1Char('{'));
            m_templates = 0;
            break;
        case ')': case ']': case '}':
            // A closer without an opener is ignored, so m_frames does not lose its bottom entry.
            if (m_braces.empty())
                break;
            // Takes off the bracket and whatever is still nested in it. For "if (a) { x; }" the
            // depth runs 1, 2, 1, 2 and here back to 1; endStatement then takes off the if, giving
            // 0.
            m_depth -= m_frames.back() + 1;
            m_frames.pop_back();
            m_braces.pop_back();
            m_templates = 0;
            if (c == QLatin1Char('}'))
                endStatement();
            break;
        case ';':
            m_templates = 0;
            // A semicolon inside round or square brackets, as in a for header, ends no statement.
            if (m_braces.empty() || m_braces.back())
                endStatement();
            break;
        // "array<array<int>>" runs 1, 2, 1, 0. A comparison such as "a < b" counts as well, until
        // one of the characters that reset the count is met.
        case '<':
            if (peek(1) == QLatin1Char('<'))
                ++m_at;
            else if (m_afterWord)
                ++m_templates;
            break;
        case '>':
            if (m_templates > 0)
                --m_templates;
            break;
        case '=': case '&': case '|': case '?': case ',':
            m_templates = 0;
            break;
        default:
            break;
        }
    }

    const QString& m_text;
    int m_at = 0;
    int m_line = 1;
    // Per open bracket (and the text itself), the statements nested in it
    // without braces; m_depth is the brackets and all of those together.
    std::vector<int> m_frames;
    // One entry per open bracket, true for a curly one; m_frames has one entry more, for the text
    // itself.
    std::vector<bool> m_braces;
    int m_depth = 0;
    int m_templates = 0;
    bool m_afterWord = false;
    QStringRef m_lastWord;
    std::vector<int>* m_statementEnds;
};

} // namespace

int lineOfExcessNesting(const QString& text, int firstLine)
{
    return Scanner(text, nullptr).excessLine(firstLine);
}

std::vector<int> topLevelStatementEnds(const QString& text)
{
    std::vector<int> ends;
    // The scan stopped part way, so the ends gathered up to there would be incomplete.
    if (Scanner(text, &ends).excessLine(1) != 0)
        ends.clear();
    return ends;
}

bool scriptNestingAcceptable(const QString& text, const QString& source, int firstLine)
{
    const int line = lineOfExcessNesting(text, firstLine);
    if (line == 0)
        return true;
    g_log.log(LL_ERROR, QObject::tr("'%1' line %2: the script nests deeper than kelp compiles (%3 levels, %4 for "
                                    "template types).")
                            .arg(source, QString::number(line), QString::number(g_maxScriptNesting),
                                 QString::number(g_maxScriptTemplateNesting)));
    return false;
}
