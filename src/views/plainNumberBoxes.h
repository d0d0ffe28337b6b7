#ifndef PLAINNUMBERBOXES_H
#define PLAINNUMBERBOXES_H

class QWidget;

// The one rule of every number box, whatever the desktop's language: the spin
// boxes of the widget (itself or inside it) show their numbers with the point
// and never a thousands separator, and take the point; a box for fractions
// also takes the decimal comma of a language that writes one, as the point.
// Neither is ever read as a thousands separator, so what is typed is never
// multiplied. The property cells read by the same rule (app/numberText.h).
void usePlainNumbers(QWidget* widget);

#endif
