// Frames of the editor view, drawn without smoothing so that colours can be
// checked at computed pixels (32 pixels a unit, world (0, 0) at pixel 240, 180).
#include "views/editorScene.h"

#include "items/MetaImage.h"
#include "views/rendering.h"

#include <QImage>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// A box of half side 0.5 whose centre lies 1.5 to the right of and above its
// body's origin, clear of the body's nub.
QString offsetBox(float density = 1)
{
    return EditorScene::box(1.5f, 1.5f, 0.5f, density);
}

// The colour of the frame at a world point (inside the pixel whose corner it is).
QColor at(const QImage& frame, b2Vec2 p)
{
    const int x = int(std::floor(240 + 32 * p.x)), y = int(std::floor(180 + 32 * p.y));
    return frame.pixelColor(x, ShownEditorView::H - 1 - y);
}

int brightness(const QColor& c)
{
    return c.red() + c.green() + c.blue();
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A fill in half colour and half alpha over black.
QColor blendedFill(const QColor& colour)
{
    const QColor half = halfColor(colour);
    const auto over = [&](int v) { return qRound(v * half.alpha() / 255.0); };
    return QColor(over(half.red()), over(half.green()), over(half.blue()));
}

QImage frameOf(EditorView& view)
{
    view.render();
    return view.getCanvas()->grabFrameBuffer();
}

// Pixels in the rectangle (widget coordinates) that look like the help line's text.
int helpTextPixels(const QImage& frame, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            count += c.green() > 200 && c.red() > 150 && c.blue() > 130;
        }
    return count;
}

} // namespace

class TstEditorRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        g_canvasAntialiasing = false;
        g_enableCommandRecording = true;
    }
    void cleanupTestCase() { g_canvasAntialiasing = true; }

    // The frame holds item deletion and view closing off while it draws and
    // gives back what it found, whichever way it leaves.
    void renderRestoresItsSwitches_data()
    {
        QTest::addColumn<int>("exit");
        QTest::addColumn<bool>("before");
        for (bool before : {true, false}) {
            const char* state = before ? "on before" : "off before";
            QTest::newRow(qPrintable(QStringLiteral("drawn, %1").arg(QLatin1String(state)))) << 0 << before;
            QTest::newRow(qPrintable(QStringLiteral("redrawing off, %1").arg(QLatin1String(state)))) << 1 << before;
            QTest::newRow(qPrintable(QStringLiteral("document busy, %1").arg(QLatin1String(state)))) << 2 << before;
        }
    }
    void renderRestoresItsSwitches()
    {
        QFETCH(int, exit);
        QFETCH(bool, before);
        EditorScene scene;
        scene.body(b2Vec2(0, 0), "dynamic", offsetBox());
        ShownEditorView shown(scene.doc.get());

        std::atomic<bool> locked{false}, release{false};
        std::thread holder;
        if (exit == 2) {
            // A job holds the document on its own thread.
            holder = std::thread([&] {
                scene.doc->lockContent();
                locked = true;
                while (!release)
                    std::this_thread::yield();
                scene.doc->unlockContent();
            });
            while (!locked)
                std::this_thread::yield();
        }
        g_enableRedrawingOfEditorViews = exit != 1;
        g_allowItemDelete = before;
        g_enableClosingOfEditorViews = before;
        const bool drawn = shown.view.render();
        QCOMPARE(g_allowItemDelete, before);
        QCOMPARE(g_enableClosingOfEditorViews, before);
        g_allowItemDelete = g_enableClosingOfEditorViews = g_enableRedrawingOfEditorViews = true;
        release = true;
        if (holder.joinable())
            holder.join();
        QCOMPARE(drawn, exit == 0);
    }

    // F held in the FIXTURE method: fixtures that cannot collide with the
    // hovered one fade; without a manipulating view every one does.
    void matchingFilterMode()
    {
        EditorScene scene;
        scene.body(b2Vec2(-6, -3), "dynamic", offsetBox());
        scene.body(b2Vec2(-3, -3), "dynamic", offsetBox());
        MetaBody* apart = scene.body(b2Vec2(0, -3), "dynamic", offsetBox());
        ItemSet<MetaItem> apartFixtures;
        scene.doc->getMetaFixturesForBody(apart, apartFixtures);
        scene.doc->fixture_setFilterMaskBits(qobject_cast<MetaFixture*>(*apartFixtures.begin()), 0);
        ShownEditorView shown(scene.doc.get());
        shown.view.setEditMethod(EM_FIXTURE);
        shown.move(b2Vec2(-4.5f, -1.5f));
        QCOMPARE(shown.view.getCandidateFixtures().size(), size_t(1));
        QTest::keyPress(shown.canvas(), Qt::Key_F);

        const QColor full = blendedFill(g_dynamicBodyColor);
        QImage frame = frameOf(shown.view);
        QVERIFY(near(at(frame, b2Vec2(-4.25f, -1.25f)), full, 3));
        QVERIFY(near(at(frame, b2Vec2(-1.25f, -1.25f)), full, 3));
        const QColor faded = at(frame, b2Vec2(1.75f, -1.25f));
        QVERIFY2(near(faded, blendedFill(QColor(230, 178, 178, 38)), 3), qPrintable(faded.name()));

        viewHost().setManipulatingView(nullptr);
        frame = frameOf(shown.view);
        QVERIFY(near(at(frame, b2Vec2(-4.25f, -1.25f)), faded, 3));
        QVERIFY(near(at(frame, b2Vec2(-1.25f, -1.25f)), faded, 3));
        QTest::keyRelease(shown.canvas(), Qt::Key_F);
        frame = frameOf(shown.view);
        QVERIFY(near(at(frame, b2Vec2(1.75f, -1.25f)), full, 3));
    }

    // D held in the FIXTURE method: white by density, density 0 not drawn,
    // and no images meanwhile.
    void densityMode()
    {
        EditorScene scene;
        scene.body(b2Vec2(-6, -3), "dynamic", offsetBox(0));
        scene.body(b2Vec2(-3, -3), "dynamic", offsetBox(1));
        scene.body(b2Vec2(0, -3), "dynamic", offsetBox(2));
        const QString file = scene.m_dir.filePath(QStringLiteral("red.png"));
        QImage picture(2, 1, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(file));
        ShownEditorView shown(scene.doc.get());
        shown.canvas()->makeCurrent();
        MetaImage* image = scene.doc->addImage(file, b2Vec2(4.5f, 2.5f));
        image->updateAfterLoad(false);
        scene.doc->image_setOpacity(image, 1);
        shown.view.setEditMethod(EM_FIXTURE);

        QImage frame = frameOf(shown.view);
        QVERIFY(at(frame, b2Vec2(4.25f, 2.25f)).red() > 200);
        QVERIFY(brightness(at(frame, b2Vec2(-4.25f, -1.25f))) > 60);

        QTest::keyPress(shown.canvas(), Qt::Key_D);
        frame = frameOf(shown.view);
        QCOMPARE(at(frame, b2Vec2(-4.25f, -1.25f)), QColor(0, 0, 0));
        QVERIFY(near(at(frame, b2Vec2(-1.25f, -1.25f)), blendedFill(QColor(255, 255, 255, 127)), 3));
        QVERIFY(near(at(frame, b2Vec2(1.75f, -1.25f)), blendedFill(QColor(255, 255, 255, 255)), 3));
        QCOMPARE(at(frame, b2Vec2(4.25f, 2.25f)), QColor(0, 0, 0));

        // Other methods keep the body colours and the images.
        viewHost().setManipulatingView(nullptr);
        shown.view.setEditMethod(EM_BODY);
        frame = frameOf(shown.view);
        QVERIFY(at(frame, b2Vec2(4.25f, 2.25f)).red() > 200);
        QVERIFY(near(at(frame, b2Vec2(-4.25f, -1.25f)), blendedFill(g_dynamicBodyColor), 3));
        QTest::keyRelease(shown.canvas(), Qt::Key_D);
    }

    // The help line of a body pick shows only in the view that picks.
    void helpLineOnlyInThePickingView()
    {
        EditorScene scene;
        MetaBody* a = scene.body(b2Vec2(-2, 0));
        MetaBody* b = scene.body(b2Vec2(2, 0));
        MetaJoint* joint = scene.joint(QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2})")
                                           .arg(scene.id(a))
                                           .arg(scene.id(b)));
        scene.select({joint}, MetaItem::MIT_JOINT);
        TestViewHost host;
        ShownEditorView picking(scene.doc.get()), other(scene.doc.get());
        const QRect top(10, 10, 300, 40);
        QCOMPARE(helpTextPixels(frameOf(picking.view), top), 0);
        picking.view.setEditMethod(EM_JOINT);
        QVERIFY(picking.view.startJointBodyChange(1));
        QVERIFY(helpTextPixels(frameOf(picking.view), top) > 20);
        QCOMPARE(other.view.getEditMethod(), EM_BODY);
        QCOMPARE(helpTextPixels(frameOf(other.view), top), 0);
    }

    // After the measure texts' painter the frame goes on as before: the
    // cursor ring is drawn in its colours.
    void painterLayersLeaveTheLaterOnesAlone()
    {
        EditorScene scene;
        scene.doc->setCursorPosition(b2Vec2(-2.5f, -2.5f));
        ShownEditorView shown(scene.doc.get());
        shown.move(b2Vec2(-3, 2));
        shown.key(Qt::Key_M);
        shown.move(b2Vec2(3, -2));
        QCOMPARE(shown.word(), uint32_t(CS_MEASURE));
        const QImage frame = frameOf(shown.view);
        // The ring of 8 pixels around the cursor at canvas pixel (160, 100)
        // starts red at the top and is white at the right.
        const auto seenAround = [&](QPoint canvasPixel, const QColor& colour) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (near(frame.pixelColor(canvasPixel.x() + dx, ShownEditorView::H - 1 - canvasPixel.y() - dy),
                             colour, 8))
                        return true;
            return false;
        };
        QVERIFY(seenAround(QPoint(162, 108), QColor(255, 0, 0)));
        QVERIFY(seenAround(QPoint(168, 100), QColor(255, 255, 255)));
    }
};

QTEST_MAIN(TstEditorRender)
#include "tst_editor_render.moc"
