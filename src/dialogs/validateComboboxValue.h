#ifndef VALIDATECOMBOBOXVALUE_H
#define VALIDATECOMBOBOXVALUE_H

#include "document/CustomProperty.h"

#include <QString>

// Whether an option text suits the value type: a whole int, a finite float,
// any string, two finite floats split by a comma for vec2, four floats or
// six hex digits for color; never for bool or an unknown type. What this
// takes, the inspector takes when the option is chosen.
bool validateComboboxValue(_customPropertyType type, const QString& text);

#endif
