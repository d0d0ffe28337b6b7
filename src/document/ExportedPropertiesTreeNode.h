#ifndef EXPORTEDPROPERTIESTREENODE_H
#define EXPORTEDPROPERTIESTREENODE_H

#include <QString>

#include <string>
#include <vector>

// One node of the tree of exportable world JSON properties: a group (a JSON
// object or array) or a property (a JSON key). A node owns its children.
class ExportedPropertiesTreeNode
{
public:
    // Appends the new node to parent's children; its path is the parent's
    // path, "/" and name (name alone without a parent).
    ExportedPropertiesTreeNode(ExportedPropertiesTreeNode* parent, int type, std::string name,
                               std::string displayName);
    ~ExportedPropertiesTreeNode();
    ExportedPropertiesTreeNode(const ExportedPropertiesTreeNode&) = delete;
    ExportedPropertiesTreeNode& operator=(const ExportedPropertiesTreeNode&) = delete;

    // n must lie in 0 .. childCount() - 1.
    ExportedPropertiesTreeNode* child(int n);
    int childCount() const;
    // c must be one of this node's children.
    int siblingIndexOf(ExportedPropertiesTreeNode* c) const;

    int type; // 0 property (and the root), 1 group
    QString path;
    QString name;
    ExportedPropertiesTreeNode* parent;
    std::vector<ExportedPropertiesTreeNode*> children;
};

// The last component of an identifier: the text after its last "/", or the
// whole text when it has none.
std::string getPropertyFromIdentifier(std::string identifier);

#endif
