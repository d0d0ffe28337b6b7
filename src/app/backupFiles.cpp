#include "app/backupFiles.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/UserInterface.h"
#include "app/fittingFileName.h"
#include "app/util.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString backupsFolderForScene(QString sceneFile)
{
    const QFileInfo scene(sceneFile);
    const QString tail = QLatin1Char('-') + getBackupsFolderString();
    if (g_backupFolderLocation.isEmpty()) {
        // A scene name too long for the folder's usual name gets a shortened one.
        const QString name = fittingFileName(scene.fileName(), tail, maxFileNameBytes(scene.path()));
        return name == scene.fileName() + tail ? sceneFile + tail : QDir(scene.path()).filePath(name);
    }
    // Scenes of one name in different folders share the chosen location; the
    // hash of the full path keeps their backups and logs apart.
    const QString pathHash = QString::fromLatin1(
        QCryptographicHash::hash(scene.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    return g_backupFolderLocation + QLatin1Char('/')
           + fittingFileName(scene.fileName(), QLatin1Char('-') + pathHash + tail,
                             maxFileNameBytes(g_backupFolderLocation));
}

QString untitledBackupsLocation()
{
    if (!g_backupFolderLocation.isEmpty())
        return g_backupFolderLocation;
    const QString folder = QDir(settingsFolder()).filePath(getBackupsFolderString());
    QDir().mkpath(folder);
    return folder;
}

QString backupsFolderForUntitledScene(QString untitledName)
{
    return QStringLiteral("%1/%2-%3").arg(untitledBackupsLocation(), untitledName, getBackupsFolderString());
}

namespace {

// "stem-YYMMDD-hhmmss.suffix".
QString timeStampedName(const QString& stem, const QDateTime& modified, const QString& suffix)
{
    const QDateTime local = modified.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return stem + QLatin1Char('-') + twoDigits(date.year() - 2000) + twoDigits(date.month()) + twoDigits(date.day())
           + QLatin1Char('-') + twoDigits(time.hour()) + twoDigits(time.minute()) + twoDigits(time.second())
           + QLatin1Char('.') + suffix;
}

// A save killed before its backup was named leaves this name behind: the
// next backup of the scene finds it (PendingBackup keeps what it holds).
QString pendingName(const QFileInfo& scene, int limit)
{
    return fittingFileName(QLatin1Char('.') + scene.fileName(), QStringLiteral("-saving"), limit);
}

#ifdef Q_OS_UNIX
bool hasOtherNames(const QString& file)
{
    struct stat info;
    return ::stat(QFile::encodeName(file).constData(), &info) != 0 || info.st_nlink != 1;
}
#endif

bool sameContent(const QString& one, const QString& other)
{
    QFile first(one);
    QFile second(other);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        const QByteArray piece = first.read(1 << 16);
        if (piece.isEmpty() || piece != second.read(piece.size()))
            return false;
    }
    return true;
}

// The base of a scene's backup names, shortened where the name would not fit.
QString backupStem(const QFileInfo& scene, int limit)
{
    const QString stampShape = QStringLiteral("-000000-000000.") + scene.suffix();
    QString stem = fittingFileName(scene.completeBaseName(), stampShape, limit);
    stem.chop(stampShape.size());
    return stem;
}

std::filesystem::path systemPath(const QString& file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

} // namespace

QString timeStampedFileName(const QFileInfo& file, const QDateTime& time)
{
    return timeStampedName(file.completeBaseName(), time, file.suffix());
}

namespace {

// The name in folder for a backup of content (a file), of the version of
// its modification time: a name of other content moves on to the next free
// second.
QString backupNameFor(const QString& content, const QString& stem, const QString& suffix, const QString& folder,
                      bool* alreadyKept)
{
    QDateTime modified = QFileInfo(content).lastModified();
    for (;;) {
        const QString backup = QDir(folder).filePath(timeStampedName(stem, modified, suffix));
        const bool taken = QFileInfo::exists(backup);
        if (!taken || sameContent(content, backup)) {
            if (alreadyKept)
                *alreadyKept = taken;
            return backup;
        }
        modified = modified.addSecs(1);
    }
}

// Dates backup as made now, for pruning, and after every other backup of
// pattern (timeStampedSiblingsOfFile) even where the file system's clock has
// not moved on since the last one.
void dateAsMadeNow(const QString& backup, const QString& pattern)
{
    const QString name = QFileInfo(backup).fileName();
    QDateTime made = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& other : timeStampedSiblingsOfFile(pattern))
        if (other.fileName() != name && other.lastModified() >= made)
            made = other.lastModified().addMSecs(1);
#ifdef Q_OS_UNIX
    // By name: the backup of a read-only scene is read-only too.
    const qint64 ms = made.toMSecsSinceEpoch();
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(backup).constData(), times, 0) != 0)
        g_log.log(LL_DEBUG, QObject::tr("Could not date the backup '%1': %2").arg(backup, qt_error_string(errno)));
#else
    Q_UNUSED(pattern);
#endif
}

// The saves that keep backups in one folder, in every kelp, take turns: a
// pending file found while a save holds its folder is one a killed save left
// (a file system without locks takes no turns). This process takes a folder
// once, however many backups it makes there at once.
struct HeldFolder {
    int handle;
    int holders;
};
QMutex s_heldFoldersMutex;
std::map<QString, HeldFolder> s_heldFolders;

#ifdef Q_OS_UNIX
enum class Turn { Taken, HeldElsewhere, NoLocks };

// Takes the lock on the folder's handle, waiting a bounded time for another
// kelp to let it go: the waiting dialog shows what for while the window's
// events go on. A file system without locks has no turns to take.
Turn takeTurn(int handle, const QString& folder)
{
    const auto tryLock = [handle] {
        int locked;
        while ((locked = ::flock(handle, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        return locked == 0 ? Turn::Taken : errno == EWOULDBLOCK ? Turn::HeldElsewhere : Turn::NoLocks;
    };
    Turn turn = tryLock();
    if (turn != Turn::HeldElsewhere)
        return turn;
    const QString waiting = QObject::tr("Waiting for another kelp to finish its save in '%1'...").arg(folder);
    g_log.log(LL_INFO, waiting);
    UserInterface& ui = userInterface();
    ui.beginWaiting(waiting);
    const QDeadlineTimer deadline(g_backupFolderTurnWaitMs);
    for (int poll = 0; turn == Turn::HeldElsewhere && !deadline.hasExpired(); ++poll) {
        ui.pumpWhileWaiting(poll);
        QThread::msleep(ulong(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
        turn = tryLock();
    }
    ui.endWaiting();
    return turn;
}
#endif

// The folder's key while this process holds it; empty when it does not
// (*heldElsewhere tells whether another kelp held it past the wait).
QString holdFolder(const QString& folder, bool* heldElsewhere)
{
    *heldElsewhere = false;
    QString key = QFileInfo(folder).canonicalFilePath();
    if (key.isEmpty())
        return QString();
    {
        QMutexLocker locker(&s_heldFoldersMutex);
        auto held = s_heldFolders.find(key);
        if (held != s_heldFolders.end()) {
            held->second.holders++;
            return key;
        }
    }
#ifdef Q_OS_UNIX
    const int handle = ::open(QFile::encodeName(key).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return QString();
    // Not under the mutex: the wait pumps the window's events.
    const Turn turn = takeTurn(handle, key);
    if (turn != Turn::Taken) {
        ::close(handle);
        *heldElsewhere = turn == Turn::HeldElsewhere;
        return QString();
    }
    QMutexLocker locker(&s_heldFoldersMutex);
    auto held = s_heldFolders.find(key);
    if (held != s_heldFolders.end()) {
        // Taken by this process meanwhile, and let go again before this turn.
        ::close(handle);
        held->second.holders++;
        return key;
    }
    s_heldFolders[key] = HeldFolder{handle, 1};
    return key;
#else
    return QString();
#endif
}

void releaseFolder(const QString& key)
{
    if (key.isEmpty())
        return;
    QMutexLocker locker(&s_heldFoldersMutex);
    auto held = s_heldFolders.find(key);
    if (held == s_heldFolders.end() || --held->second.holders > 0)
        return;
#ifdef Q_OS_UNIX
    ::close(held->second.handle);
#endif
    s_heldFolders.erase(held);
}

} // namespace

QString backupFileName(const QString& path, const QString& folder, bool* alreadyKept)
{
    const QFileInfo scene(path);
    // A link's own file holds no scene: what it names is what the save replaces.
    return backupNameFor(scene.canonicalFilePath(), backupStem(scene, maxFileNameBytes(folder)), scene.suffix(), folder,
                         alreadyKept);
}

int g_backupFolderTurnWaitMs = 5000;

PendingBackup::PendingBackup(const QString& path, const QString& folder)
    : m_folder(folder)
{
    m_heldFolder = holdFolder(folder, &m_heldElsewhere);
    if (m_heldElsewhere) {
        m_failure = QObject::tr("another kelp has held its backups folder '%1' for %2 seconds, in the middle of "
                                "a save of the same file (or stopped there)")
                        .arg(folder)
                        .arg(g_backupFolderTurnWaitMs / 1000.0);
        return;
    }
    const QFileInfo scene(path);
    const QString file = scene.canonicalFilePath();
    const int limit = maxFileNameBytes(folder);
    m_stem = backupStem(scene, limit);
    m_suffix = scene.suffix();
    const QString pending = QDir(folder).filePath(pendingName(scene, limit));
    keepFoundPending(pending, file);
    m_backup = backupFileName(path, folder, &m_exists);
    if (m_exists)
        return;
#ifdef Q_OS_UNIX
    // A link costs no copying. The atomic save gives the scene a new file,
    // after which the link is the earlier file's only name; a file with other
    // names could be rewritten through them, so it is copied.
    if (!file.isEmpty() && !hasOtherNames(file)
        && ::link(QFile::encodeName(file).constData(), QFile::encodeName(pending).constData()) == 0) {
        m_pending = pending;
        return;
    }
#endif
    // The copy has the scene's permissions, and none wider while it is made.
    std::error_code failure;
    if (file.isEmpty())
        failure = std::make_error_code(std::errc::no_such_file_or_directory);
    else if (std::filesystem::copy_file(systemPath(file), systemPath(pending), failure)) {
        // The version's time, as a link has it: found after a killed save,
        // the copy is named after it.
        const qint64 ms = scene.lastModified().toMSecsSinceEpoch();
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
        ::utimensat(AT_FDCWD, QFile::encodeName(pending).constData(), times, 0);
        m_pending = pending;
        return;
    }
    QFile::remove(pending);
    m_failure = QObject::tr("it could not be written into '%1': %2")
                    .arg(folder, QString::fromLocal8Bit(failure.message().c_str()));
}

PendingBackup::~PendingBackup()
{
    if (!m_pending.isEmpty())
        QFile::remove(m_pending);
    releaseFolder(m_heldFolder);
}

void PendingBackup::keepFoundPending(const QString& pending, const QString& file)
{
    const QFileInfo found(pending);
    if (!found.exists() && !found.isSymLink())
        return;
    // Not of a save's making: nothing to keep.
    if (found.isSymLink() || !found.isFile()) {
        QFile::remove(pending);
        return;
    }
    // Killed before the scene was replaced: the scene's file holds the
    // version, and this save's backup keeps it.
    if (!file.isEmpty() && sameContent(file, pending)) {
        QFile::remove(pending);
        return;
    }
    // Killed after: the version the scene held before is nowhere else.
    bool kept = false;
    const QString backup = backupNameFor(pending, m_stem, m_suffix, m_folder, &kept);
    if (kept) {
        QFile::remove(pending);
        return;
    }
    if (::rename(QFile::encodeName(pending).constData(), QFile::encodeName(backup).constData()) != 0) {
        g_log.log(LL_WARNING, QObject::tr("The backup '%1' that a save which did not end left could not be named "
                                          "'%2': %3")
                                  .arg(pending, backup, qt_error_string(errno)));
        return;
    }
    dateAsMadeNow(backup, siblingPattern());
    g_log.log(LL_INFO, QObject::tr("Kept the backup that a save which did not end left as '%1'").arg(backup));
}

bool PendingBackup::keep()
{
    if (!m_exists) {
        if (m_pending.isEmpty())
            return false;
        // Never over a backup that came meanwhile.
        int error = QFileInfo::exists(m_backup) ? EEXIST : 0;
        if (!error
            && ::rename(QFile::encodeName(m_pending).constData(), QFile::encodeName(m_backup).constData()) != 0)
            error = errno;
        if (error) {
            m_failure = QObject::tr("it could not be named '%1': %2").arg(m_backup, qt_error_string(error));
            return false;
        }
        m_pending.clear();
        g_log.log(LL_DEBUG, QObject::tr("Kept the replaced file as '%1'").arg(m_backup));
    }
    dateAsMadeNow(m_backup, siblingPattern());
    return true;
}

void PendingBackup::prune(int newest)
{
    deleteExtraSiblingsOfFile(siblingPattern(), newest, QFileInfo(m_backup).fileName());
}

QString PendingBackup::siblingPattern() const
{
    return QDir(m_folder).filePath(m_stem + QLatin1Char('.') + m_suffix);
}
