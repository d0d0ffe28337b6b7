#ifndef COLORTEXT_H
#define COLORTEXT_H

#include <QColor>
#include <QString>

// A colour tint typed as text: "r,g,b,a" with integers 0 to 255, or with a
// decimal point as fractions 0 to 1; or six hex digits with or without "#".
// Anything else, and channels out of range, give an invalid colour.
QColor colorFromTintText(const QString& text);

// False, with a WARNING naming text, for an invalid colour: a tint that no
// text form accepted is refused instead of being stored as black.
bool acceptTintColor(const QColor& color, const QString& text);

#endif
