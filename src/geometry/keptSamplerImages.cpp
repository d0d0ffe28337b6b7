/*
 * Keeps decoded images in a list ordered by last use, found by path and checked against a stat
 * stamp. The stamp and the clock have to be read before decoding starts; keep then stores the
 * result under them, and a later find returns it while the stamp still matches. One mutex guards
 * the list, the settling time and m_pixels, which stays equal to the sum over the entries.
 */
#include "geometry/keptSamplerImages.h"

#include "geometry/samplerBuffers.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace {

int64_t nanoseconds(const timespec& t)
{
    return int64_t(t.tv_sec) * 1000 * 1000 * 1000 + t.tv_nsec;
}

int64_t pixelsOf(const imagePixelInfo& image)
{
    return int64_t(image.width) * image.height;
}

} // namespace

// The status change time also catches a file rewritten with its modification time set back,
// because setting that time updates the status time.
bool ImageFileStamp::operator==(const ImageFileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs
           && changedNs == other.changedNs;
}

bool stampOfFile(const QString& path, ImageFileStamp& stamp)
{
    // stat follows symbolic links, so the stamp is that of the target. On failure stamp is left
    // untouched.
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    stamp.device = uint64_t(status.st_dev);
    stamp.inode = uint64_t(status.st_ino);
    stamp.size = int64_t(status.st_size);
    stamp.modifiedNs = nanoseconds(status.st_mtim);
    stamp.changedNs = nanoseconds(status.st_ctim);
    return true;
}

int64_t wallClockNs()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

std::shared_ptr<const imagePixelInfo> KeptSamplerImages::find(const QString& file, const ImageFileStamp& stamp)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& entry) { return entry.image->file == file; });
    if (it == m_entries.end())
        return nullptr;
    if (it->stamp != stamp) {
        // Invalidates it, so nothing may use the iterator afterwards.
        forget(it);
        return nullptr;
    }
    // Relinks the node at the front without copying it; the iterator stays valid for the return.
    m_entries.splice(m_entries.begin(), m_entries, it);
    return it->image;
}

void KeptSamplerImages::keep(const std::shared_ptr<const imagePixelInfo>& image, const ImageFileStamp& stamp,
                             int64_t decodingBeganNs)
{
    const int64_t pixels = pixelsOf(*image);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // With 2 s of settling and decoding begun at 10 s, a file last changed at 8 s is kept and one
    // changed at 8.5 s is not. The lock is already held because m_settlingNs can be changed by
    // another thread.
    if (pixels > g_maxKeptSamplerImagePixels
        || std::max(stamp.modifiedNs, stamp.changedNs) > decodingBeganNs - m_settlingNs)
        return;
    // Dropping the earlier entry first keeps each path in the list once and its pixels out of the
    // budget.
    const auto earlier = std::find_if(m_entries.begin(), m_entries.end(),
                                      [&](const Entry& entry) { return entry.image->file == image->file; });
    if (earlier != m_entries.end())
        forget(earlier);
    // Not negative, as larger images returned above. A 2048 x 2048 image (4194304 pixels) leaves
    // 12582912 of the 16777216 for the others.
    giveUpBeyond(g_maxKeptSamplerImagePixels - pixels);
    m_entries.push_front({image, stamp});
    m_pixels += pixels;
}

void KeptSamplerImages::clear()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Images still shared with callers live on until those release them.
    m_entries.clear();
    m_pixels = 0;
}

int64_t KeptSamplerImages::pixels() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_pixels;
}

int64_t KeptSamplerImages::settlingTime() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_settlingNs;
}

void KeptSamplerImages::setSettlingTime(int64_t ns)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_settlingNs = ns;
}

// Call with m_mutex held; the mutex is not recursive, so neither this nor forget locks it.
void KeptSamplerImages::giveUpBeyond(int64_t budget)
{
    while (m_pixels > budget && !m_entries.empty())
        forget(std::prev(m_entries.end()));
}

void KeptSamplerImages::forget(std::list<Entry>::iterator entry)
{
    // Must come before the erase, which destroys the entry being read.
    m_pixels -= pixelsOf(*entry->image);
    m_entries.erase(entry);
}

KeptSamplerImages& keptSamplerImages()
{
    static KeptSamplerImages s_kept;
    return s_kept;
}
