/*
 * Defines the shared flag for open script prompts, initially off.
 */
#include "scripttools/scriptDialogs.h"

bool g_showingScriptDialog = false;
