#include "document/EditorDocument.h"
#include "document/EngineItemHints.h"

#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <iterator>
#include <vector>

namespace {

b2AABB emptyBox()
{
    b2AABB box;
    box.lowerBound.Set(FLT_MAX, FLT_MAX);
    box.upperBound.Set(-FLT_MAX, -FLT_MAX);
    return box;
}

// An empty (lower above upper) or non-finite part is left out, so the box
// never takes on the reset bounds of an item without extent.
bool grow(b2AABB& box, const b2AABB& part)
{
    if (!part.IsValid())
        return false;
    box.lowerBound = b2Min(box.lowerBound, part.lowerBound);
    box.upperBound = b2Max(box.upperBound, part.upperBound);
    return true;
}

template <typename T, typename U>
void add(std::vector<T*>& out, U* item)
{
    out.push_back(item);
}

template <typename T, typename U>
void add(ItemSet<T>& out, U* item)
{
    out.insert(item);
}

// A set is finished as it fills; a vector of one kind is put in item order
// and loses its repeats.
template <typename T>
int finished(ItemSet<T>& out)
{
    return (int)out.size();
}

template <typename T>
int finished(std::vector<T*>& out)
{
    sortInItemOrder(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return (int)out.size();
}

// Box2D query callback: every reported engine fixture that belongs to a
// fixture item goes into out; the query is never cut short. The pieces of
// one item come one after another more often than not, so an item is added
// only when it is not the last one added.
template <typename Out>
class FixtureItemQuery : public b2QueryCallback
{
public:
    FixtureItemQuery(EditorDocument* doc, Out* out) : m_doc(doc), m_out(out) {}
    bool ReportFixture(b2Fixture* fixture) override
    {
        MetaFixture* item = m_doc->getMetaFixtureForb2Fixture(fixture);
        if (item && item != m_last) {
            add(*m_out, item);
            m_last = item;
        }
        return true;
    }

private:
    EditorDocument* m_doc;
    Out* m_out;
    MetaFixture* m_last = nullptr;
};

template <typename Items, typename Out>
int boxedItemsInAABB(const Items& items, const b2AABB& box, Out& out, bool refresh)
{
    for (auto* item : items) {
        if (refresh)
            item->updateVerts();
        // Touching boxes overlap.
        if (b2TestOverlap(item->getAABB(), box))
            add(out, item);
    }
    return (int)out.size();
}

// The engine's body list is walked rather than the item set: its bodies lie
// together in memory, so a query costs little more than reading every body's
// position once. A body's item comes from its hint (EngineItemHints.h).
template <typename Out>
int bodiesInAABB(b2World* world, const ItemSet<MetaBody>& items, const b2AABB& box, Out& out, float margin)
{
    if (!world)
        return finished(out);
    const b2Vec2 lo = box.lowerBound - b2Vec2(margin, margin);
    const b2Vec2 hi = box.upperBound + b2Vec2(margin, margin);
    std::vector<b2Body*> unhinted;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        const b2Vec2 p = body->GetPosition();
        if (!(lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y))
            continue;
        if (MetaBody* item = hintedBody(items, body))
            add(out, item);
        else
            unhinted.push_back(body);
    }
    if (unhinted.empty())
        return finished(out);
    setBodyHints(items);
    for (b2Body* body : unhinted) {
        if (MetaBody* item = hintedBody(items, body))
            add(out, item);
    }
    return finished(out);
}

// Outlines the engine could not take may have no engine fixtures to be found
// by: their edges are tested against the box grown by the shapes' radius.
template <typename Out>
void invalidFixturesInAABB(const ItemSet<MetaFixture>& invalid, const b2AABB& box, Out& out)
{
    for (MetaFixture* fixture : invalid) {
        float radius = 0;
        for (int i = 0; i < fixture->getNumShapes(); i++) {
            if (Shape* shape = fixture->getShape(i))
                radius = std::max(radius, shape->getRadius());
        }
        const b2Vec2 lo = box.lowerBound - b2Vec2(radius, radius);
        const b2Vec2 hi = box.upperBound + b2Vec2(radius, radius);
        const int n = fixture->getNumVertices();
        for (int i = 0; i < n; i++) {
            const b2Vec2 a = fixture->getVertexWorldPosition_simple(i);
            const b2Vec2 b = fixture->getVertexWorldPosition_simple((i + 1) % n);
            const bool misses = (a.x < lo.x && b.x < lo.x) || (a.y < lo.y && b.y < lo.y)
                                || (a.x > hi.x && b.x > hi.x) || (a.y > hi.y && b.y > hi.y);
            if (!misses) {
                add(out, fixture);
                break;
            }
        }
    }
}

// Stage one by outline edges, stage two through the engine's broad phase,
// whose fattened boxes may report fixtures near the box.
template <typename Out>
int fixturesInAABB(EditorDocument* doc, b2World* world, const ItemSet<MetaFixture>& invalid, const b2AABB& box,
                   Out& out)
{
    invalidFixturesInAABB(invalid, box, out);
    if (world) {
        FixtureItemQuery<Out> callback(doc, &out);
        world->QueryAABB(&callback, box);
    }
    return finished(out);
}

} // namespace

// ---- scene extent

bool EditorDocument::getWorldAABB(b2AABB& box, bool reset)
{
    if (reset)
        box = emptyBox();
    if (!m_world)
        return false;
    bool found = false;
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        const b2Vec2 p = body->GetPosition();
        grow(box, b2AABB{p, p});
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            for (int i = 0; i < fixture->GetShape()->GetChildCount(); i++) {
                // A disabled body has no broad-phase proxies to read a box from.
                b2AABB part;
                if (body->IsEnabled())
                    part = fixture->GetAABB(i);
                else
                    fixture->GetShape()->ComputeAABB(&part, body->GetTransform(), i);
                found = grow(box, part) || found;
            }
        }
    }
    for (MetaImage* image : m_items.imageItems.all)
        found = grow(box, image->getAABB()) || found;
    for (MetaJoint* joint : m_items.jointItems.all)
        found = grow(box, joint->getAABB()) || found;
    for (MetaSampler* sampler : m_items.samplerItems.all)
        found = grow(box, sampler->getAABB()) || found;
    for (MetaObject* object : m_items.objectItems.all)
        found = grow(box, object->getAABB()) || found;
    return found;
}

bool EditorDocument::getWorldAABB_imagesOnly(b2AABB& box, bool reset)
{
    if (reset)
        box = emptyBox();
    if (!m_world)
        return false;
    bool found = false;
    for (MetaImage* image : m_items.imageItems.all)
        found = grow(box, image->getAABB()) || found;
    return found;
}

// ---- box queries

int EditorDocument::getBodiesInAABB(b2AABB box, ItemSet<MetaItem>& out, float margin)
{
    return bodiesInAABB(m_world, m_items.allBodies, box, out, margin);
}

int EditorDocument::getBodiesInAABB(b2AABB box, ItemSet<MetaBody>& out, float margin)
{
    return bodiesInAABB(m_world, m_items.allBodies, box, out, margin);
}

int EditorDocument::getBodiesInAABB(b2AABB box, std::vector<MetaBody*>& out, float margin)
{
    return bodiesInAABB(m_world, m_items.allBodies, box, out, margin);
}

int EditorDocument::getFixturesInAABB(b2AABB box, ItemSet<MetaItem>& out)
{
    return fixturesInAABB(this, m_world, m_rebuild.invalid, box, out);
}

int EditorDocument::getFixturesInAABB(b2AABB box, ItemSet<MetaFixture>& out)
{
    return fixturesInAABB(this, m_world, m_rebuild.invalid, box, out);
}

int EditorDocument::getFixturesInAABB(b2AABB box, std::vector<MetaFixture*>& out)
{
    return fixturesInAABB(this, m_world, m_rebuild.invalid, box, out);
}

int EditorDocument::getJointsInAABB(b2AABB, ItemSet<MetaItem>& out, float)
{
    out.insert(m_items.jointItems.all.begin(), m_items.jointItems.all.end());
    return (int)out.size();
}

int EditorDocument::getJointsInAABB(b2AABB, ItemSet<MetaJoint>& out, float)
{
    out.insert(m_items.jointItems.all.begin(), m_items.jointItems.all.end());
    return (int)out.size();
}

int EditorDocument::getImagesInAABB(b2AABB box, std::vector<MetaImage*>& out)
{
    return boxedItemsInAABB(m_items.imageItems.all, box, out, true);
}

int EditorDocument::getImagesInAABB(b2AABB box, ItemSet<MetaItem>& out)
{
    return boxedItemsInAABB(m_items.imageItems.all, box, out, true);
}

int EditorDocument::getImagesInAABB(b2AABB box, ItemSet<MetaImage>& out)
{
    return boxedItemsInAABB(m_items.imageItems.all, box, out, true);
}

int EditorDocument::getSamplersInAABB(b2AABB box, std::vector<MetaSampler*>& out)
{
    return boxedItemsInAABB(m_items.samplerItems.all, box, out, true);
}

int EditorDocument::getSamplersInAABB(b2AABB box, ItemSet<MetaItem>& out)
{
    return boxedItemsInAABB(m_items.samplerItems.all, box, out, true);
}

int EditorDocument::getSamplersInAABB(b2AABB box, ItemSet<MetaSampler>& out)
{
    return boxedItemsInAABB(m_items.samplerItems.all, box, out, true);
}

int EditorDocument::getObjectsInAABB(b2AABB box, std::vector<MetaObject*>& out)
{
    return boxedItemsInAABB(m_items.objectItems.all, box, out, false);
}

int EditorDocument::getObjectsInAABB(b2AABB box, ItemSet<MetaItem>& out)
{
    return boxedItemsInAABB(m_items.objectItems.all, box, out, false);
}

int EditorDocument::getObjectsInAABB(b2AABB box, ItemSet<MetaObject>& out)
{
    return boxedItemsInAABB(m_items.objectItems.all, box, out, true);
}

// ---- relations

MetaFixture* EditorDocument::getMetaFixtureNForBody(MetaBody* body, int n)
{
    auto it = m_items.fixturesOfBody.find(body);
    if (it == m_items.fixturesOfBody.end() || n < 0 || n >= (int)it->second.size())
        return nullptr;
    return *std::next(it->second.begin(), n);
}

int EditorDocument::getAllVertices(std::set<MetaVertex>& out)
{
    for (MetaFixture* fixture : m_items.allFixtures) {
        for (int i = 0; i < fixture->getNumVertices(); i++)
            out.insert(MetaVertex(fixture, i));
    }
    return (int)out.size();
}
