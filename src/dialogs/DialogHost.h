#ifndef DIALOGHOST_H
#define DIALOGHOST_H

class EditorDocument;

// What the dialogs ask of the window that opens them: the refreshes that make
// a changed preference show at once. The main window implements it; tests
// give a recording stand-in. GUI thread only.
class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // Repaints every view of the document, or of every document for null.
    virtual void redrawAllViews(EditorDocument* doc) = 0;
    // Rebuilds the property inspector of the active view.
    virtual void updateInspectorDataChanged() = 0;
    // Retitles the sub-windows of the document, or of every document for null.
    virtual void updateWindowTitles(EditorDocument* doc) = 0;
    // Stop the refresh timer and, when on, start it with the interval preference.
    virtual void setAutoRefreshImagesStatus(bool on) = 0;
    virtual void setAutoRefreshObjectsStatus(bool on) = 0;
    virtual void updateAllToolbarStatusFromActiveSubwindow() = 0;
    // Applies the panel fonts and resets the name labels of every view.
    virtual void updateFonts() = 0;
    // Switches the script editor's highlighting to the preference.
    virtual void scriptSyntaxHighlightingChanged() = 0;
    virtual void setNativeMenuBar(bool native) = 0;
};

#endif
