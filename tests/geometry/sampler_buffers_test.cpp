// The sampler's RGBA buffer: row order by flip, byte order, compositing.

#include "geometry/samplerBuffers.h"
#include "support/LogCapture.h"
#include "support/hostileImages.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Owns the scratch directory of one test. QTemporaryDir deletes it on destruction, so the paths
// handed out are good only while this object lives, and two images in one test need different
// names or the second overwrites the first.
struct Pixels {
    QTemporaryDir dir;

    // A PNG whose rows are given from the top; 0xAARRGGBB per pixel.
    QString file(const QString& name, int w, int h, const std::vector<QRgb>& topDown)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        // topDown must hold at least w * h entries, as nothing checks its length. In a 2 x 2
        // image, entry 2 is x = 0, y = 1: the bottom left pixel.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                image.setPixel(x, y, topDown[(size_t)(y * w + x)]);
        const QString path = dir.filePath(name);
        // A failed save is reported without stopping the test. ASSERT_TRUE can't be used here
        // because it returns nothing from a function that must return a path.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QString solid(const QString& name, QRgb color) { return file(name, 2, 2, {color, color, color, color}); }
};

// An image whose pixel grid is the world: pixel coordinates equal world coordinates.
SampledImage layer(const QString& file, float renderOrder, int filter = 0)
{
    SampledImage image;
    image.file = file;
    image.renderOrder = renderOrder;
    image.filter = filter;
    image.pixelLocationAt = [](b2Vec2 p) { return p; };
    return image;
}

// Output pixels on the same grid.
SamplingGrid grid(int w, int h, bool flip)
{
    SamplingGrid g;
    g.width = w;
    g.height = h;
    g.flip = flip;
    return g;
}

// Reads four bytes from the buffer; row counts rows as stored, not world height. With w = 2, x = 1
// and row = 1 the offset is (1 * 2 + 1) * 4 = 12, so bytes 12 to 15. x and row must lie inside the
// buffer.
std::vector<unsigned char> pixel(const SamplerBuffer<unsigned char>& buffer, int w, int x, int row)
{
    const size_t at = ((size_t)row * w + x) * 4;
    return {buffer[at], buffer[at + 1], buffer[at + 2], buffer[at + 3]};
}

// Blue comes first in the buffer, so red fills the third byte, while qRgba takes red first.
const std::vector<unsigned char> s_redBGRA = {0, 0, 255, 255};

} // namespace

TEST(SamplerBuffers, BottomLeftRedLandsInLastRowUnflippedAndFirstRowFlipped)
{
    Pixels pixels;
    const QRgb red = qRgba(255, 0, 0, 255), white = qRgba(255, 255, 255, 255);
    const QString file = pixels.file("corner.png", 2, 2, {white, white, red, white});
    for (bool flip : {false, true}) {
        SamplerCache cache;
        const auto buffer = sampleImagesRGBA(grid(2, 2, flip), {layer(file, 0)}, SamplingFinish(), 2, cache);
        const int redRow = flip ? 0 : 1;
        EXPECT_EQ(pixel(buffer, 2, 0, redRow), s_redBGRA) << "flip " << flip;
        // The other row of the same column must be white, which rules out red being written to
        // both rows.
        EXPECT_EQ(pixel(buffer, 2, 0, 1 - redRow), (std::vector<unsigned char>{255, 255, 255, 255}));
    }
}

TEST(SamplerBuffers, HigherRenderOrderLiesOnTopWhateverTheListOrder)
{
    Pixels pixels;
    const QString red = pixels.solid("red.png", qRgba(255, 0, 0, 255));
    const QString blue = pixels.solid("blue.png", qRgba(0, 0, 255, 255));
    SamplerCache cache;
    // Blue is listed first but has the higher order. Both layers are opaque, so the result is
    // purely the upper one: 255, 0, 0, 255 is blue in this byte order.
    const auto buffer =
        sampleImagesRGBA(grid(2, 2, false), {layer(blue, 2), layer(red, 1)}, SamplingFinish(), 1, cache);
    EXPECT_EQ(pixel(buffer, 2, 1, 1), (std::vector<unsigned char>{255, 0, 0, 255}));
}

TEST(SamplerBuffers, HalfTransparentOverWhiteBlendsAndAlphaSaturates)
{
    Pixels pixels;
    const QString white = pixels.solid("white.png", qRgba(255, 255, 255, 255));
    const QString red = pixels.solid("half.png", qRgba(200, 0, 0, 128));
    SamplerCache cache;
    const auto buffer =
        sampleImagesRGBA(grid(2, 2, false), {layer(white, 0), layer(red, 1)}, SamplingFinish(), 3, cache);
    const float f = 128 / 255.f;
    // With f = 128 / 255, about 0.502, a red of 200 over white gives 127 + 100.4, cut to 227. The
    // cast truncates, so the expected value does not round up.
    const auto expected = [f](int c) { return (unsigned char)((1 - f) * 255 + f * c); };
    const auto got = pixel(buffer, 2, 0, 0);
    EXPECT_EQ(got[0], expected(0));
    EXPECT_EQ(got[1], expected(0));
    EXPECT_NEAR(got[2], expected(200), 1); // QImage may premultiply and round the red
    // Adding the two alphas as bytes would give 255 + 128 = 383, which wraps to 127; the result
    // has to stop at 255.
    EXPECT_EQ(got[3], 255);
}

TEST(SamplerBuffers, AFileUsedByTwoImagesIsDecodedOnce)
{
    Pixels pixels;
    const QString red = pixels.solid("red.png", qRgba(255, 0, 0, 255));
    SamplerCache cache;
    sampleImagesRGBA(grid(2, 2, false), {layer(red, 0), layer(red, 1), layer(pixels.dir.filePath("missing.png"), 2)},
                     SamplingFinish(), 2, cache);
    // Both red layers share one decode, and the missing file adds none to the count.
    EXPECT_EQ(cache.decodeCount(), 1);
}

// Headers declaring gigabytes of pixels are refused before decoding; the
// images that were decoded count as held until the cache goes.
TEST(SamplerBuffers, OversizedImagesAreRefusedAndTheRestSampled)
{
    Pixels pixels;
    const QString red = pixels.solid("red.png", qRgba(255, 0, 0, 255));
    // The QFile closes when the lambda returns, which flushes the bytes to disk before the sampler
    // opens the path.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(pixels.dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString huge = write("huge.png", hostileImages::png(100000, 100000));
    // 32768 x 8192 is 268435456 pixels, four times the limit of 67108864, although neither side is
    // as long as those of the other image.
    const QString wide = write("wide.bmp", hostileImages::rle8Bitmap(32768, 8192));
    // Only differences from this starting value are compared, so pixels already held elsewhere
    // don't disturb the test.
    const int64_t before = heldImagePixels();
    LogCapture log;
    {
        // The inner block ends the cache's life, so that the count after it can show the release.
        SamplerCache cache;
        const SamplerBuffer<unsigned char> out =
            sampleImagesRGBA(grid(2, 2, false), {layer(red, 0), layer(huge, 1), layer(wide, 2)}, SamplingFinish(), 2, cache);
        EXPECT_EQ(cache.decodeCount(), 1);
        EXPECT_EQ(pixel(out, 2, 0, 0), s_redBGRA);
        // The 4 is the 2 x 2 red image; the refused ones add nothing.
        EXPECT_EQ(before + 4, heldImagePixels());
    }
    EXPECT_EQ(before, heldImagePixels());
    EXPECT_TRUE(log.text().contains(QStringLiteral("Could not load imagePixelInfo file '%1': it declares 100000 x "
                                                   "100000 pixels, more than the 67108864 an image may have").arg(huge)));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Could not load imagePixelInfo file '%1': it declares 32768 x "
                                                   "8192 pixels, more than the 67108864 an image may have").arg(wide)));
}

TEST(SamplerBuffers, NoImageGivesATransparentBufferAndTintOpacityApplyOnlyWhenAsked)
{
    SamplerCache cache;
    const auto empty = sampleImagesRGBA(grid(3, 2, false), {}, SamplingFinish(), 4, cache);
    EXPECT_EQ(empty, SamplerBuffer<unsigned char>(3 * 2 * 4, 0));

    Pixels pixels;
    const QString white = pixels.solid("white.png", qRgba(255, 255, 255, 255));
    SamplingFinish finish;
    finish.tint = QColor(255, 0, 255, 255);
    finish.opacity = 0.5f;
    // Tint and opacity are set but their apply flags are not, so white must come through
    // unchanged.
    const auto plain = sampleImagesRGBA(grid(2, 2, false), {layer(white, 0)}, finish, 1, cache);
    EXPECT_EQ(pixel(plain, 2, 0, 0), (std::vector<unsigned char>{255, 255, 255, 255}));
    finish.applyTint = finish.applyOpacity = true;
    const auto finished = sampleImagesRGBA(grid(2, 2, false), {layer(white, 0)}, finish, 1, cache);
    // The tint's zero green clears that channel, and opacity touches alpha alone: 255 * 0.5 =
    // 127.5, cut to 127.
    EXPECT_EQ(pixel(finished, 2, 0, 0), (std::vector<unsigned char>{255, 0, 255, 127}));
}

TEST(SamplerBuffers, InterpolationKeepsOpaqueCornersAgainstTransparentOnes)
{
    myrgba opaque, clear;
    opaque.r = 200;
    opaque.a = 255;
    // A plain mix with the clear pixel would darken the red; here the colour has to stay at the
    // opaque pixel's 200.
    EXPECT_EQ(interpolateRGBA(clear, opaque, 0.1f).r, 200);
    EXPECT_EQ(interpolateRGBA(opaque, clear, 0.9f).a, 255);
    myrgba dim = opaque;
    dim.r = 100;
    // Two opaque pixels do mix evenly: (200 + 100) / 2 = 150.
    EXPECT_EQ(interpolateRGBA(opaque, dim, 0.5f).r, 150);
}

TEST(SamplerBuffers, LargeBuffersKeptForReuseAreNeverHandedOutTwice)
{
    // Freed large buffers are kept for the next ones of their size, up to a
    // limit; buffers alive at the same time must still each have their own
    // memory, through reuse and through dropping kept ones past the limit.
    for (int round = 0; round < 2; round++) {
        // Declared inside the loop, so the first round's buffers are all freed before the second
        // round asks for the same sizes.
        std::vector<SamplerBuffer<int>> live;
        for (int i = 0; i < 24; i++) {
            live.emplace_back((size_t)(i % 3 + 1) << 18); // 1, 2 and 3 MiB
            // Each buffer gets its own value, 0 to 23 in the first round and 100 to 123 in the
            // second, so stale or shared memory is recognisable.
            std::fill(live.back().begin(), live.back().end(), round * 100 + i);
        }
        // Checked only after all 24 are filled: if two shared memory, the later fill would have
        // overwritten the earlier value.
        for (int i = 0; i < 24; i++)
            ASSERT_TRUE(std::all_of(live[(size_t)i].begin(), live[(size_t)i].end(),
                                    [&](int v) { return v == round * 100 + i; }))
                << round << " " << i;
    }
}
