/*
 * Gives scripts one shared set of operations on six kinds of item handle: lookup, selection,
 * naming, comparison and deletion, together with their registration in AngelScript. A handle is an
 * item pointer plus the serial the item had when the handle was set, and isLive checks both
 * against the running script's document. documentOf maps an item class to the document calls of
 * its kind, so the templates themselves name no kind. Lookups wrap what they find through set or
 * handleArray, while selection and naming test the handle and pass on to redezozuvi_item.
 */
#include "scripting/script_itemHandle.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_body.h"
#include "scripting/script_fixture.h"
#include "scripting/script_handleArrays.h"
#include "scripting/script_image.h"
#include "scripting/script_item.h"
#include "scripting/script_joint.h"
#include "scripting/script_object.h"
#include "scripting/script_sampler.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <vector>

using namespace AngelScript;

namespace {

// What tells the kinds apart in the document: one row per item class.
template <typename Item>
struct documentOf;

// The document's method names are pasted together from the arguments, so renaming one of them
// there breaks the build here. For MetaBody the row calls validateMetaBody, getBodyByID,
// getBodyByName, getBodiesByName, getMetaBodies and body_delete. One and Many also become the text
// of script function names and warnings.
#define KELP_DOCUMENT_OF(Item, One, Many, lower, kindType)                                       \
    template <>                                                                                  \
    struct documentOf<Item>                                                                      \
    {                                                                                            \
        static constexpr const char* s_one = #One;                                               \
        static constexpr const char* s_many = #Many;                                             \
        static constexpr MetaItem::type s_type = MetaItem::kindType;                             \
        static bool isLive(EditorDocument* doc, Item* item) { return doc->validate##Item(item); } \
        static Item* byID(EditorDocument* doc, unsigned long id) { return doc->get##One##ByID(id); } \
        static Item* byName(EditorDocument* doc, const QString& p) { return doc->get##One##ByName(p); } \
        static void byNames(EditorDocument* doc, const QString& p, std::vector<Item*>& out) { doc->get##Many##ByName(p, out); } \
        static const auto& all(EditorDocument* doc) { return doc->getMeta##Many(); }             \
        static void remove(EditorDocument* doc, Item* item) { doc->lower##_delete(item); }      \
    };

// Item and kindType of a row must describe the same class: selected() asks for items by the type
// code and casts them to Item.
KELP_DOCUMENT_OF(MetaBody, Body, Bodies, body, MIT_BODY)
KELP_DOCUMENT_OF(MetaFixture, Fixture, Fixtures, fixture, MIT_FIXTURE)
KELP_DOCUMENT_OF(MetaJoint, Joint, Joints, joint, MIT_JOINT)
KELP_DOCUMENT_OF(MetaImage, Image, Images, image, MIT_IMAGE)
KELP_DOCUMENT_OF(MetaSampler, Sampler, Samplers, sampler, MIT_SAMPLER)
KELP_DOCUMENT_OF(MetaObject, Object, Objects, object, MIT_OBJECT)
#undef KELP_DOCUMENT_OF

template <typename Handle>
std::string arrayDeclaration()
{
    // The string is returned by value; callers use its c_str() within the same full expression,
    // which keeps the temporary alive for the call.
    return std::string("array<") + Handle::s_kindWord + ">";
}

} // namespace

// Null gives a null pointer with serial 0, the one state that every failed lookup ends in. The
// refresh comes last, when pointer and serial already belong together.
template <typename Handle, typename Item>
void redezozuvi_itemHandle<Handle, Item>::set(Item* item)
{
    Handle& h = handle();
    h.item = item;
    h.serial = item ? item->getSerial() : 0;
    h.updatePODAttributes();
}

template <typename Handle, typename Item>
bool redezozuvi_itemHandle<Handle, Item>::isLive() const
{
    // The pointer is followed only once the document knows it as an item of the kind.
    const Handle& h = handle();
    // The serial catches a reused address: if a handle holds serial 12 and a new item with serial
    // 40 now sits at the same address, the document knows the pointer but the handle is still not
    // live.
    return documentOf<Item>::isLive(scriptDocument(), h.item) && h.item->getSerial() == h.serial;
}

// scriptMayAct is asked only for a live item, so a stale handle does nothing at all. The handle
// keeps its pointer and serial after the removal and is not refreshed; later calls depend on
// isLive to turn it away.
template <typename Handle, typename Item>
void redezozuvi_itemHandle<Handle, Item>::delete_()
{
    if (isLive() && scriptMayAct("delete"))
        documentOf<Item>::remove(scriptDocument(), handle().item);
}

template <typename Handle, typename Item>
Handle redezozuvi_itemHandle<Handle, Item>::byID(int id)
{
    Handle found;
    // A negative number, read as an unsigned ID, finds nothing.
    Item* item = documentOf<Item>::byID(scriptDocument(), (unsigned long)id);
    // The message prints the signed number the script passed, so an ID of -1 is logged as "getBody
    // failed: -1" and not as the large unsigned value used for the search.
    if (!item)
        g_log.log(LL_WARNING, "get%s failed: %d", documentOf<Item>::s_one, id);
    found.set(item);
    return found;
}

// An invalid pattern never reaches the document. It is logged twice, first by checkNamePattern
// with the error and then by the failure message here, and gives the same empty handle as a
// pattern without a match.
template <typename Handle, typename Item>
Handle redezozuvi_itemHandle<Handle, Item>::byName(const std::string& pattern)
{
    Handle found;
    const std::string lookup = std::string("get") + documentOf<Item>::s_one;
    const QString text = fromScriptString(pattern);
    Item* item = checkNamePattern(lookup.c_str(), text) ? documentOf<Item>::byName(scriptDocument(), text) : nullptr;
    if (!item)
        g_log.log(LL_WARNING, QString::fromStdString(lookup) + QStringLiteral(" failed: ") + text);
    found.set(item);
    return found;
}

// Unlike byName, this logs nothing when no name matches. An invalid pattern gets the one warning
// of checkNamePattern, and found stays empty in both cases.
template <typename Handle, typename Item>
CScriptArray* redezozuvi_itemHandle<Handle, Item>::byNames(const std::string& pattern)
{
    std::vector<Item*> found;
    const std::string lookup = std::string("get") + documentOf<Item>::s_many;
    const QString text = fromScriptString(pattern);
    if (checkNamePattern(lookup.c_str(), text))
        documentOf<Item>::byNames(scriptDocument(), text, found);
    return handleArray<Handle>(arrayDeclaration<Handle>().c_str(), found);
}

template <typename Handle, typename Item>
CScriptArray* redezozuvi_itemHandle<Handle, Item>::selected()
{
    std::vector<Item*> selected;
    // The selection comes as MetaItem pointers and is put into item order before the handles are
    // made. qobject_cast gives null for an object of another class and the result is stored
    // unchecked, so the type code has to select exactly this class.
    for (MetaItem* any : inItemOrder(scriptDocument()->getSelectedItems(documentOf<Item>::s_type)))
        selected.push_back(qobject_cast<Item*>(any));
    return handleArray<Handle>(arrayDeclaration<Handle>().c_str(), selected);
}

template <typename Handle, typename Item>
CScriptArray* redezozuvi_itemHandle<Handle, Item>::all()
{
    return handleArray<Handle>(arrayDeclaration<Handle>().c_str(), documentOf<Item>::all(scriptDocument()));
}

// The life test must come before itemType(), which follows the pointer. Calling through h picks a
// member that Handle declares itself over the shared one.
template <typename Handle, typename Item>
void redezozuvi_itemHandle<Handle, Item>::select()
{
    Handle& h = handle();
    if (h.isLive())
        redezozuvi_item::generic_select(h.item, h.item->itemType());
}

template <typename Handle, typename Item>
void redezozuvi_itemHandle<Handle, Item>::deselect()
{
    Handle& h = handle();
    if (h.isLive())
        redezozuvi_item::generic_deselect(h.item, h.item->itemType());
}

template <typename Handle, typename Item>
bool redezozuvi_itemHandle<Handle, Item>::isSelected()
{
    Handle& h = handle();
    return h.isLive() && redezozuvi_item::generic_isSelected(h.item);
}

// A handle that is not live still gets a text, so the state is passed along instead of returning
// early. The pointer may be stale, and the flag is what tells generic_getName so.
template <typename Handle, typename Item>
std::string redezozuvi_itemHandle<Handle, Item>::getName()
{
    Handle& h = handle();
    return redezozuvi_item::generic_getName(h.item, h.isLive());
}

template <typename Handle, typename Item>
void redezozuvi_itemHandle<Handle, Item>::setName(const std::string& name)
{
    Handle& h = handle();
    if (h.isLive())
        redezozuvi_item::generic_setName(h.item, name);
    // Runs for a stale handle too, unlike setThroughDocument, which returns before its refresh.
    h.updatePODAttributes();
}

// Only the stored fields are compared, without asking the document: two copies of a handle stay
// equal after their item is deleted.
template <typename Handle, typename Item>
bool redezozuvi_itemHandle<Handle, Item>::equals(const Handle& a, const Handle& b)
{
    return a.item == b.item && a.serial == b.serial;
}

template <typename Handle, typename Item>
void redezozuvi_itemHandle<Handle, Item>::selectArray(const CScriptArray& handles)
{
    forEachHandle<Handle>(handles, &Handle::select);
}

template <typename Handle, typename Item>
void redezozuvi_itemHandle<Handle, Item>::deselectArray(const CScriptArray& handles)
{
    forEachHandle<Handle>(handles, &Handle::deselect);
}

// Each element goes through delete_ by itself, so isLive is tested again for an item listed twice,
// and scriptMayAct is asked per live element and not once for the array.
template <typename Handle, typename Item>
void redezozuvi_itemHandle<Handle, Item>::deleteArray(const CScriptArray& handles)
{
    forEachHandle<Handle>(handles, &Handle::delete_);
}

// The script type must already be registered, because the engine attaches methods only to a type
// it knows. For bodies the first declaration reads "bool opEquals(const body &in) const". Natives
// are registered as asCALL_GENERIC, so opEqualsNative must be a generic function as well.
template <typename Handle, typename Item>
void redezozuvi_itemHandle<Handle, Item>::registerSharedMethods(asIScriptEngine* engine, const asSFuncPtr& opEqualsNative)
{
    const std::string kind = Handle::s_kindWord;
    const std::string equals = "bool opEquals(const " + kind + " &in) const";
    checkRegistration(engine->RegisterObjectMethod(kind.c_str(), equals.c_str(), opEqualsNative, asCALL_GENERIC),
                      (kind + " opEquals").c_str());
    const struct {
        const char* declaration;
        asSFuncPtr function;
    } methods[] = {
        {"void select()", GENERIC_METHOD(Handle, select)},
        {"void deselect()", GENERIC_METHOD(Handle, deselect)},
        {"bool isSelected()", GENERIC_METHOD(Handle, isSelected)},
        {"string getName()", GENERIC_METHOD(Handle, getName)},
        {"void setName(const string &in)", GENERIC_METHOD(Handle, setName)},
    };
    for (const auto& m : methods)
        checkRegistration(engine->RegisterObjectMethod(kind.c_str(), m.declaration, m.function, asCALL_GENERIC), m.declaration);
}

// The kind's script type and the array type behind the [] notation must be registered first, or
// the engine cannot parse these declarations.
template <typename Handle, typename Item>
void redezozuvi_itemHandle<Handle, Item>::registerSharedGlobals(asIScriptEngine* engine, const redezozuvi_itemGlobals& globals)
{
    const std::string kind = Handle::s_kindWord;
    // The leading space separates the return type from the name: "body" + " getBody" + "(int)"
    // gives "body getBody(int)". The array prefix ends in a space for the same purpose, as in
    // "body[]@ getBodies(const string &in)".
    const std::string one = std::string(" get") + documentOf<Item>::s_one;
    const std::string many = documentOf<Item>::s_many;
    const std::string array = kind + "[]@ ";
    // The long and short names of a lookup share one native, so they cannot differ in behaviour.
    // The vector owns the joined strings, which keeps each c_str() valid during the registration
    // below.
    std::vector<std::pair<std::string, asSFuncPtr>> functions = {
        {kind + one + "(int)", globals.byID},
        {kind + one + "(const string &in)", globals.byName},
        {array + "get" + many + "(const string &in)", globals.byNames},
        {array + "getSelected" + many + "()", globals.selected},
        {array + globals.selectedShort + "()", globals.selected},
        {array + "getAll" + many + "()", globals.all},
        {array + globals.allShort + "()", globals.all},
    };
    for (const auto& [declaration, function] : globals.own)
        functions.emplace_back(declaration, function);
    // The kinds share the names select, deselect and delete; the engine tells the overloads apart
    // by the array's element type.
    const std::string handles = "(const " + kind + "[] &in)";
    functions.emplace_back("void select" + handles, globals.selectArray);
    functions.emplace_back("void deselect" + handles, globals.deselectArray);
    functions.emplace_back("void delete" + handles, globals.deleteArray);
    for (const auto& [declaration, function] : functions)
        checkRegistration(engine->RegisterGlobalFunction(declaration.c_str(), function, asCALL_GENERIC), declaration.c_str());
}

// The member templates are defined in this source file, so other sources can link only against the
// kinds instantiated here. A new kind needs a documentOf row, its handle header included above and
// a line in this list.
template struct redezozuvi_itemHandle<redezozuvi_body, MetaBody>;
template struct redezozuvi_itemHandle<redezozuvi_fixture, MetaFixture>;
template struct redezozuvi_itemHandle<redezozuvi_joint, MetaJoint>;
template struct redezozuvi_itemHandle<redezozuvi_image, MetaImage>;
template struct redezozuvi_itemHandle<redezozuvi_sampler, MetaSampler>;
template struct redezozuvi_itemHandle<redezozuvi_object, MetaObject>;
