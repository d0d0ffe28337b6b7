#include "inspector/ItemPropertyTreeNode.h"

#include <algorithm>
#include <cassert>

ItemPropertyTreeNode::ItemPropertyTreeNode(int type, ItemPropertyTreeNode* parent, int propertyId)
    : type(type), propertyId(propertyId), parent(parent)
{
}

ItemPropertyTreeNode::~ItemPropertyTreeNode()
{
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        delete *it;
}

int ItemPropertyTreeNode::siblingIndexOf(const ItemPropertyTreeNode* node) const
{
    const auto it = std::find(children.begin(), children.end(), node);
    assert(it != children.end());
    return (int)(it - children.begin());
}
