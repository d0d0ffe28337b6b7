#ifndef SCREENFIT_H
#define SCREENFIT_H

#include <QRect>

class QWidget;

// Stored window sizes and positions come from another session, perhaps on a
// monitor no longer attached, or from a hand-edited settings file: a window
// larger than its screen hides its buttons, and one the size of the toolkit's
// limit exhausts the drawing buffer.

// frame made to fit available: no larger, then moved the least distance that
// puts it wholly inside.
QRect fittedInto(const QRect& frame, const QRect& available);

// Shrinks the top-level window to the available area of its screen (its
// parent's while it is not shown, the one under its centre, else the primary)
// and, when its position was set (Qt::WA_Moved), moves it inside; a dialog
// without one is placed by the toolkit, inside its screen.
void fitToAvailableScreen(QWidget* window);

#endif
