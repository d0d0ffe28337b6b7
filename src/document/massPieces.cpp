#include "document/massPieces.h"

#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <algorithm>
#include <vector>

void rebuildPiecesForDensity(EditorDocument* doc, MetaFixture* fixture)
{
    MetaBody* body = fixture->getBody();
    // Only a dynamic body's pieces have a mass.
    if (!body || !body->getB2Body() || body->getB2Body()->GetType() != b2_dynamicBody)
        return;
    // The density set in place stands where the engine held it and no piece
    // of the body was left out: a rebuild would leave none out either.
    std::vector<b2Fixture*> pieces;
    fixture->getB2Fixtures(pieces);
    const bool rebuild =
        std::any_of(pieces.begin(), pieces.end(),
                    [fixture](b2Fixture* f) { return f->GetDensity() != fixture->getDensity(); })
        || doc->anyFixtureOfBody(body, [](const MetaFixture* f) { return f->leftPiecesOutForMass(); });
    if (rebuild)
        doc->queueFixtureForReconstruction(fixture);
}

void dropMassBeforeTypeChange(MetaBody* body, b2BodyType type, bool fixedRotation)
{
    b2Body* b = body->getB2Body();
    if (!b || type != b2_dynamicBody || engineHoldsMassOfBody(b, fixedRotation))
        return;
    // The items keep their densities for the rebuild.
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        f->SetDensity(0);
}

void rebuildPiecesForTypeChange(EditorDocument* doc, MetaBody* body)
{
    ItemSet<MetaFixture> fixtures;
    doc->getMetaFixturesForBody(body, fixtures);
    for (MetaFixture* fixture : fixtures)
        doc->queueFixtureForReconstruction(fixture);
}
