#ifndef SCRIPTEDITORHOST_H
#define SCRIPTEDITORHOST_H

#include "scripttools/ScriptLibraryPanel.h"

class EditorView;

// The script panel's window as the script editor sees it: besides the
// library's view of the panel, what the editor asks of the editor view whose
// scene script it shows. The window installs itself.
class ScriptEditorHost : public ScriptLibraryPanel
{
public:
    // The scene script of the view's document.
    virtual QString viewScriptText(EditorView* view) = 0;
    // The panel's text becomes the scene script of the view's document.
    virtual void storeViewScriptText(EditorView* view) = 0;
    // The user edited the view's scene script in the panel.
    virtual void viewScriptTextChanged(EditorView* view) = 0;
    // Compiles the panel's text with the view's document and shows the outcome.
    virtual void updateViewScriptStatus(EditorView* view) = 0;
};

#endif
