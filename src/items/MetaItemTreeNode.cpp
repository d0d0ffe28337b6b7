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

MetaItemTreeNode* MetaItemTreeNode::child(int n) const
{
    assert(n >= 0 && n < childCount() && "child index");
    return children[size_t(n)];
}

int MetaItemTreeNode::siblingIndexOf(const MetaItemTreeNode* c) const
{
    const auto it = std::find(children.begin(), children.end(), c);
    assert(it != children.end() && "not a child");
    return int(it - children.begin());
}
