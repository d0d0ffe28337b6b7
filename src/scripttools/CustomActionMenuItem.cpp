/*
 * Builds a tree of menu nodes from JSON and decides whether an action fits the current selection.
 * setupCustomActionMenuTree walks the "children" arrays recursively, making inner nodes of menus
 * and leaves of actions, and reads each action's bounds through a table of key names.
 * shouldBeEnabled later compares those bounds with the document's selection counts.
 */
#include "scripttools/CustomActionMenuItem.h"

#include "app/jsonread.h"
#include "document/EditorDocument.h"
#include "views/EditorView.h"

namespace {

// Marks a sub-menu in the snippet field. The actions built below cannot be mistaken for one, since
// their snippet contains a slash.
const QString s_submenu = QStringLiteral("submenu");

// The bound keys in the order their conditions are added.
struct BoundKey
{
    const char* key;
    int itemKind;
    int boundKind;
};
// The numbers must agree with the cases of selectedCount and with the comparison in
// shouldBeEnabled: "maxVertices" is kind 6, bound 1, so it limits getSelectedVertexCount from
// above.
const BoundKey s_boundKeys[] = {
    {"minBodies", 0, 0},   {"maxBodies", 0, 1},   {"minFixtures", 1, 0}, {"maxFixtures", 1, 1},
    {"minVertices", 6, 0}, {"maxVertices", 6, 1}, {"minJoints", 2, 0},   {"maxJoints", 2, 1},
    {"minImages", 3, 0},   {"maxImages", 3, 1},   {"minSamplers", 4, 0}, {"maxSamplers", 4, 1},
};

// Text of a member, false when it is absent, null or not text.
bool stringMember(const Json::Value& element, const char* key, QString& out)
{
    std::string text;
    const Json::Value& member = jsonMember(element, key);
    if (member.isNull() || !jsonToString(member, text, JsonReadRule()))
        return false;
    out = QString::fromUtf8(text.c_str());
    return true;
}

int selectedCount(const EditorDocument* doc, int itemKind)
{
    switch (itemKind) {
    case 0: return doc->getSelectedBodyCount();
    case 1: return doc->getSelectedFixtureCount();
    case 2: return doc->getSelectedJointCount();
    case 3: return doc->getSelectedImageCount();
    case 4: return doc->getSelectedSamplerCount();
    case 5: return doc->getSelectedObjectCount();
    case 6: return doc->getSelectedVertexCount();
    default: return -1;
    }
}

} // namespace

CustomActionMenuItem::CustomActionMenuItem(const QString& folder, const QString& text, const QString& snippetFilename,
                                           const QString& undoRedoDescription)
    : folder(folder), text(text), snippetFilename(snippetFilename), undoRedoDescription(undoRedoDescription)
{
}

// Each child deletes its own children in turn, so deleting the root frees the tree. A node does
// not take itself out of its parent's list, so a child that has a parent must not be deleted on
// its own.
CustomActionMenuItem::~CustomActionMenuItem()
{
    for (CustomActionMenuItem* child : children)
        delete child;
}

bool CustomActionMenuItem::isSubmenu() const
{
    return snippetFilename == s_submenu;
}

void CustomActionMenuItem::addValidCondition(const menuValidCondition& condition)
{
    conditions.push_back(condition);
}

// Takes ownership: the child must come from new and hang under no other node, or it would be
// deleted twice.
void CustomActionMenuItem::addChild(CustomActionMenuItem* child)
{
    children.push_back(child);
    child->parent = this;
}

bool CustomActionMenuItem::shouldBeEnabled(EditorView* view) const
{
    EditorDocument* doc = view ? view->getDocument() : nullptr;
    if (!doc)
        return true;
    for (const menuValidCondition& condition : conditions) {
        const int count = selectedCount(doc, condition.itemKind);
        // An unknown kind counts as -1. Its bound is skipped, since comparing -1 would fail any
        // minimum from 0 up.
        if (count < 0)
            continue;
        // Both bounds include their value: a minimum of 2 fails with 1 selected and passes with 2,
        // a maximum of 2 passes with 2 and fails with 3.
        if (condition.boundKind == 0 ? count < condition.value : count > condition.value)
            return false;
    }
    return true;
}

void setupCustomActionMenuTree(const QString& folder, const QString& folderPath, const Json::Value& value,
                               CustomActionMenuItem* parent)
{
    const Json::Value& children = jsonMember(value, "children");
    if (!children.isArray())
        return;
    for (Json::ArrayIndex i = 0; i < children.size(); i++) {
        const Json::Value& element = children[i];
        if (!element.isObject())
            continue;
        QString type, name;
        if (!stringMember(element, "type", type) || !stringMember(element, "name", name))
            continue;
        if (type == QLatin1String("menu")) {
            auto* menu = new CustomActionMenuItem(folder, name, s_submenu, QString());
            // The folder path is handed down unchanged, so an action's file is relative to the
            // same folder at any depth: path "a" and file "b" give "a/b" inside a nested menu too.
            setupCustomActionMenuTree(folder, folderPath, element, menu);
            parent->addChild(menu);
        } else if (type == QLatin1String("action")) {
            QString file, desc;
            if (!stringMember(element, "file", file))
                continue;
            // The result is ignored because the description is optional; on failure desc stays
            // empty and the action still loads.
            stringMember(element, "desc", desc);
            auto* action = new CustomActionMenuItem(folder, name, QStringLiteral("%1/%2").arg(folderPath, file), desc);
            for (const BoundKey& bound : s_boundKeys) {
                int limit = 0;
                const Json::Value& member = jsonMember(element, bound.key);
                // A missing or unreadable bound adds no condition. Adding it with the initial
                // limit of 0 would, for "maxBodies", disable the action as soon as a body is
                // selected.
                if (!member.isNull() && jsonToInt(member, limit, JsonReadRule()))
                    action->addValidCondition({bound.itemKind, bound.boundKind, limit});
            }
            parent->addChild(action);
        }
    }
}
