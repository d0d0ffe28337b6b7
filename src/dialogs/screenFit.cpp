/*
 * Computes a frame that fits the screen's available area by rectangle arithmetic alone, then
 * applies it to the window.
 */
#include "dialogs/screenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QRect fittedInto(const QRect& frame, const QRect& available)
{
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    // QRect::right() is left + width - 1, hence the + 1: on 0..1919 a frame 800 wide starts at
    // 1120 at most. The size limit above keeps the bounds in order.
    fitted.moveLeft(qBound(available.left(), fitted.left(), available.right() - fitted.width() + 1));
    fitted.moveTop(qBound(available.top(), fitted.top(), available.bottom() - fitted.height() + 1));
    return fitted;
}

namespace {
QScreen* screenOf(QWidget* window)
{
    if (!window->isVisible() && window->parentWidget())
        return window->parentWidget()->window()->screen();
    if (QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center()))
        return screen;
    return QGuiApplication::primaryScreen();
}
} // namespace

void fitToAvailableScreen(QWidget* window)
{
    QScreen* screen = screenOf(window);
    if (!screen)
        return;
    // The frame the window manager adds is known once the window was shown.
    const QRect frame = window->frameGeometry();
    const QSize decoration = frame.size() - window->size();
    const QRect fitted = fittedInto(frame, screen->availableGeometry());
    // resize() excludes the window frame while move() places the frame's corner, so only the size
    // loses the decoration.
    window->resize(fitted.size() - decoration);
    if (window->testAttribute(Qt::WA_Moved))
        window->move(fitted.topLeft());
}
