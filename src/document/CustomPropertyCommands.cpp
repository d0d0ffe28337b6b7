/*
 * Turns changes of custom property definitions and item values into redo and undo script texts.
 * The helpers at the top each write one kind of statement; the constructors choose which goes into
 * which text and then finish construction. The value commands first obtain the item's script
 * expression and put it in front of every statement. Items and values are read only during
 * construction, so what is replayed later is text alone.
 */
#include "document/CustomPropertyCommands.h"

#include "app/Log.h"
#include "app/scriptnumber.h"
#include "document/CustomPropertyDefinitionCommands.h"
#include "document/scriptLiteral.h"
#include "items/MetaItem.h"

namespace {
QString lit(const QString& text)
{
    return scriptStringLiteral(text);
}

QString definitionRemove(const QString& className, const QString& name)
{
    return QStringLiteral("removeCustomProperty(%1,%2);").arg(lit(className), lit(name));
}

QString clearScript(const QString& expression, const QString& name)
{
    // arg() applies to the literal alone, before the expression is joined on, so a percent sign in
    // the expression is never taken for a marker.
    return expression + QStringLiteral(".clearCustomProperty(%1);").arg(lit(name));
}

QString intScript(const QString& e, const QString& name, int v)
{
    return e + QStringLiteral(".setCustomInt(%1,%2);").arg(lit(name), QString::number(v));
}

QString floatScript(const QString& e, const QString& name, float v)
{
    // The value goes through floatToScriptString rather than QString::number, like the parts of a
    // vec2.
    return e + QStringLiteral(".setCustomFloat(%1,%2);").arg(lit(name), floatToScriptString(v));
}

QString stringScript(const QString& e, const QString& name, const QString& v)
{
    return e + QStringLiteral(".setCustomString(%1,%2);").arg(lit(name), lit(v));
}

QString boolScript(const QString& e, const QString& name, bool v)
{
    // Written as the digits 1 and 0, not as the words true and false.
    return e + QStringLiteral(".setCustomBool(%1,%2);").arg(lit(name), QLatin1String(v ? "1" : "0"));
}

QString vec2Script(const QString& e, const QString& name, b2Vec2 v)
{
    // The braces keep redezozuvi_tmp_v local, so several such statements can stand in one script
    // without declaring it twice. Arguments go by marker number, not by place in the text: e fills
    // %1 although %3 and %4 come first. All are filled in one pass, so a percent sign in the name
    // does no harm.
    return QStringLiteral("{vec2 redezozuvi_tmp_v;redezozuvi_tmp_v.set(%3,%4); %1.setCustomVec2(%2,redezozuvi_tmp_v);}")
        .arg(e, lit(name), floatToScriptString(v.x), floatToScriptString(v.y));
}

// Integers 0 to 255, so the colour comes back exactly (also for the clear's undo).
QString colorScript(const QString& e, const QString& name, const QColor& c)
{
    // Same block form as vec2Script. QColor(255,128,0) has full alpha by default and gives
    // set255(255,128,0,255).
    return QStringLiteral("{color redezozuvi_tmp_v;redezozuvi_tmp_v.set255(%3,%4,%5,%6); "
                          "%1.setCustomColor(%2,redezozuvi_tmp_v);}")
        .arg(e, lit(name), QString::number(c.red()), QString::number(c.green()), QString::number(c.blue()),
             QString::number(c.alpha()));
}
} // namespace

AddCustomPropertyCommand::AddCustomPropertyCommand(EditorDocument* doc, QString className, QString name,
                                                   QString displayName, QString typeName)
    : ScriptCommand(doc)
{
    // The display name and type are needed only to add; removal finds the definition by class and
    // short name.
    m_redoScript = addCustomPropertyStatement(className, name, displayName, typeName);
    m_undoScript = definitionRemove(className, name);
    finishConstruction();
}

RemoveCustomPropertyCommand::RemoveCustomPropertyCommand(EditorDocument* doc, QString className, QString name,
                                                         QString displayName, QString typeName)
    : ScriptCommand(doc)
{
    // The mirror of AddCustomPropertyCommand: here the display name and type serve only the undo
    // text, so the caller must pass those the definition has before it is removed.
    m_redoScript = definitionRemove(className, name);
    m_undoScript = addCustomPropertyStatement(className, name, displayName, typeName);
    finishConstruction();
}

SetCustomPropertyNamesCommand::SetCustomPropertyNamesCommand(EditorDocument* doc, QString className,
                                                             QString oldName, QString oldDisplayName,
                                                             QString newName, QString newDisplayName)
    : ScriptCommand(doc)
{
    // The second argument is the name the definition has when the statement runs. Renaming hp to
    // health, redo looks up hp, but undo must look up health, since that is the name in force by
    // then. The class is the same in both directions, and the old display name is used only by
    // undo.
    const QString format = QStringLiteral("setCustomPropertyNames(%1,%2,%3,%4);");
    m_redoScript = format.arg(lit(className), lit(oldName), lit(newName), lit(newDisplayName));
    m_undoScript = format.arg(lit(className), lit(newName), lit(oldName), lit(oldDisplayName));
    finishConstruction();
}

// The value to restore is read from the item here, so the command must be constructed while the
// item still holds it.
ClearCustomPropertyValueCommand::ClearCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name)
    : ScriptCommand(doc)
{
    const QString e = scriptToObtainMetaItem(doc, item);
    m_redoScript = clearScript(e, name);
    if (item->hasCustomProperty(name)) {
        // The type word picks both the getter and the matching statement, so undo sets the value
        // with the type it had. Any word other than these six is logged as an error and sets no
        // undo text; construction still finishes.
        const QString type = item->getCustomPropertyTypeStr(name);
        if (type == QLatin1String("int"))
            m_undoScript = intScript(e, name, item->getCustomProperty_int(name, 0));
        else if (type == QLatin1String("float"))
            m_undoScript = floatScript(e, name, item->getCustomProperty_float(name, 0));
        else if (type == QLatin1String("string"))
            m_undoScript = stringScript(e, name, item->getCustomProperty_string(name, QString()));
        else if (type == QLatin1String("vec2"))
            m_undoScript = vec2Script(e, name, item->getCustomProperty_vec2(name, b2Vec2(0, 0)));
        else if (type == QLatin1String("bool"))
            m_undoScript = boolScript(e, name, item->getCustomProperty_bool(name, false));
        else if (type == QLatin1String("color"))
            m_undoScript = colorScript(e, name, item->getCustomProperty_color(name, QColor()));
        else
            g_log.log(LL_ERROR, "Error in ClearCustomPropertyValueCommand");
    }
    finishConstruction();
}

// Shared by the six constructors. They build the old value's text even when hadValue is false; it
// is then dropped, so oldValue has no effect in that case. Setting 5 on an item without a value
// gives a redo with setCustomInt and an undo with clearCustomProperty.
void SetCustomPropertyValueCommand::finish(const QString& expression, const QString& name, bool hadValue,
                                           const QString& oldScript, const QString& newScript)
{
    m_redoScript = newScript;
    m_undoScript = hadValue ? oldScript : clearScript(expression, name);
    finishConstruction();
}

SetCustomPropertyValueCommand::SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name,
                                                             bool hadValue, int oldValue, int newValue)
    : ScriptCommand(doc)
{
    // The expression is made once and used in all the texts, so redo and undo address the same
    // item. The item pointer itself is not stored here.
    const QString e = scriptToObtainMetaItem(doc, item);
    finish(e, name, hadValue, intScript(e, name, oldValue), intScript(e, name, newValue));
}

// Both values need to be float already: a pair of doubles converts equally well to int, float or
// bool, and the call does not compile.
SetCustomPropertyValueCommand::SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name,
                                                             bool hadValue, float oldValue, float newValue)
    : ScriptCommand(doc)
{
    const QString e = scriptToObtainMetaItem(doc, item);
    finish(e, name, hadValue, floatScript(e, name, oldValue), floatScript(e, name, newValue));
}

SetCustomPropertyValueCommand::SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name,
                                                             bool hadValue, QString oldValue, QString newValue)
    : ScriptCommand(doc)
{
    const QString e = scriptToObtainMetaItem(doc, item);
    finish(e, name, hadValue, stringScript(e, name, oldValue), stringScript(e, name, newValue));
}

SetCustomPropertyValueCommand::SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name,
                                                             bool hadValue, b2Vec2 oldValue, b2Vec2 newValue)
    : ScriptCommand(doc)
{
    const QString e = scriptToObtainMetaItem(doc, item);
    finish(e, name, hadValue, vec2Script(e, name, oldValue), vec2Script(e, name, newValue));
}

// A plain char pointer converts to bool before it converts to QString, so string literals passed
// as values would land in this overload; wrap them in QString first.
SetCustomPropertyValueCommand::SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name,
                                                             bool hadValue, bool oldValue, bool newValue)
    : ScriptCommand(doc)
{
    const QString e = scriptToObtainMetaItem(doc, item);
    finish(e, name, hadValue, boolScript(e, name, oldValue), boolScript(e, name, newValue));
}

// Colours pass through colorScript as 8-bit channels, so any finer precision a QColor holds is not
// carried into the texts.
SetCustomPropertyValueCommand::SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name,
                                                             bool hadValue, QColor oldValue, QColor newValue)
    : ScriptCommand(doc)
{
    const QString e = scriptToObtainMetaItem(doc, item);
    finish(e, name, hadValue, colorScript(e, name, oldValue), colorScript(e, name, newValue));
}
