#include "views/ViewDialogs.h"

#include "views/sceneFileTargets.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {
ViewDialogs* s_installed = nullptr;
} // namespace

ViewDialogs::~ViewDialogs() = default;

ViewDialogs& viewDialogs()
{
    static ViewDialogs s_standard;
    return s_installed ? *s_installed : s_standard;
}

ViewDialogs* installViewDialogs(ViewDialogs* dialogs)
{
    ViewDialogs* previous = s_installed;
    s_installed = dialogs;
    return previous;
}

QString ViewDialogs::getOpenFileName(QWidget* parent, const QString& title, const QString& start,
                                     const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

QString ViewDialogs::getSaveFileName(QWidget* parent, const QString& title, const QString& start,
                                     const QString& filter, const QString& suffix)
{
    if (suffix.isEmpty())
        return QFileDialog::getSaveFileName(parent, title, start, filter);
    // The toolkit would ask about the name typed ("fifo1") and keeps a file
    // of that name selected, while the file written gets the suffix
    // (fifo1.json): the question is asked about that one instead.
    const QString answer =
        QFileDialog::getSaveFileName(parent, title, start, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    return completedSaveName(parent, title, answer, suffix, false);
}

QColor ViewDialogs::getColor(const QColor& initial, QWidget* parent, const QString& title)
{
    return QColorDialog::getColor(initial, parent, title, QColorDialog::ShowAlphaChannel);
}

void ViewDialogs::warnLater(QWidget* parent, const QString& title, const QString& text)
{
    // The box is modal: shown from the event loop, not inside the edit that asked.
    QPointer<QWidget> guard(parent);
    QTimer::singleShot(10, [guard, parent, title, text] {
        QMessageBox::warning(guard ? parent : nullptr, title, text);
    });
}
