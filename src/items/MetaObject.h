#ifndef METAOBJECT_H
#define METAOBJECT_H

#include "items/MetaItem.h"

#include <json/json.h>

#include <QSet>
#include <QString>

#include <vector>

class SmartTexture;

// One element of the export transform stack, copied from an object item.
struct objectTransformInfo {
    b2Vec2 position;
    float angle;
    float scale;
    bool flip;
};

// Why an object gives no placed copy of its scene.
enum class PlacementRefusal {
    None,
    FileNotRead, // its file gives no scene (the reading says why)
    NotFinite,   // a number of the placement is not finite
    ZeroScale,   // the scales down to it multiply to 0: the scene would lie on one point
};

// Places another scene file (a sub-scene) at a position, angle, scale and
// optional mirror. The sub-scene document is shared through the root
// document's ObjectManager; the object holds one reference to it.
class MetaObject : public MetaItem
{
    Q_OBJECT

public:
    MetaObject(EditorDocument* doc, QString file);
    // Copies file, position, angle, scale and flip; no sub-scene yet.
    MetaObject(EditorDocument* doc, MetaObject* other);
    ~MetaObject() override;

    int itemType() override { return MIT_OBJECT; }
    QString itemTypeName() override { return QStringLiteral("object"); }
    QString getLocalizedTypeName(bool plural) override;
    b2Vec2 getCenter() override { return m_position; }
    b2Vec2 getCenterForLabelLine() override { return m_position; }

    EditorDocument* getObjectDocument() const { return m_objectDocument; }
    void setObjectDocument(EditorDocument* doc);
    // Follows the owning documents from the item's document; null without one.
    EditorDocument* getRootDocument();
    void setParentObject(MetaObject* parent) { m_parentObject = parent; }
    MetaObject* getParentObject() const { return m_parentObject; }
    // Canonical file names of the documents from this item's one up to the root.
    void getParentDocumentFilenames(QSet<QString>& names);
    // True, with a WARNING, when the object's file is its own scene's or one
    // above it: such an object behaves as one whose file is missing.
    bool placesALoop();

    // Loads the sub-scene when a reload is due, then its own objects.
    void updateAfterLoad();
    // Opening's last step: loads the sub-scenes of every object of doc (a
    // root document). False, with an ERROR naming the file and the limit,
    // when they make more than g_maxObjectWork units of work
    // (ObjectManager::countInstanceWork): then every object is left without its
    // scene, as one whose file failed to load.
    static bool loadObjects(EditorDocument* doc);
    // Returns the sub-scene to the cache; a reload is then due.
    void clear();
    void refresh();
    bool needsReload() const { return m_needsReload; }

    QString getFile() const { return m_file; }
    // A different path makes a reload due; an equal path changes nothing.
    void setFile(QString file);
    b2Vec2 getPosition() const { return m_position; }
    void setPosition(b2Vec2 position);
    void setCenter(b2Vec2 center) { setPosition(center); }
    float getAngle() const { return m_angle; }
    void setAngle(float angle);
    float getScale() const { return m_scale; }
    void setScale(float scale);
    // The flip mirrors the drawing, the export copy and, with a sub-scene,
    // the box and hit test, so that what is selected is what is drawn.
    bool getFlip() const { return m_flip; }
    void setFlip(bool flip)
    {
        m_flip = flip;
        m_cornersDirty = true;
    }

    void setVertsDirty() { m_cornersDirty = true; }
    bool areVertsDirty() const { return m_cornersDirty; }
    void updateVerts();
    // Recomputed first when dirty.
    const b2Vec2* getCorners();
    // As last computed; dirty corners are not recomputed.
    b2AABB getAABB() const { return m_aabb; }
    b2AABB getLocalAABB() const { return m_localAabb; }

    bool isMouseOver(b2Vec2 point, float& distance);

    // Drawing (GUI thread, inside a view's GL frame). An alpha of -1 means 1.
    void renderObject(float alpha, float pixelsPerUnit, bool drawOutline, bool outlineAllowed, int depth,
                      bool drawJointNubs);
    void renderObject_haveValidFile(float alpha, float pixelsPerUnit, bool drawOutline, bool outlineAllowed,
                                    int depth, bool drawJointNubs);
    void renderObject_noValidFile(float alpha, float pixelsPerUnit);
    void renderOutline(QColor color, float width);
    void renderObject_duringScale(float alpha, float pixelsPerUnit, b2Vec2 center, b2Vec2 factor,
                                  bool outlineAllowed);
    void renderObject_duringRotation(float alpha, float pixelsPerUnit, b2Vec2 center, float angle,
                                     bool outlineAllowed);
    void renderObject_duringTranslation(float alpha, float pixelsPerUnit, b2Vec2 delta, bool outlineAllowed);

    // Item JSON. The file is relative to folder unless the document saves full
    // paths for objects or fullPath is set.
    Json::Value writeToInternalJsonValues(EditorDocument* doc, QString folder, bool fullPath);
    Json::Value writeToClipboardJsonValues(EditorDocument* doc);
    static MetaObject* addObject(EditorDocument* doc, int id, Json::Value& value, QString folder, bool unused);
    static MetaObject* addObject(EditorDocument* doc, int id, QString& text, QString folder, bool unused);

    // A fresh copy of the sub-scene (owned by the caller) placed as the
    // scale, rotate and move tools would place it (placeScene), the
    // transforms of the objects above (stack, outermost first) and this
    // one's composed; its shapes too small to build at that size are left
    // out (g_shapeTooSmallDuringGather). Null, with the reason in refusal
    // when given, for a file that does not load, a placement that gives a
    // number that is not finite and one of scale 0.
    EditorDocument* getTransformedObjectDocumentInstance(std::vector<objectTransformInfo>& stack,
                                                         PlacementRefusal* refusal = nullptr);

private:
    void showLoadFailed();

    QString m_file;
    EditorDocument* m_objectDocument;
    b2Vec2 m_position;
    float m_angle;
    float m_scale;
    bool m_flip;
    b2Vec2 m_corners[4];
    b2AABB m_aabb;
    b2AABB m_localAabb;
    bool m_cornersDirty;
    SmartTexture* m_placeholder;
    bool m_needsReload;
    MetaObject* m_parentObject;
};

#endif
