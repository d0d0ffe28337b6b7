/*
 * Loads the images under a sampler and blends them into one B, G, R, A buffer. sampleImagesRGBA
 * sorts the images and fetches all pixels through the SamplerCache on the calling thread; only
 * then do workers run sampleRows on separate blocks of rows. From there on the workers just read
 * the shared layers, and each row of the grid has its own place in the buffer, so no locking is
 * needed. An image that cannot be loaded is left out and the rest are still sampled.
 */
#include "geometry/samplerBuffers.h"

#include "app/Log.h"
#include "app/process.h"
#include "geometry/keptSamplerImages.h"
#include "geometry/samplerWorkers.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void logLoading(const QString& file)
{
    if (!g_nonInteractive || g_niVerbose)
        g_log.log(LL_DEBUG, QStringLiteral("Loading imagePixelInfo '%1'").arg(file));
}

void logFailure(const QString& file, const QString& refusal)
{
    if (refusal.isEmpty())
        g_log.log(LL_ERROR, QStringLiteral("Could not load imagePixelInfo file '%1'").arg(file));
    else
        g_log.log(LL_ERROR, QStringLiteral("Could not load imagePixelInfo file '%1': %2").arg(file, refusal));
}

unsigned char truncByte(float v)
{
    // The cast drops the fraction before the clamp, so 127.5 gives 127 and -0.5 gives 0. The value
    // must fit an int.
    return (unsigned char)std::clamp((int)v, 0, 255);
}

// Bytes times a 0..1 factor, truncated.
unsigned char scaled(unsigned char v, float f)
{
    return truncByte((float)v * f);
}

bool isWhite(const QColor& c)
{
    // Alpha counts as well: a white tint that is half transparent still has to be applied.
    return c.red() == 255 && c.green() == 255 && c.blue() == 255 && c.alpha() == 255;
}

myrgba tinted(myrgba p, const QColor& tint)
{
    p.b = scaled(p.b, (float)tint.blueF());
    p.g = scaled(p.g, (float)tint.greenF());
    p.r = scaled(p.r, (float)tint.redF());
    p.a = scaled(p.a, (float)tint.alphaF());
    return p;
}

// Pixel (c, d), d counted from the image's lower edge, in buffer byte order.
myrgba pixelAt(const imagePixelInfo& image, int c, int d)
{
    // In an image 4 rows high, d = 0 reads stored row 3. Nothing is checked here, so callers must
    // pass c and d inside the image. The cast to size_t comes first to keep the product from
    // overflowing int.
    const unsigned char* px = &image.decoded.pixels()[((size_t)(image.height - 1 - d) * image.width + c) * 4];
    myrgba out;
    out.r = px[0];
    out.g = px[1];
    out.b = px[2];
    out.a = px[3];
    return out;
}

myrgba sampleBilinear(const imagePixelInfo& image, b2Vec2 uv)
{
    // The shift puts pixel centres on whole numbers: uv (0.5, 0.5) gives p = q = 0, exactly pixel
    // (0, 0).
    const float p = uv.x - 0.5f, q = uv.y - 0.5f;
    const int w = image.width, h = image.height;
    // Same range as 0 <= uv < size. The negated form also turns NaN away before the casts to int.
    // The transparent result leaves what lies below unchanged in composite.
    if (!(p >= -0.5f && p < w - 0.5f && q >= -0.5f && q < h - 0.5f))
        return myrgba();
    // In the outer half pixel both neighbours clamp to the edge pixel, so the border keeps its
    // colour: with w = 4, p = 3.3 gives x0 = 3 and x1 = 4, clamped to 3.
    const int x0 = std::clamp((int)p, 0, w - 1), x1 = std::clamp((int)(p + 1), 0, w - 1);
    const int y0 = std::clamp((int)q, 0, h - 1), y1 = std::clamp((int)(q + 1), 0, h - 1);
    const float fx = std::clamp(p - (float)(int)p, 0.f, 1.f);
    const float fy = std::clamp(q - (float)(int)q, 0.f, 1.f);
    const myrgba c0 = pixelAt(image, x0, y0), c1 = pixelAt(image, x1, y0);
    const myrgba c2 = pixelAt(image, x1, y1), c3 = pixelAt(image, x0, y1);
    // Blends along the lower row, then the upper row, then between the two by fy.
    return interpolateRGBA(interpolateRGBA(c0, c1, fx), interpolateRGBA(c3, c2, fx), fy);
}

myrgba sampleNearest(const imagePixelInfo& image, b2Vec2 uv)
{
    if (!(uv.x >= 0 && uv.x < image.width && uv.y >= 0 && uv.y < image.height))
        return myrgba();
    return pixelAt(image, (int)uv.x, (int)uv.y);
}

// Lays a sample over what has gathered so far. The first sample that meets an empty pixel is taken
// whole, so its colour is not mixed with the black of a blank one. After that the sample's alpha
// alone weights the colours, while the alphas add up and stop at 255: 200 and 100 give 255.
void composite(myrgba& out, const myrgba& sample)
{
    if (out.a == 0) {
        out = sample;
        return;
    }
    const float f = sample.a / 255.f;
    out.b = truncByte((1 - f) * out.b + f * sample.b);
    out.g = truncByte((1 - f) * out.g + f * sample.g);
    out.r = truncByte((1 - f) * out.r + f * sample.r);
    out.a = (unsigned char)std::min(255, out.a + sample.a);
}

// Borrows both pointers: the image from the sorted vector in sampleImagesRGBA, the pixels from the
// cache. Neither may go away or move while rows are sampled.
struct Layer {
    const SampledImage* image;
    const imagePixelInfo* pixels;
};

// Sampling rows begin..end-1.
void sampleRows(int begin, int end, const SamplingGrid& grid, const std::vector<Layer>& layers,
                const SamplingFinish& finish, unsigned char* buffer)
{
    const int W = grid.width, H = grid.height;
    for (int r = begin; r < end; r++) {
        // Flipping changes only where a row is stored, not where it is sampled: with H = 4, r = 0
        // goes to row 3, or to row 0 when flipped.
        const int row = grid.flip ? r : H - 1 - r;
        for (int x = 0; x < W; x++) {
            const b2Vec2 world = b2Mul(grid.pixelToWorld, b2Vec2(x + 0.5f, r + 0.5f));
            myrgba out;
            for (const Layer& layer : layers) {
                const b2Vec2 uv = layer.image->pixelLocationAt(world);
                myrgba sample = layer.image->filter == 1 ? sampleBilinear(*layer.pixels, uv)
                                                         : sampleNearest(*layer.pixels, uv);
                // The tint goes on before compositing because its alpha changes how strongly this
                // layer covers those below.
                if (!isWhite(layer.image->tint))
                    sample = tinted(sample, layer.image->tint);
                composite(out, sample);
            }
            if (finish.applyTint && !isWhite(finish.tint))
                out = tinted(out, finish.tint);
            if (finish.applyOpacity && finish.opacity != 1)
                out.a = scaled(out.a, std::clamp(finish.opacity, 0.f, 1.f));
            // Relies on myrgba being exactly four bytes in b, g, r, a order.
            std::memcpy(buffer + ((size_t)row * W + x) * 4, &out, 4);
        }
    }
}

} // namespace

// Looks in this run's map, then in the kept images, and decodes last. The returned pointer belongs
// to the cache and stays valid as long as the cache, since entries are not removed. The map has no
// lock, so calls must not overlap.
const imagePixelInfo* SamplerCache::getImagePixelInfo(const QString& file)
{
    if (file.isEmpty())
        return nullptr;
    auto it = m_images.find(file);
    if (it != m_images.end())
        return it->second.get();
    ImageFileStamp stamp;
    if (!stampOfFile(file, stamp))
        return nullptr;
    if (m_kept) {
        // The map shares ownership, so the pixels outlive their removal from the kept images
        // during this run.
        if (std::shared_ptr<const imagePixelInfo> kept = m_kept->find(file, stamp))
            return (m_images[file] = std::move(kept)).get();
    }
    const int64_t decodingBegan = wallClockNs();
    auto info = std::make_shared<imagePixelInfo>();
    logLoading(file);
    QString refusal;
    if (!decodeImageFile(file, ImageRows::TopFirst, info->decoded, refusal)) {
        logFailure(file, refusal);
        return nullptr;
    }
    // An image without pixels counts as a failure; sampleBilinear's clamps to 0..w - 1 need a
    // width and height of at least 1.
    if (info->decoded.width() <= 0 || info->decoded.height() <= 0)
        return nullptr;
    info->file = file;
    info->width = info->decoded.width();
    info->height = info->decoded.height();
    m_decodeCount++;
    // The stamp read before decoding: a change made meanwhile gives the next
    // run another stamp.
    if (m_kept)
        m_kept->keep(info, stamp, decodingBegan);
    return (m_images[file] = std::move(info)).get();
}

myrgba interpolateRGBA(myrgba a, myrgba b, float t)
{
    // A fully transparent pixel has no say in the colour or the alpha: between blank and opaque
    // red, any t gives opaque red. This keeps its black from darkening the image's edges.
    if (a.a == 0 && b.a != 0)
        return b;
    if (a.a != 0 && b.a == 0)
        return a;
    auto lerp = [t](unsigned char x, unsigned char y) { return truncByte(x + t * (float)(y - x)); };
    myrgba out;
    out.b = lerp(a.b, b.b);
    out.g = lerp(a.g, b.g);
    out.r = lerp(a.r, b.r);
    out.a = lerp(a.a, b.a);
    return out;
}

SamplerBuffer<unsigned char> sampleImagesRGBA(const SamplingGrid& grid, std::vector<SampledImage> images,
                                              const SamplingFinish& finish, int workers, SamplerCache& cache)
{
    // Lowest order first, as later layers cover earlier ones. Layers point into this vector, so it
    // must not be changed after the sort.
    std::stable_sort(images.begin(), images.end(),
                     [](const SampledImage& a, const SampledImage& b) { return a.renderOrder < b.renderOrder; });
    g_log.log(LL_INFO, QStringLiteral("Sampling %1 images").arg(images.size()));

    // Every pixel is written below, those no image covers with zeros.
    SamplerBuffer<unsigned char> buffer((size_t)std::max(grid.width, 0) * std::max(grid.height, 0) * 4);
    QElapsedTimer timer;
    timer.start();
    std::vector<Layer> layers;
    for (const SampledImage& image : images) {
        g_log.log(LL_INFO, QStringLiteral("  Image to be sampled: %1").arg(image.file));
        const imagePixelInfo* pixels = cache.getImagePixelInfo(image.file);
        if (pixels && image.pixelLocationAt)
            layers.push_back({&image, pixels});
    }
    g_log.log(LL_DEBUG, QStringLiteral("Time to read image files: %1ms").arg(timer.restart()));

    g_log.log(LL_DEBUG, QStringLiteral("RGBA sampling will use %1 threads").arg(workers));
    if (!buffer.empty())
        runSamplerBlocks(workers, grid.height,
                         [&](int begin, int end) { sampleRows(begin, end, grid, layers, finish, buffer.data()); });
    g_log.log(LL_DEBUG, QStringLiteral("Time to sample images: %1ms").arg(timer.elapsed()));
    return buffer;
}
