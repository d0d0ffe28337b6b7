#include "scripttools/ScriptLibrary.h"

#include "app/FolderChangeWatch.h"
#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/process.h"
#include "app/shippedFiles.h"
#include "app/Settings.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "scripttools/ScriptLibraryPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

ScriptLibrary* g_scriptLibrary = nullptr;
int ScriptLibrary::s_untitledNameCounter = 1;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ScriptLibrary", text);
}

struct Listed
{
    // The folder's path, a slash and the name.
    QString path;
    // A folder's or linked file's canonical path; null for a file itself.
    QString canonical;
    QDateTime modified;
    bool folder = false;
};

// A name the library lists as a script: *.ks in any letter case, and not hidden.
bool isScriptName(const char* name)
{
    const size_t length = std::strlen(name);
    return name[0] != '.' && length > 3 && qstrnicmp(name + length - 3, ".ks", 3) == 0;
}

QString childPath(const QString& folder, const char* name)
{
    // Most names are ASCII, which every file name encoding keeps as it is:
    // one string made instead of two.
    for (const char* at = name; *at; ++at) {
        if (uchar(*at) >= 0x80)
            return folder + QLatin1Char('/') + QFile::decodeName(name);
    }
    return folder + QLatin1Char('/') + QLatin1String(name);
}

QDateTime modificationTime(const struct stat& info)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000, Qt::UTC);
}

// One folder's scripts and subfolders, in name order. The listing comes from
// the folder itself, not through QDir: the type of most names is known from
// the listing, and only scripts are looked at, relative to the open folder,
// for their times (QFileInfo hands out local times, a time zone conversion
// each). A name that is neither folder nor file, or a link leading nowhere,
// is no script.
std::vector<Listed> listFolder(const QString& path, const QString& canonical, FolderChangeWatch* watch)
{
    std::vector<Listed> listed;
    // The file system's root is the one folder spelled empty.
    const QByteArray encoded = path.isEmpty() ? QByteArray("/") : QFile::encodeName(path);
    if (watch)
        watch->watchFolder(encoded);
    DIR* dir = ::opendir(encoded.constData());
    if (!dir)
        return listed;
    const int fd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
        const char* name = item->d_name;
        if (name[0] == '.')
            continue;
        unsigned char type = item->d_type;
        struct stat info;
        if (type == DT_UNKNOWN) {
            if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : S_ISLNK(info.st_mode) ? DT_LNK : 0;
        }
        Listed entry;
        if (type == DT_DIR) {
            entry.path = childPath(path, name);
            entry.canonical = canonical + entry.path.midRef(path.size());
            entry.folder = true;
        } else if (type == DT_LNK) {
            // What it leads to can change without a word to the folders watched.
            if (watch)
                watch->distrust();
            if (::fstatat(fd, name, &info, 0) != 0)
                continue;
            entry.folder = S_ISDIR(info.st_mode);
            if (!entry.folder && !isScriptName(name))
                continue;
            entry.path = childPath(path, name);
            entry.canonical = QFileInfo(entry.path).canonicalFilePath();
            if (entry.canonical.isEmpty())
                continue;
            if (!entry.folder)
                entry.modified = modificationTime(info);
        } else if (type == DT_REG) {
            if (!isScriptName(name))
                continue;
            entry.path = childPath(path, name);
            // Gone since the listing: still listed, with no time.
            if (::fstatat(fd, name, &info, 0) == 0) {
                entry.modified = modificationTime(info);
                // Written through another name, it changes unseen here.
                if (info.st_nlink > 1 && watch)
                    watch->distrust();
            }
        } else {
            continue;
        }
        listed.push_back(std::move(entry));
    }
    ::closedir(dir);
    // Name order as QDir gives it: UTF-16 code units, case-sensitive. The
    // paths differ only in their names.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.path < b.path; });
    return listed;
}

// Depth first; the folder is closed before its subfolders are entered, so a
// deep tree holds no more than one open at a time.
void scanFolder(const QString& path, const QString& canonical, std::vector<FoundScript>& found,
                QSet<QString>& visited, FolderChangeWatch* watch)
{
    if (visited.contains(canonical))
        return;
    visited.insert(canonical);
    for (Listed& entry : listFolder(path, canonical, watch)) {
        if (entry.folder) {
            scanFolder(entry.path, entry.canonical, found, visited, watch);
            continue;
        }
        // A file reached by a link, or through a linked folder, resolves to another path.
        QString key = !entry.canonical.isNull() ? entry.canonical
                      : path != canonical       ? canonical + entry.path.midRef(path.size())
                                                : entry.path;
        found.push_back(FoundScript{std::move(entry.path), std::move(key), entry.modified});
    }
}

} // namespace

void findScriptsInLibrary(const QString& folder, std::vector<FoundScript>& found, FolderChangeWatch* watch)
{
    const QFileInfo root(folder);
    const QString canonical = root.canonicalFilePath();
    if (canonical.isEmpty())
        return;
    QString path = QDir::cleanPath(root.absoluteFilePath());
    // Names are joined on with a slash: the file system's root is spelled empty.
    if (path == QLatin1String("/"))
        path.clear();
    QSet<QString> visited;
    scanFolder(path, canonical == QLatin1String("/") ? QString() : canonical, found, visited, watch);
}

void findScriptsInLibrary(const QString& folder, QStringList& list)
{
    std::vector<FoundScript> found;
    findScriptsInLibrary(folder, found);
    for (const FoundScript& script : found)
        list.append(script.path);
}

ScriptLibrary::ScriptLibrary() = default;
ScriptLibrary::~ScriptLibrary() = default;

QString ScriptLibrary::fileKey(const QString& path) const
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

void ScriptLibrary::setEntryFile(ScriptLibraryEntry* entry, const QString& path)
{
    setEntryFile(entry, path, fileKey(path));
}

void ScriptLibrary::setEntryFile(ScriptLibraryEntry* entry, const QString& path, const QString& key)
{
    entry->setFile(path);
    // Under the raw path too, so the entry is still found once its file is gone.
    m_byFile.insert(path, entry);
    m_byFile.insert(key, entry);
    // Opened or saved outside a rescan: the next one looks again.
    m_rescanSettled = false;
}

ScriptLibraryEntry* ScriptLibrary::getEntryByFile(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    // The spelling the entry was made with first: a rescan finds every known
    // file so, without resolving its links.
    if (ScriptLibraryEntry* known = m_byFile.value(path))
        return known;
    return m_byFile.value(fileKey(path));
}

ScriptLibraryEntry* ScriptLibrary::getEntry(int index) const
{
    return index >= 0 && index < getEntryCount() ? m_entries[size_t(index)].get() : nullptr;
}

int ScriptLibrary::getEntryCount_realSavedEntriesOnly() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const auto& entry) { return !entry->file().isEmpty(); }));
}

ScriptLibraryEntry* ScriptLibrary::getEntry_realSavedEntriesOnly(int index) const
{
    for (const auto& entry : m_entries) {
        if (entry->file().isEmpty())
            continue;
        if (index-- == 0)
            return entry.get();
    }
    return nullptr;
}

int ScriptLibrary::getEntries(const QStringList& tags, std::vector<ScriptLibraryEntry*>& out) const
{
    for (const auto& entry : m_entries) {
        const bool tagged = tags.isEmpty() || std::any_of(tags.begin(), tags.end(), [&](const QString& tag) {
                                return entry->tags().contains(tag);
                            });
        if (tagged)
            out.push_back(entry.get());
    }
    return int(out.size());
}

bool ScriptLibrary::hasUnsavedScripts() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const auto& entry) { return entry->dirty(); });
}

QString ScriptLibrary::getUntitledName()
{
    return getUntitledString(s_untitledNameCounter++);
}

ScriptLibraryEntry* ScriptLibrary::openFile(const QString& path)
{
    if (ScriptLibraryEntry* known = getEntryByFile(path)) {
        readAgainIfChanged(known);
        return known;
    }
    auto entry = std::make_unique<ScriptLibraryEntry>();
    setEntryFile(entry.get(), path);
    entry->loadFile();
    entry->refreshEmbeddedProperties();
    m_entries.insert(m_entries.begin(), std::move(entry));
    m_allTagsStale = true;
    return m_entries.front().get();
}

bool ScriptLibrary::readAgainIfChanged(ScriptLibraryEntry* entry)
{
    if (!entry || entry->dirty() || entry->file().isEmpty() || !entry->fileChangedOnDisk())
        return false;
    if (!entry->loadFile())
        return false;
    entry->refreshEmbeddedProperties();
    m_allTagsStale = true;
    return true;
}

void ScriptLibrary::doNew()
{
    g_log.log(LL_DEBUG, QStringLiteral("ScriptLibrary::doNew"));
    auto entry = std::make_unique<ScriptLibraryEntry>();
    entry->setTmpName(getUntitledName());
    m_entries.insert(m_entries.begin(), std::move(entry));
    if (m_panel)
        m_panel->refreshScriptLibraryCombobox();
    m_activeEntry = m_entries.front().get();
    if (m_panel)
        m_panel->selectCurrentScriptLibraryEntryInCombobox();
}

QString ScriptLibrary::dialogFolder()
{
    if (!g_lastUsedScriptOpenFileDirectory.isEmpty())
        return g_lastUsedScriptOpenFileDirectory;
    return QFileInfo(shippedPath(g_scriptLibraryFolder)).absoluteFilePath();
}

void ScriptLibrary::doOpen()
{
    g_log.log(LL_DEBUG, QStringLiteral("ScriptLibrary::doOpen"));
    if (!m_panel)
        return;
    const QStringList files = m_panel->askScriptFilesToOpen(tr("Open script file"), dialogFolder(),
                                                            tr("Script files (*.ks *.inc);;All files (*.*)"));
    if (files.isEmpty())
        return;
    g_lastUsedScriptOpenFileDirectory = QFileInfo(files.first()).absolutePath();
    writeSettings();
    ScriptLibraryEntry* last = nullptr;
    for (const QString& file : files)
        last = openFile(QFileInfo(file).absoluteFilePath());
    m_panel->refreshScriptLibraryCombobox();
    m_activeEntry = last;
    updateAllTagsList();
    m_panel->selectCurrentScriptLibraryEntryInCombobox();
}

bool ScriptLibrary::saveFile(const ScriptLibraryEntry* entry, const QString& path)
{
    // The writer's own reason goes to DEBUG; the user reads the short one.
    if (!writeFileAtomically(path, entry->textToWrite().toUtf8().toStdString(), LL_DEBUG)) {
        g_log.log(LL_ERROR, tr("Could not save script file: '%1'").arg(path));
        return false;
    }
    return true;
}

void ScriptLibrary::doSave()
{
    g_log.log(LL_DEBUG, QStringLiteral("ScriptLibrary::doSave"));
    ScriptLibraryEntry* entry = m_activeEntry;
    if (!entry)
        return;
    if (m_panel)
        entry->setText(m_panel->getScriptText());
    const auto failed = [this](const QString& path) {
        if (m_panel)
            m_panel->showScriptSaveFailure(tr("Save failed"), tr("Could not save script file: '%1'").arg(path));
    };
    if (!entry->file().isEmpty()) {
        // Another program's newer version goes only when the user says so.
        if (entry->fileChangedOnDisk() && !(m_panel && m_panel->askToReplaceChangedScriptFile(entry->file())))
            return;
        if (!saveFile(entry, entry->file())) {
            failed(entry->file());
            return;
        }
        entry->rememberWrittenFile();
    } else {
        const QString chosen = m_panel ? m_panel->askScriptFileToSave(tr("Save script as"), dialogFolder(),
                                                                      tr("Script files (*.ks);;All files(*)"))
                                       : QString();
        if (chosen.isEmpty())
            return;
        if (ScriptLibraryEntry* other = getEntryByFile(chosen)) {
            if (!m_panel->askOverwriteOpenScript(
                    tr("File already exists"),
                    tr("That file is already open in the script library.\nDo you wish to overwrite it?")))
                return;
            if (other->fileChangedOnDisk() && !m_panel->askToReplaceChangedScriptFile(other->file()))
                return;
            const QString oldText = other->text();
            other->setText(entry->text());
            if (!saveFile(other, other->file())) {
                other->setText(oldText);
                failed(other->file());
                return;
            }
            other->rememberWrittenFile();
            const auto at = std::find_if(m_entries.begin(), m_entries.end(),
                                         [entry](const auto& held) { return held.get() == entry; });
            m_dropped.push_back(std::move(*at));
            m_entries.erase(at);
            m_panel->refreshScriptLibraryCombobox();
            m_activeEntry = other;
            updateAllTagsList();
            m_panel->selectCurrentScriptLibraryEntryInCombobox();
            return;
        }
        if (!saveFile(entry, chosen)) {
            failed(chosen);
            return;
        }
        g_lastUsedScriptOpenFileDirectory = QFileInfo(chosen).absolutePath();
        writeSettings();
        setEntryFile(entry, chosen);
        entry->rememberWrittenFile();
    }
    entry->refreshEmbeddedProperties();
    entry->setDirty(false);
    updateAllTagsList();
    if (m_panel)
        m_panel->updateScriptLibraryComboboxNames();
}

ScriptLibrary::FolderIdentity ScriptLibrary::FolderIdentity::of(const QString& folder)
{
    FolderIdentity identity;
    struct stat info;
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return identity;
    identity.path = folder;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
}

void ScriptLibrary::refreshEntries()
{
    // The same folder, nothing left to look at again and no change reported
    // inside it: the last scan still holds, and a large library costs nothing.
    const QString libraryFolder = shippedPath(g_scriptLibraryFolder);
    const FolderIdentity folder = FolderIdentity::of(libraryFolder);
    if (m_rescanSettled && folder == m_rescannedFolder && !m_watch.mayHaveChanged()) {
        finishRefresh(readOutsideEntriesAgain());
        return;
    }
    m_watch.restart();
    std::vector<FoundScript> found;
    found.reserve(m_entries.size());
    findScriptsInLibrary(libraryFolder, found, &m_watch);
    m_rescannedFolder = folder;
    // Left for the next rescan: a folder that could not be identified, an
    // entry whose edits kept a changed file out, or a file gone between
    // listing and look.
    bool settled = !folder.path.isNull();
    bool changed = false;
    m_scanned.clear();
    for (const FoundScript& script : found) {
        // A library has thousands: no text is made while debug messages are off.
        if (g_showDebugMessages)
            g_log.log(LL_DEBUG, QStringLiteral("Found script file in library: %1").arg(script.path));
        ScriptLibraryEntry* entry = m_byFile.value(script.path);
        if (!entry)
            entry = m_byFile.value(script.key);
        if (!entry) {
            auto made = std::make_unique<ScriptLibraryEntry>();
            setEntryFile(made.get(), script.path, script.key);
            made->loadFile();
            made->refreshEmbeddedProperties(script.modified);
            m_scanned.insert(made.get());
            m_entries.push_back(std::move(made));
            changed = true;
            continue;
        }
        m_scanned.insert(entry);
        if (!script.modified.isValid()) {
            changed = true;
            settled = false;
            continue;
        }
        if (entry->fileLastModified().isValid() && entry->fileLastModified() >= script.modified)
            continue;
        // Reloading would throw the user's edits away.
        if (entry->dirty()) {
            g_log.log(LL_WARNING,
                      tr("Not reloading the changed script file, it has unsaved edits: %1").arg(script.path));
            settled = false;
            continue;
        }
        entry->loadFile();
        entry->refreshEmbeddedProperties(script.modified);
        changed = true;
    }
    m_rescanSettled = settled;
    changed |= readOutsideEntriesAgain();
    finishRefresh(changed);
}

bool ScriptLibrary::readOutsideEntriesAgain()
{
    bool any = false;
    for (const auto& entry : m_entries) {
        if (!m_scanned.contains(entry.get()))
            any |= readAgainIfChanged(entry.get());
    }
    return any;
}

void ScriptLibrary::finishRefresh(bool changed)
{
    if (changed && m_panel) {
        // The script shown stays shown, in its new version if it was read again.
        ScriptLibraryEntry* shown = m_activeEntry;
        m_panel->refreshScriptLibraryCombobox();
        m_activeEntry = shown;
        m_panel->selectCurrentScriptLibraryEntryInCombobox();
    }
    if (changed || m_allTagsStale)
        updateAllTagsList();
    else
        dropUnknownChosenTags();
}

void ScriptLibrary::updateAllTagsList()
{
    m_allTags.clear();
    for (const auto& entry : m_entries) {
        for (const QString& tag : entry->tags())
            m_allTags.insert(tag);
    }
    m_allTagsStale = false;
    dropUnknownChosenTags();
}

void ScriptLibrary::dropUnknownChosenTags()
{
    for (int i = g_scriptTags.size() - 1; i >= 0; --i) {
        if (!m_allTags.contains(g_scriptTags[i]))
            g_scriptTags.removeAt(i);
    }
    if (m_panel)
        m_panel->updateScriptLibraryButtons();
}

void ScriptLibrary::onScriptTextChanged()
{
    if (!m_panel || !g_makeDocumentScriptDirtyWhenTextEditChanges || !m_activeEntry)
        return;
    // Typed back to what the file holds (undone, say), the script has nothing
    // left to save.
    const bool wasDirty = m_activeEntry->dirty();
    m_activeEntry->setDirty(m_activeEntry->textDiffersFromFile());
    if (m_activeEntry->dirty() != wasDirty) {
        m_panel->updateScriptLibraryComboboxNames();
        m_panel->updateScriptLibraryButtons();
    }
}

void ScriptLibrary::updateScriptStatus()
{
    if (g_shuttingDown || g_disableUpdateAllToolbarStatus)
        return;
    QMutexLocker locker(&m_mutex);
    if (!m_activeEntry)
        return;
    ScopedValue<bool> quiet(g_runningOnlyForScriptLibrary, true);
    if (m_panel)
        m_activeEntry->setText(m_panel->getScriptText());
    if (!m_privateDocument)
        m_privateDocument = std::make_unique<EditorDocument>();
    if (m_panel)
        m_panel->setScriptCompileStatusButton_StartCompile();
    m_privateDocument->compileScript();
    if (!m_panel)
        return;
    m_panel->setScriptCompileStatusButton_EndCompile();
    m_panel->setScriptCompileStatusButtonIcon(m_privateDocument->didScriptCompileSucceed()
                                                  ? QStringLiteral(":/icons/tick-circle.png")
                                                  : QStringLiteral(":/icons/cross-circle.png"));
}
