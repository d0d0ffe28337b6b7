#include "tools/transformTools.h"

#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QObject>

#include <cmath>

namespace {

b2Mat33 translationBy(b2Vec2 t)
{
    b2Mat33 m = g_identityMat;
    setMat33Translation(m, t);
    return m;
}

b2Vec2 turn(b2Vec2 v, float angle)
{
    const b2Rot q(angle);
    return b2Mul(q, v);
}

// "fixture"/"fixtures" and the like, for the names of the steps.
QString kindWord(int count, const char* one, const char* many)
{
    return QObject::tr(count == 1 ? one : many);
}

template <typename Item>
std::set<Item*> itemsOf(const std::set<MetaItem*>& items)
{
    std::set<Item*> out;
    for (MetaItem* item : items) {
        if (Item* typed = qobject_cast<Item*>(item))
            out.insert(typed);
    }
    return out;
}

// A world point as the centre of an item placed on body (its frame) or free.
b2Vec2 placedCentre(MetaBody* body, b2Vec2 world)
{
    return body ? b2MulT(body->getB2Body()->GetTransform(), world) : world;
}

// Circle radii of the fixture scaled; the outline is reversed when mirrored.
void scaleShapesOf(EditorDocument* doc, MetaFixture* fixture, float single, bool mirrored)
{
    for (int i = 0; i < fixture->getNumShapes(); i++) {
        Shape* shape = fixture->getShape(i);
        if (shape && shape->getType() == MFST_CIRCLE)
            doc->shape_setRadius(fixture, i, shape->getRadius() * std::fabs(single));
    }
    if (mirrored && single < 0)
        doc->fixture_reverseWinding(fixture);
}

bool rotateJoints(EditorDocument* doc, uint32_t word, b2Vec2 centre, float angle)
{
    const std::set<MetaJoint*> joints = itemsOf<MetaJoint>(doc->getSelectedItems(MetaItem::MIT_JOINT));
    NestedMacro macro(doc->getUndoStack(), QObject::tr("rotate joints"), g_enableCommandRecording);
    for (MetaJoint* joint : joints) {
        b2Joint* j = joint->getB2Joint();
        if (!j)
            continue;
        std::set<MetaItem*> one{joint};
        if (word & (0x200 | 0x400)) {
            const int which = word & 0x200 ? 1 : 2;
            const b2Vec2 anchor = which == 1 ? j->GetAnchorA() : j->GetAnchorB();
            doc->setAnchorOfJoints_world(one, centre + turn(anchor - centre, angle), which);
        } else if (word & 0x8000) {
            b2Vec2 axis(1, 0);
            if (j->GetType() == e_prismaticJoint)
                axis = static_cast<b2PrismaticJoint*>(j)->GetLocalAxisA();
            else if (j->GetType() == e_wheelJoint)
                axis = static_cast<b2WheelJoint*>(j)->GetLocalAxisA();
            else
                continue;
            doc->joint_setLocalAxis(joint, turn(axis, angle));
        } else if ((word & 0x6000) && j->GetType() == e_revoluteJoint) {
            b2RevoluteJoint* r = static_cast<b2RevoluteJoint*>(j);
            if (word & 0x2000)
                doc->setLowerLimitOfJoints(one, r->GetLowerLimit() + angle, false);
            else
                doc->setUpperLimitOfJoints(one, r->GetUpperLimit() + angle, false);
        }
    }
    return true;
}

} // namespace

b2Mat33 rotationAbout(b2Vec2 centre, float angle)
{
    b2Mat33 r = g_identityMat;
    setMat33Rotation(r, angle);
    return b2Mul(translationBy(centre), b2Mul(r, translationBy(-centre)));
}

b2Mat33 scalingAbout(b2Vec2 centre, float sx, float sy)
{
    b2Mat33 s = g_identityMat;
    setMat33Scale(s, sx, sy);
    return b2Mul(translationBy(centre), b2Mul(s, translationBy(-centre)));
}

bool acceptRotate(EditorDocument* doc, _editMethod method, uint32_t word, b2Vec2 centre, float angle)
{
    if (!doc || !std::isfinite(angle) || !centre.IsValid())
        return false;
    if (angle == 0)
        return true;
    QUndoStack* stack = doc->getUndoStack();
    switch (method) {
    case EM_WORLD:
        doc->setGravityOfWorld(turn(doc->getWorld()->GetGravity(), angle));
        return true;
    case EM_JOINT:
        return rotateJoints(doc, word, centre, angle);
    case EM_FIXTURE: {
        std::set<MetaItem*> fixtures = doc->getSelectedItems(MetaItem::MIT_FIXTURE);
        doc->alterTransformOfFixtures(fixtures, rotationAbout(centre, angle), QObject::tr("rotation"), true);
        doc->reconstructB2Fixtures();
        return true;
    }
    case EM_VERTEX: {
        std::set<MetaVertex> vertices = doc->getSelectedVertices();
        doc->alterTransformOfVertices(vertices, rotationAbout(centre, angle), QObject::tr("rotation"), true);
        doc->reconstructB2Fixtures();
        return true;
    }
    default: break;
    }

    NestedMacro macro(stack, QObject::tr("rotate %1").arg(QObject::tr(method == EM_BODY ? "bodies"
                                                                         : method == EM_IMAGE ? "images"
                                                                         : method == EM_SAMPLER ? "samplers"
                                                                                                : "objects")),
                      g_enableCommandRecording);
    if (method == EM_BODY) {
        for (MetaBody* body : itemsOf<MetaBody>(doc->getSelectedItems(MetaItem::MIT_BODY))) {
            b2Body* b = body->getB2Body();
            doc->body_setPosition(body, centre + turn(b->GetPosition() - centre, angle));
            doc->body_setAngle(body, b->GetAngle() + angle);
        }
        doc->setAllMetaImageVertsDirty();
        doc->setAllMetaSamplerVertsDirty();
    } else if (method == EM_IMAGE) {
        for (MetaImage* image : itemsOf<MetaImage>(doc->getSelectedItems(MetaItem::MIT_IMAGE))) {
            const b2Vec2 world = centre + turn(image->getCenter_bodyOffset() - centre, angle);
            doc->image_setCenter(image, placedCentre(image->getBody(), world));
            doc->image_setAngle(image, image->getAngle() + angle);
        }
    } else if (method == EM_SAMPLER) {
        for (MetaSampler* sampler : itemsOf<MetaSampler>(doc->getSelectedItems(MetaItem::MIT_SAMPLER))) {
            const b2Vec2 world = centre + turn(sampler->getCenter_bodyOffset() - centre, angle);
            doc->sampler_setCenter(sampler, placedCentre(sampler->getBody(), world));
            doc->sampler_setAngle(sampler, sampler->getAngle() + angle);
        }
    } else if (method == EM_OBJECT) {
        for (MetaObject* object : itemsOf<MetaObject>(doc->getSelectedItems(MetaItem::MIT_OBJECT))) {
            doc->object_setPosition(object, centre + turn(object->getPosition() - centre, angle));
            doc->object_setAngle(object, object->getAngle() + angle);
        }
    }
    return true;
}

bool acceptScale(EditorDocument* doc, _editMethod method, uint32_t, b2Vec2 centre, b2Vec2 factor)
{
    if (!doc || !factor.IsValid() || !centre.IsValid())
        return false;
    if (factor.x == 1 && factor.y == 1)
        return true;
    // The factor of the axis that moves; both move alike without a lock.
    const float single = factor.x != 1 ? factor.x : factor.y;
    switch (method) {
    case EM_BODY:
        return scaleBodies(doc, doc->getSelectedItems(MetaItem::MIT_BODY), centre, factor.x, factor.y, single, false,
                           false);
    case EM_FIXTURE:
        return scaleFixtures(doc, doc->getSelectedItems(MetaItem::MIT_FIXTURE), centre, factor.x, factor.y, single,
                             false, false);
    case EM_VERTEX:
        return scaleVertices(doc, doc->getSelectedVertices(), centre, factor.x, factor.y, single, false, false);
    case EM_IMAGE:
        return scaleImages(doc, doc->getSelectedItems(MetaItem::MIT_IMAGE), centre, factor.x, factor.y, single, false,
                           false);
    case EM_SAMPLER:
        return scaleSamplers(doc, doc->getSelectedItems(MetaItem::MIT_SAMPLER), centre, factor.x, factor.y, single,
                             false, false);
    case EM_OBJECT:
        return scaleObjects(doc, doc->getSelectedItems(MetaItem::MIT_OBJECT), centre, single);
    default:
        return false;
    }
}

bool scaleBodies(EditorDocument* doc, const std::set<MetaItem*>& items, b2Vec2 centre, float sx, float sy,
                 float single, bool mirrorX, bool mirrorY)
{
    const std::set<MetaBody*> bodies = itemsOf<MetaBody>(items);
    const bool mirrored = (mirrorX && sx < 0) || (mirrorY && sy < 0);
    const QString text = mirrored ? QObject::tr("negative scale of %1 %2") : QObject::tr("scale of %1 %2");
    NestedMacro macro(doc->getUndoStack(), text.arg(bodies.size()).arg(kindWord(int(bodies.size()), "body", "bodies")),
                      g_enableCommandRecording);
    for (MetaBody* body : bodies) {
        const b2Vec2 p = body->getB2Body()->GetPosition();
        // Outlines scale about the body's origin in world axes; then the origin moves.
        std::set<MetaItem*> fixtures;
        doc->getMetaFixturesForBody(body, fixtures);
        if (!fixtures.empty()) {
            doc->alterTransformOfFixtures(fixtures, scalingAbout(p, sx, sy), QObject::tr("scale"), true);
            for (MetaFixture* fixture : itemsOf<MetaFixture>(fixtures))
                scaleShapesOf(doc, fixture, single, mirrored);
        }
        doc->body_setPosition(body, centre + b2Vec2(sx * (p.x - centre.x), sy * (p.y - centre.y)));
    }
    doc->setAllMetaImageVertsDirty();
    doc->setAllMetaSamplerVertsDirty();
    doc->reconstructB2Fixtures();
    return true;
}

bool scaleFixtures(EditorDocument* doc, const std::set<MetaItem*>& items, b2Vec2 centre, float sx, float sy,
                   float single, bool mirrorX, bool mirrorY)
{
    std::set<MetaItem*> fixtures;
    for (MetaFixture* fixture : itemsOf<MetaFixture>(items))
        fixtures.insert(fixture);
    const bool mirrored = (mirrorX && sx < 0) || (mirrorY && sy < 0);
    NestedMacro macro(doc->getUndoStack(),
                      QObject::tr("scale of %1 %2")
                          .arg(fixtures.size())
                          .arg(kindWord(int(fixtures.size()), "fixture", "fixtures")),
                      g_enableCommandRecording);
    doc->alterTransformOfFixtures(fixtures, scalingAbout(centre, sx, sy), QObject::tr("scale"), true);
    for (MetaFixture* fixture : itemsOf<MetaFixture>(fixtures))
        scaleShapesOf(doc, fixture, single, mirrored);
    doc->reconstructB2Fixtures();
    return true;
}

bool scaleVertices(EditorDocument* doc, const std::set<MetaVertex>& items, b2Vec2 centre, float sx, float sy, float,
                   bool, bool)
{
    std::set<MetaVertex> vertices = items;
    NestedMacro macro(doc->getUndoStack(),
                      QObject::tr("scale of %1 %2")
                          .arg(vertices.size())
                          .arg(kindWord(int(vertices.size()), "vertex", "vertices")),
                      g_enableCommandRecording);
    doc->alterTransformOfVertices(vertices, scalingAbout(centre, sx, sy), QObject::tr("scale"), true);
    doc->reconstructB2Fixtures();
    return true;
}

bool scaleImages(EditorDocument* doc, const std::set<MetaItem*>& items, b2Vec2 centre, float sx, float sy, float,
                 bool, bool)
{
    const std::set<MetaImage*> images = itemsOf<MetaImage>(items);
    NestedMacro macro(doc->getUndoStack(),
                      QObject::tr("scale of %1 %2").arg(images.size()).arg(kindWord(int(images.size()), "image", "images")),
                      g_enableCommandRecording);
    for (MetaImage* image : images) {
        const b2Vec2 w = image->getCenter_bodyOffset();
        const b2Vec2 world = centre + b2Vec2(sx * (w.x - centre.x), sy * (w.y - centre.y));
        doc->image_setCenter(image, placedCentre(image->getBody(), world));
        // The height follows y; the width's share of the change goes to the aspect.
        if (sy != 0) {
            doc->image_setScale(image, image->getScale() * std::fabs(sy));
            doc->image_setAspectScale(image, image->getAspectScale() * std::fabs(sx / sy));
        }
    }
    return true;
}

bool scaleSamplers(EditorDocument* doc, const std::set<MetaItem*>& items, b2Vec2 centre, float sx, float sy, float,
                   bool, bool)
{
    const std::set<MetaSampler*> samplers = itemsOf<MetaSampler>(items);
    NestedMacro macro(doc->getUndoStack(),
                      QObject::tr("scale of %1 %2")
                          .arg(samplers.size())
                          .arg(kindWord(int(samplers.size()), "sampler", "samplers")),
                      g_enableCommandRecording);
    for (MetaSampler* sampler : samplers) {
        const b2Vec2 w = sampler->getCenter_bodyOffset();
        const b2Vec2 world = centre + b2Vec2(sx * (w.x - centre.x), sy * (w.y - centre.y));
        doc->sampler_setCenter(sampler, placedCentre(sampler->getBody(), world));
        doc->sampler_setHeight(sampler, sampler->getHeight() * std::fabs(sy));
    }
    return true;
}

bool scaleObjects(EditorDocument* doc, const std::set<MetaItem*>& items, b2Vec2 centre, float factor)
{
    const std::set<MetaObject*> objects = itemsOf<MetaObject>(items);
    NestedMacro macro(doc->getUndoStack(),
                      QObject::tr("scale of %1 %2").arg(objects.size()).arg(kindWord(int(objects.size()), "object", "objects")),
                      g_enableCommandRecording);
    for (MetaObject* object : objects) {
        std::set<MetaItem*> one{object};
        doc->setPositionOfObjects(one, centre + factor * (object->getPosition() - centre));
        doc->setScaleOfObjects(one, object->getScale() * factor);
    }
    return true;
}
