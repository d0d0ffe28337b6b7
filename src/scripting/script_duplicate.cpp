// duplicate: copies made as the editor copies and pastes, from each item's
// clipboard JSON; they lie where their sources lie and are not selected.
// Element k of a result is the copy of the k-th distinct live item of the
// input, in the input's order; the elements after the last copy are
// default (invalid) handles.
#include "scripting/script_itemOperations.h"

#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "document/PairsLimitedEdit.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "scripting/script_itemOperations_handles.h"

#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <map>

using namespace AngelScript;

namespace {

using Copies = std::map<MetaItem*, MetaItem*, ItemOrder>;

// The live handles' items, each once, in the input's order.
template <typename Handle>
std::vector<MetaItem*> sourcesOf(const std::vector<Handle*>& handles)
{
    std::vector<MetaItem*> sources;
    ItemSet<MetaItem> seen;
    for (const Handle* handle : handles) {
        if (handle->isLive() && seen.insert(handle->item).second)
            sources.push_back(handle->item);
    }
    return sources;
}

template <typename Handle, typename Item>
CScriptArray* resultArray(size_t size, const std::vector<MetaItem*>& sources, const Copies& copies)
{
    CScriptArray* result = newScriptArray(HandleKind<Handle>::s_array, (unsigned)size);
    asUINT k = 0;
    for (MetaItem* source : sources) {
        const auto copy = copies.find(source);
        if (copy != copies.end())
            static_cast<Handle*>(result->At(k++))->set(static_cast<Item*>(copy->second));
    }
    return result;
}

// The serials tell the order in which the items were made, also across
// the counter's wrap.
bool madeEarlier(const MetaItem* a, const MetaItem* b)
{
    return int32_t(a->getSerial() - b->getSerial()) < 0;
}

Copies copyBodies(EditorDocument* doc, const std::vector<MetaItem*>& sources, bool withJoints)
{
    const ItemSet<MetaItem> sourceSet(sources.begin(), sources.end());
    Json::Value value;
    doc->createClipboardValueForCopy_Bodies(sourceSet, value);
    if (!withJoints)
        value.removeMember("metajoint");
    ItemSet<MetaItem> created;
    doc->applyClipboardValueForCopy_Bodies(value, created, false);

    // The bodies are made one per element, in the set's order.
    std::vector<MetaItem*> made(created.begin(), created.end());
    std::sort(made.begin(), made.end(), madeEarlier);
    Copies copies;
    if (made.size() == sourceSet.size()) {
        auto copy = made.begin();
        for (MetaItem* source : sourceSet)
            copies[source] = *copy++;
    } else {
        // An element failed: which one is unknown, so the copies go in the
        // order they were made.
        auto source = sources.begin();
        for (MetaItem* copy : made)
            copies[*source++] = copy;
    }
    return copies;
}

template <typename Item, typename Add>
Copies copyEach(EditorDocument* doc, const std::vector<MetaItem*>& sources, Add add)
{
    Copies copies;
    for (MetaItem* source : sources) {
        Item* item = itemOfKind<Item>(source);
        Json::Value value = item->writeToClipboardJsonValues(doc);
        if (MetaItem* copy = add(item, value))
            copies[source] = copy;
    }
    return copies;
}

template <typename Handle, typename Item, typename Copy>
CScriptArray* duplicateHandles(const CScriptArray& input, Copy copy)
{
    EditorDocument* doc = scriptDocument();
    const std::vector<Handle*> handles = handlesOf<Handle>(input);
    const std::vector<MetaItem*> sources = sourcesOf(handles);
    Copies copies;
    if (!sources.empty() && scriptMayAct("duplicate")) {
        PairsLimitedEdit edit(doc, QStringLiteral("duplicate"));
        copies = copy(doc, sources);
        // The copies were taken back.
        if (!edit.finish())
            copies.clear();
    }
    return resultArray<Handle, Item>(handles.size(), sources, copies);
}

CScriptArray* duplicateBodies(const CScriptArray& bodies, bool withJoints)
{
    return duplicateHandles<redezozuvi_body, MetaBody>(bodies, [withJoints](EditorDocument* doc, const auto& sources) {
        return copyBodies(doc, sources, withJoints);
    });
}

CScriptArray* duplicateFixtures(const CScriptArray& fixtures)
{
    return duplicateHandles<redezozuvi_fixture, MetaFixture>(fixtures, [](EditorDocument* doc, const auto& sources) {
        return copyEach<MetaFixture>(doc, sources, [doc](MetaFixture* source, Json::Value& value) {
            return doc->body_addFixture(source->getBody(), -1, value);
        });
    });
}

// The document's copy and apply of joints, as the editor's duplicate, one
// source at a time so that each copy is known by its source.
CScriptArray* duplicateJoints(const CScriptArray& joints)
{
    return duplicateHandles<redezozuvi_joint, MetaJoint>(joints, [](EditorDocument* doc, const auto& sources) {
        Copies copies;
        for (MetaItem* source : sources) {
            Json::Value value;
            doc->createClipboardValueForCopy_Joints(ItemSet<MetaItem>{source}, value);
            ItemSet<MetaItem> made;
            doc->applyClipboardValueForCopy_Joints(value, made, false);
            if (!made.empty())
                copies[source] = *made.begin();
        }
        return copies;
    });
}

CScriptArray* duplicateImages(const CScriptArray& images)
{
    return duplicateHandles<redezozuvi_image, MetaImage>(images, [](EditorDocument* doc, const auto& sources) {
        return copyEach<MetaImage>(doc, sources, [doc](MetaImage*, Json::Value& value) {
            return doc->addImage(-1, value, nullptr, nullptr);
        });
    });
}

CScriptArray* duplicateSamplers(const CScriptArray& samplers)
{
    return duplicateHandles<redezozuvi_sampler, MetaSampler>(samplers, [](EditorDocument* doc, const auto& sources) {
        return copyEach<MetaSampler>(doc, sources, [doc](MetaSampler*, Json::Value& value) {
            return doc->addSampler(-1, value, nullptr, nullptr);
        });
    });
}

CScriptArray* duplicateObjects(const CScriptArray& objects)
{
    return duplicateHandles<redezozuvi_object, MetaObject>(objects, [](EditorDocument* doc, const auto& sources) {
        return copyEach<MetaObject>(doc, sources, [doc](MetaObject*, Json::Value& value) {
            return doc->addObject(-1, value, nullptr, nullptr);
        });
    });
}

// A single-item form: the array form on a one-element array, element 0 of
// its result.
template <typename Handle, typename ArrayForm>
Handle duplicateOne(const Handle& handle, ArrayForm arrayForm)
{
    CScriptArray* one = newScriptArray(HandleKind<Handle>::s_array, 1);
    *static_cast<Handle*>(one->At(0)) = handle;
    CScriptArray* copies = arrayForm(*one);
    const Handle copy = *static_cast<const Handle*>(copies->At(0));
    copies->Release();
    one->Release();
    return copy;
}

} // namespace

CScriptArray* duplicate_bodies(const CScriptArray& bodies) { return duplicateBodies(bodies, true); }
CScriptArray* duplicate_bodies_withJoints(const CScriptArray& bodies, bool withJoints) { return duplicateBodies(bodies, withJoints); }
CScriptArray* duplicate_fixtures(const CScriptArray& fixtures) { return duplicateFixtures(fixtures); }
CScriptArray* duplicate_joints(const CScriptArray& joints) { return duplicateJoints(joints); }
CScriptArray* duplicate_images(const CScriptArray& images) { return duplicateImages(images); }
CScriptArray* duplicate_samplers(const CScriptArray& samplers) { return duplicateSamplers(samplers); }
CScriptArray* duplicate_objects(const CScriptArray& objects) { return duplicateObjects(objects); }

redezozuvi_body duplicate_body(const redezozuvi_body& body) { return duplicateOne(body, duplicate_bodies); }
redezozuvi_body duplicate_body_withJoints(const redezozuvi_body& body, bool withJoints)
{
    return duplicateOne(body, [withJoints](const CScriptArray& one) { return duplicateBodies(one, withJoints); });
}
redezozuvi_fixture duplicate_fixture(const redezozuvi_fixture& fixture) { return duplicateOne(fixture, duplicateFixtures); }
redezozuvi_joint duplicate_joint(const redezozuvi_joint& joint) { return duplicateOne(joint, duplicateJoints); }
redezozuvi_image duplicate_image(const redezozuvi_image& image) { return duplicateOne(image, duplicateImages); }
redezozuvi_sampler duplicate_sampler(const redezozuvi_sampler& sampler) { return duplicateOne(sampler, duplicateSamplers); }
redezozuvi_object duplicate_object(const redezozuvi_object& object) { return duplicateOne(object, duplicateObjects); }
