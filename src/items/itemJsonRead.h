#ifndef ITEMJSONREAD_H
#define ITEMJSONREAD_H

#include "app/jsonread.h"

#include <json/json.h>

#include <QColor>
#include <QString>

// The rule of the item JSON readers: only a value of the member's own type
// is taken (a number as a boolean too, as every rule takes it), and anything
// else gives the default (or the nearest bound) with a WARNING naming the
// record (see ReadingRecord; the kind of item, "body", when none is being
// read) and the key, or the component of a vector at fault, worded as the
// raw reader words it (readingMessages.h).
JsonReadRule itemJsonRule(const char* kind);
// The same for a part of a scene that is no item record ("export options"),
// named by part alone; "" for the world's own members.
JsonReadRule sceneJsonRule(const char* part);

// The item record being read, for the item readers' messages ("body 'car'",
// "fixture 0 of body 3"), while it lives; records nest (a body's fixtures).
// Each thread reads its own. The name is made only when a message says it:
// reading a record that says nothing costs no text.
class ReadingRecord
{
public:
    // The record of the kind at index of its list (held, not copied: it
    // lives as long as this). partOf, when given, is the kind of the record
    // it belongs to, named after it as the record around it is ("fixture 0
    // of body 3"), or by that kind alone when none is being read.
    ReadingRecord(const char* kind, Json::ArrayIndex index, const Json::Value& record, const char* partOf = nullptr);
    ~ReadingRecord();
    ReadingRecord(const ReadingRecord&) = delete;
    ReadingRecord& operator=(const ReadingRecord&) = delete;
    // The record being read, or the kind given when none is.
    static QString place(const char* kind);

private:
    QString text() const;

    const char* m_kind;
    Json::ArrayIndex m_index;
    const Json::Value& m_record;
    const char* m_partOf;
    const ReadingRecord* m_outer;
};

// An item ID as JSON: the same integer type as parsed text, so rewritten
// values compare equal to read ones.
Json::Value jsonId(unsigned long id);

// A colour as [red, green, blue, alpha], as readJsonColor reads it.
Json::Value colorToJson(const QColor& color);

#endif
