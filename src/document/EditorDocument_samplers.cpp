#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "items/MetaItem.h"
#include "items/MetaSampler.h"

void EditorDocument::addSamplerToScene(MetaSampler* sampler)
{
    m_items.samplerItems.all.insert(sampler);
}

void EditorDocument::addMetaSamplerToBody(MetaSampler* sampler, MetaBody* body)
{
    m_items.samplerItems.byBody[body].insert(sampler);
}

void EditorDocument::updateAllSamplerBuffers()
{
    // Never waits: a busy document (a script run, a rebuild) skips this draw's
    // update and the next draw tries again.
    if (!tryLockContent()) {
        g_log.log(LL_DEBUG, "Skipping updateAllSamplerBuffers (could not get document content lock)");
        return;
    }
    if (!m_oneOffScriptMutex.tryLock()) {
        g_log.log(LL_DEBUG, "Skipping updateAllSamplerBuffers (could not get one-off lock)");
        unlockContent();
        return;
    }
    if (!m_samplerUpdateMutex.tryLock()) {
        g_log.log(LL_DEBUG, "Skipping updateAllSamplerBuffers (could not get update samplers lock)");
        m_oneOffScriptMutex.unlock();
        unlockContent();
        return;
    }

    // The samplers' own waits show it should the first tracing take long.
    const bool firstPass = !m_samplerBuffersUpdatedOnce;
    if (firstPass)
        userInterface().beginWaiting(QObject::tr("Please wait..."));
    for (MetaSampler* sampler : m_items.samplerItems.all) {
        if (sampler->getAutoUpdate())
            sampler->updateSkeletonTexture();
        sampler->updateDirtyPaths();
    }
    if (firstPass)
        userInterface().endWaiting();
    m_samplerBuffersUpdatedOnce = true;

    m_samplerUpdateMutex.unlock();
    m_oneOffScriptMutex.unlock();
    unlockContent();
}
