#include "document/EditorDocument.h"

#include <cassert>

void EditorDocument::setNameOfBody(MetaBody* item, QString name)
{
    assert(item && "body");
    m_bodies.setName(item, name);
}

void EditorDocument::setNameOfFixture(MetaFixture* item, QString name)
{
    assert(item && "fixture");
    m_fixtures.setName(item, name);
}

void EditorDocument::setNameOfJoint(MetaJoint* item, QString name)
{
    assert(item && "joint");
    m_joints.setName(item, name);
}

void EditorDocument::setNameOfImage(MetaImage* item, QString name)
{
    assert(item && "image");
    m_images.setName(item, name);
}

void EditorDocument::setNameOfSampler(MetaSampler* item, QString name)
{
    assert(item && "sampler");
    m_samplers.setName(item, name);
}

void EditorDocument::setNameOfObject(MetaObject* item, QString name)
{
    assert(item && "object");
    m_objects.setName(item, name);
}

MetaBody* EditorDocument::getBodyByName(QString pattern)
{
    std::vector<MetaBody*> found;
    return m_bodies.itemsByName(pattern, found, true) ? found.front() : nullptr;
}

MetaFixture* EditorDocument::getFixtureByName(QString pattern)
{
    std::vector<MetaFixture*> found;
    return m_fixtures.itemsByName(pattern, found, true) ? found.front() : nullptr;
}
