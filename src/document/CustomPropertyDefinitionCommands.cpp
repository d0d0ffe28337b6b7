/*
 * Formats the script statements that define a custom property and fill its option list, with every
 * text passed through scriptStringLiteral. The command at the end uses them to replace a whole
 * option list in either direction.
 */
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

QString setComboboxEntriesStatement(const QString& className, const QString& name, const QStringList& entries)
{
    QStringList literals;
    // Each entry becomes a literal of its own before the join, so a comma inside an entry does not
    // split it.
    for (const QString& entry : entries)
        literals << scriptStringLiteral(entry);
    // An empty initialisation list is not a list the script language takes.
    const QString list = entries.isEmpty() ? QString() : QStringLiteral(" = {%1}").arg(literals.join(QLatin1Char(',')));
    // Two entries give an array declared with " = {first,second}"; none give a bare declaration,
    // which passes an empty array. The braces keep redezozuvi_tmp_o local to the statement.
    return QStringLiteral("{array<string> redezozuvi_tmp_o%1; setCustomPropertyComboboxEntries(%2,%3,redezozuvi_tmp_o);}")
        .arg(list, scriptStringLiteral(className), scriptStringLiteral(name));
}

CustomPropertyComboboxEntriesCommand::CustomPropertyComboboxEntriesCommand(EditorDocument* doc, QString className,
                                                                           QString name, QStringList oldEntries,
                                                                           QStringList newEntries)
    : ScriptCommand(doc)
{
    // Both texts carry the complete list, so undo brings back the old entries and their order
    // whatever was added, removed or moved.
    m_redoScript = setComboboxEntriesStatement(className, name, newEntries);
    m_undoScript = setComboboxEntriesStatement(className, name, oldEntries);
    finishConstruction();
}
