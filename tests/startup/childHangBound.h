#ifndef CHILDHANGBOUND_H
#define CHILDHANGBOUND_H

// How long a child of a test may run before the test counts it as hung:
// only a guard, since the tests wait for the child's end. A child built with
// the sanitizers, on a busy machine, takes minutes over a large scene.
constexpr int s_childHangMs = 15 * 60 * 1000;

#endif
