#include "items/itemJsonRead.h"

#include "app/Log.h"
#include "app/readingMessages.h"


namespace {
thread_local const QString* t_record = nullptr;

JsonReadRule ruleNaming(const char* kind, bool itemRecord)
{
    JsonReadRule rule;
    rule.report = [kind, itemRecord](const JsonIssue& issue) {
        const QString record = itemRecord && t_record ? *t_record : QString::fromLatin1(kind);
        g_log.log(LL_WARNING, readIssueText(record, issue));
    };
    return rule;
}
} // namespace

ReadingRecord::ReadingRecord(const QString& place) : m_place(place), m_outer(t_record)
{
    t_record = &m_place;
}

ReadingRecord::~ReadingRecord()
{
    t_record = m_outer;
}

QString ReadingRecord::place(const char* kind)
{
    return t_record ? *t_record : QString::fromLatin1(kind);
}

JsonReadRule itemJsonRule(const char* kind)
{
    return ruleNaming(kind, true);
}

JsonReadRule sceneJsonRule(const char* part)
{
    return ruleNaming(part, false);
}

Json::Value jsonId(unsigned long id)
{
    return Json::Value((Json::Int64)id);
}

Json::Value colorToJson(const QColor& color)
{
    Json::Value array(Json::arrayValue);
    array.append(color.red());
    array.append(color.green());
    array.append(color.blue());
    array.append(color.alpha());
    return array;
}
