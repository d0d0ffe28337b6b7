/*
 * Computes an image's quad from its placement and derives corners, triangle data and bounds from
 * it. updateCorners and updateUVs each recompute the quad, one into corners, the other into
 * points, uvs and indices. getAABB starts from the stored corners, so updateCorners must have run
 * first.
 */
#include "serialization/SceneCodecImage.h"

#include "app/kelpmath.h"

#include <cfloat>
#include <cmath>

// The quad's corners in the body's frame: (-w,-0.5), (w,-0.5), (w,0.5), (-w,0.5),
// rotated, scaled and moved to the centre.
static void quadCorners(const SceneCodecImage& image, float aspect, b2Vec2 out[4])
{
    // The height before scaling is 1: aspect 2, aspectScale 1 and scale 3 give w = 1 and a quad 6
    // by 3.
    const float w = aspect * 0.5f * image.aspectScale;
    const b2Vec2 local[4] = {{-w, -0.5f}, {w, -0.5f}, {w, 0.5f}, {-w, 0.5f}};
    b2Mat33 rotation, scaling;
    setMat33Rotation(rotation, image.angle);
    setMat33Scale(scaling, image.scale, image.scale);
    const b2Mat33 m = b2Mul(rotation, scaling);
    for (int i = 0; i < 4; i++)
        out[i] = b2Mul(m, local[i]) + image.center;
}

void SceneCodecImage::updateCorners(float aspect)
{
    quadCorners(*this, aspect, corners);
}

void SceneCodecImage::updateUVs(float aspect)
{
    b2Vec2 quad[4];
    quadCorners(*this, aspect, quad);
    static const float plain[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    // Swaps u between left and right and keeps v, so the image is mirrored horizontally.
    static const float flipped[8] = {1, 0, 0, 0, 0, 1, 1, 1};
    const float* uv = flip ? flipped : plain;
    pointCount = 4;
    indexCount = 6;
    points.clear();
    for (const b2Vec2& p : quad) {
        points.push_back(p.x);
        points.push_back(p.y);
    }
    uvs.assign(uv, uv + 8);
    indices = {0, 1, 2, 2, 3, 0};
}

b2AABB SceneCodecImage::getAABB() const
{
    b2Mat33 transform;
    if (body) {
        b2Mat33 rotation, translation;
        setMat33Rotation(rotation, body->GetAngle());
        setMat33Translation(translation, body->GetPosition());
        transform = b2Mul(rotation, translation);
    } else {
        setMat33Scale(transform, 1, 1);
    }
    b2AABB box;
    // Starts inverted, so the first corner replaces both bounds.
    box.lowerBound.Set(FLT_MAX, FLT_MAX);
    box.upperBound.Set(-FLT_MAX, -FLT_MAX);
    for (const b2Vec2& corner : corners) {
        const b2Vec2 p = b2Mul(transform, corner);
        box.lowerBound = b2Min(box.lowerBound, p);
        box.upperBound = b2Max(box.upperBound, p);
    }
    return box;
}

