#ifndef NUMBERTEXT_H
#define NUMBERTEXT_H

#include <QString>

// Numbers typed by a person or handed over by a script: white space around
// them is allowed; the notation of the user's locale is tried first, then the
// plain one (a point as decimal separator). Digit grouping is never read, so
// a plain text such as "1.000" means the same under every locale. False, and
// the value untouched, for anything else.

// An optional sign and decimal digits within the signed 32-bit range.
bool readIntegerText(const QString& text, int& value);
// Decimal or exponent notation with a finite single-precision value.
bool readRealText(const QString& text, float& value);

// The decimal separator of the user's locale, which the readers above take
// besides the point.
QChar userDecimalPoint();

#endif
