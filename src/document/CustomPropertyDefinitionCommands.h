#ifndef CUSTOMPROPERTYDEFINITIONCOMMANDS_H
#define CUSTOMPROPERTYDEFINITIONCOMMANDS_H

#include "document/ScriptCommand.h"

#include <QStringList>

// The statements that make a definition and append one of its options, as
// undo steps and the replication script write them.
QString addCustomPropertyStatement(const QString& className, const QString& name, const QString& displayName,
                                   const QString& typeName);
QString insertComboboxEntryStatement(const QString& className, const QString& name, const QString& entry);

// A statement that makes the definition's option list exactly the entries,
// duplicates and order kept.
QString setComboboxEntriesStatement(const QString& className, const QString& name, const QStringList& entries);

// A definition's option list changing from one list to another: by itself,
// in the step that makes a definition with options, and in the steps that
// edit or remove one, so undo and redo bring the list back exactly.
class CustomPropertyComboboxEntriesCommand : public ScriptCommand
{
public:
    CustomPropertyComboboxEntriesCommand(EditorDocument* doc, QString className, QString name,
                                         QStringList oldEntries, QStringList newEntries);
};

#endif
