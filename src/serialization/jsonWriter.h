#ifndef JSONWRITER_H
#define JSONWRITER_H

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>

// The JSON text of scene files, raw info exports and the player view's world.
// JsonCpp's own writers format reals their own way, so the text is written
// here: members in the value's (bytewise key) order, UTF-8 written raw, every
// real through jsonRealText.

// While true (the default), reals within 1e-6 of a nonzero two-decimal number
// from -10 to 10 get their short form ("0.25", "-7.5", "1").
extern bool g_compactCommonFloats_rightNow;
// While true (the default), the scene codec writes a single zero vector as 0.
extern bool g_compactZeroVecs_rightNow;

// The text of one real: a short form (see above) or "%#.16g" with trailing
// zeros trimmed down to one after the point, and a point that ends the
// number given one zero too. A non-finite value has no JSON text that reads
// back, so it is written as null. Every text is a JSON number or null.
std::string jsonRealText(double d);

enum class JsonLayout {
    Compact, // one line, no blanks
    Indented // three-blank indent, "key" : value, short scalar arrays on one line
};

std::string writeJsonText(const Json::Value& value, JsonLayout layout);

class JsonTextWriter;

// The text writeJsonText gives for one object, handed to a sink in pieces,
// for a document too large to hold whole both as a value and as text: the
// members given whole are held until their place in key order comes, and
// the arrays are written element by element as they are made. Every
// element is an object or an array; the arrays come in ascending key order,
// the elements of each together.
class JsonObjectTextStream
{
public:
    // Takes the next piece of text; false when it could not, after which
    // the rest is dropped.
    using Sink = std::function<bool(const char* text, size_t size)>;

    JsonObjectTextStream(JsonLayout layout, Sink sink);
    ~JsonObjectTextStream();
    JsonObjectTextStream(const JsonObjectTextStream&) = delete;
    JsonObjectTextStream& operator=(const JsonObjectTextStream&) = delete;

    // The members written whole (an object or null); before any element.
    void setMembers(Json::Value members);
    // The next element of the array member key.
    void appendElement(const char* key, const Json::Value& element);
    // Writes the rest and the closing line end; false when the sink failed.
    bool finish();

private:
    void writeMembersBefore(const std::string* key);
    void memberStart(const char* key, size_t length);
    void closeArray();
    // Hands the text over once a piece is full (all: whatever there is).
    void pass(bool all = false);

    std::unique_ptr<JsonTextWriter> m_writer;
    Sink m_sink;
    bool m_sinkAccepted = true;
    Json::Value m_members;
    Json::Value::const_iterator m_nextMember;
    bool m_anyMember = false;
    std::string m_openArray;
    bool m_firstElement = false;
};

// Sets both compaction switches for its lifetime and puts the earlier values
// back on every way out, exceptions included.
class ScopedJsonCompaction
{
public:
    ScopedJsonCompaction(bool compactCommonFloats, bool compactZeroVecs);
    ~ScopedJsonCompaction();
    ScopedJsonCompaction(const ScopedJsonCompaction&) = delete;
    ScopedJsonCompaction& operator=(const ScopedJsonCompaction&) = delete;

private:
    bool m_savedCommonFloats;
    bool m_savedZeroVecs;
};

#endif
