#ifndef SCRIPTQUESTIONS_H
#define SCRIPTQUESTIONS_H

#include "app/scriptQuestion.h"

// Puts a running script's question to the user in its dialog: the system's
// open-file dialog, or the script query dialogs ("Numeric value", "Vector
// value", "String value", "Confirm"), parented to the main window. Widgets
// live on the GUI thread: called from another thread, it asks the GUI thread
// to show the dialog and waits for the answer (the GUI thread must be running
// events meanwhile, as it does while it waits for a script job). False when
// the process has no GUI.
bool askScriptQuestionInDialog(const ScriptQuestion& question, ScriptAnswer& answer);

#endif
