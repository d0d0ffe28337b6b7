#include "app/kelpmath.h"

#include "app/Log.h"

#include <algorithm>
#include <cmath>

b2Mat33 b2Mul(const b2Mat33& A, const b2Mat33& B)
{
    return b2Mat33(b2Mul(B, A.ex), b2Mul(B, A.ey), b2Mul(B, A.ez));
}

b2Vec2 b2Mul(const b2Mat33& m, const b2Vec2& v)
{
    return b2Vec2(m.ex.x * v.x + m.ey.x * v.y + m.ez.x,
                  m.ex.y * v.x + m.ey.y * v.y + m.ez.y);
}

void setMat33Translation(b2Mat33& m, b2Vec2 t)
{
    m.ex.Set(1, 0, 0);
    m.ey.Set(0, 1, 0);
    m.ez.Set(t.x, t.y, 1);
}

void setMat33Rotation(b2Mat33& m, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    m.ex.Set(c, s, 0);
    m.ey.Set(-s, c, 0);
    m.ez.Set(0, 0, 1);
}

void setMat33Scale(b2Mat33& m, float sx, float sy)
{
    m.ex.Set(sx, 0, 0);
    m.ey.Set(0, sy, 0);
    m.ez.Set(0, 0, 1);
}

void setMat33Transform(b2Mat33& m, const b2Transform& xf)
{
    setMat33Rotation(m, std::atan2(xf.q.s, xf.q.c));
    b2Mat33 translation;
    setMat33Translation(translation, xf.p);
    m = b2Mul(m, translation);
}

float getMat33Angle(const b2Mat33& m)
{
    return std::atan2(m.ex.y, m.ex.x);
}

b2Vec2 closestPointOnLineToPoint(b2Vec2 a, b2Vec2 b, b2Vec2 p, float* fraction)
{
    const b2Vec2 d = b - a;
    const float h = b2Dot(d, p - a);
    float f;
    b2Vec2 result;
    if (h <= 0) {
        f = 0;
        result = a;
    } else if (h >= b2Dot(d, d)) {
        f = 1;
        result = b;
    } else {
        f = h / b2Dot(d, d);
        result = a + f * d;
    }
    if (fraction)
        *fraction = f;
    return result;
}

b2Vec2 closestPointOnLineToPoint_infiniteLine(b2Vec2 a, b2Vec2 b, b2Vec2 p)
{
    const b2Vec2 d = b - a;
    const float dd = b2Dot(d, d);
    if (dd == 0)
        return a;
    return a + (b2Dot(d, p - a) / dd) * d;
}

// Twice the signed area of a, b, r: positive when r lies left of a->b. In
// double from the differences, which are exact for floats of one scale: float
// products of the coordinates themselves lose the sides of a narrow piece far
// from the origin (a rounded outline's edge box near 1e6), so that a convex
// piece the construction built read back as crossing itself.
static double side(b2Vec2 a, b2Vec2 b, b2Vec2 r)
{
    const double dx = double(b.x) - double(a.x);
    const double dy = double(b.y) - double(a.y);
    return dx * (double(r.y) - double(a.y)) - dy * (double(r.x) - double(a.x));
}

// Both segments lie on one line: they cross where they overlap.
static bool collinearOverlap(b2Vec2 p1, b2Vec2 p2, b2Vec2 q1, b2Vec2 q2, b2Vec2& crossing)
{
    b2Vec2 dir = p2 - p1;
    if (dir.LengthSquared() == 0)
        dir = q2 - q1;
    if (dir.LengthSquared() == 0)
        return false; // two single points, distinct (equal ones were caught as shared ends)

    const b2Vec2 ends[4] = { p1, p2, q1, q2 };
    float s[4];
    for (int i = 0; i < 4; i++)
        s[i] = b2Dot(ends[i] - p1, dir);
    const float lo = std::max(std::min(s[0], s[1]), std::min(s[2], s[3]));
    const float hi = std::min(std::max(s[0], s[1]), std::max(s[2], s[3]));
    if (!(lo <= hi))
        return false;
    for (int i = 0; i < 4; i++) {
        if (s[i] == lo) {
            crossing = ends[i];
            break;
        }
    }
    return true;
}

bool linesCross(b2Vec2 p1, b2Vec2 p2, b2Vec2 q1, b2Vec2 q2, b2Vec2& crossing)
{
    if (areVecsEqual(p2, q1) || areVecsEqual(p1, q1) || areVecsEqual(p2, q2) || areVecsEqual(p1, q2))
        return false;

    const double sq1 = side(p1, p2, q1);
    const double sq2 = side(p1, p2, q2);
    if ((sq1 > 0 && sq2 > 0) || (sq1 < 0 && sq2 < 0))
        return false;

    const double h = side(q1, q2, p1);
    const double j = side(q1, q2, p2);
    if ((h > 0 && j > 0) || (h < 0 && j < 0))
        return false;

    // Past the tests above, equal sides are both zero: one line.
    if (j == h)
        return collinearOverlap(p1, p2, q1, q2, crossing);

    const float t = float(h / (h - j));
    if (!std::isfinite(t))
        return false;
    crossing = p1 + t * (p2 - p1);
    return true;
}

void normalizeAngle(float& angle)
{
    // The remainder is exact and takes constant time, unlike repeated
    // subtraction, which never ends for huge angles. Ties (±pi) round to an
    // even quotient of 0, so both -pi and pi stay as they are.
    if (!std::isfinite(angle) || (angle >= -b2_pi && angle <= b2_pi))
        return;
    angle = std::remainder(angle, 2 * b2_pi);
}

// The engine's own sum (b2PolygonShape's centroid): triangles fanned from the
// first point, so that the products are of the polygon's size, not of its
// distance from the origin, whose rounding would cancel a small area far out.
float areaOfPolygon(const std::vector<b2Vec2>& points)
{
    if (points.empty())
        return 0;
    const b2Vec2 s = points[0];
    const size_t n = points.size();
    float area = 0;
    for (size_t i = 0; i < n; i++) {
        const b2Vec2 a = points[i] - s;
        const b2Vec2 b = (i + 1 < n ? points[i + 1] : points[0]) - s;
        area += 0.5f * b2Cross(a, b);
    }
    return area;
}

bool polygonHasCoincidentVertices(const std::vector<b2Vec2>& points)
{
    for (size_t i = 0; i < points.size(); i++)
        for (size_t j = i + 1; j < points.size(); j++)
            if (areVecsEqual(points[i], points[j]))
                return true;
    return false;
}

float areaOfTriangle(b2Vec2 a, b2Vec2 b, b2Vec2 c)
{
    const float la = (b - a).Length();
    const float lb = (c - b).Length();
    const float lc = (a - c).Length();
    const float s = 0.5f * (la + lb + lc);
    const float product = s * (s - la) * (s - lb) * (s - lc);
    // Rounding can make the product of a flat triangle slightly negative.
    return product > 0 ? std::sqrt(product) : 0.0f;
}

float areaAndSliverScoreOfTriangle(b2Vec2 a, b2Vec2 b, b2Vec2 c)
{
    return areaOfTriangle(a, b, c);
}

static bool tooClose(b2Vec2 a, b2Vec2 b)
{
    return double((b - a).LengthSquared()) <= s_cleanLimitSquared;
}

// Thins the list: a point too close to the last one kept is dropped, and
// kept points never move, so a run of close points (an outline traced at a
// fine output is one) keeps points along it a little more than the limit
// apart. Merging close pairs into midpoints instead slides such a run, pair
// after pair, into one point at its end.
void cleanPointsForFixtureCreation(std::vector<b2Vec2>& points, bool closed)
{
    if (points.size() < 2)
        return;
    const b2Vec2 last = points.back();
    size_t kept = 1;
    for (size_t i = 1; i < points.size(); i++)
        if (!tooClose(points[kept - 1], points[i]))
            points[kept++] = points[i];
    // The points that stay at the ends: the first for both kinds, the last
    // too for an open list (the tip of a line). Kept points too close to
    // the end that stays give way to it; on a closed list that end is the
    // first point, the neighbour of the last.
    const b2Vec2 end = closed ? points[0] : last;
    while (kept > 1 && tooClose(points[kept - 1], end))
        kept--;
    points.resize(kept);
    if (!closed && !tooClose(points.back(), last))
        points.push_back(last);
}

bool chainVerticesApart(const std::vector<b2Vec2>& points, bool closed)
{
    const size_t n = points.size();
    if (n < 2)
        return true;
    const size_t pairs = closed ? n : n - 1;
    for (size_t i = 1; i <= pairs; i++) {
        const b2Vec2& a = points[i - 1];
        const b2Vec2& b = points[i % n];
        // Written so that a NaN distance also fails.
        if (!((b - a).LengthSquared() > s_chainLimitSquared)) {
            g_log.log(LL_DEBUG, "Vertices are too close at (%f,%f) (%f,%f)",
                      double(a.x), double(a.y), double(b.x), double(b.y));
            return false;
        }
    }
    return true;
}

bool checkVerticesForChain(const std::vector<b2Vec2>& points)
{
    return chainVerticesApart(points, true);
}

namespace {

// b2Body::ResetMassData's sums and checks, step for step, so that every
// rounding comes out as the engine's does.
struct EngineMassSum
{
    float mass = 0.0f;
    float inertia = 0.0f;
    b2Vec2 localCenter = b2Vec2_zero;

    void add(const b2MassData& part)
    {
        mass += part.mass;
        localCenter += part.mass * part.center;
        inertia += part.I;
    }

    // The body's fixtures with density, in list order, but leftOut.
    void addFixtures(const b2Body* body, const b2Fixture* leftOut)
    {
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f == leftOut || f->GetDensity() == 0.0f)
                continue;
            b2MassData part;
            f->GetMassData(&part);
            add(part);
        }
    }

    bool holds(bool fixedRotation, const b2Transform& xf) const
    {
        if (!std::isfinite(mass))
            return false;
        b2Vec2 center = localCenter;
        if (mass > 0.0f) {
            const float invMass = 1.0f / mass;
            if (!std::isfinite(invMass))
                return false;
            center *= invMass;
        }
        if (!center.IsValid() || !b2Mul(xf, center).IsValid())
            return false;
        const float shift = mass * b2Dot(center, center);
        float centred = 0.0f;
        if (inertia > 0.0f && !fixedRotation) {
            centred = inertia - shift;
            if (!(centred > 0.0f) || !std::isfinite(centred) || !std::isfinite(1.0f / centred))
                return false;
        }
        // The inertia about the body origin, as GetInertia reports it and a
        // save writes it: a file holds no infinity.
        return std::isfinite(centred + shift);
    }
};

} // namespace

bool engineHoldsMass(const std::vector<b2MassData>& parts, bool fixedRotation, const b2Transform& xf)
{
    EngineMassSum sum;
    for (const b2MassData& part : parts)
        sum.add(part);
    return sum.holds(fixedRotation, xf);
}

std::vector<b2MassData> fixtureMassData(const b2Body* body, const b2Fixture* leftOut)
{
    std::vector<b2MassData> parts;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f == leftOut || f->GetDensity() == 0.0f)
            continue;
        b2MassData part;
        f->GetMassData(&part);
        parts.push_back(part);
    }
    return parts;
}

bool engineHoldsMassOfBody(const b2Body* body, bool fixedRotation)
{
    return engineHoldsMass(fixtureMassData(body), fixedRotation, body->GetTransform());
}

bool dropMassNotHeld(b2Body* body, b2BodyType type, bool fixedRotation)
{
    if (type != b2_dynamicBody || engineHoldsMassOfBody(body, fixedRotation))
        return false;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        f->SetDensity(0);
    return true;
}

bool engineHoldsMassWithShape(const b2Body* body, const b2Shape& shape, float density)
{
    // CreateFixture recomputes the mass only for a fixture with density.
    if (body->GetType() != b2_dynamicBody || !(density > 0.0f))
        return true;
    b2MassData added;
    shape.ComputeMass(&added, density);
    EngineMassSum sum;
    sum.add(added);
    sum.addFixtures(body, nullptr);
    return sum.holds(body->IsFixedRotation(), body->GetTransform());
}

// An engine list (newest first) read from its end.
template <typename Item>
static std::vector<Item*> inOrderMade(Item* head)
{
    std::vector<Item*> made;
    for (Item* item = head; item; item = item->GetNext())
        made.push_back(item);
    std::reverse(made.begin(), made.end());
    return made;
}

std::vector<b2Fixture*> fixturesInOrderMade(b2Body* body)
{
    return inOrderMade(body->GetFixtureList());
}

std::vector<b2Body*> bodiesInOrderMade(b2World* world)
{
    return inOrderMade(world->GetBodyList());
}

std::vector<b2Joint*> jointsInOrderMade(b2World* world)
{
    return inOrderMade(world->GetJointList());
}

namespace {

// A dynamic body's fixtures made again one by one, on a body of its own in
// a world of its own, so that each question is asked of the list the engine
// would sum; the tally answers it without summing the list each time.
class FixturesMadeOneByOne
{
public:
    explicit FixturesMadeOneByOne(const b2Body* body) : FixturesMadeOneByOne(body, body->IsFixedRotation()) {}

    FixturesMadeOneByOne(const b2Body* body, bool fixedRotation)
        : m_world(b2Vec2_zero), m_body(madeLike(m_world, body, fixedRotation)), m_tally(m_body)
    {
    }

    // Makes a copy of f when the engine holds its mass together with those
    // made so far (a fixture without density always); false, making
    // nothing, otherwise.
    bool take(const b2Fixture* f) { return take(f, f->GetDensity()); }

    // The same for f given another density (as a file gives it).
    bool take(const b2Fixture* f, float density)
    {
        if (density == 0.0f)
            return true;
        b2MassData part;
        f->GetShape()->ComputeMass(&part, density);
        if (!m_tally.holdsWith(part))
            return false;
        b2FixtureDef copy;
        copy.shape = f->GetShape();
        copy.density = density;
        m_body->CreateFixture(&copy, false);
        m_tally.add(part);
        return true;
    }

private:
    static b2Body* madeLike(b2World& world, const b2Body* body, bool fixedRotation)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.fixedRotation = fixedRotation;
        def.enabled = false;
        return world.CreateBody(&def);
    }

    b2World m_world;
    b2Body* m_body;
    BodyMassTally m_tally;
};

} // namespace

std::vector<b2Fixture*> fixturesBeyondTheMassHeld(b2Body* body)
{
    std::vector<b2Fixture*> beyond;
    if (body->GetType() != b2_dynamicBody || engineHoldsMassOfBody(body, body->IsFixedRotation()))
        return beyond;
    FixturesMadeOneByOne kept(body);
    for (b2Fixture* f : fixturesInOrderMade(body))
        if (!kept.take(f))
            beyond.push_back(f);
    return beyond;
}

std::vector<b2Fixture*> fixturesInOrderToBuild(b2Body* body, b2Fixture** stuck)
{
    const BodyAsWritten whole{body->GetType(), body->IsFixedRotation(),
                              [](const b2Fixture* f) { return std::optional<float>(f->GetDensity()); }};
    return fixturesInOrderToBuild(body, stuck, whole);
}

std::vector<b2Fixture*> fixturesInOrderToBuild(b2Body* body, b2Fixture** stuck, const BodyAsWritten& written)
{
    // Those written, each with the density a loader reads.
    std::vector<std::pair<b2Fixture*, float>> made;
    for (b2Fixture* f : fixturesInOrderMade(body))
        if (const std::optional<float> density = written.density(f))
            made.emplace_back(f, *density);
    *stuck = nullptr;
    std::vector<b2Fixture*> order;
    order.reserve(made.size());
    if (written.type != b2_dynamicBody) {
        for (const auto& entry : made)
            order.push_back(entry.first);
        return order;
    }
    FixturesMadeOneByOne built(body, written.fixedRotation);
    // Those the engine could not take yet, in the order made.
    std::vector<std::pair<b2Fixture*, float>> waiting;
    for (const auto& entry : made) {
        if (!built.take(entry.first, entry.second)) {
            waiting.push_back(entry);
            continue;
        }
        order.push_back(entry.first);
        // Each one made may let those waiting through, the first first.
        for (size_t i = 0; i < waiting.size();) {
            if (!built.take(waiting[i].first, waiting[i].second)) {
                i++;
                continue;
            }
            order.push_back(waiting[i].first);
            waiting.erase(waiting.begin() + std::ptrdiff_t(i));
            i = 0;
        }
    }
    if (!waiting.empty())
        *stuck = waiting.front().first;
    for (const auto& entry : waiting)
        order.push_back(entry.first);
    return order;
}

// ---- BodyMassTally

namespace {

// Bounds on a float result, kept in double.
struct Interval
{
    double lo;
    double hi;
};

// Twice the unit roundoff of float, which also covers the double rounding
// of the bounds themselves; and more than the absolute error of a float
// result below the normal range.
constexpr double s_floatRounding = 0x1p-23;
constexpr double s_belowNormal = 0x1p-148;

Interval rounded(Interval v)
{
    return {v.lo - s_floatRounding * std::fabs(v.lo) - s_belowNormal,
            v.hi + s_floatRounding * std::fabs(v.hi) + s_belowNormal};
}

Interval times(Interval a, Interval b)
{
    const double p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    return rounded({*std::min_element(p, p + 4), *std::max_element(p, p + 4)});
}

Interval square(Interval a)
{
    const double l = a.lo * a.lo, h = a.hi * a.hi;
    return rounded({a.lo <= 0 && a.hi >= 0 ? 0.0 : std::min(l, h), std::max(l, h)});
}

Interval plus(Interval a, Interval b)
{
    return rounded({a.lo + b.lo, a.hi + b.hi});
}

Interval minus(Interval a, Interval b)
{
    return rounded({a.lo - b.hi, a.hi - b.lo});
}

double largest(Interval a)
{
    return std::max(std::fabs(a.lo), std::fabs(a.hi));
}

// Double rounding, with room to spare.
constexpr double s_doubleRounding = 0x1p-52;

// Where a float sum of count terms, taken in any order, can lie when its
// terms (and their magnitudes) sum to value (magnitude) within error in
// exact arithmetic: recursive summation strays at most count float
// roundings of the magnitude sum (one more for terms that are themselves
// rounded products). False when that bound is no help or a partial sum
// could overflow.
bool floatSumBounds(double value, double magnitude, double error, int count, Interval& out)
{
    const double most = magnitude + error;
    if (!(most < 1e37))
        return false;
    const double stray = double(count + 2) * 0x1p-24 * 1.01 * most + double(count + 1) * 0x1p-149 + error;
    out = {value - stray, value + stray};
    return true;
}

} // namespace

void BodyMassTally::Sum::update(double term, int sign)
{
    value += sign * term;
    magnitude += sign * std::fabs(term);
    error += (std::fabs(value) + std::fabs(magnitude)) * s_doubleRounding;
}

void BodyMassTally::update(const b2MassData& part, int sign)
{
    m_count += sign;
    m_mass.update(part.mass, sign);
    // Products of two floats are exact in double.
    m_momentX.update(double(part.mass) * double(part.center.x), sign);
    m_momentY.update(double(part.mass) * double(part.center.y), sign);
    m_inertia.update(part.I, sign);
}

void BodyMassTally::recount()
{
    m_count = 0;
    m_mass = m_momentX = m_momentY = m_inertia = Sum();
    // Bodies that are not dynamic compute no mass and hold anything.
    if (m_body->GetType() != b2_dynamicBody)
        return;
    for (const b2Fixture* f = m_body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetDensity() == 0.0f)
            continue;
        b2MassData part;
        f->GetMassData(&part);
        add(part);
    }
}

// The tally with change added (sign 1), taken away (-1) or neither (0),
// against EngineMassSum::holds.
BodyMassTally::Verdict BodyMassTally::verdict(const b2MassData& change, int sign) const
{
    const int count = m_count + sign;
    if (count < 1 || count > (1 << 20))
        return Verdict::Open;
    auto bounds = [&](const Sum& sum, double term, Interval& out) {
        Sum s = sum;
        if (sign != 0)
            s.update(term, sign);
        return floatSumBounds(s.value, s.magnitude, s.error, count, out);
    };
    Interval mass, momentX, momentY, inertia;
    if (!bounds(m_mass, change.mass, mass)
        || !bounds(m_momentX, double(change.mass) * double(change.center.x), momentX)
        || !bounds(m_momentY, double(change.mass) * double(change.center.y), momentY)
        || !bounds(m_inertia, change.I, inertia))
        return Verdict::Open;
    const b2Transform& xf = m_body->GetTransform();
    if (!(std::fabs(xf.p.x) < 1e30f && std::fabs(xf.p.y) < 1e30f && std::fabs(xf.q.c) <= 1.0f
          && std::fabs(xf.q.s) <= 1.0f))
        return Verdict::Open;

    Interval centerX = momentX, centerY = momentY;
    if (mass.lo > 0) {
        if (!(mass.lo > 1e-30))
            return Verdict::Open;
        const Interval inverse = rounded({1 / mass.hi, 1 / mass.lo});
        centerX = times(momentX, inverse);
        centerY = times(momentY, inverse);
    } else if (!(mass.hi <= 0)) {
        return Verdict::Open;
    }
    // Finite, and so is the centre in world coordinates.
    if (!(largest(centerX) < 1e30 && largest(centerY) < 1e30))
        return Verdict::Open;
    // Both below 1e37, the inertia the engine reports about the origin
    // (their float sum) is finite.
    const Interval shift = times(mass, plus(square(centerX), square(centerY)));
    const bool shiftFinite = largest(shift) < 1e37;
    if (m_body->IsFixedRotation() || !(inertia.hi > 0))
        return shiftFinite ? Verdict::Holds : Verdict::Open;
    if (!(inertia.lo > 0))
        return Verdict::Open;
    const Interval centred = minus(inertia, shift);
    if (centred.lo > 1e-30 && centred.hi < 1e37 && shiftFinite)
        return Verdict::Holds;
    if (centred.hi <= 0)
        return Verdict::Refused;
    return Verdict::Open;
}

bool BodyMassTally::holdsWith(const b2MassData& added) const
{
    if (m_body->GetType() != b2_dynamicBody)
        return true;
    switch (verdict(added, 1)) {
    case Verdict::Holds:
        return true;
    case Verdict::Refused:
        return false;
    case Verdict::Open:
        break;
    }
    EngineMassSum sum;
    sum.add(added);
    sum.addFixtures(m_body, nullptr);
    return sum.holds(m_body->IsFixedRotation(), m_body->GetTransform());
}

bool BodyMassTally::holdsWithout(const b2Fixture* leaving) const
{
    if (m_body->GetType() != b2_dynamicBody)
        return true;
    b2MassData part = {0.0f, b2Vec2_zero, 0.0f};
    const bool counted = leaving && leaving->GetDensity() != 0.0f;
    if (counted)
        leaving->GetMassData(&part);
    switch (verdict(part, counted ? -1 : 0)) {
    case Verdict::Holds:
        return true;
    case Verdict::Refused:
        return false;
    case Verdict::Open:
        break;
    }
    EngineMassSum sum;
    sum.addFixtures(m_body, leaving);
    return sum.holds(m_body->IsFixedRotation(), m_body->GetTransform());
}

void restoreLinearVelocity(b2Body* body, b2Vec2 velocity)
{
    body->SetLinearVelocity(velocity, false);
}

bool takeStoredInertia(b2MassData& massData)
{
    // None is none; one below none is below what any centre needs.
    if (massData.I == 0)
        return true;
    if (!(massData.I > 0)) {
        massData.I = 0;
        return false;
    }
    const float usedMass = massData.mass > 0 ? massData.mass : 1;
    const float aboutCentre = massData.I - usedMass * b2Dot(massData.center, massData.center);
    if (aboutCentre > 0)
        return true;
    const bool none = aboutCentre == 0;
    massData.I = 0;
    return none;
}

bool engineHoldsStoredMass(const b2MassData& massData, bool fixedRotation, const b2Transform& xf,
                           float gravityScale, b2Vec2 gravity)
{
    // SetMassData's own steps.
    const float mass = massData.mass > 0.0f ? massData.mass : 1.0f;
    const float shift = mass * b2Dot(massData.center, massData.center);
    const float centred = massData.I > 0.0f && !fixedRotation ? massData.I - shift : 0.0f;
    // The island's velocity step with a time step h of 1 and no force applied
    // (v += h * invMass * (gravityScale * mass * gravity + force)): a larger
    // mass times the gravity overflows, and gravityScale * mass does before
    // it whatever the gravity (infinity times 0 is NaN). The velocity it is
    // added to is kept within the scene's coordinate limit, far below where a
    // finite sum could round to infinity.
    const float invMass = 1.0f / mass;
    const b2Vec2 pull = invMass * (gravityScale * mass * gravity + b2Vec2_zero);
    return std::isfinite(mass) && std::isfinite(invMass) && massData.center.IsValid()
           && b2Mul(xf, massData.center).IsValid() && std::isfinite(centred) && std::isfinite(centred + shift)
           && (centred == 0.0f || std::isfinite(1.0f / centred)) && pull.IsValid();
}

bool engineHoldsStoredMass(const b2MassData& massData, const b2Body* body)
{
    return engineHoldsStoredMass(massData, body->IsFixedRotation(), body->GetTransform(), body->GetGravityScale(),
                                 body->GetWorld()->GetGravity());
}

StoredMassJudgement judgeStoredMass(b2MassData& massData, const b2Body* body)
{
    StoredMassJudgement judgement;
    if (body->GetType() != b2_dynamicBody)
        return judgement;
    judgement.inertiaIgnored = !body->IsFixedRotation() && !takeStoredInertia(massData);
    judgement.held = engineHoldsStoredMass(massData, body);
    return judgement;
}

StoredMassJudgement takeStoredMass(b2Body* body, b2MassData massData)
{
    const StoredMassJudgement judgement = judgeStoredMass(massData, body);
    if (judgement.held && body->GetType() == b2_dynamicBody) {
        const b2Vec2 velocity = body->GetLinearVelocity();
        body->SetMassData(&massData);
        restoreLinearVelocity(body, velocity);
    }
    return judgement;
}

float inertiaToStore(const b2Body* body)
{
    const float inertia = body->GetInertia();
    if (body->GetType() != b2_dynamicBody || body->IsFixedRotation())
        return inertia;
    const b2Vec2 center = body->GetLocalCenter();
    return inertia - body->GetMass() * b2Dot(center, center) > 0.0f ? inertia : 0.0f;
}

b2MassData massDataToStore(const b2Body* body)
{
    b2MassData massData;
    body->GetMassData(&massData);
    massData.I = inertiaToStore(body);
    return massData;
}

bool savedMassReadsBack(const b2Body* body, const b2Transform& xf, float gravityScale, b2Vec2 gravity)
{
    if (body->GetType() != b2_dynamicBody)
        return true;
    b2MassData massData = massDataToStore(body);
    if (!body->IsFixedRotation())
        takeStoredInertia(massData);
    return engineHoldsStoredMass(massData, body->IsFixedRotation(), xf, gravityScale, gravity);
}

bool areVecsEqual(b2Vec2 a, b2Vec2 b)
{
    return a.x == b.x && a.y == b.y;
}

bool areColorsEqual(QColor a, QColor b)
{
    return a == b;
}

bool aabbContainsPoint(b2AABB box, b2Vec2 p)
{
    return box.lowerBound.x <= p.x && p.x <= box.upperBound.x
        && box.lowerBound.y <= p.y && p.y <= box.upperBound.y;
}

bool bodiesShouldCollide(b2Body* a, b2Body* b)
{
    if (!a || !b)
        return false;
    if (a->GetType() != b2_dynamicBody && b->GetType() != b2_dynamicBody)
        return false;
    for (b2JointEdge* edge = a->GetJointList(); edge; edge = edge->next)
        if (edge->other == b && !edge->joint->GetCollideConnected())
            return false;
    return true;
}
