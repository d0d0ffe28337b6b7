#ifndef SAMPLERTASK_H
#define SAMPLERTASK_H

#include <QString>

#include <functional>

// Runs work on a worker while the caller pumps the user interface with the
// waiting text when the interface pumps while waiting (the window's GUI
// thread); otherwise in place.
void runSamplerTask(const QString& text, const std::function<void()>& work);

#endif
