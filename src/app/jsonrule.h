#ifndef JSONRULE_H
#define JSONRULE_H

#include <QString>

#include <functional>

// How a JSON reader treats what it finds: one rule per reader, handed to the
// typed member readers (jsonread.h) and the number forms (jsonnumbers.h).

// The kinds of value read.
enum class JsonKind { Bool, Int, UInt, Float, Vec, Color, String };

// Why a value was not used as it stood.
enum class JsonFault {
    WrongType,  // present, but of a type the rule does not take
    NotFinite,  // a number (or a vector's component) that is infinite or NaN
    OutOfRange, // a number beyond the bounds asked for: the nearest bound is used
    AsBits,     // a negative 32-bit integer where an unsigned one is asked for: its two's complement bits are used
    Unpaired,   // elements of a vector list's "y" past the end of its "x": no vector, left
};

struct JsonIssue {
    JsonFault fault;
    JsonKind kind;
    const char* key; // the member read
    QString where;   // the part at fault: the key, or a path in it ("position.x", "vertices.y[2]")
    QString found;   // OutOfRange, AsBits: the number read, as script text
    QString used;    // what is used instead, as text ("0", "(0, 0)", "true")
};

// Every rule takes a number as a boolean too (true unless zero), as the raw
// format always has, and never a boolean as a number: true where a number is
// expected is a value of the wrong type, as text is. A present null is a
// value of the wrong type under every rule: a reader that needs a value
// cannot use it, and tells it as any other (an absent member is no fault).
struct JsonReadRule {
    // What JsonCpp itself converts without throwing is taken, but for
    // booleans as numbers: in-range reals (truncated) as integers, numbers
    // and booleans as text.
    bool converting = false;
    // A number is used or refused whole, and its fault told once for the
    // member by the member reader; otherwise the number forms tell each part
    // of the wrong type with its path. A single vector's components are
    // checked one by one under every rule, each fault told with its path
    // ("gravity.y"), so that a bad component costs only itself.
    bool wholeValues = false;
    // Colours in the forms custom values take: a colour name or "#rrggbb"
    // text, or an array of at least three numbers (clamped to 0..255, alpha
    // 255 when left out); anything else is of the wrong type. Otherwise a
    // colour is an array whose integer components are kept within 0..255 and
    // whose other or missing components keep the default's.
    bool anyColorForm = false;
    // Told each issue; empty for a reader that stays silent.
    std::function<void(const JsonIssue&)> report;
};

// WARNINGs worded "The value of "<where>" is not <a kind>, using <used> instead.",
// as the number forms give them.
const JsonReadRule& jsonWarningRule();
// The text of that WARNING for an issue, and for any other value that is not
// what was expected ("a vector list").
QString jsonWarningText(const JsonIssue& issue);
QString jsonWarningText(const QString& where, const QString& expected, const QString& used);

#endif
