#include "document/ActionLogFile.h"

#include "app/Log.h"
#include "document/ScriptCommand.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Every live log, and the one lock of their state. Never destroyed, so a log
// outliving the static destructors still finds it.
struct Registry {
    std::mutex mutex;
    std::set<ActionLogFile*> logs;
};

Registry& registry()
{
    static Registry* const s_registry = new Registry;
    return *s_registry;
}

// Whether the open file is still the one at the path: a log renamed or
// deleted by someone else is opened again, as an open per entry would.
bool isFileAtPath(const QFile& file, const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat open, named;
    return ::fstat(file.handle(), &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
#else
    Q_UNUSED(file);
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace

ActionLogFile::ActionLogFile()
{
    Registry& r = registry();
    static const bool s_writtenAtExit = std::atexit(&ActionLogFile::writeAllHeld) == 0;
    Q_UNUSED(s_writtenAtExit);
    std::lock_guard<std::mutex> lock(r.mutex);
    r.logs.insert(this);
}

ActionLogFile::~ActionLogFile()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.logs.erase(this);
    writeLocked();
}

void ActionLogFile::append(const QString& text, const QString& sceneName, const QString& preference,
                           const std::function<Place()>& placeNow)
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    if (!m_hasPlace || m_sceneName != sceneName || m_preference != preference) {
        writeLocked();
        m_file.close();
        m_sceneName = sceneName;
        m_preference = preference;
        m_place = placeNow();
        m_hasPlace = true;
    }
    m_held += text;
    m_held += QLatin1Char('\n');
    m_heldCount++;
    if (g_enableCommandMacro <= 0)
        writeLocked();
}

void ActionLogFile::write()
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    writeLocked();
}

void ActionLogFile::close()
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    writeLocked();
    m_file.close();
}

void ActionLogFile::writeAllHeld()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (ActionLogFile* log : r.logs)
        log->writeLocked();
}

void ActionLogFile::writeLocked()
{
    if (m_heldCount == 0)
        return;
    const QByteArray bytes = m_held.toUtf8();
    const int count = m_heldCount;
    m_held.clear();
    m_heldCount = 0;

    switch (prepareFolder(m_place.folder, m_preference)) {
    case FolderReady:
        break;
    case FolderNotMade:
        return;
    case PreferenceFolderMissing:
        // Once per entry dropped, as when each entry checked the folder.
        for (int i = 0; i < count; i++)
            warnMissingPreferenceFolder(m_preference);
        return;
    }
    if (m_file.isOpen() && !isFileAtPath(m_file, m_place.file))
        m_file.close();
    if (!m_file.isOpen()) {
        m_file.setFileName(m_place.file);
        // Unbuffered: what write() returns from has reached the system.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
    }
    m_file.write(bytes);
}

ActionLogFile::FolderState ActionLogFile::prepareFolder(const QString& folder, const QString& preference,
                                                        QString* reason)
{
    if (!preference.isEmpty() && !QDir(preference).exists())
        return PreferenceFolderMissing;
    if (QDir(folder).exists())
        return FolderReady;
    // Something else of that name (a file, a link to nowhere) is no folder.
    const int error = QFileInfo(folder).isSymLink() || QFileInfo::exists(folder)       ? ENOTDIR
                      : ::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 ? errno
                                                                                  : 0;
    if (error && reason)
        *reason = qt_error_string(error);
    return error ? FolderNotMade : FolderReady;
}

void ActionLogFile::warnMissingPreferenceFolder(const QString& preference)
{
    g_log.log(LL_WARNING, QObject::tr("Could not find backups directory : %1").arg(preference));
}
