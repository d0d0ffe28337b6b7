/*
 * Gives scripts two ways to reach the custom values of an item, and lets them edit the definitions
 * behind those values. Methods such as getCustomInt take the property name as an argument, while
 * accessors let a script write b.speed; both turn the handle into a MetaItem and pass it to the
 * generic functions of redezozuvi_item. Accessors reach the engine late: definitions are first
 * offered, then registered when a script text names them, so the offer and the scan of the text
 * must come before the build. The offered list and the cached member names live in user data of
 * the engine and its types, freed through cleanup callbacks.
 */
#include "scripting/script_customProperties.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_body.h"
#include "scripting/script_fixture.h"
#include "scripting/script_image.h"
#include "scripting/script_item.h"
#include "scripting/script_joint.h"
#include "scripting/script_object.h"
#include "scripting/script_sampler.h"
#include "scripting/script_world.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <QHash>
#include <QObject>
#include <QSet>

#include <algorithm>
#include <vector>

using namespace AngelScript;

// ---- the members of every kind

template <typename Handle>
bool redezozuvi_customPropertyMembers<Handle>::holder(MetaItem*& item) const
{
    // On false the caller's pointer is left unwritten, so callers must test the result before they
    // read it.
    if (!handle().isLive())
        return false;
    // True does not mean a non-null item: the world's handle is live and yields null, and that
    // null goes on to the generic functions.
    item = handle().valueHolder();
    return true;
}

// The stricter check behind the accessors. Where holder fails silently, this one logs an ERROR
// with the kind's word, so a script that reads b.speed on a dead handle is told about it and still
// gets a fallback value.
template <typename Handle>
bool redezozuvi_customPropertyMembers<Handle>::accessorHolder(MetaItem*& item) const
{
    scriptDocument();
    // The valid flag is tested first, so isLive is not asked about a handle whose flag is unset.
    if (!handle().valid || !handle().isLive()) {
        g_log.log(LL_ERROR, "Script attempted to use invalid %s", Handle::s_kindWord);
        return false;
    }
    item = handle().valueHolder();
    return true;
}

template <typename Handle>
CScriptArray& redezozuvi_customPropertyMembers<Handle>::getCustomProperties()
{
    // Left uninitialised on purpose of the pattern used throughout: holder writes it before
    // returning true, and the conditional reads it only in that case.
    MetaItem* item;
    // The script declaration returns a reference, not a handle, so the array has to outlive this
    // call. Both branches, the item's list and the empty array for a dead handle, therefore go
    // through holdReturnedArray.
    return holdReturnedArray(holder(item) ? redezozuvi_item::generic_getCustomProperties(item)
                                          : newScriptArray("array<string>", 0));
}

template <typename Handle>
bool redezozuvi_customPropertyMembers<Handle>::hasCustomProperty(const std::string& name)
{
    MetaItem* item;
    return holder(item) && redezozuvi_item::generic_hasCustomProperty(item, name);
}

template <typename Handle>
std::string redezozuvi_customPropertyMembers<Handle>::getCustomPropertyType(const std::string& name)
{
    MetaItem* item;
    return holder(item) ? redezozuvi_item::generic_getCustomPropertyType(item, name) : std::string();
}

// The default d serves twice: the generic function receives it together with the item, and a dead
// handle returns it directly. The other getters with a default work the same way.
template <typename Handle>
int redezozuvi_customPropertyMembers<Handle>::getCustomInt(const std::string& name, int d)
{
    MetaItem* item;
    return holder(item) ? redezozuvi_item::generic_getCustomInt(item, name, d) : d;
}

template <typename Handle>
float redezozuvi_customPropertyMembers<Handle>::getCustomFloat(const std::string& name, float d)
{
    MetaItem* item;
    return holder(item) ? redezozuvi_item::generic_getCustomFloat(item, name, d) : d;
}

template <typename Handle>
std::string redezozuvi_customPropertyMembers<Handle>::getCustomString(const std::string& name, std::string d)
{
    MetaItem* item;
    return holder(item) ? redezozuvi_item::generic_getCustomString(item, name, d) : d;
}

template <typename Handle>
redezozuvi_vec2 redezozuvi_customPropertyMembers<Handle>::getCustomVector(const std::string& name, redezozuvi_vec2 d)
{
    MetaItem* item;
    return holder(item) ? redezozuvi_item::generic_getCustomVector(item, name, d) : d;
}

template <typename Handle>
redezozuvi_vec2 redezozuvi_customPropertyMembers<Handle>::getCustomVector_noDefVal(const std::string& name)
{
    // A separate native for the overload without a default; it delegates, so a dead handle and the
    // default (0, 0) are dealt with in getCustomVector.
    return getCustomVector(name, redezozuvi_vec2(0, 0));
}

template <typename Handle>
bool redezozuvi_customPropertyMembers<Handle>::getCustomBool(const std::string& name, bool d)
{
    MetaItem* item;
    return holder(item) ? redezozuvi_item::generic_getCustomBool(item, name, d) : d;
}

template <typename Handle>
redezozuvi_color redezozuvi_customPropertyMembers<Handle>::getCustomColor(const std::string& name, redezozuvi_color d)
{
    MetaItem* item;
    // The default goes through the same conversion as a stored colour.
    return holder(item) ? redezozuvi_item::generic_getCustomColor(item, name, d) : colorToScript(colorFromScript(d));
}

template <typename Handle>
redezozuvi_color redezozuvi_customPropertyMembers<Handle>::getCustomColor_noDefVal(const std::string& name)
{
    // The default here is opaque white, unlike the accessor's missing value, which is given all
    // zeros. It also passes through the colour conversion in getCustomColor when the handle is
    // dead.
    return getCustomColor(name, redezozuvi_color(1, 1, 1, 1));
}

// The by-name setters share one shape: resolve the item, ask scriptMayAct, then write. When either
// test fails, the call does nothing and the script gets no result that says so.
template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomInt(const std::string& name, int value)
{
    MetaItem* item;
    // The order matters: on a dead handle the && stops before scriptMayAct, so that check is not
    // run for a write that could not happen anyway.
    if (holder(item) && scriptMayAct("setCustomInt"))
        redezozuvi_item::generic_setCustomInt(item, name, value);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomFloat(const std::string& name, float value)
{
    MetaItem* item;
    if (holder(item) && scriptMayAct("setCustomFloat"))
        redezozuvi_item::generic_setCustomFloat(item, name, value);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomString(const std::string& name, std::string value)
{
    MetaItem* item;
    if (holder(item) && scriptMayAct("setCustomString"))
        redezozuvi_item::generic_setCustomString(item, name, value);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomVector(const std::string& name, redezozuvi_vec2 value)
{
    MetaItem* item;
    // The word passed is the script's name for the method, setCustomVec2, not the C++ name
    // setCustomVector. Keep it in step with the declaration in registerCustomPropertyMethods.
    if (holder(item) && scriptMayAct("setCustomVec2"))
        redezozuvi_item::generic_setCustomVector(item, name, value);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomBool(const std::string& name, bool value)
{
    MetaItem* item;
    if (holder(item) && scriptMayAct("setCustomBool"))
        redezozuvi_item::generic_setCustomBool(item, name, value);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomBool_int(const std::string& name, int value)
{
    // Any nonzero int counts as true, so -1 stores true and 0 stores false. The handle and
    // permission checks are made once, inside setCustomBool.
    setCustomBool(name, value != 0);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomColor(const std::string& name, redezozuvi_color value)
{
    MetaItem* item;
    if (holder(item) && scriptMayAct("setCustomColor"))
        redezozuvi_item::generic_setCustomColor(item, name, value);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::clearCustomProperty(const std::string& name)
{
    MetaItem* item;
    if (holder(item) && scriptMayAct("clearCustomProperty"))
        redezozuvi_item::generic_clearCustomProperty(item, name);
}

// No property name is passed on: this native is bound to the getter of each int definition of the
// class, and the generic function receives just the item and the fallback 0. The getters for the
// other value types follow the same plan.
template <typename Handle>
int redezozuvi_customPropertyMembers<Handle>::getCustomProperty_int_noDefault()
{
    MetaItem* item;
    return accessorHolder(item) ? redezozuvi_item::generic_getCustomProperty_int(item, 0) : 0;
}

template <typename Handle>
float redezozuvi_customPropertyMembers<Handle>::getCustomProperty_float_noDefault()
{
    MetaItem* item;
    return accessorHolder(item) ? redezozuvi_item::generic_getCustomProperty_float(item, 0) : 0;
}

template <typename Handle>
std::string redezozuvi_customPropertyMembers<Handle>::getCustomProperty_string_noDefault()
{
    MetaItem* item;
    return accessorHolder(item) ? redezozuvi_item::generic_getCustomProperty_string(item, std::string()) : std::string();
}

template <typename Handle>
redezozuvi_vec2 redezozuvi_customPropertyMembers<Handle>::getCustomProperty_vec2_noDefault()
{
    MetaItem* item;
    // An invalid handle and a missing value are both given (0, 0) here; the colour getter below is
    // the one that tells the two cases apart.
    return accessorHolder(item) ? redezozuvi_item::generic_getCustomProperty_vec2(item, redezozuvi_vec2(0, 0))
                                : redezozuvi_vec2(0, 0);
}

template <typename Handle>
bool redezozuvi_customPropertyMembers<Handle>::getCustomProperty_bool_noDefault()
{
    MetaItem* item;
    // An invalid handle reads as false, because the && ends before the generic function is called
    // with the unwritten pointer.
    return accessorHolder(item) && redezozuvi_item::generic_getCustomProperty_bool(item, false);
}

template <typename Handle>
redezozuvi_color redezozuvi_customPropertyMembers<Handle>::getCustomProperty_color_noDefault()
{
    MetaItem* item;
    // An invalid handle reads opaque white, a missing value the empty colour.
    return accessorHolder(item) ? redezozuvi_item::generic_getCustomProperty_color(item, redezozuvi_color(0, 0, 0, 0))
                                : redezozuvi_color(1, 1, 1, 1);
}

// Like the getters, one native stands behind the setter of each int definition. The word given to
// scriptMayAct is therefore this shared name and not the set_ name that the script engine knows.
template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomProperty_int(int value)
{
    MetaItem* item;
    // accessorHolder comes first, so a write through an invalid handle logs its ERROR whether or
    // not the script may act.
    if (accessorHolder(item) && scriptMayAct("setCustomProperty_int"))
        redezozuvi_item::generic_setCustomProperty_int(item, value);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomProperty_float(float value)
{
    MetaItem* item;
    if (accessorHolder(item) && scriptMayAct("setCustomProperty_float"))
        redezozuvi_item::generic_setCustomProperty_float(item, value);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomProperty_string(const std::string& value)
{
    MetaItem* item;
    if (accessorHolder(item) && scriptMayAct("setCustomProperty_string"))
        redezozuvi_item::generic_setCustomProperty_string(item, value);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomProperty_vec2(redezozuvi_vec2 value)
{
    MetaItem* item;
    if (accessorHolder(item) && scriptMayAct("setCustomProperty_vec2"))
        redezozuvi_item::generic_setCustomProperty_vec2(item, value);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomProperty_bool(bool value)
{
    MetaItem* item;
    if (accessorHolder(item) && scriptMayAct("setCustomProperty_bool"))
        redezozuvi_item::generic_setCustomProperty_bool(item, value);
}

template <typename Handle>
void redezozuvi_customPropertyMembers<Handle>::setCustomProperty_color(redezozuvi_color value)
{
    MetaItem* item;
    if (accessorHolder(item) && scriptMayAct("setCustomProperty_color"))
        redezozuvi_item::generic_setCustomProperty_color(item, value);
}

// ---- registration

namespace {

// Registers one method and hands the engine's result to checkRegistration along with the
// declaration, so that a failure can be tied to its text. The asCALL_GENERIC convention must match
// the GENERIC_METHOD_ON wrappers passed in.
template <typename Handle>
void method(asIScriptEngine* engine, const char* type, const char* declaration, const asSFuncPtr& function)
{
    checkRegistration(engine->RegisterObjectMethod(type, declaration, function, asCALL_GENERIC), declaration);
}

// Accessor functions carry this mark as user data, so that a name check can
// tell the type's own members from the accessors of earlier definitions.
const asPWORD s_accessorMarkSlot = 0x6b656c71;
// Only the address of this variable serves as the mark; its value is not read.
int s_accessorMark;

} // namespace

// Binds script declarations to the natives of one kind. A declaration and its native must agree in
// parameter types and order, since the text is parsed by the engine at run time and the compiler
// cannot compare the two.
template <typename Handle>
void registerCustomPropertyMethods(asIScriptEngine* engine, const char* type)
{
    using M = redezozuvi_customPropertyMembers<Handle>;
    // Returned by reference, which is why the native passes its array to holdReturnedArray instead
    // of giving the script a handle of its own.
    method<Handle>(engine, type, "string[]& getCustomProperties()", GENERIC_METHOD_ON(Handle, M, getCustomProperties));
    method<Handle>(engine, type, "bool hasCustomProperty(const string &in)", GENERIC_METHOD_ON(Handle, M, hasCustomProperty));
    method<Handle>(engine, type, "string getCustomPropertyType(const string &in)",
                   GENERIC_METHOD_ON(Handle, M, getCustomPropertyType));
    // The default sits in the declaration, so a script call with one argument still reaches the
    // native with d = 0. The same holds for float, string and bool.
    method<Handle>(engine, type, "int getCustomInt(const string &in, int d = 0)", GENERIC_METHOD_ON(Handle, M, getCustomInt));
    method<Handle>(engine, type, "float getCustomFloat(const string &in, float d = 0)",
                   GENERIC_METHOD_ON(Handle, M, getCustomFloat));
    method<Handle>(engine, type, "string getCustomString(const string &in, string d = \"\")",
                   GENERIC_METHOD_ON(Handle, M, getCustomString));
    // For vec2 and color the short form is a second overload with its own native, not a default
    // argument.
    method<Handle>(engine, type, "vec2 getCustomVec2(const string &in, vec2)", GENERIC_METHOD_ON(Handle, M, getCustomVector));
    method<Handle>(engine, type, "vec2 getCustomVec2(const string &in)", GENERIC_METHOD_ON(Handle, M, getCustomVector_noDefVal));
    method<Handle>(engine, type, "bool getCustomBool(const string &in, bool d = false)",
                   GENERIC_METHOD_ON(Handle, M, getCustomBool));
    method<Handle>(engine, type, "color getCustomColor(const string &in, color)", GENERIC_METHOD_ON(Handle, M, getCustomColor));
    method<Handle>(engine, type, "color getCustomColor(const string &in)", GENERIC_METHOD_ON(Handle, M, getCustomColor_noDefVal));
    method<Handle>(engine, type, "void setCustomInt(const string &in, int)", GENERIC_METHOD_ON(Handle, M, setCustomInt));
    method<Handle>(engine, type, "void setCustomFloat(const string &in, float)", GENERIC_METHOD_ON(Handle, M, setCustomFloat));
    method<Handle>(engine, type, "void setCustomString(const string &in, string)", GENERIC_METHOD_ON(Handle, M, setCustomString));
    method<Handle>(engine, type, "void setCustomVec2(const string &in, vec2)", GENERIC_METHOD_ON(Handle, M, setCustomVector));
    method<Handle>(engine, type, "void setCustomBool(const string &in, bool)", GENERIC_METHOD_ON(Handle, M, setCustomBool));
    // The int overload goes to its own native, so that the value is compared with 0 as an int
    // before it becomes a bool.
    method<Handle>(engine, type, "void setCustomBool(const string &in, int)", GENERIC_METHOD_ON(Handle, M, setCustomBool_int));
    method<Handle>(engine, type, "void setCustomColor(const string &in, color)", GENERIC_METHOD_ON(Handle, M, setCustomColor));
    method<Handle>(engine, type, "void clearCustomProperty(const string &in)", GENERIC_METHOD_ON(Handle, M, clearCustomProperty));
}

const char* customPropertyScriptType(const QString& cls)
{
    // The results point to static string literals, so callers may keep the pointer. The comparison
    // is exact and case-sensitive: "joint" gives "joint", while "Joint" falls through to "world".
    static const char* const types[] = {"body", "fixture", "joint", "image", "sampler", "object"};
    for (const char* type : types) {
        if (cls == QLatin1String(type))
            return type;
    }
    // registerCustomPropertyAccessors relies on the same split: what is not one of the six words
    // above ends up on the world's type.
    return "world";
}

namespace {

// Builds the two declarations from the value type and the short name and binds them to the shared
// accessors of the kind. The pair is not atomic: when the setter is refused, the getter is already
// registered and stays on the type.
template <typename Handle>
bool registerAccessorPair(asIScriptEngine* engine, const char* type, _customPropertyType valueType,
                          const QByteArray& shortName)
{
    using M = redezozuvi_customPropertyMembers<Handle>;
    asSFuncPtr getter, setter;
    // Getter and setter are chosen together here; a new value type needs both, plus a word from
    // getCustomPropertyTypeStrFromType that the engine knows as a type.
    switch (valueType) {
    case CPT_INT:
        getter = GENERIC_METHOD_ON(Handle, M, getCustomProperty_int_noDefault);
        setter = GENERIC_METHOD_ON(Handle, M, setCustomProperty_int);
        break;
    case CPT_FLOAT:
        getter = GENERIC_METHOD_ON(Handle, M, getCustomProperty_float_noDefault);
        setter = GENERIC_METHOD_ON(Handle, M, setCustomProperty_float);
        break;
    case CPT_STRING:
        getter = GENERIC_METHOD_ON(Handle, M, getCustomProperty_string_noDefault);
        setter = GENERIC_METHOD_ON(Handle, M, setCustomProperty_string);
        break;
    case CPT_VEC2:
        getter = GENERIC_METHOD_ON(Handle, M, getCustomProperty_vec2_noDefault);
        setter = GENERIC_METHOD_ON(Handle, M, setCustomProperty_vec2);
        break;
    case CPT_BOOL:
        getter = GENERIC_METHOD_ON(Handle, M, getCustomProperty_bool_noDefault);
        setter = GENERIC_METHOD_ON(Handle, M, setCustomProperty_bool);
        break;
    case CPT_COLOR:
        getter = GENERIC_METHOD_ON(Handle, M, getCustomProperty_color_noDefault);
        setter = GENERIC_METHOD_ON(Handle, M, setCustomProperty_color);
        break;
    default:
        // Reported as success, because false tells the caller that the engine has refused
        // something, and here it was not asked.
        return true;
    }
    const QByteArray word = getCustomPropertyTypeStrFromType(valueType).toLatin1();
    // The property keyword: this engine version makes accessors only of
    // functions declared with it.
    const QByteArray getterDeclaration = word + " get_" + shortName + "() property";
    // The string setter takes a const reference in C++, so its parameter is declared &in; the
    // other types go by value. For a string property called label, with the word string, this
    // gives "void set_label(string&in) property".
    const QByteArray setterDeclaration =
        "void set_" + shortName + "(" + word + (valueType == CPT_STRING ? "&in" : "") + ") property";
    for (const auto& [declaration, function] :
         {std::make_pair(getterDeclaration, getter), std::make_pair(setterDeclaration, setter)}) {
        // A negative result is an error code; otherwise it is the id of the new function, which
        // the lookup below needs.
        const int r = engine->RegisterObjectMethod(type, declaration.constData(), function, asCALL_GENERIC);
        if (r < 0)
            return false;
        // Marks the function as an accessor. Without the mark, isOwnMemberName would count
        // get_speed and set_speed among the type's own members.
        engine->GetFunctionById(r)->SetUserData(&s_accessorMark, s_accessorMarkSlot);
    }
    return true;
}

} // namespace

// Turns the run-time class word into a template argument: each branch picks the handle class whose
// accessors are bound. The branches must cover the same words as customPropertyScriptType, or a
// kind's definitions would be bound to the natives of the world's handle.
bool registerCustomPropertyAccessors(asIScriptEngine* engine, const CustomProperty& definition)
{
    const char* type = customPropertyScriptType(definition.getNamespace());
    const QByteArray shortName = definition.getShortName().toUtf8();
    const _customPropertyType valueType = definition.m_type;
    // Wrapped in a QString so that the comparisons below look at the text and not at the pointer.
    const QString cls = QLatin1String(type);
    if (cls == QLatin1String("body"))
        return registerAccessorPair<redezozuvi_body>(engine, type, valueType, shortName);
    if (cls == QLatin1String("fixture"))
        return registerAccessorPair<redezozuvi_fixture>(engine, type, valueType, shortName);
    if (cls == QLatin1String("joint"))
        return registerAccessorPair<redezozuvi_joint>(engine, type, valueType, shortName);
    if (cls == QLatin1String("image"))
        return registerAccessorPair<redezozuvi_image>(engine, type, valueType, shortName);
    if (cls == QLatin1String("sampler"))
        return registerAccessorPair<redezozuvi_sampler>(engine, type, valueType, shortName);
    if (cls == QLatin1String("object"))
        return registerAccessorPair<redezozuvi_object>(engine, type, valueType, shortName);
    return registerAccessorPair<redezozuvi_world>(engine, type, valueType, shortName);
}

bool isCustomPropertyAccessor(asIScriptFunction* function)
{
    // A function without the mark has null in this slot, which differs from the mark's address, so
    // the type's own methods give false.
    return function->GetUserData(s_accessorMarkSlot) == &s_accessorMark;
}

namespace {
// A type's own member names, kept as the type's user data until the engine
// goes.
const asPWORD s_ownMembersSlot = 0x6b656c72;
using OwnMembers = QSet<QByteArray>;

// Runs as the engine's cleanup callback for types; the set was allocated in isOwnMemberName and
// belongs to the type from then on.
void releaseOwnMembers(asITypeInfo* type)
{
    delete static_cast<OwnMembers*>(type->GetUserData(s_ownMembersSlot));
}
} // namespace

void reportUnusableCustomProperty(const CustomProperty& definition, const QString& why)
{
    // The three values go into one arg call, which fills the places together, so a "%2" inside a
    // property name is left as it is.
    g_log.log(LL_ERROR,
              QObject::tr("Property '%1' of class '%2' cannot be used as a script property: %3")
                  .arg(definition.getShortName(), definition.getNamespace(), why),
              g_definitionRefusals);
}

QString engineRefusedAccessorsText()
{
    return QObject::tr("the script engine refused its accessors.");
}

namespace {
// What an engine was offered: the definitions by short name (one per class),
// each registered once a text names it.
const asPWORD s_offeredSlot = 0x6b656c73;
// Holds a copy of the definition, so later edits in the document do not change what was offered.
// The registered flag means that registration was tried, not that it succeeded.
struct OfferedAccessor {
    CustomProperty definition;
    bool registered;
};
using OfferedAccessors = QHash<QByteArray, std::vector<OfferedAccessor>>;

// Has two callers: offerCustomPropertyAccessors when it replaces a list, and the engine as it
// goes. With nothing offered the slot is null and the delete does nothing.
void releaseOffered(asIScriptEngine* engine)
{
    delete static_cast<OfferedAccessors*>(engine->GetUserData(s_offeredSlot));
}

// The name an identifier asks for: an accessor's name less its prefix.
QByteArray propertyNameOf(const QByteArray& identifier)
{
    // "get_speed" gives "speed". The length must exceed 4, so that a bare "get_" is kept whole and
    // does not become an empty name.
    if (identifier.size() > 4 && (identifier.startsWith("get_") || identifier.startsWith("set_")))
        return identifier.mid(4);
    return identifier;
}
} // namespace

// Stores the definitions by short name without registering any of them. The engine owns the list
// through its user data slot, so the caller may drop its vector afterwards.
void offerCustomPropertyAccessors(asIScriptEngine* engine, const std::vector<const CustomProperty*>& definitions)
{
    auto* offered = new OfferedAccessors;
    // Classes may share a short name: speed on body and speed on joint land in one vector under
    // "speed". Each entry starts as not registered.
    for (const CustomProperty* definition : definitions)
        (*offered)[definition->getShortName().toUtf8()].push_back(OfferedAccessor{*definition, false});
    // SetUserData does not free the pointer it replaces, so the old list has to be deleted before
    // the new one goes in.
    releaseOffered(engine);
    engine->SetEngineUserDataCleanupCallback(releaseOffered, s_offeredSlot);
    engine->SetUserData(offered, s_offeredSlot);
}

// Walks the text token by token with the engine's own tokenizer, so a name inside a comment or a
// string literal does not count. In "b.speed" the position goes from 0 to 1 to 2, and the
// identifier found there, speed, is looked up among the offered names.
bool registerCustomPropertyAccessorsNamedIn(asIScriptEngine* engine, const QByteArray& text)
{
    auto* offered = static_cast<OfferedAccessors*>(engine->GetUserData(s_offeredSlot));
    // With nothing on offer there is nothing the engine could refuse, so the answer is true.
    if (!offered || offered->isEmpty())
        return true;
    bool all = true;
    size_t at = 0;
    while (at < size_t(text.size())) {
        asUINT length = 0;
        const asETokenClass token = engine->ParseToken(text.constData() + at, size_t(text.size()) - at, &length);
        // A token of length 0 would leave the position where it is and the loop would not end.
        if (length == 0)
            break;
        if (token == asTC_IDENTIFIER) {
            // fromRawData wraps the bytes of the text without copying them. That holds because the
            // key is used just for this lookup, while text is still alive.
            auto named = offered->find(propertyNameOf(QByteArray::fromRawData(text.constData() + at, int(length))));
            if (named != offered->end()) {
                // The scan knows no types, so an identifier registers the definitions of that name
                // for each class that has one, even when it names a local variable.
                for (OfferedAccessor& accessor : *named) {
                    if (accessor.registered)
                        continue;
                    // Set before the attempt, so a refused definition is tried and reported once,
                    // however often the text names it.
                    accessor.registered = true;
                    if (registerCustomPropertyAccessors(engine, accessor.definition))
                        continue;
                    // The scan goes on after a refusal, so one pass reports each refused
                    // definition that the text names.
                    all = false;
                    reportUnusableCustomProperty(accessor.definition, engineRefusedAccessorsText());
                }
            }
        }
        at += length;
    }
    return all;
}

// Builds the set of names on the first call for a type and answers later calls from it. Members
// registered on the type after that first call are not seen, so the type's own members must be in
// place before it.
bool isOwnMemberName(asITypeInfo* type, const QByteArray& name)
{
    auto* names = static_cast<OwnMembers*>(type->GetUserData(s_ownMembersSlot));
    if (!names) {
        names = new OwnMembers;
        for (asUINT i = 0; i < type->GetPropertyCount(); i++) {
            const char* property = nullptr;
            type->GetProperty(i, &property);
            // Inserting makes a QByteArray with its own copy of the characters, so the set does
            // not depend on the engine's strings.
            if (property)
                names->insert(property);
        }
        for (asUINT i = 0; i < type->GetMethodCount(); i++) {
            asIScriptFunction* method = type->GetMethodByIndex(i);
            // Accessors may already be registered when the set is built; leaving them out keeps
            // the answer independent of when the first call comes.
            if (!isCustomPropertyAccessor(method))
                names->insert(method->GetName());
        }
        // The callback is kept per slot on the engine, so setting it again for the next type just
        // puts the same function back.
        type->GetEngine()->SetTypeInfoUserDataCleanupCallback(releaseOwnMembers, s_ownMembersSlot);
        type->SetUserData(names, s_ownMembersSlot);
    }
    return names->contains(name);
}

// ---- the definition functions

namespace {

// Checks permission first and the type word second, so a script that may not act gets false
// without the message about the type. The document has the last word on whether the definition is
// added.
bool add_custom_property(const std::string& cls, const std::string& name, const std::string& displayName,
                         const std::string& typeWord)
{
    EditorDocument* doc = scriptDocument();
    if (!scriptMayAct("addCustomProperty"))
        return false;
    const _customPropertyType type = getCustomPropertyTypeFromTypeStr(typeWord);
    if (type == CPT_UNKNOWN) {
        g_log.log(LL_ERROR, QObject::tr("Could not add property '%1' to class '%2': unknown type '%3'. Valid types "
                                        "are: int, float, string, vec2, bool")
                                .arg(fromScriptString(name), fromScriptString(cls), fromScriptString(typeWord)));
        return false;
    }
    CustomProperty definition;
    definition.setNamespace(fromScriptString(cls));
    definition.setShortName(fromScriptString(name));
    definition.setDisplayName(fromScriptString(displayName));
    definition.setType(type);
    // Takes the text that addCustomProperty hands back; the script gets just the bool.
    QString unused;
    return doc->addCustomProperty(definition, unused);
}

bool remove_custom_property(const std::string& cls, const std::string& name)
{
    EditorDocument* doc = scriptDocument();
    // When the script may not act, the && gives false and the document is left alone.
    return scriptMayAct("removeCustomProperty") && doc->removeCustomProperty(fromScriptString(cls), fromScriptString(name));
}

bool change_custom_property_names(const std::string& cls, const std::string& name, const std::string& newName,
                                  const std::string& newDisplayName)
{
    EditorDocument* doc = scriptDocument();
    return scriptMayAct("setCustomPropertyNames")
           && doc->changeCustomPropertyNames(fromScriptString(cls), fromScriptString(name), fromScriptString(newName),
                                             fromScriptString(newDisplayName));
}

// A pure read, so there is no scriptMayAct check. It is declared as returning string[]@, so the
// new array's reference passes to the script, unlike the member getCustomProperties, which returns
// a held reference. A class without definitions gives an empty array.
CScriptArray* get_custom_property_list(const std::string& cls)
{
    const QString wanted = fromScriptString(cls);
    std::vector<CustomProperty*> found;
    for (CustomProperty* definition : scriptDocument()->getAllCustomProperties()) {
        if (definition->getNamespace() == wanted)
            found.push_back(definition);
    }
    // The names come out in the comparator's order, not in the order in which the document lists
    // its definitions.
    std::sort(found.begin(), found.end(), compareCustomPropertiesByShortName_ascending);
    // Created at its final size, so the elements already exist and are assigned in place. The cast
    // relies on array<string> storing std::string elements.
    CScriptArray* array = newScriptArray("array<string>", (unsigned)found.size());
    for (unsigned i = 0; i < found.size(); i++)
        *static_cast<std::string*>(array->At(i)) = toScriptString(found[i]->getShortName());
    return array;
}

bool insert_custom_property_combobox_entry(const std::string& cls, const std::string& name, const std::string& value,
                                           int position)
{
    EditorDocument* doc = scriptDocument();
    return scriptMayAct("insertCustomPropertyComboboxEntry")
           && doc->insertCustomPropertyComboboxEntry(fromScriptString(cls), fromScriptString(name),
                                                     fromScriptString(value), position);
}

bool insert_custom_property_combobox_entry_default_index(const std::string& cls, const std::string& name,
                                                         const std::string& value)
{
    // The overload without a position passes -1 and leaves the permission check to the full
    // version.
    return insert_custom_property_combobox_entry(cls, name, value, -1);
}

bool set_custom_property_combobox_entries(const std::string& cls, const std::string& name, const CScriptArray& values)
{
    EditorDocument* doc = scriptDocument();
    if (!scriptMayAct("setCustomPropertyComboboxEntries"))
        return false;
    QStringList entries;
    // Converts each element to a QString in array order; an empty array hands the document an
    // empty list.
    for (unsigned i = 0; i < values.GetSize(); i++)
        entries << fromScriptString(*static_cast<const std::string*>(values.At(i)));
    return doc->setCustomPropertyComboboxEntries(fromScriptString(cls), fromScriptString(name), entries);
}

} // namespace

void registerCustomPropertyDefinitionFunctions(asIScriptEngine* engine)
{
    // Keeps each declaration next to its native, and the loop registers them from top to bottom.
    // As with the methods, the two must agree in parameter types and order.
    const struct {
        const char* declaration;
        asSFuncPtr function;
    } functions[] = {
        {"bool addCustomProperty(const string &in, const string &in, const string &in, const string &in)",
         GENERIC_FUNCTION(add_custom_property)},
        {"bool removeCustomProperty(const string &in, const string &in)", GENERIC_FUNCTION(remove_custom_property)},
        {"bool setCustomPropertyNames(const string &in, const string &in, const string &in, const string &in)",
         GENERIC_FUNCTION(change_custom_property_names)},
        {"string[]@ getCustomProperties(const string &in)", GENERIC_FUNCTION(get_custom_property_list)},
        {"bool insertCustomPropertyComboboxEntry(const string &in, const string &in, const string &in, int)",
         GENERIC_FUNCTION(insert_custom_property_combobox_entry)},
        {"bool insertCustomPropertyComboboxEntry(const string &in, const string &in, const string &in)",
         GENERIC_FUNCTION(insert_custom_property_combobox_entry_default_index)},
        {"bool setCustomPropertyComboboxEntries(const string &in, const string &in, const string[] &in)",
         GENERIC_FUNCTION(set_custom_property_combobox_entries)},
    };
    for (const auto& f : functions)
        checkRegistration(engine->RegisterGlobalFunction(f.declaration, f.function, asCALL_GENERIC), f.declaration);
}

// The member templates are defined in this source file, so code elsewhere can link just to the
// kinds instantiated here. A new kind needs a line here and one below, and also its word in
// customPropertyScriptType and a branch in registerCustomPropertyAccessors.
template struct redezozuvi_customPropertyMembers<redezozuvi_body>;
template struct redezozuvi_customPropertyMembers<redezozuvi_fixture>;
template struct redezozuvi_customPropertyMembers<redezozuvi_joint>;
template struct redezozuvi_customPropertyMembers<redezozuvi_image>;
template struct redezozuvi_customPropertyMembers<redezozuvi_sampler>;
template struct redezozuvi_customPropertyMembers<redezozuvi_object>;
template struct redezozuvi_customPropertyMembers<redezozuvi_world>;
// The free function template needs its own instantiations, because those of the struct do not
// cover it.
template void registerCustomPropertyMethods<redezozuvi_body>(asIScriptEngine*, const char*);
template void registerCustomPropertyMethods<redezozuvi_fixture>(asIScriptEngine*, const char*);
template void registerCustomPropertyMethods<redezozuvi_joint>(asIScriptEngine*, const char*);
template void registerCustomPropertyMethods<redezozuvi_image>(asIScriptEngine*, const char*);
template void registerCustomPropertyMethods<redezozuvi_sampler>(asIScriptEngine*, const char*);
template void registerCustomPropertyMethods<redezozuvi_object>(asIScriptEngine*, const char*);
template void registerCustomPropertyMethods<redezozuvi_world>(asIScriptEngine*, const char*);
