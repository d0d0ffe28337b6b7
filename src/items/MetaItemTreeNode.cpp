#include "items/MetaItem.h"

#include <algorithm>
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
    if (c->row >= 0 && c->row < childCount() && children[size_t(c->row)] == c)
        return c->row;
    const auto it = std::find(children.begin(), children.end(), c);
    assert(it != children.end() && "not a child");
    return int(it - children.begin());
}
