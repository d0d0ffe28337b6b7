/*
 * Records an item's custom values as set commands, so that undoing a step can bring them back. One
 * function lists the types whose map holds a name; the other uses that list to push a command for
 * each type that is both held and asked for. The commands go on the document's undo stack through
 * pushCommand, so they have to be pushed before the command that clears or moves the values.
 */
#include "document/customValueSnapshot.h"

#include "document/CustomPropertyCommands.h"
#include "document/EditorDocument.h"
#include "items/MetaItem.h"

namespace {
template <typename V>
void pushSet(EditorDocument* doc, MetaItem* item, const QString& name, bool firstAssignment, V value)
{
    // The same value goes in as old and new; only the flag, the inverse of firstAssignment, tells
    // a kept value from a first one.
    doc->pushCommand(new SetCustomPropertyValueCommand(doc, item, name, !firstAssignment, value, value));
}
} // namespace

QStringList customValueTypesHeld(MetaItem* item, const QString& name)
{
    QStringList types;
    if (item->getCustomPropertyNames_int().contains(name))
        types << QStringLiteral("int");
    if (item->getCustomPropertyNames_float().contains(name))
        types << QStringLiteral("float");
    if (item->getCustomPropertyNames_string().contains(name))
        types << QStringLiteral("string");
    if (item->getCustomPropertyNames_vec2().contains(name))
        types << QStringLiteral("vec2");
    if (item->getCustomPropertyNames_bool().contains(name))
        types << QStringLiteral("bool");
    if (item->getCustomPropertyNames_color().contains(name))
        types << QStringLiteral("color");
    return types;
}

void pushCustomValueSets(EditorDocument* doc, MetaItem* item, const QString& name, const QStringList& types,
                         bool firstAssignment)
{
    const QStringList held = customValueTypesHeld(item, name);
    // Testing held as well as types means the getters' fallback values below are not recorded for
    // a name that the map lacks.
    auto wanted = [&](const char* type) {
        return held.contains(QLatin1String(type)) && types.contains(QLatin1String(type));
    };
    if (wanted("int"))
        pushSet(doc, item, name, firstAssignment, item->getCustomProperty_int(name, 0));
    if (wanted("float"))
        pushSet(doc, item, name, firstAssignment, item->getCustomProperty_float(name, 0));
    if (wanted("string"))
        pushSet(doc, item, name, firstAssignment, item->getCustomProperty_string(name, QString()));
    if (wanted("vec2"))
        pushSet(doc, item, name, firstAssignment, item->getCustomProperty_vec2(name, b2Vec2(0, 0)));
    if (wanted("bool"))
        pushSet(doc, item, name, firstAssignment, item->getCustomProperty_bool(name, false));
    if (wanted("color"))
        pushSet(doc, item, name, firstAssignment, item->getCustomProperty_color(name, QColor()));
}
