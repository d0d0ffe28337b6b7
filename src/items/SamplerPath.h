#ifndef SAMPLERPATH_H
#define SAMPLERPATH_H

#include "geometry/GenericPath.h"
#include "geometry/pathPriorities.h"

#include <QString>

#include <memory>
#include <vector>

class MetaBody;
class MetaSampler;

enum _metaSamplerPathType {
    MSPT_CIRCLE = 0,
    MSPT_POLYGON = 1,
    MSPT_LINE = 2,
    MSPT_LOOP = 3,
};

// The stretch between two consecutive control points; points are the traced
// points between them (unit frame).
struct SamplerPathSegment {
    b2Vec2 start;
    b2Vec2 end;
    std::vector<b2Vec2> points;
};

// A path that the user traces over a sampler: control points in the
// sampler's unit frame, the traced points between them, and the precomputed
// max-points and min-angle reductions that the inspector's sliders filter.
class SamplerPath : public GenericPath
{
public:
    SamplerPath(MetaSampler* sampler, _metaSamplerPathType type);
    virtual ~SamplerPath() = default;

    void getPoints(std::vector<b2Vec2>& out) override;
    void getControlPoints(std::vector<b2Vec2>& out) override;
    Json::Value writeToInternalJsonValues(bool humanReadable) override;
    // Paths are copied with their sampler, never alone.
    Json::Value writeToClipboardJsonValues() override { return Json::Value(); }

    // Points in the frame of body (the world when null), cleaned for fixture
    // making; returns out's size.
    virtual int getBodySpacePoints_all(MetaBody* body, std::vector<b2Vec2>& out);
    // The points that survive the tracked max-points and min-angle values.
    virtual int getBodySpacePoints_final(MetaBody* body, std::vector<b2Vec2>& out);

    MetaSampler* getSampler() const { return m_sampler; }

    int getNumControlPoints() const { return (int)m_controlPoints.size(); }
    // (0, 0) out of range.
    b2Vec2 getControlPoint(int i) const;
    b2Vec2 getControlPoint_world(int i) const;
    void appendControlPoint(b2Vec2 p);
    void prependControlPoint(b2Vec2 p);
    // Before position i, clamped to 0..count.
    bool insertControlPoint(int i, b2Vec2 p);
    bool moveControlPoint(int i, b2Vec2 p);
    bool deleteControlPoint(int i);

    std::vector<SamplerPathSegment>& getSegments() { return m_segments; }
    void updateSegments();

    _metaSamplerPathType getType() const { return m_type; }
    bool setType(_metaSamplerPathType type);
    static QString getPathTypeName(int type);
    // The word of the path JSON ("unknown" for other values).
    static const char* getPathTypeJsonName(int type);

    float getRadius() const { return m_radius; }
    bool setRadius(float radius);

    void setPathDirty(bool dirty) { m_pathDirty = dirty; }
    bool isPathDirty() const { return m_pathDirty; }

    // The chosen maximum; below 1 it is no maximum (a path of no points
    // could make nothing), so undoing the first choice restores none.
    void setMaxPoints(int n);
    // The person's slider while it moves: a preview of n points until the
    // change is committed (setMaxPoints) or given up (endMaxPointsPreview).
    // It marks no maximum as chosen; only the recorded commit does.
    void setMaxPoints_tracking(int n);
    void endMaxPointsPreview();
    void setMaxPointsSpecified(bool specified);
    bool isMaxPointsSpecified() const { return m_maxPointsSpecified; }
    int getMaxPoints() const { return m_maxPoints; }
    int getMaxPoints_tracking() const { return m_maxPointsTracking; }
    int getMaxPoints_forSlider();

    // Clamped to 0..90 (not a number gives 90) and truncated to whole degrees.
    void setMinAngle(float degrees);
    void setMinAngle_tracking(int degrees);
    int getMinAngle() const { return m_minAngle; }
    int getMinAngle_tracking() const { return m_minAngleTracking; }

    int getNumAvailablePoints();

    // Recomputes both reductions from the current points (on the task's thread).
    void updatePriorityList();
    void updatePriorityList_maxPoints();
    void updatePriorityList_minAngle();
    void resetMinAngleCache();
    const std::vector<int>& getMaxPointsRanks() const { return m_maxPointsRanks; }
    const std::vector<MinAngleSet>& getMinAngleSets() const { return m_minAngleSets; }

    // A unit-frame point in the frame of body (see getBodySpacePoints_all).
    b2Vec2 getBodySpacePoint(MetaBody* body, b2Vec2 p) const;

private:
    // Line and circle paths keep their ends in every reduction.
    bool keepsEnds() const { return m_type == MSPT_LINE || m_type == MSPT_CIRCLE; }

    MetaBody* samplerBody() const;
    bool samplerIsUpdatingSlider() const;

    MetaSampler* m_sampler;
    std::vector<b2Vec2> m_controlPoints;
    std::vector<SamplerPathSegment> m_segments;
    _metaSamplerPathType m_type;
    float m_radius;
    bool m_pathDirty;
    std::vector<int> m_maxPointsRanks;
    std::vector<MinAngleSet> m_minAngleSets;
    int m_maxPoints;
    int m_maxPointsTracking;
    bool m_maxPointsSpecified;
    bool m_maxPointsPreview;
    int m_minAngle;
    int m_minAngleTracking;
};

#endif
