#ifndef SPACEKEYTOVIEWUNDERMOUSE_H
#define SPACEKEYTOVIEWUNDERMOUSE_H

#include <QObject>

class QWidget;

// The space bar opens the action menu of the editor view under the mouse,
// wherever the keyboard focus is in the window: after a click in a panel the
// user rests the mouse on the scene and presses it. The view takes the focus
// as a click would give it, so the key's release reaches it too. A widget
// that takes typed text keeps its blanks, and a menu or dialog on top keeps
// the key.
class SpaceKeyToViewUnderMouse : public QObject
{
public:
    // Watches every key press of the application for the window's widgets.
    explicit SpaceKeyToViewUnderMouse(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

#endif
