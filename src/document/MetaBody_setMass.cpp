// MetaBody::setMass works through the document's recorded density setter.
#include "items/MetaBody.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "document/massPieces.h"
#include "geometry/RemovalBatch.h"
#include "items/MetaFixture.h"

bool MetaBody::hasMassToSet()
{
    if (!m_b2Body)
        return false;
    RemovalBatchScope::settle(m_b2Body->GetWorld());
    // A static or kinematic body has none; nor has a dynamic one whose pieces
    // all have density 0, even while it keeps mass data of its own.
    if (m_b2Body->GetMass() == 0)
        return false;
    for (const b2Fixture* piece = m_b2Body->GetFixtureList(); piece; piece = piece->GetNext()) {
        if (piece->GetDensity() > 0)
            return true;
    }
    return false;
}

void MetaBody::setMass(EditorDocument* doc, float mass)
{
    if (!hasMassToSet()) {
        g_log.log(LL_WARNING, QStringLiteral("body::setMass cannot adjust mass of bodies with no solid fixtures (%1)")
                                  .arg(doc->getNameOfBody(this)));
        return;
    }
    const float factor = mass / m_b2Body->GetMass();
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
