#ifndef LOCATIONDIALOG_H
#define LOCATIONDIALOG_H

#include <box2d/box2d.h>

#include <QString>

// "Invalid input": two numbers separated by a comma were expected.
void showInvalidVectorValueMsgBox();
// Asks until two numbers are entered (true, location set) or the user cancels
// (false, location unchanged).
bool getLocationFromDialog(QString explanation, QString initialText, b2Vec2& location);

#endif
