#ifndef SCENECODECIMAGE_H
#define SCENECODECIMAGE_H

#include <box2d/box2d.h>

#include <string>
#include <vector>

class MetaImage;

// The scene codec's record of one image: plain data, read and written by the
// codec and filled by the world gathering. A record read from JSON has no item.
class SceneCodecImage
{
public:
    SceneCodecImage() = default;
    explicit SceneCodecImage(const SceneCodecImage* other) : SceneCodecImage(*other) {}
    virtual ~SceneCodecImage() = default;

    // Nothing to draw without a texture; the player view's drawable overrides it.
    virtual void renderUsingSmartTexture(float /*pixelsPerUnit*/) {}

    // aspect: the image's pixel width divided by its pixel height.
    void updateCorners(float aspect);
    void updateUVs(float aspect);
    // The corners' bounds in world coordinates.
    b2AABB getAABB() const;

    MetaImage* item = nullptr;
    std::string name;
    std::string file; // UTF-8
    b2Body* body = nullptr;
    b2Vec2 center{0, 0};
    float angle = 0;
    float scale = 1;
    float aspectScale = 1;
    bool flip = false;
    float opacity = 1;
    int32 filter = 1;
    float renderOrder = 0;
    int32 colorTint[4] = {255, 255, 255, 255};
    float parallaxRatioX = 1;
    float parallaxRatioY = 1;
    b2Vec2 corners[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    int32 pointCount = 0;
    std::vector<float> points; // x0, y0, x1, y1 ...
    std::vector<float> uvs;
    int32 indexCount = 0;
    std::vector<int32> indices;

protected:
    SceneCodecImage(const SceneCodecImage&) = default;
    SceneCodecImage& operator=(const SceneCodecImage&) = default;
};

#endif
