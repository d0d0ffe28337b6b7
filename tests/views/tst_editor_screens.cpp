// A small scene in each edit method, with a selection and a hovered item,
// grabbed as the user sees it. KELP_SCREENSHOT_DIR, when set, names a folder
// that gets one picture per method to look at.
#include "views/editorScene.h"

#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "serialization/sceneFiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Pixels of the frame of about the colour: smoothed lines cover pixels
// partly, so a bright pixel counts when its channels keep the colour's
// proportions.
int pixelsOf(const QImage& frame, const QColor& colour)
{
    // The colour's strongest channel sets the scale, so a dimmed pixel is stretched to the same
    // brightness before comparing. For (255, 127, 127) top is 255, and a pixel of (200, 100, 100)
    // gives 100 * 255 / 200 = 127, which matches with no difference at all.
    const int top = std::max({colour.red(), colour.green(), colour.blue()});
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            const int peak = std::max({c.red(), c.green(), c.blue()});
            // Dark pixels are left out because their proportions say little once rounded. This
            // also keeps peak above zero for the division in the lambda below.
            if (peak < 150)
                continue;
            const auto off = [&](int v, int reference) { return std::abs(v * top / peak - reference); };
            // The three differences are summed first and the sum is compared with 40, so each
            // pixel adds either 0 or 1 to the count.
            count += off(c.red(), colour.red()) + off(c.green(), colour.green()) + off(c.blue(), colour.blue()) < 40;
        }
    return count;
}

} // namespace

// All slots share one scene and one shown view, built once in initTestCase(). A slot therefore
// sets its own edit method first, then its selection and cursor position, before it grabs a
// picture. Positions passed to move() are world coordinates that depend on where initTestCase()
// put the items.
class TstEditorScreens : public QObject
{
    Q_OBJECT

private:
    EditorScene m_scene;
    // Built on the document inside m_scene, so it has to go before the scene does. The raw item
    // pointers below come from that document and are not deleted here.
    std::unique_ptr<ShownEditorView> m_shown;
    MetaBody *m_a = nullptr, *m_b = nullptr;
    MetaJoint *m_hinge = nullptr, *m_slider = nullptr;
    MetaImage *m_image = nullptr, *m_otherImage = nullptr;
    MetaSampler* m_sampler = nullptr;
    MetaObject* m_object = nullptr;

    // Gives the first fixture in the set's order, so the body must have at least one: an empty set
    // has no element to dereference.
    MetaFixture* fixtureOf(MetaBody* body)
    {
        ItemSet<MetaItem> fixtures;
        m_scene.doc->getMetaFixturesForBody(body, fixtures);
        return qobject_cast<MetaFixture*>(*fixtures.begin());
    }

    // Returns the canvas's own frame buffer, which is what the slots count pixels in. The screen
    // grab only goes to disk, so whatever the desktop shows does not affect the checks.
    QImage shoot(const char* name)
    {
        m_shown->view.render();
        const QImage frame = m_shown->canvas()->grabFrameBuffer();
        // What a person sees: the view's window as the screen shows it (a
        // widget grab leaves the GL canvas out).
        m_shown->canvas()->repaint();
        // Lets pending window events run, so that the repaint has a chance to reach the screen
        // before it is grabbed.
        QCoreApplication::processEvents();
        const QImage seen = QGuiApplication::primaryScreen()->grabWindow(m_shown->view.winId()).toImage();
        const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            frame.save(QDir(folder).filePath(QStringLiteral("editor-%1.png").arg(QLatin1String(name))));
            seen.save(QDir(folder).filePath(QStringLiteral("editor-%1-grab.png").arg(QLatin1String(name))));
        }
        return frame;
    }

private slots:
    void initTestCase()
    {
        // Stays off for the whole run, as no slot here turns it on again.
        g_enableCommandRecording = false;
        // A picture with a pattern, for images and the sampler.
        const QString picture = m_scene.m_dir.filePath(QStringLiteral("picture.png"));
        QImage image(64, 32, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so the area around the ellipse needs this fill to
        // be transparent.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved below.
            QPainter painter(&image);
            painter.setBrush(QColor(40, 140, 220));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QRect(2, 2, 60, 28));
        }
        QVERIFY(image.save(picture));
        // A sub-scene for the object: one body with a box.
        EditorScene sub;
        // The scene sub lives only until this function returns. What the object uses later is the
        // file saved from it, which lies in m_scene's folder.
        sub.body(b2Vec2(0, 0), "static", EditorScene::box(0, 0, 1));
        const QString subScene = m_scene.m_dir.filePath(QStringLiteral("sub.kelp"));
        QVERIFY(saveSceneInEditorFormat(sub.doc.get(), subScene));

        // Two fixtures in one JSON list: the box, and after the comma a circle whose centre is 1.5
        // above the body's origin.
        m_a = m_scene.body(b2Vec2(-3, -1), "dynamic",
                           EditorScene::box(0, 0, 0.75f) + QStringLiteral(R"(,{"density":1,"vertices":{"x":[0],"y":[1.5]},)"
                                                                          R"("shapes":[{"type":"circle","radius":0.5}]})"));
        m_b = m_scene.body(b2Vec2(1, -1), "static", EditorScene::box(0, 0, 0.75f));
        m_scene.body(b2Vec2(-1, 2.5f), "kinematic", EditorScene::box(0.5f, 0, 0.5f));
        // The anchors are local to each body and meet in one world point: -3 + 1.5 and 1 - 2.5 are
        // both -1.5, at height -1.
        m_hinge = m_scene.joint(QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2,"anchorA":{"x":1.5,"y":0},)"
                                               R"("anchorB":{"x":-2.5,"y":0},"enableLimit":true,"lowerLimit":-0.5,"upperLimit":1})")
                                    .arg(m_scene.id(m_a))
                                    .arg(m_scene.id(m_b)));
        // Here the anchors lie at (-3, -2.2) and (1, -2.2), apart along the x axis that the joint
        // slides on. joints() hovers the first of them.
        m_slider = m_scene.joint(QStringLiteral(R"({"type":"prismatic","bodyA":%1,"bodyB":%2,"anchorA":{"x":0,"y":-1.2},)"
                                                R"("anchorB":{"x":0,"y":-1.2},"localAxisA":{"x":1,"y":0}})")
                                     .arg(m_scene.id(m_a))
                                     .arg(m_scene.id(m_b)));

        m_shown.reset(new ShownEditorView(m_scene.doc.get()));
        // A failed check in initTestCase() makes Qt Test skip all the slots, so none of them runs
        // on a window that was not exposed.
        QVERIFY(m_shown->exposed);
        // Makes the canvas's GL context current before the images and the object are added and
        // updated.
        m_shown->canvas()->makeCurrent();
        m_image = m_scene.doc->addImage(picture, b2Vec2(4, 2));
        m_otherImage = m_scene.doc->addImage(picture, b2Vec2(4.5f, -2.5f));
        m_image->updateAfterLoad(false);
        m_otherImage->updateAfterLoad(false);
        m_sampler = m_scene.doc->addSampler(b2Vec2(-5, 3));
        m_object = m_scene.doc->addObject(subScene, b2Vec2(5.5f, 0));
        for (MetaObject* object : m_scene.doc->getMetaObjects())
            object->updateAfterLoad();
        QVERIFY(m_image && m_otherImage && m_sampler && m_object);
        m_scene.doc->setCursorPosition(b2Vec2(-0.5f, -3));
    }
    // Takes the view down while the document it shows still exists.
    void cleanupTestCase() { m_shown.reset(); }

    void bodies()
    {
        m_shown->view.setEditMethod(EM_BODY);
        m_scene.select({m_a}, MetaItem::MIT_BODY);
        // The centre of m_b, so the hovered body is a different one from the selected m_a.
        m_shown->move(b2Vec2(1, -1));
        QCOMPARE(m_shown->view.getCandidateBodies().size(), size_t(1));
        const QImage frame = shoot("body");
        QVERIFY(pixelsOf(frame, g_bodySelectedColor) > 20);
    }

    void fixtures()
    {
        m_shown->view.setEditMethod(EM_FIXTURE);
        m_scene.select({fixtureOf(m_a)}, MetaItem::MIT_FIXTURE);
        // Inside the box of m_b, which spans x from 0.25 to 1.75, while the selected fixture
        // belongs to m_a.
        m_shown->move(b2Vec2(1.5f, -1));
        QCOMPARE(m_shown->view.getCandidateFixtures().size(), size_t(1));
        const QImage frame = shoot("fixture");
        QVERIFY(pixelsOf(frame, g_fixtureSelectedColor) > 20);
        // The hovered fixture must show in its own colour too, beside the selected one.
        QVERIFY(pixelsOf(frame, g_fixtureCandidateColor) > 20);
    }

    void vertices()
    {
        m_shown->view.setEditMethod(EM_VERTEX);
        std::set<MetaVertex> one{MetaVertex(fixtureOf(m_a), 2)};
        m_scene.doc->selectVertices(one, ST_REPLACE);
        // The lower left corner of m_b's box: 1 - 0.75 = 0.25 and -1 - 0.75 = -1.75.
        m_shown->move(b2Vec2(0.25f, -1.75f));
        QCOMPARE(m_shown->view.getCandidateVertices().size(), size_t(1));
        const QImage frame = shoot("vertex");
        QVERIFY(pixelsOf(frame, g_vertexSelectedColor) > 10);
    }

    void joints()
    {
        m_shown->view.setEditMethod(EM_JOINT);
        m_scene.select({m_hinge}, MetaItem::MIT_JOINT);
        // The slider's anchor on m_a, -1 - 1.2 = -2.2, well away from the selected hinge at (-1.5,
        // -1).
        m_shown->move(b2Vec2(-3, -2.2f));
        QCOMPARE(m_shown->view.getCandidateJoints().size(), size_t(1));
        const QImage frame = shoot("joint");
        QVERIFY(pixelsOf(frame, g_jointSelectedColor) > 10);
    }

    void world()
    {
        // This slot selects nothing itself and checks only that enough white was drawn.
        m_shown->view.setEditMethod(EM_WORLD);
        m_shown->move(b2Vec2(0, 0));
        const QImage frame = shoot("world");
        QVERIFY(pixelsOf(frame, QColor(255, 255, 255)) > 20);
    }

    void images()
    {
        m_shown->view.setEditMethod(EM_IMAGE);
        m_scene.select({m_image}, MetaItem::MIT_IMAGE);
        // The centre of m_otherImage, so one image is selected and the other hovered.
        m_shown->move(b2Vec2(4.5f, -2.5f));
        QCOMPARE(m_shown->view.getCandidateImages().size(), size_t(1));
        const QImage frame = shoot("image");
        QVERIFY(pixelsOf(frame, g_imageSelectedColor) > 20);
    }

    void samplers()
    {
        m_shown->view.setEditMethod(EM_SAMPLER);
        m_scene.select({m_sampler}, MetaItem::MIT_SAMPLER);
        // The cursor sits on the selected sampler itself. The picture is taken without counting
        // pixels.
        m_shown->move(b2Vec2(-5, 3));
        shoot("sampler");
    }

    void objects()
    {
        m_shown->view.setEditMethod(EM_OBJECT);
        m_scene.select({m_object}, MetaItem::MIT_OBJECT);
        // The scene has a single object, so the selected one is also the hovered one and must
        // still be listed as a candidate.
        m_shown->move(b2Vec2(5.5f, 0));
        QCOMPARE(m_shown->view.getCandidateObjects().size(), size_t(1));
        shoot("object");
    }

    // A tool under way: translating the selected bodies, with the X lock.
    void translating()
    {
        m_shown->view.setEditMethod(EM_BODY);
        m_scene.select({m_a, m_b}, MetaItem::MIT_BODY);
        // Sets the point the drag starts from, so it has to come before G starts the tool.
        m_shown->move(b2Vec2(0, 0));
        m_shown->key(Qt::Key_G);
        m_shown->key(Qt::Key_X);
        m_shown->move(b2Vec2(1.5f, 1));
        const QImage frame = shoot("translate");
        QVERIFY(pixelsOf(frame, QColor(255, 127, 127)) > 100);
        // Only after the grab, since the picture has to show the tool still running.
        m_shown->key(Qt::Key_Escape);
    }
};

QTEST_MAIN(TstEditorScreens)
#include "tst_editor_screens.moc"
