/*
 * Carries a value committed in a custom property row to the items: it finds the row's definition,
 * turns an option index into its entry, then either clears the property or reads the value by the
 * definition's type and hands it to the matching document setter. The input rules report a refusal
 * themselves, so the false returned after one needs no further message.
 */
#include "inspector/customPropertyEditing.h"

#include "app/util.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "inspector/inputRules.h"
#include "inspector/valueDisplay.h"

#include <QCoreApplication>

bool setCustomPropertyValue(EditorDocument* document, ItemSet<MetaItem>& items, std::string itemClass,
                            int firstCustomId, int propertyId, const QVariant& value)
{
    CustomProperty* definition = customPropertyOfRow(document, itemClass, firstCustomId, propertyId);
    if (!definition)
        return false;
    // A copy, because an option index is replaced by its entry before the value is tested and
    // read.
    QVariant v = value;
    // A combo box of fixed choices commits the index of its entry.
    if (definition->m_type != CPT_COLOR && definition->getNumComboboxEntries() > 0 && v.userType() == QMetaType::Int)
        v = definition->getComboboxEntryValue(v.toInt());
    const QString shortName = definition->getShortName();
    const QString macroText = QCoreApplication::translate("EditorView", "set custom property '%1'").arg(shortName);
    // This comes before the type switch, so an empty text clears a string property too instead of
    // storing an empty string. Blanks alone are not empty and go on to the type's rule.
    if (v.toString().isEmpty()) {
        NestedMacro macro(document->getUndoStack(), macroText);
        for (MetaItem* item : items)
            document->clearCustomPropertyValue(item, shortName);
        return true;
    }
    // Every item or none: the rule runs once, before the step opens.
    auto setAll = [&](auto set) {
        // The macro object lives until the lambda returns, so it spans the whole loop over the
        // items.
        NestedMacro macro(document->getUndoStack(), macroText);
        for (MetaItem* item : items)
            set(item);
        return true;
    };
    switch (definition->m_type) {
    case CPT_INT:
        // readInteger is called with its default bounds, those of a 32-bit int, so the cast can't
        // lose digits.
        if (auto n = readInteger(v))
            return setAll([&](MetaItem* item) { document->setCustomPropertyValue_int(item, shortName, (int)*n); });
        return false;
    case CPT_FLOAT:
        if (auto f = readNumber(v))
            return setAll([&](MetaItem* item) { document->setCustomPropertyValue_float(item, shortName, *f); });
        return false;
    case CPT_STRING: {
        const std::string text = convertQStringToUTF8String(v.toString());
        return setAll([&](MetaItem* item) { document->setCustomPropertyValue_string(item, shortName, text); });
    }
    case CPT_VEC2:
        if (auto p = readPair(v))
            return setAll([&](MetaItem* item) { document->setCustomPropertyValue_vec2(item, shortName, *p); });
        return false;
    case CPT_BOOL:
        // Any whole number within int is taken: 0 gives false, 2 gives true. The typed word "true"
        // is refused, while a bool variant is read as 0 or 1.
        if (auto n = readInteger(v))
            return setAll([&](MetaItem* item) { document->setCustomPropertyValue_bool(item, shortName, *n != 0); });
        return false;
    case CPT_COLOR:
        if (auto c = readColor(v))
            return setAll([&](MetaItem* item) { document->setCustomPropertyValue_color(item, shortName, *c); });
        return false;
    default:
        return true;
    }
}
