/*
 * Loads a BMP file into a buffer of four RGBA bytes a pixel, keeping the rows in the order the
 * file stores them. Load parses both headers, refuses formats and sizes it does not handle, reads
 * the palette, asks the caller's admit, and only then allocates the pixels and has Decoder fill
 * them from the stream. Decoder's three public methods serve compression kinds 0, 1 and 3, and all
 * write through set. The object takes over the pixels only after a complete decode, so a failure
 * once the file is open leaves it empty.
 */
#include "geometry/CBitmap.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <fstream>

namespace {

using Rgba = std::array<uint8_t, 4>;

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t* p)
{
    // Each byte is widened to unsigned before shifting: as a promoted int, a top byte of 128 or
    // more would overflow into the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool readExactly(std::ifstream& file, void* buffer, int64_t count)
{
    file.read(static_cast<char*>(buffer), std::streamsize(count));
    return file.gcount() == std::streamsize(count);
}

// Reads offsets up to 107, so p must point to 108 bytes even when the file declares a shorter
// header.
BitmapInfoHeader parseInfoHeader(const uint8_t* p)
{
    BitmapInfoHeader h;
    h.size = le32(p);
    h.width = int32_t(le32(p + 4));
    h.height = int32_t(le32(p + 8));
    h.planes = le16(p + 12);
    h.bitCount = le16(p + 14);
    h.compression = le32(p + 16);
    h.sizeImage = le32(p + 20);
    h.xPelsPerMeter = int32_t(le32(p + 24));
    h.yPelsPerMeter = int32_t(le32(p + 28));
    h.clrUsed = le32(p + 32);
    h.clrImportant = le32(p + 36);
    h.redMask = le32(p + 40);
    h.greenMask = le32(p + 44);
    h.blueMask = le32(p + 48);
    h.alphaMask = le32(p + 52);
    h.csType = le32(p + 56);
    std::memcpy(h.endpoints, p + 60, sizeof(h.endpoints));
    h.gammaRed = le32(p + 96);
    h.gammaGreen = le32(p + 100);
    h.gammaBlue = le32(p + 104);
    return h;
}

// One colour channel of a bit-fields pixel, widened or narrowed to a byte.
struct Channel
{
    explicit Channel(uint32_t mask)
        : m_mask(mask),
          m_bits(int(std::bitset<32>(mask).count())),
          m_shift(mask ? __builtin_ctz(mask) : 0)
    {
    }

    uint8_t operator()(uint32_t v) const
    {
        if (!m_mask)
            return 0;
        const uint32_t c = (v & m_mask) >> m_shift;
        if (m_bits > 8)
            return uint8_t(c >> (m_bits - 8));
        // A 5-bit 31 becomes 248, then 255 with the low three bits filled; 1 becomes 15, while 0
        // stays 0. With 8 bits both shifts add nothing and the value passes unchanged.
        uint32_t b = c << (8 - m_bits);
        if (b)
            b |= (1u << (8 - m_bits)) - 1; // the largest value becomes 255
        return uint8_t(b);
    }

    uint32_t m_mask;
    int m_bits;
    int m_shift;
};

int paletteSize(int bitCount)
{
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Holds references only, so the stream, header, palette and pixel buffer must outlive it. The
// stream must already stand at the first pixel byte, since each method reads on from there.
class Decoder
{
public:
    Decoder(std::ifstream& file, const BitmapInfoHeader& header, const std::vector<Rgba>& palette,
            int64_t width, int64_t height, std::vector<uint8_t>& pixels)
        : m_file(file), m_header(header), m_palette(palette),
          m_width(width), m_height(height), m_pixels(pixels)
    {
    }

    bool uncompressed(int64_t stride)
    {
        std::vector<uint8_t> row(static_cast<size_t>(stride));
        for (int64_t y = 0; y < m_height; ++y) {
            if (!readExactly(m_file, row.data(), stride))
                return false;
            for (int64_t x = 0; x < m_width; ++x) {
                if (!decodePixel(row.data(), x, y))
                    return false;
            }
        }
        return true;
    }

    bool bitFields(int64_t stride, bool hasAlphaMask)
    {
        const Channel r(m_header.redMask), g(m_header.greenMask), b(m_header.blueMask);
        // Without an alpha mask this channel has mask 0 and would yield 0, so the loop below
        // writes 255 instead to keep the pixels opaque.
        const Channel a(hasAlphaMask ? m_header.alphaMask : 0);
        std::vector<uint8_t> row(static_cast<size_t>(stride));
        for (int64_t y = 0; y < m_height; ++y) {
            if (!readExactly(m_file, row.data(), stride))
                return false;
            for (int64_t x = 0; x < m_width; ++x) {
                const uint32_t v = m_header.bitCount == 16 ? le16(&row[size_t(x * 2)])
                                                           : le32(&row[size_t(x * 4)]);
                set(x, y, {r(v), g(v), b(v), a.m_mask ? a(v) : uint8_t(255)});
            }
        }
        return true;
    }

    // Ends true only at the end-of-bitmap code; running out of data first means
    // the file was cut short.
    bool rle8()
    {
        // Position of the next pixel. It may run past the picture's edges, where set ignores the
        // writes, and 64 bits leave room for long chains of skips.
        int64_t x = 0, y = 0;
        for (;;) {
            const int count = m_file.get();
            const int value = m_file.get();
            if (count == EOF || value == EOF)
                return false;
            if (count > 0) {
                for (int i = 0; i < count; ++i) {
                    if (!setIndex(x + i, y, value))
                        return false;
                }
                x += count;
            } else if (value == 0) {
                ++y;
                x = 0;
            } else if (value == 1) {
                return true;
            } else if (value == 2) {
                const int dx = m_file.get();
                const int dy = m_file.get();
                if (dx == EOF || dy == EOF)
                    return false;
                // A skip moves right and down without writing, so the pixels passed over keep the
                // zeros the buffer was created with.
                x += dx;
                y += dy;
            } else {
                for (int i = 0; i < value; ++i) {
                    const int index = m_file.get();
                    if (index == EOF || !setIndex(x + i, y, index))
                        return false;
                }
                x += value;
                // A run of 3 indexes is followed by one filler byte, which would otherwise be
                // taken for the next count. If it is missing, the next read at the top of the loop
                // reports the end of data.
                if (value & 1)
                    m_file.get(); // absolute runs are padded to 16 bits
            }
        }
    }

private:
    bool decodePixel(const uint8_t* row, int64_t x, int64_t y)
    {
        switch (m_header.bitCount) {
        case 1:
            // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
            // The 4-bit case likewise takes the high half for even x.
            return setIndex(x, y, (row[x / 8] >> (7 - x % 8)) & 1);
        case 4:
            return setIndex(x, y, (row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
        case 8:
            return setIndex(x, y, row[x]);
        case 16: {
            // Five bits a channel, with the top bit ignored. The shift leaves the low three bits
            // zero, so 31 becomes 248 here, not 255 as through Channel.
            const uint16_t v = le16(row + x * 2);
            set(x, y, {uint8_t(((v >> 10) & 31) << 3), uint8_t(((v >> 5) & 31) << 3),
                       uint8_t((v & 31) << 3), 255});
            return true;
        }
        case 24:
            set(x, y, {row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255});
            return true;
        case 32:
            // The fourth byte of an uncompressed 32-bit pixel is unused by the format.
            set(x, y, {row[x * 4 + 2], row[x * 4 + 1], row[x * 4], 255});
            return true;
        }
        return false;
    }

    // A palette index past the table marks the file as malformed.
    bool setIndex(int64_t x, int64_t y, int index)
    {
        // Tested before the position, so a bad index fails the decode even where set would have
        // dropped the pixel. With no palette, every index fails.
        if (index < 0 || size_t(index) >= m_palette.size())
            return false;
        set(x, y, m_palette[size_t(index)]);
        return true;
    }

    void set(int64_t x, int64_t y, const Rgba& c)
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return;
        std::memcpy(&m_pixels[size_t((y * m_width + x) * 4)], c.data(), 4);
    }

    std::ifstream& m_file;
    const BitmapInfoHeader& m_header;
    const std::vector<Rgba>& m_palette;
    const int64_t m_width;
    const int64_t m_height;
    std::vector<uint8_t>& m_pixels;
};

bool supportedFormat(uint32_t compression, int bitCount)
{
    switch (compression) {
    case 0:
        return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16
            || bitCount == 24 || bitCount == 32;
    case 1:
        return true; // indexes are checked against the table while decoding
    case 3:
        return bitCount == 16 || bitCount == 32;
    default:
        return false; // RLE4, embedded JPEG/PNG and unknown kinds
    }
}

} // namespace

bool CBitmap::fail()
{
    *this = CBitmap();
    return false;
}

// A file that cannot be opened leaves the earlier picture in place; any later failure goes through
// fail, which empties the object.
bool CBitmap::Load(const char* path, const std::function<bool(int64_t width, int64_t height)>& admit)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;

    *this = CBitmap();

    file.seekg(0, std::ios::end);
    const int64_t fileSize = int64_t(file.tellg());
    file.seekg(0);

    uint8_t fileHeader[14];
    if (!readExactly(file, fileHeader, sizeof(fileHeader)))
        return fail();
    m_fileHeader.type = le16(fileHeader);
    m_fileHeader.size = le32(fileHeader + 2);
    m_fileHeader.reserved1 = le16(fileHeader + 6);
    m_fileHeader.reserved2 = le16(fileHeader + 8);
    m_fileHeader.offBits = le32(fileHeader + 10);
    if (m_fileHeader.type != 0x4D42)
        return fail();

    // 108 bytes whatever the declared size, so a 40-byte header's trailing
    // colour masks fall into the mask fields; only the declared part must exist.
    uint8_t infoHeader[108] = {};
    file.read(reinterpret_cast<char*>(infoHeader), sizeof(infoHeader));
    const int64_t got = file.gcount();
    // A small file ends within the 108 bytes, which sets the stream's error flags and would make
    // the later seeks and reads fail. A 2 by 2 picture of 24 bits can be 70 bytes long, giving 56
    // here.
    file.clear();
    const BitmapInfoHeader header = parseInfoHeader(infoHeader);
    if (header.size < 40 || got < std::min<int64_t>(header.size, sizeof(infoHeader)))
        return fail();
    // The alpha mask occupies bytes 52 to 55, so a header has one only from 56 bytes on.
    const bool hasAlphaMask = header.size >= 56;
    m_infoHeader = header;
    if (!hasAlphaMask)
        m_infoHeader.alphaMask = 0; // those bytes are not part of the header

    const int entries = paletteSize(header.bitCount);
    // The declared colour count must equal the full table for the depth: 256 for 8 bits, and 0 for
    // depths without a table. A palette picture declaring 0 is refused.
    if (header.clrUsed != uint32_t(entries) || !supportedFormat(header.compression, header.bitCount))
        return fail();

    // Only the sizes' magnitudes are used; the signs stay readable in m_infoHeader. Widening to 64
    // bits first lets the lowest 32-bit value be negated.
    const int64_t width = std::abs(int64_t(header.width));
    const int64_t height = std::abs(int64_t(header.height));
    if (width == 0 || height == 0 || width > s_maxSide || height > s_maxSide
        || width * height > s_maxPixelCount)
        return fail();

    // The table's fourth byte is reserved, not alpha.
    std::vector<Rgba> palette(static_cast<size_t>(entries));
    file.seekg(14 + int64_t(header.size));
    for (Rgba& entry : palette) {
        uint8_t bgrx[4];
        if (!readExactly(file, bgrx, 4))
            return fail();
        entry = {bgrx[2], bgrx[1], bgrx[0], 255};
    }

    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which round up to
    // 16 bytes, one of them filler.
    const int64_t stride = (width * header.bitCount + 31) / 32 * 4;
    if (header.compression != 1 && int64_t(m_fileHeader.offBits) + stride * height > fileSize)
        return fail(); // too short for its rows; refused before allocating
    // Run-length codes can cover any area in a few bytes: the caller decides.
    if (admit && !admit(width, height))
        return fail();

    std::vector<uint8_t> pixels(size_t(width * height * 4), 0);
    // Pixel data starts where the file header says, which need not be right after the palette.
    file.seekg(m_fileHeader.offBits);
    Decoder decoder(file, m_infoHeader, palette, width, height, pixels);
    bool ok = false;
    switch (header.compression) {
    case 0: ok = decoder.uncompressed(stride); break;
    case 1: ok = decoder.rle8(); break;
    case 3: ok = decoder.bitFields(stride, hasAlphaMask); break;
    }
    if (!ok)
        return fail();
    // Until here the pixels were local, so a decode that stopped halfway never shows in the
    // object.
    m_pixels = std::move(pixels);
    m_pixelCount = uint32_t(width * height);
    return true;
}
