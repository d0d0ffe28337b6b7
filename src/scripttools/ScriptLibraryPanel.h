#ifndef SCRIPTLIBRARYPANEL_H
#define SCRIPTLIBRARYPANEL_H

#include <QString>
#include <QStringList>

// The script panel as the library sees it: the window that shows the library
// installs itself, so the library never reaches up to it.
class ScriptLibraryPanel
{
public:
    virtual ~ScriptLibraryPanel() = default;

    // The text of the panel's editor.
    virtual QString getScriptText() const = 0;

    virtual void refreshScriptLibraryCombobox() = 0;
    // Selects the library's active entry, which shows it in the editor.
    virtual void selectCurrentScriptLibraryEntryInCombobox() = 0;
    virtual void updateScriptLibraryComboboxNames() = 0;
    virtual void updateScriptLibraryButtons() = 0;

    // Dialogs; an empty answer means cancelled.
    virtual QStringList askScriptFilesToOpen(const QString& caption, const QString& folder,
                                             const QString& filter) = 0;
    virtual QString askScriptFileToSave(const QString& caption, const QString& folder,
                                        const QString& filter) = 0;
    // True for "Overwrite".
    virtual bool askOverwriteOpenScript(const QString& title, const QString& text) = 0;
    // Before a save replaces a file another writer changed since the library
    // read or wrote it; true for replacing the version on disk.
    virtual bool askToReplaceChangedScriptFile(const QString& path) = 0;
    virtual void showScriptSaveFailure(const QString& title, const QString& text) = 0;

    // The compile-status button around a compile of a library script.
    virtual void setScriptCompileStatusButton_StartCompile() {}
    virtual void setScriptCompileStatusButton_EndCompile() {}
    virtual void setScriptCompileStatusButtonIcon(const QString& path) { Q_UNUSED(path) }
};

#endif
