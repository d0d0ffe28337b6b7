#include "items/customPropertyJson.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/jsonread.h"
#include "app/readingMessages.h"
#include "items/itemJsonRead.h"
#include "app/util.h"
#include "items/MetaItem.h"

#include <utility>

namespace {
Json::Value element(const QString& name)
{
    Json::Value e(Json::objectValue);
    // UTF-8, as the reader takes it, so names with any letters survive.
    e["name"] = convertQStringToUTF8String(name);
    return e;
}

// A custom value of the wrong type (a null among them) leaves the property
// unusable; a vector's component that is no number reads as 0. Each fault is
// told naming the value and its key ("custom property 'cc' of body 'b'
// "float"").
struct ValueRule
{
    bool usable = true;
    JsonReadRule rule;
    explicit ValueRule(const QString& place)
    {
        rule.anyColorForm = true;
        rule.report = [this, place](const JsonIssue& issue) {
            g_log.log(LL_WARNING, readIssueText(place, issue));
            if (issue.where == QLatin1String(issue.key))
                usable = false;
        };
    }
    ValueRule(const ValueRule&) = delete;
};

// False when e holds no value of a custom property type.
bool loadOne(MetaItem* item, const QString& name, const Json::Value& e, const QString& place)
{
    ValueRule value(place);
    if (e.isMember("int")) {
        const int i = readJsonInt(e, "int", 0, value.rule);
        if (value.usable)
            item->setCustomProperty_int(name, i);
    } else if (e.isMember("float")) {
        // A number or its hex text.
        const float f = readJsonFloat(e, "float", 0, value.rule);
        if (value.usable)
            item->setCustomProperty_float(name, f);
    } else if (e.isMember("string")) {
        const QString text = readJsonString(e, "string", QString(), value.rule);
        if (value.usable)
            item->setCustomProperty_string(name, text);
    } else if (e.isMember("vec2")) {
        const b2Vec2 v = readJsonVec(e, "vec2", b2Vec2(0, 0), value.rule);
        if (value.usable)
            item->setCustomProperty_vec2(name, v);
    } else if (e.isMember("bool")) {
        const bool b = readJsonBool(e, "bool", false, value.rule);
        if (value.usable)
            item->setCustomProperty_bool(name, b);
    } else if (e.isMember("color")) {
        const QColor color = readJsonColor(e, "color", QColor(), value.rule);
        if (value.usable)
            item->setCustomProperty_color(name, color);
    } else {
        return false;
    }
    return true;
}
} // namespace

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
    // The item being read, as both readers name it.
    const QString owner = item->itemType() == MetaItem::MIT_WORLD
                              ? QStringLiteral("the world")
                              : ReadingRecord::place(item->itemTypeName().toLatin1().constData());
    if (!array.isArray()) {
        g_log.log(LL_WARNING, ignoredText(owner, QStringLiteral("customProperties"), QStringLiteral("not an array")));
        return;
    }
    for (Json::ArrayIndex i = 0; i < array.size(); i++) {
        const Json::Value& e = array[i];
        if (e.isNull())
            break;
        const QString place = QString::fromStdString(recordPlace("custom property", i, e)) + QStringLiteral(" of ")
                              + owner;
        const QString name = readJsonString(e, "name", QString(), JsonReadRule());
        if (!isValidCustomPropertyShortName(name)) {
            g_log.log(LL_WARNING, QStringLiteral("Ignored %1: %2").arg(place, customNameFaultText(name)));
            continue;
        }
        if (!loadOne(item, name, e, place))
            g_log.log(LL_WARNING, QStringLiteral("Ignored %1: no value of a custom property type").arg(place));
    }
}
