#ifndef SMARTTEXTURE_H
#define SMARTTEXTURE_H

#include "geometry/imageDecoding.h"

#include <QOpenGLContext>
#include <QPointer>
#include <QSize>
#include <QString>

#include <cstdint>
#include <mutex>
#include <vector>

// Texture filters of images and sampler masks.
enum _filterType {
    FT_NEAREST = 0,
    FT_LINEAR = 1,
};

// GL work is possible right now: interactive mode, GUI thread, a context current.
bool canUseGL();

// One picture (an image file, a sampler's alpha mask or a placeholder) as a grid
// of GL textures. GL work happens only on the GUI thread with a GL context
// current; requested anywhere else it waits for the next checkBeforeRender.
class SmartTexture
{
public:
    SmartTexture();
    explicit SmartTexture(QString fileName);
    ~SmartTexture();
    SmartTexture(const SmartTexture&) = delete;
    SmartTexture& operator=(const SmartTexture&) = delete;

    // Per side: the smallest power of two above the size, at most 1024; 1 for none.
    static QSize calculateSubTextureDimensions(QSize size);

    // (Re)loads the file: ".bmp"/".BMP" with the BMP reader, others with the
    // toolkit's readers (decodeImageFile).
    void update();
    bool loadImage();

    // Records a mask of one byte per pixel, rows from the bottom; the caller
    // keeps the bytes alive until the next checkBeforeRender has used them.
    void loadAlpha(int width, int height, unsigned char* alpha, _filterType filter);
    void setTexture_Alpha();
    void setTexture_ImageLoadFailed();
    void setTexture_ObjectLoadFailed();

    // On the GUI thread with the context current: does the GL work deferred
    // until now; true when it made a new picture (callers recompute corners).
    bool checkBeforeRender();

    // Draws in a frame where the picture is 1 unit high with its lower-left
    // corner at (w/2h, 0.5); the caller enables GL_TEXTURE_2D and sets colour
    // and matrices. A placeholder repeats so each copy is 64 pixels on screen.
    void render(float pixelsPerUnit, float height, bool flip, int filter);

    // The share group of the GL contexts that hold its texture names; null
    // while it holds none, or once those contexts are gone (and took the
    // names with them). Its names are deleted only with a context of this
    // group current: another group may use the same numbers for its own.
    QOpenGLContextGroup* glGroup() const { return m_glGroup; }

    // Read by the items: whether a picture (file or finished mask) is shown,
    // and its size in pixels (64 × 64 for a placeholder, 0 × 0 before loading).
    bool m_valid = false;
    QString m_fileName;
    int m_texCountX = 0;
    int m_texCountY = 0;
    std::vector<unsigned int> m_texIds; // column x, row y (from the bottom) at y * m_texCountX + x
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_subTextureWidth = -1;
    int m_subTextureHeight = -1;
    bool m_placeholderPending = false;
    bool m_alphaPending = false;
    int m_alphaWidth = 0;
    int m_alphaHeight = 0;
    unsigned char* m_alphaData = nullptr;
    _filterType m_alphaFilter = FT_NEAREST;

private:
    enum class Placeholder { Image, Object };

    // A decoded picture, row 0 at the bottom.
    void setPicture(DecodedImage image);
    void setPlaceholder(Placeholder kind);
    void uploadPending();
    void upload(const uint8_t* pixels, int width, int height, QSize subTexture, int magFilter);
    void deleteGLTextures();

    QPointer<QOpenGLContextGroup> m_glGroup;
    std::recursive_mutex m_mutex;
    DecodedImage m_pendingImage;
    bool m_uploadPending = false;
    Placeholder m_placeholderKind = Placeholder::Image;
};

#endif
