#ifndef METAIMAGE_H
#define METAIMAGE_H

#include "items/MetaItem.h"

#include <json/json.h>

#include <QSize>

#include <vector>

class MetaBody;
class SmartTexture;
class TextureManager;

// A picture from an image file placed in the scene as a textured rectangle,
// free or attached to a body (then its centre and angle are body-local). The
// pixels come from the document's texture cache; the texture is shared.
class MetaImage : public MetaItem
{
    Q_OBJECT

public:
    MetaImage(EditorDocument* doc, QString file);
    ~MetaImage() override;

    int itemType() override { return MIT_IMAGE; }
    QString itemTypeName() override { return QStringLiteral("image"); }
    QString getLocalizedTypeName(bool plural) override;
    // The stored centre (body-local when attached).
    b2Vec2 getCenter() override { return m_center; }
    b2Vec2 getCenterForLabelLine() override { return getCenter_bodyOffset(); }

    // Returns the texture to the cache it came from (interactive mode, while a
    // document holds the image) and forgets it.
    void releaseTexture();
    // Refetches a dirty texture from the cache, then recomputes the corners.
    void updateAfterLoad(bool makeContextCurrent);

    MetaBody* getBody() const { return m_body; }
    void setBody(MetaBody* body);
    QString getFile() const { return m_file; }
    void setFile(QString file);
    void setCenter(b2Vec2 center);
    float getAngle() const { return m_angle; }
    void setAngle(float angle);
    float getScale() const { return m_scale; }
    void setScale(float scale);
    float getAspectScale() const { return m_aspectScale; }
    void setAspectScale(float aspectScale);
    float getOpacity() const { return m_opacity; }
    // Clamped to 0..1.
    void setOpacity(float opacity);
    bool getFlip() const { return m_flip; }
    void setFlip(bool flip) { m_flip = flip; }
    // 1 linear magnification, anything else nearest.
    int getFilter() const { return m_filter; }
    void setFilter(int filter);
    float getRenderOrder() const { return m_renderOrder; }
    void setRenderOrder(float renderOrder) { m_renderOrder = renderOrder; }
    QColor getColorTint() const { return m_colorTint; }
    void setColorTint(QColor tint) { m_colorTint = tint; }
    // "R,G,B,A" as integers 0..255.
    QString getColorTintAsFourIntsString() const;

    SmartTexture* getTexture() const { return m_texture; }
    bool isTextureDirty() const { return m_textureDirty; }
    // The texture's pixel size; 0 without a texture.
    int getPixelWidth() const;
    int getPixelHeight() const;
    // The file's pixel size read directly, without the cache; 0 × 0 when unreadable.
    QSize getSize_forceLoad() const;

    // Corners in world coordinates, counter-clockwise from lower left.
    void setVertsDirty() { m_cornersDirty = true; }
    bool areVertsDirty() const { return m_cornersDirty; }
    void updateVerts();
    // Recomputed first when dirty.
    const b2Vec2* getCorners();
    b2AABB getAABB();
    // The centre in world coordinates.
    b2Vec2 getCenter_bodyOffset() const;

    bool isMouseOver(b2Vec2 point, float& distance);
    // Pixel coordinates (x right, y up from the lower edge), not clipped;
    // (0, 0) without a texture.
    b2Vec2 getPixelLocationAtWorldLocation(b2Vec2 point) const;

    // Drawing (GUI thread, inside a view's GL frame). An opacity of -1 means
    // the image's own opacity.
    void renderOutline(QColor color, float width);
    void renderImage(float opacity, float pixelsPerUnit, bool applyBodyTransform, bool drawOutline);
    void renderImage_duringScale(float opacity, float pixelsPerUnit, b2Vec2 center, b2Vec2 factor,
                                 bool drawOutline);
    void renderImage_duringRotation(float opacity, float pixelsPerUnit, b2Vec2 center, float angle,
                                    bool drawOutline);
    void renderImage_duringTranslation(float opacity, float pixelsPerUnit, b2Vec2 delta, bool drawOutline);
    void renderImage_withTransform(float opacity, float pixelsPerUnit, b2Mat33 transform);

    // Item JSON. File paths are relative to folder unless the document saves
    // full paths or fullPath is set.
    Json::Value writeToInternalJsonValues(EditorDocument* doc, QString folder, bool fullPath);
    Json::Value writeToClipboardJsonValues(EditorDocument* doc);
    // Creates an image from item JSON; never throws. Null only when value is
    // neither an object nor null. clipboardRoot and pastedBodies are the paste
    // context (both null outside pasting). A relative file is resolved against
    // folder, or the document's folder when folder is empty.
    static MetaImage* addImage(EditorDocument* doc, int id, Json::Value& value, QString folder, bool unused,
                               Json::Value* clipboardRoot, std::vector<MetaBody*>* pastedBodies);
    static MetaImage* addImage(EditorDocument* doc, int id, QString& text, bool unused);

private:
    // Pixel width over height; 1 when the picture is not loaded.
    float aspectRatio() const;
    // World point into the image's frame (body and own placement undone).
    b2Vec2 toImageFrame(b2Vec2 point) const;

    MetaBody* m_body;
    bool m_textureDirty;
    bool m_filterSetOffGuiThread;
    QString m_file;
    b2Vec2 m_center;
    float m_angle;
    float m_scale;
    float m_opacity;
    bool m_flip;
    int m_filter;
    float m_renderOrder;
    QColor m_colorTint;
    float m_aspectScale;
    b2Vec2 m_corners[4];
    b2AABB m_aabb;
    bool m_cornersDirty;
    SmartTexture* m_texture;
    TextureManager* m_textureCache; // where m_texture came from
};

// Sort order of images for drawing and sampling.
bool MetaImage_renderOrder_ascending(MetaImage* a, MetaImage* b);

#endif
