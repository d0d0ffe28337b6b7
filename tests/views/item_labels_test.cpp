// The item name labels of the editor view, fixed and placed, without a canvas:
// the label records never read their items, so plain addresses stand for items.
#include "views/itemLabels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

MetaItem* item(int i)
{
    return reinterpret_cast<MetaItem*>(uintptr_t(0x1000 + 16 * i));
}

LabelRequest request(int i, Vector2i point, int width = 40, int height = 18, const char* text = "label")
{
    LabelRequest r;
    r.item = item(i);
    r.text = QString::fromLatin1(text) + QString::number(i);
    r.background = QColor(0, 0, 0, 64);
    r.textColor = QColor(255, 255, 255, 255);
    r.point = point;
    r.width = width;
    r.height = height;
    return r;
}

// Three labels whose anchors lie close enough for their boxes to overlap.
std::vector<LabelRequest> crowd()
{
    return {request(1, Vector2i(100, 200)), request(2, Vector2i(110, 195)), request(3, Vector2i(105, 190))};
}

int bodyCount(b2World* world)
{
    int count = 0;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        count++;
    return count;
}

// Placed frames until the counter stops asking for repaints (at most limit).
int settle(ItemLabels& labels, const std::vector<LabelRequest>& requests, float span, int limit = 500)
{
    int frames = 0;
    while (frames < limit && labels.placePhysical(requests, span))
        frames++;
    return frames + 1;
}

TEST(ItemLabels, FixedBoxesSitEightPixelsRightAndBelowTheirPoints)
{
    ItemLabels labels;
    LabelRequest r = request(1, Vector2i(100, 200), 37, 19);
    r.background = QColor(10, 20, 30, 40);
    r.textColor = QColor(50, 60, 70, 80);
    labels.placeFixed({r});
    ASSERT_EQ(labels.m_labels.size(), 1u);
    const movingLabelInfo& label = *labels.m_labels.at(item(1));
    EXPECT_EQ(label.x, 108);
    EXPECT_EQ(label.y, 192);
    EXPECT_EQ(label.width, 37);
    EXPECT_EQ(label.height, 19);
    EXPECT_EQ(label.text, r.text);
    EXPECT_EQ(label.backgroundColor, r.background);
    EXPECT_EQ(label.textColor, r.textColor);
    EXPECT_EQ(label.body, nullptr);
}

// A record lives while its item is labelled frame after frame.
TEST(ItemLabels, RecordsOfItemsNoLongerLabelledGo)
{
    for (bool placed : {false, true}) {
        ItemLabels labels;
        const auto frame = [&](const std::vector<LabelRequest>& requests) {
            if (placed)
                labels.placePhysical(requests, 10);
            else
                labels.placeFixed(requests);
        };
        frame(crowd());
        ASSERT_EQ(labels.m_labels.size(), 3u);
        if (placed)
            EXPECT_EQ(bodyCount(labels.m_labelWorld), 4); // the ground and three boxes
        frame({request(2, Vector2i(110, 195))});
        EXPECT_EQ(labels.m_labels.size(), 1u) << placed;
        EXPECT_EQ(labels.m_labels.count(item(2)), 1u) << placed;
        if (placed)
            EXPECT_EQ(bodyCount(labels.m_labelWorld), 2);
        // Names switched off (or a method without labels): nothing is asked for.
        frame({});
        EXPECT_TRUE(labels.m_labels.empty()) << placed;
        if (placed)
            EXPECT_EQ(bodyCount(labels.m_labelWorld), 1);
    }
}

// Turning placement off discards the world; on again, the boxes start from
// an empty world with their top left corners on their anchors.
TEST(ItemLabels, SwitchingPlacementOffClearsTheWorld)
{
    ItemLabels labels;
    settle(labels, crowd(), 10);
    ASSERT_NE(labels.m_labelWorld, nullptr);
    labels.placeFixed(crowd());
    EXPECT_EQ(labels.m_labelWorld, nullptr);
    EXPECT_EQ(labels.m_labelGroundBody, nullptr);
    ASSERT_EQ(labels.m_labels.size(), 3u);
    for (const auto& entry : labels.m_labels) {
        EXPECT_EQ(entry.second->body, nullptr);
        EXPECT_EQ(entry.second->mouseJoint, nullptr);
    }

    labels.placePhysical(crowd(), 10);
    ASSERT_NE(labels.m_labelWorld, nullptr);
    EXPECT_EQ(bodyCount(labels.m_labelWorld), 4);
    EXPECT_EQ(labels.m_labelSettleFrames, 30);
    for (const LabelRequest& r : crowd()) {
        // The box of the first frame comes from where its body was made.
        const movingLabelInfo& label = *labels.m_labels.at(r.item);
        EXPECT_NEAR(label.x, r.point.x + 8, 1);
        EXPECT_NEAR(label.y, r.point.y - 8, 1);
    }
}

TEST(ItemLabels, PlacedBoxesPushEachOtherApartAndStayNearTheirAnchors)
{
    ItemLabels labels;
    settle(labels, crowd(), 10);
    std::vector<const movingLabelInfo*> boxes;
    for (const auto& entry : labels.m_labels)
        boxes.push_back(entry.second);
    ASSERT_EQ(boxes.size(), 3u);
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const movingLabelInfo &a = *boxes[i], &b = *boxes[j];
            const bool apart = a.x + a.width <= b.x + 1 || b.x + b.width <= a.x + 1 || a.y - a.height >= b.y - 1
                               || b.y - b.height >= a.y - 1;
            EXPECT_TRUE(apart) << i << " " << j;
        }
    }
    for (const LabelRequest& r : crowd()) {
        const movingLabelInfo& label = *labels.m_labels.at(r.item);
        EXPECT_LT(std::abs(label.x + label.width / 2 - (r.point.x + 8)), 80);
        EXPECT_LT(std::abs(label.y - label.height / 2 - (r.point.y - 8)), 80);
    }
}

// The joint holds the point of the box that lay on the anchor when it was
// made, its top left corner: alone, a placed box stands where a fixed one
// would, and follows its item there.
TEST(ItemLabels, MouseJointHoldsTheBoxCornerOnTheAnchor)
{
    ItemLabels labels;
    std::vector<LabelRequest> one = {request(1, Vector2i(100, 200))};
    settle(labels, one, 10);
    movingLabelInfo& label = *labels.m_labels.at(item(1));
    ASSERT_NE(label.mouseJoint, nullptr);
    EXPECT_FLOAT_EQ(label.mouseJoint->GetMaxForce(), 10 * label.body->GetMass());
    EXPECT_FLOAT_EQ(label.mouseJoint->GetFrequency(), 5);
    EXPECT_FLOAT_EQ(label.mouseJoint->GetDampingRatio(), 0.7f);
    EXPECT_EQ(label.mouseJoint->GetBodyA(), labels.m_labelGroundBody);
    // Anchor (108, 192), box 40 by 18: centred at (128, 183).
    EXPECT_NEAR(label.body->GetPosition().x, 12.8f, 0.05f);
    EXPECT_NEAR(label.body->GetPosition().y, 18.3f, 0.05f);
    EXPECT_NEAR(label.x, 108, 1);
    EXPECT_NEAR(label.y, 192, 1);

    // The item moved: the joint follows at once, the box only while the
    // world steps, which a settled view does not do on its own.
    one[0].point = Vector2i(300, 100);
    const int x = label.x;
    EXPECT_FALSE(labels.placePhysical(one, 10));
    EXPECT_NEAR(label.mouseJoint->GetTarget().x, 30.8f, 1e-4f);
    EXPECT_NEAR(label.mouseJoint->GetTarget().y, 9.2f, 1e-4f);
    EXPECT_EQ(label.x, x);
    labels.resetLabels();
    settle(labels, one, 10);
    EXPECT_NEAR(label.x, 308, 2);
    EXPECT_NEAR(label.y, 92, 2);
}

// Panning carries the boxes with the scene and steps nothing.
TEST(ItemLabels, PanningMovesTheBoxesWithoutStepping)
{
    ItemLabels labels;
    settle(labels, crowd(), 10);
    std::map<MetaItem*, b2Vec2> before;
    for (const auto& entry : labels.m_labels)
        before[entry.first] = entry.second->body->GetPosition();
    const int bursts = labels.m_stepBursts;
    labels.onScenePanned(b2Vec2(-10, 5));
    EXPECT_EQ(labels.m_stepBursts, bursts);
    for (const auto& entry : labels.m_labels) {
        const b2Vec2 p = entry.second->body->GetPosition();
        EXPECT_NEAR(p.x, before[entry.first].x + 1.0f, 1e-5f);
        EXPECT_NEAR(p.y, before[entry.first].y - 0.5f, 1e-5f);
        EXPECT_EQ(entry.second->body->GetAngle(), 0);
    }
}

TEST(ItemLabels, SettleCounterFollowsTheSpeedOfTheFastestBox)
{
    struct Row
    {
        int frames;
        bool changed;
        float fastest;
        float average; // before
        int next;
        float nextAverage;
    };
    const Row rows[] = {
        {30, true, 4, 0, 30, 0.1f},     // speeding up: held at 30
        {35, true, 4, 0, 30, 0.1f},     // and never above
        {20, true, 4, 0, 20, 0.1f},     // kept from 10 to 29
        {9, true, 4, 0, 10, 0.1f},      // climbing back below 10
        {-1, true, 4, 0, 0, 0.1f},      // a change after settling steps once more
        {30, true, 1, 2, 29, 1.975f},   // slower than the new average: counting down
        {30, false, 9, 2, 29, 2},       // nothing stepped: the average stays
        {31, false, 0, 0, 30, 0},       // above 29 after the count: 30
        {0, false, 0, 0, -1, 0},
        {-1, false, 0, 0, -1, 0},       // never below -1
    };
    for (const Row& row : rows) {
        float average = row.average;
        EXPECT_EQ(ItemLabels::nextSettleFrames(row.frames, row.changed, row.fastest, average), row.next)
            << row.frames << " " << row.changed << " " << row.fastest;
        EXPECT_FLOAT_EQ(average, row.nextAverage) << row.frames;
    }

    // A scripted series: boxes speeding up for a while, then slowing down.
    int frames = 30;
    float average = 0;
    std::vector<int> seen;
    for (float fastest : {1.f, 2.f, 4.f, 8.f, 0.5f, 0.1f, 0.f, 0.f}) {
        frames = ItemLabels::nextSettleFrames(frames, frames > 0, fastest, average);
        seen.push_back(frames);
    }
    EXPECT_EQ(seen, (std::vector<int>{30, 30, 30, 30, 30, 29, 28, 27}));
}

// After a zoom the labels settle afresh: 30 frames at least, counting down to
// -1; from then on no frame steps the world or asks for a repaint.
TEST(ItemLabels, ZoomSettlesAgainAndRepaintsStopAtMinusOne)
{
    ItemLabels labels;
    settle(labels, crowd(), 10);
    ASSERT_EQ(labels.m_labelSettleFrames, -1);

    labels.resetLabels();
    std::vector<int> counters;
    bool repaint = true;
    for (int i = 0; i < 500 && repaint; ++i) {
        repaint = labels.placePhysical(crowd(), 12);
        counters.push_back(labels.m_labelSettleFrames);
    }
    ASSERT_FALSE(repaint);
    EXPECT_EQ(counters.front() >= 29, true);
    EXPECT_EQ(counters.back(), -1);
    EXPECT_GE(counters.size(), 31u);
    for (size_t i = 1; i < counters.size(); ++i) {
        const int a = counters[i - 1], b = counters[i];
        const bool allowed = b == a - 1 || (a <= 9 && b == a + 1) || (a >= 30 && b == 30) || (a > 9 && a < 30 && b == a);
        EXPECT_TRUE(allowed) << a << " -> " << b;
    }
    const int bursts = labels.m_stepBursts;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(labels.placePhysical(crowd(), 12));
    EXPECT_EQ(labels.m_stepBursts, bursts);
    EXPECT_EQ(labels.m_labelSettleFrames, -1);

    // A changed span alone makes one frame step.
    labels.placePhysical(crowd(), 13);
    EXPECT_EQ(labels.m_stepBursts, bursts + 1);
}

TEST(ItemLabels, BoxOutlineIsARectangleWithBulgingSides)
{
    const std::array<b2Vec2, 8> outline = ItemLabels::boxOutline(0.1f, 40, 18);
    const float hx = 2.025f, hy = 0.925f, cx = 0.15f * hx, cy = 0.15f * hy;
    const b2Vec2 expected[8] = {{-hx, -hy}, {0, -hy - cx}, {hx, -hy}, {hx + cy, 0},
                                {hx, hy},   {0, hy + cx},  {-hx, hy}, {-hx - cy, 0}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(outline[size_t(i)].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(outline[size_t(i)].y, expected[i].y, 1e-6f) << i;
    }
}

// The largest x and y of the box's shape, in label-world units.
b2Vec2 shapeExtent(b2Body* body)
{
    const b2PolygonShape* shape = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
    b2Vec2 extent(0, 0);
    for (int i = 0; i < shape->m_count; ++i)
        extent = b2Max(extent, shape->m_vertices[i]);
    return extent;
}

TEST(ItemLabels, BoxBodiesTakeTheirShapesFromTheText)
{
    ItemLabels labels;
    labels.placePhysical({request(1, Vector2i(100, 200), 40, 18)}, 10);
    b2Body* body = labels.m_labels.at(item(1))->body;
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 2);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    b2Fixture* fixture = body->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetNext(), nullptr);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 0.01f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 1u);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFFu);
    const b2PolygonShape* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
    EXPECT_EQ(shape->m_count, 8);
    EXPECT_FLOAT_EQ(shape->m_radius, 0.01f);
    EXPECT_NEAR(shapeExtent(body).x, 2.025f + 0.15f * 0.925f, 1e-5f);

    // A new size alone keeps the shape; a new text rebuilds it.
    labels.placePhysical({request(1, Vector2i(100, 200), 60, 18)}, 10);
    EXPECT_NEAR(shapeExtent(body).x, 2.025f + 0.15f * 0.925f, 1e-5f);
    labels.placePhysical({request(1, Vector2i(100, 200), 60, 18, "other")}, 10);
    EXPECT_NEAR(shapeExtent(body).x, 3.025f + 0.15f * 0.925f, 1e-5f);
}

// A font change resets the labels: every shape is rebuilt at the next frame.
TEST(ItemLabels, AResetRebuildsEveryShape)
{
    ItemLabels labels;
    settle(labels, crowd(), 10);
    std::vector<LabelRequest> bigger = crowd();
    for (LabelRequest& r : bigger) {
        r.width = 80;
        r.height = 30;
    }
    labels.resetLabels();
    labels.placePhysical(bigger, 10);
    for (const auto& entry : labels.m_labels) {
        const b2Vec2 extent = shapeExtent(entry.second->body);
        EXPECT_NEAR(extent.x, 0.05f * 80.5f + 0.15f * 0.05f * 30.5f, 1e-5f);
        EXPECT_NEAR(extent.y, 0.05f * 30.5f + 0.15f * 0.05f * 80.5f, 1e-5f);
        EXPECT_EQ(entry.second->width, 80);
        EXPECT_EQ(entry.second->height, 30);
    }
}

TEST(ItemLabels, LeaderLineEndsAtTheNearestPointOfTheBox)
{
    movingLabelInfo label;
    label.x = 100;
    label.y = 50;
    label.width = 40;
    label.height = 20; // from x 100 to 140, y 30 to 50
    const struct
    {
        Vector2i p, nearest;
    } rows[] = {
        {{110, 40}, {110, 40}}, // inside: no line
        {{90, 40}, {100, 40}},  {{150, 60}, {140, 50}}, {{120, 10}, {120, 30}},
        {{0, 0}, {100, 30}},    {{140, 50}, {140, 50}},
    };
    for (const auto& row : rows) {
        const Vector2i q = ItemLabels::nearestBoxPoint(label, row.p);
        EXPECT_EQ(q.x, row.nearest.x) << row.p.x << "," << row.p.y;
        EXPECT_EQ(q.y, row.nearest.y) << row.p.x << "," << row.p.y;
    }
}

} // namespace
