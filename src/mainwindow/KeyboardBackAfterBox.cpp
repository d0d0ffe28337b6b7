#include "mainwindow/KeyboardBackAfterBox.h"

#include "mainwindow/displayKeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

KeyboardBackAfterBox::KeyboardBackAfterBox(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

bool KeyboardBackAfterBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Hide)
        return false;
    auto* box = qobject_cast<QWidget*>(watched);
    // A box over the window itself; one over a dialog of the window's leaves
    // the keyboard to that dialog's own handling.
    if (box && box->isWindow() && box->isModal() && (!box->parentWidget() || box->parentWidget()->window() == m_window))
        // Once the box is gone and the loop it ran has returned; with a
        // window manager the keyboard may be back by then.
        QTimer::singleShot(0, this, &KeyboardBackAfterBox::giveBack);
    return false;
}

void KeyboardBackAfterBox::giveBack()
{
    const QWidget* active = QApplication::activeWindow();
    if ((active && active->isVisible()) || QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || !m_window->isVisible() || m_window->isMinimized())
        return;
    m_window->activateWindow();
    // Given back to the window by another program while the box was up, the
    // keyboard may be the window's already: the toolkit passed it on to the
    // box and the display refused that (the request's time was older than
    // the other program's). Asked for where it is, the display sends no focus
    // change, so the toolkit would take no window for active and the window's
    // shortcuts (Ctrl+S) would do nothing until a menu took the keyboard and
    // gave it back. The display is made to send the change.
    resendDisplayKeyboardIfWith(quint64(m_window->winId()));
}
