// MetaBody::setMass works through the document's recorded density setter.
#include "items/MetaBody.h"

#include "app/Log.h"
#include "app/kelpmath.h"
#include "app/scriptnumber.h"
#include "document/EditorDocument.h"
#include "document/massPieces.h"
#include "geometry/RemovalBatch.h"
#include "items/MetaFixture.h"

#include <cfloat>
#include <cmath>
#include <vector>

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

namespace {
// The densities are scaled in double: the ratio of two floats far apart
// (1e10 over 1e-30) overflows a float where the densities it gives do not.
double scaledDensity(float density, float mass, float current)
{
    return double(density) * (double(mass) / double(current));
}

// The fixtures whose density setMass scales: those with one.
std::vector<MetaFixture*> solidFixtures(EditorDocument* doc, MetaBody* body)
{
    ItemSet<MetaItem> fixtures;
    doc->getMetaFixturesForBody(body, fixtures);
    std::vector<MetaFixture*> solid;
    for (MetaItem* item : fixtures) {
        MetaFixture* fixture = qobject_cast<MetaFixture*>(item);
        if (fixture && fixture->getDensity() != 0)
            solid.push_back(fixture);
    }
    return solid;
}
} // namespace

MetaBody::MassJudgement MetaBody::judgeMass(EditorDocument* doc, float mass)
{
    if (!hasMassToSet())
        return MassJudgement::NoMassToSet;
    if (!(mass >= 0) || !std::isfinite(mass))
        return MassJudgement::Invalid;
    const float current = m_b2Body->GetMass();
    for (MetaFixture* fixture : solidFixtures(doc, this)) {
        const double density = scaledDensity(fixture->getDensity(), mass, current);
        if (!(density <= FLT_MAX) || (mass > 0 && !(density >= FLT_MIN)))
            return MassJudgement::BeyondEngine;
    }
    // The pull of the gravity on the mass, as the readers judge it. Pieces
    // whose centre or inertia the engine cannot hold with the others are
    // left out as for any density (fixturesBeyondTheMassHeld), leaving less.
    b2MassData pulled = {mass, b2Vec2_zero, 0.0f};
    return judgeStoredMass(pulled, m_b2Body).held ? MassJudgement::Taken : MassJudgement::BeyondEngine;
}

bool MetaBody::setMass(EditorDocument* doc, float mass)
{
    switch (judgeMass(doc, mass)) {
    case MassJudgement::Taken:
        break;
    case MassJudgement::NoMassToSet:
        g_log.log(LL_WARNING, QStringLiteral("body::setMass cannot adjust mass of bodies with no solid fixtures (%1)")
                                  .arg(doc->getNameOfBody(this)));
        return false;
    case MassJudgement::Invalid:
    case MassJudgement::BeyondEngine:
        g_log.log(LL_WARNING, QObject::tr("Ignoring invalid value for body::setMass: %1 (%2)")
                                  .arg(floatToMessageText(mass), doc->getNameOfBody(this)));
        return false;
    }
    const float current = m_b2Body->GetMass();
    // Every density set first, then the body judged and built once.
    DensityEdits edits(doc);
    for (MetaFixture* fixture : solidFixtures(doc, this)) {
        ItemSet<MetaItem> one{fixture};
        doc->setDensityOfFixtures(one, float(scaledDensity(fixture->getDensity(), mass, current)));
    }
    return true;
}
