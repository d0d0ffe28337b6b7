// The members of MetaImage that use the document's texture cache.
#include "items/MetaImage.h"

#include "app/Settings.h"
#include "app/UserInterface.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "items/TextureManager.h"

#include <cfloat>

MetaImage::MetaImage(EditorDocument* doc, QString file)
    : m_body(nullptr),
      m_textureDirty(true),
      m_filterSetOffGuiThread(false),
      m_file(file),
      m_center(0, 0),
      m_angle(0),
      m_scale(1),
      m_opacity(g_defaultImageAlpha),
      m_flip(false),
      m_filter(1),
      m_renderOrder(0),
      m_colorTint(255, 255, 255, 255),
      m_aspectScale(1),
      m_cornersDirty(true),
      m_texture(nullptr),
      m_textureCache(nullptr)
{
    setDocument(doc);
    for (b2Vec2& corner : m_corners)
        corner.SetZero();
    m_aabb.lowerBound.Set(FLT_MAX, FLT_MAX);
    m_aabb.upperBound.Set(-FLT_MAX, -FLT_MAX);
    if (doc) {
        m_textureCache = doc->getTextureManager();
        m_texture = m_textureCache->getTexture(file);
    }
}

void MetaImage::updateAfterLoad(bool makeContextCurrent)
{
    if (!m_textureDirty)
        return;
    if (EditorDocument* doc = getDocument()) {
        if (!g_nonInteractive && makeContextCurrent)
            userInterface().makeGLContextCurrent(doc);
        TextureManager* cache = doc->getTextureManager();
        cache->updateTexture(m_texture);
        // The new reference is taken before the old one goes, so a texture of
        // the same file is never dropped and reloaded; the old reference is
        // returned rather than leaked.
        SmartTexture* old = m_texture;
        m_texture = cache->getTexture(m_file);
        if (old)
            cache->releaseTexture(old);
        m_textureCache = cache;
    }
    updateVerts();
    m_textureDirty = false;
}
