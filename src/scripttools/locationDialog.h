#ifndef LOCATIONDIALOG_H
#define LOCATIONDIALOG_H

#include <box2d/box2d.h>

#include <QString>

// "Invalid input": two numbers separated by a comma were expected.
void showInvalidVectorValueMsgBox();

// The vector question: asks in a fresh "Vector value" dialog (titled title
// when it is not empty) until two numbers separated by a comma are entered
// (true, value set) or the user cancels (false, value unchanged). A wrong
// entry brings the "Invalid input" box; the next attempt starts with the
// entry when keepEntry is set, else empty.
bool askVectorValue(const QString& title, const QString& explanation, const QString& initialText, bool keepEntry,
                    b2Vec2& value);

// The cursor-position prompt: the vector question titled "Set cursor position".
bool getLocationFromDialog(QString explanation, QString initialText, b2Vec2& location);

#endif
