#ifndef PIECEBATCH_H
#define PIECEBATCH_H

#include "app/kelpmath.h"

#include <box2d/box2d.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

// The pieces one construction makes and destroys. The engine sums a body's
// mass over all its fixtures whenever one with density comes or any goes, so
// a body of many pieces would cost the square of their number; in a batch it
// sums once per body, when the batch finishes, and one mass tally per body
// serves the checks of every piece. The last sum runs over the same list in
// the same order as the engine's last one would have: the mass data come out
// the same to the bit. Nothing may read a touched body's mass data before
// the batch finishes.
class PieceBatch
{
public:
    using PiecesMade = std::function<bool(const std::vector<b2Fixture*>&)>;

    PieceBatch() = default;
    ~PieceBatch() { finish(); }
    PieceBatch(const PieceBatch&) = delete;
    PieceBatch& operator=(const PieceBatch&) = delete;

    // The body's tally, summed when the batch first meets the body.
    BodyMassTally& tallyOf(b2Body* body);
    // CreateFixture and DestroyFixture without the engine's mass update,
    // which the batch then owes the body if the engine would have made it.
    b2Fixture* create(b2Body* body, const b2FixtureDef& def);
    void destroy(b2Body* body, b2Fixture* piece);

    // Densities of the body's pieces were set in place: the body is judged
    // as a whole when the batch finishes (dropMassNotHeld), once however
    // many were set, and its mass summed.
    void densitiesChanged(b2Body* body);

    // Told each shape's new pieces as the shape is done; answering false
    // stops the construction: no further shape is built.
    void setPiecesMade(PiecesMade hook) { m_piecesMade = std::move(hook); }
    void piecesMade(const std::vector<b2Fixture*>& pieces);
    bool stopped() const { return m_stopped; }

    // Brings the mass data of every body owed it up to date, keeping its
    // linear velocity, in the order the batch met the bodies. The batch can
    // go on afterwards. The engine's mass of a dynamic body is judged as a
    // whole: where it cannot hold it, the pieces beyond what it holds
    // (fixturesBeyondTheMassHeld) are left out, each shape told and warning
    // once; a body whose densities changed in place that it cannot hold
    // keeps no density on any piece, as Shape::setDensity leaves it.
    void finish();
    // Whether a finish left pieces out for their mass.
    bool leftOutForMass() const { return m_leftOutForMass; }
    // Whether a finish has each shape that left pieces out warn
    // (Shape::reportPiecesLeftOut); the reading of a scene file names
    // those fixtures' records itself.
    void setTellsPiecesLeftOut(bool tells) { m_tellsPiecesLeftOut = tells; }

private:
    struct Entry
    {
        explicit Entry(b2Body* b) : body(b), tally(b) {}
        b2Body* body;
        BodyMassTally tally;
        bool massOwed = false;
        bool densitiesChanged = false;
        bool tallyStale = false;
    };
    Entry& entryOf(b2Body* body);
    void leaveOutMassNotHeld(Entry& entry);

    // A deque: the tallies stay where they are as bodies are added.
    std::deque<Entry> m_entries;
    std::unordered_map<const b2Body*, std::size_t> m_index;
    PiecesMade m_piecesMade;
    bool m_stopped = false;
    bool m_leftOutForMass = false;
    bool m_tellsPiecesLeftOut = true;
};

#endif
