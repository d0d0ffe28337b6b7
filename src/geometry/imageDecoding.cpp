/*
 * Turns an image file into RGBA bytes while one atomic counter, shared by the process, limits the
 * pixels held by decoded images. decodeImageFile checks the file, picks one of two decoders and
 * hands it a callback for the declared size, which takes the pixels from the shared budget. The
 * count then belongs to the DecodedImage, which passes it on when moved from and gives it back
 * when destroyed or overwritten. When decoding fails, decodeImageFile gives it back itself.
 */
#include "geometry/imageDecoding.h"

#include "app/fileRead.h"
#include "geometry/CBitmap.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

namespace {

std::atomic<int64_t> s_heldPixels{0};

// Counts pixels against the cap on pixels held at once; false, counting
// nothing, when they would pass it.
bool hold(int64_t pixels)
{
    // A failed exchange reloads held, so the cap is tested again on the newest count. A separate
    // test and addition would let two threads both pass when there is room for only one.
    int64_t held = s_heldPixels.load();
    do {
        if (held + pixels > g_maxHeldImagePixels)
            return false;
    } while (!s_heldPixels.compare_exchange_weak(held, held + pixels));
    return true;
}

using Admit = std::function<bool(int64_t width, int64_t height)>;

bool decodeBitmap(const QString& path, ImageRows rows, const Admit& admit, int& width, int& height,
                  std::vector<uint8_t>& pixels)
{
    CBitmap bitmap;
    if (!bitmap.Load(QFile::encodeName(path).constData(), admit))
        return false;
    width = bitmap.width();
    height = bitmap.height();
    pixels = std::move(bitmap.m_pixels);
    // The reader keeps the file's row order: bottom row first unless top-down.
    if (bitmap.isTopDown() != (rows == ImageRows::TopFirst)) {
        // Reached when the file's order differs from the one asked for. Swapping row r with row
        // height - 1 - r needs no second buffer; with 5 rows, r runs over 0 and 1 and the middle
        // row 2 stays.
        const ptrdiff_t rowBytes = ptrdiff_t(width) * 4;
        for (int r = 0; r < height / 2; ++r)
            std::swap_ranges(pixels.begin() + r * rowBytes, pixels.begin() + (r + 1) * rowBytes,
                             pixels.begin() + (height - 1 - r) * rowBytes);
    }
    return true;
}

bool decodeWithReader(const QString& path, ImageRows rows, const Admit& admit, QString& refusal, int& width,
                      int& height, std::vector<uint8_t>& pixels)
{
    QImageReader reader(path);
    const QSize declared = reader.size();
    // canRead tells a known format that does not report its size, which gets a refusal text, from
    // an unreadable file, whose refusal stays empty.
    if (!declared.isValid()) {
        if (reader.canRead())
            refusal = QObject::tr("its size cannot be known before decoding it");
        return false;
    }
    if (!admit(declared.width(), declared.height()))
        return false;
    QImage image = reader.read();
    // The budget was charged for the declared size, so an image of any other size is rejected
    // rather than held under a wrong count.
    if (image.isNull() || image.size() != declared)
        return false;
    image = std::move(image).convertToFormat(QImage::Format_RGBA8888);
    width = image.width();
    height = image.height();
    const size_t rowBytes = size_t(width) * 4;
    pixels.resize(rowBytes * size_t(height));
    for (int r = 0; r < height; ++r)
        std::memcpy(&pixels[size_t(r) * rowBytes],
                    image.constScanLine(rows == ImageRows::TopFirst ? r : height - 1 - r), rowBytes);
    return true;
}

} // namespace

DecodedImage::~DecodedImage()
{
    // Subtracts nothing for a default or moved-from image, whose count is 0.
    s_heldPixels -= m_heldPixels;
}

DecodedImage::DecodedImage(DecodedImage&& other) noexcept
    : m_width(other.m_width), m_height(other.m_height), m_pixels(std::move(other.m_pixels)),
      m_heldPixels(other.m_heldPixels)
{
    other.m_width = other.m_height = 0;
    other.m_pixels.clear();
    // The count has exactly one owner; left in place, both destructors would subtract it.
    other.m_heldPixels = 0;
}

DecodedImage& DecodedImage::operator=(DecodedImage&& other) noexcept
{
    // Without this test a self-move would give back the count and then clear its own pixels.
    if (this != &other) {
        s_heldPixels -= m_heldPixels;
        m_width = other.m_width;
        m_height = other.m_height;
        m_pixels = std::move(other.m_pixels);
        m_heldPixels = other.m_heldPixels;
        other.m_width = other.m_height = 0;
        other.m_pixels.clear();
        other.m_heldPixels = 0;
    }
    return *this;
}

bool decodeImageFile(const QString& path, ImageRows rows, DecodedImage& image, QString& refusal)
{
    // Gives back what image held before, so that its old pixels do not use up the budget for the
    // new ones.
    image = DecodedImage();
    refusal.clear();
    // A pipe would block the decoder, a device feed it without end.
    QString message;
    switch (checkRegularFile(path, g_maxImageFileBytes, message)) {
    case FileRefusal::NotRegular:
        refusal = QObject::tr("it is not a regular file");
        return false;
    case FileRefusal::TooLarge:
        refusal = QObject::tr("it is %1 bytes, more than the %2 bytes an image file may be")
                      .arg(QString::number(QFileInfo(path).size()), QString::number(g_maxImageFileBytes));
        return false;
    default:
        break;
    }
    // The declared size meets both caps before any pixel is allocated.
    int64_t held = 0;
    const Admit admit = [&](int64_t width, int64_t height) {
        const int64_t pixels = width * height;
        // The limit itself is allowed: 8192 x 8192 gives 67108864 and passes, 8193 x 8192 gives
        // 67117056 and is refused.
        if (pixels > g_maxImagePixels) {
            refusal = QObject::tr("it declares %1 x %2 pixels, more than the %3 an image may have")
                          .arg(width).arg(height).arg(g_maxImagePixels);
            return false;
        }
        if (!hold(pixels)) {
            refusal = QObject::tr("its %1 pixels would take the images held at once past %2 pixels")
                          .arg(pixels).arg(g_maxHeldImagePixels);
            return false;
        }
        // Set only once hold has counted the pixels, so the failure path below subtracts 0 after a
        // refusal here.
        held = pixels;
        return true;
    };

    // Only these two spellings match; a name ending in ".Bmp" goes to QImageReader.
    const bool bmp = path.endsWith(QLatin1String(".bmp")) || path.endsWith(QLatin1String(".BMP"));
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    const bool decoded = bmp ? decodeBitmap(path, rows, admit, width, height, pixels)
                             : decodeWithReader(path, rows, admit, refusal, width, height, pixels);
    if (!decoded) {
        // No DecodedImage owns the count yet, so no destructor would return it.
        s_heldPixels -= held;
        return false;
    }
    image.m_width = width;
    image.m_height = height;
    image.m_pixels = std::move(pixels);
    // From here on image's destructor or its next assignment gives the pixels back.
    image.m_heldPixels = held;
    return true;
}

int64_t heldImagePixels()
{
    return s_heldPixels.load();
}
