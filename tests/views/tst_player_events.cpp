// The player as a person uses it, on its own clock: Space plays, a body
// falls onto the ground, the mouse drags it and lets it go. Frames are
// checked at computed pixels; KELP_SCREENSHOT_DIR, when set, names a folder
// that gets the frames to look at.
#include "views/playerScene.h"

#include <QDir>
#include <QImage>

namespace {

void save(const QImage& frame, const char* name)
{
    const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    frame.save(QDir(folder).filePath(QStringLiteral("player-%1.png").arg(QLatin1String(name))));
}

// Pixels in the rectangle of the mouse joint's line colours: full red, a
// green from 127 up and a blue below it (pale yellow to orange).
int jointLinePixels(const QImage& frame, const QRect& area)
{
    int count = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), frame.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), frame.width() - 1); ++x) {
            const QColor c = frame.pixelColor(x, y);
            count += c.red() > 245 && c.green() >= 120 && c.blue() + 20 < c.green();
        }
    return count;
}

} // namespace

class TstPlayerEvents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        g_canvasAntialiasing = false;
        g_enableCommandRecording = false;
    }

    void playFallDragAndLetGo()
    {
        EditorScene scene;
        scene.doc->getWorld()->SetGravity(b2Vec2(0, -10));
        scene.body(b2Vec2(0, -4), "static", rectangle(0, 0, 6, 0.5f));
        awakeBody(scene, b2Vec2(-1, 2), "dynamic", rectangle(0, 0, 0.5f, 0.5f));
        ShownPlayer player(scene.doc.get(), false);
        QVERIFY(player.exposed);
        b2Body* box = player.bodyAt(b2Vec2(-1, 2));
        QVERIFY(box);
        QVERIFY(!player.view.isPlaying());
        save(player.frame(), "1-start");

        // Paused, time passes and nothing moves.
        QTest::qWait(100);
        QCOMPARE(box->GetPosition(), b2Vec2(-1, 2));

        QTest::keyClick(player.canvas(), Qt::Key_Space);
        QVERIFY(player.view.isPlaying());
        QTRY_VERIFY(box->GetPosition().y < 1);
        // It lands on the ground (top at -3.5) and stays there.
        QTRY_VERIFY(std::abs(box->GetPosition().y + 3) < 0.05f && !box->IsAwake());
        QVERIFY(std::abs(box->GetPosition().x + 1) < 0.05f);
        save(player.frame(), "2-fallen");

        // Grab it and pull it up and to the right: the line shows from the
        // grabbed point to the pointer, and the body follows.
        const b2Vec2 grab = box->GetPosition();
        player.move(grab);
        player.press(grab);
        QVERIFY(player.view.getMouseJoint());
        QVERIFY(box->IsAwake());
        const b2Vec2 target(3, 1);
        for (int i = 1; i <= 10; ++i)
            player.move(grab + 0.1f * i * (target - grab));
        const QImage pulling = player.frame();
        save(pulling, "3-pulling");
        const QPoint a = player.at(player.view.getMouseJoint()->GetAnchorB()), b = player.at(target);
        const QRect between = QRect(a, b).normalized().adjusted(-2, -2, 2, 2);
        QVERIFY2(jointLinePixels(pulling, between) > 20, qPrintable(QString::number(jointLinePixels(pulling, between))));
        QCOMPARE(jointLinePixels(pulling, QRect(0, 0, 120, 120)), 0);

        QTRY_VERIFY((box->GetPosition() - target).Length() < 0.1f);
        save(player.frame(), "4-held");

        player.release(target);
        QCOMPARE(player.view.getMouseJoint(), nullptr);
        QTRY_VERIFY(box->GetPosition().y < -2.5f);
        const QImage after = player.frame();
        QCOMPARE(jointLinePixels(after, QRect(0, 0, ShownPlayer::W, ShownPlayer::H)), 0);

        QTest::keyClick(player.canvas(), Qt::Key_Space);
        QVERIFY(!player.view.isPlaying());
        const b2Vec2 paused = box->GetPosition();
        QTest::qWait(100);
        QCOMPARE(box->GetPosition(), paused);
        save(after, "5-dropped");
    }
};

QTEST_MAIN(TstPlayerEvents)
#include "tst_player_events.moc"
