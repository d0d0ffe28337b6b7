#ifndef HOSTILEIMAGES_H
#define HOSTILEIMAGES_H

// Tiny image files whose headers declare huge pictures.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace hostileImages {

inline void appendBigEndian(QByteArray& bytes, uint32_t v)
{
    char b[4];
    qToBigEndian(v, b);
    bytes.append(b, 4);
}

inline void appendLittleEndian(QByteArray& bytes, uint32_t v, int size)
{
    for (int i = 0; i < size; i++)
        bytes.append(char((v >> (8 * i)) & 0xFF));
}

inline uint32_t crc32(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    appendBigEndian(png, uint32_t(data.size()));
    const QByteArray body = QByteArray(type) + data;
    png += body;
    appendBigEndian(png, crc32(body));
}

// A PNG of width × height RGBA pixels whose image data is an empty stream:
// the header is whole, the picture never comes.
inline QByteArray png(uint32_t width, uint32_t height)
{
    QByteArray header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += QByteArray::fromHex("0806000000"); // 8 bits, RGBA, no interlace
    QByteArray png = QByteArray::fromHex("89504E470D0A1A0A");
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", QByteArray::fromHex("789C030000000001")); // zlib of nothing
    appendChunk(png, "IEND", QByteArray());
    return png;
}

// A run-length coded 8-bit BMP of width × height whose only code ends the
// bitmap: a valid file of about 1 KB whatever the size it declares.
inline QByteArray rle8Bitmap(uint32_t width, uint32_t height)
{
    const uint32_t pixelsAt = 14 + 40 + 256 * 4;
    const QByteArray codes = QByteArray::fromHex("0001");
    QByteArray bmp("BM");
    appendLittleEndian(bmp, pixelsAt + uint32_t(codes.size()), 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, pixelsAt, 4);
    appendLittleEndian(bmp, 40, 4);
    appendLittleEndian(bmp, width, 4);
    appendLittleEndian(bmp, height, 4);
    appendLittleEndian(bmp, 1, 2);   // planes
    appendLittleEndian(bmp, 8, 2);   // bits per pixel
    appendLittleEndian(bmp, 1, 4);   // RLE8
    appendLittleEndian(bmp, uint32_t(codes.size()), 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, 256, 4); // colours used
    appendLittleEndian(bmp, 0, 4);
    bmp += QByteArray(256 * 4, '\0');
    return bmp + codes;
}

} // namespace hostileImages

#endif
