#ifndef IMAGEDECODING_H
#define IMAGEDECODING_H

// Image files decoded into R, G, B, A bytes per pixel, for the texture cache
// and the sampler alike. A header can declare any size, and a few bytes of a
// compressed file can validly cover it, so the size is checked against two
// caps before any pixel is allocated.

#include <QString>

#include <cstdint>
#include <vector>

// The most pixels one image may decode to: 8192 x 8192 (256 MiB of pixels).
constexpr int64_t g_maxImagePixels = int64_t(1) << 26;
// The most pixels the decoded images of the process may hold at once: four
// images at the cap above (1 GiB of pixels).
constexpr int64_t g_maxHeldImagePixels = int64_t(1) << 28;

enum class ImageRows { TopFirst, BottomFirst };

// Pixels decoded from an image file. While it lives its pixels count against
// g_maxHeldImagePixels.
class DecodedImage
{
public:
    DecodedImage() = default;
    ~DecodedImage();
    DecodedImage(DecodedImage&& other) noexcept;
    DecodedImage& operator=(DecodedImage&& other) noexcept;
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // width × height × 4 bytes R, G, B, A, in the row order asked for.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    bool isNull() const { return m_pixels.empty(); }

private:
    friend bool decodeImageFile(const QString&, ImageRows, DecodedImage&, QString&);

    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
    int64_t m_heldPixels = 0; // counted against the process's cap
};

// Decodes path into image: ".bmp" and ".BMP" files with the BMP reader, any
// other with the toolkit's readers. False leaves image empty; refusal then
// says why when a cap refused the file, and is empty when it was unreadable.
bool decodeImageFile(const QString& path, ImageRows rows, DecodedImage& image, QString& refusal);

// The pixels the decoded images of the process hold now.
int64_t heldImagePixels();

#endif
