#include "mainwindow/KeyboardBackAfterBox.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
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
    if (!box || !box->isWindow() || !box->isModal())
        return false;
    // The window the box was over: a dialog of the window's, or the window.
    QPointer<QWidget> over = box->parentWidget() ? box->parentWidget()->window() : m_window;
    // Once the box is gone and the loop it ran has returned; with a window
    // manager the keyboard may be back by then.
    QTimer::singleShot(0, this, [this, over] { giveBackTo(over && over->isVisible() ? over.data() : m_window); });
    return false;
}

void KeyboardBackAfterBox::giveBackTo(QWidget* window)
{
    const QWidget* active = QApplication::activeWindow();
    const QWidget* modal = QApplication::activeModalWidget();
    if ((active && active->isVisible()) || (modal && modal != window) || QApplication::activePopupWidget()
        || !window->isVisible() || window->isMinimized())
        return;
    window->activateWindow();
}
