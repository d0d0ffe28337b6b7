/*
 * Builds the redo and undo scripts for changing one property of one item. The propertyValueText
 * overloads turn a value into argument text, chosen by its C++ type. The typed commands convert
 * their old and new values that way and hand both to SetItemPropertyCommand, whose constructor
 * assembles the scripts and calls finishConstruction, so their own bodies stay empty.
 */
#include "document/ItemPropertyCommands.h"

#include "app/scriptnumber.h"
#include "document/scriptLiteral.h"

#include <QStringBuilder>

QString propertyValueText(float v)
{
    return floatToScriptString(v);
}

QString propertyValueText(int v)
{
    return QString::number(v);
}

QString propertyValueText(unsigned int v)
{
    return QString::number(v);
}

// One text holds two script arguments, so the method called receives x and y separately.
QString propertyValueText(b2Vec2 v)
{
    return floatToScriptString(v.x) % QLatin1Char(',') % floatToScriptString(v.y);
}

QString propertyValueText(const QString& v)
{
    return scriptStringLiteral(v);
}

// Alpha is written even for an opaque colour: pure red gives "255,0,0,255".
QString propertyValueText(const QColor& c)
{
    return QString::number(c.red()) % QLatin1Char(',') % QString::number(c.green()) % QLatin1Char(',') %
           QString::number(c.blue()) % QLatin1Char(',') % QString::number(c.alpha());
}

// Concatenated, not substituted: nothing inside a value is read as a placeholder.
SetItemPropertyCommand::SetItemPropertyCommand(EditorDocument* doc, const QString& getter, const QString& method,
                                               unsigned long itemId, const QString& oldText, const QString& newText)
    : ScriptCommand(doc)
{
    // The shared front part, such as "getBody(4).setAngle(". It is declared QString rather than
    // auto because a QStringBuilder expression can refer to temporaries that die with the
    // statement.
    const QString call = getter % QLatin1Char('(') % QString::number(itemId) % QLatin1String(").") % method %
                         QLatin1Char('(');
    m_redoScript = call % newText % QLatin1String(");");
    m_undoScript = call % oldText % QLatin1String(");");
    finishConstruction();
}

SetItemPropertyIntCommand::SetItemPropertyIntCommand(EditorDocument* doc, QString getter, QString method,
                                                     unsigned long itemId, int oldValue, int newValue)
    : SetItemPropertyCommand(doc, getter, method, itemId, propertyValueText(oldValue), propertyValueText(newValue))
{
}

// The unsigned parameters select the unsigned overload; passed as int, a mask of all ones would be
// written as -1.
SetItemPropertyUintCommand::SetItemPropertyUintCommand(EditorDocument* doc, QString getter, QString method,
                                                       unsigned long itemId, unsigned int oldValue,
                                                       unsigned int newValue)
    : SetItemPropertyCommand(doc, getter, method, itemId, propertyValueText(oldValue), propertyValueText(newValue))
{
}

SetItemPropertyVecCommand::SetItemPropertyVecCommand(EditorDocument* doc, QString getter, QString method,
                                                     unsigned long itemId, b2Vec2 oldValue, b2Vec2 newValue)
    : SetItemPropertyCommand(doc, getter, method, itemId, propertyValueText(oldValue), propertyValueText(newValue))
{
}

// The overload adds the quoting, so callers pass the raw text, not a literal.
SetItemPropertyStringCommand::SetItemPropertyStringCommand(EditorDocument* doc, QString getter, QString method,
                                                           unsigned long itemId, QString oldValue,
                                                           QString newValue)
    : SetItemPropertyCommand(doc, getter, method, itemId, propertyValueText(oldValue), propertyValueText(newValue))
{
}

SetItemPropertyColorCommand::SetItemPropertyColorCommand(EditorDocument* doc, QString getter, QString method,
                                                         unsigned long itemId, QColor oldValue, QColor newValue)
    : SetItemPropertyCommand(doc, getter, method, itemId, propertyValueText(oldValue), propertyValueText(newValue))
{
}
