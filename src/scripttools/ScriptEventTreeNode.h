#ifndef SCRIPTEVENTTREENODE_H
#define SCRIPTEVENTTREENODE_H

#include "scripting/scriptHookEvents.h"

#include <QString>

#include <vector>

// A node of the script hooks tree: the root (no parent), an event node under
// it, or a script node (a leaf) under an event, in running order. Root and
// script nodes have the type SHE_MAX. A node owns its children.
class ScriptEventTreeNode
{
public:
    explicit ScriptEventTreeNode(_scriptHookEventType type);
    explicit ScriptEventTreeNode(const QString& scriptFile);
    ~ScriptEventTreeNode();
    ScriptEventTreeNode(const ScriptEventTreeNode&) = delete;
    ScriptEventTreeNode& operator=(const ScriptEventTreeNode&) = delete;

    _scriptHookEventType type() const { return m_type; }
    ScriptEventTreeNode* parent() const { return m_parent; }
    int childCount() const { return int(m_children.size()); }
    // Null outside 0 .. childCount() - 1.
    ScriptEventTreeNode* child(int index) const;
    // The node's index among its parent's children.
    int row() const;

    const QString& scriptfile() const { return m_scriptFile; }
    void setScriptName(const QString& name) { m_scriptName = name; }
    // The header name, else the file path.
    QString scriptname() const { return m_scriptName.isEmpty() ? m_scriptFile : m_scriptName; }
    // A script node whose file was missing when the hooks were loaded: kept,
    // so that saving writes it back; a run reports it and passes over it.
    bool isMissing() const { return m_missing; }
    void setMissing(bool missing) { m_missing = missing; }

    void addChild(ScriptEventTreeNode* node);
    // Deletes the node when it is a child; anything else is left alone.
    void removeChild(ScriptEventTreeNode* node);
    void clear();
    bool canMove(int offset) const;
    // Swaps with the sibling offset places away, when canMove(offset).
    void move(int offset);
    // The name from the file's "Name:" header; false when the file is
    // missing or unreadable (the name then stays).
    bool setNameFromContentsOfScriptFile();

private:
    _scriptHookEventType m_type;
    QString m_scriptFile;
    QString m_scriptName;
    ScriptEventTreeNode* m_parent = nullptr;
    std::vector<ScriptEventTreeNode*> m_children;
    bool m_missing = false;
};

#endif
