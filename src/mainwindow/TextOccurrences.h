#ifndef TEXTOCCURRENCES_H
#define TEXTOCCURRENCES_H

#include <QString>

class QTextCharFormat;
class QTextDocument;

// Merges `format` into every occurrence of the pattern `term` in the document,
// matched without regard to case. Each marked stretch is as long as `term`
// itself, not the match. An empty or invalid pattern marks nothing.
void markOccurrences(QTextDocument* document, const QString& term, const QTextCharFormat& format);

#endif
