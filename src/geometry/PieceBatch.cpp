/*
 * Keeps one entry per body, in the order the bodies are first met, and puts off the engine's mass
 * sums until finish(). Making a piece with density, destroying one or setting densities in place
 * only marks the body's entry. finish() walks the marked entries, drops the mass a body cannot
 * hold, then resets its mass data once.
 */
#include "geometry/PieceBatch.h"

#include "geometry/Shape.h"

#include <unordered_set>

PieceBatch::Entry& PieceBatch::entryOf(b2Body* body)
{
    const auto found = m_index.find(body);
    if (found != m_index.end())
        return m_entries[found->second];
    // size() is the position the new entry is about to take, so this must run before the entry is
    // appended.
    m_index.emplace(body, m_entries.size());
    m_entries.emplace_back(body);
    return m_entries.back();
}

BodyMassTally& PieceBatch::tallyOf(b2Body* body)
{
    Entry& entry = entryOf(body);
    // Densities set in place since the last count are the pieces' own now.
    if (entry.tallyStale) {
        entry.tally.recount();
        entry.tallyStale = false;
    }
    return entry.tally;
}

b2Fixture* PieceBatch::create(b2Body* body, const b2FixtureDef& def)
{
    // CreateFixture updates the mass only for a fixture with density.
    if (def.density > 0.0f)
        entryOf(body).massOwed = true;
    return body->CreateFixture(&def, false);
}

void PieceBatch::destroy(b2Body* body, b2Fixture* piece)
{
    // Owed even for a piece without density: DestroyFixture, unlike CreateFixture, updates the
    // mass whatever the density was.
    entryOf(body).massOwed = true;
    body->DestroyFixture(piece, false);
}

void PieceBatch::densitiesChanged(b2Body* body)
{
    Entry& entry = entryOf(body);
    entry.massOwed = true;
    entry.densitiesChanged = true;
    entry.tallyStale = true;
}

void PieceBatch::piecesMade(const std::vector<b2Fixture*>& pieces)
{
    // After the first false the hook is not asked again, and finish() does not clear the stop.
    if (m_piecesMade && !m_stopped && !m_piecesMade(pieces))
        m_stopped = true;
}

void PieceBatch::finish()
{
    for (Entry& entry : m_entries) {
        if (!entry.massOwed)
            continue;
        // Densities dropped here change what the tally holds, so the recount follows, and
        // leaveOutMassNotHeld then judges by the new figures.
        if (entry.densitiesChanged) {
            dropMassNotHeld(entry.body, entry.body->GetType(), entry.body->IsFixedRotation());
            entry.tally.recount();
            entry.densitiesChanged = false;
            entry.tallyStale = false;
        }
        leaveOutMassNotHeld(entry);
        // Cleared only after the leaving out, since a destroy() on this batch during it sets the
        // flag again.
        entry.massOwed = false;
        // Velocities are the item's, whatever the engine makes of a moved centre of mass.
        const b2Vec2 velocity = entry.body->GetLinearVelocity();
        entry.body->ResetMassData();
        restoreLinearVelocity(entry.body, velocity);
    }
}

void PieceBatch::leaveOutMassNotHeld(Entry& entry)
{
    if (entry.body->GetType() != b2_dynamicBody || entry.tally.holdsWithout(nullptr))
        return;
    m_leftOutForMass = true;
    std::vector<Shape*> shapes;
    std::unordered_set<Shape*> told;
    for (b2Fixture* piece : fixturesBeyondTheMassHeld(entry.body)) {
        Shape* shape = Shape::ofPiece(piece);
        if (!shape) {
            // No shape's: it keeps no mass instead.
            piece->SetDensity(0);
            continue;
        }
        // A shape losing several pieces is listed once, so it reports once, after its last piece
        // is gone.
        if (told.insert(shape).second)
            shapes.push_back(shape);
        shape->leaveOutPiece(piece, *this);
    }
    entry.tally.recount();
    if (!m_tellsPiecesLeftOut)
        return;
    for (const Shape* shape : shapes)
        shape->reportPiecesLeftOut();
}
