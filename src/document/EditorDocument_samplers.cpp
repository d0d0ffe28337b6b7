#include "document/EditorDocument.h"

#include "app/Log.h"
#include "items/MetaItem.h"
#include "items/MetaSampler.h"

EditorDocument::SamplerItems::~SamplerItems()
{
    for (MetaSampler* sampler : all) {
        sampler->releaseTextures();
        delete sampler;
    }
}

void EditorDocument::addSamplerToScene(MetaSampler* sampler)
{
    m_samplerItems.all.insert(sampler);
}

void EditorDocument::addMetaSamplerToBody(MetaSampler* sampler, MetaBody* body)
{
    m_samplerItems.byBody[body].insert(sampler);
}

int EditorDocument::getMetaSamplersForBody(MetaBody* body, std::set<MetaItem*>& out)
{
    auto it = m_samplerItems.byBody.find(body);
    if (it != m_samplerItems.byBody.end())
        out.insert(it->second.begin(), it->second.end());
    return (int)out.size();
}

void EditorDocument::updateAllSamplerBuffers()
{
    if (!tryLockContent()) {
        g_log.log(LL_DEBUG, QStringLiteral("Skipping updateAllSamplerBuffers (could not get document content lock)"));
        return;
    }
    for (MetaSampler* sampler : m_samplerItems.all) {
        if (sampler->getAutoUpdate())
            sampler->updateSkeletonTexture();
        sampler->updateDirtyPaths();
    }
    unlockContent();
}
