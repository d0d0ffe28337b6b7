#include "document/massPieces.h"

#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "geometry/Shape.h"
#include "items/AddressSet.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <algorithm>
#include <mutex>
#include <vector>

void rebuildWhatReadingBuildsOtherwise(EditorDocument* doc, MetaBody* body)
{
    if (!body || !body->getB2Body())
        return;
    ItemSet<MetaFixture> fixtures;
    doc->getMetaFixturesForBody(body, fixtures);
    std::vector<b2Fixture*> pieces;
    for (MetaFixture* fixture : fixtures) {
        pieces.clear();
        fixture->getB2Fixtures(pieces);
        const float density = Shape::densityForEngine(fixture->getDensity());
        if (fixture->leftPiecesOutForMass()
            || std::any_of(pieces.begin(), pieces.end(), [density](b2Fixture* f) { return f->GetDensity() != density; }))
            doc->queueFixtureForReconstruction(fixture);
    }
}

namespace {
struct OpenEdits
{
    const EditorDocument* doc;
    int scopes;
    // In the order first edited, each once.
    std::vector<MetaBody*> bodies;
    AddressSet<MetaBody> noted;
};

// A scope opened on the GUI thread may be used by the script worker it waits for.
std::mutex s_mutex;
std::vector<OpenEdits> s_open;

OpenEdits* openOf(const EditorDocument* doc)
{
    for (OpenEdits& open : s_open)
        if (open.doc == doc)
            return &open;
    return nullptr;
}

// The bodies noted so far, taken (false when there is no scope); closing
// one scope, nothing unless it was the last, which is then gone.
bool takeBodies(const EditorDocument* doc, bool closing, std::vector<MetaBody*>& bodies)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    OpenEdits* open = openOf(doc);
    if (!open || (closing && --open->scopes > 0))
        return false;
    bodies = std::move(open->bodies);
    open->bodies.clear();
    open->noted.clear();
    if (closing)
        s_open.erase(s_open.begin() + (open - s_open.data()));
    return true;
}

void judge(EditorDocument* doc, const std::vector<MetaBody*>& bodies)
{
    if (bodies.empty())
        return;
    // The bodies' pieces hold their new densities, not yet judged.
    RemovalBatchScope::settle(doc->getWorld());
    for (MetaBody* body : bodies)
        if (doc->validateMetaBody(body))
            rebuildWhatReadingBuildsOtherwise(doc, body);
}
} // namespace

void rebuildPiecesForDensity(EditorDocument* doc, MetaFixture* fixture)
{
    MetaBody* body = fixture->getBody();
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (OpenEdits* open = openOf(doc)) {
            if (body && open->noted.insert(body))
                open->bodies.push_back(body);
            return;
        }
    }
    // Shape::setDensity left the judgement to a batch open for the world.
    RemovalBatchScope::settle(doc->getWorld());
    rebuildWhatReadingBuildsOtherwise(doc, body);
}

DensityEdits::DensityEdits(EditorDocument* doc) : m_doc(doc), m_pieces(doc->getWorld())
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (OpenEdits* open = openOf(doc))
        open->scopes++;
    else
        s_open.push_back({doc, 1, {}, {}});
}

DensityEdits::~DensityEdits()
{
    std::vector<MetaBody*> bodies;
    if (takeBodies(m_doc, true, bodies))
        judge(m_doc, bodies);
}

bool DensityEdits::isOpen(const EditorDocument* doc)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return openOf(doc) != nullptr;
}

void DensityEdits::settle(EditorDocument* doc)
{
    std::vector<MetaBody*> bodies;
    takeBodies(doc, false, bodies);
    judge(doc, bodies);
}

void dropMassBeforeTypeChange(MetaBody* body, b2BodyType type, bool fixedRotation)
{
    if (b2Body* b = body->getB2Body())
        dropMassNotHeld(b, type, fixedRotation);
}

void rebuildPiecesForTypeChange(EditorDocument* doc, MetaBody* body)
{
    ItemSet<MetaFixture> fixtures;
    doc->getMetaFixturesForBody(body, fixtures);
    for (MetaFixture* fixture : fixtures)
        doc->queueFixtureForReconstruction(fixture);
}
