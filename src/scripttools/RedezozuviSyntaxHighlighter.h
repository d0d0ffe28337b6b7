#ifndef REDEZOZUVISYNTAXHIGHLIGHTER_H
#define REDEZOZUVISYNTAXHIGHLIGHTER_H

#include <QSyntaxHighlighter>

// Colours script text: the engine's global functions, object types and
// methods, keywords, line comments, single-quoted strings and multi-line
// comments, each later one winning where they overlap. A line's block state
// is 1 when it ends inside an unclosed multi-line comment, else 0.
class RedezozuviSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit RedezozuviSyntaxHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};

#endif
