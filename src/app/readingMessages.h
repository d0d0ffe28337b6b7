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

// Any other part of a record not used: "Ignored body 'car' "fixture": not an array".
QString ignoredText(const QString& record, const QString& where, const QString& why);

// Why a custom value's name is not used: "its name "x y" does not start with
// a letter or underscore and go on with letters, digits or underscores".
QString customNameFaultText(const QString& name);

// A number read below zero where none is taken: "-1 is below 0".
QString belowZeroText(float value);
// A number read below the least taken: "0.00100000005 is below 0.005".
QString belowText(float value, double least);

// Why a fixture's record gives the engine none of its mass (too heavy, or
// too far from its body's origin for its size), in the words of both
// readers, which differ only in what they did with it: "Refused fixture 'c'
// of body 'b': the engine cannot hold its mass (...)", "Kept fixture 'c' of
// body 'b' without its pieces: the engine cannot hold its mass (...)".
QString massNotHeldText();

// Why a record is refused or read in part for a value it cannot do
// without, in the same words: ""vertices.x[3]" is not a number", as in
// "Refused fixture 'tri' of body 'ground': "vertices.x[3]" is not a number".
QString valueFaultText(const JsonIssue& issue);

// A record read as another than it says: "Read body 'b' as static: type -1
// is no kind of body this reader knows".
QString readAsText(const QString& record, const QString& readAs, const QString& why);
// "type -1 is no kind of body this reader knows"; without a type (absent):
// "no type, so no kind of joint this reader knows".
QString unknownKindText(const char* kind, const Json::Value* type);

// Limits of a prismatic joint read crossing (lower above upper), which the
// engine cannot hold: both readers swap them, keeping both values the file
// gave, and tell it ("Swapped joint 'j' "lowerLimit" and "upperLimit": 2 is
// above 1"); empty when they are in order.
QString swapCrossingLimits(const QString& record, float& lower, float& upper);

#endif
