#ifndef JSONTEXT_H
#define JSONTEXT_H

#include <json/json.h>

#include <QString>

// Item JSON as one compact line (the form undo texts carry), UTF-8 decoded.
QString compactJsonText(const Json::Value& value);

// Parses text into value; false with the reader's messages in errors.
bool parseJsonText(const QString& text, Json::Value& value, QString& errors);

#endif
