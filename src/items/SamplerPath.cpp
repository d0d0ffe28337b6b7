/*
 * Holds a traced path as control points in the sampler's unit frame and turns it into points for
 * fixtures. An edit of the control points rebuilds the segments and marks the path dirty;
 * getBodySpacePoints_all then takes the strung-together points into a body's frame and cleans
 * them. updatePriorityList derives ranks and angle sets from that cleaned list, and
 * getBodySpacePoints_final filters by them, so the lists must be brought up to date first. The
 * limits exist twice, as committed values and as tracking values that the filter reads.
 */
#include "items/SamplerPath.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/kelpmath.h"
#include "geometry/Shape.h"
#include "geometry/samplerWorkers.h"
#include "items/MetaBody.h"
#include "items/MetaSampler.h"

#include <QElapsedTimer>
#include <QObject>

#include <algorithm>
#include <cmath>

namespace {
// Without a maximum no point is dropped for the count.
const int s_noMaximum = 999999;
} // namespace

SamplerPath::SamplerPath(MetaSampler* sampler, _metaSamplerPathType type)
    : m_sampler(sampler), m_type(type), m_radius(0), m_pathDirty(true), m_maxPoints(0), m_maxPointsTracking(0),
      m_maxPointsSpecified(false), m_maxPointsPreview(false), m_minAngle(0), m_minAngleTracking(0)
{
    resetMinAngleCache();
}

// ---- control points and segments

b2Vec2 SamplerPath::getControlPoint(int i) const
{
    if (i < 0 || i >= (int)m_controlPoints.size())
        return b2Vec2(0, 0);
    return m_controlPoints[(size_t)i];
}

void SamplerPath::appendControlPoint(b2Vec2 p)
{
    m_controlPoints.push_back(p);
    updateSegments();
}

void SamplerPath::prependControlPoint(b2Vec2 p)
{
    m_controlPoints.insert(m_controlPoints.begin(), p);
    updateSegments();
}

bool SamplerPath::insertControlPoint(int i, b2Vec2 p)
{
    i = std::clamp(i, 0, (int)m_controlPoints.size());
    m_controlPoints.insert(m_controlPoints.begin() + i, p);
    updateSegments();
    return true;
}

bool SamplerPath::moveControlPoint(int i, b2Vec2 p)
{
    if (i < 0 || i >= (int)m_controlPoints.size())
        return false;
    m_controlPoints[(size_t)i] = p;
    updateSegments();
    return true;
}

bool SamplerPath::deleteControlPoint(int i)
{
    if (i < 0 || i >= (int)m_controlPoints.size())
        return false;
    m_controlPoints.erase(m_controlPoints.begin() + i);
    updateSegments();
    return true;
}

// Starts over: n control points give n - 1 segments without traced points, so earlier tracing is
// lost even for stretches whose ends did not move. No closing segment is added for loops or
// polygons.
void SamplerPath::updateSegments()
{
    m_segments.clear();
    for (size_t i = 1; i < m_controlPoints.size(); i++)
        m_segments.push_back({m_controlPoints[i - 1], m_controlPoints[i], {}});
    m_pathDirty = true;
}

// Appends to out without clearing it. Only the first start is written, since a later start equals
// the end before it: A, B, C with one traced point t in the second stretch give A, B, t, C. A
// single control point gives nothing.
void SamplerPath::getPoints(std::vector<b2Vec2>& out)
{
    if (m_segments.empty())
        return;
    out.push_back(m_segments.front().start);
    for (const SamplerPathSegment& segment : m_segments) {
        out.insert(out.end(), segment.points.begin(), segment.points.end());
        out.push_back(segment.end);
    }
}

void SamplerPath::getControlPoints(std::vector<b2Vec2>& out)
{
    out.insert(out.end(), m_controlPoints.begin(), m_controlPoints.end());
}

// ---- settings

bool SamplerPath::setType(_metaSamplerPathType type)
{
    if (type == m_type)
        return false;
    m_type = type;
    return true;
}

QString SamplerPath::getPathTypeName(int type)
{
    switch (type) {
    case MSPT_CIRCLE: return QObject::tr("Circle");
    case MSPT_POLYGON: return QObject::tr("Polygon");
    case MSPT_LINE: return QObject::tr("Line");
    case MSPT_LOOP: return QObject::tr("Loop");
    default: return QObject::tr("Unknown path type");
    }
}

const char* SamplerPath::getPathTypeJsonName(int type)
{
    // Indexed by the enum's value, so the words must keep the order of _metaSamplerPathType.
    static const char* const names[] = {"circle", "polygon", "line", "loop"};
    return type >= 0 && type <= 3 ? names[type] : "unknown";
}

bool SamplerPath::setRadius(float radius)
{
    const double r = radius;
    // Negated so that NaN, for which r >= 0 is false, is refused here too.
    if (!(r >= 0)) {
        g_log.log(LL_ERROR, QObject::tr("Please set a radius value of zero or greater.\nTo create a circle shape, "
                                        "please set a radius value greater than 0.005"));
        return false;
    }
    if (!std::isfinite(r)) {
        g_log.log(LL_ERROR, QObject::tr("Invalid radius value"));
        return false;
    }
    if (Shape::isCircleRadius(radius)) {
        m_radius = radius;
        return true;
    }
    if (m_type == MSPT_CIRCLE) {
        g_log.log(LL_ERROR, QObject::tr("Circle shapes should have a radius value greater than 0.005"));
        return false;
    }
    if (radius != 0)
        g_log.log(LL_WARNING, QObject::tr("Radius values of less than 0.005 for non-circle shapes will be taken as zero."));
    m_radius = radius;
    return true;
}

// Commits n and ends a preview. While the sampler itself moves the slider, the value is stored but
// the specified flag stays as it was, so such an update does not become a chosen limit.
void SamplerPath::setMaxPoints(int n)
{
    m_maxPoints = m_maxPointsTracking = n;
    m_maxPointsPreview = false;
    if (!samplerIsUpdatingSlider())
        m_maxPointsSpecified = n > 0;
}

void SamplerPath::setMaxPoints_tracking(int n)
{
    m_maxPointsTracking = n;
    m_maxPointsPreview = true;
}

void SamplerPath::endMaxPointsPreview()
{
    m_maxPointsTracking = m_maxPoints;
    m_maxPointsPreview = false;
}

void SamplerPath::setMaxPointsSpecified(bool specified)
{
    if (!samplerIsUpdatingSlider())
        m_maxPointsSpecified = specified;
}

int SamplerPath::getMaxPoints_forSlider()
{
    // A preview wins over the committed value; with no maximum chosen the slider stands at the
    // full count, worked out anew from the points.
    if (m_maxPointsPreview)
        return m_maxPointsTracking;
    return m_maxPointsSpecified ? m_maxPoints : getNumAvailablePoints();
}

void SamplerPath::setMinAngle(float degrees)
{
    // Not below 90 (a NaN included) gives 90.
    const float clamped = !(degrees < 90) ? 90.f : std::max(degrees, 0.f);
    // The cast drops the fraction: 45.9 gives 45. Tracking follows because the filter reads only
    // that value.
    m_minAngle = m_minAngleTracking = (int)clamped;
}

void SamplerPath::setMinAngle_tracking(int degrees)
{
    m_minAngleTracking = std::clamp(degrees, 0, 90);
}

// ---- points in body space and their reductions

int SamplerPath::getBodySpacePoints_all(MetaBody* body, std::vector<b2Vec2>& out)
{
    // A local list keeps the cleaning away from points already in out. The returned size does
    // include those, so pass an empty list to learn the path's own count.
    std::vector<b2Vec2> points;
    getPoints(points);
    for (b2Vec2& p : points)
        p = getBodySpacePoint(body, p);
    cleanPointsForFixtureCreation(points, m_type == MSPT_POLYGON || m_type == MSPT_LOOP);
    out.insert(out.end(), points.begin(), points.end());
    return (int)out.size();
}

int SamplerPath::getNumAvailablePoints()
{
    std::vector<b2Vec2> points;
    return getBodySpacePoints_all(samplerBody(), points);
}

int SamplerPath::getBodySpacePoints_final(MetaBody* body, std::vector<b2Vec2>& out)
{
    const int m = m_maxPointsSpecified || m_maxPointsPreview ? m_maxPointsTracking : s_noMaximum;
    std::vector<b2Vec2> points;
    const int n = getBodySpacePoints_all(body, points);
    // Ranks from the threshold up survive: 10 points with a maximum of 4 give 6, so a point ranked
    // 5 goes and one ranked 6 stays. A maximum above n gives 0.
    const int threshold = std::max(n - m, 0);
    const size_t angle = (size_t)std::clamp(m_minAngleTracking, 0, 90);
    for (int i = 0; i < n; i++) {
        const size_t k = (size_t)i;
        // Ranks and sets belong to points by index, so they must stem from the same cleaned list.
        // A point without an entry in both is dropped; before the ranks are computed nothing comes
        // out.
        if (k < m_maxPointsRanks.size() && k < m_minAngleSets.size() && m_maxPointsRanks[k] >= threshold
            && m_minAngleSets[k].test(angle))
            out.push_back(points[k]);
    }
    return (int)out.size();
}

void SamplerPath::updatePriorityList()
{
    updatePriorityList_maxPoints();
    updatePriorityList_minAngle();
}

void SamplerPath::updatePriorityList_maxPoints()
{
    QElapsedTimer timer;
    timer.start();
    std::vector<b2Vec2> points;
    getBodySpacePoints_all(samplerBody(), points);
    m_maxPointsRanks = maxPointsRanks(points, keepsEnds());
    g_log.log(LL_DEBUG, QStringLiteral("Time to update max points priorities: %1 ms").arg(timer.elapsed()));
}

void SamplerPath::updatePriorityList_minAngle()
{
    QElapsedTimer timer;
    timer.start();
    std::vector<b2Vec2> points;
    getBodySpacePoints_all(samplerBody(), points);
    const int workers = samplerWorkerCount();
    g_log.log(LL_DEBUG, QStringLiteral("Min angle pre-calculation will use %1 threads").arg(workers));
    m_minAngleSets = minAngleSets(points, keepsEnds(), workers);
    g_log.log(LL_DEBUG, QStringLiteral("Time to update min angles priorities: %1 ms").arg(timer.elapsed()));
}

void SamplerPath::resetMinAngleCache()
{
    std::vector<b2Vec2> points;
    getPoints(points);
    m_minAngleSets.assign(points.size(), MinAngleSet());
}

// ---- JSON

Json::Value SamplerPath::writeToInternalJsonValues(bool humanReadable)
{
    Json::Value value(Json::objectValue);
    value["type"] = getPathTypeJsonName(m_type);
    if (m_radius != 0)
        floatToJson(humanReadable, "radius", m_radius, value);
    // The committed values are saved, not the tracked ones, so a preview does not reach the JSON.
    if (m_maxPointsSpecified)
        value["maxPoints"] = m_maxPoints;
    value["minAngle"] = m_minAngle;
    for (size_t i = 0; i < m_controlPoints.size(); i++)
        vecToJson(humanReadable, "controlPoints", m_controlPoints[i], value, (int)i);
    return value;
}

// ---- the sampler's frame and body

b2Vec2 SamplerPath::getControlPoint_world(int i) const
{
    if (i < 0 || i >= (int)m_controlPoints.size())
        return b2Vec2(0, 0);
    return m_sampler->getWorldPoint(m_controlPoints[(size_t)i]);
}

b2Vec2 SamplerPath::getBodySpacePoint(MetaBody* body, b2Vec2 p) const
{
    // Scales, turns, then shifts: centre (2, 0), height 3 and angle 0 take (0.5, 0) to (3.5, 0).
    // The result is in the frame of the sampler's own body, or in the world without one.
    const b2Vec2 q = m_sampler->getCenter() + m_sampler->getHeight() * b2Mul(b2Rot(m_sampler->getAngle()), p);
    MetaBody* own = m_sampler->getBody();
    // Also taken when both are null: q is then already in world coordinates.
    if (body == own)
        return q;
    b2Vec2 world = q;
    if (own && own->getB2Body())
        world = b2Mul(own->getB2Body()->GetTransform(), q);
    // b2MulT applies the inverse transform, from world to body; without a Box2D body to refer to,
    // the world point is returned.
    if (body && body->getB2Body())
        return b2MulT(body->getB2Body()->GetTransform(), world);
    return world;
}

MetaBody* SamplerPath::samplerBody() const
{
    return m_sampler->getBody();
}

bool SamplerPath::samplerIsUpdatingSlider() const
{
    return m_sampler->isUpdatingSlider();
}
