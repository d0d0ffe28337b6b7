#ifndef BUILDTIME_H
#define BUILDTIME_H

#include <QString>

// When the running executable was linked, in UTC; empty for programs linked
// without a stamp (the tests).
QString buildTimeText();

#endif
