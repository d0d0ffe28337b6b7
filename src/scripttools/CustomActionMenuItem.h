#ifndef CUSTOMACTIONMENUITEM_H
#define CUSTOMACTIONMENUITEM_H

#include <json/json.h>

#include <QString>

#include <vector>

class EditorView;

// One bound of an action on the selection: at least (boundKind 0) or at most
// (1) value selected items of itemKind (0 bodies, 1 fixtures, 2 joints,
// 3 images, 4 samplers, 5 objects, 6 vertices).
struct menuValidCondition
{
    int itemKind = 0;
    int boundKind = 0;
    int value = 0;
};

// A node of the custom action tree: the root, a sub-menu (snippet
// "submenu") or an action, whose snippet is its script's path without ".ks".
// A node owns its children.
class CustomActionMenuItem
{
public:
    CustomActionMenuItem(const QString& folder, const QString& text, const QString& snippetFilename,
                         const QString& undoRedoDescription);
    virtual ~CustomActionMenuItem();
    CustomActionMenuItem(const CustomActionMenuItem&) = delete;
    CustomActionMenuItem& operator=(const CustomActionMenuItem&) = delete;

    // True without a view or a document, else when the document's selection
    // meets every bound.
    bool shouldBeEnabled(EditorView* view) const;
    void addValidCondition(const menuValidCondition& condition);
    void addChild(CustomActionMenuItem* child);
    bool isSubmenu() const;

    CustomActionMenuItem* parent = nullptr;
    std::vector<CustomActionMenuItem*> children;
    QString folder;
    QString text;
    QString snippetFilename;
    QString undoRedoDescription;
    std::vector<menuValidCondition> conditions;
};

// Adds the elements of value's "children" under parent, recursively. Any
// value of a type the layout does not allow (a top level that is not an
// object, a number as a name, text as a bound) counts as absent, so the
// other elements still load.
void setupCustomActionMenuTree(const QString& folder, const QString& folderPath, const Json::Value& value,
                               CustomActionMenuItem* parent);

#endif
