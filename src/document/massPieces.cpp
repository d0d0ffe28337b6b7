#include "document/massPieces.h"

#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <algorithm>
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

void rebuildPiecesForDensity(EditorDocument* doc, MetaFixture* fixture)
{
    rebuildWhatReadingBuildsOtherwise(doc, fixture->getBody());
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
