#ifndef ITEMLABELS_H
#define ITEMLABELS_H

#include "views/DocumentCanvas.h"
#include "items/AddressSet.h"

#include <box2d/box2d.h>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>

#include <array>
#include <map>
#include <set>
#include <vector>

class MetaItem;

// One item's label: its box in canvas pixels (top left corner, y counted
// upward) and, when the labels are placed physically, the body that carries
// the box and the joint that pulls it towards its item.
struct movingLabelInfo
{
    MetaItem* item = nullptr;
    b2Body* body = nullptr;
    QColor backgroundColor;
    QColor textColor;
    QString text;
    b2MouseJoint* mouseJoint = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What one frame wants labelled: an item with its text, colours, label point
// (canvas pixels, y upward) and the size of its box.
struct LabelRequest
{
    MetaItem* item = nullptr;
    QString text;
    QColor background;
    QColor textColor;
    Vector2i point;
    int width = 0;
    int height = 0;
};

// The item name labels of one editor view. Fixed, each box sits 8 pixels right
// of and below its item's label point. Placed, each box is a body in a world
// of its own without gravity, pulled towards that spot by a mouse joint and
// pushed off the other boxes, stepped in bursts while something changes and
// until the boxes settle. GUI thread.
class ItemLabels
{
public:
    ItemLabels();
    ~ItemLabels();
    ItemLabels(const ItemLabels&) = delete;
    ItemLabels& operator=(const ItemLabels&) = delete;

    // A new empty label world (the records stay, none of them has a body then).
    void resetLabelWorld();
    // No world, no records.
    void clearLabelWorld();
    // The next placed frame rebuilds every box and settles again.
    void resetLabels();
    // The scene moved by pixelOffset (old minus new mouse pixel): the boxes go with it.
    void onScenePanned(b2Vec2 pixelOffset);

    // Sets the records of one frame.
    void placeFixed(const std::vector<LabelRequest>& requests);
    // The same, placed; true while the boxes have not settled: the view
    // then paints itself again shortly.
    bool placePhysical(const std::vector<LabelRequest>& requests, float verticalSpan);

    // The outline of a box's body: a rectangle of the box plus half a pixel
    // whose sides bulge outward in their middles by 0.15 of the half length.
    static std::array<b2Vec2, 8> boxOutline(float scale, int width, int height);
    // The point of the box nearest to p (p itself when inside).
    static Vector2i nearestBoxPoint(const movingLabelInfo& label, Vector2i p);
    // The settle counter after a placed frame. A frame that stepped the
    // world (changed) also moves the running average of the fastest box's
    // squared speed along; while the fastest box is faster than that average
    // the counter holds at 30 (and climbs back below 10).
    static int nextSettleFrames(int frames, bool changed, float fastest, float& speedAverage);

    float m_labelScale = 0.1f; // label-world units per pixel
    b2World* m_labelWorld = nullptr;
    b2Body* m_labelGroundBody = nullptr;
    // By item, which may be gone until the next placement takes its label
    // away: only searched by the address, drawn in item order.
    std::map<MetaItem*, movingLabelInfo*> m_labels;
    int m_labelSettleFrames = 30;
    bool m_labelsNeedReset = false;
    float m_labelSpeedAverage = 0;
    float m_labelLastSpan = 0;
    int m_stepBursts = 0; // bursts of world steps so far
    // The box sizes of texts, in the font they were measured in.
    QFont m_measuredFont;
    QHash<QString, QSize> m_boxSizes;

private:
    void rebuildShape(movingLabelInfo* label, int width, int height);
    // Takes away the labels of the items not labelled now; whether any went.
    bool dropLabelsBut(const AddressSet<MetaItem>& labelled);
};

#endif
