// The sampler's pictures written from scripts and read back, the box and the
// seed points of its alpha edges, and writes that cannot or do not succeed.

#include "recordedSteps.h"

#include "items/MetaImage.h"
#include "items/MetaSampler.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QImage>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <random>

namespace {

constexpr int kSide = 64;

// A kSide × kSide picture painted pixel by pixel (x, row from the top).
QImage painted(const std::function<QRgb(int x, int y)>& paint)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; y++)
        for (int x = 0; x < kSide; x++)
            image.setPixel(x, y, paint(x, y));
    return image;
}

bool inDisc(int x, int y)
{
    return (x - 32) * (x - 32) + (y - 38) * (y - 38) <= 14 * 14;
}

// An opaque red band over the top six rows and an opaque blue disc of radius
// 14 around (32, 38), on a transparent ground.
QImage bandAndDisc()
{
    return painted([](int x, int y) {
        if (y < 6)
            return qRgba(255, 0, 0, 255);
        return inDisc(x, y) ? qRgba(0, 0, 255, 255) : qRgba(0, 0, 0, 0);
    });
}

QImage discOnly()
{
    return painted([](int x, int y) { return inDisc(x, y) ? qRgba(0, 0, 255, 255) : qRgba(0, 0, 0, 0); });
}

// Sampler 1 over image 1: both one unit high at the origin, one output pixel
// per picture pixel.
struct PictureScene : RecordedStepsScene
{
    void place(const QImage& picture)
    {
        const QString file = dir.filePath("picture.png");
        ASSERT_TRUE(picture.save(file));
        Recording off(false);
        ASSERT_NE(nullptr, doc.addImage(-1, QStringLiteral(R"({"file":"%1","scale":1,"opacity":1,"filter":0})").arg(file)));
        MetaSampler* made = doc.addSampler(b2Vec2(0, 0));
        ASSERT_NE(nullptr, made);
        made->setOutputWidth(kSide);
        made->setOutputHeight(kSide);
    }
    MetaSampler* sampler() { return doc.getSamplerByID(1); }
    QString path(const char* name) { return dir.filePath(QLatin1String(name)); }
    // Runs the sampler's call with the file name ('%1' in the call).
    void write(const char* call, const QString& file)
    {
        QString text = QString::fromLatin1(call);
        if (text.contains("%1"))
            text = text.arg(file);
        ASSERT_TRUE(run(QStringLiteral("sampler s = getSampler(1); s.%1;").arg(text)));
    }

    QTemporaryDir dir;
};

// The pixels with any alpha in a written edge picture, as the box the
// sampler reports: columns, and rows up from the bottom.
struct PixelBox
{
    int lx = kSide, ux = -1, ly = kSide, uy = -1;
    int count = 0;
};

PixelBox opaquePixels(const QImage& image)
{
    PixelBox box;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            const int up = image.height() - 1 - y;
            box.lx = std::min(box.lx, x);
            box.ux = std::max(box.ux, x);
            box.ly = std::min(box.ly, up);
            box.uy = std::max(box.uy, up);
            box.count++;
        }
    return box;
}

TEST_F(PictureScene, FiveWritersReadBack)
{
    place(bandAndDisc());
    const struct {
        const char* call;
        QRgb top;     // pixel (10, 0): the band
        QRgb inside;  // pixel (32, 38): the disc's centre
        QRgb outside; // pixel (2, 60): nothing near
    } rows[] = {
        {"writeToFile('%1')", qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 255), qRgba(0, 0, 0, 0)},
        {"writeToFile_alpha('%1')", qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 0)},
        {"writeToFile_alphaEdge('%1')", qRgba(255, 255, 255, 0), qRgba(255, 255, 255, 0), qRgba(255, 255, 255, 0)},
        {"writeToFile_colorEdgeSobel('%1')", 0, qRgba(255, 255, 255, 0), qRgba(255, 255, 255, 0)},
        {"writeToFile_colorEdgeLocalMaxima('%1')", 0, qRgba(255, 255, 255, 0), qRgba(255, 255, 255, 0)},
    };
    Recording recording(true);
    const int stepsBefore = steps();
    int sobelEdges = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        const QString file = path("out.png");
        QFile::remove(file);
        write(row.call, file);
        const QImage image(file);
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(QSize(kSide, kSide), image.size());
        EXPECT_TRUE(image.hasAlphaChannel());
        if (row.top)
            EXPECT_EQ(row.top, image.pixel(10, 0));
        EXPECT_EQ(row.inside, image.pixel(32, 38));
        EXPECT_EQ(row.outside, image.pixel(2, 60));
        const PixelBox edges = opaquePixels(image);
        if (QByteArray(row.call).contains("Sobel"))
            sobelEdges = edges.count;
        if (QByteArray(row.call).contains("Maxima")) {
            EXPECT_GT(edges.count, 0);
            EXPECT_LT(edges.count, sobelEdges) << "ridges are thinner than the edges";
        }
        if (QByteArray(row.call).contains("alphaEdge")) {
            // The transparent pixels around the disc and under the band.
            EXPECT_EQ(qRgba(255, 255, 255, 255), image.pixel(32, 38 + 15));
            EXPECT_EQ(qRgba(255, 255, 255, 255), image.pixel(10, 6));
        }
    }
    EXPECT_EQ(stepsBefore, steps()) << "writing records nothing";

    // Every writer at another output size.
    ASSERT_TRUE(run("getSampler(1).setOutputWidth(40); getSampler(1).setOutputHeight(20);"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        const QString file = path("small.png");
        QFile::remove(file);
        write(row.call, file);
        EXPECT_EQ(QSize(40, 20), QImage(file).size());
    }
}

// Flip orders the rows of the pictures only: what the edges cover stays.
TEST_F(PictureScene, FlipTurnsThePicturesOnly)
{
    place(bandAndDisc());
    Recording recording(true);
    write("writeToFile('%1')", path("plain.png"));
    write("writeToFile_alphaEdge('%1')", path("plainEdges.png"));
    ASSERT_TRUE(run(R"(
        sampler s = getSampler(1);
        aabb box = s.getAlphaEdgeAABB();
        s.setFlip(1);
        aabb flipped = s.getAlphaEdgeAABB();
        expect(box.lx == flipped.lx && box.ux == flipped.ux && box.ly == flipped.ly && box.uy == flipped.uy, 'box');
        vec2[]@ seeds = s.getAlphaEdgePathSeedPoints();
        s.setFlip(0);
        vec2[]@ plainSeeds = s.getAlphaEdgePathSeedPoints();
        for (uint i = 0; i < 10; i++)
            expect(seeds[i].x == plainSeeds[i].x && seeds[i].y == plainSeeds[i].y, 'seeds');
        s.setFlip(1);
    )"));
    expectNoFailures();
    write("writeToFile('%1')", path("flipped.png"));
    write("writeToFile_alphaEdge('%1')", path("flippedEdges.png"));
    const QImage plain(path("plain.png")), flipped(path("flipped.png"));
    const QImage plainEdges(path("plainEdges.png")), flippedEdges(path("flippedEdges.png"));
    EXPECT_EQ(qRgba(0, 0, 0, 0), flipped.pixel(10, 0));
    EXPECT_EQ(qRgba(255, 0, 0, 255), flipped.pixel(10, kSide - 1));
    EXPECT_EQ(plain.mirrored(false, true), flipped);
    EXPECT_EQ(plainEdges.mirrored(false, true), flippedEdges);
}

// The box of the disc's outline in columns and bottom-up rows, inclusive: the
// very pixels the edge picture shows. None without edges.
TEST_F(PictureScene, AlphaEdgeBoxOfADisc)
{
    place(discOnly());
    Recording recording(true);
    write("writeToFile_alphaEdge('%1')", path("edges.png"));
    const PixelBox outline = opaquePixels(QImage(path("edges.png")));
    // Just outside the disc's outermost pixels: columns 18 - 1 and 46 + 1,
    // rows from the top 24 - 1 and 52 + 1.
    EXPECT_EQ(17, outline.lx);
    EXPECT_EQ(47, outline.ux);
    EXPECT_EQ(kSide - 1 - 53, outline.ly);
    EXPECT_EQ(kSide - 1 - 23, outline.uy);
    ASSERT_TRUE(run(QStringLiteral(R"(
        aabb box = getSampler(1).getAlphaEdgeAABB();
        expect(box.lx == %1 && box.ux == %2 && box.ly == %3 && box.uy == %4, 'the outline');
    )").arg(outline.lx).arg(outline.ux).arg(outline.ly).arg(outline.uy)));
    expectNoFailures();

    // Fully transparent (the sampler away from the picture), fully opaque
    // (the picture filling the sampler): no edges.
    ASSERT_TRUE(run(R"(
        sampler s = getSampler(1);
        s.setCenter(5, 5);
        aabb none = s.getAlphaEdgeAABB();
        expect(none.lx == 0 && none.ux == 0 && none.ly == 0 && none.uy == 0, 'transparent');
        expect(s.getAlphaEdgePathSeedPoints().length() == 0, 'no seeds');
    )"));
    expectNoFailures();
    {
        Recording off(false);
        doc.image_delete(doc.getImageByID(1));
        doc.sampler_delete(sampler());
    }
    place(painted([](int, int) { return qRgba(9, 9, 9, 255); }));
    ASSERT_TRUE(run(R"(
        aabb none = getAllSamplers()[0].getAlphaEdgeAABB();
        expect(none.lx == 0 && none.ux == 0 && none.ly == 0 && none.uy == 0, 'opaque');
    )"));
    expectNoFailures();
}

// Ten points on the edge pixels in the unit frame, top edge from the left,
// then the bottom edge from the right.
TEST_F(PictureScene, SeedPointsOfADisc)
{
    place(discOnly());
    Recording recording(true);
    write("writeToFile_alphaEdge('%1')", path("edges.png"));
    const QImage edges(path("edges.png"));
    ASSERT_TRUE(run(R"(
        vec2[]@ seeds = getSampler(1).getAlphaEdgePathSeedPoints();
        expect(seeds.length() == 10, 'ten');
        for (uint i = 0; i < seeds.length(); i++) note(formatFloat(seeds[i].x, '', 0, 6) + ' ' + formatFloat(seeds[i].y, '', 0, 6));
    )"));
    expectNoFailures();
    ASSERT_EQ(10, scripthost::notes().size());
    QList<QPoint> pixels;
    for (const QString& note : scripthost::notes()) {
        const float x = note.section(' ', 0, 0).toFloat(), y = note.section(' ', 1, 1).toFloat();
        // The unit frame back to pixel centres, rows up from the bottom.
        const float px = (x + 0.5f) * kSide - 0.5f, py = (y + 0.5f) * kSide - 0.5f;
        ASSERT_NEAR(px, std::round(px), 1e-3);
        ASSERT_NEAR(py, std::round(py), 1e-3);
        pixels << QPoint((int)std::round(px), (int)std::round(py));
        EXPECT_EQ(255, qAlpha(edges.pixel(pixels.last().x(), kSide - 1 - pixels.last().y()))) << note.toStdString();
    }
    for (int i = 0; i < 4; i++) {
        EXPECT_LT(pixels[i].x(), pixels[i + 1].x()) << "top edge, left to right";
        EXPECT_GT(pixels[5 + i].x(), pixels[6 + i].x()) << "bottom edge, right to left";
    }
    EXPECT_EQ(47, pixels[4].x());
    EXPECT_EQ(17, pixels[9].x());
    EXPECT_GT(pixels[2].y(), 32);
    EXPECT_LT(pixels[7].y(), 32);
}

// Edges narrower than six columns: five copies of the top right corner of
// the sampler's edge columns, then five of the bottom left.
TEST_F(PictureScene, SeedPointsOfANarrowBar)
{
    place(painted([](int x, int y) { return x >= 30 && x < 32 && y >= 10 && y < 50 ? qRgba(0, 0, 0, 255) : 0u; }));
    Recording recording(true);
    write("writeToFile_alphaEdge('%1')", path("edges.png"));
    const PixelBox outline = opaquePixels(QImage(path("edges.png")));
    ASSERT_LT(outline.ux - outline.lx, 5);
    const auto frame = [](int x, int y) { return QPointF((x + 0.5) / kSide - 0.5, (y + 0.5) / kSide - 0.5); };
    const QPointF topRight = frame(outline.ux, kSide - 1), bottomLeft = frame(outline.lx, 0);
    ASSERT_TRUE(run(QStringLiteral(R"(
        vec2[]@ seeds = getSampler(1).getAlphaEdgePathSeedPoints();
        expect(seeds.length() == 10, 'ten');
        for (uint i = 0; i < 10; i++) {
            float x = i < 5 ? %1 : %3, y = i < 5 ? %2 : %4;
            expect(abs(seeds[i].x - x) < 1e-5 && abs(seeds[i].y - y) < 1e-5, 'seed ' + i);
        }
    )").arg(topRight.x()).arg(topRight.y()).arg(bottomLeft.x()).arg(bottomLeft.y())));
    expectNoFailures();
}

TEST_F(PictureScene, FileNamesAndWritesThatCannotBeMade)
{
    place(bandAndDisc());
    Recording recording(true);
    LogCapture log;
    write("writeToFile()", QString());
    write("writeToFile_alpha('%1')", path("picture.xyz"));
    write("writeToFile_alphaEdge('%1')", path("missing/folder/edges.png"));
    EXPECT_TRUE(log.has("ERROR  ]: Cannot write to file ''"));
    EXPECT_TRUE(log.has(QStringLiteral("ERROR  ]: Cannot write to file '%1'").arg(path("picture.xyz")).toUtf8().constData()));
    EXPECT_TRUE(log.has(
        QStringLiteral("ERROR  ]: Cannot write to file '%1'").arg(path("missing/folder/edges.png")).toUtf8().constData()));
    // The picture is loaded by the first sampling.
    EXPECT_EQ(0, doc.getImageByID(1)->getPixelWidth()) << "nothing is sampled";
    EXPECT_FALSE(QFile::exists(path("picture.xyz")));

    // The sampler's own file, and a relative name in the scene's folder.
    doc.setFilename(path("scene.kelp"));
    ASSERT_TRUE(run("sampler s = getSampler(1); s.setFile('own.png'); s.writeToFile_alpha(); s.writeToFile('rel.bmp');"));
    EXPECT_EQ(QSize(kSide, kSide), QImage(path("own.png")).size());
    EXPECT_EQ(QSize(kSide, kSide), QImage(path("rel.bmp")).size());
    EXPECT_EQ(kSide, doc.getImageByID(1)->getPixelWidth());
}

// An existing picture is replaced by a whole one, or left as it was when the
// write fails part way (here at a file size limit).
TEST_F(PictureScene, AFailedWriteLeavesTheOldPicture)
{
    std::mt19937 random(7);
    place(painted([&](int, int) { return (QRgb)random() | 0xFF000000u; }));
    Recording recording(true);
    const QString target = path("noise.png");
    write("writeToFile('%1')", target);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray whole = written.readAll();
    written.close();
    ASSERT_GT(whole.size(), 8192);

    ASSERT_TRUE(run("getSampler(1).setOpacity(0.5);"));
    LogCapture log(LL_ERROR);
    rlimit old;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 4096;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    write("writeToFile('%1')", target);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(log.has(QStringLiteral("ERROR  ]: Error writing to file '%1'").arg(target).toUtf8().constData()));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(whole, written.readAll());
    written.close();
    EXPECT_EQ(QStringList({"noise.png", "picture.png"}), QDir(dir.path()).entryList(QDir::Files, QDir::Name))
        << "no temporary file is left";

    write("writeToFile('%1')", target);
    const QImage replaced(target);
    EXPECT_NEAR(128, qAlpha(replaced.pixel(5, 5)), 1) << "the whole new picture";
}

} // namespace
