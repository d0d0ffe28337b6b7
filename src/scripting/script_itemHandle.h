#ifndef SCRIPT_ITEMHANDLE_H
#define SCRIPT_ITEMHANDLE_H

#include "scripting/script_item.h"

#include <angelscript.h>

#include <string>
#include <utility>
#include <vector>

namespace AngelScript {
class CScriptArray;
}

// A kind's global functions as the engine calls them (generic natives), and
// its short names for the selected and all lookups ("sb", "ab").
struct redezozuvi_itemGlobals
{
    const char* selectedShort;
    const char* allShort;
    AngelScript::asSFuncPtr byID;
    AngelScript::asSFuncPtr byName;
    AngelScript::asSFuncPtr byNames;
    AngelScript::asSFuncPtr selected;
    AngelScript::asSFuncPtr all;
    // The kind's own, such as its add functions: declaration and native.
    std::vector<std::pair<const char*, AngelScript::asSFuncPtr>> own;
    AngelScript::asSFuncPtr selectArray;
    AngelScript::asSFuncPtr deselectArray;
    AngelScript::asSFuncPtr deleteArray;
};

// The members every item handle kind has, written once. Handle is the kind's
// handle class, which derives from this and provides
//   Item* item; uint32_t serial;      (the item it names)
//   static const char* const s_kindWord; ("body")
//   void updatePODAttributes();
// No data: the handle's fields, its size and their offsets stay the kind's.
template <typename Handle, typename Item>
struct redezozuvi_itemHandle
{
    // Points the handle at the item (null for none) and refreshes it.
    void set(Item* item);
    // Whether the handle names a live item of the running script's document.
    bool isLive() const;
    void delete_();

    // The lookups behind the kind's getBody(int), getBody(string),
    // getBodies(string), getSelectedBodies() and getAllBodies(): a failed
    // single lookup warns "getBody failed: ..." and gives the invalid handle.
    static Handle byID(int id);
    static Handle byName(const std::string& pattern);
    static AngelScript::CScriptArray* byNames(const std::string& pattern);
    static AngelScript::CScriptArray* selected();
    static AngelScript::CScriptArray* all();

    // The selection of a live item: one recorded change when it changes
    // anything, nothing otherwise.
    void select();
    void deselect();
    bool isSelected();
    // "(null)" for no item; see redezozuvi_item::generic_getName.
    std::string getName();
    void setName(const std::string& name);

    // Equal when both name the same item (pointer and serial): two handles of
    // failed lookups are equal, a stale handle never equals a new item.
    static bool equals(const Handle& a, const Handle& b);
    // The method on a copy of each element, in index order.
    static void selectArray(const AngelScript::CScriptArray& handles);
    static void deselectArray(const AngelScript::CScriptArray& handles);
    static void deleteArray(const AngelScript::CScriptArray& handles);

    // Registers opEquals (the kind's named native, a generic one) and the
    // selection and name methods on the kind's script type, in that order.
    static void registerSharedMethods(AngelScript::asIScriptEngine* engine, const AngelScript::asSFuncPtr& opEqualsNative);
    // Registers the kind's global functions: getBody(int), getBody(string),
    // getBodies(string), getSelectedBodies(), its short name,
    // getAllBodies(), its short name, the kind's own, then select, deselect
    // and delete of an array of handles.
    static void registerSharedGlobals(AngelScript::asIScriptEngine* engine, const redezozuvi_itemGlobals& globals);

private:
    Handle& handle() { return *static_cast<Handle*>(this); }
    const Handle& handle() const { return *static_cast<const Handle*>(this); }
};

// Sets the value through the document's setter of the handle's one item,
// converted to the setter's type, then refreshes the handle's cached fields;
// nothing for a handle that names no live item. The caller includes the
// document.
template <typename Handle, typename Item, typename Value, typename Arg>
void setThroughDocument(Handle& handle, bool (EditorDocument::*setter)(Item*, Value), Arg value)
{
    if (!handle.isLive())
        return;
    (scriptDocument()->*setter)(handle.item, Value(value));
    handle.updatePODAttributes();
}

#endif
