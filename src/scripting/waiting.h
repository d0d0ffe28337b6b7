#ifndef WAITING_H
#define WAITING_H

#include <QString>

class WaitingDialog;

// The waiting dialog of long jobs, one at a time, a child of the main window.
// Widgets belong to the GUI thread of the interactive window: without a main
// window, in the command-line mode or off the GUI thread these do nothing and
// getWaitingDialog gives null, so a worker's own wait may call them freely.
// Long work reaches them through the user interface (beginWaiting, ...).

// Makes the dialog when there is none and pushes the label; does not show it.
// A cancellable label shows the Cancel button while it is on top.
WaitingDialog* getWaitingDialog(const QString& label, bool cancellable = false);
// Shows it once; later calls do nothing until it is released.
void showWaitingDialog();
// Pops the newest label; with none left the dialog goes.
void releaseWaitingDialog();

// The Cancel button's request to the running script job, which aborts at its
// next line; any thread may ask. A job clears it when it starts.
void requestScriptCancel();
bool scriptCancelRequested();
void clearScriptCancelRequest();

#endif
