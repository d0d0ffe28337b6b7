#ifndef SCRIPTLISTROLES_H
#define SCRIPTLISTROLES_H

#include <QVariant>

// The roles that every row of the hooks dialog's two lists answers alike:
// what's this, font, alignment, colours, size and check state. False for any
// other role, which the model answers itself.
bool scriptListCommonRole(int role, QVariant& value);

#endif
