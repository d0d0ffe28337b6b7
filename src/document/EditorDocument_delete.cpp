/*
 * Deletes fixtures, joints, images, samplers, objects and whole bodies from the document,
 * recording undo commands while command recording is on. The deleteSelected methods copy the
 * selection, open one macro and hand the items to the single deletions, which body_delete also
 * uses for what hangs on a body. A single deletion reads the item's ID, deselects it, pushes its
 * command, clears the document's references and then frees it. That order matters: the command is
 * built from an intact item, undo runs the steps backwards, and a list that kept the pointer would
 * lead to freed memory.
 */
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/unattendedScripts.h"
#include "document/DeleteCommands.h"
#include "document/bodySleepState.h"
#include "document/massPieces.h"
#include "geometry/RemovalBatch.h"
#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/ItemOrder.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QUndoStack>

#include <algorithm>
#include <cassert>
#include <climits>
#include <map>
#include <vector>

namespace {
// The selected vertices of one fixture, ascending.
std::vector<MetaVertex> selectedVerticesOf(const std::set<MetaVertex>& selection, MetaFixture* fixture)
{
    std::vector<MetaVertex> out;
    // This relies on vertices being ordered by fixture first and index second. INT_MIN sorts
    // before every real index, so the walk starts at the fixture's lowest selected vertex and ends
    // at the first vertex of another fixture. The result is a copy, so callers may erase from the
    // selection while looping over it.
    for (auto it = selection.lower_bound(MetaVertex(fixture, INT_MIN)); it != selection.end() && it->fixture == fixture;
         ++it)
        out.push_back(*it);
    return out;
}

// Uses find rather than operator[], so that a body without an entry does not gain an empty one;
// the result is then 0. A set emptied here stays in the map until clearReferencesToBody erases the
// body's entry.
template <typename T>
int eraseFromBodySet(std::map<MetaBody*, ItemSet<T>>& byBody, T* item, MetaBody* body)
{
    auto it = byBody.find(body);
    return it == byBody.end() ? 0 : (int)it->second.erase(item);
}

// The singular serves for 0 and 1: a count of 1 gives "delete 1 body", 3 gives "delete 3 bodies".
QString deleteMacroText(size_t count, const char* singular, const char* plural)
{
    return QObject::tr("delete %1 %2").arg(count).arg(QObject::tr(count <= 1 ? singular : plural));
}

// Fixtures to delete, the last made first. Undo makes them again in the
// reverse order of their deletion: so they come back in the order they were
// made, which is the order the engine lists a body's fixtures in, sums their
// mass in and the exports write them in.
template <typename T, typename Items>
std::vector<T*> lastMadeFirst(const Items& items)
{
    std::vector<T*> list;
    for (MetaItem* item : items)
        list.push_back(itemOfKind<T>(item));
    sortInItemOrder(list);
    std::reverse(list.begin(), list.end());
    return list;
}

// Joints to delete, the gear joints first and each part in the order given:
// deleting a joint deletes its gears, which a later turn would meet freed.
template <typename Items>
std::vector<MetaJoint*> gearJointsFirst(const Items& items)
{
    std::vector<MetaJoint*> joints;
    for (MetaItem* item : items)
        joints.push_back(itemOfKind<MetaJoint>(item));
    // With gears g1, g2 and other joints r1, r2, the list r1, g1, r2, g2 becomes g1, g2, r1, r2. A
    // plain partition could shuffle each part, and the recorded steps would then no longer follow
    // the given order.
    std::stable_partition(joints.begin(), joints.end(),
                          [](MetaJoint* joint) { return joint->getType() == e_gearJoint; });
    return joints;
}

// The joints that deleting these removes: each, and the gear joints on it.
size_t countJointsDeletedWith(EditorDocument* doc, const std::vector<MetaJoint*>& joints)
{
    // A set, because a gear joint can be reached twice: once as an item of the list and once
    // through a joint it hangs on. A joint and its gear both in the list count as 2, not 3.
    ItemSet<MetaJoint> removed;
    for (MetaJoint* joint : joints) {
        removed.insert(joint);
        for (MetaJoint* gear : doc->getGearItemsOfJoint(joint))
            removed.insert(gear);
    }
    return removed.size();
}
} // namespace

// ---- reference clearing

void EditorDocument::deselectForDeletion(MetaItem* item, ItemSet<MetaItem>& selection)
{
    // An unselected item returns here, before a command is made. This is why the deletions can
    // deselect an item early and the clearReferencesTo methods can ask again without recording a
    // second deselection.
    if (!selection.count(item))
        return;
    if (g_enableCommandRecording) {
        // Execution is off while the command is constructed, since the erase below changes the
        // selection directly, with or without recording.
        ExecutionOff executionOff;
        constructCommand_DeselectItem(item);
    }
    selection.erase(item);
    // The sets share one type, so the address tells which one was passed. A change to the fixture
    // selection alone moves the filter revision on.
    if (&selection == &m_selection.fixtures)
        g_fixtureFilterRevision++;
}

// The vertex form of deselectForDeletion, with the same early return that keeps a repeated call
// from recording anything.
void EditorDocument::deselectVertexForDeletion(MetaVertex vertex)
{
    if (!m_selection.vertices.count(vertex))
        return;
    if (g_enableCommandRecording) {
        ExecutionOff executionOff;
        constructCommand_DeselectVertex(vertex);
    }
    m_selection.vertices.erase(vertex);
}

// The second erase comes after the notification, so the vertex is unselected on return whatever
// the handlers did to the selection meanwhile.
void EditorDocument::clearReferencesToVertex(MetaVertex vertex)
{
    deselectVertexForDeletion(vertex);
    onMetaVertexInvalidated(vertex);
    m_selection.vertices.erase(vertex);
}

// Needs a live fixture that still has its body and its Box2D pieces, because both are asked for
// here. So it must run before clearFixtures and before the delete, and after the caller has read
// the fixture's ID, which is looked up through the items forgotten here.
void EditorDocument::clearReferencesToFixture(MetaFixture* fixture)
{
    for (const MetaVertex& v : selectedVerticesOf(m_selection.vertices, fixture))
        clearReferencesToVertex(v);
    deselectForDeletion(fixture, m_selection.fixtures);
    m_items.allFixtures.erase(fixture);
    m_items.fixtures.forget(fixture);
    removeMetaFixtureFromBody(fixture, fixture->getBody());
    m_rebuild.queue.erase(fixture);
    onMetaItemInvalidated(fixture);
    m_rebuild.invalid.erase(fixture);
    // Entries left behind would map live Box2D fixtures to a freed item.
    std::vector<b2Fixture*> pieces;
    fixture->getB2Fixtures(pieces);
    for (b2Fixture* f : pieces)
        m_rebuild.pieceOwners.erase(f);
}

// Drops the body's whole entry in each per-body map. body_delete has emptied those sets by then;
// dropping an entry earlier would hide the items that still have to be deleted with the body.
void EditorDocument::clearReferencesToBody(MetaBody* body)
{
    deselectForDeletion(body, m_selection.bodies);
    m_items.bodies.forget(body);
    m_items.fixturesOfBody.erase(body);
    m_items.jointItems.byBody.erase(body);
    m_items.imageItems.byBody.erase(body);
    m_items.samplerItems.byBody.erase(body);
    onMetaItemInvalidated(body);
    // firstBody is a plain pointer beside the selection set, so erasing the body from the set does
    // not reset it.
    if (m_selection.firstBody == body)
        m_selection.firstBody = nullptr;
}

// Leaves the per-body sets and the scene's joint set alone; deleteJointItem clears those itself
// afterwards.
void EditorDocument::clearReferencesToJoint(MetaJoint* joint)
{
    deselectForDeletion(joint, m_selection.joints);
    m_items.joints.forget(joint);
    onMetaItemInvalidated(joint);
}

// Unlike the joint version, this also takes the image out of the scene's list and its body's set,
// so the caller has only the delete left to do. The image must still know its body here.
void EditorDocument::clearReferencesToImage(MetaImage* image)
{
    deselectForDeletion(image, m_selection.images);
    removeImageFromScene(image);
    m_items.images.forget(image);
    removeMetaImageFromBody(image, image->getBody());
    onMetaItemInvalidated(image);
}

void EditorDocument::clearReferencesToSampler(MetaSampler* sampler)
{
    deselectForDeletion(sampler, m_selection.samplers);
    removeSamplerFromScene(sampler);
    m_items.samplers.forget(sampler);
    removeMetaSamplerFromBody(sampler, sampler->getBody());
    onMetaItemInvalidated(sampler);
}

// ---- container removal

namespace {
// The engine wakes both bodies of a joint it destroys. In the editing world
// the awake flag is a saved setting, which the undo of a deletion could not
// give back: the bodies stay as they were, velocities and all.
void destroyJointKeepingAwakeFlags(b2World* world, b2Joint* joint)
{
    // Bodies and states are fetched before DestroyJoint, which frees the joint and may wake them.
    // Each state is written back only if it really changed.
    b2Body* a = joint->GetBodyA();
    b2Body* b = joint->GetBodyB();
    const BodySleepState stateA = sleepStateOf(a);
    const BodySleepState stateB = sleepStateOf(b);
    world->DestroyJoint(joint);
    if (!sameSleepState(sleepStateOf(a), stateA))
        setSleepState(a, stateA);
    if (!sameSleepState(sleepStateOf(b), stateB))
        setSleepState(b, stateB);
}
} // namespace

// DestroyBody also destroys the fixtures and joints still attached to the body, so body_delete
// removes their items first, while those can still let go of their engine parts. The pointer is
// reset because the item lives on until the caller deletes it.
void EditorDocument::removeBodyFromScene(MetaBody* body)
{
    m_items.allBodies.erase(body);
    RemovalBatchScope::settle(m_world);
    if (body->getB2Body()) {
        m_world->DestroyBody(body->getB2Body());
        body->setB2Body(nullptr);
    }
}

// The item leaves the scene's set even when it has no engine joint. Otherwise the engine joint is
// destroyed while both of its bodies still exist, as their sleep states are read and restored
// around it.
void EditorDocument::removeJointFromScene(MetaJoint* joint)
{
    m_items.jointItems.all.erase(joint);
    if (joint->getB2Joint()) {
        destroyJointKeepingAwakeFlags(m_world, joint->getB2Joint());
        joint->setB2Joint(nullptr);
    }
}

void EditorDocument::removeImageFromScene(MetaImage* image)
{
    // This list is a vector, so remove and erase close the gap and keep the other images in their
    // order. An image that is not listed changes nothing.
    std::vector<MetaImage*>& all = m_items.imageItems.all;
    all.erase(std::remove(all.begin(), all.end(), image), all.end());
}

void EditorDocument::removeSamplerFromScene(MetaSampler* sampler)
{
    m_items.samplerItems.all.erase(sampler);
}

int EditorDocument::removeMetaFixtureFromBody(MetaFixture* fixture, MetaBody* body)
{
    return eraseFromBodySet(m_items.fixturesOfBody, fixture, body);
}

int EditorDocument::removeMetaJointFromBody(MetaJoint* joint, MetaBody* body)
{
    return eraseFromBodySet(m_items.jointItems.byBody, joint, body);
}

int EditorDocument::removeMetaImageFromBody(MetaImage* image, MetaBody* body)
{
    return eraseFromBodySet(m_items.imageItems.byBody, image, body);
}

int EditorDocument::removeMetaSamplerFromBody(MetaSampler* sampler, MetaBody* body)
{
    return eraseFromBodySet(m_items.samplerItems.byBody, sampler, body);
}

// ---- single deletions

bool EditorDocument::fixture_delete(MetaFixture* fixture)
{
    // Null returns false with nothing changed. Otherwise the fixture is freed on return, and the
    // caller must not use the pointer again.
    if (!fixture)
        return false;
    const unsigned long bodyId = getIDOfBody(fixture->getBody());
    const unsigned long fixtureId = getIDOfFixture(fixture);
    assert(bodyId && "bodyId");
    assert(fixtureId && "fixtureId");
    // Joins the vertex and fixture deselections and the deletion into one undo step; inside a
    // larger deletion it nests in that one's macro.
    NestedMacro macro(m_undo.stack(), QObject::tr("delete 1 fixture"), g_enableCommandRecording);
    // Every vertex, selected or not: the views may hold any of them.
    for (int i = 0; i < fixture->getNumVertices(); i++)
        clearReferencesToVertex(MetaVertex(fixture, i));
    deselectForDeletion(fixture, m_selection.fixtures);
    // Pushed after the deselections, so that undo has the fixture back before it selects it again,
    // and before the references go, while the fixture still has its ID, body and shapes.
    if (g_enableCommandRecording)
        pushCommand(new DeleteFixtureCommand(this, bodyId, (unsigned long)fixtureId, fixture));
    // The map entries go before the Box2D fixtures they name.
    clearReferencesToFixture(fixture);
    // Kept aside because the fixture is freed before its body is looked at again below.
    MetaBody* body = fixture->getBody();
    for (int i = 0; i < fixture->getNumShapes(); i++)
        fixture->getShape(i)->clearFixtures();
    delete fixture;
    // The body is judged as a whole: without this one, the engine may hold
    // the pieces another left out, as reading the saved scene would.
    if (Shape::anyLeavesPiecesOut())
        rebuildWhatReadingBuildsOtherwise(this, body);
    reportProgress();
    return true;
}

// Pushes no command, so undo knows of the removal only if the caller records it. The owner entries
// are erased first, while getPieces can still list the pieces that clearFixtures takes away.
void EditorDocument::removeShapeUnrecorded(MetaFixture* fixture, int index)
{
    Shape* shape = fixture->getShape(index);
    for (b2Fixture* piece : shape->getPieces())
        m_rebuild.pieceOwners.erase(piece);
    shape->clearFixtures();
    fixture->removeShape(index);
}

bool EditorDocument::image_delete(MetaImage* image)
{
    if (!scriptMayAct("delete"))
        return false;
    if (!image)
        return false;
    const unsigned long id = getIDOfImage(image);
    assert(id && "imageId");
    NestedMacro macro(m_undo.stack(), QObject::tr("delete 1 image"), g_enableCommandRecording);
    deselectForDeletion(image, m_selection.images);
    if (g_enableCommandRecording)
        pushCommand(new DeleteImageCommand(this, id, image));
    // Finds the image deselected already and does the rest: scene list, ID, body set and
    // notification. The ID was read above because it is forgotten here.
    clearReferencesToImage(image);
    delete image;
    return true;
}

bool EditorDocument::sampler_delete(MetaSampler* sampler)
{
    if (!scriptMayAct("delete"))
        return false;
    if (!sampler)
        return false;
    const unsigned long id = getIDOfSampler(sampler);
    assert(id && "samplerId");
    NestedMacro macro(m_undo.stack(), QObject::tr("delete 1 sampler"), g_enableCommandRecording);
    deselectForDeletion(sampler, m_selection.samplers);
    if (g_enableCommandRecording)
        pushCommand(new DeleteSamplerCommand(this, id, sampler));
    // The sampler leaves the scene's set and its body's set here, before its textures are released
    // and it is freed.
    clearReferencesToSampler(sampler);
    sampler->releaseTextures();
    delete sampler;
    return true;
}

bool EditorDocument::object_delete(MetaObject* object)
{
    if (!scriptMayAct("delete"))
        return false;
    if (!object)
        return false;
    const unsigned long id = getIDOfObject(object);
    assert(id && "objectId");
    deselectForDeletion(object, m_selection.objects);
    // The command is given the object's JSON values rather than the object, so they are written
    // while the object still has its ID and its place in the document.
    if (g_enableCommandRecording)
        pushCommand(new DeleteObjectCommand(this, id, object->writeToInternalJsonValues(this, QString(), true)));
    m_items.objects.forget(object);
    onMetaItemInvalidated(object);
    m_items.objectItems.all.erase(object);
    // The destructor returns the sub-scene to the cache.
    delete object;
    return true;
}

// A Box2D gear joint refers to two other joints and must not outlive either, so the gears on this
// joint are deleted before it.
bool EditorDocument::joint_delete(MetaJoint* joint)
{
    if (!scriptMayAct("delete"))
        return false;
    if (!joint)
        return false;
    // Recorded first, so that undo gives the joint back before its gears.
    for (MetaJoint* gear : getGearItemsOfJoint(joint))
        deleteJointItem(gear);
    deleteJointItem(joint);
    return true;
}

// Deletes this one joint and does not look for gears on it; joint_delete has dealt with those
// first. The joint is freed last, because its bodies and its engine joint are still asked for on
// the way.
void EditorDocument::deleteJointItem(MetaJoint* joint)
{
    const unsigned long id = getIDOfJoint(joint);
    assert(id && "jointId");
    deselectForDeletion(joint, m_selection.joints);
    if (g_enableCommandRecording)
        pushCommand(new DeleteJointCommand(this, id, joint));
    clearReferencesToJoint(joint);
    removeMetaJointFromBody(joint, joint->getBodyA());
    removeMetaJointFromBody(joint, joint->getBodyB());
    removeJointFromScene(joint);
    delete joint;
}

// Takes the joints first, then fixtures, images and samplers, and the body last. Undo runs the
// other way: the body returns first and the joints last, when their bodies' contents are back.
bool EditorDocument::body_delete(MetaBody* body)
{
    if (!body)
        return false;
    const unsigned long id = getIDOfBody(body);
    assert(id && "bodyId");
    // Copies: each deletion changes the body's sets. In item order, so that
    // the recorded steps are the same on every run.
    ItemSet<MetaItem> items;
    getMetaJointsForBody(body, items);
    for (MetaJoint* joint : gearJointsFirst(items))
        joint_delete(joint);
    // The set still holds pointers to the joints just freed, so it is emptied before the next kind
    // is collected.
    items.clear();
    getMetaFixturesForBody(body, items);
    {
        // The batch covers the fixtures alone and closes with this block, well before the body
        // itself is destroyed.
        RemovalBatchScope removals(m_world);
        for (MetaFixture* fixture : lastMadeFirst<MetaFixture>(items))
            fixture_delete(fixture);
    }
    items.clear();
    getMetaImagesForBody(body, items);
    for (MetaItem* item : items)
        image_delete(itemOfKind<MetaImage>(item));
    items.clear();
    getMetaSamplersForBody(body, items);
    for (MetaItem* item : items)
        sampler_delete(itemOfKind<MetaSampler>(item));

    deselectForDeletion(body, m_selection.bodies);
    // Recorded after the contents' commands, so that undo makes the body before anything that
    // belongs to it.
    if (g_enableCommandRecording)
        pushCommand(new DeleteBodyCommand(this, id, body));
    clearReferencesToBody(body);
    removeBodyFromScene(body);
    delete body;
    return true;
}

// ---- deleting the selection

void EditorDocument::deleteSelectedBodies()
{
    // A copy, because body_delete erases from the selection as it goes.
    const std::vector<MetaItem*> copy = inItemOrder(m_selection.bodies);
    ExecutionOff executionOff;
    {
        NestedMacro macro(m_undo.stack(), deleteMacroText(copy.size(), "body", "bodies"), g_enableCommandRecording);
        // All bodies are deselected before the first is deleted, so undo brings every body back
        // before it selects any. Without recording, body_delete deselects each in its turn.
        if (g_enableCommandRecording) {
            for (MetaItem* item : copy)
                deselectForDeletion(item, m_selection.bodies);
        }
        for (MetaItem* item : copy)
            body_delete(itemOfKind<MetaBody>(item));
    }
    assert(m_selection.bodies.empty() && "m_selection.bodies.empty()");
    generateMetaItemTrees();
}

void EditorDocument::deleteSelectedFixtures()
{
    const std::vector<MetaItem*> copy = inItemOrder(m_selection.fixtures);
    ExecutionOff executionOff;
    {
        NestedMacro macro(m_undo.stack(), deleteMacroText(copy.size(), "fixture", "fixtures"),
                          g_enableCommandRecording);
        // The selected vertices are let go along with their fixtures, ahead of all deletions, so
        // their deselections too are undone only once the fixtures exist again.
        if (g_enableCommandRecording) {
            for (MetaItem* item : copy) {
                for (const MetaVertex& v : selectedVerticesOf(m_selection.vertices, itemOfKind<MetaFixture>(item)))
                    clearReferencesToVertex(v);
                deselectForDeletion(item, m_selection.fixtures);
            }
        }
        // Declared after the macro, so the batch ends before the macro closes, and both end before
        // the trees are generated.
        RemovalBatchScope removals(m_world);
        for (MetaFixture* fixture : lastMadeFirst<MetaFixture>(copy))
            fixture_delete(fixture);
    }
    assert(m_selection.fixtures.empty() && "m_selection.fixtures.empty()");
    generateMetaItemTrees();
}

void EditorDocument::deleteSelectedJoints()
{
    const std::vector<MetaItem*> copy = inItemOrder(m_selection.joints);
    // Worked out before anything is deleted, since both the sorting and the count in the step's
    // name read the joints.
    const std::vector<MetaJoint*> joints = gearJointsFirst(copy);
    ExecutionOff executionOff;
    {
        // The step names the gear joints that go with their joints too.
        NestedMacro macro(m_undo.stack(), deleteMacroText(countJointsDeletedWith(this, joints), "joint", "joints"),
                          g_enableCommandRecording);
        if (g_enableCommandRecording) {
            for (MetaItem* item : copy)
                deselectForDeletion(item, m_selection.joints);
        }
        for (MetaJoint* joint : joints)
            joint_delete(joint);
    }
    assert(m_selection.joints.empty() && "m_selection.joints.empty()");
    generateMetaItemTrees();
}

void EditorDocument::deleteSelectedImages()
{
    // The same course as for bodies: image_delete shrinks the selection, so the loops run over a
    // copy.
    const std::vector<MetaItem*> copy = inItemOrder(m_selection.images);
    ExecutionOff executionOff;
    {
        NestedMacro macro(m_undo.stack(), deleteMacroText(copy.size(), "image", "images"), g_enableCommandRecording);
        if (g_enableCommandRecording) {
            for (MetaItem* item : copy)
                deselectForDeletion(item, m_selection.images);
        }
        for (MetaItem* item : copy)
            image_delete(itemOfKind<MetaImage>(item));
    }
    assert(m_selection.images.empty() && "m_selection.images.empty()");
    generateMetaItemTrees();
}

void EditorDocument::deleteSelectedSamplers()
{
    const std::vector<MetaItem*> copy = inItemOrder(m_selection.samplers);
    ExecutionOff executionOff;
    {
        NestedMacro macro(m_undo.stack(), deleteMacroText(copy.size(), "sampler", "samplers"),
                          g_enableCommandRecording);
        if (g_enableCommandRecording) {
            for (MetaItem* item : copy)
                deselectForDeletion(item, m_selection.samplers);
        }
        // Each sampler_delete opens a macro of its own, which nests in the one above.
        for (MetaItem* item : copy)
            sampler_delete(itemOfKind<MetaSampler>(item));
    }
    assert(m_selection.samplers.empty() && "m_selection.samplers.empty()");
    generateMetaItemTrees();
}

void EditorDocument::deleteSelectedObjects()
{
    const std::vector<MetaItem*> copy = inItemOrder(m_selection.objects);
    ExecutionOff executionOff;
    {
        // object_delete opens no macro itself, so this one makes a single step of all the
        // deselections and deletions.
        NestedMacro macro(m_undo.stack(), deleteMacroText(copy.size(), "object", "objects"), g_enableCommandRecording);
        if (g_enableCommandRecording) {
            for (MetaItem* item : copy)
                deselectForDeletion(item, m_selection.objects);
        }
        for (MetaItem* item : copy)
            object_delete(itemOfKind<MetaObject>(item));
    }
    assert(m_selection.objects.empty() && "m_selection.objects.empty()");
    generateMetaItemTrees();
}
