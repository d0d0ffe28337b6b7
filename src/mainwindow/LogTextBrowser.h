#ifndef LOGTEXTBROWSER_H
#define LOGTEXTBROWSER_H

#include <QColor>
#include <QList>
#include <QString>
#include <QTextBrowser>

// One line for a text panel: its colour and its finished text.
struct LogMessage
{
    QColor colour;
    QString text;
};

// The message log panel. It stays scrolled to the end while the user has
// left it there, and takes a batch of lines in one edit, so that draining
// what a worker logged costs one layout, not one per line.
class LogTextBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit LogTextBrowser(QWidget* parent = nullptr);

    // A few lines: the dock's other panels get the room.
    QSize sizeHint() const override;

    // Each line a paragraph of its own in its colour.
    void appendLine(const QColor& colour, const QString& text);
    void appendLines(const QList<LogMessage>& lines);
};

// The same for any text browser of the window (the script feedback panel).
void appendLinesTo(QTextEdit* edit, const QList<LogMessage>& lines);

#endif
