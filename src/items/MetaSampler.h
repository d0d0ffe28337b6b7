#ifndef METASAMPLER_H
#define METASAMPLER_H

#include "geometry/samplerBuffers.h"
#include "geometry/samplerMap.h"
#include "items/MetaItem.h"
#include "items/SamplerPath.h"
#include "items/SliderWidgetListener.h"

#include <json/json.h>

#include <memory>
#include <set>
#include <vector>

class MetaBody;
class SmartTexture;

// A rectangle laid over the scene's images, free or attached to a body. It
// samples the pictures under it into outputWidth × outputHeight pixels,
// analyses them into an edge mask and a point graph, and traces paths along
// the graph between the user's control points.
//
// The unit frame: with d = 0.5 · W / H the rectangle is [-d, d] × [-0.5, 0.5];
// a frame point p lies at B(center + height · R(angle) · p), B being the
// body's transform when attached. Control points, map points and traced
// points are stored in this frame.
class MetaSampler : public MetaItem, public SliderWidgetListener
{
    Q_OBJECT

public:
    // Output sizes outside 1..s_maxOutputSize are clamped with a WARNING, so a
    // file or a script cannot divide by zero or exhaust memory.
    static constexpr int s_maxOutputSize = 8192;
    // A new sampler's threshold; files that leave it out read 0 instead.
    static constexpr float s_newAlphaEdgeThreshold = 0.5f;

    explicit MetaSampler(EditorDocument* doc);
    // Copies body, file, output size, centre, angle, height, opacity, flip and
    // tint; everything else takes the defaults.
    MetaSampler(EditorDocument* doc, MetaSampler* other);
    ~MetaSampler() override;

    int itemType() override { return MIT_SAMPLER; }
    QString itemTypeName() override { return QStringLiteral("sampler"); }
    QString getLocalizedTypeName(bool plural) override;
    b2Vec2 getCenter() override { return m_center; }
    b2Vec2 getCenterForLabelLine() override { return getCenter_bodyOffset(); }

    // ---- properties

    MetaBody* getBody() const { return m_body; }
    void setBody(MetaBody* body);
    QString getFile() const { return m_file; }
    void setFile(QString file) { m_file = file; }
    int getOutputWidth() const { return m_outputWidth; }
    int getOutputHeight() const { return m_outputHeight; }
    void setOutputWidth(int width);
    void setOutputHeight(int height);
    void setCenter(b2Vec2 center);
    float getAngle() const { return m_angle; }
    void setAngle(float angle);
    float getHeight() const { return m_height; }
    void setHeight(float height);
    float getOpacity() const { return m_opacity; }
    void setOpacity(float opacity);
    QColor getColorTint() const { return m_colorTint; }
    void setColorTint(QColor tint) { m_colorTint = tint; }
    QString getColorTintAsFourIntsString() const;
    bool getAutoUpdate() const { return m_autoUpdate; }
    void setAutoUpdate(bool on) { m_autoUpdate = on; }
    bool getUseColor() const { return m_useColor; }
    void setUseColor(bool on);
    float getAlphaEdgeThreshold() const { return m_alphaEdgeThreshold; }
    void setAlphaEdgeThreshold(float threshold);
    void setVertsDirty() { m_cornersDirty = true; }
    bool areVertsDirty() const { return m_cornersDirty; }
    void setSkeletonDirty() { m_skeletonDirty = true; }
    bool isSkeletonDirty() const { return m_skeletonDirty; }
    // True while the sampler itself sets its max-points slider (read by the paths).
    bool isUpdatingSlider() const { return m_updatingSlider; }
    // Every "Max points" slider shown for the first path; each is kept up
    // to date until it or the sampler goes. The sliders are widgets: they
    // are set on the GUI thread only. A path recomputed on another thread
    // (a script's) reaches them at the window's next update of the sampler
    // (updateDirtyPaths from its paint), once the script has let go.
    void setMaxPointsSliderWidget(MaxPointsSlider* slider);
    void onSliderDestroyed(void* slider) override;

    // Read and written directly by the document's flip setters. It orders
    // the rows of the pictures the sampler writes; the analysis traces the
    // pictures as they lie whatever it says.
    bool m_flip;

    // ---- geometry

    b2Vec2 getCenter_bodyOffset() const;
    void updateVerts();
    const b2Vec2* getCorners() const { return m_corners; }
    b2AABB getAABB() const { return m_aabb; }
    bool isMouseOver(b2Vec2 point, float& distance);
    // The world point in the unit frame; (0, 0) while the height is 0.
    b2Vec2 getLocalPoint(b2Vec2 worldPoint) const;
    // A unit-frame point in the world.
    b2Vec2 getWorldPoint(b2Vec2 framePoint) const;
    // The centre of output pixel (x, y), y counting rows from the lower edge.
    b2Vec2 getWorldLocationOfPixel(int x, int y) const;
    // The map from (x + 0.5, y + 0.5) of output pixels to the world.
    b2Mat33 getPixelToWorldTransform() const;

    // ---- paths

    int getNumPaths() const { return (int)m_paths.size(); }
    int getPathChildIndex(SamplerPath* path) const;
    SamplerPath* addPath(_metaSamplerPathType type);
    // Index 0 on a sampler without paths makes a polygon path.
    SamplerPath* getPath(int index);
    bool setPathRadius(int index, float radius);
    bool setPathType(int index, _metaSamplerPathType type);
    void moveControlPoint(SamplerPath* path, int index, b2Vec2 worldPoint);
    void deleteControlPoint(SamplerPath* path, int index);
    void prependControlPoint(b2Vec2 worldPoint);
    void appendControlPoint(b2Vec2 worldPoint);

    bool isMouseOverControlPoint(b2Vec2 point, float tolerance, SamplerPath*& path, int& index, float& distance);
    bool isMouseOverLine(b2Vec2 point, float tolerance, SamplerPath*& path, int& index, float& distance);
    bool closestPathEndPoint(b2Vec2 point, SamplerPath*& path, int& index);

    // ---- analysis

    // A new RGBA buffer (B, G, R, A bytes) of the pictures under the sampler,
    // rows ordered by the flip. Empty when it does not fit in memory.
    SamplerBuffer<unsigned char> getRGBABuffer(bool applyTint, bool applyOpacity);
    // The work itself; honourFlip false gives the rows as the pictures lie.
    SamplerBuffer<unsigned char> getRGBABuffer_impl(bool applyTint, bool applyOpacity, bool honourFlip);
    // The alpha bytes of getRGBABuffer(false, false).
    std::vector<unsigned char> getAlphaBuffer();

    // Brings mask, map and mask texture up to date (when the skeleton is
    // dirty or there is no mask yet) and flags every path dirty.
    void updateSkeletonTexture();
    // The mask and the map from the current pictures, without the texture.
    void rebuildSkeleton();
    const SamplerBuffer<unsigned char>& getMask() const { return m_mask; }
    const SamplerMap& getMap() const { return m_map; }
    SmartTexture* getMaskTexture() const { return m_maskTexture; }
    void updateMapPoints(const unsigned char* mask);
    void clearMap() { m_map.clear(); }
    // Mask pixel under a unit-frame point, py from the last buffer row; (-1, -1) without a mask.
    QSize getSkeletonPixelCoords(b2Vec2 p) const;
    int getSkeletonValueAtPixel(QSize pixel) const;
    // The map point nearest to p, or null.
    const MapPoint* findClosestPoint(b2Vec2 p) const;
    void releaseTextures();

    // Recomputes the paths when any is dirty, and brings the sliders up to
    // date when the paths changed since they were last set (GUI thread).
    void updateDirtyPaths();
    void updatePath();
    void updatePath_impl();

    // ---- drawing (GUI thread, inside a view's GL frame)

    void renderSkeleton(float pixelsPerUnit, float alpha);
    void renderPaths(bool drawControlPoints, int skipIndex);
    void renderMap();
    void renderOutline(QColor color, float width);
    void renderSampler(float pixelsPerUnit, bool drawOutline);
    void renderForStencil();
    void renderAxes(float pixelsPerUnit, float lineWidth);
    void renderSampler_duringScale(float pixelsPerUnit, b2Vec2 center, b2Vec2 factor);
    void renderSampler_duringRotation(float pixelsPerUnit, b2Vec2 center, float angle);
    void renderSampler_duringTranslation(float pixelsPerUnit, b2Vec2 delta);
    void renderSampler_withTransform(float pixelsPerUnit, b2Mat33 transform);

    // ---- item JSON

    Json::Value writeToInternalJsonValues(EditorDocument* doc, QString folder, bool fullPath);
    Json::Value writeToClipboardJsonValues(EditorDocument* doc);
    // Never throws; null only when value is neither an object nor null.
    static MetaSampler* addSampler(EditorDocument* doc, int id, Json::Value& value, QString folder, bool unused,
                                   Json::Value* clipboardRoot, std::vector<MetaBody*>* pastedBodies);
    static MetaSampler* addSampler(EditorDocument* doc, int id, QString& text, bool unused);

    // A size within 1..s_maxOutputSize, with a WARNING when it had to change.
    static int validOutputSize(int size, const char* which);

private:
    // The body's transform, or the identity for a free sampler.
    b2Transform bodyTransform() const;
    // Half the width of the unit frame.
    float halfWidth() const { return 0.5f * (float)m_outputWidth / (float)m_outputHeight; }
    void drawPreview(float pixelsPerUnit, bool drawOutline);

    MetaBody* m_body;
    QString m_file;
    int m_outputWidth;
    int m_outputHeight;
    b2Vec2 m_center;
    float m_angle;
    float m_height;
    float m_opacity;
    QColor m_colorTint;
    bool m_autoUpdate;
    bool m_useColor;
    float m_alphaEdgeThreshold;
    b2Vec2 m_corners[4];
    b2AABB m_aabb;
    bool m_cornersDirty;
    bool m_skeletonDirty;
    bool m_analysing;
    SmartTexture* m_maskTexture;
    SamplerBuffer<unsigned char> m_mask;
    SamplerMap m_map;
    std::vector<std::unique_ptr<SamplerPath>> m_paths;
    bool m_updatingSlider;
    std::set<MaxPointsSlider*> m_maxPointsSliders;
    // The paths were recomputed since the sliders were last set.
    bool m_slidersStale;
    // The registered sliders to the first path's available points and value;
    // off the GUI thread it only leaves them stale.
    void updateMaxPointsSliders();
};

#endif
