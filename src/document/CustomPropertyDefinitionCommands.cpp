#include "document/CustomPropertyDefinitionCommands.h"

#include "document/scriptLiteral.h"

CustomPropertyComboboxEntriesCommand::CustomPropertyComboboxEntriesCommand(EditorDocument* doc, QString className,
                                                                           QString name, QStringList entries)
    : ScriptCommand(doc)
{
    QStringList lines;
    for (const QString& entry : entries) {
        lines << QStringLiteral("insertCustomPropertyComboboxEntry(%1,%2,%3);")
                     .arg(scriptStringLiteral(className), scriptStringLiteral(name), scriptStringLiteral(entry));
    }
    m_redoScript = lines.join(QLatin1Char('\n'));
    m_undoScript = m_redoScript;
    finishConstruction();
}
