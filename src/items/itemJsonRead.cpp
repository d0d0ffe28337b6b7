/*
 * Gives the JSON readers their warning rules and the record names those warnings use. The records
 * being read form a per-thread chain on the stack: t_record points to the innermost, and each
 * links to the one around it.
 */
#include "items/itemJsonRead.h"

#include "app/Log.h"
#include "app/readingMessages.h"


namespace {
thread_local const ReadingRecord* t_record = nullptr;

JsonReadRule ruleNaming(const char* kind, bool itemRecord)
{
    JsonReadRule rule;
    // The name is looked up when an issue is reported, not when the rule is made; kind is held as
    // a pointer and must outlive the rule.
    rule.report = [kind, itemRecord](const JsonIssue& issue) {
        const QString record = itemRecord ? ReadingRecord::place(kind) : QString::fromLatin1(kind);
        g_log.log(LL_WARNING, readIssueText(record, issue));
    };
    return rule;
}
} // namespace

ReadingRecord::ReadingRecord(const char* kind, Json::ArrayIndex index, const Json::Value& record, const char* partOf)
    : m_kind(kind), m_index(index), m_record(record), m_partOf(partOf), m_outer(t_record)
{
    t_record = this;
}

ReadingRecord::~ReadingRecord()
{
    // Records must end in the reverse order of their making, on the same thread, or the chain
    // would point to a dead one.
    t_record = m_outer;
}

QString ReadingRecord::text() const
{
    QString own = QString::fromStdString(recordPlace(m_kind, m_index, m_record));
    if (!m_partOf)
        return own;
    return own + QStringLiteral(" of ") + (m_outer ? m_outer->text() : QString::fromLatin1(m_partOf));
}

QString ReadingRecord::place(const char* kind)
{
    return t_record ? t_record->text() : QString::fromLatin1(kind);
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
