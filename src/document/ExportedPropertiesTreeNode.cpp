/*
 * Builds a tree whose nodes link themselves into their parent and delete their subtree with them,
 * and cuts identifiers down to their last component.
 */
#include "document/ExportedPropertiesTreeNode.h"

#include <algorithm>
#include <cassert>

// The name argument goes into path only; the name member takes displayName.
ExportedPropertiesTreeNode::ExportedPropertiesTreeNode(ExportedPropertiesTreeNode* parent, int type,
                                                       std::string name, std::string displayName)
    : type(type),
      path(parent ? parent->path + "/" + QString::fromStdString(name) : QString::fromStdString(name)),
      name(QString::fromStdString(displayName)),
      parent(parent)
{
    // The parent will delete this node, so a node given a parent must come from new.
    if (parent)
        parent->children.push_back(this);
}

ExportedPropertiesTreeNode::~ExportedPropertiesTreeNode()
{
    // Deleting a child does not take it off this list, so the pop must follow.
    while (!children.empty()) {
        delete children.back();
        children.pop_back();
    }
}

ExportedPropertiesTreeNode* ExportedPropertiesTreeNode::child(int n)
{
    assert(n >= 0 && n < childCount() && "child index");
    return children[size_t(n)];
}

int ExportedPropertiesTreeNode::childCount() const
{
    return int(children.size());
}

int ExportedPropertiesTreeNode::siblingIndexOf(ExportedPropertiesTreeNode* c) const
{
    const auto it = std::find(children.begin(), children.end(), c);
    assert(it != children.end() && "not a child");
    return int(it - children.begin());
}

std::string getPropertyFromIdentifier(std::string identifier)
{
    const size_t slash = identifier.rfind('/');
    // "a/b" gives "b", and "a/" gives an empty string.
    return slash == std::string::npos ? identifier : identifier.substr(slash + 1);
}
