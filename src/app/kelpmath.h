#ifndef KELPMATH_H
#define KELPMATH_H

#include <box2d/box2d.h>

#include <QColor>

#include <functional>
#include <optional>
#include <vector>

// A b2Mat33 is used as a 2-D affine transform in homogeneous coordinates:
// ex and ey hold the linear part (x, y components), ez the translation,
// ez.z is 1 and ex.z, ey.z are 0. A point (x, y) is the column (x, y, 1).

// Identities. Inline so that every file including this header sees them
// initialised before its own globals, whatever the link order.
inline const b2Rot g_identityRot = [] { b2Rot q; q.SetIdentity(); return q; }();
inline const b2Transform g_identityTransform = [] { b2Transform t; t.SetIdentity(); return t; }();
inline const b2Mat33 g_identityMat(b2Vec3(1, 0, 0), b2Vec3(0, 1, 0), b2Vec3(0, 0, 1));

// Squared distance below which Box2D refuses neighbouring chain vertices
// (the square of its linear slop).
constexpr float s_chainLimitSquared = 0.000025f;
// A little more than the chain limit, so cleaned points always pass the chain check.
constexpr double s_cleanLimitSquared = 1.05 * double(s_chainLimitSquared);

// The product B·A: the transform that applies A first and then B.
// (Note: the reverse of the engine's own b2Mul for b2Mat22.)
b2Mat33 b2Mul(const b2Mat33& A, const b2Mat33& B);
b2Vec2 b2Mul(const b2Mat33& m, const b2Vec2& v);

void setMat33Translation(b2Mat33& m, b2Vec2 t);
void setMat33Rotation(b2Mat33& m, float angle);
void setMat33Scale(b2Mat33& m, float sx, float sy);
// Rotation by the transform's angle, then translation by its position.
void setMat33Transform(b2Mat33& m, const b2Transform& xf);
float getMat33Angle(const b2Mat33& m);

// The point of segment a-b nearest to p; fraction (may be null) gets its
// position along the segment, 0 at a and 1 at b.
b2Vec2 closestPointOnLineToPoint(b2Vec2 a, b2Vec2 b, b2Vec2 p, float* fraction);
// Projection of p onto the line through a and b; a when a equals b.
b2Vec2 closestPointOnLineToPoint_infiniteLine(b2Vec2 a, b2Vec2 b, b2Vec2 p);

// Whether segment p1-p2 crosses segment q1-q2. Touching counts as crossing,
// except when the two share an end point. Collinear segments cross when they
// overlap; crossing is then the end of the overlap nearest p1.
bool linesCross(b2Vec2 p1, b2Vec2 p2, b2Vec2 q1, b2Vec2 q2, b2Vec2& crossing);

// Brings a finite angle into [-pi, pi]; both -pi and pi stay as they are.
// Non-finite angles are left unchanged.
void normalizeAngle(float& angle);

// Signed area of the closed polygon, positive for counter-clockwise order,
// summed as the engine sums a polygon's area (measured from the first point),
// so that a polygon far from the origin has the area it has near it.
float areaOfPolygon(const std::vector<b2Vec2>& points);
// Whether any two points (not only neighbours) are exactly equal.
bool polygonHasCoincidentVertices(const std::vector<b2Vec2>& points);
// Heron's formula; never negative and never NaN for finite corners.
float areaOfTriangle(b2Vec2 a, b2Vec2 b, b2Vec2 c);
float areaAndSliverScoreOfTriangle(b2Vec2 a, b2Vec2 b, b2Vec2 c);

// Drops points so that no two neighbours lie too close for the engine (the
// last and the first too when closed), in place. Every point left is one of
// the list's, in its order, and a list whose neighbours all lie apart is
// left as it is. The first point always stays; on an open list the last
// stays too, unless only the first would be left beside it and that lies too
// close: then the first is left alone.
void cleanPointsForFixtureCreation(std::vector<b2Vec2>& points, bool closed);
// Whether neighbouring points lie farther apart than the engine's weld
// distance, as its chain and loop creation asserts; with closed, the last and
// the first point too (a loop closes itself, so a repeated first point fails).
bool chainVerticesApart(const std::vector<b2Vec2>& points, bool closed);
// Whether the points may form a Box2D chain; the wrap-around pair is checked too.
bool checkVerticesForChain(const std::vector<b2Vec2>& points);

// Coordinates, anchors and speeds beyond this are no scene anyone builds; the
// scene readers keep them within it so that the engine's arithmetic stays finite.
constexpr float s_maxSceneCoordinate = 1e12f;
// The one rule of such values, for the readers and for everything that sets
// them: finite and within the limit, so that what is set reads back as set.
inline bool isSceneCoordinate(float v) { return v >= -s_maxSceneCoordinate && v <= s_maxSceneCoordinate; }
inline bool isScenePoint(b2Vec2 p) { return isSceneCoordinate(p.x) && isSceneCoordinate(p.y); }

// What b2Body::ResetMassData makes of a dynamic body's fixtures, in the
// engine's own float arithmetic. parts are the fixtures' mass data in the
// body's list order (newest first), fixtures of density 0 left out; xf is the
// body's transform. False when the engine would fail its assertion (rotational
// inertia about the centre of mass not above 0) or be left with a mass, centre
// or inertia that is not finite, or whose inverse is not; the inertia about
// the origin it reports (GetInertia, what a save writes) included.
bool engineHoldsMass(const std::vector<b2MassData>& parts, bool fixedRotation, const b2Transform& xf);
// The mass data of the body's fixtures that have density, in list order,
// leaving out leftOut (may be null), as DestroyFixture leaves it out.
std::vector<b2MassData> fixtureMassData(const b2Body* body, const b2Fixture* leftOut = nullptr);
// Whether the engine holds the mass of body's fixtures, all together, as a
// dynamic body with the given flag.
bool engineHoldsMassOfBody(const b2Body* body, bool fixedRotation);
// A mass the engine cannot hold cannot be summed in place: when body, as a
// body of this type and flag, has fixtures whose mass the engine cannot
// hold as a whole, each of them is given density 0 (their owners keep their
// own, for a rebuild that judges them as reading does). True when it did so.
bool dropMassNotHeld(b2Body* body, b2BodyType type, bool fixedRotation);
// Whether the engine holds the mass of body with a new fixture of this shape
// and density, put at the head of the list as CreateFixture puts it, together
// with the others. Bodies that are not dynamic compute no mass and hold
// anything.
bool engineHoldsMassWithShape(const b2Body* body, const b2Shape& shape, float density);
// The body's fixtures in the order they were made: the engine puts each new
// one at the head of its list, so this is the list read from its end. The
// exports write them so, and a loader that makes them in the file's order
// holds the body as it is held here.
std::vector<b2Fixture*> fixturesInOrderMade(b2Body* body);
// The world's bodies and joints in the order they were made, likewise (the
// engine heads its lists with what it makes): the exports list them so, and
// a loader that makes them in the file's order holds them, and so solves
// them, as this world does.
std::vector<b2Body*> bodiesInOrderMade(b2World* world);
std::vector<b2Joint*> jointsInOrderMade(b2World* world);
// The fixtures to leave out of a dynamic body whose mass the engine cannot
// hold as a whole: in the order they were made (the list's last first), each
// with density is kept when the engine holds it together with those kept
// before it. None when the engine holds them all, or the body is not
// dynamic. The answer depends on the body's list alone, so that a body
// reopened from its saved fixtures leaves out the same ones.
std::vector<b2Fixture*> fixturesBeyondTheMassHeld(b2Body* body);
// The order the exports list a body's fixtures in, so that a loader making
// them one by one in that order never makes the engine fail: each
// CreateFixture of one with density sums the body's mass as it then stands
// (b2Body::ResetMassData), and a small fixture far from the origin may not
// be held alone where the body as a whole is. The order made when the engine
// holds every step of it; otherwise, step by step, the first fixture in the
// order made that the engine holds together with those before it. stuck gets
// the first fixture that no step could take (they all follow, in the order
// made), or null. Bodies that are not dynamic keep the order made.
std::vector<b2Fixture*> fixturesInOrderToBuild(b2Body* body, b2Fixture** stuck);
// What a file gives a loader of a body, where it is not the body itself (an
// export filter left keys or fixtures out): its type and whether its rotation
// is fixed, and for each fixture the density the loader reads, or none for a
// fixture the file leaves out.
struct BodyAsWritten
{
    b2BodyType type;
    bool fixedRotation;
    std::function<std::optional<float>(const b2Fixture*)> density;
};
// The same judged on what the file gives: the fixtures written alone, in the
// order to write them, with stuck among them.
std::vector<b2Fixture*> fixturesInOrderToBuild(b2Body* body, b2Fixture** stuck, const BodyAsWritten& written);
// The mass data of a dynamic body's fixtures that have density, summed as
// fixtures come and go, so that asking whether the engine holds the body's
// mass with one fixture more or one fewer costs the same whatever their
// number. The sums are exact-enough doubles with a bound on how far the
// engine's float sums (in any order) can stray from them; only where that
// bound leaves the answer open is the body's list summed as the engine sums
// it. The answers are always those of the exact checks. The body's type,
// flag and transform are read at each question.
class BodyMassTally
{
public:
    explicit BodyMassTally(const b2Body* body) : m_body(body) { recount(); }

    // engineHoldsMassWithShape for a new fixture of that mass data (density
    // above 0) on the body as it is now.
    bool holdsWith(const b2MassData& added) const;
    // What engineHoldsMass says of the body's fixtures with density but
    // leaving (may be null).
    bool holdsWithout(const b2Fixture* leaving) const;

    // A fixture with density was created, or is about to be destroyed.
    void add(const b2MassData& part) { update(part, 1); }
    void remove(const b2MassData& part) { update(part, -1); }
    // Sums the body's list again, after densities changed behind the tally.
    void recount();

private:
    // A double sum, the sum of its terms' magnitudes and a bound on the
    // rounding error of both.
    struct Sum
    {
        double value = 0;
        double magnitude = 0;
        double error = 0;
        void update(double term, int sign);
    };
    enum class Verdict { Holds, Refused, Open };

    void update(const b2MassData& part, int sign);
    Verdict verdict(const b2MassData& change, int sign) const;

    const b2Body* m_body;
    int m_count = 0;
    Sum m_mass, m_momentX, m_momentY, m_inertia;
};

// Puts back a linear velocity that the engine's mass update changed (it adds
// the angular velocity times the shift of the centre of mass). A sleeping body
// keeps sleeping.
void restoreLinearVelocity(b2Body* body, b2Vec2 velocity);

// Makes a stored rotational inertia (about the body origin) one that
// b2Body::SetMassData takes for a dynamic body without fixed rotation: what is
// left about the centre of mass must stay above 0, or the engine asserts. A
// mass of 0 or less counts as 1, as the engine takes it. An inertia of exactly
// the mass times the squared centre distance is what a body with none about
// its centre writes: it becomes 0. False when the inertia is below that (a
// negative one too, or not a number); it is then 0 as well. 0 stays 0.
bool takeStoredInertia(b2MassData& massData);
// Whether b2Body::SetMassData, given massData as takeStoredInertia left it, on
// a dynamic body with this flag, transform, gravity scale and world gravity,
// leaves mass data the engine reports (and a save writes) as finite numbers:
// its world centre, and its inertia about the origin, the mass times the
// squared centre distance plus what is left about the centre, included; and
// mass data the engine can step: the velocity a step adds under the gravity
// (b2Island::Solve) finite at the longest step there is, one second, so at
// every shorter one too.
bool engineHoldsStoredMass(const b2MassData& massData, bool fixedRotation, const b2Transform& xf,
                           float gravityScale, b2Vec2 gravity);
// The same on body as it is.
bool engineHoldsStoredMass(const b2MassData& massData, const b2Body* body);

// The one judgement of both scene readers on a dynamic body's stored mass
// data, read as it stands: its inertia taken as takeStoredInertia takes it
// (a body turning freely), then held or not as engineHoldsStoredMass says.
struct StoredMassJudgement
{
    bool inertiaIgnored = false; // below mass times the squared centre distance
    bool held = true;
};
StoredMassJudgement judgeStoredMass(b2MassData& massData, const b2Body* body);
// Judges massData for body and, where held, gives it to the body (keeping
// its linear velocity). Bodies that are not dynamic take none and hold any.
StoredMassJudgement takeStoredMass(b2Body* body, b2MassData massData);

// The inertia about the body origin that a writer writes, so that
// b2Body::SetMassData (kelp's readers, the engine's loader, the C++ export)
// takes it back: GetInertia, but 0 for a dynamic body turning freely that
// has none about its centre once the mass times the squared centre distance
// is taken off again in float (there the engine's own subtraction leaves 0
// and asserts).
float inertiaToStore(const b2Body* body);
// GetMassData with that inertia: the mass data the writers write.
b2MassData massDataToStore(const b2Body* body);
// Whether the mass data body's save writes is what the readers take back,
// with the body's transform, gravity scale and world gravity replaced by
// these: the setters of those refuse a value where it is not. Bodies that
// are not dynamic hold any.
bool savedMassReadsBack(const b2Body* body, const b2Transform& xf, float gravityScale, b2Vec2 gravity);

bool areVecsEqual(b2Vec2 a, b2Vec2 b);
bool areColorsEqual(QColor a, QColor b);
// Borders included.
bool aabbContainsPoint(b2AABB box, b2Vec2 p);
// Box2D's own rule (b2Body::ShouldCollide is private); filters are not looked at.
bool bodiesShouldCollide(b2Body* a, b2Body* b);

#endif
