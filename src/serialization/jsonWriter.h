#ifndef JSONWRITER_H
#define JSONWRITER_H

#include <json/json.h>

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
// zeros trimmed down to one after the point. A non-finite value has no JSON
// text that reads back, so it is written as null.
std::string jsonRealText(double d);

enum class JsonLayout {
    Compact, // one line, no blanks
    Indented // three-blank indent, "key" : value, short scalar arrays on one line
};

std::string writeJsonText(const Json::Value& value, JsonLayout layout);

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
