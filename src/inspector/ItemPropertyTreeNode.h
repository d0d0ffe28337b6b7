#ifndef ITEMPROPERTYTREENODE_H
#define ITEMPROPERTYTREENODE_H

#include <cstddef>
#include <vector>

class MetaItem;
class SamplerPath;
class Shape;

// One row of the inspector's tree: the root, a group standing for one shape
// of a fixture or one path of a sampler, or a property row. A node owns its
// children, never the item, shape or path it points to.
struct ItemPropertyTreeNode
{
    enum kind {
        IPTN_ROOT = 0,
        IPTN_SHAPE = 1,
        IPTN_PROPERTY = 2,
        IPTN_PATH = 3,
    };

    ItemPropertyTreeNode(int type, ItemPropertyTreeNode* parent, int propertyId = -1);
    ItemPropertyTreeNode(const ItemPropertyTreeNode&) = delete;
    ItemPropertyTreeNode& operator=(const ItemPropertyTreeNode&) = delete;
    ~ItemPropertyTreeNode();

    int childCount() const { return (int)children.size(); }
    // n must lie below childCount().
    ItemPropertyTreeNode* child(int n) const { return children[(std::size_t)n]; }
    // node must be a child.
    int siblingIndexOf(const ItemPropertyTreeNode* node) const;

    bool isPropertyRow() const { return type == IPTN_PROPERTY; }
    // A row of one shape group or one path group.
    Shape* parentShape() const { return parent && parent->type == IPTN_SHAPE ? parent->shape : nullptr; }
    SamplerPath* parentPath() const { return parent && parent->type == IPTN_PATH ? parent->path : nullptr; }

    int type;
    MetaItem* item = nullptr;   // root only: the single selected item
    Shape* shape = nullptr;     // shape groups only
    SamplerPath* path = nullptr; // path groups only
    int propertyId;
    ItemPropertyTreeNode* parent;
    std::vector<ItemPropertyTreeNode*> children;
};

#endif
