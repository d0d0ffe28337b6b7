#ifndef CBITMAP_H
#define CBITMAP_H

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

// The 14-byte file header, little-endian in the file.
struct BitmapFileHeader
{
    uint16_t type = 0; // "BM"
    uint32_t size = 0;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t offBits = 0; // pixel data, from the start of the file
};

// The information header in its 108-byte (version 4) layout. A shorter header
// in the file leaves the fields it lacks zero, except that the three colour
// masks following a 40-byte header land in the mask fields.
struct BitmapInfoHeader
{
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0; // negative for a top-down file
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0; // 0 unless the file's header holds one
    uint32_t csType = 0;
    uint8_t endpoints[36] = {};
    uint32_t gammaRed = 0;
    uint32_t gammaGreen = 0;
    uint32_t gammaBlue = 0;
};

// Reads a Windows bitmap (BMP) file into pixels of four bytes R, G, B, A, row
// by row in the order the file stores them (bottom row first unless the file is
// top-down). Files without alpha load opaque. Malformed, truncated, unsupported
// or oversized files are refused.
class CBitmap
{
public:
    // Refused beyond these, so a header cannot ask for gigabytes.
    static constexpr int64_t s_maxSide = 32768;
    static constexpr int64_t s_maxPixelCount = int64_t(1) << 28;

    // True when the pixels were filled; false leaves no pixels. admit, when
    // given, is asked with the declared size before the pixels are allocated,
    // and refuses the file by returning false.
    bool Load(const char* path, const std::function<bool(int64_t width, int64_t height)>& admit = {});

    int width() const { return std::abs(m_infoHeader.width); }
    int height() const { return std::abs(m_infoHeader.height); }
    bool isTopDown() const { return m_infoHeader.height < 0; }

    BitmapFileHeader m_fileHeader;
    BitmapInfoHeader m_infoHeader;
    std::vector<uint8_t> m_pixels; // m_pixelCount × 4 bytes
    uint32_t m_pixelCount = 0;

private:
    // Leaves the object empty, so nothing of a refused file can be used.
    bool fail();
};

#endif
