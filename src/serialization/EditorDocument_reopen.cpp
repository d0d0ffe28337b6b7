#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/RecordingOff.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/MetaWorld.h"
#include "serialization/sceneFileMessages.h"

#include <vector>

namespace {
// Forgets every name and ID of the kind; the numbering starts again at 1.
// forget() keeps the registry's lookup caches consistent, so it goes item by item.
template <typename T>
void clearRegistry(ItemRegistry<T>& registry)
{
    std::vector<T*> items;
    for (const auto& entry : registry.m_names)
        items.push_back(entry.first);
    for (const auto& entry : registry.m_ids)
        items.push_back(entry.first);
    for (T* item : items)
        registry.forget(item);
    registry.m_nameCounts.clear();
    registry.m_itemsByID.clear();
    registry.m_lastGeneratedID = 0;
}

void clearCustomValues(MetaItem* item)
{
    for (const QString& name : item->getAllCustomPropertyNames())
        item->clearCustomPropertyValue(name);
}

} // namespace

bool EditorDocument::reopen(bool askAboutScript)
{
    g_log.log(LL_DEBUG, QString::asprintf("Re-opening EditorDocument %08X", (unsigned)((quintptr)this & 0xFFFFFFFFu)));

    m_selection.bodies.clear();
    m_selection.fixtures.clear();
    g_fixtureFilterRevision++;
    m_selection.vertices.clear();
    m_selection.joints.clear();
    m_selection.images.clear();
    m_selection.samplers.clear();
    m_selection.objects.clear();
    m_selection.firstBody = nullptr;
    clearRegistry(m_items.bodies);
    clearRegistry(m_items.fixtures);
    clearRegistry(m_items.joints);
    clearRegistry(m_items.images);
    clearRegistry(m_items.samplers);
    clearRegistry(m_items.objects);

    // Items never touch their Box2D objects when destroyed: the world, deleted
    // after them, frees those. Images and samplers hand their textures back to
    // the kept cache, objects their sub-scenes to the kept object cache.
    for (MetaBody* body : m_items.allBodies)
        delete body;
    for (MetaFixture* fixture : m_items.allFixtures)
        delete fixture;
    for (MetaJoint* joint : m_items.jointItems.all)
        delete joint;
    for (MetaImage* image : m_items.imageItems.all)
        delete image;
    for (MetaSampler* sampler : m_items.samplerItems.all) {
        sampler->releaseTextures();
        delete sampler;
    }
    for (MetaObject* object : m_items.objectItems.all)
        delete object;

    clearLoadedItems();
    m_items.allBodies.clear();
    m_items.allFixtures.clear();
    m_items.jointItems.all.clear();
    m_items.imageItems.all.clear();
    m_items.samplerItems.all.clear();
    m_items.objectItems.all.clear();
    m_rebuild.pieceOwners.clear();
    m_items.fixturesOfBody.clear();
    m_items.jointItems.byBody.clear();
    m_items.imageItems.byBody.clear();
    m_items.samplerItems.byBody.clear();
    m_rebuild.invalid.clear();
    m_rebuild.queue.clear();
    m_rebuild.pairTotal = WorldPairTotal();

    delete m_world;
    m_world = nullptr;
    m_itemTrees.clear();

    setSelectionDirty(EM_BODY);

    rotateScriptLog();
    // Everything held in the old engine goes with it.
    dropScriptEngine();
    if (!m_scriptEngineDeferred) {
        createScriptEngine();
        loadDataPullingScriptFunctions();
    }

    {
        RecordingOff recordingOff;
        clearCustomProperties();
    }

    // What the file may not hold goes back to a new scene's values, so that
    // nothing edited since the last save survives the revert (and is written
    // by the next save). The editor format sets what it holds again.
    clearCustomValues(m_metaworld);
    m_collisionBitplaneNames.clear();
    g_collisionBitplaneNamesRevision++;
    m_afterExportSystemHooks.clear();
    setOptionsFromPreferences();
    m_sceneFiles.optionTexts.clear();
    clearExportedPropertyStatuses();
    m_stepsPerSecond = s_newStepsPerSecond;
    m_velocityIterations = s_newVelocityIterations;
    m_positionIterations = s_newPositionIterations;
    const QString scriptBefore = getScriptText();
    setScriptText(QString());

    if (!open())
        return false;
    // Kept, the scene's script differs from its file's: unsaved, so that
    // neither closing nor quitting drops it without a question.
    if (!reloadScriptOnReopen(this, getScriptText(), askAboutScript)) {
        setScriptText(scriptBefore);
        m_undo.setScriptTextDirty();
    }
    return true;
}
