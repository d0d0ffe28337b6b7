#include "document/CustomPropertyDefinitionCommands.h"

#include "document/scriptLiteral.h"

QString addCustomPropertyStatement(const QString& className, const QString& name, const QString& displayName,
                                   const QString& typeName)
{
    return QStringLiteral("addCustomProperty(%1,%2,%3,%4);")
        .arg(scriptStringLiteral(className), scriptStringLiteral(name), scriptStringLiteral(displayName),
             scriptStringLiteral(typeName));
}

QString insertComboboxEntryStatement(const QString& className, const QString& name, const QString& entry)
{
    return QStringLiteral("insertCustomPropertyComboboxEntry(%1,%2,%3);")
        .arg(scriptStringLiteral(className), scriptStringLiteral(name), scriptStringLiteral(entry));
}

CustomPropertyComboboxEntriesCommand::CustomPropertyComboboxEntriesCommand(EditorDocument* doc, QString className,
                                                                           QString name, QStringList entries)
    : ScriptCommand(doc)
{
    QStringList lines;
    for (const QString& entry : entries)
        lines << insertComboboxEntryStatement(className, name, entry);
    m_redoScript = lines.join(QLatin1Char('\n'));
    m_undoScript = m_redoScript;
    finishConstruction();
}
