#ifndef KEYBOARDBACKAFTERBOX_H
#define KEYBOARDBACKAFTERBOX_H

#include <QObject>

class QWidget;

// A window manager gives the keyboard back to the window when a box or
// dialog over it closes; on a display without one the keyboard stays with
// no window of the program, so the window's keys (Shift+Space's quick export,
// Ctrl+S) reach the focused view as plain keys until a click. When a modal
// box over the window closes and no window of the program is active, the
// window is made active again, which gives the keyboard back to the widget
// that had it; when the display already gives it the keyboard, the display
// is asked to say so to the toolkit.
class KeyboardBackAfterBox : public QObject
{
public:
    // Watches every box of the application.
    explicit KeyboardBackAfterBox(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void giveBack();

    QWidget* m_window;
};

#endif
