#include "document/jsonText.h"

#include "app/jsonparse.h"

#include <memory>
#include <sstream>

QString compactJsonText(const Json::Value& value)
{
    // Every recorded item takes one: building the writer and its stream
    // each time cost about as much as writing a small item.
    thread_local const std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    thread_local std::ostringstream out;
    out.str(std::string());
    out.clear();
    writer->write(value, &out);
    return QString::fromStdString(out.str());
}

bool parseJsonText(const QString& text, Json::Value& value, QString& errors)
{
    std::string messages;
    const bool ok = parseJson(text.toStdString(), value, messages);
    errors = QString::fromStdString(messages);
    return ok;
}
