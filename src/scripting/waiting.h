#ifndef WAITING_H
#define WAITING_H

#include <QString>

class WaitingDialog;

// The waiting dialog of long jobs, one at a time, a child of the main window.
// Widgets belong to the GUI thread of the interactive window: without a main
// window, in the command-line mode or off the GUI thread these do nothing and
// getWaitingDialog gives null, so a worker's own wait may call them freely.

// Makes the dialog when there is none and pushes the label; does not show it.
WaitingDialog* getWaitingDialog(const QString& label);
// Shows it once; later calls do nothing until it is released.
void showWaitingDialog();
// Pops the newest label; with none left the dialog goes.
void releaseWaitingDialog();

// One poll of a GUI-thread wait for a worker, made about every 100 ms with the
// count from 0: at the fifth the dialog shows, so short jobs never flash it;
// then the queued log lines reach their panels and pending events run once.
// Elsewhere (see above) it does nothing, and the waiting thread only waits.
void pumpWhileWaiting(int poll);

#endif
