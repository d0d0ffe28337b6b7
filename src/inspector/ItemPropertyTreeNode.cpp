/*
 * Builds and frees the rows of a tree in which each node owns its children, so deleting the root
 * deletes every row below it.
 */
#include "inspector/ItemPropertyTreeNode.h"

#include <algorithm>

ItemPropertyTreeNode::ItemPropertyTreeNode(ItemPropertyTreeNode* parent, const QString& label, const QString& value,
                                           MetaItem* item)
    : m_parent(parent), m_label(label), m_value(value), m_item(item)
{
}

ItemPropertyTreeNode::~ItemPropertyTreeNode()
{
    for (ItemPropertyTreeNode* child : m_children)
        delete child;
}

ItemPropertyTreeNode* ItemPropertyTreeNode::addChild(const QString& label, const QString& value, MetaItem* item)
{
    m_children.push_back(new ItemPropertyTreeNode(this, label, value, item));
    return m_children.back();
}

int ItemPropertyTreeNode::row() const
{
    if (!m_parent)
        return 0;
    const auto& siblings = m_parent->m_children;
    // A linear search, so the cost grows with the number of siblings; the third child gets 2.
    return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}
