#ifndef SCRIPTWORKER_H
#define SCRIPTWORKER_H

#include <functional>

// The thread script jobs run on: one for the whole program, made at the first
// job and kept, since a thread per job would cost more than a short job's
// work. Jobs run one at a time (the one-script lock); the caller waits on the
// job's own signal.
void runOnScriptWorker(std::function<void()> job);

#endif
