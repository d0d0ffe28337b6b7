/*
 * Measures the centre of the current selection and moves the selection by a world-space step, one
 * branch per edit method. getSelectionCenter averages one point per selected item or vertex and
 * keeps the result in m_selection.center until centerDirty marks it stale. translateSelection
 * turns the step into the coordinates each kind is stored in, then hands the document's own
 * setters one item at a time, because the turned step or the target differs from item to item.
 * Both work on copies of the selection sets.
 */
#include "document/EditorDocument.h"

#include "app/kelpmath.h"
#include "document/ScriptCommand.h"
#include "document/itemTransforms.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QObject>

namespace {

// v in the frame of a body turned by angle.
b2Vec2 turnedBack(b2Vec2 v, float angle)
{
    // Turning by the negative angle undoes the body's own turn. For a body at a quarter turn, a
    // world step of (1, 0) comes out as (0, -1) in its frame.
    b2Mat33 rotation;
    setMat33Rotation(rotation, -angle);
    return b2Mul(rotation, v);
}

// The step in matrix form, since alterTransformOfFixtures and alterTransformOfVertices take a
// transform and not an offset.
b2Mat33 translation(b2Vec2 t)
{
    b2Mat33 m;
    setMat33Translation(m, t);
    return m;
}

// The reference point of one selected item in world coordinates; false for
// an item of another kind, which the centre does not count.
bool referencePoint(_editMethod method, MetaItem* item, b2Vec2& point)
{
    // Only the fixture's centre is put through its body's transform here; the other getters'
    // results are used as they come. When false is returned, point has not been written, so the
    // caller must neither add nor count it.
    switch (method) {
    case EM_FIXTURE:
        if (MetaFixture* fixture = qobject_cast<MetaFixture*>(item)) {
            point = b2Mul(fixture->getBody()->getB2Body()->GetTransform(), fixture->getCenter());
            return true;
        }
        return false;
    case EM_IMAGE:
        if (MetaImage* image = qobject_cast<MetaImage*>(item)) {
            point = image->getCenter_bodyOffset();
            return true;
        }
        return false;
    case EM_SAMPLER:
        if (MetaSampler* sampler = qobject_cast<MetaSampler*>(item)) {
            point = sampler->getCenter_bodyOffset();
            return true;
        }
        return false;
    case EM_OBJECT:
        if (MetaObject* object = qobject_cast<MetaObject*>(item)) {
            point = object->getCenter();
            return true;
        }
        return false;
    default:
        // Bodies and joints count every element.
        point = item->getCenter();
        return true;
    }
}

// The null for any other method doubles as the test for "cannot be translated": translateSelection
// leaves on it before opening a macro. QT_TR_NOOP only marks the texts; they are translated by the
// tr(text) call there.
const char* macroText(_editMethod method)
{
    switch (method) {
    case EM_BODY: return QT_TR_NOOP("translate bodies");
    case EM_FIXTURE: return QT_TR_NOOP("translate fixtures");
    case EM_VERTEX: return QT_TR_NOOP("translate vertices");
    case EM_JOINT: return QT_TR_NOOP("translate joints");
    case EM_IMAGE: return QT_TR_NOOP("translate images");
    case EM_SAMPLER: return QT_TR_NOOP("translate samplers");
    case EM_OBJECT: return QT_TR_NOOP("translate objects");
    default: return nullptr;
    }
}

// Images and samplers keep their centre in their body's frame when they have one.
template <class Item, class SetCentre>
void translateCentres(const ItemSet<MetaItem>& selection, b2Vec2 delta, SetCentre setCentre)
{
    // A copy, because the argument is the live selection and a setter that touched it would upset
    // the loop.
    const ItemSet<MetaItem> items = selection;
    for (MetaItem* item : items) {
        Item* placed = qobject_cast<Item*>(item);
        if (!placed)
            continue;
        b2Vec2 d = delta;
        // Only the rotation part q is applied: a step is a direction, so the body's position must
        // not enter it. For a body at a quarter turn, a step of (0, 2) becomes (2, 0).
        if (placed->getBody())
            d = b2MulT(placed->getBody()->getB2Body()->GetTransform().q, delta);
        ItemSet<MetaItem> one{placed};
        setCentre(one, placed->getCenter() + d);
    }
}

} // namespace

b2Vec2 EditorDocument::getSelectionCenter(_editMethod method)
{
    // A method without a dirty flag counts as clean; if it has no cached centre either, the answer
    // is (0, 0).
    const auto dirty = m_selection.centerDirty.find(method);
    if (dirty == m_selection.centerDirty.end() || !dirty->second) {
        const auto cached = m_selection.center.find(method);
        return cached == m_selection.center.end() ? b2Vec2(0, 0) : cached->second;
    }
    // Left dirty, so the first selection made later is measured.
    if (haveSelection(method) == 0)
        return b2Vec2(0, 0);

    b2Vec2 sum(0, 0);
    int count = 0;
    if (method == EM_VERTEX) {
        const std::set<MetaVertex> vertices = m_selection.vertices;
        // Every selected vertex weighs the same, so a fixture with three picked corners pulls the
        // centre three times as hard as one with a single corner.
        for (const MetaVertex& vertex : vertices) {
            sum += vertex.fixture->getVertexWorldPosition(vertex.index, g_identityTransform);
            count++;
        }
    } else {
        const ItemSet<MetaItem>* selection = nullptr;
        switch (method) {
        case EM_BODY: selection = &m_selection.bodies; break;
        case EM_FIXTURE: selection = &m_selection.fixtures; break;
        case EM_JOINT: selection = &m_selection.joints; break;
        case EM_IMAGE: selection = &m_selection.images; break;
        case EM_SAMPLER: selection = &m_selection.samplers; break;
        case EM_OBJECT: selection = &m_selection.objects; break;
        default: break;
        }
        const ItemSet<MetaItem> items = selection ? *selection : ItemSet<MetaItem>();
        for (MetaItem* item : items) {
            b2Vec2 point;
            if (!referencePoint(method, item, point))
                continue;
            sum += point;
            count++;
        }
    }
    // For one point the sum already is the centre, and for none the division must not happen.
    // Points (0, 0) and (4, 2) sum to (4, 2), times 0.5 gives (2, 1).
    if (count > 1)
        sum *= 1.0f / count;
    m_selection.center[method] = sum;
    m_selection.centerDirty[method] = false;
    return sum;
}

void EditorDocument::translateSelection(_editMethod method, b2Vec2 delta)
{
    if (delta.Length() == 0)
        return;
    const char* text = macroText(method);
    // An empty step would still wipe the redo history.
    if (!text || haveSelection(method) == 0)
        return;
    // Asked for the whole selection before the macro is opened, so a refused move changes no item
    // and leaves no undo step.
    if (!selectedOutlinesFitTranslation(this, method, delta))
        return;
    // Lives until the function returns, so whatever the cases below record is grouped as one step.
    NestedMacro macro(m_undo.stack(), QObject::tr(text), g_enableCommandRecording);
    const QString actionWord = QObject::tr("translation");

    switch (method) {
    case EM_BODY: {
        const ItemSet<MetaItem> bodies = m_selection.bodies;
        for (MetaItem* item : bodies) {
            MetaBody* body = qobject_cast<MetaBody*>(item);
            if (!body)
                continue;
            ItemSet<MetaItem> one{body};
            // A body's position is in world coordinates, so the step is added unturned.
            setPositionOfBodies(one, body->getB2Body()->GetPosition() + delta);
            // Their centres are in body coordinates; only their corners move.
            ItemSet<MetaItem> attached;
            getMetaImagesForBody(body, attached);
            getMetaSamplersForBody(body, attached);
            for (MetaItem* a : attached) {
                if (MetaImage* image = qobject_cast<MetaImage*>(a))
                    image->setVertsDirty();
                else if (MetaSampler* sampler = qobject_cast<MetaSampler*>(a))
                    sampler->setVertsDirty();
            }
        }
        break;
    }
    case EM_FIXTURE: {
        const ItemSet<MetaItem> fixtures = m_selection.fixtures;
        for (MetaItem* item : fixtures) {
            MetaFixture* fixture = qobject_cast<MetaFixture*>(item);
            if (!fixture)
                continue;
            ItemSet<MetaItem> one{fixture};
            // Fixtures on bodies with different angles need different matrices, hence one call per
            // fixture.
            const float angle = fixture->getBody()->getB2Body()->GetAngle();
            alterTransformOfFixtures(one, translation(turnedBack(delta, angle)), actionWord, false);
        }
        reconstructB2Fixtures();
        break;
    }
    case EM_VERTEX: {
        const std::set<MetaVertex> vertices = m_selection.vertices;
        for (const MetaVertex& vertex : vertices) {
            std::set<MetaVertex> one{vertex};
            const float angle = vertex.fixture->getBody()->getB2Body()->GetAngle();
            alterTransformOfVertices(one, translation(turnedBack(delta, angle)), actionWord, false);
        }
        // Comes after the last vertex, so it works from finished outlines and not from ones with
        // only some corners moved.
        reconstructB2Fixtures();
        break;
    }
    case EM_JOINT: {
        const ItemSet<MetaItem> joints = m_selection.joints;
        for (MetaItem* item : joints) {
            MetaJoint* joint = qobject_cast<MetaJoint*>(item);
            // Both anchors and both body angles are read from the b2Joint, so a joint without one
            // cannot be moved.
            if (!joint || !joint->getB2Joint())
                continue;
            ItemSet<MetaItem> one{joint};
            // Each set makes the b2Joint again: read it afresh for side B.
            b2Joint* j = joint->getB2Joint();
            // Each anchor is local to its own body. With A unturned and B at a quarter turn, a
            // step of (1, 0) adds (1, 0) on side 1 and (0, -1) on side 2.
            setAnchorOfJoints(one, getJointLocalAnchor(j, 1) + turnedBack(delta, j->GetBodyA()->GetAngle()), 1);
            j = joint->getB2Joint();
            setAnchorOfJoints(one, getJointLocalAnchor(j, 2) + turnedBack(delta, j->GetBodyB()->GetAngle()), 2);
        }
        break;
    }
    case EM_IMAGE:
        // v is the complete new centre, not an offset: translateCentres has already added the
        // step.
        translateCentres<MetaImage>(m_selection.images, delta, [this](ItemSet<MetaItem>& one, b2Vec2 v) {
            setCenterOfImages(one, v);
        });
        break;
    case EM_SAMPLER:
        translateCentres<MetaSampler>(m_selection.samplers, delta, [this](ItemSet<MetaItem>& one, b2Vec2 v) {
            setCenterOfSamplers(one, v);
        });
        break;
    case EM_OBJECT: {
        const ItemSet<MetaItem> objects = m_selection.objects;
        for (MetaItem* item : objects) {
            MetaObject* object = qobject_cast<MetaObject*>(item);
            if (!object)
                continue;
            ItemSet<MetaItem> one{object};
            setPositionOfObjects(one, object->getPosition() + delta);
        }
        break;
    }
    default:
        break;
    }
}
