#include "app/readingMessages.h"

namespace {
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
} // namespace

std::string recordPlace(const char* kind, Json::ArrayIndex index, const Json::Value& record)
{
    const Json::Value* name = record.isObject() ? record.find("name", "name" + 4) : nullptr;
    if (name && name->isString() && !name->asString().empty())
        return std::string(kind) + " '" + name->asString() + "'";
    return std::string(kind) + " " + std::to_string(index);
}

QString readIssueText(const QString& record, const JsonIssue& issue)
{
    // The record and the part of it at fault: a member, or a component of one ("gravity.y").
    const QString part = QLatin1Char('"') + issue.where + QLatin1Char('"');
    const QString described = record.isEmpty() ? part : record + QLatin1Char(' ') + part;
    if (issue.fault == JsonFault::OutOfRange)
        return QStringLiteral("Clamped %1: %2 is out of range, using %3").arg(described, issue.found, issue.used);
    if (issue.fault == JsonFault::AsBits)
        return QStringLiteral("Converted %1: %2 is negative, using its bits %3").arg(described, issue.found, issue.used);
    return QStringLiteral("Ignored %1: %2").arg(described, QLatin1String(faultWords(issue)));
}

QStringList storedMassTexts(const QString& record, const StoredMassJudgement& judgement)
{
    QStringList texts;
    if (judgement.inertiaIgnored)
        texts << QStringLiteral("Ignored %1 \"massData-I\": below mass times the squared centre distance").arg(record);
    if (!judgement.held)
        texts << QStringLiteral("Ignored %1 mass data: the engine cannot hold it").arg(record);
    return texts;
}
