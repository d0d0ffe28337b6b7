// The player's world: built from the document's scene JSON, stepped against
// the clock, bodies dragged with a mouse joint, and the view fitted to it.
#include "views/PlayerView.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/kelpmath.h"
#include "app/process.h"
#include "app/valueRange.h"
#include "document/EditorDocument.h"
#include "document/FixtureConstructionTask.h"
#include "document/stepBodies.h"
#include "items/ItemOrder.h"
#include "items/MetaBody.h"
#include "serialization/SceneCodec.h"
#include "serialization/gatherWorlds.h"
#include "serialization/sceneFileMessages.h"
#include "views/DocumentCanvas.h"
#include "views/SceneCodecImage_OpenGL.h"
#include "views/ViewHost.h"

#include <QMouseEvent>
#include <QMutexLocker>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <unordered_map>

bool QueryCallback::ReportFixture(b2Fixture* f)
{
    b2Body* body = f->GetBody();
    if (body->GetType() != b2_dynamicBody || !f->TestPoint(point))
        return true;
    fixture = f;
    return false;
}

namespace {

// The item of every body record of the world JSON, by its position: the
// writer numbers bodies in world order, then in the order made. Empty unless
// every body was written (no export under way): anything else would misplace
// them.
std::vector<MetaBody*> bodyItemsByPosition(const Json::Value& json, const std::vector<b2World*>& worlds,
                                           EditorDocument* document, const std::vector<EditorDocument*>& instances)
{
    if (!json.isObject() || !json.isMember("body"))
        return {};
    std::unordered_map<b2Body*, MetaBody*> items;
    const auto add = [&](EditorDocument* doc) {
        for (MetaBody* body : doc->getMetaBodies())
            if (body->getB2Body())
                items[body->getB2Body()] = body;
    };
    add(document);
    for (EditorDocument* instance : instances)
        add(instance);

    std::vector<MetaBody*> byPosition;
    for (b2World* world : worlds) {
        for (b2Body* body : bodiesInOrderMade(world)) {
            const auto it = items.find(body);
            byPosition.push_back(it != items.end() ? it->second : nullptr);
        }
    }
    if (byPosition.size() != json["body"].size())
        return {};
    return byPosition;
}

// Writes the user's active setting of every gathered body into the world
// JSON, so that the player's bodies are made enabled or not as they are read.
// The editing world keeps all its bodies enabled and is left as it is.
void writeActiveSettings(Json::Value& json, const std::vector<MetaBody*>& items)
{
    for (size_t i = 0; i < items.size(); i++) {
        if (items[i] && !items[i]->isReallyActive())
            json["body"][Json::ArrayIndex(i)]["active"] = false;
    }
}

} // namespace

void PlayerView::clearWorld()
{
    QMutexLocker locker(m_viewMutex);
    m_bodies.clear();
    m_joints.clear();
    m_fixtures.clear();
    if (!m_images.empty()) {
        // Their textures are deleted in the document's own context.
        DocumentView::makeContextOfDocumentCurrent(m_document);
        for (SceneCodecImage* image : m_images)
            delete image;
        m_images.clear();
    }
    m_mouseJoint = nullptr;
    m_groundBody = nullptr;
    m_namedBodies.clear();
    delete m_world;
    m_world = nullptr;
    m_outOfRange = false;
    m_outOfRangeBody.clear();
    m_pastPairsLimit = false;
}

void PlayerView::loadWorld()
{
    QMutexLocker locker(m_viewMutex);
    m_loadRetryTimer.stop();
    m_loadPending = false;
    if (!m_document) {
        clearWorld();
        g_log.log(LL_FATAL, "Document is null while trying to load world");
        return;
    }
    // A script or the fixture rebuild may be changing the editing world on
    // another thread: the world before stays until the document is free.
    if (!m_document->tryLockContent()) {
        m_loadPending = true;
        m_loadRetryTimer.start();
        return;
    }
    buildWorld();
    m_document->unlockContent();
}

void PlayerView::buildWorld()
{
    // Textures are made below, for the images.
    getCanvas()->makeCurrent();
    clearWorld();

    EditorDocument* doc = m_document;
    const QString file = doc->getFilename();
    {
        // The objects' files are read again: those that do not open, in one box.
        GatheredSceneFileMessages oneBox;
        SceneCodec writer;
        setItemsInJson(doc, doc, file, writer, QString(), true);
        std::vector<b2World*> worlds;
        std::vector<EditorDocument*> instances;
        gatherWorlds(doc, file, worlds, instances, writer, true);
        Json::Value json = writer.writeToValue(worlds);
        std::vector<MetaBody*> items = bodyItemsByPosition(json, worlds, doc, instances);
        writeActiveSettings(json, items);
        // Only the document's own bodies are named by their items below.
        for (MetaBody*& item : items) {
            if (item && !doc->validateMetaBody(item))
                item = nullptr;
        }
        for (EditorDocument* instance : instances)
            delete instance;

        SceneCodec reader;
        if (!json.isNull())
            m_world = reader.readFromValue(json);
        if (!m_world) {
            g_log.log(LL_ERROR, qPrintable(tr("Failed to load world for player view\n%s")), "");
            return;
        }

        b2BodyDef groundDef;
        m_groundBody = m_world->CreateBody(&groundDef);
        for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
            m_bodies.push_back(body);
            for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
                m_fixtures.push_back(fixture);
        }
        for (b2Joint* joint = m_world->GetJointList(); joint; joint = joint->GetNext())
            m_joints.push_back(joint);
        // The scene as read lacks the fixtures a rebuild stopped at the
        // limit left queued, without pieces: those say the scene is past it.
        m_pastPairsLimit = !doc->getFixturesToReconstruct().empty() || !broadPhasePairsWithinLimit(doc->getWorld())
                           || !broadPhasePairsWithinLimit(m_world);
        nameBodies(reader, items);

        std::vector<SceneCodecImage*> records;
        reader.getAllImages(records);
        for (SceneCodecImage* record : records) {
            record->center.x *= record->parallaxRatioX;
            record->center.y *= record->parallaxRatioY;
            m_images.push_back(new SceneCodecImage_OpenGL(record, doc));
        }
        std::sort(m_images.begin(), m_images.end(), SceneCodecImage_renderOrder_ascending);
    }
    m_positionIterations = doc->getPositionIterations();
    m_velocityIterations = doc->getVelocityIterations();
    m_stepsPerSecond = doc->getStepsPerSecond();
    updateFPS();
}

void PlayerView::updateFPS()
{
    m_timerStepsPerSecond = m_document ? m_document->getStepsPerSecond() : 60;
    // A rate beyond the range (or none at all) runs at the nearest within,
    // which leaves the timer an interval of a millisecond at least.
    m_stepIntervalMs = int(1000 / s_stepsPerSecondRange.nearest(m_timerStepsPerSecond));
    m_skippedSteps = 0;
    // Setting the interval restarts a running timer: only when it changes.
    if (m_timer.interval() != m_stepIntervalMs)
        m_timer.setInterval(m_stepIntervalMs);
}

void PlayerView::step()
{
    QMutexLocker locker(m_viewMutex);
    if (!m_document)
        return;
    if (m_stepsPerSecond != m_timerStepsPerSecond)
        updateFPS();
    m_stepsPerSecond = s_stepsPerSecondRange.nearest(m_stepsPerSecond);
    if (!m_world || m_outOfRange)
        return;
    if (m_pastPairsLimit) {
        stopPastPairsLimit();
        return;
    }
    m_world->Step(1 / m_stepsPerSecond, m_velocityIterations, m_positionIterations);
    if (const QString* runaway = firstBodyOutOfRange()) {
        m_outOfRangeBody = *runaway;
        stopOutOfRange();
    }
}

void PlayerView::nameBodies(const SceneCodec& reader, const std::vector<MetaBody*>& items)
{
    // The document's bodies in item order, then the others (its objects') in
    // the order they were read.
    std::map<MetaBody*, b2Body*, ItemOrder> own;
    std::vector<b2Body*> others;
    const std::vector<b2Body*>& read = reader.m_bodies;
    for (size_t i = 0; i < read.size(); i++) {
        if (!read[i])
            continue;
        if (MetaBody* item = i < items.size() ? items[i] : nullptr)
            own[item] = read[i];
        else
            others.push_back(read[i]);
    }
    for (const auto& entry : own) {
        m_namedBodies.push_back({entry.second, tr("body %1 (id %2)")
                                                   .arg(m_document->getNameOfBody(entry.first),
                                                        QString::number(m_document->getIDOfBody(entry.first)))});
    }
    for (b2Body* body : others) {
        const QString name = QString::fromStdString(reader.getBodyName(body));
        const QString path = QString::fromStdString(reader.getBodyPath(body));
        m_namedBodies.push_back({body, path.isEmpty() ? tr("body %1").arg(name)
                                                      : tr("body %1 of object %2").arg(name, path)});
    }
}

const QString* PlayerView::firstBodyOutOfRange() const
{
    const size_t k = firstRunaway(m_namedBodies.size(), [this](size_t i) { return m_namedBodies[i].body; });
    return k < m_namedBodies.size() ? &m_namedBodies[k].name : nullptr;
}

void PlayerView::stopOutOfRange()
{
    m_outOfRange = true;
    g_log.log(LL_WARNING, tr("The player stopped: the simulation gave values out of range for %1. Reload to play the "
                             "scene again.")
                              .arg(m_outOfRangeBody));
    if (m_playing)
        on_playButton_clicked();
    viewHost().updateAllToolbarStatusFromActiveSubwindow();
}

void PlayerView::stopPastPairsLimit()
{
    g_log.log(LL_ERROR, tooManyBroadPhasePairsText());
    if (m_playing)
        on_playButton_clicked();
    viewHost().updateAllToolbarStatusFromActiveSubwindow();
}

void PlayerView::onTimer()
{
    if (g_shuttingDown)
        return;
    const double current = now();
    double stepMs = m_stepIntervalMs;
    if (m_speedModified)
        stepMs /= double(m_speedFactor);
    const double start = now();
    const double first = m_lastStepTime;
    m_skippedSteps = 0;
    int steps = 0;
    int64_t done = 0;
    while (current > m_lastStepTime + stepMs && !m_outOfRange && !m_pastPairsLimit) {
        step();
        steps++;
        m_lastStepTime += stepMs;
        done = int64_t(double(done) + stepMs);
        // The catch-up of one tick ends after one interval of real time; what
        // is left stays owed to the next tick.
        if (int64_t(now() - start) > m_stepIntervalMs) {
            const float behind = float(int64_t(current - first) - done) / float(m_stepIntervalMs);
            m_skippedSteps = std::max(behind, 0.0f);
            break;
        }
    }
    if (steps > 0)
        updateCanvas();
}

// ---- dragging bodies

void PlayerView::mouseDown(QMouseEvent* event)
{
    QMutexLocker locker(m_viewMutex);
    if (event->button() == Qt::LeftButton && !m_mouseJoint && m_world && m_groundBody) {
        const b2Vec2 p = getCanvas()->m_mouseWorldPos;
        b2AABB box;
        box.lowerBound = p - b2Vec2(0.001f, 0.001f);
        box.upperBound = p + b2Vec2(0.001f, 0.001f);
        QueryCallback query(p);
        m_world->QueryAABB(&query, box);
        if (query.fixture) {
            b2Body* body = query.fixture->GetBody();
            b2MouseJointDef def;
            def.bodyA = m_groundBody;
            def.bodyB = body;
            def.collideConnected = false;
            def.target = p;
            def.maxForce = g_mouseJointForce * body->GetMass();
            def.frequencyHz = 5;
            def.dampingRatio = 0.7f;
            m_mouseJoint = static_cast<b2MouseJoint*>(m_world->CreateJoint(&def));
            body->SetAwake(true);
        }
    }
    updateCanvas();
}

void PlayerView::mouseMove(QMouseEvent*)
{
    const b2Vec2 p = getCanvas()->m_mouseWorldPos;
    viewHost().showStatusLine(QString::asprintf("Mouse location: %.3f, %.3f", double(p.x), double(p.y)));
    {
        QMutexLocker locker(m_viewMutex);
        if (m_mouseJoint)
            m_mouseJoint->SetTarget(p);
    }
    if (!m_playing)
        updateCanvas();
}

void PlayerView::mouseUp(QMouseEvent* event)
{
    QMutexLocker locker(m_viewMutex);
    if (event->button() == Qt::LeftButton && m_mouseJoint) {
        m_world->DestroyJoint(m_mouseJoint);
        m_mouseJoint = nullptr;
    }
    updateCanvas();
}

// ---- fit

void PlayerView::doHome()
{
    QMutexLocker locker(m_viewMutex);
    if (!m_world)
        return;
    b2AABB box = m_world->GetTreeAABB();
    const auto grow = [&box](b2Vec2 p) {
        box.lowerBound = b2Min(box.lowerBound, p);
        box.upperBound = b2Max(box.upperBound, p);
    };
    for (b2Body* body : m_bodies)
        if (body != m_groundBody)
            grow(body->GetPosition());
    for (SceneCodecImage* image : m_images) {
        const b2AABB bounds = image->getAABB();
        grow(bounds.lowerBound);
        grow(bounds.upperBound);
    }
    if (box.lowerBound.x == FLT_MAX)
        return;
    getCanvas()->moveViewToCover(box);
    viewHost().redrawAllViews(m_document);
}
