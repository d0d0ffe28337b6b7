#ifndef EDITORVIEWSWITCHES_H
#define EDITORVIEWSWITCHES_H

// Process-wide switches the editor views honour; each is true at rest. Only
// the GUI thread sets them, and whoever clears one restores the value it
// found, so nested holders work.

// While false, editor views draw nothing (e.g. while a rebuild changes the world).
extern bool g_enableRedrawingOfEditorViews;
// While false, an editor view refuses to close.
extern bool g_enableClosingOfEditorViews;
// While false, the editor view's delete command deletes nothing.
extern bool g_allowItemDelete;

#endif
