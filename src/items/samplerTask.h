#ifndef SAMPLERTASK_H
#define SAMPLERTASK_H

#include <QString>

#include <functional>

// Called about every 100 ms while a sampler analysis runs, with the poll
// count from 0 and the waiting text; the main window installs one that shows
// the waiting dialog and keeps its log alive. Null (the default) runs the
// analysis on the calling thread without polling.
extern void (*g_samplerWaitPoll)(int poll, const QString& text);

// Runs work; with a poll hook on a worker thread while the caller polls.
void runSamplerTask(const QString& text, const std::function<void()>& work);

#endif
