#include "document/jsonText.h"

#include <memory>

QString compactJsonText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return QString::fromStdString(Json::writeString(builder, value));
}

bool parseJsonText(const QString& text, Json::Value& value, QString& errors)
{
    const std::string utf8 = text.toStdString();
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string messages;
    const bool ok = reader->parse(utf8.data(), utf8.data() + utf8.size(), &value, &messages);
    errors = QString::fromStdString(messages);
    return ok;
}
