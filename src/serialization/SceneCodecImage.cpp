#include "serialization/SceneCodecImage.h"

#include <cfloat>
#include <cmath>

void _setMat33Translation(b2Mat33& m, b2Vec2 t)
{
    m.ex.Set(1, 0, 0);
    m.ey.Set(0, 1, 0);
    m.ez.Set(t.x, t.y, 1);
}

void _setMat33Rotation(b2Mat33& m, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m.ex.Set(c, s, 0);
    m.ey.Set(-s, c, 0);
    m.ez.Set(0, 0, 1);
}

void _setMat33Scale(b2Mat33& m, float sx, float sy)
{
    m.ex.Set(sx, 0, 0);
    m.ey.Set(0, sy, 0);
    m.ez.Set(0, 0, 1);
}

b2Mat33 _b2Mul(const b2Mat33& A, const b2Mat33& B)
{
    return b2Mat33(b2Mul(B, A.ex), b2Mul(B, A.ey), b2Mul(B, A.ez));
}

b2Vec2 _b2Mul(const b2Mat33& M, const b2Vec2& p)
{
    const b2Vec3 r = b2Mul(M, b2Vec3(p.x, p.y, 1));
    return b2Vec2(r.x, r.y);
}

// The quad's corners in the body's frame: (-w,-0.5), (w,-0.5), (w,0.5), (-w,0.5),
// rotated, scaled and moved to the centre.
static void quadCorners(const SceneCodecImage& image, float aspect, b2Vec2 out[4])
{
    const float w = aspect * 0.5f * image.aspectScale;
    const b2Vec2 local[4] = {{-w, -0.5f}, {w, -0.5f}, {w, 0.5f}, {-w, 0.5f}};
    b2Mat33 rotation, scaling;
    _setMat33Rotation(rotation, image.angle);
    _setMat33Scale(scaling, image.scale, image.scale);
    const b2Mat33 m = _b2Mul(rotation, scaling);
    for (int i = 0; i < 4; i++)
        out[i] = _b2Mul(m, local[i]) + image.center;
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
        _setMat33Rotation(rotation, body->GetAngle());
        _setMat33Translation(translation, body->GetPosition());
        transform = _b2Mul(rotation, translation);
    } else {
        _setMat33Scale(transform, 1, 1);
    }
    b2AABB box;
    box.lowerBound.Set(FLT_MAX, FLT_MAX);
    box.upperBound.Set(-FLT_MAX, -FLT_MAX);
    for (const b2Vec2& corner : corners) {
        const b2Vec2 p = _b2Mul(transform, corner);
        box.lowerBound = b2Min(box.lowerBound, p);
        box.upperBound = b2Max(box.upperBound, p);
    }
    return box;
}

