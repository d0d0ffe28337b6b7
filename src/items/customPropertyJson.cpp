#include "items/customPropertyJson.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/jsonread.h"
#include "app/readingMessages.h"
#include "app/util.h"
#include "items/MetaItem.h"
#include "items/itemJsonRead.h"

#include <utility>

namespace {
Json::Value element(const QString& name)
{
    Json::Value e(Json::objectValue);
    // UTF-8, as the reader takes it, so names with any letters survive.
    e["name"] = convertQStringToUTF8String(name);
    return e;
}

// The type words in the order a scene file's element is asked for them: its first one holds its value.
const char* const s_typeWords[] = {"int", "float", "string", "vec2", "bool", "color"};

bool loadOne(MetaItem* item, const QString& name, const Json::Value& e, const JsonReadRule& rule)
{
    for (const char* type : s_typeWords) {
        if (!e.isMember(type))
            continue;
        CustomValue value;
        if (!readCustomValue(e, type, type, value, rule))
            return true; // told
        switch (*type) {
        case 'i': item->setCustomProperty_int(name, value.i); break;
        case 'f': item->setCustomProperty_float(name, value.f); break;
        case 's': item->setCustomProperty_string(name, QString::fromStdString(value.text)); break;
        case 'v': item->setCustomProperty_vec2(name, value.v); break;
        case 'b': item->setCustomProperty_bool(name, value.b); break;
        case 'c': item->setCustomProperty_color(name, value.color); break;
        }
        return true;
    }
    return false;
}
} // namespace

bool readCustomValue(const Json::Value& element, const char* key, const char* type, CustomValue& value,
                     const JsonReadRule& rule)
{
    // Any fault in it (a part of the wrong type, a number beyond the type's
    // range) leaves the whole value unusable: told once, for the member.
    bool usable = true;
    JsonReadRule parts;
    parts.anyColorForm = true;
    parts.wholeValues = true;
    parts.report = [&usable](const JsonIssue&) { usable = false; };
    JsonKind kind = JsonKind::Int;
    switch (*type) {
    case 'i': value.i = readJsonInt(element, key, 0, parts); break;
    case 'f':
        kind = JsonKind::Float;
        // Any float, as written: the writers give one that is not finite in hex.
        usable = jsonToFloat(key, element, -1, 0, value.f, parts);
        break;
    case 's':
        kind = JsonKind::String;
        value.text = readJsonString(element, key, std::string(), parts);
        break;
    case 'v':
        kind = JsonKind::Vec;
        usable = jsonToVec(key, element, -1, b2Vec2(0, 0), value.v, parts) && usable;
        break;
    case 'b':
        kind = JsonKind::Bool;
        value.b = readJsonBool(element, key, false, parts);
        break;
    case 'c':
        kind = JsonKind::Color;
        value.color = readJsonColor(element, key, QColor(), parts);
        break;
    default: usable = false;
    }
    if (!usable && rule.report)
        rule.report(JsonIssue{JsonFault::WrongType, kind, key, QString::fromUtf8(key), QString(), QString()});
    return usable;
}

bool isValidCustomPropertyShortName(const QString& name)
{
    // Letters of any script, so names typed in any language survive a save.
    // Checked by code point, not by a pattern: a scene file's every property
    // passes here on reading.
    const QChar* at = name.constData();
    const QChar* const end = at + name.size();
    bool first = true;
    while (at < end) {
        uint code = at->unicode();
        ++at;
        if (QChar::isHighSurrogate(code) && at < end && at->isLowSurrogate())
            code = QChar::surrogateToUcs4(ushort(code), (at++)->unicode());
        const bool valid = code == '_' || QChar::isLetter(code)
                           || (!first && QChar::category(code) == QChar::Number_DecimalDigit);
        if (!valid)
            return false;
        first = false;
    }
    return !first;
}

Json::Value getCustomPropertyValueJson(MetaItem* item, bool humanReadable)
{
    Json::Value result;
    Json::ArrayIndex index = 0;
    auto append = [&](Json::Value& e) { result[index++] = std::move(e); };

    for (const QString& name : item->getCustomPropertyNames_int()) {
        Json::Value e = element(name);
        e["int"] = item->getCustomProperty_int(name, 0);
        append(e);
    }
    for (const QString& name : item->getCustomPropertyNames_float()) {
        Json::Value e = element(name);
        floatToJson(humanReadable, "float", item->getCustomProperty_float(name, 0), e);
        append(e);
    }
    for (const QString& name : item->getCustomPropertyNames_string()) {
        Json::Value e = element(name);
        e["string"] = convertQStringToUTF8String(item->getCustomProperty_string(name, QString()));
        append(e);
    }
    for (const QString& name : item->getCustomPropertyNames_vec2()) {
        Json::Value e = element(name);
        vecToJson(humanReadable, "vec2", item->getCustomProperty_vec2(name, b2Vec2(0, 0)), e, -1);
        append(e);
    }
    for (const QString& name : item->getCustomPropertyNames_bool()) {
        Json::Value e = element(name);
        e["bool"] = item->getCustomProperty_bool(name, false);
        append(e);
    }
    for (const QString& name : item->getCustomPropertyNames_color()) {
        Json::Value e = element(name);
        const QColor c = item->getCustomProperty_color(name, QColor());
        Json::Value rgba(Json::arrayValue);
        rgba.append(c.red());
        rgba.append(c.green());
        rgba.append(c.blue());
        rgba.append(c.alpha());
        e["color"] = std::move(rgba);
        append(e);
    }
    return result;
}

void loadCustomPropertyValuesFromJson(MetaItem* item, const Json::Value& array)
{
    if (array.isNull())
        return;
    // The item being read, as both readers name it: "custom property 'speed'
    // of body 'car'"; named only for a message, as the reading goes on.
    const auto owner = [item] {
        return item->itemType() == MetaItem::MIT_WORLD ? QStringLiteral("the world")
                                                       : ReadingRecord::place(item->itemTypeName().toLatin1().constData());
    };
    if (!array.isArray()) {
        g_log.log(LL_WARNING, ignoredText(owner(), QStringLiteral("customProperties"), QStringLiteral("not an array")));
        return;
    }
    for (Json::ArrayIndex i = 0; i < array.size(); i++) {
        const Json::Value& e = array[i];
        if (e.isNull())
            break;
        const auto place = [&owner, &e, i] {
            return QString::fromStdString(recordPlace("custom property", i, e)) + QStringLiteral(" of ") + owner();
        };
        const QString name = readJsonString(e, "name", QString(), JsonReadRule());
        if (!isValidCustomPropertyShortName(name)) {
            g_log.log(LL_WARNING, QStringLiteral("Ignored %1: %2").arg(place(), customNameFaultText(name)));
            continue;
        }
        JsonReadRule rule;
        rule.report = [&place](const JsonIssue& issue) { g_log.log(LL_WARNING, readIssueText(place(), issue)); };
        if (!loadOne(item, name, e, rule))
            g_log.log(LL_WARNING, QStringLiteral("Ignored %1: no value of a custom property type").arg(place()));
    }
}
