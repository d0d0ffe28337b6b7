#ifndef SAMPLERBUFFERS_H
#define SAMPLERBUFFERS_H

#include "app/kelpmath.h"
#include "geometry/imageDecoding.h"
#include "geometry/samplerBuffer.h"

#include <box2d/box2d.h>

#include <QColor>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// The sampler's RGBA buffer: width × height pixels of four bytes in the memory
// order B, G, R, A. Sampling row r counts from the sampler's lower edge; it is
// stored as buffer row height - 1 - r, or as row r when flipped.

// One decoded image file: R, G, B, A bytes per pixel, rows from the top down.
struct imagePixelInfo {
    QString file;
    int width = 0;
    int height = 0;
    DecodedImage decoded;
};

class KeptSamplerImages;

// The decoded files of one sampling run, each decoded once. A missing or
// unreadable file is not remembered, so a later request tries again. With
// kept images, a file they hold unchanged is not decoded at all, and the
// files decoded are offered to them for the next run.
class SamplerCache
{
public:
    explicit SamplerCache(KeptSamplerImages* kept = nullptr) : m_kept(kept) {}
    virtual ~SamplerCache() = default;
    const imagePixelInfo* getImagePixelInfo(const QString& file);
    // How many files were decoded successfully.
    int decodeCount() const { return m_decodeCount; }

private:
    std::map<QString, std::shared_ptr<const imagePixelInfo>> m_images;
    KeptSamplerImages* m_kept;
    int m_decodeCount = 0;
};

// One pixel in buffer memory order.
struct myrgba {
    unsigned char b = 0, g = 0, r = 0, a = 0;
};
myrgba interpolateRGBA(myrgba a, myrgba b, float t);

// One image under the sampler, as the sampling needs it.
struct SampledImage {
    QString file;
    int filter = 0; // 1 bilinear, anything else nearest
    float renderOrder = 0;
    QColor tint = QColor(255, 255, 255, 255);
    // The image's pixel coordinates of a world point (x right, y up from its lower edge).
    std::function<b2Vec2(b2Vec2)> pixelLocationAt;
};

// Where the output pixels lie: world = pixelToWorld · (x + 0.5, r + 0.5).
struct SamplingGrid {
    int width = 0;
    int height = 0;
    bool flip = false;
    b2Mat33 pixelToWorld = g_identityMat;
};

// The sampler's own tint and opacity, applied only when asked for.
struct SamplingFinish {
    bool applyTint = false;
    QColor tint = QColor(255, 255, 255, 255);
    bool applyOpacity = false;
    float opacity = 1;
};

// Composites the images in ascending render order (stable) on `workers`
// threads, each taking blocks of whole rows. Throws std::bad_alloc when the
// buffer does not fit in memory.
SamplerBuffer<unsigned char> sampleImagesRGBA(const SamplingGrid& grid, std::vector<SampledImage> images,
                                              const SamplingFinish& finish, int workers, SamplerCache& cache);

#endif
