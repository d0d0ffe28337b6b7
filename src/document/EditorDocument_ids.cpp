#include "document/EditorDocument.h"

#include <cassert>

void EditorDocument::setIDOfBody(MetaBody* item, unsigned long id)
{
    assert(item && "body");
    m_bodies.setID(item, id);
}

void EditorDocument::setIDOfFixture(MetaFixture* item, unsigned long id)
{
    assert(item && "fixture");
    m_fixtures.setID(item, id);
}

void EditorDocument::setIDOfJoint(MetaJoint* item, unsigned long id)
{
    assert(item && "joint");
    m_joints.setID(item, id);
}

void EditorDocument::setIDOfImage(MetaImage* item, unsigned long id)
{
    assert(item && "image");
    m_images.setID(item, id);
}

void EditorDocument::setIDOfSampler(MetaSampler* item, unsigned long id)
{
    assert(item && "sampler");
    m_samplers.setID(item, id);
}

void EditorDocument::setIDOfObject(MetaObject* item, unsigned long id)
{
    assert(item && "object");
    m_objects.setID(item, id);
}
