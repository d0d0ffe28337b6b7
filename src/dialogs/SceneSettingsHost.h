#ifndef SCENESETTINGSHOST_H
#define SCENESETTINGSHOST_H

class EditorDocument;
class EditorView;
class QString;
class QStringList;

// What the scene settings dialog asks of the window that opens it. The main
// window implements it; tests give a recording stand-in. GUI thread only.
class SceneSettingsHost
{
public:
    virtual ~SceneSettingsHost() = default;

    // Retitles the sub-windows of the document, or of every document for null.
    virtual void updateWindowTitles(EditorDocument* doc) = 0;
    // Loads again the filter scripts of every open scene whose files or names changed.
    virtual void checkDataPullScriptFilesForUpdates() = 0;
    // Opens the files in the script panel, the last one shown.
    virtual void openScriptFiles(const QStringList& paths) = 0;
    // One step back (or forward) in the view's own undo history, as Undo
    // does; false when there is none or it is refused (a job is running).
    virtual bool stepUndoHistory(EditorView* view, bool forward) = 0;
};

#endif
