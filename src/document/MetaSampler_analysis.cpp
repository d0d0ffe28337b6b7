/*
 * Samples the images under a sampler into pixel buffers and derives an edge mask and a point map
 * from them. rebuildSkeleton runs the chain: RGBA pixels, edge strengths, blur and local maxima if
 * colour is used, then mask and map. updateSkeletonTexture starts it when the mask is stale or has
 * no texture, and hands the mask to a texture. Images are loaded on the calling thread before a
 * sampling task starts, because the task may run on a worker. The lookups at the end read the mask
 * and map of the last rebuild.
 */
#include "items/MetaSampler.h"

#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "geometry/edgeMap.h"
#include "geometry/keptSamplerImages.h"
#include "geometry/samplerWorkers.h"
#include "items/MetaImage.h"
#include "items/SmartTexture.h"
#include "items/TextureManager.h"
#include "items/samplerTask.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

void logOutOfMemory(int w, int h)
{
    g_log.log(LL_ERROR, QObject::tr("Not enough memory to analyse a sampler of %1 x %2 pixels").arg(w).arg(h));
}

// Images read from a scene file get their texture, and with it their pixel
// size, only when first drawn; without a view (a command-line batch, a
// script before any paint) the sampler would find no image or map every
// world point to pixel (0, 0). Loading them here needs no GL: the upload
// waits for the next draw.
void loadUnloadedImages(EditorDocument* doc)
{
    if (!doc)
        return;
    for (MetaImage* image : doc->getMetaImages()) {
        // An image whose file has changed since its texture was made counts as unloaded too.
        const SmartTexture* texture = image->getTexture();
        if (!texture || texture->m_fileName != image->getFile())
            image->updateAfterLoad(false);
    }
}

} // namespace

// Describes each image found in the sampler's box to sampleImagesRGBA, along with the output grid
// and the final tint and opacity. The result is empty when memory runs out, which callers must
// allow for.
SamplerBuffer<unsigned char> MetaSampler::getRGBABuffer_impl(bool applyTint, bool applyOpacity, bool honourFlip)
{
    // Brings m_aabb up to date before it is used to look for images.
    updateVerts();
    std::vector<SampledImage> images;
    if (EditorDocument* doc = getDocument()) {
        loadUnloadedImages(doc);
        std::vector<MetaImage*> found;
        doc->getImagesInAABB(m_aabb, found);
        for (MetaImage* image : found) {
            SampledImage s;
            s.file = image->getFile();
            s.filter = image->getFilter();
            s.renderOrder = image->getRenderOrder();
            s.tint = image->getColorTint();
            // Captures the bare image pointer, so the images must outlive the sampling.
            s.pixelLocationAt = [image](b2Vec2 p) { return image->getPixelLocationAtWorldLocation(p); };
            images.push_back(s);
        }
    }
    SamplingGrid grid;
    grid.width = m_outputWidth;
    grid.height = m_outputHeight;
    grid.flip = honourFlip && m_flip;
    grid.pixelToWorld = getPixelToWorldTransform();
    SamplingFinish finish;
    finish.applyTint = applyTint;
    finish.tint = m_colorTint;
    finish.applyOpacity = applyOpacity;
    finish.opacity = m_opacity;
    SamplerCache cache(&keptSamplerImages());
    try {
        return sampleImagesRGBA(grid, images, finish, samplerWorkerCount(), cache);
    } catch (const std::bad_alloc&) {
        logOutOfMemory(m_outputWidth, m_outputHeight);
        return {};
    }
}

// buffer is captured by reference, so this relies on runSamplerTask returning only after the task
// has ended.
SamplerBuffer<unsigned char> MetaSampler::getRGBABuffer(bool applyTint, bool applyOpacity)
{
    // On the calling (GUI) thread, before the task can move to a worker.
    loadUnloadedImages(getDocument());
    SamplerBuffer<unsigned char> buffer;
    runSamplerTask(QObject::tr("Sampling images..."),
                   [&] { buffer = getRGBABuffer_impl(applyTint, applyOpacity, true); });
    g_log.log(LL_DEBUG, QStringLiteral("Finished getRGBABuffer"));
    return buffer;
}

std::vector<unsigned char> MetaSampler::getAlphaBuffer()
{
    QElapsedTimer timer;
    timer.start();
    const SamplerBuffer<unsigned char> rgba = getRGBABuffer(false, false);
    // Alpha is the last of four bytes: pixel 2 takes byte 2 * 4 + 3 = 11. An empty RGBA buffer
    // gives an empty result.
    std::vector<unsigned char> alpha(rgba.size() / 4);
    for (size_t i = 0; i < alpha.size(); i++)
        alpha[i] = rgba[i * 4 + 3];
    g_log.log(LL_DEBUG, QStringLiteral("Time to create alpha buffer: %1ms").arg(timer.elapsed()));
    return alpha;
}

void MetaSampler::rebuildSkeleton()
{
    // While this is set, updateSkeletonTexture returns at once, so events handled during the wait
    // cannot start a second analysis.
    ScopedValue<bool> analysing(m_analysing, true);
    const int W = m_outputWidth, H = m_outputHeight;
    loadUnloadedImages(getDocument());
    runSamplerTask(QObject::tr("Sampling images..."), [&] {
        try {
            const int workers = samplerWorkerCount();
            // Declared outside the block below so that the RGBA pixels are freed before the blur
            // and the mask need memory.
            SamplerBuffer<float> edge;
            {
                // The analysis traces the pictures as they lie: flip only
                // orders the rows of written pictures.
                const SamplerBuffer<unsigned char> rgba = getRGBABuffer_impl(false, false, false);
                // The three colour weights become 0 without m_useColor while the fourth stays 1,
                // leaving alpha alone to make edges.
                const float w = m_useColor ? 1.f : 0.f;
                edge = getEdgeBufferFloat(rgba.empty() ? nullptr : rgba.data(), W, H, w, w, w, 1,
                                          m_alphaEdgeThreshold, workers);
            }
            if (m_useColor) {
                gaussianBlur(edge, W, H, workers);
                findLocalMaximas(edge, W, H, workers);
            }
            m_mask = getGrayBuffer(edge, workers);
            updateMapPoints(m_mask.empty() ? nullptr : m_mask.data());
        } catch (const std::bad_alloc&) {
            logOutOfMemory(W, H);
            // Both are emptied so that no half-built mask or map remains and the two still agree.
            m_mask.clear();
            m_map.clear();
        }
    });
    // The paths were worked out on the old map, so they are marked stale, after a failure as well.
    for (auto& path : m_paths)
        path->setPathDirty(true);
}

void MetaSampler::updateSkeletonTexture()
{
    // Never start from inside a live compile check or another analysis of
    // this sampler (re-entered through event processing while waiting).
    if (g_doingScriptAutocompile || m_analysing)
        return;
    // Dropping the texture makes the next test true, so a stale mask and a missing one share the
    // same rebuild. The flag is cleared before the rebuild, so a change made during it is not
    // lost.
    if (m_skeletonDirty) {
        releaseTextures();
        m_mask.clear();
        m_skeletonDirty = false;
    }
    if (!m_maskTexture) {
        rebuildSkeleton();
        EditorDocument* doc = getDocument();
        TextureManager* textures = doc ? doc->getTextureManager() : nullptr;
        if (textures && !m_mask.empty()) {
            m_maskTexture = textures->getTexture();
            m_maskTexture->loadAlpha(m_outputWidth, m_outputHeight, m_mask.data(), FT_NEAREST);
        }
    }
    // Without usable GL the texture just holds its data until a later call.
    if (m_maskTexture && canUseGL())
        m_maskTexture->checkBeforeRender();
}

void MetaSampler::releaseTextures()
{
    if (!m_maskTexture)
        return;
    EditorDocument* doc = getDocument();
    if (TextureManager* textures = doc ? doc->getTextureManager() : nullptr)
        textures->releaseTexture(m_maskTexture);
    m_maskTexture = nullptr;
}

void MetaSampler::updateMapPoints(const unsigned char* mask)
{
    m_map.build(mask, m_outputWidth, m_outputHeight, samplerWorkerCount());
}

// p is relative to the sampler's centre, with a height of 1 and a width of W / H. For 200 x 100
// pixels, (0, 0) gives (100, 50) and x = 1 gives 200, one past the last column. floor sends values
// just below 0 to -1, where a plain cast would give column 0. (-1, -1) means there is no mask.
QSize MetaSampler::getSkeletonPixelCoords(b2Vec2 p) const
{
    if (m_mask.empty())
        return QSize(-1, -1);
    const float W = (float)m_outputWidth, H = (float)m_outputHeight;
    return QSize((int)std::floor(W * (p.x / (W / H) + 0.5f)), (int)std::floor(H * (p.y + 0.5f)));
}

// Pixel y counts upward while the mask's rows run downward: with H = 100, y = 0 reads row 99.
// Positions outside the mask count as 0, so getSkeletonPixelCoords results can be passed in
// unchecked.
int MetaSampler::getSkeletonValueAtPixel(QSize pixel) const
{
    const int W = m_outputWidth, H = m_outputHeight;
    const int px = pixel.width(), py = pixel.height();
    // A mask of an earlier output size is no guide to this one.
    if (px < 0 || py < 0 || px >= W || py >= H || m_mask.size() != (size_t)W * H)
        return 0;
    return m_mask[(size_t)px + (size_t)(H - py - 1) * W];
}

// The pointer leads into m_map and must not be kept across a rebuild. It is null when the map
// finds no point.
const MapPoint* MetaSampler::findClosestPoint(b2Vec2 p) const
{
    const int index = m_map.findClosestPoint(p);
    return index < 0 ? nullptr : &m_map.points()[(size_t)index];
}
