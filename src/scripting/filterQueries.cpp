// Asking the filter scripts: one fixed function about one item, on the
// caller's thread, turned into a Qt value or a yes or no.
#include "scripting/filterQueries.h"

#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ExportedPropertiesTreeNode.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/MetaWorld.h"
#include "scripting/filterRun.h"
#include "scripting/filterScripts.h"
#include "scripting/scriptRun.h"
#include "scripting/script_body.h"
#include "scripting/script_color.h"
#include "scripting/script_fixture.h"
#include "scripting/script_image.h"
#include "scripting/script_item.h"
#include "scripting/script_joint.h"
#include "scripting/script_object.h"
#include "scripting/script_sampler.h"
#include "scripting/script_world.h"
#include "serialization/SceneCodecImage.h"
#include "serialization/SceneCodecObject.h"

#include <angelscript.h>

#include <QMutex>
#include <QObject>

#include <algorithm>
#include <functional>
#include <string>

using namespace AngelScript;

namespace {

// How a call ended, kept apart from what it answered. askFilter turns the first two into yes and
// Failed into no, while the label text falls back to the item's name only for the first two.
enum class Outcome {
    NoFunction, // the default answer
    Busy,       // a script runs elsewhere: the default answer too
    Finished,
    Failed, // raised, aborted, or switched off after an abort
};

// Puts the item handle of the function's kind into argument 0.
using ItemArgument = std::function<void(asIScriptContext*)>;

// The cast yields null for a null item or one of another class, and the handle is then set to
// null. The engine copies an object passed by value, so the local handle may end with the lambda.
template <class Handle, class Item>
ItemArgument handleOf(MetaItem* item)
{
    return [item](asIScriptContext* context) {
        Handle handle;
        handle.set(qobject_cast<Item*>(item));
        context->SetArgObject(0, &handle);
    };
}

ItemArgument worldHandle()
{
    // Takes no item: the world is fetched inside the lambda, so this happens after callFilter has
    // entered the document's scope and not when the question is put together.
    return [](asIScriptContext* context) {
        redezozuvi_world handle = redezozuvi_getWorld();
        context->SetArgObject(0, &handle);
    };
}

// The handle argument of an item type, for the kinds the scripts are asked
// about; null for the others.
ItemArgument handleForType(int type, MetaItem* item)
{
    // The null result is an empty std::function, which would throw when called. The callers
    // therefore turn other types away first, through isLabelled or an entry of -1.
    switch (type) {
    case MetaItem::MIT_BODY:
        return handleOf<redezozuvi_body, MetaBody>(item);
    case MetaItem::MIT_FIXTURE:
        return handleOf<redezozuvi_fixture, MetaFixture>(item);
    case MetaItem::MIT_JOINT:
        return handleOf<redezozuvi_joint, MetaJoint>(item);
    case MetaItem::MIT_IMAGE:
        return handleOf<redezozuvi_image, MetaImage>(item);
    case MetaItem::MIT_SAMPLER:
        return handleOf<redezozuvi_sampler, MetaSampler>(item);
    case MetaItem::MIT_OBJECT:
        return handleOf<redezozuvi_object, MetaObject>(item);
    case MetaItem::MIT_WORLD:
        return worldHandle();
    default:
        return nullptr;
    }
}

// Calls one table entry. A GUI-thread caller never waits for the script
// lock; the lock is recursive, so a query nested in a run of the same thread
// goes ahead, and the scope puts back the run's document and context.
Outcome callFilter(EditorDocument* doc, FilterScriptKind kind, int entry, const ItemArgument& item,
                   const std::function<void(asIScriptContext*)>& moreArguments,
                   const std::function<void(asIScriptContext*)>& readResult = nullptr)
{
    // A function pointer is null when the script does not define the function, when its build
    // failed or after a discard. All three end in the default answer.
    FilterScripts* all = doc->getFilterScripts();
    if (!all || !all->scripts[kind].functions[entry])
        return Outcome::NoFunction;
    FilterScript& script = all->scripts[kind];
    // Set after an overrun and cleared by the table's reset on discard, so the function stays off
    // until the script is loaded again.
    if (script.disabled[entry])
        return Outcome::Failed;
    // A worker may block here, but the GUI thread only tries. If the script holding the lock were
    // waiting for an answer from the GUI thread (see answerFromGuiThread), a blocking lock would
    // leave both stuck. With no mutex set, nothing is locked or unlocked.
    QMutex* mutex = g_currentScriptContextDocumentMutex;
    if (mutex) {
        if (!isOnGuiThread())
            mutex->lock();
        else if (!mutex->tryLock())
            return Outcome::Busy;
    }
    // Starts as Failed, so a missing context, a refused Prepare and a raised exception need no
    // branch of their own.
    Outcome outcome = Outcome::Failed;
    {
        // The inner block ends both scopes before the unlock below, so the previous document and
        // context are back in place while the lock is still held.
        ScriptDocumentScope scope(doc);
        FilterRunScope unattended(kind);
        asIScriptEngine* engine = doc->getScriptEngine();
        asIScriptFunction* function = script.functions[entry];
        // The function's own context, unless a query of this thread uses it
        // now (a nested one); then one from the engine's pool.
        asIScriptContext*& own = script.contexts[entry];
        // own is a reference into the table, so a context made here is kept for later calls until
        // the table is cleared.
        if (!own)
            own = engine->CreateContext();
        // A context whose last run finished, raised or was aborted can be prepared again, so only
        // the active and suspended states rule it out. If no context could be created, own is null
        // and the pool is tried instead.
        const bool ownFree = own && own->GetState() != asEXECUTION_ACTIVE && own->GetState() != asEXECUTION_SUSPENDED;
        asIScriptContext* context = ownFree ? own : engine->RequestContext();
        // Arguments can be set only on a prepared context, so the two argument callbacks run after
        // this succeeds: first the item as argument 0, then whatever follows it.
        if (context && context->Prepare(function) >= 0) {
            item(context);
            if (moreArguments)
                moreArguments(context);
            const int state = runFilterContext(context, [context] { return context->Execute(); });
            if (state == asEXECUTION_FINISHED) {
                // The return value stays in the context only until it is unprepared or prepared
                // anew, so it is read at once.
                outcome = Outcome::Finished;
                if (readResult)
                    readResult(context);
            } else if (state == asEXECUTION_ABORTED) {
                // Only an abort switches the function off. One that raised an exception fails this
                // question and is run again for the next.
                script.disabled[entry] = true;
                reportFilterOverrun(kind, doc->getRelativePathAbsolute(script.loadedPath),
                                    QObject::tr("the function '%1'").arg(QString::fromUtf8(function->GetDeclaration())));
            }
        }
        // A pooled context goes to other users, so it must let go of the function and its
        // arguments first. The function's own context stays prepared, which makes preparing the
        // same function again cheaper.
        if (context && !ownFree) {
            context->Unprepare();
            releaseEndedStatementArrays(context);
            engine->ReturnContext(context);
        } else if (context) {
            releaseEndedStatementArrays(context);
        }
    }
    if (mutex)
        mutex->unlock();
    return outcome;
}

// A yes or no: the default is yes; a function that failed says no.
bool askFilter(EditorDocument* doc, FilterScriptKind kind, int entry, const ItemArgument& item,
               const std::string* propertyName)
{
    bool answer = false;
    // Argument 1 exists only in the property functions; shouldExportItem takes the item alone, and
    // a null name leaves the argument unset. The cast is needed because SetArgAddress takes a
    // non-const pointer; the scripts declare the parameter as const.
    const std::function<void(asIScriptContext*)> name = [propertyName](asIScriptContext* context) {
        if (propertyName)
            context->SetArgAddress(1, const_cast<std::string*>(propertyName));
    };
    const Outcome outcome = callFilter(doc, kind, entry, item, name,
                                       [&answer](asIScriptContext* context) { answer = context->GetReturnByte() != 0; });
    // For example, with no shouldExportItem(body) in the script the body is written, but if that
    // function raises an exception the body is left out.
    switch (outcome) {
    case Outcome::NoFunction:
    case Outcome::Busy:
        return true;
    case Outcome::Finished:
        return answer;
    default:
        return false;
    }
}

// One channel as a fraction for Qt, which refuses values outside 0..1.
qreal channel(float value)
{
    // The comparison is false for NaN as well, so NaN becomes 0 like a negative value. 1.7 becomes
    // 1, -0.2 becomes 0 and 0.25 stays.
    return value >= 0 ? std::min(value, 1.0f) : 0.0f;
}

QColor toQColor(const redezozuvi_color& c)
{
    QColor color;
    color.setRedF(channel(c.r));
    color.setGreenF(channel(c.g));
    color.setBlueF(channel(c.b));
    color.setAlphaF(channel(c.a));
    return color;
}

bool isLabelled(int type)
{
    // The range test and the 2 * type index below both need the item type numbers to run from body
    // to object in the order of the label table.
    return type >= MetaItem::MIT_BODY && type <= MetaItem::MIT_OBJECT;
}

// The export table's entries by item type; -1 where there is none.
int exportItemEntry(int type)
{
    // World and sampler have no item function, so they get -1 and shouldExportItem_item answers no
    // for them without running a script.
    switch (type) {
    case MetaItem::MIT_BODY:
        return EFE_BODY_ITEM;
    case MetaItem::MIT_FIXTURE:
        return EFE_FIXTURE_ITEM;
    case MetaItem::MIT_JOINT:
        return EFE_JOINT_ITEM;
    case MetaItem::MIT_IMAGE:
        return EFE_IMAGE_ITEM;
    case MetaItem::MIT_OBJECT:
        return EFE_OBJECT_ITEM;
    default:
        return -1;
    }
}

int exportPropertyEntry(int type)
{
    // Unlike the item entries this has one for the world; a sampler has none here either.
    switch (type) {
    case MetaItem::MIT_WORLD:
        return EFE_WORLD_PROPERTY;
    case MetaItem::MIT_BODY:
        return EFE_BODY_PROPERTY;
    case MetaItem::MIT_FIXTURE:
        return EFE_FIXTURE_PROPERTY;
    case MetaItem::MIT_JOINT:
        return EFE_JOINT_PROPERTY;
    case MetaItem::MIT_IMAGE:
        return EFE_IMAGE_PROPERTY;
    case MetaItem::MIT_OBJECT:
        return EFE_OBJECT_PROPERTY;
    default:
        return -1;
    }
}

int displayEntry(int type)
{
    // The one of these lookups that knows samplers. The constants index s_displayEntries, so their
    // order must match its rows.
    switch (type) {
    case MetaItem::MIT_WORLD:
        return DFE_WORLD;
    case MetaItem::MIT_BODY:
        return DFE_BODY;
    case MetaItem::MIT_FIXTURE:
        return DFE_FIXTURE;
    case MetaItem::MIT_JOINT:
        return DFE_JOINT;
    case MetaItem::MIT_IMAGE:
        return DFE_IMAGE;
    case MetaItem::MIT_SAMPLER:
        return DFE_SAMPLER;
    case MetaItem::MIT_OBJECT:
        return DFE_OBJECT;
    default:
        return -1;
    }
}

} // namespace

QColor defaultLabelBackground()
{
    // setLabelColors_item starts from the same numbers as this function and the next. Change them
    // together, or an item without a colour function would no longer get the preset.
    return toQColor(redezozuvi_color(0, 0, 0, 0.25f));
}

QColor defaultLabelForeground()
{
    return toQColor(redezozuvi_color(1, 1, 1, 1));
}

bool EditorDocument::setLabelColors_item(MetaItem* item, QColor& background, QColor& text)
{
    const int type = item ? item->itemType() : MetaItem::MIT_NONE;
    if (!isLabelled(type))
        return false;
    // The outcome of the call is not looked at: with no function, or a script running elsewhere,
    // these presets are the answer. The script writes through the addresses of the two elements,
    // so the array has to live until the call returns.
    redezozuvi_color colors[2] = {redezozuvi_color(0, 0, 0, 0.25f), redezozuvi_color(1, 1, 1, 1)};
    // What the function assigned before it raised stands.
    callFilter(this, FSK_CUSTOM_LABELS, 2 * type, handleForType(type, item), [&colors](asIScriptContext* context) {
        context->SetArgAddress(1, &colors[0]);
        context->SetArgAddress(2, &colors[1]);
    });
    background = toQColor(colors[0]);
    text = toQColor(colors[1]);
    return true;
}

bool EditorDocument::setLabelText_item(MetaItem* item, QString& text)
{
    const int type = item ? item->itemType() : MetaItem::MIT_NONE;
    if (!isLabelled(type))
        return false;
    std::string label;
    // Colour functions sit at even entries and text functions right after them. Type number 1
    // gives entry 2 for the colours and 3 for the text, the fixture rows of the table.
    const Outcome outcome = callFilter(this, FSK_CUSTOM_LABELS, 2 * type + 1, handleForType(type, item),
                                       [&label](asIScriptContext* context) { context->SetArgAddress(1, &label); });
    // A function that failed before assigning leaves the text empty, which itemLabel takes as no
    // label. The name is not used then.
    if (outcome == Outcome::NoFunction || outcome == Outcome::Busy)
        text = getNameOfItem(item);
    else
        text = QString::fromUtf8(label.c_str());
    return true;
}

bool EditorDocument::shouldExportItem_item(MetaItem* item)
{
    // A null item counts as MIT_NONE, which has no entry, so the answer is no.
    const int type = item ? item->itemType() : MetaItem::MIT_NONE;
    const int entry = exportItemEntry(type);
    return entry >= 0 && askFilter(this, FSK_PROPERTY_EXPORT, entry, handleForType(type, item), nullptr);
}

bool EditorDocument::shouldExportProperty_item(MetaItem* item, std::string propertyName)
{
    const int type = item ? item->itemType() : MetaItem::MIT_NONE;
    const int entry = exportPropertyEntry(type);
    // The script gets the address of this function's own copy of the name, which lasts until the
    // call returns.
    return entry >= 0 && askFilter(this, FSK_PROPERTY_EXPORT, entry, handleForType(type, item), &propertyName);
}

bool EditorDocument::shouldDisplayProperty_item(MetaItem* item, std::string propertyName)
{
    const int type = item ? item->itemType() : MetaItem::MIT_NONE;
    const int entry = displayEntry(type);
    return entry >= 0 && askFilter(this, FSK_PROPERTY_DISPLAY, entry, handleForType(type, item), &propertyName);
}

ItemLabel itemLabel(EditorDocument* doc, MetaItem* item)
{
    // When the text query returns false or gives an empty text, the preset colours set here stand
    // and the colour function is not run.
    ItemLabel label{QString(), defaultLabelBackground(), defaultLabelForeground()};
    if (doc->setLabelText_item(item, label.text) && !label.text.isEmpty())
        doc->setLabelColors_item(item, label.background, label.foreground);
    return label;
}

// ---- the exporter's questions

namespace {

bool hasExportFunction(EditorDocument* doc, int entry)
{
    FilterScripts* all = doc->getFilterScripts();
    // Also true for a function switched off after an overrun, as its pointer stays in the table.
    // Such a function then answers no for each item instead of falling back to the default yes.
    return all && all->scripts[FSK_PROPERTY_EXPORT].functions[entry];
}

// The item's own function; no item for the object given: not written. The
// item is looked up only when there is a function to ask.
bool itemPasses(EditorDocument* doc, int entry, const std::function<MetaItem*()>& item)
{
    // Without a function even an object that has no item is written.
    if (!hasExportFunction(doc, entry))
        return true;
    MetaItem* found = item();
    return found && doc->shouldExportItem_item(found);
}

bool propertyPasses(EditorDocument* doc, int entry, const std::function<MetaItem*()>& item,
                    const std::string& identifier)
{
    if (!hasExportFunction(doc, entry))
        return true;
    MetaItem* found = item();
    // The script is asked about the property name that getPropertyFromIdentifier gives, not about
    // the exporter's identifier.
    return found && doc->shouldExportProperty_item(found, getPropertyFromIdentifier(identifier));
}

// A body of a joint: without an item it is asked about as an invalid handle.
bool jointBodyPasses(EditorDocument* doc, b2Body* body)
{
    if (!hasExportFunction(doc, EFE_BODY_ITEM))
        return true;
    // Goes to askFilter directly, because shouldExportItem_item would answer no for a null item
    // before the script could see it.
    return askFilter(doc, FSK_PROPERTY_EXPORT, EFE_BODY_ITEM,
                     handleOf<redezozuvi_body, MetaBody>(doc->getBodyByB2Body(body)), nullptr);
}

} // namespace

bool EditorDocument::scriptSaysItemShouldBeExported(b2Body* body)
{
    return itemPasses(this, EFE_BODY_ITEM, [this, body] { return getBodyByB2Body(body); });
}

bool EditorDocument::scriptSaysItemShouldBeExported(b2Fixture* fixture)
{
    return itemPasses(this, EFE_FIXTURE_ITEM, [this, fixture] { return getMetaFixtureForb2Fixture(fixture); });
}

// Written only when it passes and both its bodies pass.
bool EditorDocument::scriptSaysItemShouldBeExported(b2Joint* joint)
{
    // Without a joint function the two bodies alone decide. If shouldExportItem(body) then refuses
    // body A, the joint is left out too, so no written joint refers to a body that the script
    // refused.
    if (hasExportFunction(this, EFE_JOINT_ITEM)) {
        MetaJoint* item = getJointByB2Joint(joint);
        if (!item || !shouldExportItem_item(item))
            return false;
    }
    return jointBodyPasses(this, joint->GetBodyA()) && jointBodyPasses(this, joint->GetBodyB());
}

bool EditorDocument::scriptSaysItemShouldBeExported(SceneCodecImage* image)
{
    // The image record carries its item, so no lookup is needed; a null item means not written
    // once there is a function to ask.
    return itemPasses(this, EFE_IMAGE_ITEM, [image] { return image->item; });
}

bool EditorDocument::scriptSaysItemShouldBeExported(SceneCodecObject* object)
{
    return itemPasses(this, EFE_OBJECT_ITEM, [object] { return object->item; });
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2World*, const std::string& identifier)
{
    // The b2World is not used: the document's own world item is checked instead, and the script
    // gets its handle from worldHandle.
    return propertyPasses(this, EFE_WORLD_PROPERTY, [this] { return getWorldForScript(); }, identifier);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2Body* body, const std::string& identifier)
{
    return propertyPasses(this, EFE_BODY_PROPERTY, [this, body] { return getBodyByB2Body(body); }, identifier);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2Fixture* fixture, const std::string& identifier)
{
    return propertyPasses(this, EFE_FIXTURE_PROPERTY, [this, fixture] { return getMetaFixtureForb2Fixture(fixture); },
                          identifier);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2Joint* joint, const std::string& identifier)
{
    return propertyPasses(this, EFE_JOINT_PROPERTY, [this, joint] { return getJointByB2Joint(joint); }, identifier);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(SceneCodecImage* image, const std::string& identifier)
{
    return propertyPasses(this, EFE_IMAGE_PROPERTY, [image] { return image->item; }, identifier);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(SceneCodecObject* object, const std::string& identifier)
{
    return propertyPasses(this, EFE_OBJECT_PROPERTY, [object] { return object->item; }, identifier);
}
