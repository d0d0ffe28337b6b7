#ifndef SCRIPTHOOKSMANAGER_H
#define SCRIPTHOOKSMANAGER_H

#include "scripttools/ScriptEventTreeNode.h"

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

    // Reads the hooks file into a fresh tree; false when it is missing or not
    // valid JSON (every event then has no scripts). A listed script that is
    // missing is reported and kept, marked missing.
    bool load();
    // Writes the tree to the hooks file, replacing it only once it is whole
    // and making its folder when missing; false (with an ERROR and a box)
    // when it cannot be written.
    bool save() const;

private:
    std::unique_ptr<ScriptEventTreeNode> m_root;
};

// The hooks, from start-up to shutdown; null in the command-line mode.
extern ScriptHooksManager* g_scriptHooksManager;

// The errors of hook scripts that are not there: a hooks file may name
// thousands; summarised while one file is read or one event runs.
struct LogKind;
extern const LogKind g_missingHookScripts;

#endif
