/*
 * Checks where an image lies in the world, which clicks and pixels fall on it, and how its texture
 * and settings behave. ImageScene draws the picture files itself, so their pixel sizes are known.
 * Scale is the height in world units, and the width follows from the pixel ratio and the aspect
 * scale: 200 × 100 at scale 2 is 4 wide and 2 high. The corners are cached, so a move of the body
 * has to be flagged before it shows.
 */
#include "imageScene.h"

#include "app/Settings.h"

#include <gtest/gtest.h>

#include <QSize>

#include <cfloat>
#include <vector>

namespace {

const float s_eps = 1e-5f;

void expectNear(b2Vec2 expected, b2Vec2 actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, s_eps) << what;
    EXPECT_NEAR(expected.y, actual.y, s_eps) << what;
}

bool isEmpty(const b2AABB& box)
{
    // Both axes must be inverted. That is the state of a box which starts at the extremes and has
    // taken in no corner.
    return box.lowerBound.x > box.upperBound.x && box.lowerBound.y > box.upperBound.y;
}

// A 200 × 100 picture placed in several ways; corners counter-clockwise from
// the image's own lower left, and the box they span.
struct CornerCase {
    const char* name;
    bool attached;
    float angle;
    float scale;
    // A factor on the width alone. A negative one swaps left and right, so the first corner is
    // then at the lower right.
    float aspectScale;
    bool flip;
    b2Vec2 corners[4];
};

// The body maps a local (x, y) to (10 - y, x). The free corner (-1, 0) thus becomes (10, -1), and
// (3, 2) becomes (8, 3). In the third row the image is turned about its own centre first: (0, 0)
// goes to (2, 0), and the body takes that to (10, 2).
const CornerCase s_cornerCases[] = {
    {"free", false, 0, 2, 1, false, {{-1, 0}, {3, 0}, {3, 2}, {-1, 2}}},
    {"on a moved, turned body", true, 0, 2, 1, false, {{10, -1}, {10, 3}, {8, 3}, {8, -1}}},
    // Angled, narrowed to a square, flipped (which leaves the corners alone).
    {"angled, aspect-scaled, flipped, on the body", true, float(M_PI / 2), 2, 0.5f, true,
     {{10, 2}, {8, 2}, {8, 0}, {10, 0}}},
    {"free, negative aspect", false, 0, 1, -1, false, {{2, 0.5f}, {0, 0.5f}, {0, 1.5f}, {2, 1.5f}}},
};

} // namespace

TEST(ImageGeometry, CornersAndBox)
{
    for (const CornerCase& c : s_cornerCases) {
        SCOPED_TRACE(c.name);
        ImageScene scene;
        MetaImage* image = scene.image(scene.picture("wide.png", 200, 100));
        ASSERT_NE(nullptr, image->getTexture());
        EXPECT_EQ(200, image->getPixelWidth());
        EXPECT_EQ(100, image->getPixelHeight());
        if (c.attached)
            image->setBody(scene.body);
        image->setFlip(c.flip);
        image->setScale(c.scale);
        image->setAspectScale(c.aspectScale);
        image->setAngle(c.angle);
        image->setCenter(b2Vec2(1, 1));

        const b2Vec2* corners = image->getCorners();
        // Starts inverted, so the first corner sets both bounds. Taking the minimum and maximum
        // also copes with the rows whose corners are turned or mirrored.
        b2AABB expectedBox = {{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
        for (int i = 0; i < 4; i++) {
            expectNear(c.corners[i], corners[i], "corner");
            expectedBox.lowerBound = b2Min(expectedBox.lowerBound, c.corners[i]);
            expectedBox.upperBound = b2Max(expectedBox.upperBound, c.corners[i]);
        }
        expectNear(expectedBox.lowerBound, image->getAABB().lowerBound, "box lower");
        expectNear(expectedBox.upperBound, image->getAABB().upperBound, "box upper");
        // The mean of the corners is the centre in the world, (9, 1) for the rows on the body. The
        // stored centre is local to the body and stays (1, 1).
        const b2Vec2 centre = 0.25f * (c.corners[0] + c.corners[1] + c.corners[2] + c.corners[3]);
        expectNear(centre, image->getCenterForLabelLine(), "world centre");
        expectNear(b2Vec2(1, 1), image->getCenter(), "stored centre");
    }
}

TEST(ImageGeometry, BodyMovesTakeEffectWhenFlaggedDirty)
{
    ImageScene scene;
    MetaImage* image = scene.image(scene.picture("wide.png", 200, 100));
    image->setScale(2);
    image->setCenter(b2Vec2(1, 1));
    image->setBody(scene.body);
    expectNear(b2Vec2(8, -1), image->getAABB().lowerBound, "attached");

    // This goes straight to the Box2D body, so the image does not hear of it and keeps its cached
    // box. After the flag, the move by 10 in x takes the lower bound from 8 to 18.
    scene.body->getB2Body()->SetTransform(b2Vec2(20, 0), float(M_PI / 2));
    expectNear(b2Vec2(8, -1), image->getAABB().lowerBound, "cached until flagged");
    image->setVertsDirty();
    expectNear(b2Vec2(18, -1), image->getAABB().lowerBound, "recomputed");
}

TEST(ImageGeometry, HitTest)
{
    ImageScene scene;
    MetaImage* image = scene.image(scene.picture("wide.png", 200, 100));
    image->setScale(2);
    image->setCenter(b2Vec2(1, 1));

    struct Probe {
        b2Vec2 point;
        bool hit;
        float distance;
    };
    // The image spans x -1..3, y 0..2; edges count.
    const Probe free[] = {{{1, 1}, true, 0}, {{3, 1}, true, 2}, {{-1, 2}, true, std::sqrt(5.0f)},
                          {{3.01f, 1}, false, 0}, {{1, -0.01f}, false, 0}};
    for (const Probe& p : free) {
        // A value that no hit can produce, which shows that a miss leaves the caller's variable
        // alone.
        float distance = -1;
        EXPECT_EQ(p.hit, image->isMouseOver(p.point, distance)) << p.point.x << "," << p.point.y;
        if (p.hit)
            EXPECT_NEAR(p.distance, distance, s_eps);
        else
            EXPECT_EQ(-1, distance);
    }

    // On the body the same image spans x 8..10, y -1..3.
    image->setBody(scene.body);
    float distance = -1;
    EXPECT_TRUE(image->isMouseOver(b2Vec2(9, 1), distance));
    EXPECT_NEAR(0, distance, s_eps);
    EXPECT_TRUE(image->isMouseOver(b2Vec2(9.9f, 2.9f), distance));
    // The centre of the free image, which must no longer count once the image is on the body.
    EXPECT_FALSE(image->isMouseOver(b2Vec2(1, 1), distance));
    EXPECT_FALSE(image->isMouseOver(b2Vec2(10.1f, 1), distance));

    // A rectangle without area is never hit.
    image->setScale(0);
    // The point is the image's centre. As edges count as inside, a collapsed rectangle would
    // contain it without a rule of its own.
    EXPECT_FALSE(image->isMouseOver(b2Vec2(9, 1), distance));
}

TEST(ImageGeometry, PixelLookup)
{
    ImageScene scene;
    MetaImage* image = scene.image(scene.picture("wide.png", 200, 100));
    image->setScale(2);
    image->setCenter(b2Vec2(1, 1));

    struct Lookup {
        bool flip;
        bool attached;
        b2Vec2 world;
        b2Vec2 pixel;
    };
    // Pixels are counted from the lower left, with y upwards. World x 5 gives (5 + 1) / 4 * 200 =
    // 300, beyond the picture's 200. Flipping mirrors x, so the right edge reads as pixel 0.
    const Lookup lookups[] = {
        {false, false, {-1, 0}, {0, 0}},    {false, false, {3, 2}, {200, 100}},
        {false, false, {1, 1}, {100, 50}},  {false, false, {5, 1}, {300, 50}}, // not clipped
        {true, false, {3, 1}, {0, 50}},     {true, false, {-1, 1}, {200, 50}},
        {false, true, {10, -1}, {0, 0}},    {false, true, {8, 3}, {200, 100}},
        {true, true, {10, 3}, {0, 0}},
    };
    for (const Lookup& l : lookups) {
        image->setFlip(l.flip);
        // The image is shared by all rows, so flip and body are both set each time and nothing
        // carries over from the row before.
        image->setBody(l.attached ? scene.body : nullptr);
        expectNear(l.pixel, image->getPixelLocationAtWorldLocation(l.world), "pixel");
    }

    // A zero-height image covers no pixel, and the answer stays finite.
    image->setScale(0);
    const b2Vec2 p = image->getPixelLocationAtWorldLocation(b2Vec2(9, 1));
    // The division by the height must not end in infinity or NaN, and the result must not look
    // like a real pixel either.
    EXPECT_TRUE(p.IsValid());
    EXPECT_FALSE(p.x >= 0 && p.x <= 200 && p.y >= 0 && p.y <= 100);
}

TEST(ImageGeometry, WithoutPicture)
{
    ImageScene scene;
    {
        SCOPED_TRACE("empty file: no texture at all");
        MetaImage* image = scene.image(QString());
        EXPECT_EQ(nullptr, image->getTexture());
        EXPECT_TRUE(isEmpty(image->getAABB()));
        float distance = -1;
        EXPECT_FALSE(image->isMouseOver(b2Vec2(0, 0), distance));
        EXPECT_EQ(0, image->getPixelWidth());
        expectNear(b2Vec2(0, 0), image->getPixelLocationAtWorldLocation(b2Vec2(0.1f, 0.1f)), "pixel");
        std::vector<MetaImage*> found;
        // Even a box this large must not pick up an image whose own box is empty.
        b2AABB everything = {{-1e6f, -1e6f}, {1e6f, 1e6f}};
        EXPECT_EQ(0, scene.doc.getImagesInAABB(everything, found));
    }
    {
        SCOPED_TRACE("missing file: the placeholder, a unit square");
        LogCapture log;
        MetaImage* image = scene.image(scene.dir.filePath("missing.png"));
        ASSERT_NE(nullptr, image->getTexture());
        image->setScale(2);
        // The placeholder is square, so at scale 2 it is 2 wide and 2 high around the origin.
        expectNear(b2Vec2(-1, -1), image->getAABB().lowerBound, "lower");
        expectNear(b2Vec2(1, 1), image->getAABB().upperBound, "upper");
        float distance;
        EXPECT_TRUE(image->isMouseOver(b2Vec2(0.9f, -0.9f), distance));
        EXPECT_TRUE(log.text().contains("Could not load image file"));
    }
}

TEST(ImageGeometry, ImagesInBoxTouchingCounts)
{
    ImageScene scene;
    const QString file = scene.picture("wide.png", 200, 100);
    MetaImage* a = scene.image(file); // x -1..1, y -0.5..0.5
    MetaImage* b = scene.image(file);
    b->setCenter(b2Vec2(10, 0)); // x 9..11
    a->setCenter(b2Vec2(0, 0));
    ASSERT_EQ(2, scene.doc.getImageCount());
    EXPECT_EQ(a, scene.doc.getImageN(0));
    EXPECT_EQ(b, scene.doc.getImageN(1));

    std::vector<MetaImage*> found;
    // Shares only the edge x = 1 with the first image.
    b2AABB touchingA = {{1, 0}, {2, 1}};
    EXPECT_EQ(1, scene.doc.getImagesInAABB(touchingA, found));
    EXPECT_EQ(a, found[0]);
    b2AABB both = {{0, 0}, {9, 0}};
    // The return value is the size of the whole list, not the number of new hits: one image from
    // the call before plus two now. The first image is in it twice, which puts the second at index
    // 2. The query box has no height and just touches that image at x = 9.
    EXPECT_EQ(3, scene.doc.getImagesInAABB(both, found)); // appends
    EXPECT_EQ(b, found[2]);
    b2AABB between = {{1.5f, -5}, {8.5f, 5}};
    // Without this the earlier entries would still be counted and the result could not be 0.
    found.clear();
    EXPECT_EQ(0, scene.doc.getImagesInAABB(between, found));

    scene.doc.addImageToScene(a); // a second insert keeps one entry
    EXPECT_EQ(2, scene.doc.getImageCount());
}

TEST(ImageGeometry, ChangingTheFileSwapsTheTexture)
{
    ImageScene scene;
    const QString wide = scene.picture("wide.png", 200, 100);
    const QString tall = scene.picture("tall.bmp", 50, 100, "BMP");
    MetaImage* image = scene.image(wide);
    image->setCenter(b2Vec2(0, 0));

    LogCapture log;
    const bool oldDebug = g_showDebugMessages;
    g_showDebugMessages = true;
    // Only marks the texture as out of date. Until updateAfterLoad the image goes on with the old
    // picture and its size.
    image->setFile(tall);
    EXPECT_TRUE(image->isTextureDirty());
    EXPECT_EQ(200, image->getPixelWidth()); // fetched only at the update
    image->updateAfterLoad(false);
    EXPECT_FALSE(image->isTextureDirty());
    EXPECT_EQ(50, image->getPixelWidth());
    // 50 × 100 pixels at scale 1 make 0.5 by 1, so the upper corner is at half of each.
    expectNear(b2Vec2(0.25f, 0.5f), image->getAABB().upperBound, "corners follow the new picture");
    // The old picture's reference went back to the cache instead of leaking.
    EXPECT_TRUE(log.text().contains(QStringLiteral("Removing image '%1' from cache").arg(wide)));
    g_showDebugMessages = oldDebug;

    // An image whose texture is up to date keeps it.
    SmartTexture* texture = image->getTexture();
    // Nothing is marked now, so the call must not fetch again, and the pointer taken before stays
    // the same.
    image->updateAfterLoad(false);
    EXPECT_EQ(texture, image->getTexture());
}

TEST(ImageProperties, SettersAndTexts)
{
    ImageScene scene;
    MetaImage* image = scene.image(QString());
    EXPECT_FLOAT_EQ(g_defaultImageAlpha, image->getOpacity());
    EXPECT_EQ(1, image->getFilter());
    EXPECT_FLOAT_EQ(1, image->getScale());
    EXPECT_FLOAT_EQ(1, image->getAspectScale());
    EXPECT_EQ(MetaItem::MIT_IMAGE, image->itemType());
    EXPECT_EQ(QString("image"), image->itemTypeName());
    EXPECT_EQ(QString("255,255,255,255"), image->getColorTintAsFourIntsString());
    image->setColorTint(QColor(1, 22, 133, 0));
    EXPECT_EQ(QString("1,22,133,0"), image->getColorTintAsFourIntsString());

    // Opacity is held within 0 to 1. Infinity ends at 1 and NaN at 0, so what is stored is finite
    // in both cases.
    const struct {
        float set;
        float stored;
    } opacities[] = {{1.5f, 1}, {-0.2f, 0}, {0.25f, 0.25f}, {NAN, 0}, {INFINITY, 1}};
    for (const auto& o : opacities) {
        image->setOpacity(o.set);
        EXPECT_FLOAT_EQ(o.stored, image->getOpacity()) << o.set;
    }

    MetaImage* low = scene.image(QString());
    low->setRenderOrder(-1);
    EXPECT_TRUE(MetaImage_renderOrder_ascending(low, image));
    EXPECT_FALSE(MetaImage_renderOrder_ascending(image, low));
    // An item must not come before itself: std::sort needs a strict order, and its behaviour is
    // undefined without one.
    EXPECT_FALSE(MetaImage_renderOrder_ascending(image, image));
}

TEST(ImageProperties, SizeReadDirectly)
{
    ImageScene scene;
    // PNG bytes under BMP-like names tell which reader was used: the BMP
    // reader refuses them, the toolkit's reader does not care about the name.
    QImage png(30, 20, QImage::Format_RGB32);
    png.fill(Qt::blue);
    // Only the fake files tell the readers apart. The suffix .bmp in lower case leads to the BMP
    // reader, which gives 0 × 0 for PNG bytes, while .Bmp goes to the toolkit and gives 30 × 20.
    const struct {
        const char* name;
        const char* format;
        QSize size;
    } files[] = {
        {"real.bmp", "BMP", {30, 20}}, {"real.BMP", "BMP", {30, 20}}, {"real.png", "PNG", {30, 20}},
        {"fake.bmp", "PNG", {0, 0}},   {"fake.Bmp", "PNG", {30, 20}},
    };
    for (const auto& f : files) {
        const QString path = scene.dir.filePath(f.name);
        ASSERT_TRUE(png.save(path, f.format));
        // No document is passed, so the size must come from the file alone.
        MetaImage image(nullptr, path);
        EXPECT_EQ(f.size, image.getSize_forceLoad()) << f.name;
    }
    // Each of the two readers gets a missing file, and both must answer 0 × 0.
    MetaImage missing(nullptr, scene.dir.filePath("none.png"));
    EXPECT_EQ(QSize(0, 0), missing.getSize_forceLoad());
    MetaImage missingBmp(nullptr, scene.dir.filePath("none.bmp"));
    EXPECT_EQ(QSize(0, 0), missingBmp.getSize_forceLoad());
}
