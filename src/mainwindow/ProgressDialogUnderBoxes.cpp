/*
 * Puts off a request to show while another modal window is open, and repeats it once that window
 * hides. setVisible leaves an event filter on the box and returns; eventFilter catches the box's
 * Hide and calls setVisible again, which waits anew if a further box is open.
 */
#include "mainwindow/ProgressDialogUnderBoxes.h"

#include "mainwindow/WaitEventPass.h"

#include <QApplication>
#include <QEvent>

ProgressDialogUnderBoxes::ProgressDialogUnderBoxes(const QString& label, int maximum, QWidget* parent)
    : QProgressDialog(label, QString(), 0, maximum, parent), m_modalBefore(QApplication::activeModalWidget())
{
}

void ProgressDialogUnderBoxes::setValue(int progress)
{
    WaitEventPass pass;
    QProgressDialog::setValue(progress);
}

QWidget* ProgressDialogUnderBoxes::boxOpenedSince() const
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != this && modal != m_modalBefore && modal->isVisible() ? modal : nullptr;
}

void ProgressDialogUnderBoxes::setVisible(bool visible)
{
    if (visible) {
        if (QWidget* box = boxOpenedSince()) {
            if (box != m_box) {
                stopWaiting();
                m_box = box;
                box->installEventFilter(this);
            }
            return;
        }
    }
    // A request to hide ends the wait too. Otherwise the box's closing would bring the dialog up
    // after the load had finished with it.
    stopWaiting();
    QProgressDialog::setVisible(visible);
}

bool ProgressDialogUnderBoxes::eventFilter(QObject* watched, QEvent* event)
{
    // The box is hidden by now; another one may still be open.
    if (watched == m_box && event->type() == QEvent::Hide) {
        stopWaiting();
        setVisible(true);
    }
    return QProgressDialog::eventFilter(watched, event);
}

void ProgressDialogUnderBoxes::stopWaiting()
{
    if (m_box)
        m_box->removeEventFilter(this);
    m_box = nullptr;
}
