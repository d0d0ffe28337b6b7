// Decoded picture files kept from one sampling run to the next: used again
// only while the file is unchanged, never when it changed just before it was
// decoded, and within their pixel budget.

#include "geometry/keptSamplerImages.h"
#include "geometry/samplerBuffers.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A w x h picture of one colour, as PNG.
QByteArray pngOf(QRgb color, int w = 2, int h = 2)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// One sampling run over the file, pixel for pixel on a 2 x 2 grid.
struct Sampled {
    int decoded = 0;
    QRgb firstPixel = 0; // 0xAARRGGBB
};

Sampled sample(KeptSamplerImages& kept, const QString& file)
{
    SamplerCache cache(&kept);
    SampledImage image;
    image.file = file;
    image.pixelLocationAt = [](b2Vec2 p) { return p; };
    SamplingGrid grid;
    grid.width = grid.height = 2;
    const SamplerBuffer<unsigned char> buffer = sampleImagesRGBA(grid, {image}, SamplingFinish(), 1, cache);
    Sampled run;
    run.decoded = cache.decodeCount();
    run.firstPixel = qRgba(buffer[2], buffer[1], buffer[0], buffer[3]);
    return run;
}

const QRgb s_red = qRgba(255, 0, 0, 255), s_blue = qRgba(0, 0, 255, 255);

// What an image that holds only a size weighs in the budget.
std::shared_ptr<const imagePixelInfo> sizedImage(const QString& file, int w, int h)
{
    auto image = std::make_shared<imagePixelInfo>();
    image->file = file;
    image->width = w;
    image->height = h;
    return image;
}

} // namespace

TEST(KeptSamplerImages, AnUnchangedFileIsDecodedOnceAndAChangedOneAgain)
{
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const struct {
        const char* change;
        std::function<void(const QString&)> apply;
        QRgb seen; // after the change
        int decoded;
    } cases[] = {
        {"none", [](const QString&) {}, s_red, 0},
        {"rewritten in place, its time set back another hour",
         [&](const QString& path) {
             writeInPlace(path, pngOf(s_blue));
             setModified(path, anHourAgo.addSecs(-3600));
         },
         s_blue, 1},
        {"replaced by a saved copy with the same time",
         [&](const QString& path) {
             QSaveFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(pngOf(s_blue));
             ASSERT_TRUE(file.commit());
             setModified(path, anHourAgo);
         },
         s_blue, 1},
        {"grown to another size", [](const QString& path) { writeInPlace(path, pngOf(s_blue, 3, 3)); }, s_blue, 1},
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        writeInPlace(path, pngOf(s_red));
        setModified(path, anHourAgo);
        KeptSamplerImages kept;
        kept.setSettlingTime(0); // what the file's old time would give
        EXPECT_EQ(sample(kept, path).decoded, 1);
        const Sampled again = sample(kept, path);
        EXPECT_EQ(again.decoded, 0);
        EXPECT_EQ(again.firstPixel, s_red);

        c.apply(path);
        const Sampled changed = sample(kept, path);
        EXPECT_EQ(changed.decoded, c.decoded);
        EXPECT_EQ(changed.firstPixel, c.seen);
        if (c.decoded)
            EXPECT_EQ(sample(kept, path).decoded, 0) << "the new version is kept in turn";
    }
}

// Its stamp might not show a second change in the same tick of the file
// system's clock.
TEST(KeptSamplerImages, AFileChangedJustBeforeItsDecodingIsNotKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    writeInPlace(path, pngOf(s_red));
    KeptSamplerImages kept; // the default settling time: two seconds
    EXPECT_EQ(sample(kept, path).decoded, 1);
    EXPECT_EQ(sample(kept, path).decoded, 1);
    EXPECT_EQ(kept.pixels(), 0);
}

TEST(KeptSamplerImages, TheLeastRecentlyUsedGoBeyondTheBudgetAndKeptPixelsCountAsHeld)
{
    QTemporaryDir dir;
    const QString paths[3] = {dir.filePath("a.png"), dir.filePath("b.png"), dir.filePath("c.png")};
    ImageFileStamp stamps[3];
    for (int i = 0; i < 3; i++) {
        writeInPlace(paths[i], pngOf(s_red));
        ASSERT_TRUE(stampOfFile(paths[i], stamps[i]));
    }
    const int64_t later = wallClockNs() + int64_t(3600) * 1000 * 1000 * 1000;
    KeptSamplerImages kept;
    // Half the budget each.
    const int w = 2048, h = int(g_maxKeptSamplerImagePixels / 2 / w);
    kept.keep(sizedImage(paths[0], w, h), stamps[0], later);
    kept.keep(sizedImage(paths[1], w, h), stamps[1], later);
    EXPECT_TRUE(kept.find(paths[0], stamps[0])); // a was used after b
    kept.keep(sizedImage(paths[2], w, h), stamps[2], later);
    EXPECT_TRUE(kept.find(paths[0], stamps[0]));
    EXPECT_FALSE(kept.find(paths[1], stamps[1]));
    EXPECT_TRUE(kept.find(paths[2], stamps[2]));
    EXPECT_EQ(kept.pixels(), g_maxKeptSamplerImagePixels);

    // Larger than the whole budget: not kept, and nothing given up for it.
    kept.keep(sizedImage(paths[1], w, 2 * h + 1), stamps[1], later);
    EXPECT_FALSE(kept.find(paths[1], stamps[1]));
    EXPECT_EQ(kept.pixels(), g_maxKeptSamplerImagePixels);

    // A decoded file holds its pixels while kept, after its run is over.
    kept.clear();
    const int64_t before = heldImagePixels();
    writeInPlace(paths[0], pngOf(s_red, 4, 4));
    setModified(paths[0], QDateTime::currentDateTime().addSecs(-3600));
    kept.setSettlingTime(0);
    sample(kept, paths[0]);
    EXPECT_EQ(heldImagePixels(), before + 16);
    kept.clear();
    EXPECT_EQ(heldImagePixels(), before);
}
