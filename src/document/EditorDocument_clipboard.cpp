#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/jsonread.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/itemJsonRead.h"

#include <QUuid>

#include <algorithm>
#include <cassert>
#include <functional>
#include <map>
#include <vector>

namespace {

// The member that names the document a value was copied from.
const char* const s_sourceDocumentKey = "source-document";

// The members that carry items, in the order their kinds are decided.
const std::pair<const char*, MetaItem::type> s_kinds[] = {
    {"metabody", MetaItem::MIT_BODY},       {"metafixture", MetaItem::MIT_FIXTURE},
    {"metaimage", MetaItem::MIT_IMAGE},     {"metasampler", MetaItem::MIT_SAMPLER},
    {"metaobject", MetaItem::MIT_OBJECT},
};

bool present(const Json::Value& value, const char* key)
{
    return value.isObject() && value.isMember(key) && !value[key].isNull();
}

// Absent, null, or an array of objects; otherwise false with why.
bool isListOfObjects(const Json::Value& object, const char* key, QString& why)
{
    if (!present(object, key))
        return true;
    const Json::Value& list = object[key];
    if (!list.isArray()) {
        why = QObject::tr("\"%1\" is not a list").arg(QLatin1String(key));
        return false;
    }
    for (Json::ArrayIndex i = 0; i < list.size(); i++) {
        if (!list[i].isObject()) {
            why = QObject::tr("element %1 of \"%2\" is not an object").arg(i).arg(QLatin1String(key));
            return false;
        }
    }
    return true;
}

using StopAsked = std::function<bool()>;

// Whether the work that gave stopAsked is to stop now; never without one.
bool stopNow(const StopAsked& stopAsked)
{
    return stopAsked && stopAsked();
}

// Copying: element i of the member is item i of the set that is of kind Item.
// False when stopAsked stopped it part way.
template <typename Item>
bool writeItems(EditorDocument* doc, const ItemSet<MetaItem>& items, const char* member, Json::Value& value,
                const StopAsked& stopAsked = nullptr)
{
    if (!value.isObject())
        value = Json::Value(Json::objectValue);
    value[s_sourceDocumentKey] = doc->getClipboardIdentity().toStdString();
    Json::Value& elements = value[member] = Json::Value(Json::arrayValue);
    for (MetaItem* item : inItemOrder(items)) {
        if (Item* typed = qobject_cast<Item*>(item))
            elements.append(typed->writeToClipboardJsonValues(doc));
        reportProgress();
        if (stopNow(stopAsked))
            return false;
    }
    return true;
}

// Images and samplers of copied bodies: each element names its body by the
// body's index among the copied ones. False when stopAsked stopped it part way.
template <typename Item, typename IndexOf>
bool writeAttachedItems(EditorDocument* doc, const ItemSet<MetaItem>& items, IndexOf indexOf, const char* member,
                        Json::Value& value, const StopAsked& stopAsked)
{
    for (MetaItem* any : inItemOrder(items)) {
        Item* item = qobject_cast<Item*>(any);
        assert(item && indexOf(item->getBody()) >= 0);
        Json::Value element = item->writeToClipboardJsonValues(doc);
        element["body-copy"] = indexOf(item->getBody());
        value[member].append(element);
        reportProgress();
        if (stopNow(stopAsked))
            return false;
    }
    return true;
}

// Pasting: the member's array, or null when there is none to read. The value
// is clipboard text from anywhere, and JsonCpp throws on any access of the
// wrong type, so every level is checked before it is indexed.
Json::Value* payload(Json::Value& value, const char* member)
{
    if (!value.isObject() || !value.isMember(member))
        return nullptr;
    Json::Value& elements = value[member];
    return elements.isArray() ? &elements : nullptr;
}

// Calls add for every element that is an object; the items it returns go
// into created. False when stopAsked stopped it part way.
template <typename Add>
bool forEachElement(Json::Value* elements, ItemSet<MetaItem>& created, Add add, const StopAsked& stopAsked = nullptr)
{
    if (!elements)
        return true;
    for (Json::ArrayIndex i = 0; i < elements->size(); i++) {
        Json::Value& element = (*elements)[i];
        if (!element.isObject())
            continue;
        if (MetaItem* item = add(element))
            created.insert(item);
        reportProgress();
        if (stopNow(stopAsked))
            return false;
    }
    return true;
}

// Whether doc wrote the value: only then do its stored body IDs name bodies
// of doc. IDs are per document, and elsewhere they would name strangers.
bool copiedFrom(EditorDocument* doc, const Json::Value& value)
{
    const Json::Value& source = jsonMember(value, s_sourceDocumentKey);
    return source.isString() && QString::fromStdString(source.asString()) == doc->getClipboardIdentity();
}

// Whether one of the element's sides names its body by stored ID rather than
// by the index of a pasted body.
bool namesStoredBody(const Json::Value& element, std::initializer_list<const char*> sides)
{
    for (const char* side : sides) {
        if (!present(element, (std::string(side) + "-copy").c_str()))
            return true;
    }
    return false;
}

// How a warning names an element: by its name, else by its place in its list.
QString elementLabel(const Json::Value& element, Json::ArrayIndex index)
{
    const Json::Value& name = jsonMember(element, "name");
    return name.isString() && !name.asString().empty()
               ? QStringLiteral("\"%1\"").arg(QString::fromStdString(name.asString()))
               : QObject::tr("number %1").arg(index + 1);
}

// Tells that an element of another document's clipboard is left out because
// it hangs on a body that did not come with it; true when it is.
bool refuseForeignReference(EditorDocument* doc, const Json::Value& value, const Json::Value& element,
                            std::initializer_list<const char*> sides, const char* kind, Json::ArrayIndex index)
{
    if (copiedFrom(doc, value) || !namesStoredBody(element, sides))
        return false;
    g_log.log(LL_WARNING, QObject::tr("The %1 %2 of the clipboard is not pasted: it was copied in another document, "
                                      "and a body it hangs on was not copied with it")
                              .arg(QLatin1String(kind), elementLabel(element, index)));
    return true;
}

// ---- gear joints
//
// A gear names the two joints it couples by ID. Copied with them and their
// bodies, it also names each by the index of its element, as joints name
// copied bodies, and a paste gears the pasted copies. Without both it would
// gear joints that are not on its pasted bodies, or not in the document at
// all: it is left out.

const char* const s_gearedJointKeys[2][2] = {{"joint1", "joint1-copy"}, {"joint2", "joint2-copy"}};

// elements[i] is the clipboard element of copied[i].
void nameCopiedGearedJoints(const std::vector<MetaJoint*>& copied, Json::Value& elements)
{
    for (size_t i = 0; i < copied.size(); i++) {
        if (copied[i]->getType() != e_gearJoint)
            continue;
        auto* gear = static_cast<b2GearJoint*>(copied[i]->getB2Joint());
        b2Joint* const geared[2] = {gear->GetJoint1(), gear->GetJoint2()};
        for (int side = 0; side < 2; side++) {
            const auto it = std::find_if(copied.begin(), copied.end(),
                                         [&](MetaJoint* joint) { return joint->getB2Joint() == geared[side]; });
            if (it != copied.end())
                elements[(Json::ArrayIndex)i][s_gearedJointKeys[side][1]] = int(it - copied.begin());
        }
    }
}

// Points the gear element at the pasted copies of its joints; false, with a
// warning naming it, when either was not pasted.
bool gearPastedJoints(EditorDocument* doc, Json::Value& element, Json::ArrayIndex index,
                      const std::vector<MetaJoint*>& pasted)
{
    MetaJoint* copies[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; side++) {
        const char* copyKey = s_gearedJointKeys[side][1];
        if (!present(element, copyKey))
            continue;
        const int at = readJsonInt(element, copyKey, -1, itemJsonRule("joint"));
        if (at >= 0 && at < (int)pasted.size())
            copies[side] = pasted[(size_t)at];
    }
    if (!copies[0] || !copies[1]) {
        g_log.log(LL_WARNING, QObject::tr("The gear joint %1 of the clipboard is not pasted: the two joints it "
                                          "couples were not both pasted with it")
                                  .arg(elementLabel(element, index)));
        return false;
    }
    for (int side = 0; side < 2; side++) {
        element[s_gearedJointKeys[side][0]] = jsonId(doc->getIDOfJoint(copies[side]));
        element.removeMember(s_gearedJointKeys[side][1]);
    }
    return true;
}

// Pastes the joint elements with add(element, index), the gears after every
// other joint, onto the pasted copies of theirs. False when stopAsked stopped
// it part way.
template <typename Add>
bool pasteJoints(EditorDocument* doc, Json::Value* elements, ItemSet<MetaItem>& created, Add add,
                 const StopAsked& stopAsked)
{
    if (!elements)
        return true;
    std::vector<MetaJoint*> pasted(elements->size(), nullptr);
    for (bool gears : {false, true}) {
        for (Json::ArrayIndex i = 0; i < elements->size(); i++) {
            Json::Value& element = (*elements)[i];
            if (!element.isObject() || MetaJoint::namesOtherJoints(element) != gears)
                continue;
            if (gears && !gearPastedJoints(doc, element, i, pasted))
                continue;
            pasted[i] = add(element, i);
            if (pasted[i])
                created.insert(pasted[i]);
            reportProgress();
            if (stopNow(stopAsked))
                return false;
        }
    }
    return true;
}

std::vector<MetaBody*> selectedBodies(const EditorDocument& doc)
{
    std::vector<MetaBody*> bodies;
    for (MetaItem* item : inItemOrder(doc.getSelectedItems(MetaItem::MIT_BODY))) {
        if (MetaBody* body = qobject_cast<MetaBody*>(item))
            bodies.push_back(body);
    }
    return bodies;
}

// Selecting an empty set would clear the selection, so a paste that made
// nothing leaves it alone.
void finishPaste(EditorDocument* doc, ItemSet<MetaItem>& created, ItemSet<MetaItem>& result, bool select,
                 MetaItem::type kind)
{
    result.insert(created.begin(), created.end());
    if (select && !created.empty())
        doc->selectItems(created, ST_REPLACE, kind);
}

} // namespace

MetaItem::type EditorDocument::getClipboardValueKind(const Json::Value& value, int& count)
{
    count = 0;
    if (!checkClipboardValue(value))
        return MetaItem::MIT_NONE;
    for (const auto& kind : s_kinds) {
        if (present(value, kind.first)) {
            count = (int)value[kind.first].size();
            return kind.second;
        }
    }
    return MetaItem::MIT_NONE;
}

bool EditorDocument::checkClipboardValue(const Json::Value& value, QString* problem)
{
    QString why;
    bool ok = value.isObject();
    if (!ok)
        why = QObject::tr("the text is not a JSON object");
    for (const char* key : {"metabody", "metafixture", "metajoint", "metaimage", "metasampler", "metaobject"})
        ok = ok && isListOfObjects(value, key, why);
    if (ok && present(value, "metabody")) {
        const Json::Value& bodies = value["metabody"];
        for (Json::ArrayIndex i = 0; ok && i < bodies.size(); i++)
            ok = isListOfObjects(bodies[i], "fixture", why);
    }
    if (!ok && problem)
        *problem = why;
    return ok;
}

const QString& EditorDocument::getClipboardIdentity()
{
    if (m_clipboardIdentity.isEmpty())
        m_clipboardIdentity = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return m_clipboardIdentity;
}

void EditorDocument::createClipboardValueForCopy_Bodies(const ItemSet<MetaItem>& items, Json::Value& value,
                                                       const std::function<bool()>& stopAsked)
{
    if (!value.isObject())
        value = Json::Value(Json::objectValue);
    value[s_sourceDocumentKey] = getClipboardIdentity().toStdString();
    Json::Value& bodies = value["metabody"] = Json::Value(Json::arrayValue);
    value.removeMember("metajoint");
    value.removeMember("metaimage");
    value.removeMember("metasampler");
    std::map<MetaBody*, int> copyIndex;
    ItemSet<MetaItem> images, samplers;
    std::set<b2Joint*> b2joints;
    for (MetaItem* item : inItemOrder(items)) {
        MetaBody* body = qobject_cast<MetaBody*>(item);
        if (!body)
            continue;
        copyIndex[body] = (int)bodies.size();
        bodies.append(body->writeToClipboardJsonValues(this, false));
        getMetaImagesForBody(body, images);
        getMetaSamplersForBody(body, samplers);
        if (body->getB2Body()) {
            for (b2JointEdge* edge = body->getB2Body()->GetJointList(); edge; edge = edge->next)
                b2joints.insert(edge->joint);
        }
        reportProgress();
        if (stopNow(stopAsked))
            return;
    }

    // A joint between two copied bodies is met from both sides; the set keeps one.
    ItemSet<MetaJoint> joints;
    for (b2Joint* b2joint : b2joints) {
        if (MetaJoint* joint = getJointByB2Joint(b2joint))
            joints.insert(joint);
        else
            g_log.log(LL_WARNING, QStringLiteral("Could not find expected joint in document for copying"));
    }
    auto indexOf = [&copyIndex](MetaBody* body) {
        const auto it = copyIndex.find(body);
        return it == copyIndex.end() ? -1 : it->second;
    };
    for (MetaJoint* joint : joints) {
        Json::Value element = joint->writeToClipboardJsonValues(this);
        const int a = indexOf(joint->getBodyA());
        const int b = indexOf(joint->getBodyB());
        if (a >= 0)
            element["bodyA-copy"] = a;
        if (b >= 0)
            element["bodyB-copy"] = b;
        value["metajoint"].append(element);
        reportProgress();
        if (stopNow(stopAsked))
            return;
    }
    if (!joints.empty())
        nameCopiedGearedJoints(std::vector<MetaJoint*>(joints.begin(), joints.end()), value["metajoint"]);
    if (writeAttachedItems<MetaImage>(this, images, indexOf, "metaimage", value, stopAsked))
        writeAttachedItems<MetaSampler>(this, samplers, indexOf, "metasampler", value, stopAsked);
}

void EditorDocument::createClipboardValueForCopy_Fixtures(const ItemSet<MetaItem>& items, Json::Value& value)
{
    writeItems<MetaFixture>(this, items, "metafixture", value);
}

void EditorDocument::createClipboardValueForCopy_Joints(const ItemSet<MetaItem>& items, Json::Value& value,
                                                       const std::function<bool()>& stopAsked)
{
    writeItems<MetaJoint>(this, items, "metajoint", value, stopAsked);
}

void EditorDocument::createClipboardValueForCopy_Images(const ItemSet<MetaItem>& items, Json::Value& value)
{
    writeItems<MetaImage>(this, items, "metaimage", value);
}

void EditorDocument::createClipboardValueForCopy_Samplers(const ItemSet<MetaItem>& items, Json::Value& value)
{
    writeItems<MetaSampler>(this, items, "metasampler", value);
}

void EditorDocument::createClipboardValueForCopy_Objects(const ItemSet<MetaItem>& items, Json::Value& value)
{
    writeItems<MetaObject>(this, items, "metaobject", value);
}

void EditorDocument::applyClipboardValueForCopy_Bodies(Json::Value& value, ItemSet<MetaItem>& result, bool select,
                                                      const std::function<bool()>& stopAsked)
{
    ItemSet<MetaItem> created;
    std::vector<MetaBody*> pastedBodies;
    Json::Value* bodies = payload(value, "metabody");
    if (!bodies)
        return;
    // A body element that is skipped still takes its index, so the copy
    // indexes of the other elements keep pointing at the right bodies.
    for (Json::ArrayIndex i = 0; i < bodies->size(); i++) {
        Json::Value& element = (*bodies)[i];
        MetaBody* body =
            element.isObject() ? addBody(readJsonInt(element, "id", -1, itemJsonRule("body")), element) : nullptr;
        pastedBodies.push_back(body);
        if (body)
            created.insert(body);
        reportProgress();
        if (stopNow(stopAsked))
            return;
    }
    // Joints, images and samplers come only with the bodies they belong to.
    if (created.empty())
        return;
    finishPaste(this, created, result, select, MetaItem::MIT_BODY);

    // What hangs on the bodies stays out of the result.
    ItemSet<MetaItem> attached;
    const bool jointsPasted = pasteJoints(
        this, payload(value, "metajoint"), attached,
        [&](Json::Value& element, Json::ArrayIndex index) {
            if (refuseForeignReference(this, value, element, {"bodyA", "bodyB"}, "joint", index))
                return (MetaJoint*)nullptr;
            return addJoint(-1, element, &value, &pastedBodies);
        },
        stopAsked);
    if (!jointsPasted)
        return;
    // Images and samplers, each onto the pasted body it names.
    const auto pasteOntoPastedBodies = [&](const char* member, const char* kind, auto add) {
        Json::ArrayIndex index = 0;
        return forEachElement(
            payload(value, member), attached,
            [&](Json::Value& element) -> MetaItem* {
                if (refuseForeignReference(this, value, element, {"body"}, kind, index++))
                    return nullptr;
                return add(element);
            },
            stopAsked);
    };
    if (pasteOntoPastedBodies("metaimage", "image",
                              [&](Json::Value& element) { return addImage(-1, element, &value, &pastedBodies); }))
        pasteOntoPastedBodies("metasampler", "sampler",
                              [&](Json::Value& element) { return addSampler(-1, element, &value, &pastedBodies); });
}

void EditorDocument::applyClipboardValueForCopy_Fixtures(Json::Value& value, ItemSet<MetaItem>& result,
                                                         bool select)
{
    ItemSet<MetaItem> created;
    for (MetaBody* body : selectedBodies(*this)) {
        forEachElement(payload(value, "metafixture"), created, [&](Json::Value& element) {
            // Each body reads the element as it came, not as the last reader left it.
            Json::Value copy = element;
            return body_addFixture(body, -1, copy);
        });
    }
    finishPaste(this, created, result, select, MetaItem::MIT_FIXTURE);
}

// Each copy connects what its source connects: a joint's the same two
// bodies, a gear's the same two joints, whatever else is copied with it.
void EditorDocument::applyClipboardValueForCopy_Joints(Json::Value& value, ItemSet<MetaItem>& result, bool select,
                                                      const std::function<bool()>& stopAsked)
{
    ItemSet<MetaItem> created;
    Json::ArrayIndex index = 0;
    const bool pasted = forEachElement(
        payload(value, "metajoint"), created,
        [&](Json::Value& element) -> MetaItem* {
            if (refuseForeignReference(this, value, element, {"bodyA", "bodyB"}, "joint", index++))
                return nullptr;
            return addJoint(-1, element, nullptr, nullptr);
        },
        stopAsked);
    if (pasted)
        finishPaste(this, created, result, select, MetaItem::MIT_JOINT);
}

namespace {
// Images and samplers: a copy of every element onto each selected body, or
// the elements as free items when no body is selected.
template <typename Add>
void pasteOntoSelectedBodies(EditorDocument* doc, Json::Value* elements, ItemSet<MetaItem>& created, Add add)
{
    const std::vector<MetaBody*> bodies = selectedBodies(*doc);
    if (bodies.empty()) {
        forEachElement(elements, created, [&](Json::Value& element) {
            element.removeMember("body");
            return add(element);
        });
        return;
    }
    for (MetaBody* body : bodies) {
        forEachElement(elements, created, [&](Json::Value& element) {
            element["body"] = jsonId(doc->getIDOfBody(body));
            return add(element);
        });
    }
}
} // namespace

void EditorDocument::applyClipboardValueForCopy_Images(Json::Value& value, ItemSet<MetaItem>& result, bool select)
{
    ItemSet<MetaItem> created;
    pasteOntoSelectedBodies(this, payload(value, "metaimage"), created, [this](Json::Value& element) {
        return addImage(-1, element, nullptr, nullptr);
    });
    finishPaste(this, created, result, select, MetaItem::MIT_IMAGE);
}

void EditorDocument::applyClipboardValueForCopy_Samplers(Json::Value& value, ItemSet<MetaItem>& result,
                                                         bool select)
{
    ItemSet<MetaItem> created;
    pasteOntoSelectedBodies(this, payload(value, "metasampler"), created, [this](Json::Value& element) {
        return addSampler(-1, element, nullptr, nullptr);
    });
    finishPaste(this, created, result, select, MetaItem::MIT_SAMPLER);
}

void EditorDocument::applyClipboardValueForCopy_Objects(Json::Value& value, ItemSet<MetaItem>& result,
                                                        bool select)
{
    ItemSet<MetaItem> created;
    forEachElement(payload(value, "metaobject"), created, [this](Json::Value& element) {
        element.removeMember("body");
        return addObject(-1, element, nullptr, nullptr);
    });
    finishPaste(this, created, result, select, MetaItem::MIT_OBJECT);
}
