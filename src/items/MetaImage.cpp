/*
 * Places a picture in the world and answers geometric questions about it. Drawing and bounds go
 * forward: updateVerts takes the rectangle's corners through scale, own rotation, centre and body
 * transform, then caches them with their bounding box. Hit tests and pixel lookups go backward
 * through toImageFrame. Both directions take proportions from the loaded texture, so most answers
 * need one. setVertsDirty must follow a body's movement, because the cached corners include its
 * transform.
 */
#include "items/MetaImage.h"

#include "app/Settings.h"
#include "app/process.h"
#include "geometry/CBitmap.h"
#include "items/MetaBody.h"
#include "items/TextureManager.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <cfloat>
#include <cmath>


namespace {
// The body's placement; identity for a free image (or a body whose b2Body is gone).
b2Transform bodyTransform(MetaBody* body)
{
    b2Transform xf;
    xf.SetIdentity();
    if (body && body->getB2Body())
        xf = body->getB2Body()->GetTransform();
    return xf;
}
} // namespace

MetaImage::~MetaImage()
{
    releaseTexture();
}

// The pointer is cleared even when nothing goes back to the cache, so a second call does nothing.
// The destructor can call this because the base part, which holds the document pointer, still
// exists then.
void MetaImage::releaseTexture()
{
    if (m_texture && !g_nonInteractive && getDocument() && m_textureCache)
        m_textureCache->releaseTexture(m_texture);
    m_texture = nullptr;
}

QString MetaImage::getLocalizedTypeName(bool plural)
{
    return plural ? QObject::tr("images") : QObject::tr("image");
}

void MetaImage::setBody(MetaBody* body)
{
    m_body = body;
    m_cornersDirty = true;
}

// Only marks the texture stale; the current one stays in use until updateAfterLoad refetches it.
void MetaImage::setFile(QString file)
{
    m_file = file;
    m_textureDirty = true;
}

void MetaImage::setCenter(b2Vec2 center)
{
    m_center = center;
    updateVerts();
}

void MetaImage::setAngle(float angle)
{
    m_angle = angle;
    updateVerts();
}

void MetaImage::setScale(float scale)
{
    m_scale = scale;
    updateVerts();
}

void MetaImage::setAspectScale(float aspectScale)
{
    m_aspectScale = aspectScale;
    updateVerts();
}

void MetaImage::setOpacity(float opacity)
{
    // A NaN would pass a plain clamp; it counts as fully transparent.
    m_opacity = opacity >= 0 ? std::min(opacity, 1.0f) : 0.0f;
}

void MetaImage::setFilter(int filter)
{
    m_filter = filter;
    m_filterSetOffGuiThread = !isOnGuiThread();
}

QString MetaImage::getColorTintAsFourIntsString() const
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(m_colorTint.red())
        .arg(m_colorTint.green())
        .arg(m_colorTint.blue())
        .arg(m_colorTint.alpha());
}

int MetaImage::getPixelWidth() const
{
    return m_texture ? m_texture->m_imageWidth : 0;
}

int MetaImage::getPixelHeight() const
{
    return m_texture ? m_texture->m_imageHeight : 0;
}

QSize MetaImage::getSize_forceLoad() const
{
    // Only these two spellings go through CBitmap; a suffix such as .Bmp falls through to QImage.
    if (m_file.endsWith(QLatin1String(".bmp")) || m_file.endsWith(QLatin1String(".BMP"))) {
        CBitmap bitmap;
        if (!bitmap.Load(QFile::encodeName(m_file).constData()))
            return QSize(0, 0);
        return QSize(bitmap.width(), bitmap.height());
    }
    const QImage image(m_file);
    return image.isNull() ? QSize(0, 0) : image.size();
}

float MetaImage::aspectRatio() const
{
    if (m_texture && m_texture->m_valid && m_texture->m_imageHeight > 0)
        return float(m_texture->m_imageWidth) / float(m_texture->m_imageHeight);
    return 1;
}

// The scale is the height in body units and the width follows from the proportions: a 200 × 100
// picture at scale 2 and aspect scale 1 has hw = 1, hh = 0.5 and measures 4 × 2.
void MetaImage::updateVerts()
{
    // An inverted box lets the first corner set both bounds. Without a texture it stays inverted,
    // and the dirty flag keeps its value, so a pending update is tried again later.
    m_aabb.lowerBound.Set(FLT_MAX, FLT_MAX);
    m_aabb.upperBound.Set(-FLT_MAX, -FLT_MAX);
    if (!m_texture)
        return;

    const float hh = 0.5f;
    const float hw = 0.5f * aspectRatio() * m_aspectScale;
    const b2Vec2 local[4] = {b2Vec2(-hw, -hh), b2Vec2(hw, -hh), b2Vec2(hw, hh), b2Vec2(-hw, hh)};
    const b2Rot rot(m_angle);
    const b2Transform body = bodyTransform(m_body);
    for (int i = 0; i < 4; i++) {
        m_corners[i] = b2Mul(body, m_center + m_scale * b2Mul(rot, local[i]));
        m_aabb.lowerBound = b2Min(m_aabb.lowerBound, m_corners[i]);
        m_aabb.upperBound = b2Max(m_aabb.upperBound, m_corners[i]);
    }
    m_cornersDirty = false;
}

const b2Vec2* MetaImage::getCorners()
{
    if (m_cornersDirty)
        updateVerts();
    return m_corners;
}

b2AABB MetaImage::getAABB()
{
    if (m_cornersDirty)
        updateVerts();
    return m_aabb;
}

b2Vec2 MetaImage::getCenter_bodyOffset() const
{
    return b2Mul(bodyTransform(m_body), m_center);
}

// Undoes updateVerts' steps in reverse order, except the scale, which callers divide out
// themselves.
b2Vec2 MetaImage::toImageFrame(b2Vec2 point) const
{
    return b2MulT(b2Rot(m_angle), b2MulT(bodyTransform(m_body), point) - m_center);
}

bool MetaImage::isMouseOver(b2Vec2 point, float& distance)
{
    const float width = m_scale * m_aspectScale;
    // No picture, or a rectangle without area: nothing to hit (and no division by zero).
    if (!m_texture || width == 0 || m_scale == 0)
        return false;
    b2Vec2 p = toImageFrame(point);
    p.x /= width;
    p.y /= m_scale;
    // Written as a negated test so that NaN coordinates count as a miss.
    if (!(std::abs(p.x) <= 0.5f * aspectRatio() && std::abs(p.y) <= 0.5f))
        return false;
    distance = p.Length() * m_scale;
    return true;
}

b2Vec2 MetaImage::getPixelLocationAtWorldLocation(b2Vec2 point) const
{
    if (!m_texture)
        return b2Vec2(0, 0);
    const float w = float(m_texture->m_imageWidth), h = float(m_texture->m_imageHeight);
    const float a = h != 0 ? w / h : 1;
    // Flipping mirrors x about the centre. With a 200 × 100 picture at scale 2, a point 1 unit
    // right of centre gives p.x = 0.25 and pixel x 150, or 50 when flipped.
    const float sign = m_flip ? -1 : 1;
    b2Vec2 p = toImageFrame(point);
    const float width = m_scale * a * m_aspectScale;
    p.x *= sign / width;
    p.y /= m_scale;
    const b2Vec2 pixel((p.x + 0.5f) * w, (p.y + 0.5f) * h);
    // A zero-sized image covers no pixel; callers turn the result into
    // integers, so it must stay finite.
    if (!pixel.IsValid())
        return b2Vec2(-1, -1);
    return pixel;
}

// Equal orders compare false both ways, so only a stable sort keeps ties in place.
bool MetaImage_renderOrder_ascending(MetaImage* a, MetaImage* b)
{
    return a->getRenderOrder() < b->getRenderOrder();
}
