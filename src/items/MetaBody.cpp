#include "items/MetaBody.h"

#include "app/Log.h"
#include "items/MetaFixture.h"

#include <cmath>

MetaBody::MetaBody(b2Body* body) : m_b2Body(body), m_reallyActive(true)
{
    if (m_b2Body) {
        // The editing world keeps every body enabled; the user's setting
        // reaches a body only when the scene is played.
        m_reallyActive = m_b2Body->IsEnabled();
        m_b2Body->SetEnabled(true);
    }
}

QString MetaBody::getLocalizedTypeName(bool plural)
{
    return plural ? QObject::tr("bodies") : QObject::tr("body");
}

b2Vec2 MetaBody::getCenter()
{
    return m_b2Body ? m_b2Body->GetPosition() : b2Vec2(0, 0);
}

b2Vec2 MetaBody::getCenterForLabelLine()
{
    return getCenter();
}

bool MetaBody::isReallyActive()
{
    return m_b2Body && m_reallyActive;
}

void MetaBody::setReallyActive(bool active)
{
    m_reallyActive = active;
}

