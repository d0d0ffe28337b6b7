#ifndef PROCESS_H
#define PROCESS_H

class QMutex;
class QThread;

// State of the whole process: set by start-up and by whoever holds a switch,
// read by every layer. The mode flags and objects are defined here, below
// everything, so that the model can ask for them without knowing start-up.

// Switches of the command-line mode; all stay false in the interactive mode.
extern bool g_nonInteractive;
extern bool g_niVerbose;
extern bool g_niQuiet;

// Objects of the interactive mode. All stay null in the command-line mode,
// and the two mutexes also until start-up has made them; code that uses them
// tests for null first.
extern QThread* g_mainThread;
extern QMutex* g_textAreaMutex;                      // recursive
extern QMutex* g_currentScriptContextDocumentMutex; // recursive

// True on the thread that owns the GUI (the application's thread before
// start-up has named one).
bool isOnGuiThread();

// Switches the editor views and the model honour; each is true at rest (false
// for the two "inside" flags). Only the GUI thread sets them, and whoever sets
// one restores the value it found, so nested holders work.

// While false, editor views draw nothing (e.g. while a rebuild changes the world).
extern bool g_enableRedrawingOfEditorViews;
// While false, an editor view refuses to close.
extern bool g_enableClosingOfEditorViews;
// While false, the editor view's delete command deletes nothing.
extern bool g_allowItemDelete;
// True while a GUI-thread loop that waits on a worker runs pending events;
// work that must not start inside such a pass checks it.
extern bool g_insideProcessGUIEvents;
// True while the script editor compiles its text for the live error check;
// long analyses (the sampler pipeline) do nothing meanwhile.
extern bool g_doingScriptAutocompile;
// True while a script runs or the main window closes: the item list and the
// inspector neither paint nor lay out a tree that may be changing.
extern bool g_preventPaintEventsForModelDisplays;
// Set by the main window once it has begun to close for good: timers that
// would still fire (the player's steps) do nothing.
extern bool g_shuttingDown;
// Set by the workspace while a view closes: no action state updates and no
// compile of the script panel meanwhile.
extern bool g_disableUpdateAllToolbarStatus;

#endif
