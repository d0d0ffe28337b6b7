#include "items/MetaObject.h"

#include "app/Log.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "document/RecordingOff.h"
#include "document/bodySleepState.h"
#include "document/itemTransforms.h"
#include "document/setterPattern.h"
#include "geometry/Shape.h"
#include "items/AddressSet.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/ObjectManager.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The transforms of the stack as one, outermost first on the stack: a point
// p of the innermost scene goes to position + scale R(angle) F(p), F the
// mirror of x when flip is set. A mirror outside turns the angles inside the
// other way (F R(a) = R(-a) F).
objectTransformInfo composed(const std::vector<objectTransformInfo>& stack)
{
    objectTransformInfo all{b2Vec2(0, 0), 0, 1, false};
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        const objectTransformInfo& outer = *it;
        const b2Vec2 p = outer.flip ? b2Vec2(-all.position.x, all.position.y) : all.position;
        all.position = outer.position + outer.scale * b2Mul(b2Rot(outer.angle), p);
        all.angle = outer.angle + (outer.flip ? -all.angle : all.angle);
        all.scale *= outer.scale;
        all.flip = all.flip != outer.flip;
    }
    return all;
}

// The setters refuse values past the coordinate rule (and count them); the
// outlines are carried without a setter's check, so they are looked at here.
bool outlinesFinite(EditorDocument* doc)
{
    for (MetaFixture* fixture : doc->getMetaFixtures())
        for (const b2Vec2& v : fixture->getVertices())
            if (!isScenePoint(v))
                return false;
    return true;
}

// A shape the placement leaves out, reported once gathering ends.
void removeShape(EditorDocument* doc, MetaFixture* fixture, int index)
{
    doc->removeShapeUnrecorded(fixture, index);
    g_shapeTooSmallDuringGather = true;
}

// Circles too small to build at the instance's size, before placing: the
// scale would refuse their radius and keep the file's.
void removeCirclesTooSmall(EditorDocument* doc, float size)
{
    for (MetaFixture* fixture : doc->getMetaFixtures())
        for (int i = fixture->getNumShapes() - 1; i >= 0; i--)
            if (fixture->getShape(i)->getType() == MFST_CIRCLE
                && !Shape::isCircleRadius(std::fabs(size * fixture->getShapeRadius(i))))
                removeShape(doc, fixture, i);
}

AddressSet<Shape> shapesWithPieces(EditorDocument* doc)
{
    AddressSet<Shape> built;
    for (MetaFixture* fixture : doc->getMetaFixtures())
        for (int i = 0; i < fixture->getNumShapes(); i++)
            if (fixture->getShape(i)->getNumPieces() > 0)
                built.insert(fixture->getShape(i));
    return built;
}

// After the rebuild at a smaller size: a shape built at the file's size that
// gives nothing now (an outline whose vertices closed up, its rounding too
// thin to count) is too small there, as a circle is.
void removeShapesBuiltNoMore(EditorDocument* doc, const AddressSet<Shape>& built)
{
    for (MetaFixture* fixture : doc->getMetaFixtures())
        for (int i = fixture->getNumShapes() - 1; i >= 0; i--) {
            Shape* shape = fixture->getShape(i);
            if (shape->getNumPieces() == 0 && built.contains(shape))
                removeShape(doc, fixture, i);
        }
}

// The fixtures left without shapes go with them.
void deleteEmptiedFixtures(EditorDocument* doc, const ItemSet<MetaFixture>& hadShapes)
{
    std::vector<MetaFixture*> emptied;
    for (MetaFixture* fixture : doc->getMetaFixtures())
        if (fixture->getNumShapes() == 0 && hadShapes.count(fixture))
            emptied.push_back(fixture);
    for (MetaFixture* fixture : emptied)
        doc->fixture_delete(fixture);
}

// Places the copy of a scene by the transform all, with no step recorded,
// and rebuilds its fixtures at that size, leaving out the shapes too small
// there. Refused when a number of the placement is not finite, the copy
// then left half placed, and at scale 0, which would stack every body on
// one point without a fixture.
PlacementRefusal placeCopy(EditorDocument* copy, const objectTransformInfo& all)
{
    if (!(all.position.IsValid() && std::isfinite(all.angle) && std::isfinite(all.scale)))
        return PlacementRefusal::NotFinite;
    if (all.scale == 0)
        return PlacementRefusal::ZeroScale;
    RecordingOff recordingOff;
    ItemSet<MetaFixture> hadShapes;
    for (MetaFixture* fixture : copy->getMetaFixtures())
        if (fixture->getNumShapes() > 0)
            hadShapes.insert(fixture);
    // Every shape radius takes the scales down to this instance multiplied.
    removeCirclesTooSmall(copy, std::fabs(all.scale));
    const AddressSet<Shape> built = shapesWithPieces(copy);
    const int refused = refusedSetterValues();
    // Joints made again wake their bodies; an instance sleeps as its file
    // says, a sleeping body with the velocities the file gives it.
    std::vector<std::pair<b2Body*, BodySleepState>> asleep;
    for (MetaBody* body : copy->getMetaBodies())
        if (!body->getB2Body()->IsAwake())
            asleep.emplace_back(body->getB2Body(), sleepStateOf(body->getB2Body()));
    placeScene(copy, all.position, all.angle, all.scale, all.flip);
    for (const auto& [body, state] : asleep)
        setSleepState(body, state);
    if (refusedSetterValues() != refused || !outlinesFinite(copy))
        return PlacementRefusal::NotFinite;
    copy->reconstructB2Fixtures();
    // Grown, a shape refused is too heavy, not too small: its construction said so.
    if (std::fabs(all.scale) < 1)
        removeShapesBuiltNoMore(copy, built);
    deleteEmptiedFixtures(copy, hadShapes);
    return PlacementRefusal::None;
}

} // namespace

EditorDocument* MetaObject::getTransformedObjectDocumentInstance(std::vector<objectTransformInfo>& stack,
                                                                 PlacementRefusal* refusal)
{
    EditorDocument* root = getRootDocument();
    ObjectManager* cache = root ? root->getObjectManager() : nullptr;
    if (cache)
        cache->lockContent();
    std::unique_ptr<EditorDocument> copy(new EditorDocument(m_file, root));
    PlacementRefusal refused = PlacementRefusal::FileNotRead;
    if (copy->isValid()) {
        stack.push_back(objectTransformInfo{m_position, m_angle, m_scale, m_flip});
        refused = placeCopy(copy.get(), composed(stack));
        stack.pop_back();
    } else {
        g_log.log(LL_DEBUG, QObject::tr("Could not load file for object during export: %1").arg(m_file));
    }
    if (cache)
        cache->unlockContent();
    if (refusal)
        *refusal = refused;
    return refused == PlacementRefusal::None ? copy.release() : nullptr;
}
