/*
 * Turns a script dictionary into compact JSON text by walking it recursively. A generic value is
 * sorted out by its AngelScript type id and handed to the writer for that type, and the dictionary
 * and array writers lead back into the walk for what they hold. The writers append to one shared
 * output string, so the order of calls is the order of the text. A second shared list holds the
 * dictionaries still being written, which is how cycles and too much depth are noticed.
 */
#include "scripting/script_json.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "scripting/script_item.h"
#include "scripting/script_vec2.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>

#include <QObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

using namespace AngelScript;

namespace {

// Far deeper than any data a script means to hand over, far shallower than
// the stack.
constexpr size_t s_maxDepth = 256;

// An encoder serves for one text: the output string is not cleared between calls, so a second
// top-level dictionary would be appended straight after the first.
class JsonEncoder
{
public:
    // The type ids are looked up once here, so that picking a writer later is a comparison of
    // integers. Ids have a meaning within one engine, which must therefore be the engine the
    // dictionary's values come from.
    explicit JsonEncoder(asIScriptEngine* engine)
        : m_engine(engine), m_dictionary(engine->GetTypeIdByDecl("dictionary")),
          m_string(engine->GetTypeIdByDecl("string")), m_vec2(engine->GetTypeIdByDecl("vec2")),
          m_dictionaryHandles(engine->GetTypeIdByDecl("array<dictionary@>")),
          m_dictionaries(engine->GetTypeIdByDecl("array<dictionary>")),
          m_strings(engine->GetTypeIdByDecl("array<string>")), m_vec2s(engine->GetTypeIdByDecl("array<vec2>")),
          m_bools(engine->GetTypeIdByDecl("array<bool>")), m_ints(engine->GetTypeIdByDecl("array<int>")),
          m_floats(engine->GetTypeIdByDecl("array<float>"))
    {
    }

    void dictionary(const CScriptDictionary* dictionary)
    {
        // The search covers the open dictionaries, not those already finished. With a holding b
        // and b holding a, the inner a becomes null, while a dictionary stored under two keys side
        // by side is written in full both times.
        if (std::find(m_path.begin(), m_path.end(), dictionary) != m_path.end()) {
            g_log.log(LL_WARNING, QObject::tr("jsonEncode: a dictionary that holds itself is written as null"));
            m_out += "null";
            return;
        }
        // The outermost dictionary finds the list empty, so 256 levels are written and the 257th
        // becomes null. Both early returns come before the push and so leave the list as it was.
        if (m_path.size() >= s_maxDepth) {
            g_log.log(LL_WARNING, QObject::tr("jsonEncode: dictionaries nested deeper than %1 levels are written as "
                                              "null")
                                      .arg(s_maxDepth));
            m_out += "null";
            return;
        }
        m_path.push_back(dictionary);
        struct Entry
        {
            // The key and the value are pointers into the dictionary, not copies, so the
            // dictionary must not change until the entries are written.
            const std::string* key;
            int typeId;
            const void* address;
        };
        std::vector<Entry> entries;
        for (auto it = dictionary->begin(); it != dictionary->end(); it++)
            entries.push_back({&it.GetKey(), it.GetTypeId(), it.GetAddressOfValue()});
        // The add-on keeps its keys in a hash table. A std::string compares
        // its characters as unsigned: byte order.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return *a.key < *b.key; });
        m_out += '{';
        for (size_t i = 0; i < entries.size(); i++) {
            if (i)
                m_out += ',';
            string(*entries[i].key);
            m_out += ':';
            value(entries[i].typeId, entries[i].address);
        }
        m_out += '}';
        // Must match the push above; a dictionary left on the list would turn its later
        // appearances elsewhere into null.
        m_path.pop_back();
    }

    const std::string& text() const { return m_out; }

private:
    // The address is that of the value's storage. For a handle the storage holds a pointer to the
    // object, so there is one more step to follow.
    void value(int typeId, const void* address)
    {
        if (typeId & asTYPEID_OBJHANDLE) {
            const void* object = *static_cast<void* const*>(address);
            if (!object) {
                // A null handle stored directly in a dictionary becomes 0, whereas a null element
                // of an array of dictionary handles becomes null.
                m_out += '0';
                return;
            }
            // Without the handle bit the id is that of the object type itself, so a handle and a
            // plain value take the same branch below.
            typeId &= ~asTYPEID_OBJHANDLE;
            address = object;
        }
        // The order matters: strings, vec2, dictionaries and arrays are object types too, so the
        // test of the object mask has to follow them. What gets past it is a primitive or an enum.
        if (typeId == m_dictionary)
            dictionary(static_cast<const CScriptDictionary*>(address));
        else if (typeId == m_string)
            string(*static_cast<const std::string*>(address));
        else if (typeId == m_vec2)
            vec2(*static_cast<const redezozuvi_vec2*>(address));
        else if (typeId == asTYPEID_BOOL)
            boolean(*static_cast<const bool*>(address));
        else if (isSupportedArray(typeId))
            array(typeId, static_cast<const CScriptArray*>(address));
        else if (typeId & asTYPEID_MASK_OBJECT)
            m_out += '0';
        else
            number(typeId, address);
    }

    // The ids are compared exactly, so an array with another element type, such as array<double>,
    // is not matched here and ends as 0 in value().
    bool isSupportedArray(int typeId) const
    {
        return typeId == m_dictionaryHandles || typeId == m_dictionaries || typeId == m_strings || typeId == m_vec2s
               || typeId == m_bools || typeId == m_ints || typeId == m_floats;
    }

    void array(int typeId, const CScriptArray* array)
    {
        const asUINT n = array->GetSize();
        // An array of vec2 is written by columns, in two passes. The points (1,2) and (3,4) give
        // {"x":[1,3],"y":[2,4]}, and an empty array gives two empty lists.
        if (typeId == m_vec2s) {
            m_out += "{\"x\":[";
            for (asUINT i = 0; i < n; i++)
                element(i, [&] { real(static_cast<const redezozuvi_vec2*>(array->At(i))->x); });
            m_out += "],\"y\":[";
            for (asUINT i = 0; i < n; i++)
                element(i, [&] { real(static_cast<const redezozuvi_vec2*>(array->At(i))->y); });
            m_out += "]}";
            return;
        }
        m_out += '[';
        for (asUINT i = 0; i < n; i++) {
            element(i, [&] {
                const void* at = array->At(i);
                if (typeId == m_dictionaryHandles) {
                    // For an array of handles At() gives the address of the slot, so the handle is
                    // read out of it first; for an array of values At() is already the address of
                    // the element.
                    const auto* handle = *static_cast<const CScriptDictionary* const*>(at);
                    if (handle)
                        dictionary(handle);
                    else
                        m_out += "null";
                } else if (typeId == m_dictionaries) {
                    dictionary(static_cast<const CScriptDictionary*>(at));
                } else if (typeId == m_strings) {
                    string(*static_cast<const std::string*>(at));
                } else if (typeId == m_bools) {
                    boolean(*static_cast<const bool*>(at));
                } else if (typeId == m_ints) {
                    integer(*static_cast<const int*>(at));
                } else {
                    // This branch takes whatever is left, which is float because
                    // isSupportedArray() lets no other type through. A type added there needs a
                    // branch here, or its elements would be read as floats.
                    real(*static_cast<const float*>(at));
                }
            });
        }
        m_out += ']';
    }

    template <typename Write>
    void element(asUINT index, Write write)
    {
        if (index)
            m_out += ',';
        write();
    }

    void vec2(const redezozuvi_vec2& v)
    {
        m_out += "{\"x\":";
        real(v.x);
        m_out += ",\"y\":";
        real(v.y);
        m_out += '}';
    }

    void boolean(bool b) { m_out += b ? "true" : "false"; }

    void number(int typeId, const void* address)
    {
        switch (typeId) {
        // The cast must match the width and sign of the stored type. The 8-bit types come out as
        // numerals too, since to_chars writes the number 65 and not the letter A.
        case asTYPEID_INT8: integer(*static_cast<const asINT8*>(address)); return;
        case asTYPEID_INT16: integer(*static_cast<const asINT16*>(address)); return;
        case asTYPEID_INT32: integer(*static_cast<const int*>(address)); return;
        case asTYPEID_INT64: integer(*static_cast<const asINT64*>(address)); return;
        case asTYPEID_UINT8: integer(*static_cast<const asBYTE*>(address)); return;
        case asTYPEID_UINT16: integer(*static_cast<const asWORD*>(address)); return;
        case asTYPEID_UINT32: integer(*static_cast<const asDWORD*>(address)); return;
        case asTYPEID_UINT64: integer(*static_cast<const asQWORD*>(address)); return;
        case asTYPEID_FLOAT: real(*static_cast<const float*>(address)); return;
        case asTYPEID_DOUBLE: real(*static_cast<const double*>(address)); return;
        default: break;
        }
        // An enum has a type id of its own and matches no case above, so its type flags are asked.
        // The value is then read as an int.
        const asITypeInfo* type = m_engine->GetTypeInfoById(typeId);
        if (type && (type->GetFlags() & asOBJ_ENUM))
            integer(*static_cast<const int*>(address));
        else
            m_out += '0';
    }

    template <typename Integer>
    void integer(Integer v)
    {
        // The longest 64-bit value, -9223372036854775808, takes 20 characters. No terminating zero
        // is written, so the text is appended by its end pointer.
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof(buffer), v).ptr;
        m_out.append(buffer, end);
    }

    // The shortest text that reads back as the same value of its type.
    template <typename Real>
    void real(Real v)
    {
        // Has to come before to_chars, which would write words such as inf or nan that a JSON
        // parser rejects.
        if (!std::isfinite(v)) {
            g_log.log(LL_WARNING, QObject::tr("jsonEncode: %1 is no JSON number and is written as null")
                                      .arg(std::isnan(v) ? QStringLiteral("NaN") : QStringLiteral("infinity")));
            m_out += "null";
            return;
        }
        // A double needs at most 24 characters here, as in -2.2250738585072014e-308. Keeping a
        // float as a float matters: 0.1f gives 0.1, but widened to double it would give
        // 0.10000000149011612.
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof(buffer), v).ptr;
        m_out.append(buffer, end);
    }

    // A JSON string: quotes, backslashes and control characters escaped, the
    // rest as UTF-8 (bytes that are no UTF-8 become U+FFFD).
    void string(const std::string& text)
    {
        const QByteArray utf8 = QString::fromUtf8(text.data(), int(text.size())).toUtf8();
        m_out += '"';
        for (const char c : utf8) {
            switch (c) {
            case '"': m_out += "\\\""; break;
            case '\\': m_out += "\\\\"; break;
            case '\b': m_out += "\\b"; break;
            case '\f': m_out += "\\f"; break;
            case '\n': m_out += "\\n"; break;
            case '\r': m_out += "\\r"; break;
            case '\t': m_out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    m_out += "\\u00";
                    m_out += hex[(c >> 4) & 0xf];
                    m_out += hex[c & 0xf];
                } else {
                    m_out += c;
                }
            }
        }
        m_out += '"';
    }

    asIScriptEngine* m_engine;
    const int m_dictionary, m_string, m_vec2;
    const int m_dictionaryHandles, m_dictionaries, m_strings, m_vec2s, m_bools, m_ints, m_floats;
    // The dictionaries being written at this moment, outermost first.
    std::vector<const CScriptDictionary*> m_path;
    std::string m_out;
};

} // namespace

std::string json_encode_dictionary(const CScriptDictionary& dictionary)
{
    JsonEncoder encoder(scriptDocument()->getScriptEngine());
    encoder.dictionary(&dictionary);
    // The text is copied into the returned value, because the reference from text() dies with the
    // encoder.
    return encoder.text();
}
