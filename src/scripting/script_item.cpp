/*
 * Provides what the script handles of different item kinds have in common. The generic_ functions
 * take a raw item pointer and let the running script's document do the work, converting strings,
 * vectors and colours on the way in and out. Custom values can be reached by a name the script
 * passes, or through a property accessor, whose name is recovered from the call in progress. A
 * separate part keeps arrays returned by reference alive: holdReturnedArray notes them in the
 * script context, releaseEndedStatementArrays lets them go as later statements start, and a
 * cleanup callback releases what is left when the context is destroyed.
 */
#include "scripting/script_item.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "app/valueRange.h"
#include "document/EditorDocument.h"
#include "scripting/script_color.h"
#include "scripting/script_vec2.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <QDir>
#include <QObject>
#include <QRegularExpression>

#include <cassert>
#include <cstring>
#include <vector>

using namespace AngelScript;

EditorDocument* scriptDocument()
{
    // Must be set for as long as a script runs. Callers use the result without testing it, so this
    // may be called only from within a script run; the assert states that rule in debug builds.
    EditorDocument* doc = EditorDocument::s_currentScriptContextDocument;
    assert(doc && "EditorDocument::s_currentScriptContextDocument");
    return doc;
}

EditorDocument* scriptDocumentWithFixturesBuilt()
{
    EditorDocument* doc = scriptDocument();
    // Runs on every call, before the document is handed out. Callers that do not need built
    // fixtures should use scriptDocument and spare the work.
    doc->reconstructB2Fixtures();
    return doc;
}

QColor colorFromScript(const redezozuvi_color& color)
{
    const float components[4] = {color.r, color.g, color.b, color.a};
    int stored[4];
    for (int i = 0; i < 4; i++) {
        // For example 0.5 gives 127.5 and is stored as 127, 1.003 gives about 255.8 and is stored
        // as 255, while 1.01 gives about 257.6 and is refused. One refused component makes the
        // whole colour invalid. The test is written as a negated range so that NaN, for which both
        // comparisons are false, is refused too.
        const float scaled = components[i] * 255.0f;
        // Truncation toward zero keeps 0 to 255 for anything above -1 and below 256.
        if (!(scaled > -1.0f && scaled < 256.0f))
            return QColor();
        // Only reached within the tested range; converting NaN or a float too large for an int
        // would be undefined behaviour.
        stored[i] = int(scaled);
    }
    return QColor(stored[0], stored[1], stored[2], stored[3]);
}

QColor colorFrom255(int r, int g, int b, int a)
{
    // QColor accepts components from 0 to 255 only, so each one passes through
    // colorComponentWithin first.
    return QColor(colorComponentWithin(r), colorComponentWithin(g), colorComponentWithin(b), colorComponentWithin(a));
}

redezozuvi_color colorToScript(const QColor& color)
{
    // The divisor is a float on purpose: 51 becomes 0.2, where an integer division would turn
    // everything below 255 into 0.
    return redezozuvi_color(color.red() / 255.0f, color.green() / 255.0f, color.blue() / 255.0f, color.alpha() / 255.0f)
        .clampValues();
}

CScriptArray* newScriptArray(const char* declaration, unsigned n)
{
    // Looks the type up by its script declaration, for example "array<string>", so the spelling
    // must be one the engine can resolve.
    asITypeInfo* type = scriptDocument()->getScriptEngine()->GetTypeInfoByDecl(declaration);
    assert(type && "array type");
    // The new array carries one reference, which belongs to the caller.
    return CScriptArray::Create(type, n);
}

// ---- arrays returned by reference

namespace {

// The context user data slot of the held arrays.
const asPWORD s_heldArraysSlot = 0x6b656c70;

// Stands for one reference to the array, owned by the list and given up by a single Release when
// the entry leaves it.
struct HeldArray
{
    CScriptArray* array;
    asUINT depth; // the call stack depth of the statement that asked for it
};
using HeldArrays = std::vector<HeldArray>;

HeldArrays* heldArraysOf(asIScriptContext* context)
{
    // Null until the context has held its first array, so callers have to test for it.
    return static_cast<HeldArrays*>(context->GetUserData(s_heldArraysSlot));
}

void releaseHeldArrays(asIScriptContext* context)
{
    HeldArrays* held = heldArraysOf(context);
    if (!held)
        return;
    // Covers arrays that no later statement released, such as those of the last statement or of a
    // run that was aborted.
    for (const HeldArray& entry : *held)
        entry.array->Release();
    delete held;
}

} // namespace

CScriptArray& holdReturnedArray(CScriptArray* array)
{
    // Returning by reference gives the script no reference of its own to release, so the context
    // has to own the array for as long as the expression may use it.
    asIScriptContext* context = asGetActiveContext();
    assert(context && "a script calls this");
    HeldArrays* held = heldArraysOf(context);
    // Created on first use, so a context that never gets such an array carries no list.
    if (!held) {
        held = new HeldArrays;
        context->SetUserData(held, s_heldArraysSlot);
    }
    // Takes over the caller's reference without adding one; the caller must not release the array
    // afterwards.
    held->push_back(HeldArray{array, context->GetCallstackSize()});
    return *array;
}

void releaseEndedStatementArrays(asIScriptContext* context)
{
    // A new statement at depth d means every expression of depth d or deeper
    // that asked for an array has been evaluated; shallower ones (a caller
    // whose argument is such an array) are still going.
    HeldArrays* held = heldArraysOf(context);
    if (!held || held->empty())
        return;
    // Example: arrays were asked for at depths 1, 2 and 2. A statement starting at depth 2
    // releases the last two and keeps the first, which a caller may still be using; the next
    // statement at depth 1 releases that one as well.
    const asUINT depth = context->GetCallstackSize();
    size_t kept = 0;
    // Compacts the list in place. The write position never passes the read position, so no unread
    // entry is overwritten, and the kept entries stay in order.
    for (const HeldArray& entry : *held) {
        if (entry.depth >= depth)
            entry.array->Release();
        else
            (*held)[kept++] = entry;
    }
    held->resize(kept);
}

int heldReturnedArrayCount(asIScriptContext* context)
{
    const HeldArrays* held = heldArraysOf(context);
    return held ? (int)held->size() : 0;
}

void registerReturnedArrayCleanup(asIScriptEngine* engine)
{
    // The slot must be the one holdReturnedArray stores under, since the engine picks the callback
    // by it. Without this registration, arrays still held when a context goes away would leak.
    engine->SetContextUserDataCleanupCallback(releaseHeldArrays, s_heldArraysSlot);
}

bool checkNamePattern(const char* lookup, const QString& pattern)
{
    // Anchoring means that a whole name has to match: "wheel" fits "wheel" but not "wheel2", which
    // needs "wheel.*". Here the pattern is only compiled to see whether it is valid; nothing is
    // matched.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    if (re.isValid())
        return true;
    // Passing the three texts in one arg call replaces them in a single pass, so a "%3" typed
    // inside the pattern is not taken for a placeholder.
    g_log.log(LL_WARNING, QObject::tr("%1: invalid name pattern '%2' (%3)")
                              .arg(QLatin1String(lookup), pattern, re.errorString()));
    return false;
}

namespace {
// A string goes back to the engine in a slot of its stack, which sits at a
// 4-byte boundary: the document's string is made apart and copied there, so
// no code that expects strings at 8-byte boundaries writes into the slot.
std::string copied(const std::string& text)
{
    return text;
}
} // namespace

// ---- names

std::string redezozuvi_item::generic_getName(MetaItem* item, bool live)
{
    // Tells a handle that has no item at all from one whose item is gone; the caller supplies the
    // liveness, and the pointer is not followed here.
    if (!item)
        return "(null)";
    // A pointer to nothing live gets the document's text for an unknown item.
    return toScriptString(scriptDocument()->getNameOfItem(live ? item : nullptr));
}

void redezozuvi_item::generic_setName(MetaItem* item, const std::string& name)
{
    if (!scriptMayAct("setName"))
        return;
    // The document renames sets of items, so the item travels as a set of one. Its liveness is not
    // tested here, which leaves that to the caller.
    scriptDocument()->setNameOfItems(ItemSet<MetaItem>{item}, fromScriptString(name));
}

// ---- selection

void redezozuvi_item::generic_select(MetaItem* item, int type)
{
    EditorDocument* doc = scriptDocument();
    // The check is what makes select repeatable: the call below toggles, so an item already
    // selected would be deselected. In that case nothing is to be done and permission is not asked
    // either.
    if (doc->isItemSelected(item) || !scriptMayAct("select"))
        return;
    ItemSet<MetaItem> items{item};
    // The int is cast unchecked, so callers must pass a value of MetaItem::type that fits the
    // item.
    doc->selectItems(items, ST_TOGGLE, (MetaItem::type)type);
}

void redezozuvi_item::generic_deselect(MetaItem* item, int type)
{
    EditorDocument* doc = scriptDocument();
    // The mirror of generic_select: toggling an item that is not selected would select it.
    if (!doc->isItemSelected(item) || !scriptMayAct("deselect"))
        return;
    ItemSet<MetaItem> items{item};
    doc->selectItems(items, ST_TOGGLE, (MetaItem::type)type);
}

bool redezozuvi_item::generic_isSelected(MetaItem* item)
{
    return scriptDocument()->isItemSelected(item);
}

// ---- files

QString sceneFilePath(const std::string& name)
{
    const QString file = fromScriptString(name);
    // Without this an empty name would turn into the path of the scene folder itself.
    if (file.isEmpty())
        return file;
    if (QDir::isAbsolutePath(file))
        return QDir::cleanPath(file);
    // With the scene in "/w/s", "../img/a.png" becomes "/w/img/a.png". cleanPath works on the text
    // alone and does not look at the disk.
    return QDir::cleanPath(scriptDocument()->getSceneFolder() + QLatin1Char('/') + file);
}

// ---- custom values by name

CScriptArray* redezozuvi_item::generic_getCustomProperties(MetaItem* item)
{
    std::vector<std::string> names;
    scriptDocument()->getCustomPropertyNamesForItem(item, names);
    // Sized up front so that the elements are constructed strings that can be assigned to; an item
    // without custom properties gives an empty array, not null. The caller receives the array's
    // one reference.
    CScriptArray* array = newScriptArray("array<string>", (unsigned)names.size());
    for (unsigned i = 0; i < names.size(); i++)
        *static_cast<std::string*>(array->At(i)) = names[i];
    return array;
}

bool redezozuvi_item::generic_hasCustomProperty(MetaItem* item, const std::string& name)
{
    return scriptDocument()->itemHasCustomProperty(item, fromScriptString(name));
}

std::string redezozuvi_item::generic_getCustomPropertyType(MetaItem* item, const std::string& name)
{
    return copied(scriptDocument()->getCustomPropertyTypeStr(item, fromScriptString(name)));
}

int redezozuvi_item::generic_getCustomInt(MetaItem* item, const std::string& name, int defaultValue)
{
    // The default is handed on, so it is the document that decides when it applies.
    return scriptDocument()->getCustomPropertyValue_int(item, fromScriptString(name), defaultValue);
}

float redezozuvi_item::generic_getCustomFloat(MetaItem* item, const std::string& name, float defaultValue)
{
    return scriptDocument()->getCustomPropertyValue_float(item, fromScriptString(name), defaultValue);
}

std::string redezozuvi_item::generic_getCustomString(MetaItem* item, const std::string& name,
                                                     const std::string& defaultValue)
{
    return copied(scriptDocument()->getCustomPropertyValue_string(item, fromScriptString(name), defaultValue));
}

redezozuvi_vec2 redezozuvi_item::generic_getCustomVector(MetaItem* item, const std::string& name,
                                                         const redezozuvi_vec2& defaultValue)
{
    return redezozuvi_vec2(scriptDocument()->getCustomPropertyValue_vec2(item, fromScriptString(name), defaultValue.b2()));
}

bool redezozuvi_item::generic_getCustomBool(MetaItem* item, const std::string& name, bool defaultValue)
{
    return scriptDocument()->getCustomPropertyValue_bool(item, fromScriptString(name), defaultValue);
}

redezozuvi_color redezozuvi_item::generic_getCustomColor(MetaItem* item, const std::string& name,
                                                         const redezozuvi_color& defaultValue)
{
    // The default makes the trip through 0 to 255 as well: if the document hands back a default of
    // 0.5, the script receives 127/255, about 0.498.
    return colorToScript(
        scriptDocument()->getCustomPropertyValue_color(item, fromScriptString(name), colorFromScript(defaultValue)));
}

void redezozuvi_item::generic_setCustomInt(MetaItem* item, const std::string& name, int value)
{
    scriptDocument()->setCustomPropertyValue_int(item, fromScriptString(name), value);
}

void redezozuvi_item::generic_setCustomFloat(MetaItem* item, const std::string& name, float value)
{
    scriptDocument()->setCustomPropertyValue_float(item, fromScriptString(name), value);
}

void redezozuvi_item::generic_setCustomString(MetaItem* item, const std::string& name, const std::string& value)
{
    // The document keeps the text as UTF-8 in a std::string.
    scriptDocument()->setCustomPropertyValue_string(item, fromScriptString(name), value);
}

void redezozuvi_item::generic_setCustomVector(MetaItem* item, const std::string& name, const redezozuvi_vec2& value)
{
    scriptDocument()->setCustomPropertyValue_vec2(item, fromScriptString(name), value.b2());
}

void redezozuvi_item::generic_setCustomBool(MetaItem* item, const std::string& name, bool value)
{
    scriptDocument()->setCustomPropertyValue_bool(item, fromScriptString(name), value);
}

void redezozuvi_item::generic_setCustomColor(MetaItem* item, const std::string& name, const redezozuvi_color& value)
{
    // A component outside the range colorFromScript accepts reaches the document as an invalid
    // QColor.
    scriptDocument()->setCustomPropertyValue_color(item, fromScriptString(name), colorFromScript(value));
}

void redezozuvi_item::generic_clearCustomProperty(MetaItem* item, const std::string& name)
{
    scriptDocument()->clearCustomPropertyValue(item, fromScriptString(name));
}

// ---- accessors of the definitions

namespace {

// The short name of the property whose accessor ("get_speed", "set_speed")
// the executing script is calling: the context that executes the call names
// it, also in a global initialiser, a filter query or a callback that runs in
// a context of its own. Null, with the ERROR, when no script is calling.
bool accessorPropertyName(const char* function, QString& name)
{
    // Both steps can give null: no context is active outside a script run, and a context names a
    // system function only while it is inside a call to one.
    asIScriptContext* context = asGetActiveContext();
    asIScriptFunction* called = context ? context->GetSystemFunction() : nullptr;
    const char* accessor = called ? called->GetName() : nullptr;
    // "get_" and "set_" are both four characters long, so a name of four or fewer leaves nothing
    // for the property.
    if (!accessor || std::strlen(accessor) <= 4) {
        g_log.log(LL_ERROR, "Error in %s()", function);
        return false;
    }
    // Turns "get_speed" into "speed". The prefix is cut off by length and not compared, so
    // functions relying on this must be bound under accessor names only; one bound as "readSpeed"
    // would look up "Speed". The text is copied into name and does not depend on the engine's
    // string.
    name = QString::fromUtf8(accessor + 4);
    return true;
}

} // namespace

int redezozuvi_item::generic_getCustomProperty_int(MetaItem* item, int defaultValue)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    // Without a property name the document is not asked; the script gets its default and carries
    // on after the logged error.
    if (!accessorPropertyName("getCustomProperty_int", name))
        return defaultValue;
    return doc->getCustomPropertyValue_int(item, name, defaultValue);
}

float redezozuvi_item::generic_getCustomProperty_float(MetaItem* item, float defaultValue)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    if (!accessorPropertyName("getCustomProperty_float", name))
        return defaultValue;
    return doc->getCustomPropertyValue_float(item, name, defaultValue);
}

std::string redezozuvi_item::generic_getCustomProperty_string(MetaItem* item, const std::string& defaultValue)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    if (!accessorPropertyName("getCustomProperty_string", name))
        return defaultValue;
    return copied(doc->getCustomPropertyValue_string(item, name, defaultValue));
}

redezozuvi_vec2 redezozuvi_item::generic_getCustomProperty_vec2(MetaItem* item, const redezozuvi_vec2& defaultValue)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    if (!accessorPropertyName("getCustomProperty_vec2", name))
        return defaultValue;
    return redezozuvi_vec2(doc->getCustomPropertyValue_vec2(item, name, defaultValue.b2()));
}

bool redezozuvi_item::generic_getCustomProperty_bool(MetaItem* item, bool defaultValue)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    if (!accessorPropertyName("getCustomProperty_bool", name))
        return defaultValue;
    return doc->getCustomPropertyValue_bool(item, name, defaultValue);
}

redezozuvi_color redezozuvi_item::generic_getCustomProperty_color(MetaItem* item, const redezozuvi_color& defaultValue)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    // This path returns the default exactly as given, while the one below sends it through the 0
    // to 255 conversion.
    if (!accessorPropertyName("getCustomProperty_color", name))
        return defaultValue;
    return colorToScript(doc->getCustomPropertyValue_color(item, name, colorFromScript(defaultValue)));
}

void redezozuvi_item::generic_setCustomProperty_int(MetaItem* item, int value)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    // Without a property name nothing is written, and the logged error is the only sign of it. The
    // other accessor setters below behave the same way.
    if (accessorPropertyName("setCustomProperty_int", name))
        doc->setCustomPropertyValue_int(item, name, value);
}

void redezozuvi_item::generic_setCustomProperty_float(MetaItem* item, float value)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    if (accessorPropertyName("setCustomProperty_float", name))
        doc->setCustomPropertyValue_float(item, name, value);
}

void redezozuvi_item::generic_setCustomProperty_string(MetaItem* item, const std::string& value)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    // The text is handed on as the std::string it arrived in; only the property name is a QString.
    if (accessorPropertyName("setCustomProperty_string", name))
        doc->setCustomPropertyValue_string(item, name, value);
}

void redezozuvi_item::generic_setCustomProperty_vec2(MetaItem* item, const redezozuvi_vec2& value)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    if (accessorPropertyName("setCustomProperty_vec2", name))
        doc->setCustomPropertyValue_vec2(item, name, value.b2());
}

void redezozuvi_item::generic_setCustomProperty_bool(MetaItem* item, bool value)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    if (accessorPropertyName("setCustomProperty_bool", name))
        doc->setCustomPropertyValue_bool(item, name, value);
}

void redezozuvi_item::generic_setCustomProperty_color(MetaItem* item, const redezozuvi_color& value)
{
    EditorDocument* doc = scriptDocument();
    QString name;
    // Components are truncated to whole steps, so a script that sets 0.5 has 127 passed to the
    // document.
    if (accessorPropertyName("setCustomProperty_color", name))
        doc->setCustomPropertyValue_color(item, name, colorFromScript(value));
}
