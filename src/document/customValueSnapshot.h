#ifndef CUSTOMVALUESNAPSHOT_H
#define CUSTOMVALUESNAPSHOT_H

#include <QString>
#include <QStringList>

class EditorDocument;
class MetaItem;

// Undo of custom values restores every map exactly. The undo texts of one
// step run in reverse order, so a step records the values that a later
// command of it clears or moves as set commands pushed before that command.

// The type words of the maps holding the name, in type order.
QStringList customValueTypesHeld(MetaItem* item, const QString& name);

// Pushes one set command per listed type word whose map holds the name, with
// the value held now. Kept values (firstAssignment false): old and new value
// alike, so replaying forward changes nothing and undoing writes the value
// back. First assignments: undoing clears the name from every map. The
// caller checks that recording is on.
void pushCustomValueSets(EditorDocument* doc, MetaItem* item, const QString& name, const QStringList& types,
                         bool firstAssignment = false);

#endif
