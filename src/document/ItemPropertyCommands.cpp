#include "document/ItemPropertyCommands.h"

#include "app/scriptnumber.h"
#include "document/scriptLiteral.h"

namespace {
// One-pass arg(): nothing inside a value is substituted again.
QString propertyCall(const QString& getter, const QString& method, unsigned long itemId, const QString& value)
{
    return QStringLiteral("%1(%2).%3(%4);").arg(getter, QString::number(itemId), method, value);
}

QString colorText(const QColor& c)
{
    return QStringLiteral("%1,%2,%3,%4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString vecText(b2Vec2 v)
{
    return floatToScriptString(v.x) + QLatin1Char(',') + floatToScriptString(v.y);
}
} // namespace

SetItemPropertyIntCommand::SetItemPropertyIntCommand(EditorDocument* doc, QString getter, QString method,
                                                     unsigned long itemId, int oldValue, int newValue)
    : ScriptCommand(doc)
{
    m_redoScript = propertyCall(getter, method, itemId, QString::number(newValue));
    m_undoScript = propertyCall(getter, method, itemId, QString::number(oldValue));
    finishConstruction();
}

SetItemPropertyUintCommand::SetItemPropertyUintCommand(EditorDocument* doc, QString getter, QString method,
                                                       unsigned long itemId, unsigned int oldValue,
                                                       unsigned int newValue)
    : ScriptCommand(doc)
{
    m_redoScript = propertyCall(getter, method, itemId, QString::number(newValue));
    m_undoScript = propertyCall(getter, method, itemId, QString::number(oldValue));
    finishConstruction();
}

SetItemPropertyVecCommand::SetItemPropertyVecCommand(EditorDocument* doc, QString getter, QString method,
                                                     unsigned long itemId, b2Vec2 oldValue, b2Vec2 newValue)
    : ScriptCommand(doc)
{
    m_redoScript = propertyCall(getter, method, itemId, vecText(newValue));
    m_undoScript = propertyCall(getter, method, itemId, vecText(oldValue));
    finishConstruction();
}

SetItemPropertyStringCommand::SetItemPropertyStringCommand(EditorDocument* doc, QString getter, QString method,
                                                           unsigned long itemId, QString oldValue,
                                                           QString newValue)
    : ScriptCommand(doc)
{
    m_redoScript = propertyCall(getter, method, itemId, scriptStringLiteral(newValue));
    m_undoScript = propertyCall(getter, method, itemId, scriptStringLiteral(oldValue));
    finishConstruction();
}

SetItemPropertyColorCommand::SetItemPropertyColorCommand(EditorDocument* doc, QString getter, QString method,
                                                         unsigned long itemId, QColor oldValue, QColor newValue)
    : ScriptCommand(doc)
{
    m_redoScript = propertyCall(getter, method, itemId, colorText(newValue));
    m_undoScript = propertyCall(getter, method, itemId, colorText(oldValue));
    finishConstruction();
}
