#ifndef KEPTSAMPLERIMAGES_H
#define KEPTSAMPLERIMAGES_H

#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

struct imagePixelInfo;

// The most pixels the decoded files kept between sampler analyses may have
// together: one 4096 x 4096 picture (64 MiB of pixels).
constexpr int64_t g_maxKeptSamplerImagePixels = int64_t(1) << 24;

// What tells one version of a file from another without reading it: where it
// lies on disk, its size, and when its data and its status last changed.
struct ImageFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    bool operator==(const ImageFileStamp& other) const;
    bool operator!=(const ImageFileStamp& other) const { return !(*this == other); }
};

// The stamp of the file path names now; false when there is none to read.
bool stampOfFile(const QString& path, ImageFileStamp& stamp);

// The wall clock from the epoch, as file stamps count it.
int64_t wallClockNs();

// Decoded image files kept from one sampler analysis to the next, so that
// analysing an unchanged file again does not decode it again. A file counts
// as unchanged while its stamp is the one read before it was decoded. A file
// changed shortly before its decoding began is not kept: a second change
// within the same tick of its file system's clock (two seconds on the
// coarsest) would leave its stamp as it was. At most
// g_maxKeptSamplerImagePixels pixels are kept, the files used longest ago
// given up first; kept pixels count against the images held at once
// (imageDecoding.h). Any thread may use it.
class KeptSamplerImages
{
public:
    // The decoded file, when it is kept with this stamp; a file kept with
    // another stamp is given up.
    std::shared_ptr<const imagePixelInfo> find(const QString& file, const ImageFileStamp& stamp);
    // Keeps a file decoded from the version with this stamp, the decoding
    // having begun at decodingBeganNs (wallClockNs), unless the file is too
    // large or changed too shortly before.
    void keep(const std::shared_ptr<const imagePixelInfo>& image, const ImageFileStamp& stamp, int64_t decodingBeganNs);
    void clear();
    // The pixels kept now.
    int64_t pixels() const;
    // How long before its decoding a file must have last changed to be kept:
    // 2 s unless a test sets another time.
    int64_t settlingTime() const;
    void setSettlingTime(int64_t ns);

private:
    struct Entry {
        std::shared_ptr<const imagePixelInfo> image;
        ImageFileStamp stamp;
    };
    // Gives up entries, least recently used first, until at most budget pixels are kept.
    void giveUpBeyond(int64_t budget);
    void forget(std::list<Entry>::iterator entry);

    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // most recently used first
    int64_t m_pixels = 0;
    int64_t m_settlingNs = int64_t(2) * 1000 * 1000 * 1000;
};

// The files kept for the analyses of every sampler of the process.
KeptSamplerImages& keptSamplerImages();

#endif
