#include "app/util.h"

#include "app/Log.h"
#include "app/backupFiles.h"
#include "app/fittingFileName.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <poll.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool renameExistingFileAppendModifiedTime(QString path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        g_log.log(LL_WARNING, QObject::tr("Failed to rename file '%1': it does not exist").arg(path));
        return false;
    }
    // A copy of the same second (a log rotated twice within one) is kept as
    // it is: this one takes the next free second. QFile::rename never
    // replaces an existing file, so a copy made meanwhile is kept too.
    QDateTime stamp = info.lastModified();
    for (int attempt = 0; attempt < 100; ++attempt, stamp = stamp.addSecs(1)) {
        const QString newPath = info.dir().filePath(timeStampedFileName(info, stamp));
        if (QFileInfo::exists(newPath))
            continue;
        if (QFile::rename(path, newPath)) {
            g_log.log(LL_DEBUG, QObject::tr("Renamed file '%1' to '%2'").arg(path, newPath));
            return true;
        }
        break;
    }
    g_log.log(LL_WARNING, QObject::tr("Failed to rename file '%1' to a time-stamped name").arg(path));
    return false;
}

QFileInfoList timeStampedSiblingsOfFile(QString path)
{
    const QFileInfo info(path);
    // Base name and suffix are plain text, whatever characters they hold.
    const QRegularExpression sibling(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.completeBaseName()) + QStringLiteral("-[0-9]{6}-[0-9]{6}\\.")
        + QRegularExpression::escape(info.suffix())));
    QFileInfoList siblings;
    for (const QFileInfo& entry : info.dir().entryInfoList(QDir::Files, QDir::Time))
        if (entry.fileName() != info.fileName() && sibling.match(entry.fileName()).hasMatch())
            siblings << entry;
    return siblings;
}

void deleteExtraSiblingsOfFile(QString path, int keep, const QString& spared)
{
    const QDir dir = QFileInfo(path).dir();
    const QFileInfoList siblings = timeStampedSiblingsOfFile(path);
    const bool sparing = keep > 0 && std::any_of(siblings.begin(), siblings.end(), [&](const QFileInfo& sibling) {
                             return sibling.fileName() == spared;
                         });
    QStringList doomed;
    int kept = sparing ? 1 : 0;
    for (const QFileInfo& sibling : siblings) {
        const QString name = sibling.fileName();
        if (sparing && name == spared)
            continue;
        if (kept < keep)
            ++kept;
        else
            doomed << name;
    }

    for (const QString& name : doomed) {
        if (QFile::remove(dir.filePath(name)))
            g_log.log(LL_DEBUG, QObject::tr("Deleting file '%1/%2'").arg(dir.path(), name));
        else
            g_log.log(LL_WARNING, QObject::tr("Failed to delete file '%1/%2'").arg(dir.path(), name));
    }
}

QString fileWrittenFor(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? path : file.filePath();
}

namespace {

// Why target may not be written: a folder is no file, a file that may not be
// written is the owner's wish to keep it as it is, and a name longer than the
// system takes would fail only once the text is written.
QString refusalToReplace(const QString& target)
{
    const QFileInfo file(target);
    // Links that go round lead to no file: replacing the link would lose it.
    if (file.isSymLink())
        return qt_error_string(ELOOP);
    if (QFile::encodeName(file.fileName()).size() > maxFileNameBytes(file.absolutePath()))
        return qt_error_string(ENAMETOOLONG);
    if (file.isDir())
        return qt_error_string(EISDIR);
    // The system lets root write any file: a file its owner may not write
    // is kept for root too, as for everyone else.
    if (file.exists() && (!file.isWritable() || (::geteuid() == 0 && !(file.permissions() & QFile::WriteOwner))))
        return qt_error_string(EACCES);
    return QString();
}

QString randomLetters(int count)
{
    static const char s_letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString letters;
    for (int i = 0; i < count; ++i)
        letters += QLatin1Char(s_letters[QRandomGenerator::global()->bounded(int(sizeof(s_letters) - 1))]);
    return letters;
}

// A temporary file's name beside target: hidden, then target's name, the
// mark and six letters of its own. The mark keeps a user's own hidden files
// (".scene.kelp.backup") out of the names that a later write removes.
const QLatin1String s_temporaryMark(".kelp-temp-");
constexpr int s_temporaryLetters = 6;

QString temporaryName(const QFileInfo& target, const QString& letters, int limit)
{
    return fittingFileName(QLatin1Char('.') + target.fileName(), s_temporaryMark + letters, limit);
}

// Whether fd, just made under systemName, is now this process's to use: locked
// by it and still what that name names (another write's clean-up may take
// it between its making and its locking), or on a file system without locks.
bool heldAsNamed(int fd, const QByteArray& systemName)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK;
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(systemName.constData(), &named) == 0 && held.st_ino == named.st_ino
        && held.st_dev == named.st_dev;
}

// A new, empty file beside target, open for writing, named name: one that no
// other file has (another writer's temporary file included) and that fits
// the folder however long target's name is. Until it replaces an existing
// target it is its owner's alone, then it takes that file's permissions; for
// a new target it has the usual ones. It is locked (flock) while open: a
// temporary file nobody holds is one a killed write left, and
// removeAbandonedTemporaries takes it away. False with the system's reason.
bool openTemporaryBeside(const QString& target, QFile& temp, QString& name, QString& reason)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const int limit = maxFileNameBytes(folder);
    struct stat replaced {};
    const bool replaces = ::stat(QFile::encodeName(target).constData(), &replaced) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QDir(folder).filePath(temporaryName(info, randomLetters(s_temporaryLetters), limit));
        const QByteArray systemName = QFile::encodeName(name);
        const int fd = ::open(systemName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replaces ? 0600 : 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            reason = qt_error_string(errno);
            return false;
        }
        // Another write's clean-up may hold the file between its making and
        // its locking, and remove it: then this write takes another name. A
        // file system without locks has none to offer either, and no
        // clean-up removes anything from it.
        if (!heldAsNamed(fd, systemName)) {
            ::close(fd);
            continue;
        }
        if ((replaces && ::fchmod(fd, replaced.st_mode & 07777) != 0)
            || !temp.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            reason = qt_error_string(errno);
            ::close(fd);
            ::unlink(systemName.constData());
            return false;
        }
        return true;
    }
    reason = qt_error_string(EEXIST);
    return false;
}

// Removes the temporary files and folders (TemporaryFolderBeside) of
// target's naming that nothing holds: those that writes killed before their
// end left beside it. One held by a write running now, in this process or
// another, or that cannot be locked (another user's, a file system without
// locks), stays. The folder's names are read as they are, nothing asked of
// the others: a folder of many files (a sampler's frames) costs little more
// per write.
void removeAbandonedTemporaries(const QString& target)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    QString head = temporaryName(info, QString(s_temporaryLetters, QLatin1Char('x')), maxFileNameBytes(folder));
    head.chop(s_temporaryLetters);
    const QByteArray systemHead = QFile::encodeName(head);
    const auto ours = [&](const char* name) {
        const size_t length = std::strlen(name);
        if (length != size_t(systemHead.size()) + s_temporaryLetters
            || std::memcmp(name, systemHead.constData(), size_t(systemHead.size())) != 0)
            return false;
        for (size_t i = size_t(systemHead.size()); i < length; ++i) {
            const char c = name[i];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return false;
        }
        return true;
    };
    const QByteArray systemFolder = QFile::encodeName(folder);
    DIR* dir = ::opendir(systemFolder.constData());
    if (!dir)
        return;
    QList<QByteArray> found;
    while (const dirent* entry = ::readdir(dir))
        if ((entry->d_type == DT_REG || entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN)
            && ours(entry->d_name))
            found << systemFolder + '/' + entry->d_name;
    ::closedir(dir);
    for (const QByteArray& name : found) {
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && (S_ISREG(held.st_mode) || S_ISDIR(held.st_mode))
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(name.constData(), &named) == 0
            && held.st_ino == named.st_ino && held.st_dev == named.st_dev
            && (S_ISDIR(held.st_mode) ? QDir(QFile::decodeName(name)).removeRecursively()
                                      : ::unlink(name.constData()) == 0))
            g_log.log(LL_DEBUG,
                      QObject::tr("Removed '%1', left by a write that did not end").arg(QFile::decodeName(name)));
        ::close(fd);
    }
}

// A target that is there and is no regular file (a pipe, a device, a
// socket; through links): written into as a shell's ">" does, never
// replaced (a descriptor of this process, descriptorNamedBy, is written
// into as it stands before this is asked). The path given is opened, so that the
// system follows links its own way (/proc/self/fd/1 to a pipe).
bool isWrittenInto(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode)
           && !S_ISDIR(info.st_mode);
}

// A broken pipe is a write that failed, not the end of the process: the
// signal is held back on this thread while this lives, and one it raised is
// taken away.
class BrokenPipeHeldBack
{
public:
    BrokenPipeHeldBack()
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe, &m_old);
    }
    ~BrokenPipeHeldBack()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!m_wasPending && sigismember(&pending, SIGPIPE) == 1) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec now{0, 0};
            while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    BrokenPipeHeldBack(const BrokenPipeHeldBack&) = delete;
    BrokenPipeHeldBack& operator=(const BrokenPipeHeldBack&) = delete;

private:
    sigset_t m_old;
    bool m_wasPending = false;
};

// How a write into a target isWrittenInto takes went.
enum class WrittenInto {
    Written,
    GivenUp,     // by the text's writer
    NotOpened,   // reason says why
    NotWritten,  // reason says why
    Replaceable, // a regular file now: the atomic write's
};

// Writes the text into fd, open for writing and blocking or not, from where
// it stands.
WrittenInto writeIntoOpen(int fd, const std::function<bool(const FilePieceWriter& piece)>& write, QString& reason)
{
    BrokenPipeHeldBack heldBack;
    const FilePieceWriter piece = [&](const char* text, size_t size) {
        size_t written = 0;
        while (reason.isEmpty() && written < size) {
            const ssize_t count = ::write(fd, text + written, size - written);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, -1) < 0 && errno != EINTR)
                    reason = qt_error_string(errno);
                continue;
            }
            if (count <= 0)
                reason = qt_error_string(count < 0 ? errno : EIO);
            else
                written += size_t(count);
        }
        return reason.isEmpty();
    };
    const bool given = write(piece);
    if (!reason.isEmpty())
        return WrittenInto::NotWritten;
    return given ? WrittenInto::Written : WrittenInto::GivenUp;
}

bool isWritableDescriptor(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// Writes into a descriptor of this process as it stands: its offset and its
// append flag are the shell's, and it stays open.
WrittenInto writeIntoDescriptor(int fd, const std::function<bool(const FilePieceWriter& piece)>& write,
                                QString& reason)
{
    if (!isWritableDescriptor(fd)) {
        reason = qt_error_string(EBADF);
        return WrittenInto::NotOpened;
    }
    return writeIntoOpen(fd, write, reason);
}

// Writes into a target isWrittenInto takes. A pipe no program reads from is
// refused at once (the window would wait for ever).
WrittenInto writeInto(const QString& path, const std::function<bool(const FilePieceWriter& piece)>& write,
                      QString& reason)
{
    const QByteArray systemName = QFile::encodeName(path);
    const int fd = ::open(systemName.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0) {
        const int error = errno;
        reason = error == ENXIO && ::stat(systemName.constData(), &info) == 0 && S_ISFIFO(info.st_mode)
                     ? QObject::tr("no program reads from the pipe")
                     : qt_error_string(error);
        return WrittenInto::NotOpened;
    }
    if (::fstat(fd, &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return WrittenInto::Replaceable;
    }
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        reason = qt_error_string(errno);
        ::close(fd);
        return WrittenInto::NotOpened;
    }
    const WrittenInto written = writeIntoOpen(fd, write, reason);
    if (::close(fd) != 0 && reason.isEmpty()) {
        reason = qt_error_string(errno);
        return WrittenInto::NotWritten;
    }
    return written;
}

// /proc/<pid>/fd and /proc/<pid>/task/<tid>/fd of this process, links
// followed (/proc/self, /proc/thread-self, /dev/fd lead there).
bool isOwnDescriptorFolder(const QString& folder)
{
    static const QString s_own = QStringLiteral("/proc/%1").arg(::getpid());
    if (folder == s_own + QStringLiteral("/fd"))
        return true;
    static const QRegularExpression s_task(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(s_own) + QStringLiteral("/task/[0-9]+/fd")));
    return s_task.match(folder).hasMatch();
}

} // namespace

int descriptorNamedBy(const QString& path)
{
    if (path.isEmpty())
        return -1;
    QString name = QFileInfo(path).absoluteFilePath();
    // Followed link by link: the descriptor's own link leads to what it
    // holds (a file, "pipe:[...]"), which is not where the name points.
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo file(name);
        if (isOwnDescriptorFolder(QFileInfo(file.absolutePath()).canonicalFilePath())) {
            bool number = false;
            const int fd = file.fileName().toInt(&number);
            return number && fd >= 0 && file.fileName().at(0).isDigit() ? fd : -1;
        }
        if (!file.isSymLink())
            return -1;
        name = file.symLinkTarget();
    }
    return -1;
}

QString folderOfWrittenFile(const QString& path, const QString& unknownFolder)
{
    const int fd = descriptorNamedBy(path);
    if (fd < 0)
        return QFileInfo(path).path();
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode))
        return unknownFolder;
    // The name the system keeps for the descriptor; it only counts while it
    // still leads to that file (not once it was removed or renamed).
    char name[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t size = ::readlink(link.constData(), name, sizeof name - 1);
    if (size <= 0 || size >= ssize_t(sizeof name) - 1 || name[0] != '/')
        return unknownFolder;
    name[size] = '\0';
    struct stat named {};
    if (::stat(name, &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino)
        return unknownFolder;
    return QFileInfo(QFile::decodeName(name)).path();
}

namespace {

void removeTemporary(QFile& temp, const QString& name)
{
    temp.close();
    ::unlink(QFile::encodeName(name).constData());
}

} // namespace

bool writeFileAtomically(QString path, const std::string& text, int failureLevel, QString* failure)
{
    return writeFileAtomically(
        path, [&text](const FilePieceWriter& piece) { return piece(text.data(), text.size()); }, failureLevel,
        failure);
}

bool canWriteFileAtomically(QString path)
{
    const int fd = descriptorNamedBy(path);
    if (fd >= 0)
        return isWritableDescriptor(fd);
    if (isWrittenInto(path))
        return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
    const QString target = fileWrittenFor(path);
    QFile temp;
    QString name;
    QString reason = refusalToReplace(target);
    if (!reason.isEmpty() || !openTemporaryBeside(target, temp, name, reason))
        return false;
    removeTemporary(temp, name);
    return true;
}

bool writeFileAtomically(QString path, const std::function<bool(const FilePieceWriter& piece)>& write, int failureLevel,
                         QString* failure)
{
    const auto fail = [&](const QString& message) {
        g_log.log(failureLevel, message);
        if (failure)
            *failure = message;
        return false;
    };
    const int descriptor = descriptorNamedBy(path);
    if (descriptor >= 0 || isWrittenInto(path)) {
        QString reason;
        switch (descriptor >= 0 ? writeIntoDescriptor(descriptor, write, reason) : writeInto(path, write, reason)) {
        case WrittenInto::Written:
            return true;
        case WrittenInto::GivenUp:
            return false;
        case WrittenInto::NotOpened:
            return fail(QObject::tr("Could not open file '%1' for writing: %2").arg(path, reason));
        case WrittenInto::NotWritten:
            return fail(QObject::tr("Could not write file '%1': %2").arg(path, reason));
        case WrittenInto::Replaceable:
            break;
        }
    }
    const QString target = fileWrittenFor(path);
    QFile temp;
    QString temporary;
    QString reason = refusalToReplace(target);
    if (!reason.isEmpty() || !openTemporaryBeside(target, temp, temporary, reason))
        return fail(QObject::tr("Could not open file '%1' for writing: %2").arg(path, reason));
    // The temporary file replaces the old one only once every piece is
    // written and on the disk. A short write is retried for the rest, which
    // either goes on or fails with its reason.
    const FilePieceWriter piece = [&](const char* text, size_t size) {
        qint64 written = 0;
        while (reason.isEmpty() && written < qint64(size)) {
            const qint64 count = temp.write(text + written, qint64(size) - written);
            if (count <= 0)
                reason = temp.errorString();
            else
                written += count;
        }
        return reason.isEmpty();
    };
    const bool given = write(piece);
    if (!given && reason.isEmpty()) {
        removeTemporary(temp, temporary);
        return false;
    }
    if (reason.isEmpty() && ::fsync(temp.handle()) != 0)
        reason = qt_error_string(errno);
    if (reason.isEmpty()) {
        temp.close();
        if (temp.error() != QFileDevice::NoError)
            reason = temp.errorString();
    }
    if (reason.isEmpty()
        && ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        reason = qt_error_string(errno);
    if (!reason.isEmpty()) {
        removeTemporary(temp, temporary);
        return fail(QObject::tr("Could not write file '%1': %2").arg(path, reason));
    }
    removeAbandonedTemporaries(target);
    return true;
}

QString unusedFileName(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString base = info.completeBaseName();
    int digits = 0;
    while (digits < base.size() && digits < 9 && base.at(base.size() - 1 - digits).isDigit())
        ++digits;
    int number = digits > 0 ? base.rightRef(digits).toInt() : 1;
    base.chop(digits);
    QString candidate;
    do
        candidate = info.dir().filePath(base + QString::number(++number) + suffix);
    while (QFileInfo::exists(candidate));
    return candidate;
}

QString withDefaultSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + suffix;
}

QString resolvedFilename(QString documentFile, std::string name)
{
    QString resolved = QString::fromStdString(name);
    if (QDir::isRelativePath(resolved)) {
        // No document means the current folder, never the file system's root.
        const QString folder = documentFile.isEmpty() ? QStringLiteral(".") : QFileInfo(documentFile).path();
        resolved = folder + QLatin1Char('/') + resolved;
    }
    return QDir::cleanPath(resolved);
}

TemporaryFolderBeside::TemporaryFolderBeside(const QString& path)
{
    const QFileInfo target(fileWrittenFor(path));
    const QString folder = target.absolutePath();
    const int limit = maxFileNameBytes(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QDir(folder).filePath(temporaryName(target, randomLetters(s_temporaryLetters), limit));
        const QByteArray systemName = QFile::encodeName(name);
        if (::mkdir(systemName.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            m_failure = qt_error_string(errno);
            return;
        }
        // As for a temporary file (openTemporaryBeside): another write's
        // clean-up may take the folder between its making and its locking,
        // and a file system without locks offers none.
        const int fd = ::open(systemName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            continue;
        if (fd < 0) {
            m_failure = qt_error_string(errno);
            ::rmdir(systemName.constData());
            return;
        }
        if (!heldAsNamed(fd, systemName)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_path = name;
        return;
    }
    m_failure = qt_error_string(EEXIST);
}

TemporaryFolderBeside::~TemporaryFolderBeside()
{
    if (m_fd < 0)
        return;
    // Removed while still held: no clean-up of another write takes part.
    QDir(m_path).removeRecursively();
    ::close(m_fd);
}
