#ifndef ITEMPROPERTYTREENODE_H
#define ITEMPROPERTYTREENODE_H

#include <QString>

#include <vector>

class MetaItem;

// One row of the property inspector's tree. A node owns its children; the
// editor view owns the root and rebuilds the tree whenever the selection or
// the edit method changes.
class ItemPropertyTreeNode
{
public:
    ItemPropertyTreeNode(ItemPropertyTreeNode* parent, const QString& label, const QString& value, MetaItem* item);
    ~ItemPropertyTreeNode();
    ItemPropertyTreeNode(const ItemPropertyTreeNode&) = delete;
    ItemPropertyTreeNode& operator=(const ItemPropertyTreeNode&) = delete;

    // Appends a child and returns it.
    ItemPropertyTreeNode* addChild(const QString& label, const QString& value, MetaItem* item);
    int childCount() const { return int(m_children.size()); }
    ItemPropertyTreeNode* child(int n) const { return m_children[size_t(n)]; }
    ItemPropertyTreeNode* parent() const { return m_parent; }
    // This node's place among its parent's children; 0 for the root.
    int row() const;

    QString label() const { return m_label; }
    QString value() const { return m_value; }
    MetaItem* item() const { return m_item; }

private:
    ItemPropertyTreeNode* m_parent;
    QString m_label;
    QString m_value;
    MetaItem* m_item; // not owned; null for rows of no single item
    std::vector<ItemPropertyTreeNode*> m_children;
};

#endif
