/*
 * Deletes a node's whole subtree recursively and answers sibling positions from the stored row
 * instead of searching the children.
 */
#include "items/MetaItem.h"

#include <cassert>

MetaItemTreeNode::~MetaItemTreeNode()
{
    while (!children.empty()) {
        delete children.back();
        children.pop_back();
    }
}

int MetaItemTreeNode::siblingIndexOf(const MetaItemTreeNode* c) const
{
    assert(c->parent == this && c->row >= 0 && c->row < childCount() && children[size_t(c->row)] == c &&
           "not a child");
    return c->row;
}
