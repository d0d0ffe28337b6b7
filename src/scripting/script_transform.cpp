// translate and rotate: each item is changed through the document's recorded
// setters, with the offset or the turn taken into the frame in which the
// item keeps its coordinates (a body's frame for fixture outlines, joint
// anchors and the centres of attached images and samplers).
#include "scripting/script_itemOperations.h"

#include "app/kelpmath.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "document/itemTransforms.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "scripting/script_itemOperations_handles.h"
#include "scripting/script_transformCentre.h"

#include <QObject>

using namespace AngelScript;

namespace {

// Takes a world offset into the body's frame. Only the rotation is undone, because an offset has
// no place: the body's position must not enter. For a body turned by 90 degrees, (1, 0) becomes
// (0, -1). The body must not be null.
b2Vec2 toFrame(const b2Body* body, b2Vec2 v)
{
    return b2MulT(body->GetTransform().q, v);
}

// The same turn for coordinates kept in the body's frame.
b2Mat33 rotationAboutInFrame(const b2Body* body, b2Vec2 c, float angle)
{
    // The whole transform is passed, where toFrame needs the rotation alone: c is a point in the
    // world, so the body's position counts as well.
    return rotationAboutInBodyFrame(body->GetTransform(), c, angle);
}

// A point turned by a about c, computed from its offset so that the point
// at the centre stays exactly where it is.
b2Vec2 turnedAbout(b2Vec2 p, b2Vec2 c, float angle)
{
    // The angle is in radians, as b2Rot takes it, and positive turns run from x towards y. With p
    // (3, 1), c (1, 1) and a quarter turn, the offset (2, 0) becomes (0, 2) and the result is (1,
    // 3).
    return c + b2Mul(b2Rot(angle), p - c);
}

// The same for a point kept in the body's frame (null: the world's).
b2Vec2 turnedAbout(const b2Body* frame, b2Vec2 p, b2Vec2 c, float angle)
{
    // Only the centre has to be converted. The angle is the same in both frames, because a body's
    // transform turns and shifts but never mirrors. For an unturned body at (10, 0), the world
    // centre (12, 0) becomes (2, 0), and the result stays in the body's frame.
    return turnedAbout(p, frame ? b2MulT(frame->GetTransform(), c) : c, angle);
}

// Images and samplers keep their centres in the body's frame, so moving the body moves them
// although no setter is called on them. Marking their vertices dirty keeps those worked out for
// the old place from being used further. It therefore has to follow a change of the body's
// position or angle.
void flagAttachedPictures(EditorDocument* doc, MetaBody* body)
{
    ItemSet<MetaItem> attached;
    doc->getMetaImagesForBody(body, attached);
    for (MetaItem* item : attached)
        itemOfKind<MetaImage>(item)->setVertsDirty();
    // The set is used for both queries. Without emptying it, images from the first could be taken
    // for samplers in the loop below.
    attached.clear();
    doc->getMetaSamplersForBody(body, attached);
    for (MetaItem* item : attached)
        itemOfKind<MetaSampler>(item)->setVertsDirty();
}

// Null means that the picture hangs on no body and its centre is in world coordinates. turnedAbout
// accepts such a null frame; toFrame does not, so its callers have to test first.
const b2Body* frameOf(MetaImage* image) { return image->getBody() ? image->getBody()->getB2Body() : nullptr; }
const b2Body* frameOf(MetaSampler* sampler) { return sampler->getBody() ? sampler->getBody()->getB2Body() : nullptr; }

// The body whose frame holds the joint's anchor (1 A, 2 B); null when the
// joint has no engine joint to hold the anchor.
const b2Body* anchorFrame(MetaJoint* joint, int which)
{
    // A value other than 1 means B here; the callers pass 1 or 2 only.
    MetaBody* body = which == 1 ? joint->getBodyA() : joint->getBodyB();
    return body && joint->getB2Joint() ? body->getB2Body() : nullptr;
}

// ---- translate

// Every item of the list is checked before any moves: a translation the
// setters would refuse for one item is refused for all.
bool translationFits(const TransformFit& fit)
{
    return fit.accepted(QObject::tr("translation"));
}

// Works in two passes over the same set: the first only collects the resulting positions, the
// second applies them. Both must compute the same sum, or the check would speak for other points
// than those that are set.
void translateBodies(const std::vector<redezozuvi_body*>& handles, b2Vec2 d)
{
    EditorDocument* doc = scriptDocument();
    if (handles.empty() || !scriptMayAct("translate"))
        return;
    const ItemSet<MetaItem> items = liveItemsOf(handles);
    TransformFit fit;
    for (MetaItem* item : items)
        fit.point(itemOfKind<MetaBody>(item)->getB2Body()->GetPosition() + d);
    if (!translationFits(fit))
        return;
    for (MetaItem* item : items) {
        MetaBody* body = itemOfKind<MetaBody>(item);
        // The setter gives one position to a whole set, so each body goes in a set of its own.
        // With all bodies in one call they would land on the same spot.
        ItemSet<MetaItem> one{item};
        doc->setPositionOfBodies(one, body->getB2Body()->GetPosition() + d);
        flagAttachedPictures(doc, body);
    }
    // Reached only after a move: the handles cache values of the bodies, which are now out of
    // date. A refused translation leaves bodies and handles as they were.
    refreshHandles(handles);
}

void translateFixtures(const std::vector<redezozuvi_fixture*>& handles, b2Vec2 d)
{
    EditorDocument* doc = scriptDocument();
    if (handles.empty() || !scriptMayAct("translate"))
        return;
    const ItemSet<MetaItem> items = liveItemsOf(handles);
    TransformFit fit;
    for (MetaItem* item : items) {
        MetaFixture* fixture = itemOfKind<MetaFixture>(item);
        // The matrix is built for each fixture, since the same world offset differs from body to
        // body: d (1, 0) stays (1, 0) in an unturned body but is (0, -1) in one turned by 90
        // degrees.
        fit.vertices(fixture, translationMatrix(toFrame(fixture->getBody()->getB2Body(), d)), false);
    }
    if (!translationFits(fit))
        return;
    for (MetaItem* item : items) {
        MetaFixture* fixture = itemOfKind<MetaFixture>(item);
        ItemSet<MetaItem> one{item};
        // The body does not move here, so its frame is the one used in the check and the matrix
        // comes out the same.
        doc->alterTransformOfFixtures(one, translationMatrix(toFrame(fixture->getBody()->getB2Body(), d)),
                                      QObject::tr("translation"), false);
    }
}

// The chosen anchors (1 A, 2 B) of the joints moved to moved(frame, anchor),
// anchors kept in their body's frame: every one is checked before any moves.
template <typename Moved>
void moveAnchors(const std::vector<redezozuvi_joint*>& handles, int anchors, const QString& transform, Moved moved)
{
    // scriptMayAct is not asked here, nor is an empty list or an empty choice of anchors ruled
    // out: the callers do that first. moved must give the same answer for the same arguments,
    // because the first pass checks its result and the second computes it again.
    EditorDocument* doc = scriptDocument();
    const ItemSet<MetaItem> items = liveItemsOf(handles);
    TransformFit fit;
    for (MetaItem* item : items) {
        MetaJoint* joint = itemOfKind<MetaJoint>(item);
        // which is both the anchor's number and its bit in anchors: 1 selects A, 2 selects B and 3
        // selects both. Anchors without a frame are skipped, so such a joint does not stop the
        // others.
        for (int which = 1; which <= 2; which++)
            if (const b2Body* frame = anchorFrame(joint, which); frame && (anchors & which))
                fit.point(moved(frame, getJointLocalAnchor(joint->getB2Joint(), which)));
    }
    if (!fit.accepted(transform))
        return;
    for (MetaItem* item : items) {
        MetaJoint* joint = itemOfKind<MetaJoint>(item);
        for (int which = 1; which <= 2; which++) {
            const b2Body* frame = anchorFrame(joint, which);
            if (!(anchors & which) || !frame)
                continue;
            // Each anchor is set by itself, since the two usually lie in different bodies' frames
            // and need different local values for one movement in the world.
            ItemSet<MetaItem> one{item};
            doc->setAnchorOfJoints(one, moved(frame, getJointLocalAnchor(joint->getB2Joint(), which)), which);
        }
    }
}

void translateJoints(const std::vector<redezozuvi_joint*>& handles, int anchors, b2Vec2 d)
{
    // Only the two low bits choose an anchor: 0 or 4 selects none, and the call ends before
    // scriptMayAct is asked. Higher bits beside a valid choice are ignored, so 5 acts like 1.
    if (handles.empty() || !(anchors & 3) || !scriptMayAct("translate"))
        return;
    // The anchor is already in the body's frame, so the world offset is turned into that frame
    // before the two are added. moveAnchors calls this only with a frame that is not null.
    moveAnchors(handles, anchors, QObject::tr("translation"),
                [d](const b2Body* frame, b2Vec2 anchor) { return anchor + toFrame(frame, d); });
}

// Serves images and samplers alike: Item is named by the caller, Handle is deduced from the
// vector, and setCenter is the document's setter for that kind.
template <typename Item, typename Handle>
void translatePictures(const std::vector<Handle*>& handles, b2Vec2 d,
                       bool (EditorDocument::*setCenter)(ItemSet<MetaItem>&, b2Vec2))
{
    EditorDocument* doc = scriptDocument();
    if (handles.empty() || !scriptMayAct("translate"))
        return;
    const ItemSet<MetaItem> items = liveItemsOf(handles);
    TransformFit fit;
    for (MetaItem* any : items) {
        Item* item = itemOfKind<Item>(any);
        const b2Body* frame = frameOf(item);
        // A picture on no body takes d as it is. One on a body needs d in that body's frame, or it
        // would drift off in a direction that depends on the body's angle.
        fit.point(item->getCenter() + (frame ? toFrame(frame, d) : d));
    }
    if (!translationFits(fit))
        return;
    for (MetaItem* any : items) {
        Item* item = itemOfKind<Item>(any);
        const b2Body* frame = frameOf(item);
        ItemSet<MetaItem> one{any};
        (doc->*setCenter)(one, item->getCenter() + (frame ? toFrame(frame, d) : d));
    }
    refreshHandles(handles);
}

// Objects have no body frame to consider: their centres are world points, so d is added unchanged.
void translateObjects(const std::vector<redezozuvi_object*>& handles, b2Vec2 d)
{
    EditorDocument* doc = scriptDocument();
    if (handles.empty() || !scriptMayAct("translate"))
        return;
    const ItemSet<MetaItem> items = liveItemsOf(handles);
    TransformFit fit;
    for (MetaItem* item : items)
        fit.point(itemOfKind<MetaObject>(item)->getCenter() + d);
    if (!translationFits(fit))
        return;
    for (MetaItem* item : items) {
        ItemSet<MetaItem> one{item};
        doc->setPositionOfObjects(one, itemOfKind<MetaObject>(item)->getCenter() + d);
    }
    refreshHandles(handles);
}

void translateVertices(const std::vector<redezozuvi_vertex*>& handles, b2Vec2 d)
{
    EditorDocument* doc = scriptDocument();
    if (handles.empty() || !scriptMayAct("translate"))
        return;
    // A std::set holds a vertex once, however many handles name it, so a vertex listed twice moves
    // by d and not by twice d.
    const std::set<MetaVertex> vertices = liveVerticesOf(handles);
    TransformFit fit;
    // The local position plus the local offset is the point that the translation matrix below
    // produces, so the check covers just what will be applied.
    for (const MetaVertex& vertex : vertices)
        fit.point(vertex.fixture->getVertexLocalPosition(vertex.index)
                   + toFrame(vertex.fixture->getBody()->getB2Body(), d));
    if (!translationFits(fit))
        return;
    // One vertex for each call, because the vertices of the set may belong to different bodies and
    // so need different matrices.
    for (const MetaVertex& vertex : vertices) {
        std::set<MetaVertex> one{vertex};
        doc->alterTransformOfVertices(one, translationMatrix(toFrame(vertex.fixture->getBody()->getB2Body(), d)),
                                      QObject::tr("translation"), false);
    }
}

// ---- rotate

// As for translate: every resulting point is checked before anything turns.
bool rotationFits(const TransformFit& fit)
{
    return fit.accepted(QObject::tr("rotation"));
}

void rotateBodies(const std::vector<redezozuvi_body*>& handles, int centreMode, float angle)
{
    EditorDocument* doc = scriptDocument();
    // Only an angle of exactly 0 ends the call here; a full turn goes on like any other angle. The
    // cheap tests stand before scriptMayAct, which is asked only when there is something to turn.
    if (angle == 0 || handles.empty() || !scriptMayAct("rotate"))
        return;
    // Fetched once before the first change and used for both passes. Asking again between items
    // could give another centre once some of them have moved, and the set would lose its
    // arrangement.
    const b2Vec2 c = scriptTransformCentre(EM_BODY, centreMode);
    const ItemSet<MetaItem> items = liveItemsOf(handles);
    TransformFit fit;
    for (MetaItem* item : items) {
        const b2Body* b = itemOfKind<MetaBody>(item)->getB2Body();
        fit.point(turnedAbout(b->GetPosition(), c, angle));
        // The new angle is checked beside the new position, because both are set below and one
        // that is refused on its own would leave the body half turned.
        fit.angle(b->GetAngle() + angle);
    }
    if (!rotationFits(fit))
        return;
    for (MetaItem* item : items) {
        MetaBody* body = itemOfKind<MetaBody>(item);
        ItemSet<MetaItem> one{item};
        // A turn about c is two changes: the body's origin is carried round c, then the body is
        // turned by the same angle. With c (0, 0) and a quarter turn, a body at (2, 0) with angle
        // 0 ends at (0, 2) with angle pi/2.
        doc->setPositionOfBodies(one, turnedAbout(body->getB2Body()->GetPosition(), c, angle));
        doc->setAngleOfBodies(one, body->getB2Body()->GetAngle() + angle);
        // Flagged after both changes, as the attached pictures depend on the body's position and
        // on its angle.
        flagAttachedPictures(doc, body);
    }
    refreshHandles(handles);
}

void rotateFixtures(const std::vector<redezozuvi_fixture*>& handles, int centreMode, float angle)
{
    EditorDocument* doc = scriptDocument();
    if (angle == 0 || handles.empty() || !scriptMayAct("rotate"))
        return;
    const b2Vec2 c = scriptTransformCentre(EM_FIXTURE, centreMode);
    const ItemSet<MetaItem> items = liveItemsOf(handles);
    TransformFit fit;
    for (MetaItem* item : items) {
        MetaFixture* fixture = itemOfKind<MetaFixture>(item);
        // The outline turns while the body stays. c has different coordinates in each body's
        // frame, so fixtures of different bodies need their own matrices for one common turn in
        // the world.
        fit.vertices(fixture, rotationAboutInFrame(fixture->getBody()->getB2Body(), c, angle), false);
    }
    if (!rotationFits(fit))
        return;
    for (MetaItem* item : items) {
        MetaFixture* fixture = itemOfKind<MetaFixture>(item);
        ItemSet<MetaItem> one{item};
        doc->alterTransformOfFixtures(one, rotationAboutInFrame(fixture->getBody()->getB2Body(), c, angle),
                                      QObject::tr("rotation"), false);
    }
}

void rotateJoints(const std::vector<redezozuvi_joint*>& handles, int anchors, int centreMode, float angle)
{
    // As in translateJoints, a choice without bit 1 or 2 ends the call. These tests stand in for
    // those that moveAnchors leaves to its callers.
    if (angle == 0 || handles.empty() || !(anchors & 3) || !scriptMayAct("rotate"))
        return;
    const b2Vec2 c = scriptTransformCentre(EM_JOINT, centreMode);
    // Turns the anchor points only. The world centre c is captured, and turnedAbout takes it into
    // the frame of whichever body holds the anchor.
    moveAnchors(handles, anchors, QObject::tr("rotation"),
                [c, angle](const b2Body* frame, b2Vec2 anchor) { return turnedAbout(frame, anchor, c, angle); });
}

// The template arguments, method and both setters must all name the same kind. method decides
// which centre is asked for, so a wrong one would turn the right items about the wrong point.
template <typename Item, typename Handle>
void rotatePictures(const std::vector<Handle*>& handles, _editMethod method, int centreMode, float angle,
                    bool (EditorDocument::*setCenter)(ItemSet<MetaItem>&, b2Vec2),
                    bool (EditorDocument::*setAngle)(ItemSet<MetaItem>&, float))
{
    EditorDocument* doc = scriptDocument();
    if (angle == 0 || handles.empty() || !scriptMayAct("rotate"))
        return;
    const b2Vec2 c = scriptTransformCentre(method, centreMode);
    const ItemSet<MetaItem> items = liveItemsOf(handles);
    TransformFit fit;
    for (MetaItem* any : items) {
        Item* item = itemOfKind<Item>(any);
        // No test for a missing body is needed, unlike in translatePictures: this turnedAbout
        // takes a null frame and then uses c as a world point.
        fit.point(turnedAbout(frameOf(item), item->getCenter(), c, angle));
        // Adding the turn is right whether the picture's angle counts from the world or from its
        // body: the body's own angle is not changed, so the difference is the same.
        fit.angle(item->getAngle() + angle);
    }
    if (!rotationFits(fit))
        return;
    for (MetaItem* any : items) {
        Item* item = itemOfKind<Item>(any);
        ItemSet<MetaItem> one{any};
        (doc->*setCenter)(one, turnedAbout(frameOf(item), item->getCenter(), c, angle));
        (doc->*setAngle)(one, item->getAngle() + angle);
    }
}

// The centres are world points, so the turnedAbout without a frame is used. Each object is carried
// round c and turned by the same angle, which keeps the objects' arrangement to one another.
void rotateObjects(const std::vector<redezozuvi_object*>& handles, int centreMode, float angle)
{
    EditorDocument* doc = scriptDocument();
    if (angle == 0 || handles.empty() || !scriptMayAct("rotate"))
        return;
    const b2Vec2 c = scriptTransformCentre(EM_OBJECT, centreMode);
    const ItemSet<MetaItem> items = liveItemsOf(handles);
    TransformFit fit;
    for (MetaItem* item : items) {
        MetaObject* object = itemOfKind<MetaObject>(item);
        fit.point(turnedAbout(object->getCenter(), c, angle));
        fit.angle(object->getAngle() + angle);
    }
    if (!rotationFits(fit))
        return;
    for (MetaItem* item : items) {
        MetaObject* object = itemOfKind<MetaObject>(item);
        ItemSet<MetaItem> one{item};
        doc->setPositionOfObjects(one, turnedAbout(object->getCenter(), c, angle));
        doc->setAngleOfObjects(one, object->getAngle() + angle);
    }
}

void rotateVertices(const std::vector<redezozuvi_vertex*>& handles, int centreMode, float angle)
{
    EditorDocument* doc = scriptDocument();
    if (angle == 0 || handles.empty() || !scriptMayAct("rotate"))
        return;
    const b2Vec2 c = scriptTransformCentre(EM_VERTEX, centreMode);
    const std::set<MetaVertex> vertices = liveVerticesOf(handles);
    TransformFit fit;
    // Applies the same matrix to the vertex that alterTransformOfVertices is given below, so the
    // checked point is the one that results.
    for (const MetaVertex& vertex : vertices)
        fit.point(b2Mul(rotationAboutInFrame(vertex.fixture->getBody()->getB2Body(), c, angle),
                         vertex.fixture->getVertexLocalPosition(vertex.index)));
    if (!rotationFits(fit))
        return;
    for (const MetaVertex& vertex : vertices) {
        std::set<MetaVertex> one{vertex};
        // The matrix depends on the body, c and the angle, not on other vertices. Turning one
        // vertex first therefore does not change what the next one of the same fixture gets.
        doc->alterTransformOfVertices(one, rotationAboutInFrame(vertex.fixture->getBody()->getB2Body(), c, angle),
                                      QObject::tr("rotation"), false);
    }
}

} // namespace

// ---- translate: array forms

void translate_bodies_floatfloat(const CScriptArray& bodies, float dx, float dy)
{
    // The array forms only unpack their arguments; the tests for an empty list, for permission and
    // for the range of the result are all left to the worker.
    translateBodies(handlesOf<redezozuvi_body>(bodies), b2Vec2(dx, dy));
}
void translate_fixtures_floatfloat(const CScriptArray& fixtures, float dx, float dy)
{
    translateFixtures(handlesOf<redezozuvi_fixture>(fixtures), b2Vec2(dx, dy));
}
void translate_joints_floatfloat(const CScriptArray& joints, int anchors, float dx, float dy)
{
    translateJoints(handlesOf<redezozuvi_joint>(joints), anchors, b2Vec2(dx, dy));
}
void translate_images_floatfloat(const CScriptArray& images, float dx, float dy)
{
    // The compiler does not notice a setter of the wrong kind, because the setters for images and
    // samplers have the same signature. Item, handle type and setter have to be kept in step by
    // hand.
    translatePictures<MetaImage>(handlesOf<redezozuvi_image>(images), b2Vec2(dx, dy), &EditorDocument::setCenterOfImages);
}
void translate_samplers_floatfloat(const CScriptArray& samplers, float dx, float dy)
{
    translatePictures<MetaSampler>(handlesOf<redezozuvi_sampler>(samplers), b2Vec2(dx, dy),
                                   &EditorDocument::setCenterOfSamplers);
}
void translate_objects_floatfloat(const CScriptArray& objects, float dx, float dy)
{
    translateObjects(handlesOf<redezozuvi_object>(objects), b2Vec2(dx, dy));
}
void translate_vertices_floatfloat(const CScriptArray& vertices, float dx, float dy)
{
    translateVertices(handlesOf<redezozuvi_vertex>(vertices), b2Vec2(dx, dy));
}

// The vec2 forms go through the float forms, so a change made there holds for both.
void translate_bodies_vec2(const CScriptArray& bodies, redezozuvi_vec2 d) { translate_bodies_floatfloat(bodies, d.x, d.y); }
void translate_fixtures_vec2(const CScriptArray& fixtures, redezozuvi_vec2 d) { translate_fixtures_floatfloat(fixtures, d.x, d.y); }
void translate_joints_vec2(const CScriptArray& joints, int anchors, redezozuvi_vec2 d) { translate_joints_floatfloat(joints, anchors, d.x, d.y); }
void translate_images_vec2(const CScriptArray& images, redezozuvi_vec2 d) { translate_images_floatfloat(images, d.x, d.y); }
void translate_samplers_vec2(const CScriptArray& samplers, redezozuvi_vec2 d) { translate_samplers_floatfloat(samplers, d.x, d.y); }
void translate_objects_vec2(const CScriptArray& objects, redezozuvi_vec2 d) { translate_objects_floatfloat(objects, d.x, d.y); }
void translate_vertices_vec2(const CScriptArray& vertices, redezozuvi_vec2 d) { translate_vertices_floatfloat(vertices, d.x, d.y); }

// ---- translate: single-item forms

void translate_body_floatfloat(const redezozuvi_body& body, float dx, float dy)
{
    // The single forms call the same worker as the array forms, with a vector in place of the
    // script's array, so a single item is checked and refused by the same rules.
    throughArrayForm(body, [&](const std::vector<redezozuvi_body*>& one) { translateBodies(one, b2Vec2(dx, dy)); });
}
void translate_fixture_floatfloat(const redezozuvi_fixture& fixture, float dx, float dy)
{
    throughArrayForm(fixture, [&](const std::vector<redezozuvi_fixture*>& one) { translateFixtures(one, b2Vec2(dx, dy)); });
}
void translate_joint_floatfloat(const redezozuvi_joint& joint, int anchors, float dx, float dy)
{
    throughArrayForm(joint, [&](const std::vector<redezozuvi_joint*>& one) { translateJoints(one, anchors, b2Vec2(dx, dy)); });
}
void translate_image_floatfloat(const redezozuvi_image& image, float dx, float dy)
{
    throughArrayForm(image, [&](const std::vector<redezozuvi_image*>& one) {
        translatePictures<MetaImage>(one, b2Vec2(dx, dy), &EditorDocument::setCenterOfImages);
    });
}
void translate_sampler_floatfloat(const redezozuvi_sampler& sampler, float dx, float dy)
{
    throughArrayForm(sampler, [&](const std::vector<redezozuvi_sampler*>& one) {
        translatePictures<MetaSampler>(one, b2Vec2(dx, dy), &EditorDocument::setCenterOfSamplers);
    });
}
void translate_object_floatfloat(const redezozuvi_object& object, float dx, float dy)
{
    throughArrayForm(object, [&](const std::vector<redezozuvi_object*>& one) { translateObjects(one, b2Vec2(dx, dy)); });
}
void translate_vertex_floatfloat(const redezozuvi_vertex& vertex, float dx, float dy)
{
    throughArrayForm(vertex, [&](const std::vector<redezozuvi_vertex*>& one) { translateVertices(one, b2Vec2(dx, dy)); });
}

// Passes through the single float form and from there to the worker, which makes three steps but
// leaves one place for the rules.
void translate_body_vec2(const redezozuvi_body& body, redezozuvi_vec2 d) { translate_body_floatfloat(body, d.x, d.y); }
void translate_fixture_vec2(const redezozuvi_fixture& fixture, redezozuvi_vec2 d) { translate_fixture_floatfloat(fixture, d.x, d.y); }
void translate_joint_vec2(const redezozuvi_joint& joint, int anchors, redezozuvi_vec2 d) { translate_joint_floatfloat(joint, anchors, d.x, d.y); }
void translate_image_vec2(const redezozuvi_image& image, redezozuvi_vec2 d) { translate_image_floatfloat(image, d.x, d.y); }
void translate_sampler_vec2(const redezozuvi_sampler& sampler, redezozuvi_vec2 d) { translate_sampler_floatfloat(sampler, d.x, d.y); }
void translate_object_vec2(const redezozuvi_object& object, redezozuvi_vec2 d) { translate_object_floatfloat(object, d.x, d.y); }
void translate_vertex_vec2(const redezozuvi_vertex& vertex, redezozuvi_vec2 d) { translate_vertex_floatfloat(vertex, d.x, d.y); }

// ---- rotate

void rotate_bodies(const CScriptArray& bodies, int centre, float angle)
{
    rotateBodies(handlesOf<redezozuvi_body>(bodies), centre, angle);
}
void rotate_fixtures(const CScriptArray& fixtures, int centre, float angle)
{
    rotateFixtures(handlesOf<redezozuvi_fixture>(fixtures), centre, angle);
}
void rotate_joints(const CScriptArray& joints, int anchors, int centre, float angle)
{
    // anchors and centre are both int, so swapping them would compile. The order anchors, centre,
    // angle is the same from here down to rotateJoints.
    rotateJoints(handlesOf<redezozuvi_joint>(joints), anchors, centre, angle);
}
void rotate_images(const CScriptArray& images, int centre, float angle)
{
    // EM_IMAGE and the two setters must stay a matching group. A swapped centre and angle setter
    // fails to compile, but one for samplers would be accepted.
    rotatePictures<MetaImage>(handlesOf<redezozuvi_image>(images), EM_IMAGE, centre, angle,
                              &EditorDocument::setCenterOfImages, &EditorDocument::setAngleOfImages);
}
void rotate_samplers(const CScriptArray& samplers, int centre, float angle)
{
    rotatePictures<MetaSampler>(handlesOf<redezozuvi_sampler>(samplers), EM_SAMPLER, centre, angle,
                                &EditorDocument::setCenterOfSamplers, &EditorDocument::setAngleOfSamplers);
}
void rotate_objects(const CScriptArray& objects, int centre, float angle)
{
    rotateObjects(handlesOf<redezozuvi_object>(objects), centre, angle);
}
void rotate_vertices(const CScriptArray& vertices, int centre, float angle)
{
    rotateVertices(handlesOf<redezozuvi_vertex>(vertices), centre, angle);
}

void rotate_body(const redezozuvi_body& body, int centre, float angle)
{
    // The centre is fetched anew for each call. A script that loops over single items asks for it
    // once for each item, while the array form asks once for the whole set.
    throughArrayForm(body, [&](const std::vector<redezozuvi_body*>& one) { rotateBodies(one, centre, angle); });
}
void rotate_fixture(const redezozuvi_fixture& fixture, int centre, float angle)
{
    throughArrayForm(fixture, [&](const std::vector<redezozuvi_fixture*>& one) { rotateFixtures(one, centre, angle); });
}
void rotate_joint(const redezozuvi_joint& joint, int anchors, int centre, float angle)
{
    throughArrayForm(joint, [&](const std::vector<redezozuvi_joint*>& one) { rotateJoints(one, anchors, centre, angle); });
}
void rotate_image(const redezozuvi_image& image, int centre, float angle)
{
    throughArrayForm(image, [&](const std::vector<redezozuvi_image*>& one) {
        rotatePictures<MetaImage>(one, EM_IMAGE, centre, angle, &EditorDocument::setCenterOfImages,
                                  &EditorDocument::setAngleOfImages);
    });
}
void rotate_sampler(const redezozuvi_sampler& sampler, int centre, float angle)
{
    throughArrayForm(sampler, [&](const std::vector<redezozuvi_sampler*>& one) {
        // The kind is named here a second time, beside rotate_samplers: a change to the setters or
        // the edit method has to be made in both.
        rotatePictures<MetaSampler>(one, EM_SAMPLER, centre, angle, &EditorDocument::setCenterOfSamplers,
                                    &EditorDocument::setAngleOfSamplers);
    });
}
void rotate_object(const redezozuvi_object& object, int centre, float angle)
{
    throughArrayForm(object, [&](const std::vector<redezozuvi_object*>& one) { rotateObjects(one, centre, angle); });
}
void rotate_vertex(const redezozuvi_vertex& vertex, int centre, float angle)
{
    // A single vertex also goes through the std::set and the check in rotateVertices, so the
    // matrix is built from the frame of its own fixture's body.
    throughArrayForm(vertex, [&](const std::vector<redezozuvi_vertex*>& one) { rotateVertices(one, centre, angle); });
}
