/*
 * Defines the editor views' switches, each starting out as permitting.
 */
#include "views/editorViewSwitches.h"

bool g_enableRedrawingOfEditorViews = true;
bool g_enableClosingOfEditorViews = true;
bool g_allowItemDelete = true;
