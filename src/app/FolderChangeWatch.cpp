#include "app/FolderChangeWatch.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

#ifdef Q_OS_LINUX

namespace {

// Local file systems, whose every change goes through this kernel's reports.
// Others (NFS, SMB, FUSE, ...) can change under it unseen.
bool reportsEveryChange(const char* path)
{
    struct statfs info;
    if (::statfs(path, &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

constexpr uint32_t s_changeEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE
                                    | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FolderChangeWatch::~FolderChangeWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FolderChangeWatch::restart()
{
    // A new instance drops every old watch and every report still queued.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_trusted = m_fd >= 0;
    m_changed = false;
}

void FolderChangeWatch::watchFolder(const QByteArray& path)
{
    if (!m_trusted)
        return;
    if (!reportsEveryChange(path.constData()) || ::inotify_add_watch(m_fd, path.constData(), s_changeEvents) < 0)
        m_trusted = false;
}

bool FolderChangeWatch::mayHaveChanged()
{
    if (!m_trusted || m_changed)
        return true;
    // Any report at all, even an overflowed queue, is a change; what changed is the scan's to find.
    alignas(struct inotify_event) char buffer[4096];
    const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
    if (got > 0)
        m_changed = true;
    else if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        m_trusted = false;
    return !m_trusted || m_changed;
}

#else

FolderChangeWatch::~FolderChangeWatch() = default;
void FolderChangeWatch::restart() {}
void FolderChangeWatch::watchFolder(const QByteArray&) {}
bool FolderChangeWatch::mayHaveChanged()
{
    return true;
}

#endif
