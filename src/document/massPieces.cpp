#include "document/massPieces.h"

#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

void rebuildPiecesForDensity(EditorDocument* doc, MetaFixture* fixture)
{
    MetaBody* body = fixture->getBody();
    // Only a dynamic body's pieces have a mass.
    if (body && body->getB2Body() && body->getB2Body()->GetType() == b2_dynamicBody)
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
