/*
 * Turns one frame's label requests into boxes, either at a fixed offset or as bodies in a small
 * physics world. Both ways share the records in m_labels: a placement creates or updates them,
 * then drops those not requested. Physical placement reads the bodies' positions before it steps
 * the world, so a burst shows in the following frame. Fixed placement discards the world, and the
 * next physical one makes a new world and rebuilds the shapes.
 */
#include "views/itemLabels.h"

#include <algorithm>
#include <cmath>

ItemLabels::ItemLabels()
{
    resetLabelWorld();
}

ItemLabels::~ItemLabels()
{
    clearLabelWorld();
}

void ItemLabels::resetLabelWorld()
{
    delete m_labelWorld;
    m_labelWorld = new b2World(b2Vec2(0, 0));
    // A default body definition is static, so the ground stays put as the fixed side of the mouse
    // joints.
    b2BodyDef ground;
    m_labelGroundBody = m_labelWorld->CreateBody(&ground);
    m_labelSettleFrames = 30;
    m_labelsNeedReset = false;
    m_labelSpeedAverage = 0;
}

// Deleting the world frees its bodies and joints, so the records that point to them go with it.
void ItemLabels::clearLabelWorld()
{
    delete m_labelWorld;
    m_labelWorld = nullptr;
    m_labelGroundBody = nullptr;
    for (auto& entry : m_labels)
        delete entry.second;
    m_labels.clear();
}

// Sets marks for the next placePhysical, which does the work. The average restarts at zero, or an
// old high one could let the counter run down too early.
void ItemLabels::resetLabels()
{
    m_labelsNeedReset = true;
    m_labelSpeedAverage = 0;
}

void ItemLabels::onScenePanned(b2Vec2 pixelOffset)
{
    // A drag 20 pixels to the right gives an offset of -20, and at scale 0.1 the body moves by +2.
    // The records' x and y follow in the next placePhysical.
    for (auto& entry : m_labels) {
        if (b2Body* body = entry.second->body)
            body->SetTransform(body->GetPosition() - m_labelScale * pixelOffset, 0);
    }
}

void ItemLabels::placeFixed(const std::vector<LabelRequest>& requests)
{
    // The placed labels are discarded as soon as fixed ones are asked for.
    if (m_labelWorld)
        clearLabelWorld();
    AddressSet<MetaItem> labelled;
    for (const LabelRequest& request : requests) {
        // A reference into the map: a new item gets a null entry here, filled just below.
        movingLabelInfo*& label = m_labels[request.item];
        if (!label) {
            label = new movingLabelInfo;
            label->item = request.item;
        }
        label->text = request.text;
        label->backgroundColor = request.background;
        label->textColor = request.textColor;
        label->x = request.point.x + 8;
        label->y = request.point.y - 8;
        label->width = request.width;
        label->height = request.height;
        labelled.insert(request.item);
    }
    dropLabelsBut(labelled);
}

bool ItemLabels::dropLabelsBut(const AddressSet<MetaItem>& labelled)
{
    bool dropped = false;
    for (auto it = m_labels.begin(); it != m_labels.end();) {
        if (labelled.contains(it->first)) {
            ++it;
            continue;
        }
        // DestroyBody also destroys the mouse joint attached to the body, so the joint needs no
        // call of its own.
        if (it->second->body && m_labelWorld)
            m_labelWorld->DestroyBody(it->second->body);
        delete it->second;
        it = m_labels.erase(it);
        dropped = true;
    }
    return dropped;
}

std::array<b2Vec2, 8> ItemLabels::boxOutline(float scale, int width, int height)
{
    // At scale 0.1 a box of 40 by 10 gives hx = 2.025 and hy = 0.525; the long sides bulge to y =
    // ±0.829, the short ones to x = ±2.104.
    const float hx = scale / 2 * (float(width) + 0.5f);
    const float hy = scale / 2 * (float(height) + 0.5f);
    const float cx = 0.15f * hx, cy = 0.15f * hy;
    return {b2Vec2(-hx, -hy), b2Vec2(0, -hy - cx), b2Vec2(hx, -hy), b2Vec2(hx + cy, 0),
            b2Vec2(hx, hy),   b2Vec2(0, hy + cx),  b2Vec2(-hx, hy), b2Vec2(-hx - cy, 0)};
}

void ItemLabels::rebuildShape(movingLabelInfo* label, int width, int height)
{
    // The old fixtures go first, or the box would still collide at its former size. CreateFixture
    // copies the local shape and recomputes the mass from the density.
    b2Body* body = label->body;
    while (b2Fixture* fixture = body->GetFixtureList())
        body->DestroyFixture(fixture);
    const std::array<b2Vec2, 8> outline = boxOutline(m_labelScale, width, height);
    b2PolygonShape shape;
    shape.Set(outline.data(), int32(outline.size()));
    shape.m_radius = 0.01f;
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 0.01f;
    def.friction = 0;
    def.restitution = 0;
    def.isSensor = false;
    def.filter.categoryBits = 1;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = 0;
    body->CreateFixture(&def);
}

Vector2i ItemLabels::nearestBoxPoint(const movingLabelInfo& label, Vector2i p)
{
    // y is the top edge, so the box reaches down to y - height. For a box at (10, 50) of 40 by 10,
    // p = (0, 60) gives (10, 50).
    return Vector2i(std::min(std::max(p.x, label.x), label.x + label.width),
                    std::min(std::max(p.y, label.y - label.height), label.y));
}

int ItemLabels::nextSettleFrames(int frames, bool changed, float fastest, float& speedAverage)
{
    // With an average of 0 and a fastest of 4 the average becomes 0.1, so the counter holds. Once
    // the boxes slow below the average it drops by one a frame, down to -1 at the lowest.
    if (changed)
        speedAverage = 0.975f * speedAverage + 0.025f * fastest;
    if (changed && fastest > speedAverage) {
        if (frames <= 9)
            frames++;
        else if (frames >= 30)
            frames = 30;
    } else {
        frames--;
        if (frames > 29)
            frames = 30;
    }
    return std::max(frames, -1);
}

bool ItemLabels::placePhysical(const std::vector<LabelRequest>& requests, float verticalSpan)
{
    if (!m_labelWorld) {
        resetLabelWorld();
        // Records left by placeFixed may have the same text but have no body; without this flag
        // their new bodies would get no shape.
        m_labelsNeedReset = true;
    }
    bool changed;
    if (m_labelsNeedReset) {
        changed = true;
        m_labelSettleFrames = 30;
    } else {
        changed = m_labelSettleFrames > 0 || verticalSpan != m_labelLastSpan;
    }
    m_labelLastSpan = verticalSpan;

    AddressSet<MetaItem> labelled;
    for (const LabelRequest& request : requests) {
        const float ax = float(request.point.x + 8), ay = float(request.point.y - 8);
        const b2Vec2 target = m_labelScale * b2Vec2(ax, ay);
        movingLabelInfo*& label = m_labels[request.item];
        if (!label) {
            label = new movingLabelInfo;
            label->item = request.item;
            changed = true;
        }
        if (label->mouseJoint)
            label->mouseJoint->SetTarget(target);
        if (!label->body) {
            // The box's top left corner on the anchor.
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.linearDamping = 2;
            def.fixedRotation = true;
            // For a label point (100, 200) and a box of 40 by 10 the target is (10.8, 19.2) and
            // the body's centre (12.8, 18.7).
            def.position = m_labelScale * b2Vec2(ax + float(request.width) / 2, ay - float(request.height) / 2);
            label->body = m_labelWorld->CreateBody(&def);
        }
        const bool textChanged = request.text != label->text;
        label->text = request.text;
        label->backgroundColor = request.background;
        label->textColor = request.textColor;
        if (textChanged || m_labelsNeedReset) {
            rebuildShape(label, request.width, request.height);
            changed = true;
        }
        // Made after the shape, because the force limit comes from the body's mass. A mouse joint
        // grips the body at the point where the target lies at creation, here the top left corner
        // of a new box.
        if (!label->mouseJoint) {
            b2MouseJointDef def;
            def.bodyA = m_labelGroundBody;
            def.bodyB = label->body;
            def.collideConnected = false;
            def.target = target;
            def.maxForce = 10 * label->body->GetMass();
            def.frequencyHz = 5;
            def.dampingRatio = 0.7f;
            label->mouseJoint = static_cast<b2MouseJoint*>(m_labelWorld->CreateJoint(&def));
        }
        // The box is centred on its body.
        const b2Vec2 p = label->body->GetPosition();
        const int bx = int(p.x / m_labelScale), by = int(p.y / m_labelScale);
        label->x = int(float(bx) - float(request.width) / 2);
        label->y = int(float(by) + float(request.height) / 2);
        label->width = request.width;
        label->height = request.height;
        labelled.insert(request.item);
    }

    if (dropLabelsBut(labelled))
        changed = true;

    if (changed) {
        // One burst is 30 steps of 0.03, or 0.9 seconds of world time.
        for (int i = 0; i < 30; ++i)
            m_labelWorld->Step(0.03f, 1, 1);
        m_stepBursts++;
    }

    float fastest = 0;
    if (changed) {
        for (b2Body* body = m_labelWorld->GetBodyList(); body; body = body->GetNext())
            fastest = std::max(fastest, body->GetLinearVelocity().LengthSquared());
    }
    m_labelSettleFrames = nextSettleFrames(m_labelSettleFrames, changed, fastest, m_labelSpeedAverage);
    m_labelsNeedReset = false;
    // At 0 the world is no longer stepped unless something changes; the next quiet frame brings
    // the counter to -1 and ends the repainting.
    return m_labelSettleFrames != -1;
}
