#ifndef STARTUP_H
#define STARTUP_H

#include <functional>

class MainWindow;
class QMutex;
class QThread;

// The steps of main, in the order main runs them.

// Fresh log file "kelp.log" at DEBUG, settings read and written back, and the
// random generator seeded; before the application object exists.
void prepareLogAndSettings();
// The warnings of the settings in prepareLogAndSettings reached the log file
// alone: once the mode is chosen, they go to the log panel or to standard
// error as well (each once).
void repeatSettingsWarnings();
// Drops the toolkit's notice that XDG_RUNTIME_DIR is not set, which the
// application object prints before the mode is known; every other toolkit
// message goes to the handler installed before. Before the application object.
void installToolkitMessageFilter();
// The first library path becomes the "lib" folder beside the executable, or the
// executable's folder when there is none, ahead of the toolkit's own folders.
void setupLibraryPaths();
// From the banner to the reopening of the last session, once the main window
// is shown.
void startSubsystems(MainWindow& window);
// Runs the event loop inside the main exception trap and returns the exit code,
// 1 when an exception ended it.
int runMainLoop(const std::function<int()>& eventLoop);
// Deletes the mutexes, the hooks manager and the script library, in that order,
// and clears their globals.
void shutDownSubsystems();

#endif
