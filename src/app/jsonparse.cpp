#include "app/jsonparse.h"

#include <exception>
#include <memory>

bool parseJson(std::string_view text, Json::Value& root, std::string& errors, bool keepComments)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = keepComments;
    builder["stackLimit"] = g_jsonNestingLimit;
    errors.clear();
    // The reader keeps the comments of the value it overwrites.
    root = Json::Value();
    bool ok = false;
    // The reader reports most faults but throws on some (nesting too deep).
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        ok = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception& e) {
        errors = e.what();
        ok = false;
    }
    if (!ok)
        root = Json::Value();
    return ok;
}
