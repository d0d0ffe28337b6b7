/*
 * Builds BMP files byte by byte, writes them to a temporary folder and checks what CBitmap::Load
 * makes of them. A Bmp value describes a file, encode() turns it into bytes, and the fixture's
 * write() returns the path to load. One table lists files with their exact decoded pixels, another
 * lists files that must be refused and leave the bitmap empty. The remaining tests cover missing
 * files, non-ASCII names and loading twice into the same object.
 */
#include "geometry/CBitmap.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Pixel = std::array<uint8_t, 4>;

// What a generated file declares; every case below is built from one of these.
struct Bmp
{
    // The cases fill these members by position, as in {1, 1, 16, 3, 108}, so the order of width,
    // height, bitCount, compression and headerSize must not change.
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    // An explicit value lets a case declare a count that disagrees with the palette it carries.
    int colorsUsed = -1;   // -1: the palette's size
    Bytes palette;         // B, G, R, reserved per entry
    Bytes masksAfterHeader; // the three masks that follow a 40-byte header
    uint32_t masks[4] = {}; // R, G, B, A inside a header of 56 bytes or more
    Bytes data;            // pixel data, padding included
};

// BMP fields are little-endian whatever the host, so the low byte goes first.
void put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(Bytes& b, uint32_t v)
{
    put16(b, uint16_t(v));
    put16(b, uint16_t(v >> 16));
}

// Lays out the 14-byte file header, the information header, loose masks, palette and pixel data.
// It checks nothing, so it can also produce the inconsistent files the refusal cases need.
Bytes encode(const Bmp& bmp)
{
    Bytes header;
    put32(header, bmp.headerSize);
    put32(header, uint32_t(bmp.width));
    put32(header, uint32_t(bmp.height));
    // The format has a plane count here, which must be 1.
    put16(header, 1);
    put16(header, bmp.bitCount);
    put32(header, bmp.compression);
    put32(header, uint32_t(bmp.data.size()));
    put32(header, 2835);
    put32(header, 2835);
    put32(header, bmp.colorsUsed < 0 ? uint32_t(bmp.palette.size() / 4) : uint32_t(bmp.colorsUsed));
    put32(header, 0);
    // The masks occupy header bytes 40 to 55 and are appended even when the header is shorter.
    for (uint32_t mask : bmp.masks)
        put32(header, mask);
    // Sets the declared length: 40 cuts the masks off again, 108 pads with zeros, and 12 leaves
    // just the size, width and height.
    header.resize(bmp.headerSize);

    // Pixel data starts after everything else. A 24-bit file gives 14 + 40 = 54, an 8-bit one with
    // 256 entries 54 + 1024 = 1078.
    const uint32_t offset = uint32_t(14 + header.size() + bmp.masksAfterHeader.size() + bmp.palette.size());
    Bytes file{'B', 'M'};
    put32(file, uint32_t(offset + bmp.data.size()));
    put32(file, 0);
    put32(file, offset);
    for (const Bytes* part : std::initializer_list<const Bytes*>{&header, &bmp.masksAfterHeader, &bmp.palette, &bmp.data})
        file.insert(file.end(), part->begin(), part->end());
    return file;
}

// Entry i is R 10i, G 10i+1, B 10i+2, with a reserved byte of 0.
Bytes palette(int entries)
{
    Bytes b;
    for (int i = 0; i < entries; ++i) {
        // The byte wraps above entry 25: entry 255 gets 2550 mod 256 = 246. Indices 128 apart
        // share a colour.
        const uint8_t r = uint8_t(10 * i);
        b.insert(b.end(), {uint8_t(r + 2), uint8_t(r + 1), r, 0});
    }
    return b;
}

// The colour a decoder must return for palette(i): R, G, B order instead of the file's B, G, R,
// and alpha 255 although the reserved byte is 0.
Pixel entry(int i)
{
    const uint8_t r = uint8_t(10 * i);
    return {r, uint8_t(r + 1), uint8_t(r + 2), 255};
}

class BmpFiles : public ::testing::Test
{
protected:
    std::string write(const Bytes& bytes, const QString& name = QStringLiteral("test.bmp"))
    {
        const QString path = m_dir.filePath(name);
        // Opening for writing truncates, so cases that reuse the default name inherit no bytes
        // from a longer predecessor. The file is closed on return, before the path is loaded.
        QFile file(path);
        // ASSERT_TRUE would not compile here, as it needs a function returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return QFile::encodeName(path).toStdString();
    }

    // Regroups the flat R, G, B, A bytes into pixels. m_pixels must hold four bytes for each of
    // the m_pixelCount pixels.
    static std::vector<Pixel> pixels(const CBitmap& bitmap)
    {
        std::vector<Pixel> result(bitmap.m_pixelCount);
        for (size_t i = 0; i < result.size(); ++i)
            std::copy_n(&bitmap.m_pixels[i * 4], 4, result[i].begin());
        return result;
    }

    QTemporaryDir m_dir;
};

// The height here is the positive one Load must report, even where the file declares a negative
// height.
struct DecodeCase
{
    const char* name;
    Bmp bmp;
    int width;
    int height;
    std::vector<Pixel> expected; // in file row order
};

Bmp bitFields565(uint32_t headerSize)
{
    Bmp b;
    b.width = 4;
    b.bitCount = 16;
    b.compression = 3;
    b.headerSize = headerSize;
    // Four little-endian words: 0xF800, 0x07E0 and 0x001F fill one channel each, and 0x0841 holds
    // R 1, G 2, B 1.
    b.data = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x41, 0x08};
    // Either way the masks start at file offset 54. The difference is whether they count as
    // header, with an A mask behind them, or are followed directly by pixel data.
    if (headerSize >= 56) {
        b.masks[0] = 0xF800;
        b.masks[1] = 0x07E0;
        b.masks[2] = 0x001F;
    } else {
        put32(b.masksAfterHeader, 0xF800);
        put32(b.masksAfterHeader, 0x07E0);
        put32(b.masksAfterHeader, 0x001F);
    }
    return b;
}

std::vector<DecodeCase> decodeCases()
{
    std::vector<DecodeCase> cases;
    // Just names for palette entries 0 and 1, whose colours are (0, 1, 2) and (10, 11, 12).
    const Pixel black = entry(0), white = entry(1);
    {
        // Stride 4 for 5 pixels: the second row starts at byte 4.
        Bmp b{5, 2, 1};
        b.palette = palette(2);
        // The highest bit is the leftmost pixel: 10110 gives entries 1, 0, 1, 1, 0. Unused bits
        // and padding are set in places, so reading them as pixels would show up.
        b.data = {0b10110'000, 0xFF, 0xFF, 0xFF, 0b01001'111, 0, 0, 0};
        cases.push_back({"1 bit, 5 wide", b, 5, 2,
                         {white, black, white, white, black, black, white, black, black, white}});
    }
    {
        Bmp b{3, 1, 4};
        b.palette = palette(16);
        // Three pixels use the nibbles 1, F and 3; the leftover A must be dropped.
        b.data = {0x1F, 0x3A, 0, 0};
        cases.push_back({"4 bit, high nibble first", b, 3, 1, {entry(1), entry(15), entry(3)}});
    }
    {
        Bmp b{2, 2, 8};
        b.palette = palette(256);
        b.data = {5, 255, 0xEE, 0xEE, 0, 1, 0xEE, 0xEE};
        cases.push_back({"8 bit, rows padded", b, 2, 2, {entry(5), entry(255), entry(0), entry(1)}});
    }
    {
        Bmp b{3, 1, 16};
        // The words are 0x7C00, 0x03E0 and 0x801F. A full 5-bit channel becomes 31 * 8 = 248 here,
        // not 255.
        b.data = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x80, 0, 0};
        cases.push_back({"16 bit 5-5-5, top bit ignored", b, 3, 1,
                         {{248, 0, 0, 255}, {0, 248, 0, 255}, {0, 0, 248, 255}}});
    }
    // With bit fields the low bits are filled with ones: 1 in 5 bits gives 8 + 7 = 15, and 2 in 6
    // bits gives 8 + 3 = 11. A channel of 0 stays 0, and without an A mask alpha is 255.
    cases.push_back({"16 bit 5-6-5 bit fields, 108-byte header, no A mask", bitFields565(108), 4, 1,
                     {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {15, 11, 15, 255}}});
    {
        // The four bytes after the masks are pixel data, not an A mask.
        Bmp b = bitFields565(40);
        b.data = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
        cases.push_back({"16 bit bit fields, 40-byte header", b, 4, 1,
                         {{255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}});
    }
    {
        Bmp b{1, 1, 16, 3, 108};
        b.masks[0] = 0x0F00;
        b.masks[1] = 0x00F0;
        b.masks[2] = 0x000F;
        b.masks[3] = 0xF000;
        // The word 0x8F00 holds A 8 and R 15. Alpha widens like the colours: 8 * 16 + 15 = 143.
        b.data = {0x00, 0x8F, 0, 0};
        cases.push_back({"16 bit 4-4-4-4 with alpha", b, 1, 1, {{255, 0, 0, 143}}});
    }
    {
        Bmp b{2, 2, 24};
        // A row is 6 bytes of pixels plus 2 of padding, since rows are aligned to 4 bytes.
        b.data = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
        cases.push_back({"24 bit bottom-up", b, 2, 2,
                         {{3, 2, 1, 255}, {6, 5, 4, 255}, {9, 8, 7, 255}, {12, 11, 10, 255}}});
        // The sign of the height changes isTopDown() but not the pixels: rows stay in file order
        // and are not flipped.
        b.height = -2;
        cases.push_back({"24 bit top-down", b, 2, 2,
                         {{3, 2, 1, 255}, {6, 5, 4, 255}, {9, 8, 7, 255}, {12, 11, 10, 255}}});
    }
    {
        Bmp b{2, 1, 32};
        // The fourth bytes, 0 and 0x80, must not turn up as alpha when there are no masks.
        b.data = {1, 2, 3, 0, 4, 5, 6, 0x80};
        cases.push_back({"32 bit uncompressed is opaque", b, 2, 1, {{3, 2, 1, 255}, {6, 5, 4, 255}}});
    }
    {
        Bmp b{1, 1, 32, 3, 108};
        b.masks[0] = 0x00FF0000;
        b.masks[1] = 0x0000FF00;
        b.masks[2] = 0x000000FF;
        b.masks[3] = 0xFF000000;
        b.data = {1, 2, 3, 0x80};
        cases.push_back({"32 bit bit fields with alpha", b, 1, 1, {{3, 2, 1, 0x80}}});
    }
    {
        Bmp b{4, 1, 8, 1};
        b.palette = palette(256);
        // A run of three 5s, then the end marker 0, 1. The fourth pixel is never written and stays
        // fully transparent.
        b.data = {0x03, 0x05, 0x00, 0x01};
        cases.push_back({"RLE8 run", b, 4, 1, {entry(5), entry(5), entry(5), {0, 0, 0, 0}}});
    }
    {
        Bmp b{4, 3, 8, 1};
        b.palette = palette(256);
        // After the absolute run the position is (3, 1), so a delta of 0 across and 1 down leads
        // to (3, 2), the last pixel. The run of 2 there must be clipped, not wrapped or refused.
        b.data = {0x02, 0x01,                   // two of entry 1
                  0x00, 0x00,                   // end of line
                  0x00, 0x03, 2, 3, 4, 0x00,    // absolute run of 3, padded
                  0x00, 0x02, 0x00, 0x01,       // delta to (3, 2)
                  0x02, 0x06,                   // the second pixel falls outside
                  0x00, 0x01};
        const Pixel none{0, 0, 0, 0};
        cases.push_back({"RLE8 line end, absolute run, delta, clipping", b, 4, 3,
                         {entry(1), entry(1), none, none,
                          entry(2), entry(3), entry(4), none,
                          none, none, none, entry(6)}});
    }
    {
        // The table is 16 entries long, so 15 is the last usable index.
        Bmp b{2, 1, 4, 1};
        // Compression 1 at 4 bits per pixel still stores whole-byte indices, so a byte can exceed
        // the 16 entries.
        b.palette = palette(16);
        b.data = {0x01, 0x0F, 0x00, 0x01};
        cases.push_back({"RLE8 with a 16-entry table", b, 2, 1, {entry(15), {0, 0, 0, 0}}});
    }
    return cases;
}

TEST_F(BmpFiles, DecodesEveryKindToExactPixels)
{
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.Load(write(encode(c.bmp)).c_str()));
        EXPECT_EQ(bitmap.width(), c.width);
        EXPECT_EQ(bitmap.height(), c.height);
        EXPECT_EQ(bitmap.isTopDown(), c.bmp.height < 0);
        EXPECT_EQ(bitmap.m_pixelCount, uint32_t(c.width * c.height));
        EXPECT_EQ(bitmap.m_pixels.size(), size_t(c.width * c.height * 4));
        EXPECT_EQ(pixels(bitmap), c.expected);
    }
}

// A loadable base for the refusal cases, so that the one thing a case changes is what gets it
// refused. Two rows of 8 bytes make the 16 bytes of data.
Bmp valid24()
{
    Bmp b{2, 2, 24};
    b.data.assign(16, 0x40);
    return b;
}

// Cuts bytes off the end while the headers keep declaring the full size. The cut must not exceed
// the file's length, or the unsigned subtraction wraps.
Bytes truncated(const Bmp& bmp, size_t cut)
{
    Bytes bytes = encode(bmp);
    bytes.resize(bytes.size() - cut);
    return bytes;
}

TEST_F(BmpFiles, RefusesMalformedUnsupportedAndOversizedFiles)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Encodes at once from a copy, so a block can go on changing its Bmp and add further cases.
    auto add = [&](const char* name, Bmp b) { cases.push_back({name, encode(b)}); };

    Bytes notBm = encode(valid24());
    notBm[0] = 'P';
    cases.push_back({"not BM", notBm});
    cases.push_back({"only part of the file header", Bytes{'B', 'M', 0, 0, 0}});
    {
        Bmp b{2, 2, 8};
        b.palette = palette(256);
        // The 256 entries are present in the file; the declared count of 0 alone must cause the
        // refusal.
        b.colorsUsed = 0;
        b.data.assign(8, 0);
        add("8 bit declaring no colours", b);
    }
    {
        Bmp b = valid24();
        b.colorsUsed = 1;
        add("24 bit declaring colours", b);
    }
    {
        Bmp b{2, 1, 4, 2};
        b.palette = palette(16);
        b.data = {0x02, 0x12, 0x00, 0x01};
        add("RLE4", b);
    }
    {
        Bmp b = valid24();
        b.compression = 4;
        add("embedded JPEG", b);
    }
    {
        Bmp b = valid24();
        b.bitCount = 2;
        add("2 bits per pixel", b);
    }
    {
        Bmp b = valid24();
        b.compression = 3;
        add("bit fields at 24 bits", b);
    }
    {
        Bmp b = valid24();
        b.headerSize = 12;
        add("core header", b);
    }

    // The last row ends in 2 padding bytes, so cutting 3 also removes a byte of its last pixel.
    cases.push_back({"pixel rows cut short", truncated(valid24(), 3)});
    {
        Bmp b{2, 2, 8};
        b.palette = palette(256);
        b.data.assign(8, 0);
        Bytes bytes = encode(b);
        // Keeps both headers but just 100 of the 1024 palette bytes.
        bytes.resize(14 + 40 + 100);
        cases.push_back({"colour table cut short", bytes});
    }
    {
        Bytes bytes = encode(valid24());
        bytes.resize(30);
        cases.push_back({"information header cut short", bytes});
    }
    {
        Bmp b{4, 1, 8, 1};
        b.palette = palette(256);
        // The run itself is complete; the missing end marker is what must be refused.
        b.data = {0x03, 0x05};
        add("RLE8 without end of bitmap", b);
        b.data = {0x00, 0x05, 1, 2};
        add("RLE8 absolute run cut short", b);
        b.data = {0x00, 0x02, 0x01};
        add("RLE8 delta cut short", b);
    }
    {
        Bmp b{2, 1, 4, 1};
        b.palette = palette(16);
        b.data = {0x01, 0x10, 0x00, 0x01};
        add("RLE8 run index past a 16-entry table", b);
        // The bad index 16 sits between two good ones, so each index of an absolute run has to be
        // checked.
        b.data = {0x00, 0x03, 1, 16, 2, 0, 0x00, 0x01};
        add("RLE8 absolute index past a 16-entry table", b);
    }

    // Besides zero, negative widths and sides that are too long, these target integer limits:
    // INT_MIN has no positive int counterpart, and 32768 * 32768 pixels of 4 bytes make 2^32,
    // which wraps to 0 in 32 bits.
    const std::vector<std::pair<int32_t, int32_t>> sizes{
        {0, 2}, {2, 0}, {INT_MIN, 1}, {1, INT_MIN}, {40000, 1}, {1, -40000},
        {20000, 20000}, {65535, 65535}, {-32768, 32768}};
    for (auto [w, h] : sizes) {
        Bmp b = valid24();
        b.width = w;
        b.height = h;
        cases.push_back({"bad size", encode(b)});
    }
    {
        // A legal size whose rows the file does not hold: refused before allocating.
        Bmp b = valid24();
        b.width = 16384;
        b.height = -16384;
        add("large size in a tiny file", b);
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBitmap bitmap;
        EXPECT_FALSE(bitmap.Load(write(c.bytes).c_str()));
        // A refusal must leave the object empty, with no partly decoded pixels or sizes.
        EXPECT_TRUE(bitmap.m_pixels.empty());
        EXPECT_EQ(bitmap.m_pixelCount, 0u);
        EXPECT_EQ(bitmap.width(), 0);
    }
}

TEST_F(BmpFiles, MissingFileIsRefused)
{
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.Load(QFile::encodeName(m_dir.filePath("absent.bmp")).constData()));
}

TEST_F(BmpFiles, ReadsNonAsciiFileNames)
{
    CBitmap bitmap;
    // Load takes a byte path, so it must read the name in the encoding that QFile::encodeName
    // wrote.
    EXPECT_TRUE(bitmap.Load(write(encode(valid24()), QString::fromUtf8("bild-é-图.bmp")).c_str()));
    EXPECT_EQ(bitmap.m_pixelCount, 4u);
}

TEST_F(BmpFiles, LaterLoadReplacesOrClearsTheEarlierOne)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(write(encode(valid24()), "a.bmp").c_str()));
    Bmp small{1, 1, 24};
    small.data = {9, 8, 7, 0};
    // Going from 4 pixels to 1 shows that nothing of the larger image remains.
    ASSERT_TRUE(bitmap.Load(write(encode(small), "b.bmp").c_str()));
    EXPECT_EQ(bitmap.m_pixelCount, 1u);
    EXPECT_EQ(pixels(bitmap), (std::vector<Pixel>{{7, 8, 9, 255}}));

    // The one byte cut is padding, and the pixel itself is intact, yet the row counts as
    // incomplete. The failed load must also drop the image loaded before it.
    EXPECT_FALSE(bitmap.Load(write(truncated(small, 1), "c.bmp").c_str()));
    EXPECT_EQ(bitmap.m_pixelCount, 0u);
    EXPECT_TRUE(bitmap.m_pixels.empty());
}

} // namespace
