/*
 * Turns the faults found while reading scene records into message texts. described quotes the
 * faulty part and puts the record in front when there is one; readIssueText, ignoredText,
 * valueFaultText and swapCrossingLimits build on it, and faultWords supplies the reason where a
 * value could not be used. Nothing is logged or kept here: the caller gets the text back, and only
 * swapCrossingLimits changes its arguments.
 */
#include "app/readingMessages.h"

#include "app/jsonread.h"
#include "app/scriptnumber.h"

#include <utility>

namespace {
// Only NotFinite and Unpaired have words of their own; other faults get the words for the expected
// kind. readIssueText and valueFaultText therefore deal with OutOfRange before they call this, as
// an out-of-range Float would otherwise be told as "not a number".
const char* faultWords(const JsonIssue& issue)
{
    if (issue.fault == JsonFault::NotFinite)
        return "not a finite number"; // a vector's faults are its components' own
    if (issue.fault == JsonFault::Unpaired)
        return "no \"x\" element to pair with";
    switch (issue.kind) {
    case JsonKind::Bool: return "not a boolean";
    case JsonKind::Int: return "not a 32-bit integer";
    case JsonKind::UInt: return "not an unsigned 32-bit integer";
    case JsonKind::Float: return "not a number";
    case JsonKind::Vec: return "not a vector";
    case JsonKind::Color: return "not a colour";
    case JsonKind::String: return "not a string";
    }
    return "";
}

// The record and the part of it at fault: a member, or a component of one ("gravity.y").
QString described(const QString& record, const QString& where)
{
    const QString part = QLatin1Char('"') + where + QLatin1Char('"');
    return record.isEmpty() ? part : record + QLatin1Char(' ') + part;
}
} // namespace

std::string recordPlace(const char* kind, Json::ArrayIndex index, const Json::Value& record)
{
    // A record that is no object, or whose name is absent, empty or not a string, is named by its
    // index.
    const Json::Value* name = record.isObject() ? record.find("name", "name" + 4) : nullptr;
    if (name && name->isString() && !name->asString().empty())
        return std::string(kind) + " '" + name->asString() + "'";
    return std::string(kind) + " " + std::to_string(index);
}

QString readIssueText(const QString& record, const JsonIssue& issue)
{
    // All three texts go into one arg call, which fills the markers in a single pass. With chained
    // calls, a "%2" inside a record's name would be taken for a marker.
    if (issue.fault == JsonFault::OutOfRange)
        return QStringLiteral("Clamped %1: %2 is out of range, using %3")
            .arg(described(record, issue.where), issue.found, issue.used);
    if (issue.fault == JsonFault::AsBits)
        return QStringLiteral("Converted %1: %2 is negative, using its bits %3")
            .arg(described(record, issue.where), issue.found, issue.used);
    return ignoredText(record, issue.where, QLatin1String(faultWords(issue)));
}

QString ignoredText(const QString& record, const QString& where, const QString& why)
{
    return QStringLiteral("Ignored %1: %2").arg(described(record, where), why);
}

QString customNameFaultText(const QString& name)
{
    return QStringLiteral("its name \"%1\" does not start with a letter or underscore and go on with letters, "
                          "digits or underscores")
        .arg(name);
}

QString belowZeroText(float value)
{
    return belowText(value, 0);
}

QString belowText(float value, double least)
{
    // The value gets nine significant digits and the bound QString::number's default six, so
    // 0.001f against 0.005 gives "0.00100000005 is below 0.005".
    return QStringLiteral("%1 is below %2").arg(floatToScriptString(value), QString::number(least));
}

QString massNotHeldText()
{
    return QStringLiteral("the engine cannot hold its mass (too heavy, or too far from the body's origin for its "
                          "size)");
}

QString valueFaultText(const JsonIssue& issue)
{
    const QString part = described(QString(), issue.where);
    if (issue.fault == JsonFault::OutOfRange)
        return QStringLiteral("%1 %2 is out of range").arg(part, issue.found);
    return QStringLiteral("%1 is %2").arg(part, QLatin1String(faultWords(issue)));
}

QString readAsText(const QString& record, const QString& readAs, const QString& why)
{
    return QStringLiteral("Read %1 as %2: %3").arg(record, readAs, why);
}

QString unknownKindText(const char* kind, const Json::Value* type)
{
    if (!type)
        return QStringLiteral("no type, so no kind of %1 this reader knows").arg(QLatin1String(kind));
    return QStringLiteral("type %1 is no kind of %2 this reader knows").arg(jsonValueText(*type), QLatin1String(kind));
}

QString swapCrossingLimits(const QString& record, float& lower, float& upper)
{
    // The negated comparison also returns here for equal limits and for a NaN on either side, so
    // those stay as they are.
    if (!(lower > upper))
        return QString();
    // The text is made before the swap so that it shows the values as read: lower 2 and upper 1
    // give "2 is above 1", and the caller is left with 1 and 2.
    const QString text = QStringLiteral("Swapped %1 and \"upperLimit\": %2 is above %3")
                             .arg(described(record, QStringLiteral("lowerLimit")), floatToScriptString(lower),
                                  floatToScriptString(upper));
    std::swap(lower, upper);
    return text;
}

QStringList storedMassTexts(const QString& record, const StoredMassJudgement& judgement)
{
    // The two tests are independent, so both lines can appear, the inertia first.
    QStringList texts;
    if (judgement.inertiaIgnored)
        texts << QStringLiteral("Ignored %1 \"massData-I\": below mass times the squared centre distance").arg(record);
    if (!judgement.held)
        texts << QStringLiteral("Ignored %1 mass data: the engine cannot hold it").arg(record);
    return texts;
}
