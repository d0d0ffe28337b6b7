#ifndef SCRIPTLIBRARY_H
#define SCRIPTLIBRARY_H

#include "app/FolderChangeWatch.h"
#include "items/AddressSet.h"
#include "scripttools/ScriptLibraryEntry.h"

#include <QDateTime>
#include <QHash>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <sys/types.h>
#include <vector>

class EditorDocument;
class ScriptLibraryPanel;

// A script file found below the library folder.
struct FoundScript
{
    // Absolute, through the folders as they were walked.
    QString path;
    // Canonical: the same string where no link was passed.
    QString key;
    // Invalid when the file went between the listing and the look at it.
    QDateTime modified;
};

// Appends the absolute paths of the script files (*.ks, any case) below the
// folder, depth first in name order (case-sensitive, files and folders
// mixed), to the list. Hidden names are skipped; a folder already entered
// (by its canonical path) is not entered again, so link loops end.
void findScriptsInLibrary(const QString& folder, QStringList& list);
// The same with each file's canonical path and modification time; each
// folder is put under the watch, if given, before it is read.
void findScriptsInLibrary(const QString& folder, std::vector<FoundScript>& found, FolderChangeWatch* watch = nullptr);

// The interactive program's collection of script files: those found below the
// library folder (g_scriptLibraryFolder; when relative and missing from the
// working folder, the copy shipped beside the program), those opened from elsewhere and the
// untitled ones not saved yet. Opened and new scripts come first, the scan's
// in the order they were first found.
class ScriptLibrary
{
public:
    ScriptLibrary();
    ~ScriptLibrary();
    ScriptLibrary(const ScriptLibrary&) = delete;
    ScriptLibrary& operator=(const ScriptLibrary&) = delete;

    // Not owned; null leaves the library silent and answers every dialog with cancel.
    void setPanel(ScriptLibraryPanel* panel) { m_panel = panel; }

    void setActiveEntry(ScriptLibraryEntry* entry) { m_activeEntry = entry; }
    ScriptLibraryEntry* getActiveEntry() const { return m_activeEntry; }

    // One file, one entry: paths of an existing file compare canonically.
    ScriptLibraryEntry* getEntryByFile(const QString& path) const;
    int getEntryCount() const { return int(m_entries.size()); }
    ScriptLibraryEntry* getEntry(int index) const;
    int getEntryCount_realSavedEntriesOnly() const;
    ScriptLibraryEntry* getEntry_realSavedEntriesOnly(int index) const;
    // Every entry in list order is appended; the tag filter is the caller's.
    int getEntries(const QStringList& tags, std::vector<ScriptLibraryEntry*>& out) const;
    const QSet<QString>& allTags() const { return m_allTags; }
    bool hasUnsavedScripts() const;

    // An entry already open is read again when its file changed and it has no edits.
    ScriptLibraryEntry* openFile(const QString& path);
    // Reads the entry's file again when another writer changed it since it
    // was last read or written here, unless the entry holds unsaved edits;
    // true when it did.
    bool readAgainIfChanged(ScriptLibraryEntry* entry);
    void doNew();
    void doOpen();
    // A file another writer changed since it was last read or written here
    // is replaced only when the panel says so; otherwise the entry stays unsaved.
    void doSave();
    // Written through a temporary file, so a failed write leaves the old one whole.
    bool saveFile(const ScriptLibraryEntry* entry, const QString& path);
    // Rescans the library folder: new files are appended, changed ones
    // reloaded unless they hold unsaved edits; the same for files opened
    // from elsewhere. The tag set is rebuilt when an entry came or was read
    // again since it was last built. The walk is skipped while the folder
    // watch reports nothing changed below it.
    void refreshEntries();
    // Rebuilds the tag set and drops chosen filter tags no entry carries.
    void updateAllTagsList();
    void onScriptTextChanged();
    // Compiles the active entry with the library's own document, for the
    // compile status while no editor view is open.
    void updateScriptStatus();

    static QString getUntitledName();
    static int s_untitledNameCounter;

private:
    // Where the open and save dialogs start: the folder last used, else the library's.
    static QString dialogFolder();
    void setEntryFile(ScriptLibraryEntry* entry, const QString& path);
    void setEntryFile(ScriptLibraryEntry* entry, const QString& path, const QString& key);
    QString fileKey(const QString& path) const;
    void dropUnknownChosenTags();
    // Entries the folder scan does not cover (opened from elsewhere) read
    // again where their files changed; true when one was.
    bool readOutsideEntriesAgain();
    // The end of every rescan: the combobox and the tag set.
    void finishRefresh(bool changed);

    std::vector<std::unique_ptr<ScriptLibraryEntry>> m_entries;
    ScriptLibraryEntry* m_activeEntry = nullptr;
    // The file's canonical path (or the path itself while there is no file) to its entry.
    QHash<QString, ScriptLibraryEntry*> m_byFile;
    // Dropped by an overwrite; the editor may still show them.
    std::vector<std::unique_ptr<ScriptLibraryEntry>> m_dropped;
    QSet<QString> m_allTags;
    // An entry was opened since the tag set was built; a rescan that finds
    // nothing new then still rebuilds it.
    bool m_allTagsStale = false;
    // The library folder by its path and by what the path leads to: a
    // retargeted link is another folder. A null path when it cannot be found.
    struct FolderIdentity
    {
        QString path;
        dev_t device = 0;
        ino_t inode = 0;

        static FolderIdentity of(const QString& folder);
        bool operator==(const FolderIdentity& other) const
        {
            return path == other.path && device == other.device && inode == other.inode;
        }
    };

    // What the last rescan saw, so the next can tell nothing changed.
    FolderChangeWatch m_watch;
    // The entries the last walk found; compared, never followed.
    AddressSet<ScriptLibraryEntry> m_scanned;
    bool m_rescanSettled = false;
    FolderIdentity m_rescannedFolder;
    ScriptLibraryPanel* m_panel = nullptr;
    // Made at the first compile: most runs never need it.
    std::unique_ptr<EditorDocument> m_privateDocument;
    // A compile pumps events, so another may start inside it.
    QRecursiveMutex m_mutex;
};

// The library, from start-up to shutdown; null in the command-line mode.
extern ScriptLibrary* g_scriptLibrary;

#endif
