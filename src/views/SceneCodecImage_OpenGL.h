#ifndef SCENECODECIMAGE_OPENGL_H
#define SCENECODECIMAGE_OPENGL_H

#include "serialization/SceneCodecImage.h"

class EditorDocument;
class SmartTexture;

// The centre of the player view's camera, set by each player frame before it
// draws its images: an image with a parallax ratio below 1 moves with it.
extern b2Vec2 g_playerViewCenter;

// An image record of the player's world that draws itself with the texture
// of its file from the document's texture cache. It holds one reference on
// that texture from construction to destruction, so it must go before the
// document does.
class SceneCodecImage_OpenGL : public SceneCodecImage
{
public:
    SceneCodecImage_OpenGL(const SceneCodecImage* record, EditorDocument* document);
    ~SceneCodecImage_OpenGL() override;
    SceneCodecImage_OpenGL(const SceneCodecImage_OpenGL&) = delete;
    SceneCodecImage_OpenGL& operator=(const SceneCodecImage_OpenGL&) = delete;

    // The textured quad, tinted, shifted by the parallax, then under its
    // body's pose, its centre, angle and scale. GUI thread, context current.
    void renderUsingSmartTexture(float pixelsPerUnit) override;

    EditorDocument* document = nullptr;
    SmartTexture* texture = nullptr;
};

// Ascending render order (equal orders keep no defined order).
bool SceneCodecImage_renderOrder_ascending(const SceneCodecImage* a, const SceneCodecImage* b);

#endif
