#include "serialization/jsonWriter.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

bool g_compactCommonFloats_rightNow = true;
bool g_compactZeroVecs_rightNow = true;

namespace {

// The short form of k/100 for the one k in +-1..1000 within 1e-6 of d, if any.
// Only k = round(d * 100) can be that close, since candidates lie 0.01 apart.
// Written as "%.2f" writes k/100, trailing zeros and a bare point dropped.
// Only where the short form reads back as the same float: the values written
// are the items' floats, and one ulp off (a radius scaled by 3) must reopen
// as set, or the mass the engine sums from it does not.
bool appendShortReal(std::string& out, double d)
{
    if (!(std::fabs(d) < 10.00001))
        return false;
    const long k = std::lround(d * 100);
    if (k == 0 || k > 1000 || k < -1000)
        return false;
    if (!(std::fabs(d - double(k) / 100) < 0.000001) || float(double(k) / 100) != float(d))
        return false;
    const long whole = std::labs(k) / 100;
    const long hundredths = std::labs(k) % 100;
    if (k < 0)
        out += '-';
    if (whole >= 10)
        out += char('0' + whole / 10);
    out += char('0' + whole % 10);
    if (hundredths != 0) {
        out += '.';
        out += char('0' + hundredths / 10);
        if (hundredths % 10 != 0)
            out += char('0' + hundredths % 10);
    }
    return true;
}

// "%#.16g", then trailing zeros trimmed so that one stays: "12.0", "0.50",
// "0.3000000119209290". An exponent form is kept whole. The digits come from
// std::to_chars, which rounds as "%.16g" does and drops the trailing zeros:
// one zero (or ".0") goes back when fewer than 16 digits were significant.
// Sixteen integer digits (1e15 up to 1e16) get ".0" as well, where "#" gives
// a bare point that JSON does not allow (the readers still take it). Where
// "%#.16g" takes the exponent form it is "%#.15e", which to_chars writes
// whole; unlike printf it writes the point whatever the C library's locale.
void appendLongReal(std::string& out, double d)
{
    char buffer[40];
    std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 16);
    const char* end = result.ptr;
    if (std::memchr(buffer, 'e', size_t(end - buffer))) {
        result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific, 15);
        out.append(buffer, size_t(result.ptr - buffer));
        return;
    }
    bool point = false;
    bool leading = true;
    int significant = 0;
    for (const char* c = buffer; c != end; c++) {
        if (*c == '.')
            point = true;
        if (*c < '0' || *c > '9' || (leading && *c == '0'))
            continue;
        leading = false;
        significant++;
    }
    out.append(buffer, size_t(end - buffer));
    if (!point)
        out += ".0";
    else if (significant < 16)
        out += '0';
}

void appendReal(std::string& out, double d)
{
    if (!std::isfinite(d))
        out += "null";
    else if (!g_compactCommonFloats_rightNow || !appendShortReal(out, d))
        appendLongReal(out, d);
}

bool needsEscape(unsigned char c)
{
    return c < 0x20 || c == '"' || c == '\\';
}

void appendString(std::string& out, const char* s, size_t length)
{
    out += '"';
    for (size_t i = 0; i < length; i++) {
        // Runs of plain characters go in whole.
        size_t run = i;
        while (run < length && !needsEscape(static_cast<unsigned char>(s[run])))
            run++;
        out.append(s + i, run - i);
        if (run == length)
            break;
        i = run;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            out += escape;
        }
        }
    }
    out += '"';
}

template <typename Integer> void appendInteger(std::string& out, Integer i)
{
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, i);
    out.append(buffer, size_t(result.ptr - buffer));
}

void appendScalar(std::string& out, const Json::Value& v)
{
    switch (v.type()) {
    case Json::nullValue: out += "null"; break;
    case Json::intValue: appendInteger(out, v.asLargestInt()); break;
    case Json::uintValue: appendInteger(out, v.asLargestUInt()); break;
    case Json::realValue: appendReal(out, v.asDouble()); break;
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

bool isContainer(const Json::Value& v)
{
    return v.isArray() || v.isObject();
}

} // namespace

std::string jsonRealText(double d)
{
    std::string text;
    appendReal(text, d);
    return text;
}

class JsonTextWriter
{
public:
    explicit JsonTextWriter(JsonLayout layout) : m_indented(layout == JsonLayout::Indented) {}

    void write(const Json::Value& v, int depth)
    {
        if (v.isObject())
            writeObject(v, depth);
        else if (v.isArray())
            writeArray(v, depth);
        else
            appendScalar(m_out, v);
    }

    void newline(int depth)
    {
        if (!m_indented)
            return;
        m_out += '\n';
        m_out.append(size_t(depth) * 3, ' ');
    }

    // The key and its separator, on a line of its own when indented.
    void memberStart(const char* key, size_t length, bool first, int depth)
    {
        if (!first)
            m_out += ',';
        newline(depth);
        appendString(m_out, key, length);
        m_out += m_indented ? " : " : ":";
    }

    std::string m_out;

private:
    void writeObject(const Json::Value& v, int depth)
    {
        if (v.empty()) {
            m_out += "{}";
            return;
        }
        m_out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const char* end = nullptr;
            const char* key = it.memberName(&end);
            memberStart(key, size_t(end - key), first, depth + 1);
            first = false;
            write(*it, depth + 1);
        }
        newline(depth);
        m_out += '}';
    }

    // Scalar arrays whose elements take at most 70 characters, two more for
    // each, stay on one line in the indented layout. The line is written
    // and taken back when it grows too long. Arrays are read by index: an
    // element never set is written as null, but takes no room in the count.
    bool writeOneLine(const Json::Value& v)
    {
        for (const Json::Value& element : v)
            if (isContainer(element))
                return false;
        const size_t start = m_out.size();
        m_out += "[ ";
        size_t length = 0;
        Json::Value::const_iterator set = v.begin();
        const Json::ArrayIndex size = v.size();
        for (Json::ArrayIndex i = 0; i < size; i++) {
            if (i > 0)
                m_out += ", ";
            const size_t before = m_out.size();
            appendScalar(m_out, v[i]);
            if (set == v.end() || set.index() != i)
                continue;
            ++set;
            length += m_out.size() - before + 2;
            if (length > 70) {
                m_out.resize(start);
                return false;
            }
        }
        m_out += " ]";
        return true;
    }

    void writeArray(const Json::Value& v, int depth)
    {
        if (v.empty()) {
            m_out += "[]";
            return;
        }
        if (m_indented && writeOneLine(v))
            return;
        m_out += '[';
        const Json::ArrayIndex size = v.size();
        for (Json::ArrayIndex i = 0; i < size; i++) {
            if (i > 0)
                m_out += ',';
            newline(depth + 1);
            write(v[i], depth + 1);
        }
        newline(depth);
        m_out += ']';
    }

    bool m_indented;
};

std::string writeJsonText(const Json::Value& value, JsonLayout layout)
{
    JsonTextWriter writer(layout);
    writer.write(value, 0);
    writer.m_out += '\n';
    return std::move(writer.m_out);
}

// ---- JsonObjectTextStream

namespace {
// The text handed to the sink at a time: large enough that the sink is seldom
// called, small enough that a document's text is never held whole.
const size_t s_piece = size_t(1) << 20;
} // namespace

JsonObjectTextStream::JsonObjectTextStream(JsonLayout layout, Sink sink)
    : m_writer(new JsonTextWriter(layout)), m_sink(std::move(sink))
{
    m_nextMember = std::as_const(m_members).begin();
}

JsonObjectTextStream::~JsonObjectTextStream() = default;

void JsonObjectTextStream::setMembers(Json::Value members)
{
    assert(!m_anyMember && m_openArray.empty() && "members come before any element");
    assert((members.isNull() || members.isObject()) && "members of an object");
    m_members = std::move(members);
    m_nextMember = std::as_const(m_members).begin();
}

void JsonObjectTextStream::writeMembersBefore(const std::string* key)
{
    for (; m_nextMember != m_members.end(); ++m_nextMember) {
        const char* end = nullptr;
        const char* name = m_nextMember.memberName(&end);
        const size_t length = size_t(end - name);
        if (key && key->compare(0, std::string::npos, name, length) <= 0)
            return;
        memberStart(name, length);
        m_writer->write(*m_nextMember, 1);
        pass();
    }
}

void JsonObjectTextStream::memberStart(const char* key, size_t length)
{
    if (!m_anyMember)
        m_writer->m_out += '{';
    m_writer->memberStart(key, length, !m_anyMember, 1);
    m_anyMember = true;
}

void JsonObjectTextStream::closeArray()
{
    if (m_openArray.empty())
        return;
    m_writer->newline(1);
    m_writer->m_out += ']';
    m_openArray.clear();
}

void JsonObjectTextStream::appendElement(const char* key, const Json::Value& element)
{
    // Never on one line: the element would have to be seen with all the others.
    assert(isContainer(element) && "streamed elements are objects or arrays");
    if (m_openArray != key) {
        assert((m_openArray.empty() || m_openArray < key) && "arrays in ascending key order");
        closeArray();
        m_openArray = key;
        writeMembersBefore(&m_openArray);
        memberStart(key, std::strlen(key));
        m_writer->m_out += '[';
        m_firstElement = true;
    }
    if (!m_firstElement)
        m_writer->m_out += ',';
    m_firstElement = false;
    m_writer->newline(2);
    m_writer->write(element, 2);
    pass();
}

bool JsonObjectTextStream::finish()
{
    closeArray();
    writeMembersBefore(nullptr);
    if (m_anyMember) {
        m_writer->newline(0);
        m_writer->m_out += '}';
    } else {
        m_writer->m_out += "{}";
    }
    m_writer->m_out += '\n';
    pass(true);
    return m_sinkAccepted;
}

void JsonObjectTextStream::pass(bool all)
{
    std::string& out = m_writer->m_out;
    if (out.size() < s_piece && !all)
        return;
    if (m_sinkAccepted && !out.empty())
        m_sinkAccepted = m_sink(out.data(), out.size());
    out.clear();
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
