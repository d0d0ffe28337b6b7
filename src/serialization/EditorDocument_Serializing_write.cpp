/*
 * Turns a document into the JSON text of a scene and writes that to a file.
 * saveSceneInEditorFormat checks the document, flushes its action log, puts the number compaction
 * in force, has writeMetaworld build the whole tree in memory, and writes the finished text last.
 * writeMetaworld sorts the items by ID, then adds the world settings, the options, the items and
 * finally the data that stands beside the metaworld. The comparison functions reach the document
 * through a global that writeMetaworld sets just for the sorting.
 */
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/jsonnumbers.h"
#include "app/util.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/MetaWorld.h"
#include "items/customPropertyJson.h"
#include "items/itemJsonRead.h"
#include "serialization/jsonWriter.h"
#include "serialization/sceneFiles.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

// std::sort hands a comparison two items and nothing else, so the document that knows their IDs is
// passed through this global. The comparisons use it without a null check: it must be set before
// they run, and it can serve only one save at a time.
EditorDocument* g_documentBeingSaved = nullptr;

bool compareBodiesById_ascending(MetaBody* a, MetaBody* b)
{
    return g_documentBeingSaved->getIDOfBody(a) < g_documentBeingSaved->getIDOfBody(b);
}

bool compareJointsById_ascending(MetaJoint* a, MetaJoint* b)
{
    return g_documentBeingSaved->getIDOfJoint(a) < g_documentBeingSaved->getIDOfJoint(b);
}

bool compareImagesById_ascending(MetaImage* a, MetaImage* b)
{
    return g_documentBeingSaved->getIDOfImage(a) < g_documentBeingSaved->getIDOfImage(b);
}

bool compareSamplersById_ascending(MetaSampler* a, MetaSampler* b)
{
    return g_documentBeingSaved->getIDOfSampler(a) < g_documentBeingSaved->getIDOfSampler(b);
}

bool compareObjectsById_ascending(MetaObject* a, MetaObject* b)
{
    return g_documentBeingSaved->getIDOfObject(a) < g_documentBeingSaved->getIDOfObject(b);
}

namespace {
// Sorts a list of pointers copied from the set, so the document's own collection keeps its order.
// The caller names T; the other types are deduced.
template <typename T, typename Set, typename Less>
std::vector<T*> sortedById(const Set& items, Less less)
{
    std::vector<T*> list(items.begin(), items.end());
    std::sort(list.begin(), list.end(), less);
    return list;
}

Json::Value utf8(const QString& text)
{
    return Json::Value(convertQStringToUTF8String(text));
}
} // namespace

// Builds the tree and writes no file. folder goes only to the images, samplers and objects; bodies
// and joints are written without it.
Json::Value EditorDocument::writeMetaworld(QString folder)
{
    g_documentBeingSaved = this;
    // The order in the file depends on the IDs, not on how the collection iterates: bodies with
    // the IDs 7, 2 and 5 are written as 2, 5, 7.
    const auto bodies = sortedById<MetaBody>(getMetaBodies(), compareBodiesById_ascending);
    const auto joints = sortedById<MetaJoint>(getMetaJoints(), compareJointsById_ascending);
    const auto images = sortedById<MetaImage>(getMetaImages(), compareImagesById_ascending);
    const auto samplers = sortedById<MetaSampler>(getMetaSamplers(), compareSamplersById_ascending);
    const auto objects = sortedById<MetaObject>(getMetaObjects(), compareObjectsById_ascending);
    // Cleared once the last list is sorted, so no pointer to this document stays behind.
    g_documentBeingSaved = nullptr;

    const bool readable = m_useHumanReadableFloats;
    Json::Value metaworld(Json::objectValue);
    vecToJson(readable, "gravity", m_world->GetGravity(), metaworld, -1);
    metaworld["allowSleep"] = m_world->GetAllowSleeping();
    metaworld["autoClearForces"] = m_world->GetAutoClearForces();
    metaworld["warmStarting"] = m_world->GetWarmStarting();
    metaworld["continuousPhysics"] = m_world->GetContinuousPhysics();
    metaworld["subStepping"] = m_world->GetSubStepping();
    metaworld["positionIterations"] = m_positionIterations;
    metaworld["velocityIterations"] = m_velocityIterations;
    metaworld["stepsPerSecond"] = (double)m_stepsPerSecond;
    // A null result adds no key at all, rather than a null value in the file.
    Json::Value worldCustom = getCustomPropertyValueJson(m_metaworld, readable);
    if (!worldCustom.isNull())
        metaworld["customProperties"] = std::move(worldCustom);

    Json::Value& options = metaworld["exportOptions"];
    options["useHumanReadableFloats"] = m_useHumanReadableFloats;
    options["useGsonFormat"] = m_exportOptions.useGsonFormat;
    options["usePrettyPrint"] = m_exportOptions.usePrettyPrint;
    options["compactCommonFloats"] = m_exportOptions.compactCommonFloats;
    options["compactZeroVecs"] = m_exportOptions.compactZeroVecs;
    options["saveFullPathForImages"] = m_saveFullPathForImages;
    options["saveFullPathForObjects"] = m_saveFullPathForObjects;
    options["saveFullPathForSamplerOutput"] = m_saveFullPathForSamplerOutput;
    options["saveImagePathsRelativeToKELPFile"] = m_exportOptions.saveImagePathsRelativeToKELPFile;
    options["saveObjectPathsRelativeToKELPFile"] = m_exportOptions.saveObjectPathsRelativeToKELPFile;
    options["saveSamplerOutputPathsRelativeToKELPFile"] = m_exportOptions.saveSamplerOutputPathsRelativeToKELPFile;
    // Each key is both the name of the option in the document and its name in the file, so
    // changing one here changes the lookup as well as the format.
    for (const char* key : {"extraImagePathRelative", "extraObjectPathRelative", "propertyExportFilterScriptFile"})
        options[key] = utf8(getOptionText(key));
    Json::Value& display = metaworld["displayOptions"];
    for (const char* key : {"customLabelsScriptFile", "propertyDisplayFilterScriptFile"})
        display[key] = utf8(getOptionText(key));

    // Made an array before the loop, so a scene without bodies still gets an empty "metabody"
    // array instead of no key. The other four kinds do the same.
    Json::Value& bodyArray = metaworld["metabody"] = Json::Value(Json::arrayValue);
    for (MetaBody* body : bodies) {
        Json::Value value = body->writeToClipboardJsonValues(this, true);
        // The document supplies the ID, not the item, so it is set after the item has written
        // itself and replaces any "id" found there.
        value["id"] = jsonId(getIDOfBody(body));
        bodyArray.append(std::move(value));
    }
    Json::Value& jointArray = metaworld["metajoint"] = Json::Value(Json::arrayValue);
    for (MetaJoint* joint : joints) {
        Json::Value value = joint->writeToInternalJsonValues(this);
        value["id"] = jsonId(getIDOfJoint(joint));
        jointArray.append(std::move(value));
        reportProgress();
    }
    Json::Value& imageArray = metaworld["metaimage"] = Json::Value(Json::arrayValue);
    for (MetaImage* image : images) {
        Json::Value value = image->writeToInternalJsonValues(this, folder, false);
        value["id"] = jsonId(getIDOfImage(image));
        imageArray.append(std::move(value));
        reportProgress();
    }
    Json::Value& samplerArray = metaworld["metasampler"] = Json::Value(Json::arrayValue);
    for (MetaSampler* sampler : samplers) {
        Json::Value value = sampler->writeToInternalJsonValues(this, folder, false);
        value["id"] = jsonId(getIDOfSampler(sampler));
        samplerArray.append(std::move(value));
        reportProgress();
    }
    Json::Value& objectArray = metaworld["metaobject"] = Json::Value(Json::arrayValue);
    for (MetaObject* object : objects) {
        Json::Value value = object->writeToInternalJsonValues(this, folder, false);
        value["id"] = jsonId(getIDOfObject(object));
        objectArray.append(std::move(value));
        reportProgress();
    }

    Json::Value root(Json::objectValue);
    // Moved, since a copy would duplicate every item's record; metaworld and the references into
    // it are not to be used from here on.
    root["metaworld"] = std::move(metaworld);
    root["customPropertyDefs"] = getCustomPropertyDefinitionsJson();
    Json::Value& bitplaneNames = root["collisionbitplanes"]["names"] = Json::Value(Json::arrayValue);
    // Up to the last renamed one: a rename undone leaves no default names behind.
    for (const QString& name : getChangedCollisionBitplaneNames())
        bitplaneNames.append(name.toStdString());
    // Only the switched-off identifiers: one switched back on drops out.
    Json::Value& excluded = root["excludedJsonExportProperties"] = Json::Value(Json::arrayValue);
    for (const auto& entry : getExportedPropertyStatuses())
        if (!entry.second)
            excluded.append(entry.first);
    // The steps keep their order, and disabled ones are written too, with "enabled" false.
    Json::Value& hooks = root["systemhooks"]["afterExport"] = Json::Value(Json::arrayValue);
    for (const SystemHookProcessStep& step : m_afterExportSystemHooks) {
        Json::Value value(Json::objectValue);
        value["command"] = utf8(step.command);
        value["directory"] = utf8(step.directory);
        value["enabled"] = step.enabled;
        hooks.append(std::move(value));
    }
    root["activeScript"] = utf8(getScriptText());
    return root;
}

// A null or invalid document is logged as an ERROR, copied to failure when that is given, and ends
// the call before anything is written to path.
bool saveSceneInEditorFormat(EditorDocument* doc, QString path, QString* failure)
{
    if (!doc || !doc->isValid()) {
        const QString message = QObject::tr("Could not save the scene to '%1': no scene.").arg(path);
        g_log.log(LL_ERROR, message);
        if (failure)
            *failure = message;
        return false;
    }
    doc->flushActionLog();
    std::string text;
    {
        // The document's own compaction is in force while its numbers are written.
        ScopedJsonCompaction compaction(doc->compactCommonFloats(), true);
        // Written into standard output, the names are relative to where the
        // shell sent it; where that cannot be known, as a resave beside the
        // scene read would write them.
        const QString sceneFolder = doc->getRealFilename().isEmpty() ? QString()
                                                                     : QFileInfo(doc->getRealFilename()).path();
        // The tree and its text are both made inside this block, so the compaction covers the two
        // steps alike.
        const Json::Value root = doc->writeMetaworld(folderOfWrittenFile(path, sceneFolder));
        text = writeJsonText(root, doc->usePrettyPrint() ? JsonLayout::Indented : JsonLayout::Compact);
    }
    // Reached only with the complete text in hand, so building the scene never leaves a
    // half-written file. The result of this call is the result of the save.
    return writeFileAtomically(path, text, LL_ERROR, failure);
}
