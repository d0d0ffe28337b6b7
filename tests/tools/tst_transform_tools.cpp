// The transform tools driven as a person drives them: a click selects, a key
// starts the tool, the mouse moves it and a click commits; Control+Z undoes
// the step through the script host, back to the exact scene. Frames are
// grabbed while a gesture runs; KELP_SCREENSHOT_DIR, when set, names a folder
// that gets them to look at.
#include "views/editorScene.h"

#include "support/LogCapture.h"

#include "document/RecordingOff.h"
#include "items/MetaFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QUndoStack>

#include <json/json.h>

#include <algorithm>
#include <cmath>

namespace {

bool near(b2Vec2 a, b2Vec2 b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
}

// The scene as the editor format writes it.
std::string sceneText(EditorDocument* doc)
{
    doc->reconstructB2Fixtures();
    return doc->writeMetaworld(QString()).toStyledString();
}

MetaFixture* fixtureOf(EditorDocument* doc, MetaBody* body)
{
    ItemSet<MetaItem> fixtures;
    doc->getMetaFixturesForBody(body, fixtures);
    return fixtures.empty() ? nullptr : qobject_cast<MetaFixture*>(*fixtures.begin());
}

// Pixels near the widget point whose colour keeps the proportions of the
// colour (smoothed lines cover pixels partly).
int pixelsOfNear(const QImage& frame, const QColor& colour, QPoint at, int radius)
{
    const int top = std::max({colour.red(), colour.green(), colour.blue()});
    int count = 0;
    for (int y = std::max(0, at.y() - radius); y <= std::min(frame.height() - 1, at.y() + radius); ++y)
        for (int x = std::max(0, at.x() - radius); x <= std::min(frame.width() - 1, at.x() + radius); ++x) {
            const QColor c = frame.pixelColor(x, y);
            const int peak = std::max({c.red(), c.green(), c.blue()});
            if (peak < 120)
                continue;
            const auto off = [&](int v, int reference) { return std::abs(v * top / peak - reference); };
            count += off(c.red(), colour.red()) + off(c.green(), colour.green()) + off(c.blue(), colour.blue()) < 40;
        }
    return count;
}

// A shown view with the window's undo shortcut, and two bodies with boxes:
// A at (2, 0) and B at (-3, 3), neither selected; the cursor at the origin.
struct ToolScene
{
    EditorScene scene;
    TestViewHost host;
    MetaBody* a = scene.body(b2Vec2(2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
    MetaBody* b = scene.body(b2Vec2(-3, 3), "dynamic", EditorScene::box(0, 0, 0.5f));
    ShownEditorView shown{scene.doc.get()};
    QAction undo;

    ToolScene()
    {
        g_enableCommandRecording = true;
        undo.setShortcut(QKeySequence::Undo);
        undo.setShortcutContext(Qt::WindowShortcut);
        shown.view.addAction(&undo);
        QObject::connect(&undo, &QAction::triggered, [this] { scene.doc->undo(); });
    }
    EditorDocument* doc() { return scene.doc.get(); }
    int steps() { return doc()->getUndoStack()->count(); }
    QString lastStep() { return doc()->getUndoStack()->text(steps() - 1); }
    b2Vec2 position(MetaBody* body) { return body->getB2Body()->GetPosition(); }
    void pressAt(QPoint pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(shown.window(), Qt::LeftButton, modifiers, pixel);
        QTest::mouseRelease(shown.window(), Qt::LeftButton, modifiers, pixel);
    }
    // Shortcuts go to the active window only.
    void controlZ()
    {
        QApplication::setActiveWindow(&shown.view);
        QTest::keyClick(shown.canvas(), Qt::Key_Z, Qt::ControlModifier);
    }

    QImage shoot(const char* name)
    {
        shown.view.render();
        const QImage frame = shown.canvas()->grabFrameBuffer();
        const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            frame.save(QDir(folder).filePath(QStringLiteral("tool-%1.png").arg(QLatin1String(name))));
        }
        return frame;
    }
};

} // namespace

Q_DECLARE_METATYPE(b2Vec2)

class TstTransformTools : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        g_enableCommandRecording = true;
    }

    // Click, G, 50 pixels to the right, click: moved by 50 pixels in world
    // units, one step, and Control+Z gives the scene back bit for bit.
    void translateOneBody()
    {
        ToolScene t;
        QVERIFY(t.shown.exposed);
        t.shown.click(b2Vec2(2, 0));
        QCOMPARE(t.scene.selected(MetaItem::MIT_BODY), ItemSet<MetaItem>{t.a});
        const std::string before = sceneText(t.doc());
        const int steps = t.steps();

        t.shown.key(Qt::Key_G);
        QCOMPARE(t.shown.word(), uint32_t(CS_TRANSLATE));
        const QPoint to = t.shown.at(b2Vec2(2, 0)) + QPoint(50, 0);
        t.shown.movePixel(to);
        const QImage frame = t.shoot("translate");
        QVERIFY(pixelsOfNear(frame, g_bodyCandidateColor, to, 20) > 0);
        t.pressAt(to);

        const float moved = 50 * 11.25f / ShownEditorView::H;
        QCOMPARE(t.position(t.a).x, 2 + moved);
        QCOMPARE(t.position(t.a).y, 0.0f);
        QCOMPARE(t.position(t.b), b2Vec2(-3, 3));
        QCOMPARE(t.shown.word(), uint32_t(0));
        QCOMPARE(t.steps(), steps + 1);
        QCOMPARE(t.lastStep(), QStringLiteral("translation of 1 body"));
        QCOMPARE(int(t.host.manipulationHooks.size()), 1);
        QCOMPARE(t.host.manipulationHooks[0].event, BODIES_MANIPULATED);
        QCOMPARE(t.host.manipulationHooks[0].hook, MH_TRANSLATE);
        QCOMPARE(t.host.manipulationHooks[0].data.bodies, std::vector<MetaBody*>{t.a});

        t.controlZ();
        QCOMPARE(t.steps(), steps + 1);
        QCOMPARE(t.doc()->getUndoStack()->index(), steps);
        QCOMPARE(sceneText(t.doc()), before);
    }

    // R about the cursor at the origin: a quarter turn takes A to (0, 2)
    // turned by pi / 2; the preview shows it there before the click.
    void rotateAboutTheCursor()
    {
        ToolScene t;
        QVERIFY(t.shown.exposed);
        t.shown.click(b2Vec2(2, 0));
        const std::string before = sceneText(t.doc());
        const int steps = t.steps();

        t.shown.key(Qt::Key_R);
        t.shown.move(b2Vec2(0, 2));
        QVERIFY(std::fabs(t.shown.view.getRotatedAngle() - b2_pi / 2) < 1e-5f);
        const QImage frame = t.shoot("rotate");
        QVERIFY(pixelsOfNear(frame, g_bodyCandidateColor, t.shown.at(b2Vec2(0, 2)), 20) > 0);
        t.pressAt(t.shown.at(b2Vec2(0, 2)));

        QVERIFY(near(t.position(t.a), b2Vec2(0, 2)));
        QVERIFY(std::fabs(t.a->getB2Body()->GetAngle() - b2_pi / 2) < 1e-5f);
        QCOMPARE(t.steps(), steps + 1);
        QCOMPARE(t.lastStep(), QStringLiteral("rotation of 1 body"));
        t.controlZ();
        QCOMPARE(sceneText(t.doc()), before);
    }

    // R about the cursor by an eighth of a turn with a far body selected too,
    // which would end past the coordinate limit: neither body turns or
    // moves, no step is made, and the log says why.
    void rotationPastTheLimitIsRefusedWhole()
    {
        ToolScene t;
        QVERIFY(t.shown.exposed);
        MetaBody* far = t.scene.body(b2Vec2(1e12f, 1e12f), "dynamic", EditorScene::box(0, 0, 0.5f));
        {
            RecordingOff off;
            ItemSet<MetaItem> both{t.a, far};
            t.doc()->selectItems(both, ST_REPLACE, MetaItem::MIT_BODY);
        }
        const std::string before = sceneText(t.doc());
        const int steps = t.steps();
        LogCapture log;
        t.shown.move(b2Vec2(2, 0));
        t.shown.key(Qt::Key_R);
        t.shown.move(b2Vec2(1.5f, 1.5f));
        QVERIFY(std::fabs(t.shown.view.getRotatedAngle() - b2_pi / 4) < 1e-5f);
        t.pressAt(t.shown.at(b2Vec2(1.5f, 1.5f)));
        QCOMPARE(t.shown.word(), uint32_t(0));
        QCOMPARE(t.steps(), steps);
        QCOMPARE(sceneText(t.doc()), before);
        QVERIFY(log.has("Rotation ignored because it would give values out of range"));
    }

    // S about the cursor: from (2, 0) to (4, 0) doubles A and its box; with
    // the X lock from (2, 0) to (-2, 0) mirrors it along X.
    void scaleAndMirrorAboutTheCursor_data()
    {
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<b2Vec2>("to");
        QTest::addColumn<QString>("step");
        QTest::addColumn<float>("size");
        QTest::newRow("uniform") << false << b2Vec2(4, 0) << QStringLiteral("scale of 1 body") << 2.0f;
        QTest::newRow("mirror") << true << b2Vec2(-2, 0) << QStringLiteral("negative scale of 1 body") << 1.0f;
    }
    void scaleAndMirrorAboutTheCursor()
    {
        QFETCH(bool, mirror);
        QFETCH(b2Vec2, to);
        QFETCH(QString, step);
        QFETCH(float, size);
        ToolScene t;
        QVERIFY(t.shown.exposed);
        t.shown.click(b2Vec2(2, 0));
        const std::string before = sceneText(t.doc());
        const int steps = t.steps();
        MetaFixture* box = fixtureOf(t.doc(), t.a);
        std::vector<b2Vec2> outline;
        for (int i = 0; i < box->getNumVertices(); i++)
            outline.push_back(box->getVertexWorldPosition_simple(i));

        t.shown.key(Qt::Key_S);
        if (mirror)
            t.shown.key(Qt::Key_X);
        t.shown.move(to);
        const b2Vec2 factor = t.shown.view.getScaledFactor();
        QCOMPARE(factor, mirror ? b2Vec2(-1, 1) : b2Vec2(2, 2));
        const QImage frame = t.shoot(mirror ? "mirror" : "scale");
        QVERIFY(pixelsOfNear(frame, g_bodyCandidateColor, t.shown.at(to), 20) > 0);
        t.pressAt(t.shown.at(to));

        QVERIFY(near(t.position(t.a), to));
        QCOMPARE(t.a->getB2Body()->GetAngle(), 0.0f);
        QCOMPARE(t.steps(), steps + 1);
        QCOMPARE(t.lastStep(), step);
        // Every corner at its scaled place, the outline still wound the same way.
        const int n = box->getNumVertices();
        for (int i = 0; i < n; i++) {
            const b2Vec2 scaled(outline[i].x * factor.x, outline[i].y * factor.y);
            QVERIFY(near(box->getVertexWorldPosition_simple(mirror ? n - 1 - i : i), scaled));
        }
        QVERIFY(std::fabs(box->getArea() - size * size) < 1e-4f);
        if (mirror) {
            const QImage after = t.shoot("after-mirror");
            QVERIFY(pixelsOfNear(after, g_bodySelectedColor, t.shown.at(to), 20) > 0);
        }
        t.controlZ();
        QCOMPARE(sceneText(t.doc()), before);
    }

    // Snapping truncates a small factor to 0: nothing changes and the
    // warning is logged. Control held without a move keeps the factor 1.
    void scaleFactorsThatChangeNothing_data()
    {
        QTest::addColumn<b2Vec2>("to");
        QTest::addColumn<bool>("warns");
        QTest::newRow("below one step") << b2Vec2(0.125f, 0) << true;
        QTest::newRow("no move") << b2Vec2(2, 0) << false;
    }
    void scaleFactorsThatChangeNothing()
    {
        QFETCH(b2Vec2, to);
        QFETCH(bool, warns);
        ToolScene t;
        QVERIFY(t.shown.exposed);
        t.shown.click(b2Vec2(2, 0));
        const std::string before = sceneText(t.doc());
        const int steps = t.steps();
        LogCapture log;
        t.shown.key(Qt::Key_S);
        QTest::keyPress(t.shown.canvas(), Qt::Key_Control);
        t.shown.move(to, Qt::ControlModifier);
        const b2Vec2 factor = t.shown.view.getScaledFactor();
        QCOMPARE(factor, warns ? b2Vec2(0, 0) : b2Vec2(1, 1));
        t.pressAt(t.shown.at(to), Qt::ControlModifier);
        QTest::keyRelease(t.shown.canvas(), Qt::Key_Control);
        QCOMPARE(t.shown.word(), uint32_t(0));
        QCOMPARE(t.steps(), steps);
        QCOMPARE(sceneText(t.doc()), before);
        QCOMPARE(log.has("Scaling ignored because one of the scale factors is zero."), warns);
        // The scale hook runs even when nothing changed.
        QCOMPARE(int(t.host.manipulationHooks.size()), 1);
        QCOMPARE(t.host.manipulationHooks[0].hook, MH_SCALE);
    }

    // E twice in the vertex method appends after the selected corner: three
    // clicks, three vertices in a row after it, three steps.
    void insertVerticesWithE()
    {
        ToolScene t;
        QVERIFY(t.shown.exposed);
        t.shown.view.setEditMethod(EM_VERTEX);
        MetaFixture* box = fixtureOf(t.doc(), t.a);
        {
            RecordingOff off;
            std::set<MetaVertex> corner{MetaVertex(box, 1)};
            t.doc()->selectVertices(corner, ST_REPLACE);
        }
        const std::string before = sceneText(t.doc());
        const int steps = t.steps();
        t.shown.move(b2Vec2(3, 1));
        t.shown.key(Qt::Key_E);
        t.shown.key(Qt::Key_E);
        QCOMPARE(t.shown.word(), uint32_t(CS_INSERT_AFTER));
        const b2Vec2 clicks[] = {b2Vec2(3, -1), b2Vec2(3.5f, 0), b2Vec2(3, 1)};
        for (b2Vec2 p : clicks)
            t.shown.click(p);
        QCOMPARE(t.shown.word(), uint32_t(CS_INSERT_AFTER));
        QCOMPARE(box->getNumVertices(), 7);
        for (int i = 0; i < 3; i++)
            QVERIFY(near(box->getVertexWorldPosition_simple(2 + i), clicks[i]));
        QCOMPARE(t.steps(), steps + 3);
        for (int i = 0; i < 3; i++)
            QCOMPARE(t.doc()->getUndoStack()->text(steps + i), QStringLiteral("insert 1 vertex"));
        t.shown.key(Qt::Key_Escape);
        for (int i = 0; i < 3; i++)
            t.controlZ();
        QCOMPARE(sceneText(t.doc()), before);
    }

    // Three prepends before corner 1 leave the last click's vertex at
    // index 1, the first one's after it.
    void prependVerticesWithE()
    {
        ToolScene t;
        QVERIFY(t.shown.exposed);
        t.shown.view.setEditMethod(EM_VERTEX);
        MetaFixture* box = fixtureOf(t.doc(), t.a);
        {
            RecordingOff off;
            std::set<MetaVertex> corner{MetaVertex(box, 1)};
            t.doc()->selectVertices(corner, ST_REPLACE);
        }
        t.shown.move(b2Vec2(3, 1));
        for (int i = 0; i < 3; i++)
            t.shown.key(Qt::Key_E);
        QCOMPARE(t.shown.word(), uint32_t(CS_INSERT_BEFORE));
        const b2Vec2 clicks[] = {b2Vec2(2.25f, -2), b2Vec2(2, -2), b2Vec2(1.75f, -2)};
        for (b2Vec2 p : clicks)
            t.shown.click(p);
        QCOMPARE(box->getNumVertices(), 7);
        for (int i = 0; i < 3; i++)
            QVERIFY(near(box->getVertexWorldPosition_simple(3 - i), clicks[i]));
    }

    // With Control held an appended vertex lands in steps from the vertex it
    // follows (mode 0) or on the grid (mode 1).
    void snappedInsertion_data()
    {
        QTest::addColumn<int>("snapMode");
        QTest::addColumn<b2Vec2>("placed");
        QTest::newRow("steps") << 0 << b2Vec2(2.53125f, 0.3f);
        QTest::newRow("grid") << 1 << b2Vec2(3, 0);
    }
    void snappedInsertion()
    {
        QFETCH(int, snapMode);
        QFETCH(b2Vec2, placed);
        ToolScene t;
        QVERIFY(t.shown.exposed);
        t.shown.view.getOwnControlState().snapMode = snapMode;
        t.shown.view.setEditMethod(EM_VERTEX);
        MetaFixture* box = fixtureOf(t.doc(), t.a);
        {
            RecordingOff off;
            t.doc()->fixture_setVertex(box, 1, b2Vec2(0.03125f, 0)); // (2.03125, 0) in the world
            std::set<MetaVertex> corner{MetaVertex(box, 1)};
            t.doc()->selectVertices(corner, ST_REPLACE);
        }
        t.shown.key(Qt::Key_E);
        t.shown.key(Qt::Key_E);
        QTest::keyPress(t.shown.canvas(), Qt::Key_Control);
        const b2Vec2 mouse(2.5f, 0.28125f);
        t.shown.move(mouse, Qt::ControlModifier);
        t.pressAt(t.shown.at(mouse), Qt::ControlModifier);
        QTest::keyRelease(t.shown.canvas(), Qt::Key_Control);
        QCOMPARE(box->getNumVertices(), 5);
        const b2Vec2 v = box->getVertexWorldPosition_simple(2);
        QVERIFY2(near(v, placed), qPrintable(QStringLiteral("%1, %2").arg(double(v.x)).arg(double(v.y))));
    }

    // C places the cursor where the mouse clicks, as one step.
    void placeTheCursorWithC()
    {
        ToolScene t;
        QVERIFY(t.shown.exposed);
        const int steps = t.steps();
        t.shown.move(b2Vec2(0, 0));
        t.shown.key(Qt::Key_C);
        QCOMPARE(t.shown.word(), uint32_t(CS_CURSOR));
        t.shown.click(b2Vec2(1, -1.5f));
        QCOMPARE(t.doc()->getCursorPosition(), b2Vec2(1, -1.5f));
        QCOMPARE(t.steps(), steps + 1);
        QCOMPARE(t.lastStep(), QStringLiteral("set cursor position"));

        t.controlZ();
        QCOMPARE(t.doc()->getUndoStack()->index(), steps);
        QCOMPARE(t.doc()->getCursorPosition(), b2Vec2(0, 0));
    }

    // L on a prismatic joint sets its lower limit: the status line tells the
    // joints' translation, the preview puts body B where the
    // limit would hold it, on the axis however the mouse goes off it, and a
    // click sets the limit; Control+Z gives the scene back.
    void prismaticLimitAlongTheAxis()
    {
        ToolScene t;
        QVERIFY(t.shown.exposed);
        MetaJoint* joint = nullptr;
        {
            RecordingOff off;
            // Anchor A on body B's origin (2, 0), the axis (0.6, 0.8), limits -1 and 1.
            joint = t.scene.joint(QStringLiteral(R"({"type":"prismatic","bodyA":%1,"bodyB":%2,)"
                                                 R"("anchorA":{"x":5,"y":-3},"anchorB":{"x":0,"y":0},)"
                                                 R"("localAxisA":{"x":0.6,"y":0.8},"enableLimit":true,)"
                                                 R"("lowerLimit":-1,"upperLimit":1})")
                                      .arg(t.scene.id(t.b))
                                      .arg(t.scene.id(t.a)));
        }
        QVERIFY(joint);
        t.shown.view.setEditMethod(EM_JOINT);
        t.shown.click(b2Vec2(2, 0));
        QCOMPARE(t.scene.selected(MetaItem::MIT_JOINT), ItemSet<MetaItem>{joint});
        const std::string before = sceneText(t.doc());
        const int steps = t.steps();

        t.shown.key(Qt::Key_L);
        QCOMPARE(t.shown.word(), uint32_t(CS_TRANSLATE | CS_JOINT_LOWER_LIMIT));
        // Four units across the axis and two along it: the limit moves by two.
        const b2Vec2 axis(0.6f, 0.8f), across(-0.8f, 0.6f);
        const b2Vec2 mouse = b2Vec2(2, 0) + 2 * axis + 4 * across;
        t.shown.move(mouse);
        const QString status = t.shown.view.getStatusBarText();
        QVERIFY2(status.contains(QStringLiteral("  Translating joints  Translation delta: ")), qPrintable(status));

        // Body B's box where the new lower limit, 1, holds it: one unit up the axis.
        const QImage frame = t.shoot("prismatic-limit");
        for (b2Vec2 corner : {b2Vec2(-0.5f, -0.5f), b2Vec2(0.5f, 0.5f)})
            QVERIFY(pixelsOfNear(frame, g_bodyCandidateColor, t.shown.at(b2Vec2(2, 0) + axis + corner), 6) > 0);
        QCOMPARE(pixelsOfNear(frame, g_bodyCandidateColor, t.shown.at(mouse), 24), 0);

        t.pressAt(t.shown.at(mouse));
        b2PrismaticJoint* prismatic = static_cast<b2PrismaticJoint*>(joint->getB2Joint());
        QVERIFY(std::fabs(prismatic->GetLowerLimit() - 1) < 1e-3f);
        QCOMPARE(prismatic->GetUpperLimit(), 1.0f);
        QCOMPARE(t.steps(), steps + 1);
        QCOMPARE(t.lastStep(), QStringLiteral("translation of 1 joint limits"));
        t.controlZ();
        QCOMPARE(sceneText(t.doc()), before);
    }

    // A gesture started in one view is previewed in the other view of the
    // document in the same method, not in a view in another method.
    void previewInEveryViewOfTheMethod()
    {
        ToolScene t;
        QVERIFY(t.shown.exposed);
        ShownEditorView same(t.doc());
        ShownEditorView other(t.doc());
        other.view.setEditMethod(EM_FIXTURE);
        t.shown.click(b2Vec2(2, 0));
        t.shown.key(Qt::Key_G);
        t.shown.move(b2Vec2(2, 2));
        QCOMPARE(same.view.getSharedControlState(), &t.shown.view.getOwnControlState());
        QCOMPARE(other.view.getSharedControlState(), &other.view.getOwnControlState());
        QCOMPARE(other.word(), uint32_t(0));
        same.view.render();
        const QImage frame = same.canvas()->grabFrameBuffer();
        QVERIFY(pixelsOfNear(frame, g_bodyCandidateColor, same.at(b2Vec2(2, 2)), 20) > 0);
        t.shown.key(Qt::Key_Escape);
        QCOMPARE(same.view.getSharedControlState(), &same.view.getOwnControlState());
    }
};

QTEST_MAIN(TstTransformTools)
#include "tst_transform_tools.moc"
