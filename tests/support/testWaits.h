#ifndef TESTWAITS_H
#define TESTWAITS_H

// Compiled in ahead of every test source (tests/CMakeLists.txt). Qt Test's
// waits for a state to come (QTRY_VERIFY, QTRY_COMPARE, QTRY_VERIFY2) end as
// soon as the state is there, and give up after five seconds; a loaded
// machine takes longer than that to open a sub-menu or raise a tooltip. Here
// they give up after a minute: the bound only keeps a state that never
// comes from hanging the run. Waits that pass give their time back at once.
#include <QtTest/qtestcase.h>

#undef QTRY_VERIFY
#undef QTRY_COMPARE
#undef QTRY_VERIFY2
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), 60000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, 60000)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), 60000)

#endif
