// One decoder for image files: row order, the caps on pixels, and the count
// of pixels held.

#include "geometry/imageDecoding.h"
#include "support/hostileImages.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

using Rgba = std::array<uint8_t, 4>;
const Rgba s_red = {255, 0, 0, 255};
const Rgba s_green = {0, 255, 0, 255};

struct Files {
    QTemporaryDir dir;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // 1 × 2: red above green.
    QString redOverGreen(const QString& name, const char* format)
    {
        QImage image(1, 2, QImage::Format_RGB32);
        image.setPixelColor(0, 0, Qt::red);
        image.setPixelColor(0, 1, Qt::green);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // The same picture as a top-down 24-bit BMP (negative height), which
    // stores its top row first.
    QString redOverGreenTopDown(const QString& name)
    {
        QByteArray bmp("BM");
        auto le = [&](uint32_t v, int size) { hostileImages::appendLittleEndian(bmp, v, size); };
        le(14 + 40 + 8, 4);
        le(0, 4);
        le(14 + 40, 4);
        le(40, 4);
        le(1, 4);
        le(uint32_t(-2), 4);
        le(1, 2);
        le(24, 2);
        for (int i = 0; i < 6; i++)
            le(0, 4);
        bmp += QByteArray::fromHex("0000FF00"); // red (B, G, R) and padding
        bmp += QByteArray::fromHex("00FF0000"); // green
        return write(name, bmp);
    }
};

Rgba pixel(const DecodedImage& image, int index)
{
    const uint8_t* p = &image.pixels()[size_t(index) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(ImageDecoding, RowsComeInTheOrderAskedForWhateverTheFile)
{
    Files files;
    const QString paths[] = {files.redOverGreen("a.png", "PNG"), files.redOverGreen("b.bmp", "BMP"),
                             files.redOverGreen("c.BMP", "BMP"), files.redOverGreenTopDown("d.bmp"),
                             // Not the bitmap reader's suffix: the toolkit's reader.
                             files.redOverGreen("e.Bmp", "BMP")};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        for (ImageRows rows : {ImageRows::TopFirst, ImageRows::BottomFirst}) {
            DecodedImage image;
            QString refusal;
            ASSERT_TRUE(decodeImageFile(path, rows, image, refusal));
            EXPECT_TRUE(refusal.isEmpty());
            EXPECT_EQ(1, image.width());
            EXPECT_EQ(2, image.height());
            ASSERT_EQ(8u, image.pixels().size());
            EXPECT_EQ(rows == ImageRows::TopFirst ? s_red : s_green, pixel(image, 0));
            EXPECT_EQ(rows == ImageRows::TopFirst ? s_green : s_red, pixel(image, 1));
        }
    }
}

TEST(ImageDecoding, PixelsCountAsHeldWhileTheImageLives)
{
    Files files;
    const QString path = files.redOverGreen("a.png", "PNG");
    const int64_t before = heldImagePixels();
    QString refusal;
    {
        DecodedImage first;
        ASSERT_TRUE(decodeImageFile(path, ImageRows::TopFirst, first, refusal));
        EXPECT_EQ(before + 2, heldImagePixels());
        DecodedImage moved(std::move(first));
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(before + 2, heldImagePixels());
        DecodedImage second;
        ASSERT_TRUE(decodeImageFile(path, ImageRows::TopFirst, second, refusal));
        EXPECT_EQ(before + 4, heldImagePixels());
        second = std::move(moved); // the picture second held is let go
        EXPECT_EQ(before + 2, heldImagePixels());
        // A failed decode empties the image it was given.
        EXPECT_FALSE(decodeImageFile(files.dir.filePath("absent.png"), ImageRows::TopFirst, second, refusal));
        EXPECT_TRUE(second.isNull());
        EXPECT_EQ(before, heldImagePixels());
        ASSERT_TRUE(decodeImageFile(path, ImageRows::TopFirst, second, refusal));
    }
    EXPECT_EQ(before, heldImagePixels());
}

// Files that declare more than the cap are refused before their pixels are
// allocated (the sanitizer build would fail the allocation of gigabytes).
TEST(ImageDecoding, DeclaredSizesOverTheCapAreRefusedBeforeDecoding)
{
    Files files;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* refusal;
    } cases[] = {
        {"huge.png", hostileImages::png(100000, 100000),
         "it declares 100000 x 100000 pixels, more than the 67108864 an image may have"},
        {"wide.bmp", hostileImages::rle8Bitmap(32768, 8192),
         "it declares 32768 x 8192 pixels, more than the 67108864 an image may have"},
        // One pixel over the cap; the toolkit's reader for this suffix.
        {"tall.Bmp", hostileImages::rle8Bitmap(1, 8192 * 8192 + 1),
         "it declares 1 x 67108865 pixels, more than the 67108864 an image may have"},
        {"broken.png", QByteArray("not a picture"), ""},
        {"broken.bmp", QByteArray("BM not a bitmap"), ""},
    };
    const int64_t before = heldImagePixels();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        QString refusal;
        EXPECT_FALSE(decodeImageFile(files.write(c.name, c.bytes), ImageRows::TopFirst, image, refusal));
        EXPECT_EQ(QString(c.refusal), refusal);
        EXPECT_TRUE(image.isNull());
        EXPECT_EQ(before, heldImagePixels());
    }
}

} // namespace
