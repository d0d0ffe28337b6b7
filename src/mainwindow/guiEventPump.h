#ifndef GUIEVENTPUMP_H
#define GUIEVENTPUMP_H

// True while MainWindow::processGUIEvents runs pending events for a GUI-thread
// loop that waits on a worker; work that must not start inside such a pass
// checks it.
extern bool g_insideProcessGUIEvents;

#endif
