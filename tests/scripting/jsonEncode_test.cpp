// jsonEncode: its text for each kind of value, and that readers which follow
// the standard read back exactly what went in.

#include "scriptHostScene.h"

#include "scripting/scriptRun.h"
#include "scripting/script_json.h"
#include "support/DecimalComma.h"
#include "support/LogCapture.h"

#include <angelscript.h>
#include <angelscript/scriptdictionary.h>

#include <json/json.h>

#include <QProcess>

#include <cmath>
#include <limits>
#include <memory>

using namespace AngelScript;

namespace {

// Runs script lines that fill a dictionary named d and compares what jsonEncode writes for it,
// byte for byte, with expected text; then hands the text of a table of awkward values to two
// independent JSON readers. The script tests go through encoded(), which gets the text out of the
// script by way of note(). The reader tests go through encodeAwkward(), which fills the dictionary
// from C++ and calls json_encode_dictionary directly. Both reader tests share s_awkward, so a row
// added there is checked by both.
struct JsonEncode : ScriptHostScene
{
    // What the script's last note() said: the text of jsonEncode(d) after the lines given.
    QString encoded(const char* lines)
    {
        // The notes outlive a run, so without this a second call in the same test would get the
        // first call's text. Only the first note is returned, so the lines passed in must not call
        // note() themselves.
        scripthost::notes().clear();
        EXPECT_TRUE(run(QStringLiteral("dictionary d; %1 note(jsonEncode(d));").arg(QString::fromUtf8(lines))))
            << lines;
        return scripthost::notes().value(0);
    }
};

// The same text, byte for byte, under a language with a decimal comma.
TEST_F(JsonEncode, NumbersKeepThePointUnderADecimalComma)
{
    const char* const lines = "d['v'] = mv(0.5, -0.0000125); array<float> f = {0.1, 2.5e-7}; d['f'] = f;"
                              "d['d'] = 1.5e-5;";
    const QString plain = encoded(lines);
    // Without this check, two texts that were wrong in the same way would still compare equal.
    ASSERT_TRUE(plain.contains("0.5")) << plain.toStdString();
    DecimalComma comma;
    SKIP_WITHOUT_DECIMAL_COMMA(comma);
    // The whole script runs again here, so its number literals are read under the decimal comma
    // too, not just written.
    EXPECT_EQ(plain, encoded(lines));
}

TEST_F(JsonEncode, EachKindOfValue)
{
    // Members come out sorted by the bytes of their keys, not in the order set: "" then B, a, aa,
    // b, c and last the non-ASCII key. An array of vec2 becomes one object with an x list and a y
    // list. Kinds without a JSON form, such as array<double>, nested arrays, a body or a null
    // dictionary handle, are written as 0, while a null inside a list of dictionaries stays null.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it must never pass through one.
    // A single float is widened to double first, hence 0.10000000149011612, unlike the 0.1 of a
    // float array.
    const struct {
        const char* lines;
        const char* json;
    } cases[] = {
        {"", "{}"},
        {"d['b'] = 1; d['a'] = 'x';", R"({"a":"x","b":1})"},
        {"d['on'] = true; d['off'] = false;", R"({"off":false,"on":true})"},
        {"d['v'] = mv(1.5, -2);", R"({"v":{"x":1.5,"y":-2}})"},
        {"array<vec2> v = {mv(1, 2), mv(3, 4)}; d['v'] = v;", R"({"v":{"x":[1,3],"y":[2,4]}})"},
        {"array<vec2> v; d['v'] = v;", R"({"v":{"x":[],"y":[]}})"},
        {"array<bool> b = {true, false}; d['b'] = b;", R"({"b":[true,false]})"},
        {"array<int> i = {-3, 0, 2147483647}; d['i'] = i;", R"({"i":[-3,0,2147483647]})"},
        {"array<float> f = {0.1, -2.5}; d['f'] = f;", R"({"f":[0.1,-2.5]})"},
        {"array<string> s = {'a', 'b\"'}; d['s'] = s;", R"({"s":["a","b\""]})"},
        {"array<int> none; d['e'] = none;", R"({"e":[]})"},
        {"dictionary inner; inner['k'] = 2; d['in'] = inner;", R"({"in":{"k":2}})"},
        {"dictionary inner; inner['k'] = 2; @d['in'] = inner;", R"({"in":{"k":2}})"},
        {"dictionary a; dictionary b; b['deep'] = true; a['b'] = b; array<dictionary@> list = {a, null};"
         "d['list'] = list;",
         R"({"list":[{"b":{"deep":true}},null]})"},
        {"dictionary a; a['x'] = 1; array<dictionary> list = {a}; d['list'] = list;", R"({"list":[{"x":1}]})"},
        {"array<array<int>> nested = {{1}}; d['n'] = nested; array<double> dd = {1.5}; d['dd'] = dd;",
         R"({"dd":0,"n":0})"},
        {"d['body'] = getBody(1);", R"({"body":0})"},
        {"dictionary@ nothing; @d['null'] = nothing;", R"({"null":0})"},
        {"d['n'] = 1234567; d['m'] = -16777217; d['big'] = 9007199254740993;",
         R"({"big":9007199254740993,"m":-16777217,"n":1234567})"},
        {"d['r'] = 0.1; d['s'] = 0.1 + 0.2; d['t'] = 1e-7; d['u'] = 2.5e300; d['w'] = -0.0;",
         R"({"r":0.1,"s":0.30000000000000004,"t":1e-07,"u":2.5e+300,"w":-0})"},
        {"float f = 0.1; d['f'] = f;", R"({"f":0.10000000149011612})"},
        {"d['aa'] = 1; d['c'] = 2; d['a'] = 3; d['b'] = 4; d['B'] = 5; d['\\u00e9'] = 6; d[''] = 7;",
         "{\"\":7,\"B\":5,\"a\":3,\"aa\":1,\"b\":4,\"c\":2,\"\xc3\xa9\":6}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.json), encoded(c.lines)) << c.lines;
}

TEST_F(JsonEncode, NumbersThatJsonCannotHoldAreNull)
{
    LogCapture log;
    // Both infinities come from overflow, and subtracting each from itself gives NaN. The y of 1
    // shows that only the bad component is replaced.
    EXPECT_EQ(QStringLiteral(R"({"inf":null,"nan":null,"v":{"x":null,"y":1}})"),
              encoded("double inf = 1e308 * 10; d['nan'] = inf - inf; d['inf'] = inf;"
                      "float f = 1e38f * 1e38f; d['v'] = mv(f - f, 1);"));
    // One warning for each null: nan, inf and v.x.
    EXPECT_EQ(3, log.text().count(QStringLiteral("WARNING]: jsonEncode:")));
}

TEST_F(JsonEncode, ADictionaryInsideItselfEnds)
{
    LogCapture log;
    // The handle assignment stores d itself, not a copy. The inner reference becomes null at once,
    // and the other members are kept.
    EXPECT_EQ(QStringLiteral(R"({"a":1,"self":null})"), encoded("d['a'] = 1; @d['self'] = d;"));
    EXPECT_TRUE(log.has("a dictionary that holds itself"));
    // Deep, though not endless: cut with a warning instead of running out of stack.
    const QString deep = encoded("dictionary@ at = d; for (int i = 0; i < 1000; i++) {"
                                 " dictionary next; @at['n'] = next; @at = next; }");
    EXPECT_TRUE(deep.startsWith(QStringLiteral(R"({"n":{"n":)")));
    EXPECT_TRUE(deep.contains(QStringLiteral("null")));
    // The log still holds the first warning, so this must look for different words.
    EXPECT_TRUE(log.has("nested deeper than"));
}

// Texts and numbers that a careless writer gets wrong, each with its value.
struct Awkward
{
    // Also the member name that the value is looked up by after reading, so each row needs its
    // own.
    const char* key;
    std::string text; // a string value unless empty
    double number;
};

// Texts with a zero byte need the explicit length, or they would end there. 16777217 is 2^24 + 1,
// the first whole number a float cannot hold, and 5e-324 is the smallest double above zero.
const Awkward s_awkward[] = {
    {"backslash-n", std::string("C:\\new"), 0},
    {"trailing backslash", std::string("end\\"), 0},
    {"backslash then n at the end", std::string("x\\n"), 0},
    {"line feed", std::string("two\nlines\r\n"), 0},
    {"tab", std::string("a\tb"), 0},
    {"control", std::string("\x01\x1f\x7f", 3), 0},
    {"zero byte", std::string("a\0b", 3), 0},
    {"quotes", std::string("say \"hi\""), 0},
    {"non-ASCII", std::string("\xc3\xa9t\xc3\xa9 \xe5\xbd\xa2 \xf0\x9f\x99\x82"), 0},
    {"slash", std::string("a/b"), 0},
    {"n1234567", std::string(), 1234567},
    {"n16777217", std::string(), 16777217},
    {"n0.1", std::string(), 0.1},
    {"n0.1+0.2", std::string(), 0.1 + 0.2},
    {"n1e-7", std::string(), 1e-7},
    {"nNaN", std::string(), std::numeric_limits<double>::quiet_NaN()},
    {"nMax", std::string(), std::numeric_limits<double>::max()},
    {"nTiny", std::string(), 5e-324},
};

// The table as a dictionary: texts as strings, whole numbers as integers
// (as scripts store them), the rest as reals.
std::string encodeAwkward(EditorDocument& doc)
{
    asIScriptEngine* engine = doc.getScriptEngine();
    ScriptDocumentScope scope(&doc);
    CScriptDictionary* dictionary = CScriptDictionary::Create(engine);
    const int stringType = engine->GetTypeIdByDecl("string");
    for (const Awkward& a : s_awkward) {
        // NaN equals nothing, not even its own floor, so it is stored as a real. The largest
        // double does equal its floor, but the 1e15 bound keeps it from a cast that would overflow
        // asINT64.
        if (!a.text.empty())
            dictionary->Set(a.key, const_cast<std::string*>(&a.text), stringType);
        else if (a.number == std::floor(a.number) && std::fabs(a.number) < 1e15)
            dictionary->Set(a.key, asINT64(a.number));
        else
            dictionary->Set(a.key, a.number);
    }
    const std::string json = json_encode_dictionary(*dictionary);
    // Create hands over a reference, which is given back only once the text is made.
    dictionary->Release();
    return json;
}

TEST_F(JsonEncode, JsonCppsStrictReaderReadsBackEveryValue)
{
    LogCapture log;
    const std::string json = encodeAwkward(doc);
    Json::CharReaderBuilder builder;
    // Strict mode refuses comments, repeated keys, bare NaN and anything after the root value.
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    ASSERT_TRUE(reader->parse(json.data(), json.data() + json.size(), &value, &errors)) << errors << "\n" << json;
    for (const Awkward& a : s_awkward) {
        SCOPED_TRACE(a.key);
        // A missing member reads as null, then as an empty text or 0, which matches no text or
        // number in the table.
        const Json::Value& read = value[a.key];
        if (!a.text.empty())
            EXPECT_EQ(a.text, read.asString());
        else if (std::isnan(a.number))
            EXPECT_TRUE(read.isNull());
        else
            EXPECT_EQ(a.number, read.asDouble());
    }
}

// Python's reader, written back by Python's writer with sorted keys and no
// spaces: the same text, so Python read the very values that went in.
TEST_F(JsonEncode, PythonsReaderReadsBackEveryValue)
{
    const std::string json = encodeAwkward(doc);
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys\n"
                                 "d = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
                                 "sys.stdout.buffer.write(json.dumps(d, sort_keys=True, ensure_ascii=False,"
                                 " separators=(',', ':'), allow_nan=False).encode('utf-8'))\n")});
    ASSERT_TRUE(python.waitForStarted());
    python.write(json.data(), qint64(json.size()));
    // Python reads to the end of its input, so it would wait forever if this stayed open.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished());
    // Python exits with an error if the text does not parse, or if allow_nan=False meets a NaN or
    // infinity.
    EXPECT_EQ(0, python.exitCode()) << python.readAllStandardError().toStdString();
    // This also ties the encoder to Python's spelling of numbers, such as 1e-07 rather than 1e-7,
    // and to its choice of escapes.
    EXPECT_EQ(json, python.readAllStandardOutput().toStdString());
}

} // namespace
