/*
 * Tells whether a file changed by comparing what stat says of it now with a stamp taken earlier.
 */
#include "app/fileStamp.h"

#include <QFile>

#include <sys/stat.h>

FileStamp FileStamp::of(const QString& path)
{
    FileStamp stamp;
    struct stat info;
    // A stat that fails for whatever reason counts as no file.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = std::uint64_t(info.st_dev);
    stamp.inode = std::uint64_t(info.st_ino);
    stamp.size = std::int64_t(info.st_size);
    // 5 s and 20 ns give 5000000020.
    stamp.modifiedNs = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    if (exists != other.exists)
        return false;
    // Two absent files are equal, whatever the other fields hold.
    if (!exists)
        return true;
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs;
}

bool fileChangedSince(const QString& path, const FileStamp& remembered)
{
    if (!remembered.exists)
        return false;
    FileStamp now = FileStamp::of(path);
    return now.exists && now != remembered;
}
