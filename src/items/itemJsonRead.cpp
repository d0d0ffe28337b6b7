#include "items/itemJsonRead.h"

#include "app/Log.h"

#include <QObject>

JsonReadRule itemJsonRule(const char* kind)
{
    JsonReadRule rule;
    rule.report = [kind](const JsonIssue& issue) {
        // The member, or the component of a vector at fault ("gravity.y").
        const QString key = issue.where;
        const QString item = QString::fromLatin1(kind);
        QString text;
        switch (issue.fault) {
        case JsonFault::WrongType:
            // Numbers and vectors are told by their parts, as the number forms word it.
            if (issue.kind == JsonKind::Float || issue.kind == JsonKind::Vec)
                text = jsonWarningText(issue);
            else
                text = QObject::tr("Wrong type for \"%1\" in %2 JSON, using the default").arg(key, item);
            break;
        case JsonFault::NotFinite:
            text = QObject::tr("Invalid number for \"%1\" in %2 JSON, using %3").arg(key, item, issue.used);
            break;
        case JsonFault::OutOfRange:
            text = QObject::tr("Out of range number %1 for \"%2\" in %3 JSON, using %4")
                       .arg(issue.found, key, item, issue.used);
            break;
        }
        g_log.log(LL_WARNING, text);
    };
    return rule;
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
