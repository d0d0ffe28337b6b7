// MetaBody::setMass works through the document's recorded density setter.
#include "items/MetaBody.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "document/massPieces.h"
#include "geometry/RemovalBatch.h"
#include "items/MetaFixture.h"

void MetaBody::setMass(EditorDocument* doc, float mass)
{
    if (m_b2Body)
        RemovalBatchScope::settle(m_b2Body->GetWorld());
    const float currentMass = m_b2Body ? m_b2Body->GetMass() : 0;
    if (currentMass == 0) {
        g_log.log(LL_WARNING, QStringLiteral("body::setMass cannot adjust mass of bodies with no solid fixtures (%1)")
                                  .arg(doc->getNameOfBody(this)));
        return;
    }
    const float factor = mass / currentMass;
    // Every density set first, then the body judged and built once.
    DensityEdits edits(doc);
    ItemSet<MetaItem> fixtures;
    doc->getMetaFixturesForBody(this, fixtures);
    for (MetaItem* item : fixtures) {
        MetaFixture* fixture = qobject_cast<MetaFixture*>(item);
        if (!fixture || fixture->getDensity() == 0)
            continue;
        ItemSet<MetaItem> one{fixture};
        doc->setDensityOfFixtures(one, factor * fixture->getDensity());
    }
}
