#ifndef SCRIPT_CUSTOMPROPERTIES_H
#define SCRIPT_CUSTOMPROPERTIES_H

#include "scripting/script_color.h"
#include "scripting/script_vec2.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace AngelScript {
class asIScriptEngine;
class asIScriptFunction;
class asITypeInfo;
class CScriptArray;
}
class CustomProperty;
class MetaItem;

// The custom property members that every handle kind holding values has (the
// world's handle too). Handle is the kind's handle class, which provides
//   static const char* const s_kindWord;  ("body")
//   bool isLive() const;                  (whether it names a live item)
//   MetaItem* valueHolder() const;        (its item; null for the world)
// and derives from this, so the members are the handle's own. No data.
template <typename Handle>
struct redezozuvi_customPropertyMembers
{
    // The nineteen methods of values by name. On a handle that names no live
    // item they read as an item without values and write nothing.
    AngelScript::CScriptArray& getCustomProperties();
    bool hasCustomProperty(const std::string& name);
    std::string getCustomPropertyType(const std::string& name);
    int getCustomInt(const std::string& name, int d);
    float getCustomFloat(const std::string& name, float d);
    std::string getCustomString(const std::string& name, std::string d);
    redezozuvi_vec2 getCustomVector(const std::string& name, redezozuvi_vec2 d);
    redezozuvi_vec2 getCustomVector_noDefVal(const std::string& name);
    bool getCustomBool(const std::string& name, bool d);
    redezozuvi_color getCustomColor(const std::string& name, redezozuvi_color d);
    redezozuvi_color getCustomColor_noDefVal(const std::string& name);
    void setCustomInt(const std::string& name, int value);
    void setCustomFloat(const std::string& name, float value);
    void setCustomString(const std::string& name, std::string value);
    void setCustomVector(const std::string& name, redezozuvi_vec2 value);
    void setCustomBool(const std::string& name, bool value);
    // Its own native: a script int does not arrive as a bool (256 is true).
    void setCustomBool_int(const std::string& name, int value);
    void setCustomColor(const std::string& name, redezozuvi_color value);
    void clearCustomProperty(const std::string& name);

    // The accessors behind "b.speed": one function per value type serves
    // every definition of the class. They need the handle's valid flag set
    // and its item live (the world: the flag only); otherwise "Script
    // attempted to use invalid body" and the fallback.
    int getCustomProperty_int_noDefault();
    float getCustomProperty_float_noDefault();
    std::string getCustomProperty_string_noDefault();
    redezozuvi_vec2 getCustomProperty_vec2_noDefault();
    bool getCustomProperty_bool_noDefault();
    redezozuvi_color getCustomProperty_color_noDefault();
    void setCustomProperty_int(int value);
    void setCustomProperty_float(float value);
    void setCustomProperty_string(const std::string& value);
    void setCustomProperty_vec2(redezozuvi_vec2 value);
    void setCustomProperty_bool(bool value);
    void setCustomProperty_color(redezozuvi_color value);

private:
    const Handle& handle() const { return *static_cast<const Handle*>(this); }
    // For the nineteen: false for a handle that names no live item.
    bool holder(MetaItem*& item) const;
    // For the accessors: the same with the valid flag, and the ERROR.
    bool accessorHolder(MetaItem*& item) const;
};

// Registers the nineteen methods on the kind's script type, in their order.
template <typename Handle>
void registerCustomPropertyMethods(AngelScript::asIScriptEngine* engine, const char* type);

// The script type whose property a definition of the class becomes: the
// class word for the six item classes, "world" for anything else.
const char* customPropertyScriptType(const QString& cls);

// Registers the getter and setter of the definition on its class's type
// ("float get_speed() property", "void set_speed(float) property"), each bound
// to the type's accessor of the value type. Nothing for an unknown type.
// False when the engine refuses either; the engine then refuses every build
// and must be made again.
bool registerCustomPropertyAccessors(AngelScript::asIScriptEngine* engine, const CustomProperty& definition);

// Whether the function is one of the accessors that registerCustomPropertyAccessors made.
bool isCustomPropertyAccessor(AngelScript::asIScriptFunction* function);

// The ERROR of a definition that cannot be a script property, and why.
void reportUnusableCustomProperty(const CustomProperty& definition, const QString& why);
QString engineRefusedAccessorsText();

// The definitions whose accessors the engine offers to the scripts it builds,
// as they are now. The engine checks every method it is given against each
// one its type has, so registering a hundred thousand definitions would take
// hours: an accessor is registered only once a text to be built names it
// (registerCustomPropertyAccessorsNamedIn). Replaces what was offered before.
void offerCustomPropertyAccessors(AngelScript::asIScriptEngine* engine,
                                  const std::vector<const CustomProperty*>& definitions);

// Registers the offered accessors whose short names (or get_ and set_ names)
// the script text holds, before it is built. A definition the engine refuses
// is reported with an ERROR; the engine then refuses every build until it is
// made again. False when one was refused.
bool registerCustomPropertyAccessorsNamedIn(AngelScript::asIScriptEngine* engine, const QByteArray& text);

// Whether the type has a property or method of that name of its own (an
// accessor of a definition is not its own). The names are gathered once per
// type and engine: a scene may hold a hundred thousand definitions, each
// checked before its accessors are registered.
bool isOwnMemberName(AngelScript::asITypeInfo* type, const QByteArray& name);

// The six definition functions (addCustomProperty ...), in their order.
void registerCustomPropertyDefinitionFunctions(AngelScript::asIScriptEngine* engine);

#endif
