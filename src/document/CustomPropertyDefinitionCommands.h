#ifndef CUSTOMPROPERTYDEFINITIONCOMMANDS_H
#define CUSTOMPROPERTYDEFINITIONCOMMANDS_H

#include "document/ScriptCommand.h"

#include <QStringList>

// The statements that make a definition and append one of its options, as
// undo steps and the replication script write them.
QString addCustomPropertyStatement(const QString& className, const QString& name, const QString& displayName,
                                   const QString& typeName);
QString insertComboboxEntryStatement(const QString& className, const QString& name, const QString& entry);

// Keeps a definition's option list in the undo step that removes it. Both
// texts append the entries in order with insertCustomPropertyComboboxEntry:
// on the definition that still holds them (redo, before the removal) that
// changes nothing; on the definition that undo has just added again it
// brings the options back.
class CustomPropertyComboboxEntriesCommand : public ScriptCommand
{
public:
    CustomPropertyComboboxEntriesCommand(EditorDocument* doc, QString className, QString name,
                                         QStringList entries);
};

#endif
