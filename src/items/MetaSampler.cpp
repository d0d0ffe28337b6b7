/*
 * Keeps a sampler's rectangle, converts points between its unit frame and the world, and traces
 * paths between control points. Control points arrive in world space, pass through getLocalPoint
 * and are stored in the frame, so they follow the rectangle when it moves. Changing centre, angle
 * or height recomputes the corners at once, while the skeleton is only flagged dirty. Control
 * point edits go through updatePath, which retraces and marks the sliders stale. updateDirtyPaths
 * retraces when a path is dirty and then sets the sliders.
 */
#include "items/MetaSampler.h"

#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/kelpmath.h"
#include "app/process.h"
#include "geometry/samplerRoute.h"
#include "items/MetaBody.h"
#include "items/samplerTask.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

MetaSampler::MetaSampler(EditorDocument* doc)
    : m_flip(false), m_body(nullptr), m_outputWidth(256), m_outputHeight(256), m_center(0, 0), m_angle(0),
      m_height(1), m_opacity(1), m_colorTint(255, 255, 255, 255), m_autoUpdate(false), m_useColor(false),
      m_alphaEdgeThreshold(s_newAlphaEdgeThreshold), m_cornersDirty(true), m_skeletonDirty(true), m_analysing(false),
      m_maskTexture(nullptr), m_updatingSlider(false), m_slidersStale(false)
{
    setDocument(doc);
    for (b2Vec2& c : m_corners)
        c.SetZero();
    m_aabb.lowerBound = m_aabb.upperBound = b2Vec2(0, 0);
}

// Delegating first leaves paths, mask and map empty and both dirty flags set, so the copy computes
// its own. The members are written directly because the other sampler's setters have already
// limited them.
MetaSampler::MetaSampler(EditorDocument* doc, MetaSampler* other) : MetaSampler(doc)
{
    m_body = other->m_body;
    m_file = other->m_file;
    m_outputWidth = other->m_outputWidth;
    m_outputHeight = other->m_outputHeight;
    m_center = other->m_center;
    m_angle = other->m_angle;
    m_height = other->m_height;
    m_opacity = other->m_opacity;
    m_flip = other->m_flip;
    m_colorTint = other->m_colorTint;
}

// The mask texture goes back to the cache before the document deletes its
// samplers (releaseTextures); the paths and the map die with their members.
MetaSampler::~MetaSampler()
{
    // A slider may outlive the sampler, so it must stop reporting its destruction here.
    for (MaxPointsSlider* slider : m_maxPointsSliders)
        slider->setListener(nullptr);
}

void MetaSampler::setMaxPointsSliderWidget(MaxPointsSlider* slider)
{
    if (slider)
        m_maxPointsSliders.insert(slider);
}

void MetaSampler::onSliderDestroyed(void* slider)
{
    // The pointer is only a key to erase; the widget is on its way out and is not dereferenced.
    m_maxPointsSliders.erase(static_cast<MaxPointsSlider*>(slider));
}

void MetaSampler::updateMaxPointsSliders()
{
    if (!isOnGuiThread()) {
        m_slidersStale = true;
        return;
    }
    // Cleared before the sliders are set, so that a retrace set off by a value change can mark
    // them stale again.
    m_slidersStale = false;
    if (m_maxPointsSliders.empty() || m_paths.empty())
        return;
    SamplerPath* path = m_paths.front().get();
    const int available = path->getNumAvailablePoints();
    // Copied: a slider's value change reaches the inspector, which may
    // rebuild its cells and so unregister sliders.
    const std::set<MaxPointsSlider*> sliders = m_maxPointsSliders;
    for (MaxPointsSlider* slider : sliders) {
        // An earlier slider's change may have unregistered this one, and its pointer may then
        // dangle.
        if (!m_maxPointsSliders.count(slider))
            continue;
        // The maximum goes first, so the value is set against the new range and not the old one.
        slider->setMaximum(available);
        slider->setValue(available > 0 ? path->getMaxPoints_forSlider() : 0);
    }
}

QString MetaSampler::getLocalizedTypeName(bool plural)
{
    return plural ? QObject::tr("samplers") : QObject::tr("sampler");
}

int MetaSampler::validOutputSize(int size, const char* which)
{
    // For example 0 becomes 1 and 9000 becomes 8192. The lower limit keeps the height usable as a
    // divisor in halfWidth and the pixel transform.
    const int valid = std::clamp(size, 1, s_maxOutputSize);
    if (valid != size)
        g_log.log(LL_WARNING, QObject::tr("Sampler output %1 %2 is outside 1 to %3, using %4")
                                  .arg(QLatin1String(which)).arg(size).arg(s_maxOutputSize).arg(valid));
    return valid;
}

void MetaSampler::setBody(MetaBody* body)
{
    m_body = body;
    m_cornersDirty = true;
}

void MetaSampler::setOutputWidth(int width)
{
    m_outputWidth = validOutputSize(width, "width");
    m_skeletonDirty = true;
}

void MetaSampler::setOutputHeight(int height)
{
    m_outputHeight = validOutputSize(height, "height");
    m_skeletonDirty = true;
}

void MetaSampler::setCenter(b2Vec2 center)
{
    m_center = center;
    updateVerts();
    m_skeletonDirty = true;
}

void MetaSampler::setAngle(float angle)
{
    m_angle = angle;
    updateVerts();
    m_skeletonDirty = true;
}

void MetaSampler::setHeight(float height)
{
    m_height = height;
    updateVerts();
    m_skeletonDirty = true;
}

void MetaSampler::setOpacity(float opacity)
{
    // std::clamp hands NaN back unchanged, since both of its comparisons are false, so NaN needs
    // its own case.
    m_opacity = std::isnan(opacity) ? 1.f : std::clamp(opacity, 0.f, 1.f);
}

void MetaSampler::setUseColor(bool on)
{
    m_useColor = on;
    m_skeletonDirty = true;
}

void MetaSampler::setAlphaEdgeThreshold(float threshold)
{
    m_alphaEdgeThreshold = std::isnan(threshold) ? s_newAlphaEdgeThreshold : std::clamp(threshold, 0.f, 1.f);
    m_skeletonDirty = true;
}

QString MetaSampler::getColorTintAsFourIntsString() const
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(m_colorTint.red())
        .arg(m_colorTint.green())
        .arg(m_colorTint.blue())
        .arg(m_colorTint.alpha());
}

// ---- geometry

b2Transform MetaSampler::bodyTransform() const
{
    b2Transform xf = g_identityTransform;
    if (m_body && m_body->getB2Body())
        xf = m_body->getB2Body()->GetTransform();
    return xf;
}

b2Vec2 MetaSampler::getCenter_bodyOffset() const
{
    return b2Mul(bodyTransform(), m_center);
}

b2Vec2 MetaSampler::getWorldPoint(b2Vec2 framePoint) const
{
    // Scale and turn come first, then the centre, then the body. With centre (2, 1), height 4,
    // angle 0 and no body, frame point (0.5, 0.5) lands at (4, 3).
    const b2Vec2 placed = m_center + m_height * b2Mul(b2Rot(m_angle), framePoint);
    return b2Mul(bodyTransform(), placed);
}

b2Vec2 MetaSampler::getLocalPoint(b2Vec2 worldPoint) const
{
    if (m_height == 0 || !std::isfinite(m_height))
        return b2Vec2(0, 0);
    // Undoes getWorldPoint in reverse order: body, centre, then rotation and height. In its
    // example (4, 3) becomes (2, 2) and then (0.5, 0.5) again.
    const b2Vec2 local = b2MulT(bodyTransform(), worldPoint) - m_center;
    return (1.f / m_height) * b2MulT(b2Rot(m_angle), local);
}

void MetaSampler::updateVerts()
{
    // The box starts inside out, so the first corner sets both bounds.
    m_aabb.lowerBound = b2Vec2(FLT_MAX, FLT_MAX);
    m_aabb.upperBound = b2Vec2(-FLT_MAX, -FLT_MAX);
    // A 512 by 256 output gives d = 1, a frame from -1 to 1 across and -0.5 to 0.5 up.
    const float d = halfWidth();
    const b2Vec2 local[4] = {b2Vec2(-d, -0.5f), b2Vec2(d, -0.5f), b2Vec2(d, 0.5f), b2Vec2(-d, 0.5f)};
    for (int i = 0; i < 4; i++) {
        m_corners[i] = getWorldPoint(local[i]);
        m_aabb.lowerBound = b2Min(m_aabb.lowerBound, m_corners[i]);
        m_aabb.upperBound = b2Max(m_aabb.upperBound, m_corners[i]);
    }
    m_cornersDirty = false;
}

bool MetaSampler::isMouseOver(b2Vec2 point, float& distance)
{
    // getLocalPoint answers (0, 0) for such a height, which lies inside the rectangle, so without
    // this test every point would count as a hit.
    if (m_height == 0 || !std::isfinite(m_height))
        return false;
    const b2Vec2 p = getLocalPoint(point);
    const float d = halfWidth();
    // IsValid is needed because NaN fails none of the range comparisons. On a miss distance is
    // left untouched.
    if (std::fabs(p.x) > d || p.y < -0.5f || p.y > 0.5f || !p.IsValid())
        return false;
    distance = p.Length() * m_height;
    return true;
}

b2Mat33 MetaSampler::getPixelToWorldTransform() const
{
    // Pixel units into the unit frame (1 / H per pixel, origin at the lower
    // left corner), then the sampler's placement and the body's transform.
    const float inv = 1.f / (float)m_outputHeight;
    b2Mat33 toUnits = g_identityMat, toCorner = g_identityMat;
    // Both axes use 1 / H, so pixels stay square. At 512 by 256 the centre of pixel (0, 0) goes
    // from (0.5, 0.5) to about (0.002, 0.002), and the corner shift takes it to about (-0.998,
    // -0.498).
    setMat33Scale(toUnits, inv, inv);
    setMat33Translation(toCorner, b2Vec2(-halfWidth(), -0.5f));
    const b2Mat33 toFrame = b2Mul(toUnits, toCorner);
    b2Mat33 place = g_identityMat;
    setMat33Transform(place, b2Transform(m_center, b2Rot(m_angle)));
    b2Mat33 scale = g_identityMat;
    setMat33Scale(scale, m_height, m_height);
    b2Mat33 body = g_identityMat;
    setMat33Transform(body, bodyTransform());
    // Height, placement and body follow in the same order as in getWorldPoint; the two must agree,
    // or pixels and control points would drift apart.
    return b2Mul(b2Mul(b2Mul(toFrame, scale), place), body);
}

b2Vec2 MetaSampler::getWorldLocationOfPixel(int x, int y) const
{
    return b2Mul(getPixelToWorldTransform(), b2Vec2((float)x + 0.5f, (float)y + 0.5f));
}

// ---- paths

int MetaSampler::getPathChildIndex(SamplerPath* path) const
{
    for (size_t i = 0; i < m_paths.size(); i++)
        if (m_paths[i].get() == path)
            return (int)i;
    return -1;
}

SamplerPath* MetaSampler::addPath(_metaSamplerPathType type)
{
    // Each path has its own allocation, so pointers handed out earlier stay valid when the vector
    // grows.
    m_paths.push_back(std::make_unique<SamplerPath>(this, type));
    return m_paths.back().get();
}

SamplerPath* MetaSampler::getPath(int index)
{
    if (index < 0)
        return nullptr;
    if (index < (int)m_paths.size())
        return m_paths[(size_t)index].get();
    if (index == 0)
        return addPath(MSPT_POLYGON);
    return nullptr;
}

bool MetaSampler::setPathRadius(int index, float radius)
{
    if (index < 0 || index >= (int)m_paths.size())
        return false;
    return m_paths[(size_t)index]->setRadius(radius);
}

bool MetaSampler::setPathType(int index, _metaSamplerPathType type)
{
    if (index < 0 || index >= (int)m_paths.size())
        return false;
    return m_paths[(size_t)index]->setType(type);
}

void MetaSampler::moveControlPoint(SamplerPath* path, int index, b2Vec2 worldPoint)
{
    // The path is retraced only when it reports that the point was moved.
    if (path && path->moveControlPoint(index, getLocalPoint(worldPoint)))
        updatePath();
}

void MetaSampler::deleteControlPoint(SamplerPath* path, int index)
{
    if (path && path->deleteControlPoint(index))
        updatePath();
}

void MetaSampler::prependControlPoint(b2Vec2 worldPoint)
{
    // getPath(0) makes a path when there is none, so the result is not null here.
    getPath(0)->prependControlPoint(getLocalPoint(worldPoint));
    updatePath();
}

void MetaSampler::appendControlPoint(b2Vec2 worldPoint)
{
    getPath(0)->appendControlPoint(getLocalPoint(worldPoint));
    updatePath();
}

// Finds the nearest control point over all paths, the first one winning a tie. The outputs are
// filled even when it is too far away, so callers must go by the return value; a distance equal to
// the tolerance is a miss.
bool MetaSampler::isMouseOverControlPoint(b2Vec2 point, float tolerance, SamplerPath*& path, int& index,
                                          float& distance)
{
    distance = FLT_MAX;
    index = -1;
    for (const auto& candidate : m_paths) {
        for (int i = 0; i < candidate->getNumControlPoints(); i++) {
            const float d = b2Distance(point, candidate->getControlPoint_world(i));
            if (d < distance) {
                distance = d;
                path = candidate.get();
                index = i;
            }
        }
    }
    return tolerance > distance;
}

bool MetaSampler::isMouseOverLine(b2Vec2 point, float tolerance, SamplerPath*& path, int& index, float& distance)
{
    distance = FLT_MAX;
    index = -1;
    for (const auto& candidate : m_paths) {
        for (int j = 1; j < candidate->getNumControlPoints(); j++) {
            const b2Vec2 a = candidate->getControlPoint_world(j - 1), b = candidate->getControlPoint_world(j);
            const float d = b2Distance(point, closestPointOnLineToPoint(a, b, point, nullptr));
            if (d < distance) {
                distance = d;
                path = candidate.get();
                // The index names the control point that starts the segment: a hit between points
                // 1 and 2 gives 1.
                index = j - 1;
            }
        }
    }
    return tolerance > distance;
}

bool MetaSampler::closestPathEndPoint(b2Vec2 point, SamplerPath*& path, int& index)
{
    float best = FLT_MAX;
    index = -1;
    for (const auto& candidate : m_paths) {
        const int count = candidate->getNumControlPoints();
        if (count < 1)
            continue;
        for (int i : {0, count - 1}) {
            const float d = b2Distance(point, candidate->getControlPoint_world(i));
            // The first end is taken whatever its distance, so the result is false only when no
            // path has a control point.
            if (d < best || index < 0) {
                best = d;
                path = candidate.get();
                index = i;
            }
        }
    }
    return index >= 0;
}

// ---- paths

void MetaSampler::updateDirtyPaths()
{
    // Lets the paths tell the sampler's own slider changes from the user's while this runs.
    ScopedValue<bool> updating(m_updatingSlider, true);
    // One dirty path is enough to retrace them all, since updatePath does not pick.
    if (std::any_of(m_paths.begin(), m_paths.end(), [](const auto& p) { return p->isPathDirty(); }))
        updatePath();
    if (m_slidersStale)
        updateMaxPointsSliders();
}

void MetaSampler::updatePath()
{
    runSamplerTask(QObject::tr("Updating path..."), [this] { updatePath_impl(); });
    // The sliders are only marked here, because this may run on a script's thread.
    m_slidersStale = true;
}

void MetaSampler::updatePath_impl()
{
    for (auto& path : m_paths) {
        // Traces on the map as it stands and does not rebuild it, so the skeleton must be brought
        // up to date beforehand.
        for (SamplerPathSegment& segment : path->getSegments())
            segment.points = findPathBetweenPoints_map(m_map, segment.start, segment.end, m_useColor);
        // Runs after the loop, once every segment has its new points; the dirty flag is cleared
        // last.
        path->updatePriorityList();
        path->setPathDirty(false);
    }
}
