/*
 * Keeps an ordered tree whose links run both ways: addChild sets the parent pointer and the list
 * entry together, while removeChild and clear delete nodes, whose destructors delete their own
 * children in turn. A node does not store its position; row() finds it in the parent's list, and
 * canMove and move build on that. A script node can also take its display name from its file.
 */
#include "scripttools/ScriptEventTreeNode.h"

#include "app/Log.h"
#include "app/fileRead.h"
#include "scripttools/ScriptLibraryEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <cassert>

ScriptEventTreeNode::ScriptEventTreeNode(_scriptHookEventType type) : m_type(type) {}

ScriptEventTreeNode::ScriptEventTreeNode(const QString& scriptFile) : m_type(SHE_MAX), m_scriptFile(scriptFile) {}

ScriptEventTreeNode::~ScriptEventTreeNode()
{
    clear();
}

ScriptEventTreeNode* ScriptEventTreeNode::child(int index) const
{
    return index >= 0 && index < childCount() ? m_children[size_t(index)] : nullptr;
}

int ScriptEventTreeNode::row() const
{
    if (!m_parent)
        return 0;
    const auto& siblings = m_parent->m_children;
    const auto found = std::find(siblings.begin(), siblings.end(), this);
    assert(found != siblings.end() && "ScriptHooksManager: node missing from its parent");
    return int(found - siblings.begin());
}

void ScriptEventTreeNode::addChild(ScriptEventTreeNode* node)
{
    // Takes ownership. The node must not be in another parent's list, or both would delete it.
    node->m_parent = this;
    m_children.push_back(node);
}

void ScriptEventTreeNode::removeChild(ScriptEventTreeNode* node)
{
    const auto found = std::find(m_children.begin(), m_children.end(), node);
    if (found == m_children.end())
        return;
    m_children.erase(found);
    delete node;
}

void ScriptEventTreeNode::clear()
{
    for (ScriptEventTreeNode* node : m_children)
        delete node;
    m_children.clear();
}

bool ScriptEventTreeNode::canMove(int offset) const
{
    if (!m_parent)
        return false;
    const int target = row() + offset;
    // Of three siblings, row 0 with offset -1 gives -1 and row 2 with offset 1 gives 3; both are
    // refused.
    return target >= 0 && target < m_parent->childCount();
}

void ScriptEventTreeNode::move(int offset)
{
    if (!canMove(offset))
        return;
    const int from = row();
    // Just the pointers change places, so pointers to either node held elsewhere stay valid.
    std::swap(m_parent->m_children[size_t(from)], m_parent->m_children[size_t(from + offset)]);
}

bool ScriptEventTreeNode::setNameFromContentsOfScriptFile()
{
    if (!QFileInfo::exists(m_scriptFile)) {
        g_log.log(LL_WARNING, QObject::tr("Could not find file: '%1'").arg(m_scriptFile));
        return false;
    }
    QByteArray bytes;
    QString refusal;
    // On refusal the function returns before m_scriptName is touched.
    if (readRegularFile(m_scriptFile, g_maxScriptFileBytes, bytes, refusal) != FileRefusal::None) {
        g_log.log(LL_WARNING, refusal);
        return false;
    }
    QString name;
    QStringList tags;
    ScriptLibraryEntry::findNameAndTagsInScriptFile(QString::fromUtf8(bytes), name, tags);
    m_scriptName = name;
    return true;
}
