#include "items/MetaObject.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "document/RecordingOff.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/ObjectManager.h"

#include <QMutexLocker>

#include <memory>

namespace {
b2Vec2 rotated(b2Vec2 v, float angle)
{
    const float c = cosf(angle);
    const float s = sinf(angle);
    return b2Vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}

// One object transform about the origin: mirror, scale, rotate, translate,
// applied to the bodies (with their fixtures' outlines) and the images.
void applyTransform(EditorDocument* doc, const objectTransformInfo& t)
{
    for (MetaBody* body : doc->getMetaBodies()) {
        b2Body* b2body = body->getB2Body();
        b2Vec2 p = b2body->GetPosition();
        float a = b2body->GetAngle();
        if (t.flip) {
            p.x = -p.x;
            a = -a;
        }
        p = t.position + rotated(t.scale * p, t.angle);
        b2body->SetTransform(p, a + t.angle);
        std::set<MetaItem*> fixtures;
        doc->getMetaFixturesForBody(body, fixtures);
        for (MetaItem* item : fixtures) {
            MetaFixture* fixture = static_cast<MetaFixture*>(item);
            std::vector<b2Vec2> vertices = fixture->getVertices();
            for (b2Vec2& v : vertices) {
                if (t.flip)
                    v.x = -v.x;
                v = t.scale * v;
            }
            fixture->setVertices(vertices);
            // A mirror turns the outline's winding; turn it back.
            if (t.flip)
                fixture->reverseWinding();
            doc->queueFixtureForReconstruction(fixture);
        }
    }
    for (MetaImage* image : doc->getMetaImages()) {
        b2Vec2 c = image->getCenter();
        float a = image->getAngle();
        if (t.flip) {
            c.x = -c.x;
            a = -a;
            image->setFlip(!image->getFlip());
        }
        // An attached image's centre is body-local: the body carries the
        // rotation and translation.
        if (image->getBody()) {
            image->setCenter(t.scale * c);
            image->setAngle(a);
        } else {
            image->setCenter(t.position + rotated(t.scale * c, t.angle));
            image->setAngle(a + t.angle);
        }
        image->setScale(image->getScale() * t.scale);
    }
}
// The circles at the instance's size, the scales of every object down to it
// multiplied: one whose radius is too small to build there is refused (and
// reported once gathering ends) and left out of its fixture, and a fixture
// it leaves without shapes goes too, instead of keeping the file's size.
void scaleCircles(EditorDocument* doc, float size)
{
    std::vector<MetaFixture*> emptied;
    for (MetaFixture* fixture : doc->getMetaFixtures()) {
        const int shapes = fixture->getNumShapes();
        for (int i = shapes - 1; i >= 0; i--) {
            if (fixture->getShape(i)->getType() == MFST_CIRCLE
                && !fixture->setShapeRadius(i, fixture->getShapeRadius(i) * size))
                doc->removeShapeUnrecorded(fixture, i);
        }
        if (shapes > 0 && fixture->getNumShapes() == 0)
            emptied.push_back(fixture);
    }
    for (MetaFixture* fixture : emptied)
        doc->fixture_delete(fixture);
}
} // namespace

EditorDocument* MetaObject::getTransformedObjectDocumentInstance(std::vector<objectTransformInfo>& stack)
{
    EditorDocument* root = getRootDocument();
    ObjectManager* cache = root ? root->getObjectManager() : nullptr;
    if (cache)
        cache->lockContent();
    std::unique_ptr<EditorDocument> copy(new EditorDocument(m_file, root));
    if (!copy->isValid()) {
        g_log.log(LL_DEBUG, QObject::tr("Could not load file for object during export: %1").arg(m_file));
        if (cache)
            cache->unlockContent();
        return nullptr;
    }
    {
        RecordingOff recordingOff;
        stack.push_back(objectTransformInfo{m_position, m_angle, m_scale, m_flip});
        float size = 1;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            applyTransform(copy.get(), *it);
            size *= fabsf(it->scale);
        }
        stack.pop_back();
        scaleCircles(copy.get(), size);
        copy->reconstructB2Fixtures();
    }
    if (cache)
        cache->unlockContent();
    return copy.release();
}
