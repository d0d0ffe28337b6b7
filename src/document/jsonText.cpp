#include "document/jsonText.h"

#include "app/jsonparse.h"

QString compactJsonText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return QString::fromStdString(Json::writeString(builder, value));
}

bool parseJsonText(const QString& text, Json::Value& value, QString& errors)
{
    std::string messages;
    const bool ok = parseJson(text.toStdString(), value, messages);
    errors = QString::fromStdString(messages);
    return ok;
}
