#include "serialization/jsonWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

bool g_compactCommonFloats_rightNow = true;
bool g_compactZeroVecs_rightNow = true;

// The short form of k/100 for the one k in +-1..1000 within 1e-6 of d, if any.
// Only k = round(d * 100) can be that close, since candidates lie 0.01 apart.
static bool shortRealText(double d, std::string& text)
{
    if (!(std::fabs(d) < 10.00001))
        return false;
    const long k = std::lround(d * 100);
    if (k == 0 || k > 1000 || k < -1000)
        return false;
    if (!(std::fabs(d - double(k) / 100) < 0.000001))
        return false;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2f", double(k) / 100);
    text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return true;
}

// "%#.16g", then trailing zeros trimmed so that one digit stays after the point.
static std::string longRealText(double d)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%#.16g", d);
    std::string text = buffer;
    if (text.back() != '0')
        return text;
    size_t last = text.size() - 1;
    while (last > 0 && text[last] == '0')
        last--;
    for (size_t i = last + 1; i-- > 0;) {
        if (text[i] == '.')
            return text.substr(0, last + 2);
        if (text[i] < '0' || text[i] > '9')
            return text;
    }
    return text;
}

std::string jsonRealText(double d)
{
    if (!std::isfinite(d))
        return "null";
    std::string text;
    if (g_compactCommonFloats_rightNow && shortRealText(d, text))
        return text;
    return longRealText(d);
}

static void appendString(std::string& out, const char* s, size_t length)
{
    out += '"';
    for (size_t i = 0; i < length; i++) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
                out += escape;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

static void appendScalar(std::string& out, const Json::Value& v)
{
    switch (v.type()) {
    case Json::nullValue: out += "null"; break;
    case Json::intValue: out += std::to_string(v.asLargestInt()); break;
    case Json::uintValue: out += std::to_string(v.asLargestUInt()); break;
    case Json::realValue: out += jsonRealText(v.asDouble()); break;
    case Json::booleanValue: out += v.asBool() ? "true" : "false"; break;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        v.getString(&begin, &end);
        appendString(out, begin ? begin : "", begin ? size_t(end - begin) : 0);
        break;
    }
    default: break;
    }
}

static bool isContainer(const Json::Value& v)
{
    return v.isArray() || v.isObject();
}

namespace {

class TextWriter
{
public:
    TextWriter(JsonLayout layout) : m_indented(layout == JsonLayout::Indented) {}

    void write(const Json::Value& v, int depth)
    {
        if (v.isObject())
            writeObject(v, depth);
        else if (v.isArray())
            writeArray(v, depth);
        else
            appendScalar(m_out, v);
    }

    std::string m_out;

private:
    void newline(int depth)
    {
        if (!m_indented)
            return;
        m_out += '\n';
        m_out.append(size_t(depth) * 3, ' ');
    }

    void writeObject(const Json::Value& v, int depth)
    {
        if (v.empty()) {
            m_out += "{}";
            return;
        }
        m_out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first)
                m_out += ',';
            first = false;
            newline(depth + 1);
            const char* end = nullptr;
            const char* key = it.memberName(&end);
            appendString(m_out, key, size_t(end - key));
            m_out += m_indented ? " : " : ":";
            write(*it, depth + 1);
        }
        newline(depth);
        m_out += '}';
    }

    // Scalar arrays short enough stay on one line in the indented layout.
    bool fitsOnOneLine(const Json::Value& v) const
    {
        size_t length = 0;
        for (const Json::Value& element : v) {
            if (isContainer(element))
                return false;
            std::string text;
            appendScalar(text, element);
            length += text.size() + 2;
            if (length > 70)
                return false;
        }
        return true;
    }

    void writeArray(const Json::Value& v, int depth)
    {
        if (v.empty()) {
            m_out += "[]";
            return;
        }
        const bool oneLine = !m_indented || fitsOnOneLine(v);
        m_out += oneLine && m_indented ? "[ " : "[";
        for (Json::ArrayIndex i = 0; i < v.size(); i++) {
            if (i > 0)
                m_out += oneLine && m_indented ? ", " : ",";
            if (!oneLine)
                newline(depth + 1);
            write(v[i], depth + 1);
        }
        if (oneLine)
            m_out += m_indented ? " ]" : "]";
        else {
            newline(depth);
            m_out += ']';
        }
    }

    bool m_indented;
};

} // namespace

std::string writeJsonText(const Json::Value& value, JsonLayout layout)
{
    TextWriter writer(layout);
    writer.write(value, 0);
    writer.m_out += '\n';
    return writer.m_out;
}

ScopedJsonCompaction::ScopedJsonCompaction(bool compactCommonFloats, bool compactZeroVecs)
    : m_savedCommonFloats(g_compactCommonFloats_rightNow), m_savedZeroVecs(g_compactZeroVecs_rightNow)
{
    g_compactCommonFloats_rightNow = compactCommonFloats;
    g_compactZeroVecs_rightNow = compactZeroVecs;
}

ScopedJsonCompaction::~ScopedJsonCompaction()
{
    g_compactCommonFloats_rightNow = m_savedCommonFloats;
    g_compactZeroVecs_rightNow = m_savedZeroVecs;
}
