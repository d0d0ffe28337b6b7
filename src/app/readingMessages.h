#ifndef READINGMESSAGES_H
#define READINGMESSAGES_H

#include "app/jsonrule.h"
#include "app/kelpmath.h"

#include <json/json.h>

#include <QString>
#include <QStringList>

#include <string>

// How both scene readers word what they read: one wording for one fault, and
// the record named in it.

// A record as reading messages name it: by its name where it has one ("body
// 'car'"), by its place in its list where not ("body 3").
std::string recordPlace(const char* kind, Json::ArrayIndex index, const Json::Value& record);

// A value not used as it stood: "Ignored body 'car' "angle": not a number",
// "Clamped joint 2 "length": -1 is out of range, using 0". The record is
// empty for the scene's own members ("Ignored "gravity.y": not a number").
QString readIssueText(const QString& record, const JsonIssue& issue);

// What a reader tells of a dynamic body's stored mass data that it did not
// take as it stood (judgeStoredMass): none, one or two lines.
QStringList storedMassTexts(const QString& record, const StoredMassJudgement& judgement);

#endif
