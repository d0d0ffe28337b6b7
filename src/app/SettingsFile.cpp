#include "app/Log.h"
#include "app/Settings.h"
#include "app/SettingsKeys.h"
#include "app/UserInterface.h"
#include "app/backupFiles.h"
#include "app/fileRead.h"
#include "app/mergeRecentFiles.h"
#include "app/process.h"
#include "app/util.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString s_probeSuffix = QStringLiteral("kelppath");

// Where the store keeps kelp's file, whatever QSettings::setPath chose, without
// opening it: a store of a format of our own reads only the files of its own
// suffix, which no one makes.
QString settingsFilePath()
{
    static const QSettings::Format s_probe = QSettings::registerFormat(
        s_probeSuffix, [](QIODevice&, QSettings::SettingsMap&) { return true; },
        [](QIODevice&, const QSettings::SettingsMap&) { return true; });
    QString path = QSettings(s_probe, QSettings::UserScope, QStringLiteral("velomar"), QStringLiteral("kelp")).fileName();
    path.chop(s_probeSuffix.size());
    return path + QStringLiteral("ini");
}

// Each file refused is reported once; a file may come right again.
QSet<QString> s_refusedFiles;

// Why the file may not be read or written, or nothing. A file that is not
// there yet is created by the first write; a link must lead to a regular file.
std::optional<QString> refusalOf(const QString& path)
{
    QString message;
    switch (checkRegularFile(path, g_maxSettingsFileBytes, message)) {
    case FileRefusal::None:
        if (QFileInfo(path).isReadable())
            return std::nullopt;
        return QObject::tr("The settings file '%1' cannot be read.").arg(path);
    case FileRefusal::Missing:
        if (!QFileInfo(path).isSymLink())
            return std::nullopt;
        return QObject::tr("The settings file '%1' is a link to nothing.").arg(path);
    case FileRefusal::NotRegular:
        return QObject::tr("The settings file '%1' is not a regular file.").arg(path);
    default:
        return message;
    }
}

QString fontKey(const QString& name, const char* part)
{
    return QStringLiteral("fonts/%1.%2").arg(name, QLatin1String(part));
}

// A finite number the stored value stands for: a typed number, or text that
// reads as one.
std::optional<double> storedNumber(const QVariant& value)
{
    bool ok = false;
    double number = 0;
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        number = value.toDouble(&ok);
        break;
    case QMetaType::QString:
        number = value.toString().toDouble(&ok);
        break;
    default:
        break;
    }
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> numberInRange(const QVariant& value, const SettingsRange& range)
{
    const std::optional<double> number = storedNumber(value);
    if (number && (*number < range.min || *number > range.max))
        return std::nullopt;
    return number;
}

// The stored value as the global's type, or nothing when kelp cannot use it.
template <typename T>
std::optional<T> usableValue(const QVariant& value, const SettingsRange& range);

template <>
std::optional<bool> usableValue(const QVariant& value, const SettingsRange&)
{
    // The store writes true and false; 1 and 0 mean the same.
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.userType() == QMetaType::QString ? value.toString().trimmed() : QString();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> number = storedNumber(value);
    if (number && (*number == 0 || *number == 1))
        return *number == 1;
    return std::nullopt;
}

template <>
std::optional<int> usableValue(const QVariant& value, const SettingsRange& range)
{
    const std::optional<double> number = numberInRange(value, range);
    if (!number || std::trunc(*number) != *number || *number < std::numeric_limits<int>::min()
        || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

template <>
std::optional<float> usableValue(const QVariant& value, const SettingsRange& range)
{
    // Compared as floats: a step of 0.01 is stored as a little less than 0.01.
    const std::optional<double> number = storedNumber(value);
    if (!number || std::fabs(*number) > std::numeric_limits<float>::max())
        return std::nullopt;
    const float stored = float(*number);
    if (stored < float(range.min) || stored > float(range.max))
        return std::nullopt;
    return stored;
}

template <>
std::optional<QString> usableValue(const QVariant& value, const SettingsRange&)
{
    // Unquoted text with a comma reads as a list: which part was meant is
    // anyone's guess.
    if (value.userType() != QMetaType::QString && value.userType() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toString();
}

template <>
std::optional<QStringList> usableValue(const QVariant& value, const SettingsRange& range)
{
    QStringList list;
    if (value.userType() == QMetaType::QStringList)
        list = value.toStringList();
    else if (value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray)
        list = value.toString().isEmpty() ? QStringList() : QStringList(value.toString());
    else
        return std::nullopt;
    if (list.size() > range.max)
        list.erase(list.begin() + int(range.max), list.end());
    return list;
}

template <>
std::optional<QColor> usableValue(const QVariant& value, const SettingsRange&)
{
    // Typed colours, and text that names one (#rrggbb, #aarrggbb, red).
    if (value.userType() != QMetaType::QColor && value.userType() != QMetaType::QString)
        return std::nullopt;
    const QColor color = value.value<QColor>();
    if (!color.isValid())
        return std::nullopt;
    return color;
}

// The form a global is written in. Numbers are plain text a person can read
// and edit (the store would write a float as an "@Variant(...)" blob); a float
// as the shortest text that reads back as the same float; a colour as
// #aarrggbb, which keeps its alpha.
QVariant storedForm(bool value) { return value; }
QVariant storedForm(int value) { return value; }
QVariant storedForm(float value)
{
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    return QString::fromLatin1(text, int(end - text));
}
QVariant storedForm(const QString& value) { return value; }
QVariant storedForm(const QStringList& value) { return value; }
QVariant storedForm(const QColor& value) { return value.name(QColor::HexArgb); }

// What this run last read from or wrote to the settings file, key by key, in
// the form written; a value the file held that could not be used as it was.
// A key the file lacked has nothing. writeSettings writes the keys whose value
// in memory is not this, and so never puts back what another writer stored
// in a key this run did not change.
QHash<QString, QVariant> s_known;

bool sameStored(const QVariant& a, const QVariant& b)
{
    return a.userType() == b.userType() && a == b;
}

// Reads key into *global when the file holds a usable value; a missing key
// leaves the global as it is, and so, with a WARNING, does an unusable one,
// which the next write then replaces with the global's value.
template <typename T>
void readKey(QSettings& settings, const QString& key, T* global, const SettingsRange& range = {})
{
    QVariant stored = settings.value(key);
    // The store writes an empty list as "@Invalid()".
    if (!stored.isValid() && std::is_same_v<T, QStringList> && settings.contains(key))
        stored = QStringList();
    if (!stored.isValid())
        return;
    if (const std::optional<T> value = usableValue<T>(stored, range)) {
        *global = *value;
        s_known.insert(key, storedForm(*global));
    } else {
        reportUnusableSetting(key);
        s_known.insert(key, stored);
    }
}

// The key of the recent files, which two kelps both add to: each writes only
// its own changes of the list (mergeRecentFiles), never its whole list.
const SettingsKey& recentFilesEntry()
{
    static const SettingsKey& s_entry = [] () -> const SettingsKey& {
        for (const SettingsKey& entry : settingsKeys()) {
            QStringList* const* list = std::get_if<QStringList*>(&entry.global);
            if (list && *list == &g_recentlyOpenedFilesList)
                return entry;
        }
        std::abort();
    }();
    return s_entry;
}

// A list as the store holds it; empty when it holds none that can be used.
QStringList storedList(QSettings& settings, const SettingsKey& entry)
{
    const QString key = QLatin1String(entry.key);
    const QVariant stored = settings.value(key);
    return usableValue<QStringList>(stored, entry.range).value_or(QStringList());
}

void reportRefusal(const QString& path, const QString& refusal)
{
    if (s_refusedFiles.contains(path))
        return;
    s_refusedFiles.insert(path);
    g_log.log(LL_WARNING, QObject::tr("%1 The program runs on its default settings and leaves the file "
                                      "as it is.").arg(refusal));
}

// Whether the file may be used now; a refusal is reported the first time.
bool mayUse(const QString& path)
{
    if (const std::optional<QString> refusal = refusalOf(path)) {
        reportRefusal(path, *refusal);
        return false;
    }
    s_refusedFiles.remove(path);
    return true;
}

// The settings file's text now, or nothing when it may not be used. A missing
// file has no text yet.
std::optional<QByteArray> settingsText(const QString& path)
{
    if (!mayUse(path))
        return std::nullopt;
    QByteArray text;
    QString message;
    const FileRefusal read = readRegularFile(path, g_maxSettingsFileBytes, text, message);
    if (read != FileRefusal::None && read != FileRefusal::Missing) {
        reportRefusal(path, message);
        return std::nullopt;
    }
    return text;
}

// A store of the text under a file name of its own. QSettings keeps one parse
// of each file name for the whole process and parses the file again only when
// its size or time changed; a writer that left both as they were (a value of
// the same length within one tick of the clock) would go unseen. None is
// left in the system's temporary folder, however kelp ends. Reading needs no
// file on any disk: an anonymous one in memory, named through this process's
// descriptor, with a time of its own (descriptor numbers come back). A
// change, which the store writes into its file, has a folder of its own
// beside the settings file, where the change writes anyway; one that a
// killed kelp left goes with the next change (TemporaryFolderBeside).
class SettingsCopy
{
public:
    enum Use { Read, Change };
    SettingsCopy(const QByteArray& text, Use use)
    {
        QFile file;
        if (use == Read) {
            m_memory = ::memfd_create("kelp.ini", MFD_CLOEXEC);
            if (m_memory < 0) {
                m_failure = qt_error_string(errno);
                return;
            }
            m_path = QStringLiteral("/proc/self/fd/%1").arg(m_memory);
            file.open(m_memory, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
        } else {
            m_folder = std::make_unique<TemporaryFolderBeside>(settingsFilePath());
            if (m_folder->path().isEmpty()) {
                m_failure = m_folder->failure();
                return;
            }
            m_path = m_folder->path() + QStringLiteral("/kelp.ini");
            file.setFileName(m_path);
            file.open(QIODevice::WriteOnly);
        }
        if (!file.isOpen() || file.write(text) != text.size() || !file.flush()) {
            m_failure = file.errorString();
            return;
        }
        if (m_memory >= 0) {
            static std::atomic<qint64> s_times{0};
            const timespec time{time_t(++s_times), 0};
            const timespec times[2] = {time, time};
            if (::futimens(m_memory, times) != 0) {
                m_failure = qt_error_string(errno);
                return;
            }
        }
        m_store = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    }
    ~SettingsCopy()
    {
        m_store.reset();
        if (m_memory >= 0)
            ::close(m_memory);
    }
    SettingsCopy(const SettingsCopy&) = delete;
    SettingsCopy& operator=(const SettingsCopy&) = delete;

    // Null when the copy could not be made; failure() then says why.
    QSettings* store() const { return m_store.get(); }
    const QString& failure() const { return m_failure; }
    QString path() const { return m_path; }

private:
    int m_memory = -1;
    std::unique_ptr<TemporaryFolderBeside> m_folder;
    QString m_path;
    QString m_failure;
    std::unique_ptr<QSettings> m_store;
};

// Whether the store read every line of its file. It drops a line that is no
// section, key, comment or blank one when it writes the file again.
bool readWhole(QSettings& store)
{
    // The store parses a section when it is first asked for.
    store.allKeys();
    return store.status() != QSettings::FormatError;
}

// Files with text kelp cannot read that could not be kept, each reported once.
QSet<QString> s_uncopiedFiles;
// The box about a file kept, made before the window could show it.
QString s_heldBox;

// Keeps the file's text, which the store could not read whole, beside it
// under the backups' time-stamped name before the file is written, and tells
// the person; false when no copy could be kept: the file is then not written.
bool keepUnreadable(const QString& path, const QByteArray& text)
{
    bool alreadyKept = false;
    const QString kept = backupFileName(path, QFileInfo(path).absolutePath(), &alreadyKept);
    QString failure;
    if (!alreadyKept && !writeFileAtomically(kept, text.toStdString(), LL_DEBUG, &failure)) {
        if (!s_uncopiedFiles.contains(path)) {
            s_uncopiedFiles.insert(path);
            g_log.log(LL_WARNING, QObject::tr("The settings file '%1' holds text kelp cannot read, and no copy of "
                                              "it could be kept (%2). The file is left as it is; changed "
                                              "preferences are kept only until the program exits.")
                                      .arg(path, failure));
        }
        return false;
    }
    s_uncopiedFiles.remove(path);
    const QString message = QObject::tr("The settings file '%1' holds text kelp cannot read. It is kept as '%2', "
                                        "and the settings are written anew: what could not be read has its "
                                        "default.").arg(path, kept);
    g_log.log(LL_WARNING, message);
    if (!userInterface().queueMessageBox(UserInterface::Warning, QStringLiteral("K.E.L.P"), message))
        s_heldBox = message;
    return true;
}

// Another kelp holds the lock for one write of a small file, a few
// milliseconds; QLockFile takes over at once a lock whose holder died. One
// holder keeping it longer is a kelp stopped while writing: a change is not
// held up for it. Kelps writing one after another each get their turn, for
// a few seconds at most. The quit, the last chance to write, waits a little
// longer for one holder; a retry does not wait at all.
constexpr int s_holderWaitMs = 400;
constexpr int s_quitHolderWaitMs = 2000;
constexpr int s_lockWaitMs = 5000;
constexpr int s_retryMs = 3000;
int s_retryHolderWaitMs = -1; // the wait of the retry running now

// Takes the lock; false when one holder kept it for holderWaitMs, or the
// holders that came and went for s_lockWaitMs.
bool takeSettingsLock(QLockFile& lock, int holderWaitMs)
{
    const QDeadlineTimer whole(s_lockWaitMs);
    qint64 holder = -1;
    QDeadlineTimer held(holderWaitMs);
    while (!lock.tryLock(holderWaitMs > 0 ? 20 : 0)) {
        if (lock.error() != QLockFile::LockFailedError || holderWaitMs <= 0 || whole.hasExpired())
            return false;
        qint64 pid = 0;
        QString host;
        QString application;
        if (lock.getLockInfo(&pid, &host, &application) && pid != holder) {
            holder = pid;
            held.setRemainingTime(holderWaitMs);
        } else if (held.hasExpired()) {
            return false;
        }
    }
    return true;
}

// QLockFile takes over a dead holder's lock under "<lock>.rmlock", which a
// kelp killed in that moment leaves for good: it is looked at only while a
// lock is stale. With the lock held, one that is there is taken the same way,
// which succeeds only when its holder is dead (a live one holds its native
// lock), and let go, which removes it.
void removeLeftTakeOverLock(const QString& lockPath)
{
    const QString name = lockPath + QStringLiteral(".rmlock");
    if (!QFileInfo::exists(name))
        return;
    QLockFile left(name);
    if (left.tryLock(0))
        left.unlock();
}

// A file that could not be read whole is written anew: kelp's own keys with
// the values in memory (what was read, or the defaults), and none of the
// lines of the text kept aside that happened to read as keys.
void writeAnew(QSettings& store)
{
    store.clear();
    for (const SettingsKey& entry : settingsKeys())
        std::visit([&](const auto* global) { store.setValue(QLatin1String(entry.key), storedForm(*global)); },
                   entry.global);
    for (const SettingsFont& entry : settingsFonts()) {
        store.setValue(fontKey(QLatin1String(entry.name), "family"), entry.font->family());
        store.setValue(fontKey(QLatin1String(entry.name), "size"), entry.font->pointSize());
    }
}

bool s_busyTold = false;
bool s_retryPending = false;

// Once the GUI thread's loop runs, the change that waited is written a few
// seconds later, without waiting for the lock again.
void retryLater()
{
    QCoreApplication* const app = QCoreApplication::instance();
    if (s_retryPending || !app || QThread::currentThread() != app->thread())
        return;
    s_retryPending = true;
    QTimer::singleShot(s_retryMs, app, [] {
        s_retryPending = false;
        s_retryHolderWaitMs = 0;
        writeSettings();
        s_retryHolderWaitMs = -1;
    });
}

bool s_writeFailureReported = false;

} // namespace

bool readSettingsFile(const std::function<void(QSettings& settings)>& read)
{
    const QString path = settingsFilePath();
    const std::optional<QByteArray> text = settingsText(path);
    if (!text)
        return false;
    const SettingsCopy copy(*text, SettingsCopy::Read);
    if (!copy.store()) {
        g_log.log(LL_WARNING, QObject::tr("Could not read the settings file '%1': %2")
                                  .arg(path, copy.failure()));
        return false;
    }
    read(*copy.store());
    return true;
}

SettingsChange changeSettingsFile(const std::function<void(QSettings& settings)>& change)
{
    const QString path = settingsFilePath();
    if (!mayUse(path))
        return SettingsChange::Refused;
    // The first write of a first start makes the folder; the lock file lies in it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString lockPath = path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    const int wait = s_retryHolderWaitMs >= 0 ? s_retryHolderWaitMs
                     : g_shuttingDown         ? s_quitHolderWaitMs
                                              : s_holderWaitMs;
    if (!takeSettingsLock(lock, wait)) {
        // Held by another kelp: said once by writeSettings, not at every retry.
        if (lock.error() == QLockFile::LockFailedError)
            return SettingsChange::Busy;
        g_log.log(LL_DEBUG, QStringLiteral("Settings file lock not taken: %1").arg(int(lock.error())));
        return SettingsChange::Failed;
    }
    removeLeftTakeOverLock(lockPath);
    // Read under the lock: whatever another writer stored until now stays.
    const std::optional<QByteArray> text = settingsText(path);
    if (!text)
        return SettingsChange::Refused;
    const SettingsCopy copy(*text, SettingsCopy::Change);
    if (!copy.store()) {
        g_log.log(LL_DEBUG, QStringLiteral("Settings file copy not made: %1").arg(copy.failure()));
        return SettingsChange::Failed;
    }
    // Before anything is written: the store would drop what it cannot read.
    if (!readWhole(*copy.store())) {
        if (!keepUnreadable(path, *text))
            return SettingsChange::Refused;
        writeAnew(*copy.store());
    }
    change(*copy.store());
    copy.store()->sync();
    QByteArray changed;
    QString message;
    // A file this could not read again is not written either.
    if (copy.store()->status() == QSettings::AccessError
        || readRegularFile(copy.path(), g_maxSettingsFileBytes, changed, message) != FileRefusal::None) {
        g_log.log(LL_DEBUG, QStringLiteral("Settings file not made: %1").arg(message));
        return SettingsChange::Failed;
    }
    if (!writeFileAtomically(path, changed.toStdString(), LL_DEBUG))
        return SettingsChange::Failed;
    return SettingsChange::Written;
}

void reportUnusableSetting(const QString& key)
{
    g_log.log(LL_WARNING, QObject::tr("The settings file holds a value for '%1' that cannot be used; "
                                      "its default is used instead.").arg(key));
}

void readFont(QSettings* settings, QFont* font, const QString& name)
{
    QString family = QStringLiteral("Sans");
    int size = 10;
    if (settings) {
        readKey(*settings, fontKey(name, "family"), &family);
        readKey(*settings, fontKey(name, "size"), &size, g_settingsFontPointSizes);
    }
    *font = QFont(family, size);
}

void readSettings()
{
    s_known.clear();
    // The current value is the fallback: at start-up, the default. The fonts'
    // defaults come from the reading.
    const bool read = readSettingsFile([](QSettings& settings) {
        for (const SettingsKey& entry : settingsKeys()) {
            std::visit([&](auto* global) { readKey(settings, QLatin1String(entry.key), global, entry.range); },
                       entry.global);
        }
        for (const SettingsFont& entry : settingsFonts())
            readFont(&settings, entry.font, QLatin1String(entry.name));
    });
    if (!read) {
        for (const SettingsFont& entry : settingsFonts())
            readFont(nullptr, entry.font, QLatin1String(entry.name));
    }
}

void writeSettings()
{
    std::vector<std::pair<QString, QVariant>> changed;
    const auto compare = [&](const QString& key, const QVariant& value) {
        const auto known = s_known.constFind(key);
        if (known == s_known.cend() || !sameStored(*known, value))
            changed.emplace_back(key, value);
    };
    for (const SettingsKey& entry : settingsKeys())
        std::visit([&](const auto* global) { compare(QLatin1String(entry.key), storedForm(*global)); }, entry.global);
    for (const SettingsFont& entry : settingsFonts()) {
        compare(fontKey(QLatin1String(entry.name), "family"), entry.font->family());
        compare(fontKey(QLatin1String(entry.name), "size"), entry.font->pointSize());
    }
    if (changed.empty())
        return;

    const SettingsKey& recent = recentFilesEntry();
    const QString recentKey = QLatin1String(recent.key);
    switch (changeSettingsFile([&](QSettings& settings) {
        for (auto& [key, value] : changed) {
            if (key == recentKey) {
                const QVariant known = s_known.value(key);
                value = mergeRecentFiles(known.userType() == QMetaType::QStringList ? known.toStringList()
                                                                                    : QStringList(),
                                         g_recentlyOpenedFilesList, storedList(settings, recent),
                                         int(recent.range.max));
            }
            settings.setValue(key, value);
        }
    })) {
    case SettingsChange::Written:
        for (const auto& [key, value] : changed) {
            s_known.insert(key, value);
            // The list shows the other kelps' files too from now on.
            if (key == recentKey)
                g_recentlyOpenedFilesList = value.toStringList();
        }
        s_writeFailureReported = false;
        break;
    case SettingsChange::Busy:
        if (!s_busyTold) {
            s_busyTold = true;
            const QString message =
                QObject::tr("Another kelp is writing the settings file '%1' and has not finished (it holds "
                            "'%1.lock'). Changed preferences are kept and written as soon as it lets go, or "
                            "when kelp quits.")
                    .arg(settingsFilePath());
            g_log.log(LL_WARNING, message);
            userInterface().queueMessageBox(UserInterface::Warning, QStringLiteral("K.E.L.P"), message);
        }
        retryLater();
        break;
    case SettingsChange::Failed:
        // The program goes on with the values in memory, and tries again at
        // the next write; the user should still learn that they may not
        // outlive this run, once rather than at every spin box step.
        if (!s_writeFailureReported) {
            s_writeFailureReported = true;
            g_log.log(LL_WARNING, QObject::tr("Could not write the settings file %1; "
                                              "changed preferences are kept only until the program exits.")
                                      .arg(settingsFilePath()));
        }
        break;
    case SettingsChange::Refused:
        break;
    }
}

void rememberRecentFile(const QString& file)
{
    g_recentlyOpenedFilesList.removeAll(file);
    g_recentlyOpenedFilesList.prepend(file);
    while (g_recentlyOpenedFilesList.size() > g_maxRecentFiles)
        g_recentlyOpenedFilesList.removeLast();
    // Opened now, the file is this kelp's latest entry even where the list
    // already had it first: another kelp may have put its own before it.
    const QString key = QLatin1String(recentFilesEntry().key);
    const auto known = s_known.find(key);
    if (known != s_known.end() && known->userType() == QMetaType::QStringList) {
        QStringList list = known->toStringList();
        list.removeAll(file);
        *known = list;
    }
    writeSettings();
}

void showHeldSettingsBox()
{
    if (!s_heldBox.isEmpty() && userInterface().queueMessageBox(UserInterface::Warning, QStringLiteral("K.E.L.P"),
                                                                s_heldBox))
        s_heldBox.clear();
}

void rebuildSettingsFonts()
{
    for (const SettingsFont& entry : settingsFonts())
        *entry.font = QFont(entry.font->family(), entry.font->pointSize());
}

QStringList readSettingsList(const QString& key)
{
    QStringList list;
    readSettingsFile([&](QSettings& settings) { list = settings.value(key).toStringList(); });
    return list;
}

void writeSettingsList(const QString& key, const QStringList& values)
{
    changeSettingsFile([&](QSettings& settings) { settings.setValue(key, values); });
}

QString settingsFolder()
{
    return QFileInfo(settingsFilePath()).absolutePath();
}
