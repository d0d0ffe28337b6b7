/*
 * Rotates and scales the selected items of each edit method and places a whole scene by flip,
 * scale, turn and offset. The accept functions check the request, work out the values it would
 * give with a TransformFit, and change nothing if one does not fit. Only then do they open an undo
 * macro and call the document's setters item by item. Scaling bodies also carries what is attached
 * to them: joints are noted in groups during the loop over the bodies and finished after it, when
 * every body is in place.
 */
#include "document/itemTransforms.h"

#include "app/Log.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/controlBits.h"
#include "document/itemsOf.h"
#include "document/jointProperties.h"
#include "document/placeUnsupportedJoints.h"
#include "document/setterPattern.h"
#include "geometry/Shape.h"
#include "items/ItemOrder.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QObject>

#include <cmath>
#include <map>
#include <vector>

namespace {

b2Vec2 turned(b2Vec2 v, float angle)
{
    return b2Mul(b2Rot(angle), v);
}

b2Vec2 scaledAbout(b2Vec2 p, b2Vec2 centre, b2Vec2 factor)
{
    // Each axis is scaled by its own factor: about (1, 1) with factor (2, 3), the point (2, 2)
    // goes to (3, 4).
    return centre + b2Vec2((p.x - centre.x) * factor.x, (p.y - centre.y) * factor.y);
}

// Nested macros with recording off would leave empty steps on the stack.
struct ToolMacro : NestedMacro
{
    ToolMacro(EditorDocument* doc, const QString& text) : NestedMacro(doc->getUndoStack(), text, g_enableCommandRecording) {}
};

// ---- rotation

void rotateJoints(EditorDocument* doc, uint32_t bits, b2Vec2 centre, float angle)
{
    // The set is held in a local for the whole loop, so the joints visited are those selected when
    // the rotation began.
    const ItemSet<MetaItem> joints = doc->getSelectedItems(MetaItem::MIT_JOINT);
    for (MetaJoint* joint : itemsOf<MetaJoint>(joints)) {
        b2Joint* j = joint->getB2Joint();
        if (!j)
            continue;
        // The setters take a set and give all of it one value. Each joint has its own value here,
        // so it goes in alone.
        ItemSet<MetaItem> one{joint};
        if (bits & CS_JOINT_AXIS) {
            const b2JointType type = j->GetType();
            Q_ASSERT_X(type == e_prismaticJoint || type == e_wheelJoint, "EditorView_rotate",
                       "axis rotation of a joint without an axis");
            if (type != e_prismaticJoint && type != e_wheelJoint)
                continue;
            // The axis is a direction in body A's frame, so it is turned by the angle alone; the
            // centre plays no part.
            doc->setLocalAxisOfJoints(one, turned(getJointProperty_vec(joint, JPI_LOCALAXIS), angle));
        } else if (bits & (CS_JOINT_LOWER_LIMIT | CS_JOINT_UPPER_LIMIT)) {
            Q_ASSERT_X(j->GetType() == e_revoluteJoint, "EditorView_rotate", "limit rotation of a non-revolute joint");
            if (j->GetType() != e_revoluteJoint)
                continue;
            // The limit setters take radians here whatever the display unit.
            if (bits & CS_JOINT_LOWER_LIMIT)
                doc->setLowerLimitOfJoints(one, getJointProperty_float(joint, JPI_LOWERLIMIT) + angle, false);
            else
                doc->setUpperLimitOfJoints(one, getJointProperty_float(joint, JPI_UPPERLIMIT) + angle, false);
        } else {
            // Bit B is tested before bit A, and with neither set which is 0. The motor joint is
            // passed over for 2 because it has no anchor on body B.
            const int which = bits & CS_JOINT_ANCHOR_B ? 2 : bits & CS_JOINT_ANCHOR_A ? 1 : 0;
            if (which == 2 && j->GetType() == e_motorJoint)
                continue;
            // An anchor is kept in its body's frame, so the rotation is built in that frame: body
            // A's for anchor A, body B's otherwise. rotationOfSelectionFits makes the same choice
            // and has to stay in step.
            b2Body* body = which == 1 ? j->GetBodyA() : j->GetBodyB();
            const b2Mat33 m = rotationAboutInBodyFrame(body->GetTransform(), centre, angle);
            doc->setAnchorOfJoints(one, b2Mul(m, getJointLocalAnchor(j, which)), which);
        }
    }
}

// An image's or sampler's centre turned: in its body's frame, or in the world.
template <typename Item>
b2Vec2 turnedCentre(Item* item, b2Vec2 centre, float angle)
{
    // The centre of an attached item is in its body's frame, so the centre of rotation is taken
    // into that frame too. The angle needs no conversion, since a body's transform only turns and
    // shifts.
    if (MetaBody* body = item->getBody())
        return b2Mul(rotationAboutInBodyFrame(body->getB2Body()->GetTransform(), centre, angle), item->getCenter());
    return b2Mul(rotationAbout(centre, angle), item->getCenter());
}

// What acceptRotate would give the selection, worked out as it does: false,
// with TransformFit's WARNING, when a value would not fit.
bool rotationOfSelectionFits(EditorDocument* doc, _editMethod method, uint32_t bits, b2Vec2 centre, float angle)
{
    const b2Mat33 world = rotationAbout(centre, angle);
    TransformFit fit;
    // Each case repeats the arithmetic of the matching branch of acceptRotate or rotateJoints. A
    // change to one side must be made on the other, or the check would pass values that the
    // setters then get differently.
    switch (method) {
    case EM_BODY:
        for (MetaBody* body : itemsOf<MetaBody>(doc->getSelectedItems(MetaItem::MIT_BODY))) {
            fit.point(b2Mul(world, body->getB2Body()->GetPosition()));
            fit.angle(body->getB2Body()->GetAngle() + angle);
        }
        break;
    case EM_FIXTURE:
        for (MetaFixture* fixture : itemsOf<MetaFixture>(doc->getSelectedItems(MetaItem::MIT_FIXTURE)))
            fit.vertices(fixture,
                         rotationAboutInBodyFrame(fixture->getBody()->getB2Body()->GetTransform(), centre, angle),
                         false);
        break;
    case EM_VERTEX:
        for (const MetaVertex& vertex : doc->getSelectedVertices())
            fit.point(b2Mul(rotationAboutInBodyFrame(vertex.fixture->getBody()->getB2Body()->GetTransform(), centre,
                                                      angle),
                             vertex.fixture->getVertexLocalPosition(vertex.index)));
        break;
    case EM_JOINT:
        for (MetaJoint* joint : itemsOf<MetaJoint>(doc->getSelectedItems(MetaItem::MIT_JOINT))) {
            b2Joint* j = joint->getB2Joint();
            // Turning an axis or a limit moves no anchor, so there is no point to test for those
            // bits.
            if (!j || (bits & (CS_JOINT_AXIS | CS_JOINT_LOWER_LIMIT | CS_JOINT_UPPER_LIMIT)))
                continue;
            const int which = bits & CS_JOINT_ANCHOR_B ? 2 : bits & CS_JOINT_ANCHOR_A ? 1 : 0;
            if (which == 2 && j->GetType() == e_motorJoint)
                continue;
            b2Body* body = which == 1 ? j->GetBodyA() : j->GetBodyB();
            const b2Mat33 m = rotationAboutInBodyFrame(body->GetTransform(), centre, angle);
            fit.point(b2Mul(m, getJointLocalAnchor(j, which)));
        }
        break;
    case EM_IMAGE:
        for (MetaImage* image : itemsOf<MetaImage>(doc->getSelectedItems(MetaItem::MIT_IMAGE))) {
            fit.point(turnedCentre(image, centre, angle));
            fit.angle(image->getAngle() + angle);
        }
        break;
    case EM_SAMPLER:
        for (MetaSampler* sampler : itemsOf<MetaSampler>(doc->getSelectedItems(MetaItem::MIT_SAMPLER))) {
            fit.point(turnedCentre(sampler, centre, angle));
            fit.angle(sampler->getAngle() + angle);
        }
        break;
    case EM_OBJECT:
        for (MetaObject* object : itemsOf<MetaObject>(doc->getSelectedItems(MetaItem::MIT_OBJECT))) {
            fit.point(b2Mul(world, object->getCenter()));
            fit.angle(object->getAngle() + angle);
        }
        break;
    default: break;
    }
    // Asked once after the whole selection is tested, so one refused rotation gives one warning,
    // however many values did not fit.
    return fit.accepted(QObject::tr("rotation"));
}

// ---- scaling

bool isZeroFactor(b2Vec2 factor)
{
    // One zero is enough: it would flatten the items onto a line, and no later factor could bring
    // the lost coordinate back.
    return factor.x == 0 || factor.y == 0;
}

// A body's local points when the body turns from angle `from` to `to` while
// the world is scaled by factor about any centre: R(-to) S R(from). Worked
// out as a turn plus a mirrored turn, in double, so that a uniform scale
// without a turn is exactly the factor and a mirror along X, which negates
// the angle, exactly the mirror of x, whatever the angle was.
b2Mat33 localScaling(float from, float to, b2Vec2 factor)
{
    // The scale splits into even times the identity plus odd times a mirror that negates y.
    // Between the two turns, the first part becomes a turn by from - to and the second a mirror
    // followed by a turn by -(from + to). Factor (2, 2) gives even 2 and odd 0; with equal angles
    // the result is 2 on both axes. Factor (-1, 1) gives even 0 and odd -1; with to = -from both
    // sines are 0 and the result negates x only.
    const double even = (double(factor.x) + factor.y) / 2;
    const double odd = (double(factor.x) - factor.y) / 2;
    const double turn = double(from) - to;
    const double mirroredTurn = -(double(from) + to);
    const double c1 = std::cos(turn), s1 = std::sin(turn);
    const double c2 = std::cos(mirroredTurn), s2 = std::sin(mirroredTurn);
    b2Mat33 m = g_identityMat;
    m.ex.Set(float(even * c1 + odd * c2), float(even * s1 + odd * s2), 0);
    m.ey.Set(float(odd * s2 - even * s1), float(even * c1 - odd * c2), 0);
    return m;
}

// Every shape radius of the fixture times |size|; a single-axis mirror also
// reverses the outline so it keeps its winding.
void scaleShapesOf(EditorDocument* doc, MetaFixture* fixture, float size, bool singleAxis)
{
    // Radii are not vertices, so the matrix given to alterTransformOfFixtures does not reach them;
    // they are set here, shape by shape. The absolute value keeps a radius of 0.5 at 0.5 when size
    // is -1.
    for (int i = 0; i < fixture->getNumShapes(); i++) {
        if (Shape* shape = fixture->getShape(i))
            doc->shape_setRadius(fixture, i, std::fabs(size * shape->getRadius()));
    }
    // A mirror along one axis turns a counter-clockwise outline clockwise. Negative factors on
    // both axes amount to a half turn, which keeps the winding, so singleAxis is asked for as
    // well.
    if (singleAxis && size < 0)
        doc->fixture_reverseWinding(fixture);
}

// The joints of the scaled bodies, sorted into the groups the caller handles
// once per joint, in item order: each is made again in that order, which is
// the order an export lists them in.
struct BodyScaleGroups
{
    // A joint between two scaled bodies is met twice, once from each body. The sets hold it once,
    // so a motor speed of 3 becomes -3 and is not negated back to 3.
    ItemSet<MetaJoint> lengths;
    ItemSet<MetaJoint> limits;
    ItemSet<MetaJoint> motorSpeeds;
    ItemSet<MetaJoint> referenceAngles;
    // Prismatic and wheel joints: the angle of body A before any body of the
    // scale changed; the first entry for a joint wins.
    std::map<MetaJoint*, float, ItemOrder> axes;
};

// An image carried along by a scale of the frame its centre is kept in (its
// body's, or the world's for an image without one): its centre to centre,
// its scale times size; a mirror turns it to pi - angle and toggles its flip.
void carryImage(EditorDocument* doc, MetaImage* image, b2Vec2 centre, float size, bool mirrored)
{
    // The centre arrives already mapped, because the callers map it differently: by the body's
    // local matrix, or by mirroring x for an image in the world.
    ItemSet<MetaItem> one{image};
    doc->setCenterOfImages(one, centre);
    doc->setScaleOfImages(one, size * image->getScale());
    // With a negative size the new scale is negative too, which equals a half turn, and the pi
    // added here cancels it. An image at angle 0.3 and scale 2 mirrored with size -1 gets angle
    // 2.84 and scale -2, which together stand as a turn of -0.3, and the toggled flip does the
    // mirroring.
    if (mirrored) {
        doc->setAngleOfImages(one, b2_pi - image->getAngle());
        doc->setFlipOfImages(one, image->getFlip() ? 0 : 1);
    }
    image->setVertsDirty();
}

// The joints, images and samplers of a body whose local points the scale
// maps by local: each attached point ends at its scaled world place.
void reattachToScaledBody(EditorDocument* doc, MetaBody* body, const b2Mat33& local, float size, bool mirrored,
                          BodyScaleGroups& groups)
{
    // Changes only what is stored in this body's frame; the body's own position, angle and
    // fixtures are left to the caller. Values that depend on both bodies of a joint, or may be
    // changed only once, go into groups.
    ItemSet<MetaItem> joints;
    doc->getMetaJointsForBody(body, joints);
    for (MetaJoint* joint : itemsOf<MetaJoint>(joints)) {
        b2Joint* j = joint->getB2Joint();
        if (!j)
            continue;
        // Only the anchor on this body moves. The other one is mapped with its own body's matrix
        // if that body is scaled too, and otherwise stays.
        const int which = joint->getBodyA() == body ? 1 : 2;
        ItemSet<MetaItem> one{joint};
        doc->setAnchorOfJoints(one, b2Mul(local, getJointLocalAnchor(j, which)), which);
        // Read again because editing a joint makes the engine joint anew, so the pointer taken
        // before setAnchorOfJoints no longer stands for it.
        j = joint->getB2Joint();
        switch (j->GetType()) {
        case e_distanceJoint:
        case e_ropeJoint: groups.lengths.insert(joint); break;
        case e_prismaticJoint:
            // emplace keeps an entry that is already there. When body B is met after body A, A may
            // have been turned by then, and its new angle must not replace the one noted first.
            groups.axes.emplace(joint, j->GetBodyA()->GetAngle());
            if (mirrored)
                groups.referenceAngles.insert(joint);
            break;
        case e_wheelJoint:
            groups.axes.emplace(joint, j->GetBodyA()->GetAngle());
            if (mirrored)
                groups.motorSpeeds.insert(joint);
            break;
        // A mirror reverses the sense of every angle between the two bodies, so limits, motor
        // speed and reference angle all change sign. Without a mirror a revolute joint needs only
        // its anchors moved.
        case e_revoluteJoint:
            if (mirrored) {
                groups.limits.insert(joint);
                groups.motorSpeeds.insert(joint);
                groups.referenceAngles.insert(joint);
            }
            break;
        case e_weldJoint:
        case e_motorJoint:
            if (mirrored)
                groups.referenceAngles.insert(joint);
            break;
        default: break;
        }
    }

    ItemSet<MetaItem> images;
    doc->getMetaImagesForBody(body, images);
    // The same matrix maps the centre as maps the anchors and fixtures, which keeps the image in
    // place relative to the outline it lies on.
    for (MetaImage* image : itemsOf<MetaImage>(images))
        carryImage(doc, image, b2Mul(local, image->getCenter()), size, mirrored);

    ItemSet<MetaItem> samplers;
    doc->getMetaSamplersForBody(body, samplers);
    for (MetaSampler* sampler : itemsOf<MetaSampler>(samplers)) {
        ItemSet<MetaItem> one{sampler};
        doc->setCenterOfSamplers(one, b2Mul(local, sampler->getCenter()));
        // Unlike an image, a sampler takes the absolute size, so no half turn has to be cancelled
        // and a mirror simply negates its angle.
        doc->setHeightOfSamplers(one, std::fabs(size) * sampler->getHeight());
        if (mirrored)
            doc->setAngleOfSamplers(one, -sampler->getAngle());
        sampler->setVertsDirty();
        sampler->setSkeletonDirty();
    }
}

void scaleLengths(EditorDocument* doc, const ItemSet<MetaJoint>& joints, float size)
{
    for (MetaJoint* joint : joints) {
        ItemSet<MetaItem> one{joint};
        // The absolute value keeps the length from going negative: a length of 4 with size -0.5
        // becomes 2.
        doc->setLengthOfJoints(one, std::fabs(size) * getJointProperty_float(joint, JPI_LENGTH));
    }
}

// Sets both limits of a joint (radians for a revolute joint, without
// switching the limit on) in the order that never leaves the lower above the
// upper. A limit that is not finite sets neither: its setter refuses it.
void setLimits(EditorDocument* doc, MetaJoint* joint, float lower, float upper)
{
    // A value that is not finite still goes to its setter, so that the refusal happens there, and
    // the other limit is left alone.
    if (!std::isfinite(lower)) {
        doc->joint_setLowerLimit(joint, lower);
    } else if (!std::isfinite(upper)) {
        // The lower limit is tested against the upper one the joint has now. From 0..1 to 2..3, a
        // lower of 2 would pass the present 1, so the upper goes to 3 first; to -3..-2 the lower
        // goes first. This relies on the caller passing lower not above upper.
        doc->joint_setUpperLimit(joint, upper);
    } else if (lower <= getJointProperty_float(joint, JPI_UPPERLIMIT)) {
        doc->joint_setLowerLimit(joint, lower);
        doc->joint_setUpperLimit(joint, upper);
    } else {
        doc->joint_setUpperLimit(joint, upper);
        doc->joint_setLowerLimit(joint, lower);
    }
}

// Prismatic and wheel joints. In single-axis mode the local axis A is scaled
// as a world direction: turned out of body A's frame as it was, scaled,
// turned into its frame as it is (not normalised). A prismatic joint's
// translation limits are lengths along that axis, scaled as it is.
void scaleAxes(EditorDocument* doc, const std::map<MetaJoint*, float, ItemOrder>& axes, b2Vec2 factor, float size,
               bool singleAxis)
{
    for (const auto& entry : axes) {
        MetaJoint* joint = entry.first;
        // Uses body A's angle from before the scale and the one it has now, so it runs after all
        // bodies are turned. If body A was not scaled, the two are equal and only the world's
        // factor remains.
        const b2Mat33 local = localScaling(entry.second, joint->getB2Joint()->GetBodyA()->GetAngle(), factor);
        const b2Vec2 axis = getJointProperty_vec(joint, JPI_LOCALAXIS);
        if (joint->getType() == e_prismaticJoint) {
            b2Vec2 unit = axis;
            // The length of the mapped unit axis is the stretch along it. With body A at angle 0,
            // factor (2, 1) and axis (0.6, 0.8), the mapped axis is (1.2, 0.8), so limits of -1
            // and 1 become about -1.44 and 1.44. An axis too short to normalise falls back to the
            // absolute size. The stretch is not negative, so the limits keep their order.
            const float along = unit.Normalize() > 0 ? b2Mul(local, unit).Length() : std::fabs(size);
            setLimits(doc, joint, along * getJointProperty_float(joint, JPI_LOWERLIMIT),
                      along * getJointProperty_float(joint, JPI_UPPERLIMIT));
        }
        // Without a single-axis scale the stored axis is left as it is; its length is not the
        // place where a uniform scale is kept.
        if (singleAxis) {
            ItemSet<MetaItem> one{joint};
            doc->setLocalAxisOfJoints(one, b2Mul(local, axis));
        }
    }
}

// What the joints of the scaled bodies take once every body is in place: a
// mirror swaps and negates revolute limits and negates motor speeds
// (revolute and wheel) and reference angles; lengths and axes follow the
// scale.
void scaleJointGroups(EditorDocument* doc, const BodyScaleGroups& groups, b2Vec2 factor, float size,
                      bool singleAxis)
{
    // The old upper limit, negated, becomes the lower one and the reverse: -0.5..1 turns into
    // -1..0.5. Negating without the swap would put the lower above the upper. Both values are read
    // before setLimits changes either.
    for (MetaJoint* joint : groups.limits)
        setLimits(doc, joint, -getJointProperty_float(joint, JPI_UPPERLIMIT),
                  -getJointProperty_float(joint, JPI_LOWERLIMIT));
    for (MetaJoint* joint : groups.motorSpeeds)
        doc->joint_setMotorSpeed(joint, -getJointProperty_float(joint, JPI_MOTORSPEED));
    scaleLengths(doc, groups.lengths, size);
    // Body A's final angle is read in there, which is why this function is called after the loop
    // over the bodies.
    scaleAxes(doc, groups.axes, factor, size, singleAxis);
    for (MetaJoint* joint : groups.referenceAngles) {
        ItemSet<MetaItem> one{joint};
        doc->setReferenceAngleOfJoints(one, -getJointProperty_float(joint, JPI_REFERENCEANGLE));
    }
}

// The centre of an image or sampler scaled along its own axes (angle), in
// the frame its centre is kept in.
template <typename Item>
b2Vec2 centreScaledAlongItsAxes(Item* item, b2Vec2 centre, b2Vec2 along)
{
    MetaBody* body = item->getBody();
    // Both points are brought into one frame before they are subtracted: the scale centre arrives
    // in world coordinates, while the item's may be in its body's.
    const b2Vec2 c = body ? b2MulT(body->getB2Body()->GetTransform(), centre) : centre;
    const float a = item->getAngle();
    // The offset is turned into the item's own axes, scaled there and turned back. For an item at
    // (2, 3) turned a quarter turn, with the scale centre at the origin and along (1, 2), the
    // offset is (3, -2), then (3, -4), and the new centre is (4, 3): doubling the item's y moves
    // it along the frame's x.
    const b2Vec2 r = turned(item->getCenter() - c, -a);
    return c + turned(b2Vec2(r.x * along.x, r.y * along.y), a);
}

// What a scale of the bodies would give: their positions, and in each body's
// frame the anchors, centres and vertices it carries, with their sizes.
bool scaleOfBodiesFits(EditorDocument* doc, const std::vector<MetaBody*>& bodies, b2Vec2 centre, b2Vec2 factor,
                       float size, bool mirrored, bool xFlag, bool yFlag)
{
    TransformFit fit;
    for (MetaBody* body : bodies) {
        const b2Body* b = body->getB2Body();
        const float angle = b->GetAngle();
        // The same matrix as the two scale functions build: the angle stays the same without a
        // mirror and follows getNewBodyAngle with one. Everything attached is then tested in the
        // body's frame, which is where it is stored.
        const b2Mat33 local = localScaling(angle, mirrored ? getNewBodyAngle(angle, xFlag, yFlag) : angle, factor);
        fit.point(scaledAbout(b->GetPosition(), centre, factor));
        ItemSet<MetaItem> attached;
        doc->getMetaJointsForBody(body, attached);
        for (MetaJoint* joint : itemsOf<MetaJoint>(attached))
            if (b2Joint* j = joint->getB2Joint())
                fit.point(b2Mul(local, getJointLocalAnchor(j, joint->getBodyA() == body ? 1 : 2)));
        // The one set is emptied before each kind is fetched, so that it holds only what the next
        // loop is about.
        attached.clear();
        doc->getMetaImagesForBody(body, attached);
        for (MetaImage* image : itemsOf<MetaImage>(attached)) {
            fit.point(b2Mul(local, image->getCenter()));
            fit.size(size * image->getScale());
        }
        attached.clear();
        doc->getMetaSamplersForBody(body, attached);
        for (MetaSampler* sampler : itemsOf<MetaSampler>(attached)) {
            fit.point(b2Mul(local, sampler->getCenter()));
            // A sampler's height is tested as a coordinate and an image's scale as a size, so the
            // two have different limits: a size only has to be finite.
            fit.coordinate(size * sampler->getHeight());
        }
        attached.clear();
        doc->getMetaFixturesForBody(body, attached);
        for (MetaFixture* fixture : itemsOf<MetaFixture>(attached)) {
            fit.vertices(fixture, local, false);
            for (int i = 0; i < fixture->getNumShapes(); i++)
                if (Shape* shape = fixture->getShape(i))
                    fit.radius(size * shape->getRadius());
        }
    }
    return fit.accepted(QObject::tr("scaling"));
}

} // namespace

QString scalingIgnoredZeroFactorText()
{
    return QObject::tr("Scaling ignored because one of the scale factors is zero.");
}

void TransformFit::vertices(MetaFixture* fixture, const b2Mat33& mat, bool inWorldSpace)
{
    // Stops at the first vertex that does not fit, since one is enough to refuse the transform. A
    // world-space matrix needs the vertex's world place; a local one works on the stored position
    // directly.
    for (int i = 0; i < fixture->getNumVertices() && m_fits; i++) {
        if (!inWorldSpace) {
            point(b2Mul(mat, fixture->getVertexLocalPosition(i)));
            continue;
        }
        // Kept in the body's frame: the moved world point taken back into it.
        const b2Vec2 world = b2Mul(mat, fixture->getVertexWorldPosition_simple(i));
        point(b2MulT(fixture->getBody()->getB2Body()->GetTransform(), world));
    }
}

bool TransformFit::accepted(const QString& transform) const
{
    if (m_fits)
        return true;
    // Counted once for the whole transform, through the same counter that refused setter values
    // use, so code watching that count also sees this refusal.
    refusedSetterValues()++;
    QString text = transform;
    // The name comes in lower case and starts the sentence here: "scaling" gives "Scaling ignored
    // because". The test keeps an empty name from being indexed.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    g_log.log(LL_WARNING, QObject::tr("%1 ignored because it would give values out of range: coordinates or shape "
                                      "radii beyond %2, or sizes that are not finite.")
                              .arg(text, QString::number(double(s_maxSceneCoordinate), 'g', 3)));
    return false;
}

bool selectedOutlinesFitTranslation(EditorDocument* doc, _editMethod method, b2Vec2 d)
{
    // An offset has a direction but no place, so only the body's turn is taken out of it, not its
    // position. For a body turned a quarter turn, the world offset (1, 0) is (0, -1) in its frame.
    auto inFrame = [d](MetaFixture* fixture) { return b2MulT(fixture->getBody()->getB2Body()->GetTransform().q, d); };
    TransformFit fit;
    if (method == EM_FIXTURE) {
        for (MetaFixture* fixture : itemsOf<MetaFixture>(doc->getSelectedItems(MetaItem::MIT_FIXTURE)))
            fit.vertices(fixture, translationMatrix(inFrame(fixture)), false);
    } else if (method == EM_VERTEX) {
        for (const MetaVertex& vertex : doc->getSelectedVertices())
            fit.point(vertex.fixture->getVertexLocalPosition(vertex.index) + inFrame(vertex.fixture));
    }
    // Methods other than fixture and vertex put nothing into fit, so no outline of theirs is
    // refused here.
    return fit.accepted(QObject::tr("translation"));
}

QString transformStepText(const char* pattern, int count, _editMethod method)
{
    // Zero takes the singular word too, as only counts from 2 up are plural.
    const bool one = count < 2;
    QString word;
    switch (method) {
    case EM_BODY: word = QLatin1String(one ? "body" : "bodies"); break;
    case EM_FIXTURE: word = QLatin1String(one ? "fixture" : "fixtures"); break;
    case EM_VERTEX: word = QLatin1String(one ? "vertex" : "vertices"); break;
    case EM_JOINT: word = QLatin1String(one ? "joint anchor" : "joint anchors"); break;
    case EM_IMAGE: word = one ? QObject::tr("image") : QObject::tr("images"); break;
    case EM_SAMPLER: word = one ? QObject::tr("sampler") : QObject::tr("samplers"); break;
    case EM_OBJECT: word = one ? QObject::tr("object") : QObject::tr("objects"); break;
    case EM_WORLD: break;
    }
    // The first arg call fills %1 and the second %2: "rotation of %1 %2" with 3 vertices reads
    // "rotation of 3 vertices".
    return QObject::tr(pattern).arg(count).arg(word);
}

b2Mat33 translationMatrix(b2Vec2 offset)
{
    b2Mat33 m = g_identityMat;
    setMat33Translation(m, offset);
    return m;
}

b2Mat33 rotationAbout(b2Vec2 centre, float angle)
{
    b2Mat33 r = g_identityMat;
    setMat33Rotation(r, angle);
    // Shifts the centre to the origin, turns, and shifts back, so the centre itself stays put.
    // About (1, 0), a quarter turn takes (2, 0) to (1, 1).
    return b2Mul(b2Mul(translationMatrix(-centre), r), translationMatrix(centre));
}

b2Mat33 scalingAbout(b2Vec2 centre, b2Vec2 factor)
{
    b2Mat33 s = g_identityMat;
    setMat33Scale(s, factor.x, factor.y);
    // Gives the same places as scaledAbout, but as a matrix that the fixture and vertex setters
    // can take.
    return b2Mul(b2Mul(translationMatrix(-centre), s), translationMatrix(centre));
}

b2Mat33 rotationAboutInBodyFrame(const b2Transform& xf, b2Vec2 centre, float angle)
{
    // Only the centre is converted: a turn by an angle is the same turn in a frame that is itself
    // just turned and shifted.
    return rotationAbout(b2MulT(xf, centre), angle);
}

bool acceptRotate(EditorDocument* doc, _editMethod method, uint32_t bits, b2Vec2 centre, float angle)
{
    // The result tells whether the request was one this function handles, not whether something
    // changed. A zero angle and a refused rotation both give true; no document or an unknown
    // method gives false.
    if (!doc)
        return false;
    if (angle == 0)
        return true;
    if (method == EM_WORLD) {
        ToolMacro macro(doc, QObject::tr("rotation of gravity"));
        // Gravity is a direction, so it is turned about the origin and the centre is ignored. Its
        // length stays the same, and the step needs no TransformFit.
        doc->setGravityOfWorld(turned(doc->getWorld()->GetGravity(), angle));
        return true;
    }
    if (method < EM_BODY || method > EM_OBJECT)
        return false;
    // Refused whole: no item is left turned but not moved.
    if (!rotationOfSelectionFits(doc, method, bits, centre, angle))
        return true;

    const b2Mat33 world = rotationAbout(centre, angle);
    const QString word = QObject::tr("rotation");
    // Opened only after the fit check, so a refused rotation does not start a step.
    ToolMacro macro(doc, transformStepText("rotation of %1 %2", doc->haveSelection(method), method));
    switch (method) {
    case EM_BODY: {
        // Works on its own copy of the selection while the setters run.
        const ItemSet<MetaItem> bodies = doc->getSelectedItems(MetaItem::MIT_BODY);
        for (MetaBody* body : itemsOf<MetaBody>(bodies)) {
            b2Body* b = body->getB2Body();
            ItemSet<MetaItem> one{body};
            doc->setPositionOfBodies(one, b2Mul(world, b->GetPosition()));
            doc->setAngleOfBodies(one, b->GetAngle() + angle);
            ItemSet<MetaItem> attached;
            doc->getMetaImagesForBody(body, attached);
            doc->getMetaSamplersForBody(body, attached);
            // Images and samplers are stored in the body's frame, so turning the body changes none
            // of their values and no setter of theirs runs. Their world outlines do move, so they
            // are marked by hand.
            for (MetaItem* item : attached) {
                if (MetaImage* image = qobject_cast<MetaImage*>(item))
                    image->setVertsDirty();
                else if (MetaSampler* sampler = qobject_cast<MetaSampler*>(item)) {
                    sampler->setVertsDirty();
                    sampler->setSkeletonDirty();
                }
            }
        }
        break;
    }
    case EM_FIXTURE: {
        const ItemSet<MetaItem> fixtures = doc->getSelectedItems(MetaItem::MIT_FIXTURE);
        for (MetaFixture* fixture : itemsOf<MetaFixture>(fixtures)) {
            ItemSet<MetaItem> one{fixture};
            // Each fixture gets its own matrix, as two selected fixtures may lie on bodies with
            // different transforms. The final false says that the matrix is in the body's frame.
            doc->alterTransformOfFixtures(
                one, rotationAboutInBodyFrame(fixture->getBody()->getB2Body()->GetTransform(), centre, angle), word,
                false);
        }
        break;
    }
    case EM_VERTEX: {
        const std::set<MetaVertex> vertices = doc->getSelectedVertices();
        for (const MetaVertex& vertex : vertices) {
            std::set<MetaVertex> one{vertex};
            // Vertices go one by one for the same reason as fixtures: the matrix depends on the
            // body each one belongs to.
            doc->alterTransformOfVertices(
                one, rotationAboutInBodyFrame(vertex.fixture->getBody()->getB2Body()->GetTransform(), centre, angle),
                word, false);
        }
        break;
    }
    case EM_JOINT: rotateJoints(doc, bits, centre, angle); break;
    case EM_IMAGE: {
        const ItemSet<MetaItem> images = doc->getSelectedItems(MetaItem::MIT_IMAGE);
        for (MetaImage* image : itemsOf<MetaImage>(images)) {
            ItemSet<MetaItem> one{image};
            doc->setCenterOfImages(one, turnedCentre(image, centre, angle));
            doc->setAngleOfImages(one, image->getAngle() + angle);
        }
        break;
    }
    case EM_SAMPLER: {
        const ItemSet<MetaItem> samplers = doc->getSelectedItems(MetaItem::MIT_SAMPLER);
        for (MetaSampler* sampler : itemsOf<MetaSampler>(samplers)) {
            ItemSet<MetaItem> one{sampler};
            doc->setCenterOfSamplers(one, turnedCentre(sampler, centre, angle));
            doc->setAngleOfSamplers(one, sampler->getAngle() + angle);
        }
        break;
    }
    case EM_OBJECT: {
        const ItemSet<MetaItem> objects = doc->getSelectedItems(MetaItem::MIT_OBJECT);
        for (MetaObject* object : itemsOf<MetaObject>(objects)) {
            ItemSet<MetaItem> one{object};
            // An object has its centre in world coordinates, so the world matrix serves all of
            // them and no body frame comes in.
            doc->setPositionOfObjects(one, b2Mul(world, object->getCenter()));
            doc->setAngleOfObjects(one, object->getAngle() + angle);
        }
        break;
    }
    default: break;
    }
    return true;
}

bool acceptScale(EditorDocument* doc, _editMethod method, uint32_t bits, b2Vec2 centre, b2Vec2 factor)
{
    if (!doc)
        return false;
    // A scale by exactly 1 counts as done and leaves no undo step.
    if (factor.x == 1 && factor.y == 1)
        return true;
    // Joints and the world have no scale of their own here; joints are scaled along with their
    // bodies.
    if (method == EM_JOINT || method == EM_WORLD || method < EM_BODY || method > EM_OBJECT)
        return false;
    // Snapping truncates small factors to 0: that would collapse the
    // selection onto the centre for good.
    if (isZeroFactor(factor)) {
        g_log.log(LL_WARNING, scalingIgnoredZeroFactorText());
        return true;
    }
    const bool xFlag = bits & CS_LOCK_X;
    const bool yFlag = bits & CS_LOCK_Y;
    // The one number for what has no separate x and y, such as radii, lengths and heights. It is
    // the y factor when only CS_LOCK_Y is set, and the x factor otherwise: with factor (1, 3) and
    // the Y bit, size is 3.
    const float size = yFlag && !xFlag ? factor.y : factor.x;
    switch (method) {
    case EM_BODY:
        return scaleBodies(doc, doc->getSelectedItems(MetaItem::MIT_BODY), centre, factor, size, xFlag, yFlag);
    case EM_FIXTURE:
        return scaleFixtures(doc, doc->getSelectedItems(MetaItem::MIT_FIXTURE), centre, factor, size, xFlag, yFlag);
    case EM_VERTEX: return scaleVertices(doc, doc->getSelectedVertices(), centre, factor);
    case EM_IMAGE:
        return scaleImages(doc, doc->getSelectedItems(MetaItem::MIT_IMAGE), centre, factor, size, xFlag, yFlag);
    case EM_SAMPLER:
        return scaleSamplers(doc, doc->getSelectedItems(MetaItem::MIT_SAMPLER), centre, factor, size, xFlag, yFlag);
    // Objects take only size, so they scale alike in both directions even when an axis bit is set.
    case EM_OBJECT: return scaleObjects(doc, doc->getSelectedItems(MetaItem::MIT_OBJECT), centre, size);
    default: return false;
    }
}

float getNewBodyAngle(float angle, bool xFlag, bool)
{
    // A mirror along X turns 0.3 into -0.3, and one along Y into pi - 0.3, about 2.84. Put into
    // localScaling with a factor of -1 on that axis, both give a matrix that negates the body's
    // local x, so what is attached is mirrored the same way in either case.
    if (xFlag)
        return -angle;
    return 1.5707964f - (angle - 1.5707964f);
}

bool scaleBodies(EditorDocument* doc, const ItemSet<MetaItem>& bodies, b2Vec2 centre, b2Vec2 factor, float size,
                 bool xFlag, bool yFlag)
{
    // A negative factor is a mirror only together with its axis bit. Without one, (-1, -1) is a
    // half turn about the centre, which the other function handles with the bodies' angles left
    // alone.
    const bool mirrored = (xFlag && factor.x < 0) || (yFlag && factor.y < 0);
    // The check covers both ways of scaling and comes before either opens its macro. A refusal
    // still returns true: the request was dealt with, and accepted has logged the warning.
    if (!scaleOfBodiesFits(doc, itemsOf<MetaBody>(bodies), centre, factor, size, mirrored, xFlag, yFlag))
        return true;
    if (mirrored)
        return scaleBodies_mirrored(doc, bodies, centre, factor, size, xFlag, yFlag);
    return scaleBodies_nonMirrored(doc, bodies, centre, factor, size, xFlag, yFlag);
}

bool scaleBodies_nonMirrored(EditorDocument* doc, const ItemSet<MetaItem>& items, b2Vec2 centre, b2Vec2 factor,
                             float size, bool xFlag, bool yFlag)
{
    const std::vector<MetaBody*> bodies = itemsOf<MetaBody>(items);
    ToolMacro macro(doc, transformStepText("scale of %1 %2", int(bodies.size()), EM_BODY));
    const QString word = QObject::tr("scale");
    BodyScaleGroups groups;
    for (MetaBody* body : bodies) {
        b2Body* b = body->getB2Body();
        const float angle = b->GetAngle();
        // The body keeps its angle, so from and to are equal. For a turned body and unequal
        // factors the matrix is a shear in its frame, which is how the world scale reaches the
        // vertices.
        const b2Mat33 local = localScaling(angle, angle, factor);
        reattachToScaledBody(doc, body, local, size, false, groups);
        ItemSet<MetaItem> one{body};
        doc->setPositionOfBodies(one, scaledAbout(b->GetPosition(), centre, factor));
        ItemSet<MetaItem> fixtures;
        // Nothing further to do for a body without fixtures; its joints, images and position have
        // been handled above.
        if (doc->getMetaFixturesForBody(body, fixtures) == 0)
            continue;
        // In the body's frame: each vertex ends at the scaled place of where it was.
        doc->alterTransformOfFixtures(fixtures, local, word, false);
        for (MetaFixture* fixture : itemsOf<MetaFixture>(fixtures))
            scaleShapesOf(doc, fixture, size, false);
    }
    // Left until the loop is over, as a joint may link two scaled bodies and needs both in place.
    scaleJointGroups(doc, groups, factor, size, xFlag || yFlag);
    return true;
}

bool scaleBodies_mirrored(EditorDocument* doc, const ItemSet<MetaItem>& items, b2Vec2 centre, b2Vec2 factor,
                          float size, bool xFlag, bool yFlag)
{
    const std::vector<MetaBody*> bodies = itemsOf<MetaBody>(items);
    ToolMacro macro(doc, transformStepText("negative scale of %1 %2", int(bodies.size()), EM_BODY));
    const QString word = QObject::tr("scale");
    const bool singleAxis = xFlag || yFlag;
    BodyScaleGroups groups;
    for (MetaBody* body : bodies) {
        b2Body* b = body->getB2Body();
        const float angle = b->GetAngle();
        const float newAngle = getNewBodyAngle(angle, xFlag, yFlag);
        const b2Mat33 local = localScaling(angle, newAngle, factor);
        // Must come before setAngleOfBodies: it notes body A's angle as it was before the scale,
        // and scaleAxes needs that old angle next to the new one.
        reattachToScaledBody(doc, body, local, size, true, groups);
        ItemSet<MetaItem> one{body};
        doc->setPositionOfBodies(one, scaledAbout(b->GetPosition(), centre, factor));
        doc->setAngleOfBodies(one, newAngle);
        ItemSet<MetaItem> fixtures;
        if (doc->getMetaFixturesForBody(body, fixtures) == 0)
            continue;
        // The matrix already allows for the new angle set above, so each vertex ends at the
        // mirrored world place of where it was.
        doc->alterTransformOfFixtures(fixtures, local, word, false);
        for (MetaFixture* fixture : itemsOf<MetaFixture>(fixtures))
            scaleShapesOf(doc, fixture, size, singleAxis);
    }
    scaleJointGroups(doc, groups, factor, size, singleAxis);
    return true;
}

bool scaleFixtures(EditorDocument* doc, const ItemSet<MetaItem>& items, b2Vec2 centre, b2Vec2 factor, float size,
                   bool xFlag, bool yFlag)
{
    const std::vector<MetaFixture*> fixtures = itemsOf<MetaFixture>(items);
    const QString word = QObject::tr("scale");
    // One world matrix serves every fixture, whatever body it is on; the true passed with it below
    // says so, and the fit check converts the results into each body's frame.
    const b2Mat33 scaling = scalingAbout(centre, factor);
    TransformFit fit;
    for (MetaFixture* fixture : fixtures) {
        fit.vertices(fixture, scaling, true);
        for (int i = 0; i < fixture->getNumShapes(); i++)
            if (Shape* shape = fixture->getShape(i))
                fit.radius(size * shape->getRadius());
    }
    if (!fit.accepted(QObject::tr("scaling")))
        return true;
    ToolMacro macro(doc, transformStepText("scale of %1 %2", int(fixtures.size()), EM_FIXTURE));
    for (MetaFixture* fixture : fixtures) {
        ItemSet<MetaItem> one{fixture};
        doc->alterTransformOfFixtures(one, scaling, word, true);
        // Comes after the vertices are moved. A mirror along one axis reverses the outline here,
        // as it does for the fixtures of a mirrored body.
        scaleShapesOf(doc, fixture, size, xFlag || yFlag);
    }
    return true;
}

bool scaleVertices(EditorDocument* doc, const std::set<MetaVertex>& vertices, b2Vec2 centre, b2Vec2 factor)
{
    // The parameter is a reference, so the loops run over a copy that the edits cannot change
    // under them.
    const std::set<MetaVertex> copy = vertices;
    const QString word = QObject::tr("scale");
    const b2Mat33 scaling = scalingAbout(centre, factor);
    TransformFit fit;
    for (const MetaVertex& vertex : copy) {
        // A vertex without a fixture, or with an index outside its fixture, has no position to
        // test.
        if (!vertex.fixture || vertex.index < 0 || vertex.index >= vertex.fixture->getNumVertices())
            continue;
        const b2Vec2 world = b2Mul(scaling, vertex.fixture->getVertexWorldPosition_simple(vertex.index));
        fit.point(b2MulT(vertex.fixture->getBody()->getB2Body()->GetTransform(), world));
    }
    if (!fit.accepted(QObject::tr("scaling")))
        return true;
    ToolMacro macro(doc, transformStepText("scale of %1 %2", int(copy.size()), EM_VERTEX));
    for (const MetaVertex& vertex : copy) {
        std::set<MetaVertex> one{vertex};
        doc->alterTransformOfVertices(one, scaling, word, true);
    }
    return true;
}

bool scaleImages(EditorDocument* doc, const ItemSet<MetaItem>& items, b2Vec2 centre, b2Vec2 factor, float size,
                 bool xFlag, bool yFlag)
{
    const std::vector<MetaImage*> images = itemsOf<MetaImage>(items);
    // With the Y bit the x factor counts as 1, so the centre moves only along the image's own y
    // axis.
    const b2Vec2 along(yFlag ? 1 : factor.x, factor.y);
    TransformFit fit;
    for (MetaImage* image : images) {
        fit.point(centreScaledAlongItsAxes(image, centre, along));
        fit.size(size * image->getScale());
    }
    if (!fit.accepted(QObject::tr("scaling")))
        return true;
    ToolMacro macro(doc, transformStepText("scale of %1 %2", int(images.size()), EM_IMAGE));
    for (MetaImage* image : images) {
        ItemSet<MetaItem> one{image};
        // The centre is set first, from the angle and centre the image still has; the check above
        // worked it out from the same values.
        doc->setCenterOfImages(one, centreScaledAlongItsAxes(image, centre, along));
        if (!xFlag && !yFlag) {
            doc->setScaleOfImages(one, size * image->getScale());
        } else if (yFlag) {
            // The image keeps its width; a zero factor would store an
            // infinite aspect, so it keeps the aspect instead.
            doc->setScaleOfImages(one, factor.y * image->getScale());
            // Dividing the aspect by the factor cancels the scale in the width. Scale 2 with
            // aspect 1.5 and factor 2 becomes scale 4 with aspect 0.75: the product stays 3 while
            // the height doubles.
            if (factor.y != 0)
                doc->setAspectScaleOfImages(one, image->getAspectScale() / factor.y);
        } else {
            // Along X only the aspect changes; the scale, and with it the height, stays.
            doc->setAspectScaleOfImages(one, size * image->getAspectScale());
        }
        image->setVertsDirty();
    }
    return true;
}

bool scaleSamplers(EditorDocument* doc, const ItemSet<MetaItem>& items, b2Vec2 centre, b2Vec2 factor, float size,
                   bool xFlag, bool yFlag)
{
    const std::vector<MetaSampler*> samplers = itemsOf<MetaSampler>(items);
    const b2Vec2 along(yFlag ? 1 : factor.x, factor.y);
    TransformFit fit;
    for (MetaSampler* sampler : samplers) {
        fit.point(centreScaledAlongItsAxes(sampler, centre, along));
        fit.coordinate(size * sampler->getHeight());
    }
    if (!fit.accepted(QObject::tr("scaling")))
        return true;
    ToolMacro macro(doc, transformStepText("scale of %1 %2", int(samplers.size()), EM_SAMPLER));
    for (MetaSampler* sampler : samplers) {
        ItemSet<MetaItem> one{sampler};
        doc->setCenterOfSamplers(one, centreScaledAlongItsAxes(sampler, centre, along));
        // A sampler has a height but no width to scale, so a scale along X alone moves its centre
        // and leaves the height as it was.
        if (!xFlag && !yFlag)
            doc->setHeightOfSamplers(one, size * sampler->getHeight());
        else if (yFlag)
            doc->setHeightOfSamplers(one, factor.y * sampler->getHeight());
        sampler->setVertsDirty();
        sampler->setSkeletonDirty();
    }
    return true;
}

bool scaleObjects(EditorDocument* doc, const ItemSet<MetaItem>& items, b2Vec2 centre, float size)
{
    const std::vector<MetaObject*> objects = itemsOf<MetaObject>(items);
    TransformFit fit;
    for (MetaObject* object : objects) {
        // About (1, 0) with size 0.5, an object at (3, 0) goes to (2, 0).
        fit.point(centre + size * (object->getCenter() - centre));
        fit.size(size * object->getScale());
    }
    if (!fit.accepted(QObject::tr("scaling")))
        return true;
    ToolMacro macro(doc, transformStepText("scale of %1 %2", int(objects.size()), EM_OBJECT));
    for (MetaObject* object : objects) {
        ItemSet<MetaItem> one{object};
        doc->setPositionOfObjects(one, centre + size * (object->getCenter() - centre));
        doc->setScaleOfObjects(one, size * object->getScale());
    }
    return true;
}

void placeScene(EditorDocument* doc, b2Vec2 position, float angle, float scale, bool flip)
{
    // A negative scale turns the scene half round: its bodies turn with it.
    if (scale < 0) {
        // Scaling by -2 is scaling by 2 and turning by pi. From here on scale is not negative, and
        // both new values also reach placeUnsupportedJoints below.
        scale = -scale;
        angle += b2_pi;
    }
    ItemSet<MetaItem> bodies(doc->getMetaBodies().begin(), doc->getMetaBodies().end());
    ItemSet<MetaItem> images;
    // Only images without a body are gathered; the others are carried by scaleBodies and would be
    // scaled twice.
    for (MetaImage* image : doc->getMetaImages())
        if (!image->getBody())
            images.insert(image);
    // Flip, scale and turn are all done about the origin and the offset comes last; moving the
    // scene first would scale and turn the offset as well.
    const b2Vec2 origin(0, 0);
    if (flip) {
        // Factor (-1, 1) with the X flag takes the mirrored path, and size -1 keeps radii and
        // lengths as they are, since those take its absolute value.
        scaleBodies(doc, bodies, origin, b2Vec2(-1, 1), -1, true, false);
        // As the bodies carry theirs: the world mirrors, not the image along its own axes.
        for (MetaImage* image : itemsOf<MetaImage>(images))
            carryImage(doc, image, b2Vec2(-image->getCenter().x, image->getCenter().y), -1, true);
    }
    // Unlike the tools, a scale of 0 is applied: the instance is that small.
    if (scale != 1) {
        scaleBodies(doc, bodies, origin, b2Vec2(scale, scale), scale, false, false);
        scaleImages(doc, images, origin, b2Vec2(scale, scale), scale, false, false);
    }
    const struct {
        _editMethod method;
        MetaItem::type type;
        ItemSet<MetaItem>& items;
    } kinds[] = {{EM_BODY, MetaItem::MIT_BODY, bodies}, {EM_IMAGE, MetaItem::MIT_IMAGE, images}};
    // acceptRotate and translateSelection work on the selection, so each kind is selected in turn.
    // This replaces the selection the document had. A zero angle changes nothing in acceptRotate,
    // and the offset is still applied.
    for (const auto& kind : kinds) {
        if (kind.items.empty())
            continue;
        doc->selectItems(kind.items, ST_REPLACE, kind.type);
        acceptRotate(doc, kind.method, 0, origin, angle);
        doc->translateSelection(kind.method, position);
    }
    placeUnsupportedJoints(doc, position, angle, scale, flip);
}
