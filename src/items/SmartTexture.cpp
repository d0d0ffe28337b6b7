/*
 * Loads a picture, an alpha mask or a placeholder, cuts it into OpenGL textures and draws it one
 * unit high. Since GL calls need the GUI thread and a current context, the setters upload at once
 * only if canUseGL allows it and otherwise leave a pending flag. checkBeforeRender, called with a
 * context before render, does the waiting upload; render draws nothing while a picture or
 * placeholder is still pending. The texture names are valid only in the share group that made
 * them, which is remembered with them. The recursive mutex lets the locking methods call one
 * another.
 */
#include "items/SmartTexture.h"

#include "app/Log.h"
#include "app/process.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QOpenGLContext>
#include <QPainter>
#include <QThread>

#include <GL/gl.h>

#include <algorithm>
#include <cassert>
#include <cstring>

// The context is asked for last, because currentContext answers for the calling thread only.
bool canUseGL()
{
    return !g_nonInteractive && isOnGuiThread() && QOpenGLContext::currentContext();
}

namespace {

bool logsLoading()
{
    return !g_nonInteractive || g_niVerbose;
}

// The image's lines as R, G, B, A bytes, top line first.
std::vector<uint8_t> rgbaBytes(const QImage& image)
{
    // RGBA8888 fixes the byte order on any machine, matching the GL_RGBA and GL_UNSIGNED_BYTE that
    // upload passes.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const size_t w = size_t(rgba.width());
    const int h = rgba.height();
    std::vector<uint8_t> bytes(w * size_t(h) * 4);
    for (int r = 0; r < h; ++r)
        std::memcpy(&bytes[size_t(r) * w * 4], rgba.constScanLine(r), w * 4);
    return bytes;
}

// 64 × 64, nowhere fully opaque: an exclamation point in a circle above a caption.
QImage placeholderImage(bool object)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 0, 96));
    const QColor mark = object ? QColor(200, 200, 200, 220) : QColor(255, 220, 0, 220);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(mark, 3));
    painter.drawEllipse(QRectF(18, 4, 28, 28));
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    painter.drawRect(QRectF(30.5, 9, 3, 13));
    painter.drawEllipse(QRectF(30.5, 24, 3, 3));
    QFont font;
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(mark);
    painter.drawText(QRectF(0, 36, 64, 28), Qt::AlignCenter | Qt::TextWordWrap,
                     object ? QObject::tr("Invalid object") : QObject::tr("Invalid image"));
    return image;
}

} // namespace

SmartTexture::SmartTexture() = default;

SmartTexture::SmartTexture(QString fileName)
    : m_fileName(std::move(fileName))
{
}

SmartTexture::~SmartTexture()
{
    assert(m_texCountX >= 0 && m_texCountY >= 0);
    deleteGLTextures();
}

QSize SmartTexture::calculateSubTextureDimensions(QSize size)
{
    // Gives the first power of two above d, at most 1024: 100 gives 128, 64 gives 128 and 1500
    // gives 1024. Sizes of 1024 and more are then covered by several tiles, smaller ones by a
    // single tile with a transparent rest.
    auto side = [](int d) {
        if (d <= 0)
            return 1;
        int p = 1;
        while (p <= d && p < 1024)
            p *= 2;
        return p;
    };
    return QSize(side(size.width()), side(size.height()));
}

void SmartTexture::update()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Without usable GL the old names stay until the next upload, which calls deleteGLTextures
    // itself.
    if (canUseGL())
        deleteGLTextures();
    m_valid = false;
    m_valid = loadImage();
}

bool SmartTexture::loadImage()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (logsLoading()) {
        const bool bmp = m_fileName.endsWith(QLatin1String(".bmp")) || m_fileName.endsWith(QLatin1String(".BMP"));
        g_log.log(LL_DEBUG, (bmp ? QObject::tr("Loading BMP '%1'") : QObject::tr("Loading image '%1'")).arg(m_fileName));
    }
    // Textures count rows from the bottom.
    DecodedImage image;
    QString refusal;
    if (!decodeImageFile(m_fileName, ImageRows::BottomFirst, image, refusal)) {
        if (refusal.isEmpty())
            g_log.log(LL_ERROR, QObject::tr("Could not load image file '%1'").arg(m_fileName));
        else
            g_log.log(LL_ERROR, QObject::tr("Could not load image file '%1': %2").arg(m_fileName, refusal));
        setTexture_ImageLoadFailed();
        return false;
    }
    setPicture(std::move(image));
    return true;
}

// Takes over the decoded pixels and cancels a waiting placeholder. It takes no lock of its own;
// loadImage calls it with m_mutex held. The tile counts round up, so a width of 1500 with tiles of
// 1024 needs 2.
void SmartTexture::setPicture(DecodedImage image)
{
    const int width = image.width(), height = image.height();
    m_valid = true;
    m_placeholderPending = false;
    m_imageWidth = width;
    m_imageHeight = height;
    const QSize sub = calculateSubTextureDimensions(QSize(width, height));
    m_subTextureWidth = sub.width();
    m_subTextureHeight = sub.height();
    m_texCountX = (width + sub.width() - 1) / sub.width();
    m_texCountY = (height + sub.height() - 1) / sub.height();
    m_pendingImage = std::move(image);
    m_uploadPending = true;
    if (canUseGL())
        uploadPending();
}

void SmartTexture::uploadPending()
{
    upload(m_pendingImage.pixels().data(), m_imageWidth, m_imageHeight,
           QSize(m_subTextureWidth, m_subTextureHeight), GL_LINEAR);
    // glTexImage2D has copied the pixels by now, so their memory can go.
    m_pendingImage = DecodedImage();
    m_uploadPending = false;
}

// Keeps the pointer, not a copy: the width × height bytes must stay valid for as long as
// setTexture_Alpha may read them. Nothing is uploaded here.
void SmartTexture::loadAlpha(int width, int height, unsigned char* alpha, _filterType filter)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_alphaWidth = width;
    m_alphaHeight = height;
    m_alphaData = alpha;
    m_alphaFilter = filter;
    m_alphaPending = true;
}

void SmartTexture::setTexture_Alpha()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool interactive = !g_nonInteractive;
    if (!canUseGL()) {
        m_alphaPending = true;
        if (interactive)
            g_log.log(LL_DEBUG, QStringLiteral("skipping setTexture_Alpha"));
        return;
    }
    if (interactive)
        g_log.log(LL_DEBUG, QStringLiteral("setTexture_Alpha"));
    // Cleared before the check for data, so that an empty mask is not tried again at each
    // checkBeforeRender.
    m_alphaPending = false;
    if (!m_alphaData || m_alphaWidth <= 0 || m_alphaHeight <= 0)
        return;
    const size_t count = size_t(m_alphaWidth) * size_t(m_alphaHeight);
    // White everywhere, with the mask as alpha, so that the colour set while drawing can tint it.
    std::vector<uint8_t> pixels(count * 4, 255);
    for (size_t i = 0; i < count; ++i)
        pixels[i * 4 + 3] = m_alphaData[i];
    m_imageWidth = m_alphaWidth;
    m_imageHeight = m_alphaHeight;
    const QSize sub = calculateSubTextureDimensions(QSize(m_alphaWidth, m_alphaHeight));
    upload(pixels.data(), m_alphaWidth, m_alphaHeight, sub, m_alphaFilter == FT_LINEAR ? GL_LINEAR : GL_NEAREST);
    m_pendingImage = DecodedImage();
    m_uploadPending = false;
    m_placeholderPending = false;
    m_valid = true;
}

void SmartTexture::setTexture_ImageLoadFailed()
{
    setPlaceholder(Placeholder::Image);
}

void SmartTexture::setTexture_ObjectLoadFailed()
{
    setPlaceholder(Placeholder::Object);
}

// Replaces a waiting picture. Without GL only the kind is kept, and checkBeforeRender calls this
// again later.
void SmartTexture::setPlaceholder(Placeholder kind)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_valid = false;
    m_imageWidth = m_imageHeight = 64;
    m_pendingImage = DecodedImage();
    m_uploadPending = false;
    m_placeholderKind = kind;
    if (!canUseGL()) {
        m_placeholderPending = true;
        return;
    }
    // Stored top row first; render maps t = 0 to the top edge.
    const std::vector<uint8_t> pixels = rgbaBytes(placeholderImage(kind == Placeholder::Object));
    // The tile is exactly 64 wide, not the 128 that calculateSubTextureDimensions would give,
    // because render repeats it and a transparent rest would show as gaps.
    upload(pixels.data(), 64, 64, QSize(64, 64), GL_LINEAR);
    m_placeholderPending = false;
}

bool SmartTexture::checkBeforeRender()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!canUseGL())
        return false;
    // One waiting upload is done per call. The mask comes before the picture, and uploading it
    // discards a picture that also waits; a placeholder goes first and leaves the mask for the
    // next call.
    if (m_placeholderPending) {
        setPlaceholder(m_placeholderKind);
        return true;
    }
    if (m_alphaPending) {
        setTexture_Alpha();
        return true;
    }
    if (m_uploadPending) {
        uploadPending();
        return true;
    }
    return false;
}

void SmartTexture::upload(const uint8_t* pixels, int width, int height, QSize subTexture, int magFilter)
{
    // Must come before the counts are set, since it zeroes them. The caller has to have checked
    // canUseGL.
    deleteGLTextures();
    const int sw = subTexture.width(), sh = subTexture.height();
    m_subTextureWidth = sw;
    m_subTextureHeight = sh;
    m_texCountX = (width + sw - 1) / sw;
    m_texCountY = (height + sh - 1) / sh;
    m_texIds.resize(size_t(m_texCountX) * size_t(m_texCountY));
    glGenTextures(GLsizei(m_texIds.size()), m_texIds.data());
    m_glGroup = QOpenGLContext::currentContext()->shareGroup();
    if (!g_nonInteractive) {
        for (unsigned int id : m_texIds)
            g_log.log(LL_DEBUG, QObject::tr("Allocated texture id: %1").arg(id));
    }

    // Beyond the picture the tiles stay transparent black.
    std::vector<uint8_t> tile(size_t(sw) * size_t(sh) * 4);
    for (int ty = 0; ty < m_texCountY; ++ty) {
        for (int tx = 0; tx < m_texCountX; ++tx) {
            std::fill(tile.begin(), tile.end(), 0);
            // The last column and row of tiles may be partly filled: a 1500 × 700 picture makes 2
            // × 1 tiles of 1024, the second holding 476 columns and both 700 rows.
            const int columns = std::min(sw, width - tx * sw);
            const int rows = std::min(sh, height - ty * sh);
            for (int r = 0; r < rows; ++r) {
                const size_t from = (size_t(ty * sh + r) * size_t(width) + size_t(tx * sw)) * 4;
                std::memcpy(&tile[size_t(r) * size_t(sw) * 4], pixels + from, size_t(columns) * 4);
            }
            glBindTexture(GL_TEXTURE_2D, m_texIds[size_t(ty * m_texCountX + tx)]);
            // The default minifying filter needs mipmaps; with only level 0 supplied the texture
            // would be incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sw, sh, 0, GL_RGBA, GL_UNSIGNED_BYTE, tile.data());
        }
    }
}

void SmartTexture::deleteGLTextures()
{
    // Names whose contexts are gone went with them; names of a group that is
    // not current cannot be freed here and stay until their contexts end.
    if (!m_texIds.empty() && canUseGL() && m_glGroup
        && QOpenGLContext::currentContext()->shareGroup() == m_glGroup) {
        if (!g_nonInteractive) {
            for (unsigned int id : m_texIds)
                g_log.log(LL_DEBUG, QObject::tr("Deleting texture id: %1").arg(id));
        }
        glDeleteTextures(GLsizei(m_texIds.size()), m_texIds.data());
    }
    // Forgotten even when they could not be freed, so that render finds no names and draws
    // nothing.
    m_texIds.clear();
    m_texCountX = m_texCountY = 0;
    m_glGroup = nullptr;
}

void SmartTexture::render(float pixelsPerUnit, float height, bool flip, int filter)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Until checkBeforeRender has uploaded a new picture, the names still hold the old one.
    if (m_uploadPending || m_placeholderPending || m_imageHeight <= 0
        || m_texIds.empty() || m_texIds.size() < size_t(m_texCountX) * size_t(m_texCountY))
        return;
    // The same numbers name other textures, or none, in another share group.
    const QOpenGLContext* current = QOpenGLContext::currentContext();
    if (!m_glGroup || !current || current->shareGroup() != m_glGroup)
        return;

    if (!m_valid) {
        // The placeholder keeps its own pixel size: it repeats k times per unit.
        const float k = pixelsPerUnit * height / 64.0f;
        glBindTexture(GL_TEXTURE_2D, m_texIds[0]);
        // The scaled coordinates below leave 0..1, so the texture has to repeat.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        // Scales about the middle of the square: 32 pixels per unit and height 4 give k = 2, and
        // the coordinates 0 and 1 become -0.5 and 1.5, two repeats.
        glTranslatef(0.5f, 0.5f, 0);
        glScalef(k, k, 1);
        glTranslatef(-0.5f, -0.5f, 0);
        glBegin(GL_TRIANGLE_FAN);
        glTexCoord2f(0, 1); glVertex2f(0.5f, 0.5f);
        glTexCoord2f(1, 1); glVertex2f(1.5f, 0.5f);
        glTexCoord2f(1, 0); glVertex2f(1.5f, 1.5f);
        glTexCoord2f(0, 0); glVertex2f(0.5f, 1.5f);
        glEnd();
        // Popped while the texture matrix is still selected; afterwards the mode is left at
        // GL_MODELVIEW.
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        return;
    }

    const float w = float(m_imageWidth), h = float(m_imageHeight);
    // Lengths are divided by the picture's height. A 200 × 100 picture spans x from 1 to 3 and y
    // from 0.5 to 1.5; its tile of 256 × 128 is 2.56 by 1.28, the excess being transparent.
    const float tileW = float(m_subTextureWidth) / h, tileH = float(m_subTextureHeight) / h;
    const float left = w / (2 * h);
    // Reflects about the picture's centre at w / h, so in that example 1 and 3 change places while
    // the texture coordinates stay.
    auto mirrored = [&](float x) { return flip ? 2 * w / h - x : x; };
    const GLint mag = filter == FT_LINEAR ? GL_LINEAR : GL_NEAREST;
    for (int ty = 0; ty < m_texCountY; ++ty) {
        for (int tx = 0; tx < m_texCountX; ++tx) {
            glBindTexture(GL_TEXTURE_2D, m_texIds[size_t(ty * m_texCountX + tx)]);
            // Without clamping, linear filtering would blend in the tile's opposite edge and show
            // seams.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
            const float x0 = mirrored(left + tx * tileW), x1 = mirrored(left + (tx + 1) * tileW);
            const float y0 = 0.5f + ty * tileH, y1 = 0.5f + (ty + 1) * tileH;
            glBegin(GL_TRIANGLE_FAN);
            glTexCoord2f(0, 0); glVertex2f(x0, y0);
            glTexCoord2f(1, 0); glVertex2f(x1, y0);
            glTexCoord2f(1, 1); glVertex2f(x1, y1);
            glTexCoord2f(0, 1); glVertex2f(x0, y1);
            glEnd();
        }
    }
}
