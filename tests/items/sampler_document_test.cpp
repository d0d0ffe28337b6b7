// A sampler over a real image item in a document, analysed end to end without
// a view: picture file → RGBA buffer → edge mask → point graph → traced path.

#include "imageScene.h"

#include "document/jsonText.h"
#include "geometry/keptSamplerImages.h"
#include "items/MetaSampler.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr int kSide = 64;
// The opaque rectangle, in picture pixels with rows from the top; it is not
// symmetric top to bottom, so a reversed row order shows.
constexpr int kLeft = 16, kRight = 48, kTop = 8, kBottom = 32;

// A 32-bit BMP with an alpha mask (version 4 header, bottom-up rows): an
// opaque red rectangle on a fully transparent ground, moved `shift` pixels
// to the right.
QString writeSquareBmp(const QString& path, int shift = 0)
{
    QByteArray bytes;
    auto put16 = [&](uint16_t v) { bytes.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(uint16_t(v & 0xFFFF)), put16(uint16_t(v >> 16)); };
    const uint32_t offset = 14 + 108, pixelBytes = kSide * kSide * 4;
    bytes.append("BM");
    put32(offset + pixelBytes);
    put32(0);
    put32(offset);
    put32(108);
    put32(kSide);
    put32(kSide); // positive: bottom row first
    put16(1);
    put16(32);
    put32(3); // bit fields
    put32(pixelBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    put32(0x00FF0000);
    put32(0x0000FF00);
    put32(0x000000FF);
    put32(0xFF000000);
    put32(0x73524742); // sRGB
    bytes.append(QByteArray(36 + 12, '\0'));
    for (int fileRow = 0; fileRow < kSide; fileRow++) {
        const int top = kSide - 1 - fileRow;
        for (int x = 0; x < kSide; x++) {
            const bool inside = x >= kLeft + shift && x < kRight + shift && top >= kTop && top < kBottom;
            put32(inside ? 0xFFFF0000u : 0u);
        }
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The two ways an image reaches a document: made with its file (the texture
// loads at once) and read from item JSON (the texture waits for a draw).
MetaImage* constructedImage(ImageScene& scene, const QString& file)
{
    MetaImage* image = scene.image(file);
    image->setFilter(0);
    return image;
}

MetaImage* imageFromJson(ImageScene& scene, const QString& file)
{
    Json::Value value;
    QString errors;
    const QString text = QStringLiteral(R"({"file": "%1", "scale": 1, "opacity": 1, "filter": 0})").arg(file);
    EXPECT_TRUE(parseJsonText(text, value, errors)) << errors.toStdString();
    return MetaImage::addImage(&scene.doc, -1, value, QString(), false, nullptr, nullptr);
}

// One sampler pixel per picture pixel: both are one unit high at the origin.
MetaSampler* samplerOverImage(ImageScene& scene, bool useColor)
{
    QString text = QStringLiteral("{}");
    MetaSampler* sampler = MetaSampler::addSampler(&scene.doc, -1, text, false);
    sampler->setOutputWidth(kSide);
    sampler->setOutputHeight(kSide);
    sampler->setHeight(1);
    sampler->setCenter(b2Vec2(0, 0));
    sampler->setUseColor(useColor);
    return sampler;
}

// Unit-frame point in sampler pixels, y from the lower edge.
b2Vec2 toPixels(b2Vec2 p)
{
    return b2Vec2((p.x + 0.5f) * kSide, (p.y + 0.5f) * kSide);
}

// Distance from p (pixels) to the outline of the rectangle of pixel centres
// just outside the opaque one, where alpha edges lie.
float distanceToEdgeRing(b2Vec2 p)
{
    const float x0 = kLeft - 0.5f, x1 = kRight + 0.5f;
    const float y0 = (kSide - kBottom) - 0.5f, y1 = (kSide - kTop) + 0.5f;
    const float dx = std::max({x0 - p.x, 0.f, p.x - x1}), dy = std::max({y0 - p.y, 0.f, p.y - y1});
    if (dx > 0 || dy > 0)
        return std::hypot(dx, dy);
    return std::min({p.x - x0, x1 - p.x, p.y - y0, y1 - p.y});
}

struct Analysis {
    SamplerBuffer<unsigned char> mask;
    size_t mapPoints = 0;
    std::vector<b2Vec2> traced;
};

Analysis analyse(MetaSampler* sampler)
{
    sampler->setSkeletonDirty();
    sampler->updateSkeletonTexture();
    sampler->updateDirtyPaths();
    Analysis out;
    out.mask = sampler->getMask();
    out.mapPoints = sampler->getMap().points().size();
    out.traced = sampler->getPath(0)->getSegments().at(0).points;
    return out;
}

struct DocumentCase {
    const char* name;
    std::function<MetaImage*(ImageScene&, const QString&)> makeImage;
    bool useColor;
    float ringTolerance; // pixels
};

} // namespace

TEST(SamplerDocument, TracesTheEdgeOfAnImageItemAndIgnoresFlip)
{
    const DocumentCase cases[] = {
        {"constructed image, alpha edges", constructedImage, false, 1.f},
        {"image read from JSON, alpha edges", imageFromJson, false, 1.f},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImageScene scene;
        const QString file = writeSquareBmp(scene.dir.filePath(QStringLiteral("square.bmp")));
        c.makeImage(scene, file);
        MetaSampler* sampler = samplerOverImage(scene, c.useColor);
        SamplerPath* path = sampler->addPath(MSPT_LINE);
        // Left of the rectangle and right of it, near different heights.
        path->appendControlPoint(b2Vec2(-0.3f, 0.1f));
        path->appendControlPoint(b2Vec2(0.3f, 0.3f));

        // The buffer as written: row 0 is the sampler's top row.
        const SamplerBuffer<unsigned char> rgba = sampler->getRGBABuffer(false, false);
        ASSERT_EQ(rgba.size(), size_t(kSide * kSide * 4));
        int wrongAlpha = 0;
        for (int row = 0; row < kSide; row++)
            for (int x = 0; x < kSide; x++) {
                const bool inside = x >= kLeft && x < kRight && row >= kTop && row < kBottom;
                wrongAlpha += rgba[(size_t(row) * kSide + x) * 4 + 3] != (inside ? 255 : 0);
            }
        EXPECT_EQ(wrongAlpha, 0);

        const Analysis plain = analyse(sampler);
        ASSERT_EQ(plain.mask.size(), size_t(kSide * kSide));
        if (!c.useColor) {
            // Exactly the transparent pixels touching the rectangle.
            int wrongMask = 0;
            for (int py = 0; py < kSide; py++)
                for (int px = 0; px < kSide; px++) {
                    const int top = kSide - 1 - py;
                    const bool ring = px >= kLeft - 1 && px <= kRight && top >= kTop - 1 && top <= kBottom
                                      && !(px >= kLeft && px < kRight && top >= kTop && top < kBottom);
                    wrongMask += (sampler->getSkeletonValueAtPixel(QSize(px, py)) != 0) != ring;
                }
            EXPECT_EQ(wrongMask, 0);
        }

        ASSERT_GE(plain.traced.size(), 2u);
        // Every traced point, and the middle of every stretch between two,
        // lies on the outline: the route goes round the rectangle, not across.
        for (size_t i = 0; i < plain.traced.size(); i++) {
            const b2Vec2 p = toPixels(plain.traced[i]);
            EXPECT_LE(distanceToEdgeRing(p), c.ringTolerance) << "point " << i << " at " << p.x << ", " << p.y;
            if (i > 0) {
                const b2Vec2 m = toPixels(0.5f * (plain.traced[i - 1] + plain.traced[i]));
                EXPECT_LE(distanceToEdgeRing(m), c.ringTolerance) << "middle before point " << i;
            }
        }
        // It ends on the right side, level with the second control point.
        const b2Vec2 last = toPixels(plain.traced.back());
        EXPECT_NEAR(last.x, kRight + 0.5f, c.ringTolerance);
        EXPECT_NEAR(last.y, (0.3f + 0.5f) * kSide, 1.5f);

        // Flip reverses the rows of the written buffer and nothing else.
        sampler->m_flip = true;
        const SamplerBuffer<unsigned char> flipped = sampler->getRGBABuffer(false, false);
        ASSERT_EQ(flipped.size(), rgba.size());
        const size_t rowBytes = kSide * 4;
        for (int row = 0; row < kSide; row++)
            ASSERT_TRUE(std::equal(rgba.begin() + row * rowBytes, rgba.begin() + (row + 1) * rowBytes,
                                   flipped.begin() + (kSide - 1 - row) * rowBytes))
                << "row " << row;
        const Analysis withFlip = analyse(sampler);
        EXPECT_EQ(withFlip.mask, plain.mask);
        EXPECT_EQ(withFlip.mapPoints, plain.mapPoints);
        ASSERT_EQ(withFlip.traced.size(), plain.traced.size());
        for (size_t i = 0; i < plain.traced.size(); i++) {
            EXPECT_EQ(withFlip.traced[i].x, plain.traced[i].x);
            EXPECT_EQ(withFlip.traced[i].y, plain.traced[i].y);
        }
    }
}

// The decoded picture is kept for the next analysis, and a picture edited
// since is read again: the user sees the edit traced.
TEST(SamplerDocument, AnalysingAgainAfterThePictureChangedTracesTheChangedPicture)
{
    // As for a picture saved long ago; the process's kept files as they were afterwards.
    struct Settled {
        Settled() { kept.clear(), kept.setSettlingTime(0); }
        ~Settled() { kept.clear(), kept.setSettlingTime(settling); }
        KeptSamplerImages& kept = keptSamplerImages();
        const int64_t settling = kept.settlingTime();
    } settled;
    KeptSamplerImages& kept = settled.kept;
    ImageScene scene;
    const QString file = writeSquareBmp(scene.dir.filePath(QStringLiteral("square.bmp")));
    constructedImage(scene, file);
    MetaSampler* sampler = samplerOverImage(scene, false);
    const auto analyseMask = [sampler] {
        sampler->setSkeletonDirty();
        sampler->updateSkeletonTexture();
    };
    // Pixels just left of the rectangle, and of the rectangle moved by 8, half-way down it.
    const int py = kSide - 1 - (kTop + kBottom) / 2;
    const QSize leftOfFirst(kLeft - 1, py), leftOfMoved(kLeft + 8 - 1, py);

    analyseMask();
    EXPECT_NE(sampler->getSkeletonValueAtPixel(leftOfFirst), 0);
    EXPECT_EQ(sampler->getSkeletonValueAtPixel(leftOfMoved), 0);
    EXPECT_EQ(kept.pixels(), kSide * kSide);

    // The same size, written in place; its time set apart from the first
    // version's, which the same tick of the clock could give it.
    writeSquareBmp(file, 8);
    {
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    }
    analyseMask();
    EXPECT_EQ(sampler->getSkeletonValueAtPixel(leftOfFirst), 0);
    EXPECT_NE(sampler->getSkeletonValueAtPixel(leftOfMoved), 0);
}
