#ifndef SCRIPTDIALOGS_H
#define SCRIPTDIALOGS_H

// True while a script query dialog or the cursor-position prompt is open.
extern bool g_showingScriptDialog;

#endif
