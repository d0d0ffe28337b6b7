// The members of SamplerPath that read its sampler item: where the path's
// unit frame lies in the world and on which body.
#include "geometry/SamplerPath.h"

#include "items/MetaBody.h"
#include "items/MetaSampler.h"

b2Vec2 SamplerPath::getControlPoint_world(int i) const
{
    if (i < 0 || i >= (int)m_controlPoints.size())
        return b2Vec2(0, 0);
    return m_sampler->getWorldPoint(m_controlPoints[(size_t)i]);
}

b2Vec2 SamplerPath::getBodySpacePoint(MetaBody* body, b2Vec2 p) const
{
    const b2Vec2 q = m_sampler->getCenter() + m_sampler->getHeight() * b2Mul(b2Rot(m_sampler->getAngle()), p);
    MetaBody* own = m_sampler->getBody();
    if (body == own)
        return q;
    b2Vec2 world = q;
    if (own && own->getB2Body())
        world = b2Mul(own->getB2Body()->GetTransform(), q);
    if (body && body->getB2Body())
        return b2MulT(body->getB2Body()->GetTransform(), world);
    return world;
}

MetaBody* SamplerPath::samplerBody() const
{
    return m_sampler->getBody();
}

bool SamplerPath::samplerIsUpdatingSlider() const
{
    return m_sampler->isUpdatingSlider();
}
