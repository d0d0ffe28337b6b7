/*
 * Colours one text block at a time in passes: names and keywords, then the line comment, then
 * quoted strings, then block comments. A later setFormat replaces an earlier one on the same
 * characters, so the order of the passes decides which colour wins. The block state carries an
 * open block comment into the next block: 1 inside one, 0 otherwise. The name lists come from
 * EditorDocument's static patterns and are kept as sets between calls.
 */
#include "scripttools/RedezozuviSyntaxHighlighter.h"

#include "document/EditorDocument.h"

#include <QSet>
#include <QTextCharFormat>

#include <cctype>

namespace {

QTextCharFormat makeFormat(const QColor& colour, int weight)
{
    QTextCharFormat format;
    format.setForeground(QBrush(colour));
    format.setFontWeight(weight);
    return format;
}

const QStringList& keywords()
{
    // The literals join into one string before the split, so each line but the last must end in a
    // space; without it "for" and "from" would become the single word "forfrom".
    static const QStringList words = QStringLiteral(
        "and bool break case cast class const continue default do double else enum false final float for "
        "from funcdef get if import in inout int interface int8 int16 int32 int64 is namespace not null or "
        "out override private return set shared super switch this true typedef uint uint8 uint16 uint32 "
        "uint64 void while xor").split(QLatin1Char(' '));
    return words;
}

// The names of a "\bname\b|\bother\b" list as a set: a pattern of whole-word
// alternatives matches exactly the maximal word runs that equal one of them,
// and one lookup per word is far cheaper than hundreds of alternatives.
class NameSet
{
public:
    // Parses the pattern only when its text differs from the last one. The reference points into
    // this object and its contents change with the next new pattern, so each list needs a NameSet
    // of its own; a shared one would also be rebuilt at every call.
    const QSet<QString>& of(const QString& pattern)
    {
        if (pattern != m_pattern) {
            m_pattern = pattern;
            m_names.clear();
            const QString bound = QStringLiteral("\\b");
            // Taken by value because the markers are cut off the name itself: "\bgetWorld\b" loses
            // two characters at each end and is stored as "getWorld".
            for (QString name : pattern.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
                if (name.startsWith(bound))
                    name.remove(0, bound.size());
                if (name.endsWith(bound))
                    name.chop(bound.size());
                if (!name.isEmpty())
                    m_names.insert(name);
            }
        }
        return m_names;
    }

private:
    QString m_pattern;
    QSet<QString> m_names;
};

} // namespace

RedezozuviSyntaxHighlighter::RedezozuviSyntaxHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
}

void RedezozuviSyntaxHighlighter::highlightBlock(const QString& text)
{
    static const QTextCharFormat globalFunctionFormat = makeFormat(QColor(QStringLiteral("#0000bb")), QFont::Normal);
    static const QTextCharFormat objectTypeFormat = makeFormat(QColor(Qt::darkMagenta), QFont::DemiBold);
    static const QTextCharFormat objectMethodFormat = makeFormat(QColor(Qt::darkMagenta), QFont::Normal);
    static const QTextCharFormat keywordFormat = makeFormat(QColor(QStringLiteral("#c6c68d")), QFont::Normal);
    static const QTextCharFormat stringFormat = makeFormat(QColor(Qt::gray), QFont::Normal);
    static const QTextCharFormat commentFormat = makeFormat(QColor(Qt::darkGreen), QFont::Normal);
    static const QSet<QString> keywordSet(keywords().begin(), keywords().end());
    static NameSet globalFunctions;
    static NameSet objectTypes;
    static NameSet objectMethods;

    // Fetched for every block, so a changed list takes effect from the next block highlighted;
    // blocks already coloured keep their formats until they are highlighted again.
    const QSet<QString>& functions = globalFunctions.of(EditorDocument::s_globalFunctionNamesRegExp);
    const QSet<QString>& types = objectTypes.of(EditorDocument::s_objectTypeNamesRegExp);
    const QSet<QString>& methods = objectMethods.of(EditorDocument::s_objectFunctionNamesRegExp);

    // Names and keywords: each word takes the strongest list that holds it.
    // Words are runs of the patterns' word characters, which are ASCII ones.
    const auto isWordChar = [](QChar c) {
        // The range test must come first: isalnum is undefined for values that do not fit an
        // unsigned char. A letter outside ASCII therefore ends a word.
        const ushort u = c.unicode();
        return u < 128 && (std::isalnum(u) || u == '_');
    };
    const int size = text.size();
    for (int at = 0; at < size;) {
        if (!isWordChar(text[at])) {
            ++at;
            continue;
        }
        const int start = at;
        while (at < size && isWordChar(text[at]))
            ++at;
        const int length = at - start;
        // Wraps the block's own characters without copying them, so it must not outlive text; it
        // serves just the lookups below.
        const QString found = QString::fromRawData(text.constData() + start, length);
        // The order settles names found in several lists: keyword, then method, then type, then
        // global function.
        if (keywordSet.contains(found))
            setFormat(start, length, keywordFormat);
        else if (methods.contains(found))
            setFormat(start, length, objectMethodFormat);
        else if (types.contains(found))
            setFormat(start, length, objectTypeFormat);
        else if (functions.contains(found))
            setFormat(start, length, globalFunctionFormat);
    }

    // Runs from the first "//" to the end of the block. The string pass comes later, so the quoted
    // part of 'a//b' takes the string colour again.
    const int lineComment = text.indexOf(QStringLiteral("//"));
    if (lineComment >= 0)
        setFormat(lineComment, text.size() - lineComment, commentFormat);

    for (int start = text.indexOf(QLatin1Char('\'')); start >= 0;) {
        const int end = text.indexOf(QLatin1Char('\''), start + 1);
        // Both quotes are included: with quotes at 4 and 7 the length is 4. An unclosed quote
        // colours the rest of the block and ends the loop; strings do not carry over to the next
        // block.
        const int length = end < 0 ? text.size() - start : end - start + 1;
        setFormat(start, length, stringFormat);
        start = end < 0 ? -1 : text.indexOf(QLatin1Char('\''), end + 1);
    }

    // Set on every call, so that a block whose comment has been closed or removed drops its old 1.
    // When the state changes, Qt highlights the following block again, which passes the change
    // down the document.
    setCurrentBlockState(0);
    const QString opener = QStringLiteral("/*");
    const QString closer = QStringLiteral("*/");
    // After a block that ended inside a comment this one begins in it, at 0. The first block of a
    // document gets -1 from Qt and so looks for an opener.
    int start = previousBlockState() == 1 ? 0 : text.indexOf(opener);
    while (start >= 0) {
        // Searched from the comment's own start, so "/*/" closes itself.
        const int end = text.indexOf(closer, start);
        int length;
        if (end < 0) {
            setCurrentBlockState(1);
            length = text.size() - start;
        } else {
            length = end - start + closer.size();
        }
        setFormat(start, length, commentFormat);
        // After an unclosed comment the search starts at the end of the text, finds nothing and
        // ends the loop.
        start = text.indexOf(opener, start + length);
    }
}
