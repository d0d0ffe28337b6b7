// The analysis members of the sampler handle: pictures of the output grid
// written to files, and what the alpha edges cover.

#include "scripting/script_sampler.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "app/util.h"
#include "geometry/edgeMap.h"
#include "geometry/samplerWorkers.h"
#include "items/MetaSampler.h"
#include "items/samplerTask.h"
#include "scripting/script_item.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QObject>

#include <algorithm>
#include <array>
#include <utility>

using namespace AngelScript;

namespace {

enum class Picture {
    Colors,      // tint and opacity applied
    Alpha,       // the alpha of the plain colours
    AlphaEdges,  // edges at the alpha edge threshold
    ColorEdges,  // colour edge strength
    ColorRidges, // colour edges thinned to their ridges
};

// Edge strengths 0 to 1, one float a pixel, in the row order of the sampler's
// pictures (top edge first, the bottom edge when flipped) or, for what the
// scene holds, as the pictures lie whatever the flip. Empty when the
// pictures do not fit in memory.
SamplerBuffer<float> edgeValues(MetaSampler* sampler, float colorWeight, bool ridges, bool honourFlip)
{
    const int W = sampler->getOutputWidth(), H = sampler->getOutputHeight();
    SamplerBuffer<unsigned char> rgba = sampler->getRGBABuffer(false, false);
    SamplerBuffer<float> edge;
    if (rgba.size() != size_t(W) * size_t(H) * 4)
        return edge;
    if (sampler->m_flip && !honourFlip) {
        const size_t row = size_t(W) * 4;
        for (int r = 0; r < H / 2; r++)
            std::swap_ranges(rgba.data() + r * row, rgba.data() + (r + 1) * row, rgba.data() + (H - 1 - r) * row);
    }
    const float w = colorWeight;
    runSamplerTask(QObject::tr("Sampling images..."), [&] {
        const int workers = samplerWorkerCount();
        edge = getEdgeBufferFloat(rgba.data(), W, H, w, w, w, 1, sampler->getAlphaEdgeThreshold(), workers);
        if (ridges) {
            gaussianBlur(edge, W, H, workers);
            findLocalMaximas(edge, W, H, workers);
        }
    });
    return edge;
}

// White pixels with the bytes as their alpha (B, G, R, A in memory).
template <typename Bytes>
SamplerBuffer<unsigned char> convertGrayToRGBA(const Bytes& gray)
{
    SamplerBuffer<unsigned char> rgba(gray.size() * 4, 255);
    for (size_t i = 0; i < gray.size(); i++)
        rgba[i * 4 + 3] = gray[i];
    return rgba;
}

// The picture's pixels, 4 bytes each, or nothing when it could not be made.
SamplerBuffer<unsigned char> picturePixels(MetaSampler* sampler, Picture picture)
{
    switch (picture) {
    case Picture::Colors:
        return sampler->getRGBABuffer(true, true);
    case Picture::Alpha:
        return convertGrayToRGBA(sampler->getAlphaBuffer());
    case Picture::AlphaEdges:
    case Picture::ColorEdges:
    case Picture::ColorRidges: {
        const SamplerBuffer<float> edge = edgeValues(sampler, picture == Picture::AlphaEdges ? 0.f : 1.f,
                                                     picture == Picture::ColorRidges, true);
        return convertGrayToRGBA(getGrayBuffer(edge, samplerWorkerCount()));
    }
    }
    return {};
}

// Nothing is sampled when the file could not take the picture; an existing
// file is replaced only by a complete one.
void writePicture(const redezozuvi_sampler& handle, const std::string& file, Picture picture)
{
    if (!handle.isLive() || !scriptMayAct("writeToFile"))
        return;
    const QString given = fromScriptString(file);
    const QString path = sceneFilePath(file);
    const QString suffix = QFileInfo(path).suffix();
    if (!isAcceptableSuffixForSamplerOutputFile(suffix) || !canWriteFileAtomically(path)) {
        g_log.log(LL_ERROR, QObject::tr("Cannot write to file '%1'").arg(given));
        return;
    }
    MetaSampler* sampler = handle.item;
    const int W = sampler->getOutputWidth(), H = sampler->getOutputHeight();
    SamplerBuffer<unsigned char> pixels = picturePixels(sampler, picture);
    QByteArray encoded;
    bool written = false;
    if (W >= 1 && H >= 1 && pixels.size() == size_t(W) * size_t(H) * 4) {
        const QImage image(pixels.data(), W, H, W * 4, QImage::Format_ARGB32);
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, suffix.toLower().toLatin1());
        written = writer.write(image) && writeFileAtomically(path, [&](const FilePieceWriter& piece) {
                      return piece(encoded.constData(), size_t(encoded.size()));
                  });
    }
    if (!written)
        g_log.log(LL_ERROR, QObject::tr("Error writing to file '%1'").arg(given));
}

} // namespace

void redezozuvi_sampler::writeToFile_RGBA() { if (isLive()) writeToFile_RGBA_string(getFile()); }
void redezozuvi_sampler::writeToFile_RGBA_string(const std::string& file) { writePicture(*this, file, Picture::Colors); }
void redezozuvi_sampler::writeToFile_alphaValues() { if (isLive()) writeToFile_alphaValues_string(getFile()); }
void redezozuvi_sampler::writeToFile_alphaValues_string(const std::string& file) { writePicture(*this, file, Picture::Alpha); }
void redezozuvi_sampler::writeToFile_alphaEdgeValues() { if (isLive()) writeToFile_alphaEdgeValues_string(getFile()); }
void redezozuvi_sampler::writeToFile_alphaEdgeValues_string(const std::string& file) { writePicture(*this, file, Picture::AlphaEdges); }
void redezozuvi_sampler::writeToFile_colorEdgeValuesSobel() { if (isLive()) writeToFile_colorEdgeValuesSobel_string(getFile()); }
void redezozuvi_sampler::writeToFile_colorEdgeValuesSobel_string(const std::string& file) { writePicture(*this, file, Picture::ColorEdges); }
void redezozuvi_sampler::writeToFile_colorEdgeValuesLocalMaxima() { if (isLive()) writeToFile_colorEdgeValuesLocalMaxima_string(getFile()); }
void redezozuvi_sampler::writeToFile_colorEdgeValuesLocalMaxima_string(const std::string& file) { writePicture(*this, file, Picture::ColorRidges); }

redezozuvi_aabb redezozuvi_sampler::getAlphaEdgeValuesAABB()
{
    if (!isLive())
        return redezozuvi_aabb();
    const int W = item->getOutputWidth(), H = item->getOutputHeight();
    const SamplerBuffer<float> edge = edgeValues(item, 0, false, false);
    int minX = W, maxX = -1, minRow = H, maxRow = -1;
    for (int r = 0; r < H && !edge.empty(); r++) {
        const float* row = edge.data() + size_t(r) * W;
        for (int x = 0; x < W; x++) {
            if (row[x] == 0)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minRow = std::min(minRow, r);
            maxRow = r;
        }
    }
    if (maxX < 0)
        return redezozuvi_aabb();
    return redezozuvi_aabb((float)minX, (float)maxX, (float)(H - 1 - maxRow), (float)(H - 1 - minRow));
}

CScriptArray* redezozuvi_sampler::getAlphaEdgePathSeedPoints()
{
    if (!isLive())
        return newScriptArray("array<vec2>", 0);
    const int W = item->getOutputWidth(), H = item->getOutputHeight();
    const SamplerBuffer<float> edge = edgeValues(item, 0, false, false);
    const auto at = [&](int x, int r) { return edge[size_t(x) + size_t(r) * W]; };

    int xmin = W, xmax = -1;
    for (int x = 0; x < W && !edge.empty(); x++) {
        for (int r = 0; r < H; r++) {
            if (at(x, r) != 0) {
                xmin = std::min(xmin, x);
                xmax = x;
                break;
            }
        }
    }
    if (xmax < 0)
        return newScriptArray("array<vec2>", 0);

    // Five columns along the bottom edge from the left, five along the top
    // from the right; (column, buffer row).
    const int step = (xmax - xmin) / 5;
    std::array<std::pair<int, int>, 10> seeds;
    for (int k = 0; k < 5; k++) {
        seeds[(size_t)k] = {xmin + k * step, H - 1};
        seeds[(size_t)(5 + k)] = {xmax - k * step, 0};
    }
    if (step > 0) {
        size_t n = 0;
        for (int k = 0; k < 5; k++) {
            const int x = xmin + k * step;
            for (int r = H - 1; r >= 0; r--) {
                if (at(x, r) != 0) {
                    seeds[n++] = {x, r};
                    break;
                }
            }
        }
        for (int k = 0; k < 5; k++) {
            const int x = xmax - k * step;
            for (int r = 0; r < H; r++) {
                if (at(x, r) != 0) {
                    seeds[n++] = {x, r};
                    break;
                }
            }
        }
    }

    CScriptArray* points = newScriptArray("array<vec2>", 10);
    for (size_t i = 0; i < seeds.size(); i++) {
        const int x = seeds[i].first, y = H - 1 - seeds[i].second;
        const b2Vec2 local = item->getLocalPoint(item->getWorldLocationOfPixel(x, y));
        *static_cast<redezozuvi_vec2*>(points->At(asUINT(seeds.size() - 1 - i))) = redezozuvi_vec2(local);
    }
    return points;
}
