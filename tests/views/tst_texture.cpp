/*
 * Loads pictures through a TextureManager, renders them on real OpenGL canvases and compares
 * pixels of the grabbed frames with computed colours. A picture test writes its file, fetches the
 * texture with the canvas's context current, then draws through the shared canvas and checks the
 * samples. Two tests hand textures to worker threads and finish them on the GUI thread with
 * checkBeforeRender. The last tests open canvases of their own and route documents to them through
 * a substitute user interface, to see in which context texture names are deleted. The order
 * matters throughout: a context has to be current before a texture is fetched, drawn or released.
 */
#include "app/UserInterface.h"
#include "items/SmartTexture.h"
#include "items/TextureManager.h"

#include <QColor>
#include <QFile>
#include <QGLWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <QOpenGLContext>

#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

// A 160 × 80 canvas showing x 0..4 and y 0..2 (40 pixels per unit) over blue,
// with blending on so that transparent texels leave the blue showing.
class Canvas : public QGLWidget
{
public:
    // Without the swap the finished frame stays in the back buffer, where grabFrameBuffer can
    // still read it.
    Canvas() { setAutoBufferSwap(false); }
    std::function<void()> m_draw;

protected:
    // Sets the whole state on each repaint, so a transform left behind by one m_draw does not
    // reach the next frame.
    void paintGL() override
    {
        glViewport(0, 0, width(), height());
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // World y runs upward and widget y downward: world (x, y) lands on pixel (40x, 80 - 40y),
        // so (1, 1.5) is pixel (40, 20).
        glOrtho(0, 4, 0, 2, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        // The default texture environment multiplies texels by the current colour; white leaves
        // them as they are.
        glColor4f(1, 1, 1, 1);
        // An empty m_draw gives a plain blue frame; calling an empty std::function would throw.
        if (m_draw)
            m_draw();
        glDisable(GL_TEXTURE_2D);
    }
};

namespace {

// Appends the low bytes of v, least significant first, as BMP wants its numbers: put(b, 54, 4)
// adds 54, 0, 0, 0. At most 4 bytes, since a shift by 32 or more is undefined for a quint32.
void put(QByteArray& b, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A 24-bit BMP; rows are given top row first and stored in the order the sign
// of the height asks for (positive: bottom row first).
QByteArray bmp24(const QVector<QVector<QColor>>& topFirst, bool topDown)
{
    // The first row sets the width, so there must be at least one row and all rows must be equally
    // long.
    const int h = topFirst.size(), w = topFirst[0].size();
    // BMP rows are padded to a multiple of four bytes: two pixels take 6 bytes and are stored in
    // 8, one pixel takes 3 and is stored in 4.
    const int stride = (w * 3 + 3) / 4 * 4;
    QByteArray b("BM");
    // The pixels start after 14 bytes of file header and 40 of picture header, 54 in all. A 2 × 2
    // picture makes 54 + 8 * 2 = 70 bytes.
    put(b, quint32(54 + stride * h), 4);
    put(b, 0, 4);
    put(b, 54, 4);
    // Ten fields of four bytes make the 40-byte header. The fourth packs two 16-bit numbers, 1
    // plane and 24 bits per pixel. A negative height wraps to its two's complement, which a reader
    // takes as signed again.
    for (quint32 v : {40u, quint32(w), quint32(topDown ? -h : h), 1u | (24u << 16), 0u, 0u, 0u, 0u, 0u, 0u})
        put(b, v, 4);
    for (int i = 0; i < h; ++i) {
        const QVector<QColor>& row = topFirst[topDown ? i : h - 1 - i];
        // Pixels are stored blue first, the reverse of the usual channel order.
        for (const QColor& c : row)
            b.append(char(c.blue())).append(char(c.green())).append(char(c.red()));
        b.append(QByteArray(stride - w * 3, '\0'));
    }
    return b;
}

// The same rows as bmp24 takes, so both formats can share one set of samples. The format has no
// alpha, so each texel is opaque.
QByteArray png(const QVector<QVector<QColor>>& topFirst)
{
    QImage image(topFirst[0].size(), topFirst.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, topFirst[y][x]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Stands in for the main window: a document's GL context is its canvas's.
class CanvasUserInterface : public UserInterface
{
public:
    // Keeps what installUserInterface returns and reinstalls it on destruction, so a test that
    // ends early still leaves the former interface in place.
    CanvasUserInterface() : m_previous(installUserInterface(this)) {}
    ~CanvasUserInterface() override { installUserInterface(m_previous); }

    // The request is recorded even when the document has no canvas; in that case the current
    // context stays as it was.
    void makeGLContextCurrent(EditorDocument* doc) override
    {
        asked.push_back(doc);
        const auto it = canvases.find(doc);
        if (it != canvases.end())
            it->second->makeCurrent();
    }

    // Not owned. An entry has to go when its canvas does, or makeCurrent would be called on a dead
    // widget.
    std::map<EditorDocument*, QGLWidget*> canvases;
    // One entry per request, in order, so tests can tell both who was asked for and how often.
    std::vector<EditorDocument*> asked;

private:
    UserInterface* m_previous;
};

// Stand-ins for two documents: the cache only passes them on.
EditorDocument* const s_documentA = reinterpret_cast<EditorDocument*>(quintptr(0x1000));
// The addresses only need to differ, so that they can serve as map keys; nothing may dereference
// them.
EditorDocument* const s_documentB = reinterpret_cast<EditorDocument*>(quintptr(0x2000));

struct Sample
{
    QPoint at; // widget pixels, y downwards
    QColor colour;
};

} // namespace

// Lets addColumn and QFETCH carry the samples in a QVariant. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QVector<Sample>)

class TstTexture : public QObject
{
    Q_OBJECT

private:
    Canvas m_canvas;
    QTemporaryDir m_dir;

    // updateGL paints before it returns, so the lambda may capture the caller's locals by
    // reference. The frame is saved only if a file name is given.
    QImage draw(const std::function<void()>& draw, const QString& screenshot = QString())
    {
        m_canvas.m_draw = draw;
        m_canvas.updateGL();
        const QImage image = m_canvas.grabFrameBuffer();
        // Later repaints (other windows come and go) must not run a test's dead lambda.
        m_canvas.m_draw = nullptr;
        if (!screenshot.isEmpty())
            image.save(screenshot);
        return image;
    }

    // Colours must match exactly, alpha aside. QFAIL leaves only this function: the failure is
    // recorded, but the calling test goes on.
    static void check(const QImage& image, const QVector<Sample>& samples)
    {
        for (const Sample& s : samples) {
            const QColor got = image.pixelColor(s.at);
            if (got.rgb() != s.colour.rgb())
                QFAIL(qPrintable(QStringLiteral("at (%1, %2): %3, expected %4")
                                     .arg(s.at.x()).arg(s.at.y()).arg(got.name(), s.colour.name())));
        }
    }

    // An existing file of that name is replaced. The file is closed on return, so its bytes are on
    // disk before the caller opens the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

private slots:
    // The canvas has to be on screen before the tests draw, since updateGL paints nothing on a
    // hidden widget.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_canvas.resize(160, 80);
        m_canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_canvas));
    }

    void rendersPicturesUpright_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("flip");
        QTest::addColumn<QVector<Sample>>("samples");

        const QColor red(255, 0, 0), green(0, 255, 0), white(255, 255, 255), yellow(255, 255, 0), blue(0, 0, 255);
        // A 2 × 1 picture covers x 1..3, y 0.5..1.5: pixels x 40..120, y 20..60.
        const QVector<QVector<QColor>> wide{{red, green}};
        // One sample in each texel and one on each side of the picture, so a wrong size or
        // position shows as well as a wrong colour.
        const QVector<Sample> wideSamples{
            {{60, 40}, red}, {{100, 40}, green},
            {{20, 40}, blue}, {{140, 40}, blue}, {{60, 10}, blue}, {{60, 70}, blue}};
        // Flipping mirrors left and right: red and green change places while the outline stays.
        const QVector<Sample> wideFlipped{{{60, 40}, green}, {{100, 40}, red}, {{20, 40}, blue}, {{140, 40}, blue}};
        QTest::newRow("bmp 2x1") << "wide.bmp" << bmp24(wide, false) << false << wideSamples;
        QTest::newRow("png 2x1") << "wide.png" << png(wide) << false << wideSamples;
        QTest::newRow("bmp 2x1 flipped") << "wide.bmp" << bmp24(wide, false) << true << wideFlipped;

        // A 2 × 2 picture covers x 0.5..1.5, y 0.5..1.5: pixels x 20..60, y 20..60.
        const QVector<QVector<QColor>> square{{red, green}, {white, yellow}};
        // Four different colours tell each mirroring and rotation apart, which the single row
        // above cannot do for up and down.
        const QVector<Sample> squareSamples{
            {{30, 30}, red}, {{50, 30}, green}, {{30, 50}, white}, {{50, 50}, yellow},
            {{10, 40}, blue}, {{80, 40}, blue}, {{40, 70}, blue}};
        // Both row orders must give the same upright picture. At two pixels a row there are two
        // padding bytes, so a reader that ignored them would get the second row wrong.
        QTest::newRow("bmp 2x2 bottom-up") << "square.bmp" << bmp24(square, false) << false << squareSamples;
        QTest::newRow("bmp 2x2 top-down") << "square.bmp" << bmp24(square, true) << false << squareSamples;
        QTest::newRow("png 2x2") << "square.png" << png(square) << false << squareSamples;
    }

    void rendersPicturesUpright()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, flip);
        QFETCH(QVector<Sample>, samples);

        m_canvas.makeCurrent();
        TextureManager manager(nullptr);
        SmartTexture* texture = manager.getTexture(write(name, bytes));
        QVERIFY(texture->m_valid);
        QVERIFY(!texture->m_texIds.empty()); // uploaded at once: context current on the GUI thread
        // False means there was nothing left to create, as the upload already took place in
        // getTexture.
        QCOMPARE(texture->checkBeforeRender(), false);

        // Makes a file name of the row's tag: "bmp 2x1 flipped" is saved as
        // texture-bmp-2x1-flipped.png.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        const QImage image = draw([&] { texture->render(40, 1, flip, FT_NEAREST); },
                                  QStringLiteral("texture-%1.png").arg(tag));
        check(image, samples);
        // Texture names belong to a context, so the one that holds them is made current again
        // before the release.
        m_canvas.makeCurrent();
        manager.releaseTexture(texture);
    }

    void alphaMaskFromAWorkerWaitsForTheGuiThread()
    {
        m_canvas.makeCurrent();
        TextureManager manager(nullptr);
        SmartTexture* mask = manager.getTexture();
        // Two texels side by side, the left one opaque and the right one transparent.
        unsigned char alpha[2] = {255, 0};
        // Joined at once, so the mask is never used by two threads together and the alpha array
        // outlives its reader.
        std::thread([&] {
            mask->loadAlpha(2, 1, alpha, FT_NEAREST);
            mask->setTexture_Alpha(); // off the GUI thread: stays pending
        }).join();
        QVERIFY(mask->m_alphaPending);

        const QColor white(255, 255, 255), blue(0, 0, 255);
        // A mask still pending draws nothing, so the blue stays where its opaque texel will be.
        check(draw([&] { mask->render(40, 1, false, FT_NEAREST); }), {{{60, 40}, blue}});
        bool made = false;
        // checkBeforeRender runs inside the paint, where the canvas's context is current, and
        // reports that it made the texture.
        const QImage image = draw([&] {
            made = mask->checkBeforeRender();
            mask->render(40, 1, false, FT_NEAREST);
        }, QStringLiteral("texture-alpha.png"));
        QVERIFY(made);
        QVERIFY(mask->m_valid);
        // The opaque texel covers the blue in white; the transparent one lets it through.
        check(image, {{{60, 40}, white}, {{100, 40}, blue}});
        m_canvas.makeCurrent();
        QCOMPARE(mask->checkBeforeRender(), false);
        manager.releaseTexture(mask);
    }

    void placeholderCoversTheUnitSquare()
    {
        m_canvas.makeCurrent();
        TextureManager manager(nullptr);
        // A file that cannot be loaded still yields a texture object: not valid, but holding a
        // placeholder 64 pixels wide that can be rendered.
        SmartTexture* texture = manager.getTexture(m_dir.filePath("absent.png"));
        QVERIFY(!texture->m_valid);
        QCOMPARE(texture->m_imageWidth, 64);

        // Off the GUI thread the object placeholder waits for checkBeforeRender.
        SmartTexture object;
        std::thread([&] { object.setTexture_ObjectLoadFailed(); }).join();
        QVERIFY(object.m_placeholderPending);

        bool made = false;
        const QImage image = draw([&] {
            texture->render(40, 1, false, FT_NEAREST);
            // Two units are 80 pixels, so the second square covers pixels x 100..140 beside the
            // first at 20..60.
            glTranslatef(2, 0, 0);
            made = object.checkBeforeRender();
            object.render(40, 1, false, FT_NEAREST);
        }, QStringLiteral("texture-placeholder.png"));
        QVERIFY(made);
        // The squares x 0.5..1.5 and 2.5..3.5 are tinted; around them blue stays.
        const QColor blue(0, 0, 255);
        for (QPoint outside : {QPoint(10, 40), QPoint(80, 40), QPoint(40, 10), QPoint(150, 70)})
            QCOMPARE(image.pixelColor(outside), blue);
        // Both points lie near the lower left corner of a square: pixel (25, 55) is world (0.625,
        // 0.625). Only a change from blue is asked for, not a particular tint.
        for (QPoint inside : {QPoint(25, 55), QPoint(105, 55)})
            QVERIFY(image.pixelColor(inside) != blue);
        m_canvas.makeCurrent();
        manager.releaseTexture(texture);
    }
    // Two documents do not share their contexts, so each numbers its textures
    // from 1: a texture of A is deleted in A's context, whichever is current,
    // and B's texture of the same number stays.
    void deletedInTheOwnersContext_data()
    {
        // Three ways for a texture to go: at once, queued by a worker until the GUI thread clears
        // it, and along with its cache.
        QTest::addColumn<QString>("how");
        QTest::newRow("released on the GUI thread") << "release";
        QTest::newRow("released by a worker, then cleared") << "worker";
        QTest::newRow("with the cache") << "cache";
    }
    void deletedInTheOwnersContext()
    {
        QFETCH(QString, how);
        const QColor red(255, 0, 0), green(0, 255, 0);
        const QString redFile = write("red.png", png({{red}})), greenFile = write("green.png", png({{green}}));
        Canvas a, b;
        for (Canvas* canvas : {&a, &b}) {
            canvas->resize(160, 80);
            canvas->show();
            QVERIFY(QTest::qWaitForWindowExposed(canvas));
        }
        // Declared after the canvases and before the caches. Destruction runs in reverse, so a
        // dying cache can still ask for a context and find its canvas alive.
        CanvasUserInterface ui;
        ui.canvases = {{s_documentA, &a}, {s_documentB, &b}};
        // On the heap, so that the "cache" case can destroy it in the middle of the test.
        auto cacheA = std::make_unique<TextureManager>(s_documentA);
        TextureManager cacheB(s_documentB);
        a.makeCurrent();
        SmartTexture* textureA = cacheA->getTexture(redFile);
        b.makeCurrent();
        SmartTexture* textureB = cacheB.getTexture(greenFile);
        // The test depends on this: with different numbers, a deletion in the wrong context would
        // miss B's texture and go unnoticed.
        QCOMPARE(textureA->m_texIds, textureB->m_texIds); // the same numbers, in two share groups
        const GLuint name = textureB->m_texIds[0];

        // B's canvas is current when A's texture goes.
        b.makeCurrent();
        if (how == "release") {
            cacheA->releaseTexture(textureA);
        } else if (how == "worker") {
            // The worker has no context, so its release must ask for none; the deletion waits for
            // clearDeletedTextures.
            std::thread([&] { cacheA->releaseTexture(textureA); }).join();
            QVERIFY(ui.asked.empty());
            cacheA->clearDeletedTextures();
        } else {
            cacheA.reset();
        }
        // Exactly one request, for A, in each of the three cases.
        QCOMPARE(ui.asked, std::vector<EditorDocument*>{s_documentA});
        // The context current before is current again, and its texture lives.
        QCOMPARE(QOpenGLContext::currentContext(), b.context()->contextHandle());
        // glIsTexture answers for the current context: B's here, and A's further down, where the
        // same number must be gone.
        QVERIFY(glIsTexture(name));
        b.m_draw = [&] {
            glEnable(GL_TEXTURE_2D);
            textureB->render(40, 1, false, FT_NEAREST);
            glDisable(GL_TEXTURE_2D);
        };
        b.updateGL();
        QCOMPARE(b.grabFrameBuffer().pixelColor(40, 40), green);
        // Cleared before textureB is released, since a later repaint would otherwise render a
        // texture that is gone.
        b.m_draw = nullptr;
        a.makeCurrent();
        QVERIFY(!glIsTexture(name));
        b.makeCurrent();
        cacheB.releaseTexture(textureB);
    }

    // Without a canvas of its document left, a texture's names went with the
    // context: nothing is deleted, and no one is asked for a context.
    void namesOfAClosedCanvasAreNotDeletedAgain()
    {
        const QString redFile = write("red.png", png({{QColor(255, 0, 0)}}));
        Canvas b;
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        CanvasUserInterface ui;
        TextureManager cacheA(s_documentA);
        SmartTexture* textureA = nullptr;
        {
            // The inner block destroys this canvas, and its context with it, while the cache and
            // its texture live on.
            Canvas a;
            a.show();
            QVERIFY(QTest::qWaitForWindowExposed(&a));
            a.makeCurrent();
            textureA = cacheA.getTexture(redFile);
            QVERIFY(textureA->glGroup());
            ui.canvases = {{s_documentA, &a}};
        }
        ui.canvases.clear();
        // The texture itself notices that its context is gone; this is what keeps the release
        // below from deleting anything.
        QCOMPARE(textureA->glGroup(), nullptr);
        b.makeCurrent();
        GLuint name = 0;
        glGenTextures(1, &name); // B's own texture of the same number
        // A generated name counts as a texture for glIsTexture only once it has been bound.
        glBindTexture(GL_TEXTURE_2D, name);
        // Equal numbers again: a release that deleted A's old name in the current context would
        // destroy B's texture.
        QCOMPARE(std::vector<unsigned int>{name}, textureA->m_texIds);
        cacheA.releaseTexture(textureA);
        QVERIFY(ui.asked.empty());
        QVERIFY(glIsTexture(name));
        glDeleteTextures(1, &name);
    }
};

QTEST_MAIN(TstTexture)
#include "tst_texture.moc"
