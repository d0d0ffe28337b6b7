#ifndef FILESTAMP_H
#define FILESTAMP_H

#include <QString>

#include <cstdint>

// What kelp last saw of a file it read or wrote: enough to tell, before
// replacing it, whether another program (or another window) wrote it since.
// A file replaced by rename gets a new inode, one rewritten in place a new
// modification time or size, so the four together catch both kinds of writer.
// Links are followed: the stamp is of the file a link names.
struct FileStamp
{
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;

    static FileStamp of(const QString& path);

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// Whether the file at path is not the one remembered: true only when both the
// remembered stamp and the file exist and differ. A file never seen (nothing
// remembered) or gone since is no one else's newer version.
bool fileChangedSince(const QString& path, const FileStamp& remembered);

#endif
