#ifndef VIEWDIALOGS_H
#define VIEWDIALOGS_H

#include <QColor>
#include <QString>

class QWidget;

// The questions a view puts to the user in a standard dialog: file names, a
// colour, and warnings. Every such dialog goes through the installed object,
// so tests answer them with one of their own instead of driving a native
// dialog. GUI thread.
class ViewDialogs
{
public:
    ViewDialogs() = default;
    virtual ~ViewDialogs();
    ViewDialogs(const ViewDialogs&) = delete;
    ViewDialogs& operator=(const ViewDialogs&) = delete;

    // An empty name when cancelled.
    virtual QString getOpenFileName(QWidget* parent, const QString& title, const QString& start,
                                    const QString& filter);
    // suffix (".json"), when given, completes a name typed without one
    // before the user is asked whether to replace a file of that name.
    virtual QString getSaveFileName(QWidget* parent, const QString& title, const QString& start,
                                    const QString& filter, const QString& suffix = QString());
    // With the alpha channel; an invalid colour when cancelled.
    virtual QColor getColor(const QColor& initial, QWidget* parent, const QString& title);
    // A warning box shown shortly after the call, once the caller has returned.
    virtual void warnLater(QWidget* parent, const QString& title, const QString& text);
};

// The installed dialogs, or the standard ones.
ViewDialogs& viewDialogs();
// Installs dialogs (null: the standard ones again) and returns the one
// installed before (null for the standard ones).
ViewDialogs* installViewDialogs(ViewDialogs* dialogs);

#endif
