#ifndef CLIPBOARDSUPPORT_H
#define CLIPBOARDSUPPORT_H

#include "createDeleteSupport.h"

#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/jsonText.h"
#include "items/ItemOrder.h"
#include "items/MetaBody.h"

#include <QUndoStack>

#include <set>

// A triangle body named name, with the wanted ID; recording is left as it is.
inline MetaBody* triangleBody(EditorDocument& doc, const QString& name, float x = 0, int id = -1)
{
    return doc.addBody(id, QString(R"({"name":"%1","position":{"x":%2,"y":0},"fixture":[%3]})")
                               .arg(name)
                               .arg(double(x))
                               .arg(polygonJson({{0, 0}, {1, 0}, {0, 1}})));
}

// What the view's copy and paste do with it: the value travels as compact
// text through the system clipboard.
inline Json::Value throughClipboardText(const Json::Value& value)
{
    Json::Value parsed;
    QString errors;
    parseJsonText(compactJsonText(value), parsed, errors);
    return parsed;
}

inline ItemSet<MetaItem> itemSet(std::initializer_list<MetaItem*> items)
{
    return ItemSet<MetaItem>(items);
}

inline void selectBodies(EditorDocument& doc, ItemSet<MetaItem> bodies)
{
    doc.selectItems(bodies, ST_REPLACE, MetaItem::MIT_BODY);
}

// The view's paste: one undo macro around the apply operation.
template <typename Apply>
ItemSet<MetaItem> pasteAsOneStep(EditorDocument& doc, Apply apply)
{
    ItemSet<MetaItem> result;
    beginNestedMacro(doc.getUndoStack(), "paste");
    apply(result);
    endNestedMacro(doc.getUndoStack());
    return result;
}

#endif
