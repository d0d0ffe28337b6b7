/*
 * Steps through the matches of a pattern in the document's plain text and merges a format into
 * each, all as one undo step.
 */
#include "mainwindow/TextOccurrences.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

void markOccurrences(QTextDocument* document, const QString& term, const QTextCharFormat& format)
{
    const QRegularExpression pattern(term, QRegularExpression::CaseInsensitiveOption);
    // An empty term would match everywhere without advancing.
    if (term.isEmpty() || !pattern.isValid())
        return;
    const QString text = document->toPlainText();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    int from = 0;
    for (;;) {
        const QRegularExpressionMatch match = pattern.match(text, from);
        if (!match.hasMatch())
            break;
        const int at = match.capturedStart();
        cursor.setPosition(at);
        // "ab+" is 3 long but can match just "ab"; at the very end of the text the stretch would
        // run one past it, hence the qMin.
        cursor.setPosition(qMin(at + term.size(), text.size()), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
        from = qMax(at + term.size(), at + 1);
    }
    cursor.endEditBlock();
}
