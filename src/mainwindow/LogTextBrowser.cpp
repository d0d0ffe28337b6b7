/*
 * Appends coloured lines to the end of a text widget as one edit, and keeps the view at the bottom
 * only if it was there before. Both member calls end in appendLinesTo, which works on any
 * QTextEdit; a single line is wrapped in a list of one.
 */
#include "mainwindow/LogTextBrowser.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

LogTextBrowser::LogTextBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
}

QSize LogTextBrowser::sizeHint() const
{
    return QSize(320, 64);
}

void LogTextBrowser::appendLine(const QColor& colour, const QString& text)
{
    appendLines(QList<LogMessage>() << LogMessage{colour, text});
}

void LogTextBrowser::appendLines(const QList<LogMessage>& lines)
{
    appendLinesTo(this, lines);
}

void appendLinesTo(QTextEdit* edit, const QList<LogMessage>& lines)
{
    if (lines.isEmpty())
        return;
    QScrollBar* bar = edit->verticalScrollBar();
    // Taken before the insertion raises the maximum: a reader at 90 of 100 stays there, while one
    // at 100 moves to the new end.
    const bool atEnd = bar->value() >= bar->maximum();
    QTextDocument* document = edit->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // An empty document has one empty block: the first line takes it.
    bool first = document->isEmpty();
    for (const LogMessage& line : lines) {
        if (!first)
            cursor.insertBlock();
        first = false;
        QTextCharFormat format;
        format.setForeground(line.colour);
        cursor.insertText(line.text, format);
    }
    cursor.endEditBlock();
    // The colour of the last line stays for text appended by other means.
    edit->setTextColor(lines.last().colour);
    if (atEnd)
        bar->setValue(bar->maximum());
}
