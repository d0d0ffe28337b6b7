// The player view on the test's clock: steps per timer call, dragging with
// the mouse, loading the world, Fit, display options, and closing.
#include "views/playerScene.h"

#include "app/Settings.h"
#include "app/valueRange.h"
#include "document/FixtureConstructionTask.h"
#include "items/MetaImage.h"
#include "support/LogCapture.h"
#include "views/SceneCodecImage_OpenGL.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {

int jointCount(b2World* world)
{
    int count = 0;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext())
        count++;
    return count;
}

// Holds the document's content lock on a thread of its own, as a script or
// the fixture rebuild does, until released.
class ContentHolder
{
public:
    explicit ContentHolder(EditorDocument* doc)
        : m_thread([this, doc] {
              doc->lockContent();
              m_locked = true;
              while (!m_release)
                  std::this_thread::yield();
              doc->unlockContent();
          })
    {
        while (!m_locked)
            std::this_thread::yield();
    }
    ~ContentHolder() { release(); }
    void release()
    {
        m_release = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_locked{false}, m_release{false};
    std::thread m_thread;
};

// Pixels of the frame in the rectangle whose colour is red text on the overlay box.
int reddishPixels(const QImage& frame, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            count += c.red() > 150 && c.green() < 120 && c.blue() < 120;
        }
    return count;
}

} // namespace

class TstPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        g_canvasAntialiasing = false;
        g_enableCommandRecording = false;
    }

    // Steps of each timer call, counted from a body falling freely (its
    // speed grows by gravity times the time step at every step), at the
    // document's rate and the speed factor.
    void stepsPerTimerCall_data()
    {
        QTest::addColumn<float>("rate");
        QTest::addColumn<bool>("speedOn");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QVector<int>>("steps");
        QTest::newRow("60 a second") << 60.0f << false << 2.0 << 16 << QVector<int>{1, 1, 1, 1, 1, 1};
        QTest::newRow("speed 2") << 60.0f << true << 2.0 << 16 << QVector<int>{2, 2, 2, 2, 2, 2};
        QTest::newRow("speed 0.5") << 60.0f << true << 0.5 << 16 << QVector<int>{0, 1, 0, 1, 0, 1};
        QTest::newRow("speed set but off") << 60.0f << false << 0.5 << 16 << QVector<int>{1, 1, 1};
        QTest::newRow("30 a second") << 30.0f << false << 1.0 << 33 << QVector<int>{1, 1, 1};
        QTest::newRow("rate 0 runs at 1") << 0.0f << false << 1.0 << 1000 << QVector<int>{1, 1, 1};
        QTest::newRow("1000 a second") << 1000.0f << false << 1.0 << 1 << QVector<int>{1, 1, 1};
        // Kept within by the readers and the setter; the player holds the same bound.
        QTest::newRow("2e9 runs at 1000") << 2e9f << false << 1.0 << 1 << QVector<int>{1, 1, 1};
    }
    void stepsPerTimerCall()
    {
        QFETCH(float, rate);
        QFETCH(bool, speedOn);
        QFETCH(double, factor);
        QFETCH(int, interval);
        QFETCH(QVector<int>, steps);
        EditorScene scene;
        const float gravity = -0.25f;
        scene.doc->getWorld()->SetGravity(b2Vec2(0, gravity));
        scene.doc->setStepsPerSecond(rate);
        awakeBody(scene, b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        b2Body* body = player.bodyAt(b2Vec2(0, 0));
        QVERIFY(body);
        player.view.on_speedSpinBox_valueChanged(factor);
        player.view.on_speedButton_toggled(speedOn);
        player.view.on_playButton_clicked();
        QVERIFY(player.view.isPlaying());
        QCOMPARE(player.view.getStepIntervalMs(), interval);
        QCOMPARE(player.view.timer().interval(), interval);
        QVERIFY(player.view.timer().isActive());

        const float h = 1 / s_stepsPerSecondRange.nearest(rate);
        int total = 0;
        QVector<int> seen;
        for (int i = 0; i < steps.size(); ++i) {
            // A real timer fires a little late.
            player.tick(i == 0 ? interval + 0.5 : interval);
            const int made = int(std::lround(body->GetLinearVelocity().y / (gravity * h))) - total;
            total += made;
            seen.push_back(made);
            QCOMPARE(player.view.getSkippedSteps(), 0.0f);
        }
        QCOMPARE(seen, steps);

        // Paused, the timer stops; a single step is one step.
        player.view.on_playButton_clicked();
        QVERIFY(!player.view.timer().isActive());
        player.view.do_singleStepButton_clicked();
        QCOMPARE(int(std::lround(body->GetLinearVelocity().y / (gravity * h))), total + 1);
    }

    // A tick whose steps take longer than one interval stops catching up and
    // reports the whole steps still owed; the next tick steps them.
    void slowStepsAreReportedAndCaughtUp()
    {
        EditorScene scene;
        scene.doc->getWorld()->SetGravity(b2Vec2(0, -1));
        awakeBody(scene, b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        b2Body* body = player.bodyAt(b2Vec2(0, 0));
        const auto stepsSoFar = [&] { return int(std::lround(body->GetLinearVelocity().y * -60)); };
        player.view.on_playButton_clicked();
        const QRect overlay(0, 0, 240, 40);
        const QImage plain = player.frame();
        QCOMPARE(reddishPixels(plain, overlay), 0);

        // 200 ms owed; every reading of the clock finds 5 ms gone, so after
        // four steps the tick has used more than its 16 ms.
        player.now = 200;
        player.advance = 5;
        player.view.onTimer();
        QCOMPARE(stepsSoFar(), 4);
        QCOMPARE(player.view.getSkippedSteps(), 8.5f); // (200 - 64) / 16
        player.advance = 0;
        QVERIFY(reddishPixels(player.frame(), overlay) > 30);

        player.now = 220;
        player.view.onTimer();
        QCOMPARE(stepsSoFar(), 13); // up to 208 ms
        QCOMPARE(player.view.getSkippedSteps(), 0.0f);
        // The frame after the one with the text is drawn as the one before:
        // the text's painter left the fixed pipeline as it found it.
        const QImage after = player.frame();
        QCOMPARE(reddishPixels(after, overlay), 0);
        const QPoint centre = player.at(b2Vec2(0, 0));
        QCOMPARE(after.pixelColor(centre), plain.pixelColor(centre));
        QCOMPARE(after.pixelColor(20, 20), plain.pixelColor(20, 20));

        // Pausing clears the count too.
        player.now = 1000;
        player.advance = 5;
        player.view.onTimer();
        QVERIFY(player.view.getSkippedSteps() >= 1);
        player.advance = 0;
        player.view.on_playButton_clicked();
        QCOMPARE(player.view.getSkippedSteps(), 0.0f);
    }

    // At the largest rate the timer still has an interval of a millisecond,
    // and the steps still owed are a count that never wraps: 200 ms owed,
    // one step made before the clock shows the tick's time used.
    void skippedStepsAtTheLargestRate_data()
    {
        QTest::addColumn<float>("rate");
        QTest::newRow("1000") << 1000.0f;
        QTest::newRow("2e9") << 2e9f;
        QTest::newRow("3.4e38") << 3.4028235e38f;
    }
    void skippedStepsAtTheLargestRate()
    {
        QFETCH(float, rate);
        EditorScene scene;
        scene.doc->getWorld()->SetGravity(b2Vec2(0, -1));
        scene.doc->setStepsPerSecond(rate);
        awakeBody(scene, b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        player.view.on_playButton_clicked();
        QCOMPARE(player.view.getStepIntervalMs(), 1);
        player.now = 200;
        player.advance = 5;
        player.view.onTimer();
        QCOMPARE(player.view.getSkippedSteps(), 199.0f);
        player.advance = 0;
        QVERIFY(reddishPixels(player.frame(), QRect(0, 0, 240, 40)) > 30);
        b2Body* body = player.bodyAt(b2Vec2(0, 0));
        QVERIFY(body);
        QCOMPARE(body->GetLinearVelocity().y, -0.001f);
    }

    // A scene whose pieces overlap past the pairs limit (4001 circles at one
    // spot, 8002000 pairs) is never stepped: Play and a single step say why
    // each time and leave the bodies where they are.
    void aScenePastThePairsLimitIsNotStepped()
    {
        EditorScene scene;
        scene.doc->getWorld()->SetGravity(b2Vec2(0, -10));
        QStringList xs, ys;
        for (int i = 0; i < 4001; i++) {
            xs << QString::number((i % 64) * 0.005);
            ys << QString::number((i / 64) * 0.005);
        }
        {
            LogCapture quiet;
            awakeBody(scene, b2Vec2(0, 0), "dynamic",
                      QStringLiteral(R"({"density":1,"vertices":{"x":[%1],"y":[%2]},)"
                                     R"("shapes":[{"type":"circle","radius":1}]})")
                          .arg(xs.join(','), ys.join(',')));
        }
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        QVERIFY(player.view.isPastPairsLimit());
        b2Body* body = player.bodyAt(b2Vec2(0, 0));
        QVERIFY(body);
        LogCapture log;
        const auto said = [&] { return log.lines().filter(tooManyBroadPhasePairsText()).size(); };

        player.view.on_playButton_clicked();
        QVERIFY(!player.view.isPlaying());
        player.tick(1000);
        QCOMPARE(said(), 1);
        player.view.do_singleStepButton_clicked();
        QCOMPARE(said(), 2);
        QVERIFY(body->GetPosition() == b2Vec2(0, 0));
        QVERIFY(body->GetLinearVelocity() == b2Vec2(0, 0));
    }

    // A step that leaves a body's motion out of range (a gravity scale that
    // overflows the first step) stops the player with one warning naming the
    // first such body in item order: the steps still owed are not made, Play
    // and a single step only warn again, and a reload plays the scene from
    // its start.
    void aStepOutOfRangeStopsThePlayer()
    {
        EditorScene scene;
        scene.doc->getWorld()->SetGravity(b2Vec2(0, -10));
        MetaBody* runaway = awakeBody(scene, b2Vec2(-50, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        runaway->getB2Body()->SetGravityScale(1e38f);
        awakeBody(scene, b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        // Made later: after it in item order, whatever the engine lists first.
        MetaBody* second = awakeBody(scene, b2Vec2(50, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        second->getB2Body()->SetGravityScale(1e38f);
        scene.doc->setNameOfBody(runaway, QStringLiteral("rocket"));
        scene.doc->setNameOfBody(second, QStringLiteral("comet"));
        const QString named = QStringLiteral("WARNING]: The player stopped: the simulation gave values out of range for "
                                             "body rocket (id %1). Reload to play the scene again.")
                                  .arg(scene.doc->getIDOfBody(runaway));
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        b2Body* body = player.bodyAt(b2Vec2(0, 0));
        QVERIFY(body);
        // Gravity gives the falling body 10/60 of speed a step.
        const auto stepsSoFar = [&] { return int(std::lround(body->GetLinearVelocity().y * -6)); };
        LogCapture log;
        const auto warnings = [&] { return log.lines().filter(QStringLiteral("The player stopped")).size(); };
        const auto namedWarnings = [&] { return log.lines().filter(named).size(); };

        player.view.on_playButton_clicked();
        player.tick(1000);
        QCOMPARE(stepsSoFar(), 1);
        QVERIFY(player.view.isOutOfRange());
        QVERIFY(!player.view.isPlaying());
        QVERIFY(!player.view.timer().isActive());
        QCOMPARE(warnings(), 1);
        QCOMPARE(namedWarnings(), 1);

        // Both say it again, naming the same body.
        player.view.on_playButton_clicked();
        QVERIFY(!player.view.isPlaying());
        QCOMPARE(namedWarnings(), 2);
        player.view.do_singleStepButton_clicked();
        player.tick(1000);
        QCOMPARE(stepsSoFar(), 1);
        QCOMPARE(warnings(), 3);
        QCOMPARE(namedWarnings(), 3);

        player.view.on_reloadButton_clicked();
        QVERIFY(!player.view.isOutOfRange());
        body = player.bodyAt(b2Vec2(0, 0));
        QVERIFY(body);
        player.view.do_singleStepButton_clicked();
        QCOMPARE(stepsSoFar(), 1);
        QCOMPARE(warnings(), 4);
        QCOMPARE(namedWarnings(), 4);
    }

    // A body of an object's scene has no ID in the scene: the warning names
    // it by its name and the object's; the scene's own bodies come first.
    void aRunawayOfAnObjectIsNamedWithItsObject()
    {
        QTemporaryDir dir;
        const QString parts = QDir(dir.path()).filePath(QStringLiteral("parts.kelp"));
        {
            QFile out(parts);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // Its piece gives it a mass: a body without one holds none, as
            // the readers give it no mass data the engine cannot step.
            QVERIFY(out.write(R"({"metaworld":{"metabody":[{"id":1,"name":"pebble","type":"dynamic","awake":true,)"
                              R"("gravityScale":1e38,"fixture":[{"id":1,"density":1,"shapes":[{"type":"circle",)"
                              R"("radius":0.5}],"vertices":{"x":[0],"y":[0]}}]}]}})") > 0);
        }
        EditorScene scene;
        scene.doc->getWorld()->SetGravity(b2Vec2(0, -10));
        awakeBody(scene, b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        {
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            QVERIFY(scene.doc->addObject(
                -1, QStringLiteral(R"({"name":"crate","file":"%1","position":{"x":9,"y":0},"scale":1})").arg(parts)));
            g_enableCommandRecording = recording;
        }
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        LogCapture log;
        player.view.do_singleStepButton_clicked();
        QVERIFY(player.view.isOutOfRange());
        QVERIFY2(log.has("WARNING]: The player stopped: the simulation gave values out of range for body pebble of "
                         "object crate. Reload"),
                 qPrintable(log.text()));

        // A body of the scene that runs away too is the one named.
        MetaBody* own = scene.doc->getMetaBodies().empty() ? nullptr : *scene.doc->getMetaBodies().begin();
        QVERIFY(own);
        own->getB2Body()->SetGravityScale(1e38f);
        scene.doc->setNameOfBody(own, QStringLiteral("rocket"));
        player.view.on_reloadButton_clicked();
        player.view.do_singleStepButton_clicked();
        QVERIFY2(log.has(QStringLiteral("WARNING]: The player stopped: the simulation gave values out of range for "
                                        "body rocket (id %1). Reload")
                             .arg(scene.doc->getIDOfBody(own))
                             .toUtf8()
                             .constData()),
                 qPrintable(log.text()));
    }

    // A spring of frequency and damping far past anything real overflows its
    // impulse into the static ground as well as into the box: the stop names
    // the box, the body the step moves, though the ground comes first.
    void aStopNamesABodyTheStepMoves()
    {
        EditorScene scene;
        MetaBody* ground = scene.body(b2Vec2(0, -3), "static");
        MetaBody* box = awakeBody(scene, b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        scene.doc->setNameOfBody(ground, QStringLiteral("ground"));
        scene.doc->setNameOfBody(box, QStringLiteral("box"));
        QVERIFY(scene.joint(QStringLiteral(R"({"type":"distance","bodyA":%1,"bodyB":%2,"length":3,)"
                                           R"("frequency":1e30,"dampingRatio":1e30})")
                                .arg(scene.id(ground))
                                .arg(scene.id(box))));
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        LogCapture log;
        player.view.do_singleStepButton_clicked();
        QVERIFY(player.view.isOutOfRange());
        QVERIFY2(log.has(QStringLiteral("WARNING]: The player stopped: the simulation gave values out of range for "
                                        "body box (id %1). Reload")
                             .arg(scene.id(box))
                             .toUtf8()
                             .constData()),
                 qPrintable(log.text()));
    }

    // Sixty steps of 1/60 s from rest: the engine's integrator moves a
    // falling body by 61/12 and gives it a speed of 10.
    void freeFallFollowsTheIntegrator()
    {
        EditorScene scene;
        scene.doc->getWorld()->SetGravity(b2Vec2(0, -10));
        awakeBody(scene, b2Vec2(1, 2), "dynamic", EditorScene::box(0, 0, 0.5f));
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        b2Body* body = player.bodyAt(b2Vec2(1, 2));
        for (int i = 0; i < 60; ++i)
            player.view.do_singleStepButton_clicked();
        QVERIFY(std::abs(body->GetPosition().y - (2 - 61.0f / 12)) < 1e-3f);
        QVERIFY(std::abs(body->GetPosition().x - 1) < 1e-5f);
        QVERIFY(std::abs(body->GetLinearVelocity().y + 10) < 1e-3f);
        // The document's world never moves.
        QCOMPARE((*scene.doc->getMetaBodies().begin())->getB2Body()->GetPosition(), b2Vec2(1, 2));
    }

    // A left press makes a joint only on a dynamic body's fixture.
    void pressRules_data()
    {
        QTest::addColumn<QPointF>("where");
        QTest::addColumn<bool>("joint");
        QTest::newRow("dynamic body") << QPointF(3.2, 0.1) << true;
        QTest::newRow("static body") << QPointF(-3, 0) << false;
        QTest::newRow("kinematic body") << QPointF(0, 3) << false;
        QTest::newRow("empty space") << QPointF(0, -3) << false;
        QTest::newRow("beside the dynamic body") << QPointF(3.7, 0) << false;
    }
    void pressRules()
    {
        QFETCH(QPointF, where);
        QFETCH(bool, joint);
        EditorScene scene;
        scene.body(b2Vec2(-3, 0), "static", EditorScene::box(0, 0, 0.5f));
        scene.body(b2Vec2(0, 3), "kinematic", EditorScene::box(0, 0, 0.5f));
        scene.body(b2Vec2(3, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        b2Body* dynamic = player.bodyAt(b2Vec2(3, 0));
        dynamic->SetAwake(false);
        const b2Vec2 p(float(where.x()), float(where.y()));
        player.move(p);
        player.press(p);
        QCOMPARE(player.view.getMouseJoint() != nullptr, joint);
        QCOMPARE(jointCount(player.view.getWorld()), joint ? 1 : 0);
        QCOMPARE(dynamic->IsAwake(), joint);
        if (!joint)
            return;
        b2MouseJoint* mouse = player.view.getMouseJoint();
        QCOMPARE(mouse->GetBodyA(), player.view.getGroundBody());
        QCOMPARE(mouse->GetBodyB(), dynamic);
        QCOMPARE(mouse->GetMaxForce(), g_mouseJointForce * dynamic->GetMass());
        QCOMPARE(mouse->GetFrequency(), 5.0f);
        QCOMPARE(mouse->GetDampingRatio(), 0.7f);
        QVERIFY((mouse->GetTarget() - p).Length() < 1.5f / 32);

        // A second press keeps the first joint; other buttons do not end the drag.
        player.press(b2Vec2(3, -0.2f));
        QCOMPARE(player.view.getMouseJoint(), mouse);
        QCOMPARE(jointCount(player.view.getWorld()), 1);
        player.press(p, Qt::RightButton);
        player.release(p, Qt::RightButton);
        QCOMPARE(player.view.getMouseJoint(), mouse);
        player.release(p);
        QCOMPARE(player.view.getMouseJoint(), nullptr);
        QCOMPARE(jointCount(player.view.getWorld()), 0);
    }

    // The joint pulls the grabbed point to the mouse against gravity, and the
    // body hangs there while the mouse stays.
    void mouseJointPullsTheBody()
    {
        EditorScene scene;
        scene.doc->getWorld()->SetGravity(b2Vec2(0, -10));
        awakeBody(scene, b2Vec2(2, -2), "dynamic", EditorScene::box(0, 0, 0.5f));
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        b2Body* body = player.bodyAt(b2Vec2(2, -2));
        player.move(b2Vec2(2, -2));
        player.press(b2Vec2(2, -2));
        QVERIFY(player.view.getMouseJoint());
        for (int i = 1; i <= 8; ++i)
            player.move(b2Vec2(2 - 0.5f * i, -2 + 0.5f * i));
        const b2Vec2 target(-2, 2);
        QVERIFY((player.view.getMouseJoint()->GetTarget() - target).Length() < 0.05f);
        float firstSecond = 0;
        for (int i = 0; i < 180; ++i) {
            player.view.do_singleStepButton_clicked();
            if (i == 59)
                firstSecond = (body->GetPosition() - target).Length();
        }
        // Most of the way after a second; within a few centimetres after three
        // (a soft joint sags a little under gravity).
        QVERIFY2(firstSecond < 0.5f, qPrintable(QString::number(double(firstSecond))));
        const float settled = (body->GetPosition() - target).Length();
        QVERIFY2(settled < 0.05f, qPrintable(QString::number(double(settled))));
        QVERIFY(body->GetLinearVelocity().Length() < 0.05f);

        // Released, it falls again.
        player.release(target);
        for (int i = 0; i < 30; ++i)
            player.view.do_singleStepButton_clicked();
        QVERIFY(body->GetPosition().y < target.y - 1);
    }

    // A scene of bodies at rest in each joint kind, placed by objects
    // mirrored and doubled, halved and turned, and nested: without gravity
    // nothing moves, as nothing would in the scene itself. A joint that kept
    // the scene's own anchors, lengths, limits or reference angles would
    // yank its bodies on the first step.
    void jointedInstancesStayAtRest()
    {
        QTemporaryDir dir;
        const auto file = [&dir](const char* name) { return QDir(dir.path()).filePath(QLatin1String(name)); };
        const auto write = [](const QString& path, const QString& text) {
            QFile out(path);
            return out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) > 0;
        };
        // Each body joined to the static ground body 1, its anchors where
        // they meet: a revolute joint 0.2 into its limits past a reference
        // angle, a prismatic one 0.8 along its axis, a rigid distance and a
        // taut rope, a wheel, a weld and a motor joint holding their angles,
        // a friction joint.
        const QString box = QStringLiteral(R"("fixture":[{"id":%1,"density":1,"shapes":[{"type":"polygon"}],)"
                                           R"("vertices":{"x":[-0.3,0.3,0.3,-0.3],"y":[-0.3,-0.3,0.3,0.3]}}])");
        QStringList bodies{QStringLiteral(R"({"id":1,"type":"static"})")};
        QStringList joints;
        const struct {
            const char* type;
            double x, y, angle;
            const char* fields;
        } parts[] = {
            {"revolute", 0, 2, 0.5, R"("referenceAngle":0.3,"enableLimit":true,"lowerLimit":-0.1,"upperLimit":0.5)"},
            {"prismatic", 3.48, 0.64, 0.25,
             R"("localAxisA":{"x":0.6,"y":0.8},"referenceAngle":0.25,"enableLimit":true,"lowerLimit":-0.5,)"
             R"("upperLimit":1)"},
            {"distance", 6, 1.5, 0, R"("length":1.5)"},
            {"wheel", 9, 0, 0, R"("localAxisA":{"x":0,"y":1},"springFrequency":4,"springDampingRatio":0.7)"},
            {"weld", 12, 0, 0.4, R"("referenceAngle":0.4)"},
            {"rope", 15, 1.2, 0, R"("maxLength":1.2)"},
            {"motor", 18, 0.5, 0.3, R"("referenceAngle":0.3,"maxForce":1000,"maxTorque":1000)"},
            {"friction", 21, 0, 0, R"("maxForce":10,"maxTorque":10)"},
        };
        int id = 2;
        for (const auto& part : parts) {
            bodies << QStringLiteral(R"({"id":%1,"type":"dynamic","awake":true,"position":{"x":%2,"y":%3},"angle":%4,%5})")
                          .arg(id)
                          .arg(part.x)
                          .arg(part.y)
                          .arg(part.angle)
                          .arg(box.arg(id));
            // Where body B's origin meets the ground: along the rope, the
            // distance and the prismatic axis, below it.
            const bool below = QByteArray("prismatic distance rope").contains(part.type);
            const double ax = QByteArray(part.type) == "prismatic" ? 3 : part.x;
            const double ay = below ? 0 : part.y;
            joints << QStringLiteral(R"({"id":%1,"type":"%2","bodyA":1,"bodyB":%1,"anchorA":{"x":%3,"y":%4},)"
                                     R"("anchorB":{"x":0,"y":0},%5})")
                          .arg(id)
                          .arg(QLatin1String(part.type))
                          .arg(ax)
                          .arg(ay)
                          .arg(QLatin1String(part.fields));
            id++;
        }
        QVERIFY(write(file("parts.kelp"), QStringLiteral(R"({"metaworld":{"metabody":[%1],"metajoint":[%2]}})")
                                              .arg(bodies.join(','), joints.join(','))));
        // An object's members, placing file.
        const auto placing = [](const QString& placed, double x, double y, double angle, double scale, bool flip) {
            return QStringLiteral(R"("file":"%1","position":{"x":%2,"y":%3},"angle":%4,"scale":%5,"flip":%6)")
                .arg(placed)
                .arg(x)
                .arg(y)
                .arg(angle)
                .arg(scale)
                .arg(QLatin1String(flip ? "true" : "false"));
        };
        QVERIFY(write(file("middle.kelp"), QStringLiteral(R"({"metaworld":{"metaobject":[{"id":1,%1}]}})")
                                               .arg(placing(file("parts.kelp"), 1, 1, -0.9, 2, false))));

        EditorScene scene;
        scene.doc->getWorld()->SetGravity(b2Vec2(0, 0));
        {
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            for (const QString& members : {placing(file("parts.kelp"), 0, 0, 0, 2, true),
                                           placing(file("parts.kelp"), 0, -30, 1, 0.5, false),
                                           placing(file("middle.kelp"), 0, 30, 0.4, 0.5, true)})
                QVERIFY(scene.doc->addObject(-1, QLatin1Char('{') + members + QLatin1Char('}')));
            g_enableCommandRecording = recording;
        }
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        QCOMPARE(jointCount(player.view.getWorld()), 3 * 8);
        std::vector<std::pair<b2Body*, b2Transform>> start;
        for (b2Body* body : player.view.getBodies())
            if (body->GetType() == b2_dynamicBody)
                start.emplace_back(body, body->GetTransform());
        QCOMPARE(int(start.size()), 3 * 8);
        for (int i = 0; i < 60; ++i)
            player.view.do_singleStepButton_clicked();
        for (const auto& entry : start) {
            b2Body* body = entry.first;
            QVERIFY2(body->GetLinearVelocity().Length() < 1e-3f && std::fabs(body->GetAngularVelocity()) < 1e-3f,
                     qPrintable(QStringLiteral("body at (%1, %2) moves").arg(double(entry.second.p.x)).arg(double(entry.second.p.y))));
            QVERIFY((body->GetPosition() - entry.second.p).Length() < 1e-3f);
            QVERIFY(std::fabs(body->GetAngle() - entry.second.q.GetAngle()) < 1e-3f);
        }
    }

    // A body the user switched off is off in the player only.
    void inactiveBodiesStayInactiveInThePlayerOnly()
    {
        EditorScene scene;
        scene.doc->getWorld()->SetGravity(b2Vec2(0, -10));
        MetaBody* off = awakeBody(scene, b2Vec2(-2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        awakeBody(scene, b2Vec2(2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        off->setReallyActive(false);
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        b2Body* inactive = player.bodyAt(b2Vec2(-2, 0));
        b2Body* active = player.bodyAt(b2Vec2(2, 0));
        QVERIFY(inactive && active);
        QVERIFY(!inactive->IsEnabled());
        QVERIFY(active->IsEnabled());
        for (b2Body* b = scene.doc->getWorld()->GetBodyList(); b; b = b->GetNext())
            QVERIFY(b->IsEnabled());
        QVERIFY(!off->isReallyActive());
        for (int i = 0; i < 10; ++i)
            player.view.do_singleStepButton_clicked();
        QCOMPARE(inactive->GetPosition(), b2Vec2(-2, 0));
        QVERIFY(active->GetPosition().y < 0);
        // Not even a press wakes it.
        player.move(b2Vec2(-2, 0));
        player.press(b2Vec2(-2, 0));
        QCOMPARE(player.view.getMouseJoint(), nullptr);
        player.release(b2Vec2(-2, 0));
    }

    // Fit covers the world; with nothing in it the view stays.
    void fitView()
    {
        TestViewHost host;
        EditorScene empty;
        {
            ShownPlayer player(empty.doc.get());
            QVERIFY(player.exposed);
            player.canvas()->m_viewCenter = b2Vec2(1, 2);
            player.canvas()->m_viewVerticalSpan = 7;
            player.view.doHome();
            QCOMPARE(player.canvas()->m_viewCenter, b2Vec2(1, 2));
            QCOMPARE(player.canvas()->m_viewVerticalSpan, 7.0f);
            QCOMPARE(host.redraws, 0);
        }
        EditorScene far;
        far.body(b2Vec2(40, 30), "static", EditorScene::box(0, 0, 1));
        far.body(b2Vec2(50, 35), "dynamic", EditorScene::box(0, 0, 1));
        ShownPlayer player(far.doc.get());
        QVERIFY(player.exposed);
        player.view.doHome();
        const b2AABB box = player.canvas()->getViewAABB();
        QVERIFY(box.lowerBound.x <= 39 && box.upperBound.x >= 51);
        QVERIFY(box.lowerBound.y <= 29 && box.upperBound.y >= 36);
        // Snugly: the span is not more than twice the height of the scene.
        QVERIFY(player.canvas()->m_viewVerticalSpan < 2 * 8 + 4);
        QCOMPARE(host.redraws, 1);
    }

    // The display options outlive the view in the settings.
    void displayOptionsPersist()
    {
        const bool info = g_playerViewShowingInfo, fixtures = g_playerViewCustomInfoShowFixtures,
                   ruler = g_playerViewCustomInfoShowRuler, joints = g_playerViewCustomInfoShowJointNubs;
        g_playerViewShowingInfo = true;
        g_playerViewCustomInfoShowFixtures = true;
        g_playerViewCustomInfoShowRuler = false;
        g_playerViewCustomInfoShowJointNubs = true;
        EditorScene scene;
        {
            PlayerView view(scene.doc.get());
            view.on_infoButton_toggled(false);
            view.showFixtures(false);
            view.showRuler(true);
        }
        // What the file holds comes back when it is read.
        g_playerViewShowingInfo = true;
        g_playerViewCustomInfoShowFixtures = true;
        g_playerViewCustomInfoShowRuler = false;
        readSettings();
        QCOMPARE(g_playerViewShowingInfo, false);
        QCOMPARE(g_playerViewCustomInfoShowFixtures, false);
        QCOMPARE(g_playerViewCustomInfoShowRuler, true);
        QCOMPARE(g_playerViewCustomInfoShowJointNubs, true);
        {
            PlayerView view(scene.doc.get());
            QVERIFY(!view.isShowingInfo());
        }
        g_playerViewShowingInfo = info;
        g_playerViewCustomInfoShowFixtures = fixtures;
        g_playerViewCustomInfoShowRuler = ruler;
        g_playerViewCustomInfoShowJointNubs = joints;
        writeSettings();
    }

    // While a script holds the document, a reload waits (the world before
    // stays and runs) and happens as soon as the document is free, reading
    // the scene as it is then.
    void reloadWaitsForTheDocument()
    {
        EditorScene scene;
        MetaBody* item = scene.body(b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        b2World* before = player.view.getWorld();
        QVERIFY(before);
        {
            ContentHolder holder(scene.doc.get());
            player.view.on_reloadButton_clicked();
            QVERIFY(player.view.isLoadPending());
            QCOMPARE(player.view.getWorld(), before);
            player.view.do_singleStepButton_clicked();
            // The job moves the body meanwhile (the test stands in for it).
            item->getB2Body()->SetTransform(b2Vec2(4, 1), 0);
            QTest::qWait(120);
            QVERIFY(player.view.isLoadPending());
            QCOMPARE(player.view.getWorld(), before);
        }
        QTRY_VERIFY(!player.view.isLoadPending());
        QVERIFY(player.view.getWorld());
        QVERIFY(player.bodyAt(b2Vec2(4, 1)));
    }

    // A player first shown while the document is busy has no world: steps,
    // presses, Fit and frames do nothing until the world comes.
    void withoutAWorldNothingHappens()
    {
        EditorScene scene;
        scene.body(b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        TestViewHost host;
        auto holder = std::make_unique<ContentHolder>(scene.doc.get());
        ShownPlayer player(scene.doc.get());
        QVERIFY(player.exposed);
        QVERIFY(player.view.isLoadPending());
        QCOMPARE(player.view.getWorld(), nullptr);
        player.view.on_playButton_clicked();
        player.tick(100);
        player.view.on_playButton_clicked();
        player.view.do_singleStepButton_clicked();
        player.move(b2Vec2(0, 0));
        player.press(b2Vec2(0, 0));
        QCOMPARE(player.view.getMouseJoint(), nullptr);
        player.release(b2Vec2(0, 0));
        player.canvas()->m_viewCenter = b2Vec2(5, 5);
        player.view.doHome();
        QCOMPARE(player.canvas()->m_viewCenter, b2Vec2(5, 5));
        QCOMPARE(host.redraws, 0);
        QVERIFY(!player.view.render());
        holder.reset();
        QTRY_VERIFY(player.view.getWorld());
        QVERIFY(player.bodyAt(b2Vec2(0, 0)));
    }

    // The last view of a document closes while it shows images; whoever
    // hears it close deletes the document, as the workspace does. The
    // images give their textures back first (the sanitizer would report a
    // use after free otherwise).
    void closingTheLastViewShowingImages()
    {
        auto scene = std::make_unique<EditorScene>();
        const QString picture = scene->m_dir.filePath(QStringLiteral("picture.png"));
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(QColor(200, 60, 60));
        QVERIFY(image.save(picture));
        MetaBody* body = scene->body(b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        auto* player = new ShownPlayer(scene->doc.get());
        QVERIFY(player->exposed);
        player->canvas()->makeCurrent();
        MetaImage* attached = scene->doc->addImage(picture, b2Vec2(0, 0));
        MetaImage* backing = scene->doc->addImage(picture, b2Vec2(3, 0));
        QVERIFY(attached && backing);
        attached->updateAfterLoad(false);
        backing->updateAfterLoad(false);
        QVERIFY(scene->doc->image_setBody(attached, int(scene->id(body))));
        player->view.on_reloadButton_clicked();
        QCOMPARE(player->view.getImages().size(), size_t(2));
        QVERIFY(static_cast<SceneCodecImage_OpenGL*>(player->view.getImages()[0])->texture);
        const QColor backingSeen = player->frame().pixelColor(player->at(b2Vec2(3, 0)));
        QVERIFY2(backingSeen.red() > 150 && backingSeen.green() < 100, qPrintable(backingSeen.name()));
        EditorDocument* doc = scene->doc.release();
        QObject::connect(&player->view, &DocumentView::documentViewClosing, [doc](DocumentView* view) {
            delete doc;
            view->setDocument(nullptr);
        });
        QVERIFY(player->view.close());
        QVERIFY(player->view.getImages().empty());
        QCOMPARE(player->view.getWorld(), nullptr);
        delete player;
    }
};

QTEST_MAIN(TstPlayer)
#include "tst_player.moc"
