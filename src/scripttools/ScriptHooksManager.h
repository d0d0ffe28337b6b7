#ifndef SCRIPTHOOKSMANAGER_H
#define SCRIPTHOOKSMANAGER_H

#include "app/fileStamp.h"
#include "scripttools/ScriptEventTreeNode.h"

#include <QStringList>

#include <array>
#include <memory>

// Which script files run on which hook event, in their order: a root with the
// twenty event nodes and, under each, its script nodes. Read from and written
// to the hooks file "config/scripthooks.json".
class ScriptHooksManager
{
public:
    static const char* const s_hooksFile;

    // A root without events: every lookup fails until load or refreshEntries.
    ScriptHooksManager();

    ScriptEventTreeNode* getEventTreeRootNode() const { return m_root.get(); }
    int getEventCount() const { return SHE_MAX; }
    // Null for SHE_MAX, values outside the events and before the first refresh.
    ScriptEventTreeNode* getEventNode(_scriptHookEventType type) const;
    // Whether the event has a script that can run: one not missing when the
    // hooks were loaded, or one whose file has come back since.
    bool hasRunnableScript(_scriptHookEventType type) const;
    // A new tree of twenty empty events.
    void refreshEntries();

    // The script files of each event, in running order, by event.
    using EventScripts = std::array<QStringList, SHE_MAX>;

    // Reads the hooks file into a fresh tree; false when it is missing or not
    // valid JSON (every event then has no scripts). A listed script that is
    // missing is reported and kept, marked missing. What it read (nothing
    // for a file it could not read) is the version kelp knows.
    bool load();

    // The hooks file as it is now, against the version kelp last read or
    // wrote: Known when it is that version, Changed (with its scripts) when
    // another program or kelp wrote it since, Unreadable (with the reason)
    // when it is there but cannot be read, whether kelp could not read it at
    // start or another writer left it so.
    enum class FileState { Known, Changed, Unreadable };
    struct FileVersion
    {
        FileState state = FileState::Known;
        FileStamp stamp;
        EventScripts scripts;
        QString reason;
        // Where replacing an unreadable file keeps its text.
        QString keptAs;
    };
    FileVersion fileNow() const;
    // Joins a Changed version with the tree: each event's scripts become
    // mergeHookScripts of the version kelp knew, the tree's and the file's,
    // and the file's version becomes the one kelp knows.
    void mergeFile(const FileVersion& file);

    // Writes the tree to the hooks file, replacing it only once it is whole
    // and making its folder when missing; with keepUnreadable, the file there
    // is kept first as fileNow().keptAs, and is not replaced when it cannot
    // be. False (with an ERROR and a box) when nothing was written. What it
    // wrote is then the version kelp knows.
    bool save(bool keepUnreadable = false);

private:
    EventScripts treeScripts() const;
    // A fresh tree of the scripts.
    void buildTree(const EventScripts& scripts);

    std::unique_ptr<ScriptEventTreeNode> m_root;
    // The version of the file kelp last read or wrote, and what it held.
    FileStamp m_knownStamp;
    EventScripts m_knownScripts;
    bool m_knownReadable = true;
};

// The hooks, from start-up to shutdown; null in the command-line mode.
extern ScriptHooksManager* g_scriptHooksManager;

// The errors of hook scripts that are not there: a hooks file may name
// thousands; summarised while one file is read or one event runs.
struct LogKind;
extern const LogKind g_missingHookScripts;

#endif
