#ifndef SCRIPT_ITEM_H
#define SCRIPT_ITEM_H

#include <QByteArray>
#include <QColor>
#include <QString>

#include <string>

namespace AngelScript {
class asIScriptContext;
class asIScriptEngine;
class CScriptArray;
}
class EditorDocument;
class MetaItem;
struct redezozuvi_color;
struct redezozuvi_vec2;

// The document of the running script, on which every script function works.
// A call while no script of a document is built, run or asked is a broken
// invariant: the program stops.
EditorDocument* scriptDocument();
// The same, with the fixtures queued for construction built first: the mass
// getters and setters see every fixture the script added or changed before
// them, as the next script and the saved scene will.
EditorDocument* scriptDocumentWithFixturesBuilt();

// Script strings are UTF-8.
inline QString fromScriptString(const std::string& text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

inline std::string toScriptString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

// A colour of the script (components 0 to 1) as an item stores it: each
// component times 255, truncated toward zero; a component that lands outside
// 0 to 255 gives the invalid colour, which reads back as opaque black.
QColor colorFromScript(const redezozuvi_color& color);
// The colour of four components (red, green, blue, alpha), each kept within
// 0 to 255 as the scene readers keep a tint's.
QColor colorFrom255(int r, int g, int b, int a);
// Each stored component divided by 255, clamped to 0 to 1.
redezozuvi_color colorToScript(const QColor& color);

// A new array of the declared type ("array<body>") with n default elements,
// made in the running document's engine; the script owns it.
AngelScript::CScriptArray* newScriptArray(const char* declaration, unsigned n);

// For natives declared to return an array by reference ("string[]&"): the
// executing context keeps the array until the statement that asked for it
// has ended, or until the context goes, whichever comes first. Several such
// arrays in one expression all stay alive for it.
AngelScript::CScriptArray& holdReturnedArray(AngelScript::CScriptArray* array);
// From the line callback of a running context: frees what ended statements held.
void releaseEndedStatementArrays(AngelScript::asIScriptContext* context);
// How many such arrays the context holds now.
int heldReturnedArrayCount(AngelScript::asIScriptContext* context);
// Once per engine: a context frees what it still holds when it goes.
void registerReturnedArrayCleanup(AngelScript::asIScriptEngine* engine);

// A name pattern of the lookups (a regular expression matched against whole
// names); an invalid one is reported with a WARNING naming the lookup and the
// error, and false.
bool checkNamePattern(const char* lookup, const QString& pattern);

// A file name a script gives for an item: a relative one belongs to the
// scene's folder (the working folder while the scene is untitled), never to
// the file system's root. Cleaned; empty stays empty.
QString sceneFilePath(const std::string& name);

// What the handle kinds share. An item argument has passed the kind's
// validity test; a null item stands for the document's world where the
// custom property values are concerned.
struct redezozuvi_item
{
    // "(null)" for no item; for an item that is not live the document's text
    // for a pointer that names no item.
    static std::string generic_getName(MetaItem* item, bool live);
    static void generic_setName(MetaItem* item, const std::string& name);

    // The selection of one live item (type: its MetaItem::type code). Select
    // changes an item that is not selected, deselect one that is: one
    // recorded selection change; anything else does nothing.
    static void generic_select(MetaItem* item, int type);
    static void generic_deselect(MetaItem* item, int type);
    static bool generic_isSelected(MetaItem* item);

    // The item's custom values by name, as the document keeps them.
    static AngelScript::CScriptArray* generic_getCustomProperties(MetaItem* item);
    static bool generic_hasCustomProperty(MetaItem* item, const std::string& name);
    static std::string generic_getCustomPropertyType(MetaItem* item, const std::string& name);
    static int generic_getCustomInt(MetaItem* item, const std::string& name, int defaultValue);
    static float generic_getCustomFloat(MetaItem* item, const std::string& name, float defaultValue);
    static std::string generic_getCustomString(MetaItem* item, const std::string& name, const std::string& defaultValue);
    static redezozuvi_vec2 generic_getCustomVector(MetaItem* item, const std::string& name,
                                                   const redezozuvi_vec2& defaultValue);
    static bool generic_getCustomBool(MetaItem* item, const std::string& name, bool defaultValue);
    static redezozuvi_color generic_getCustomColor(MetaItem* item, const std::string& name,
                                                   const redezozuvi_color& defaultValue);
    static void generic_setCustomInt(MetaItem* item, const std::string& name, int value);
    static void generic_setCustomFloat(MetaItem* item, const std::string& name, float value);
    static void generic_setCustomString(MetaItem* item, const std::string& name, const std::string& value);
    static void generic_setCustomVector(MetaItem* item, const std::string& name, const redezozuvi_vec2& value);
    static void generic_setCustomBool(MetaItem* item, const std::string& name, bool value);
    static void generic_setCustomColor(MetaItem* item, const std::string& name, const redezozuvi_color& value);
    static void generic_clearCustomProperty(MetaItem* item, const std::string& name);

    // The accessors of the custom property definitions: the property is the
    // one whose accessor the executing script is calling. A call that comes
    // from no script (or under a name too short to hold one) logs "Error in
    // getCustomProperty_int()" and its siblings and answers the default.
    static int generic_getCustomProperty_int(MetaItem* item, int defaultValue);
    static float generic_getCustomProperty_float(MetaItem* item, float defaultValue);
    static std::string generic_getCustomProperty_string(MetaItem* item, const std::string& defaultValue);
    static redezozuvi_vec2 generic_getCustomProperty_vec2(MetaItem* item, const redezozuvi_vec2& defaultValue);
    static bool generic_getCustomProperty_bool(MetaItem* item, bool defaultValue);
    static redezozuvi_color generic_getCustomProperty_color(MetaItem* item, const redezozuvi_color& defaultValue);
    static void generic_setCustomProperty_int(MetaItem* item, int value);
    static void generic_setCustomProperty_float(MetaItem* item, float value);
    static void generic_setCustomProperty_string(MetaItem* item, const std::string& value);
    static void generic_setCustomProperty_vec2(MetaItem* item, const redezozuvi_vec2& value);
    static void generic_setCustomProperty_bool(MetaItem* item, bool value);
    static void generic_setCustomProperty_color(MetaItem* item, const redezozuvi_color& value);
};

#endif
