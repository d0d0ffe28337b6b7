#include "scripttools/ScriptLibrary.h"

#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/process.h"
#include "app/Settings.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "scripttools/ScriptLibraryPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>

ScriptLibrary* g_scriptLibrary = nullptr;
int ScriptLibrary::s_untitledNameCounter = 1;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ScriptLibrary", text);
}

void scanFolder(const QString& folder, QStringList& list, QSet<QString>& visited)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    QDir dir(folder);
    dir.setNameFilters(QStringList() << QStringLiteral("*.ks"));
    // The name filter applies to files only; folders are always listed.
    const QFileInfoList infos = dir.entryInfoList(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot,
                                                  QDir::Name);
    for (const QFileInfo& info : infos) {
        const QString path = QStringLiteral("%1/%2").arg(folder, info.fileName());
        if (info.isDir())
            scanFolder(path, list, visited);
        else
            list.append(info.absoluteFilePath());
    }
}

} // namespace

void findScriptsInLibrary(const QString& folder, QStringList& list)
{
    QSet<QString> visited;
    scanFolder(folder, list, visited);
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
    entry->setFile(path);
    // Under the raw path too, so the entry is still found once its file is gone.
    m_byFile.insert(path, entry);
    m_byFile.insert(fileKey(path), entry);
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
    if (ScriptLibraryEntry* known = getEntryByFile(path))
        return known;
    auto entry = std::make_unique<ScriptLibraryEntry>();
    setEntryFile(entry.get(), path);
    entry->loadFile();
    entry->refreshEmbeddedProperties();
    m_entries.insert(m_entries.begin(), std::move(entry));
    return m_entries.front().get();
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

void ScriptLibrary::doOpen()
{
    g_log.log(LL_DEBUG, QStringLiteral("ScriptLibrary::doOpen"));
    if (!m_panel)
        return;
    const QStringList files = m_panel->askScriptFilesToOpen(tr("Open script file"), g_lastUsedScriptOpenFileDirectory,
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
    const QString& text = entry->text();
    const int end = text.indexOf(QChar(0));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        g_log.log(LL_DEBUG, QStringLiteral("Could not open file for writing: '%1'").arg(path));
        g_log.log(LL_ERROR, tr("Could not save script file: '%1'").arg(path));
        return false;
    }
    file.write((end < 0 ? text : text.left(end)).toUtf8());
    if (!file.commit()) {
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
        if (!saveFile(entry, entry->file())) {
            failed(entry->file());
            return;
        }
    } else {
        const QString chosen = m_panel ? m_panel->askScriptFileToSave(tr("Save script as"),
                                                                      g_lastUsedScriptOpenFileDirectory,
                                                                      tr("Script files (*.ks);;All files(*)"))
                                       : QString();
        if (chosen.isEmpty())
            return;
        if (ScriptLibraryEntry* other = getEntryByFile(chosen)) {
            if (!m_panel->askOverwriteOpenScript(
                    tr("File already exists"),
                    tr("That file is already open in the script library.\nDo you wish to overwrite it?")))
                return;
            const QString oldText = other->text();
            other->setText(entry->text());
            if (!saveFile(other, other->file())) {
                other->setText(oldText);
                failed(other->file());
                return;
            }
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
    }
    entry->refreshEmbeddedProperties();
    entry->setDirty(false);
    updateAllTagsList();
    if (m_panel)
        m_panel->updateScriptLibraryComboboxNames();
}

void ScriptLibrary::refreshEntries()
{
    QStringList found;
    findScriptsInLibrary(g_scriptLibraryFolder, found);
    bool changed = false;
    for (const QString& file : qAsConst(found)) {
        g_log.log(LL_DEBUG, QStringLiteral("Found script file in library: %1").arg(file));
        ScriptLibraryEntry* entry = getEntryByFile(file);
        if (!entry) {
            auto made = std::make_unique<ScriptLibraryEntry>();
            setEntryFile(made.get(), file);
            made->loadFile();
            made->refreshEmbeddedProperties();
            m_entries.push_back(std::move(made));
            changed = true;
            continue;
        }
        const QFileInfo info(file);
        if (!info.exists()) {
            changed = true;
            continue;
        }
        if (entry->fileLastModified().isValid() && entry->fileLastModified() >= info.lastModified())
            continue;
        // Reloading would throw the user's edits away.
        if (entry->dirty()) {
            g_log.log(LL_WARNING, tr("Not reloading the changed script file, it has unsaved edits: %1").arg(file));
            continue;
        }
        entry->loadFile();
        entry->refreshEmbeddedProperties();
        changed = true;
    }
    if (changed && m_panel)
        m_panel->refreshScriptLibraryCombobox();
    updateAllTagsList();
}

void ScriptLibrary::updateAllTagsList()
{
    m_allTags.clear();
    for (const auto& entry : m_entries) {
        for (const QString& tag : entry->tags())
            m_allTags.insert(tag);
    }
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
    const bool wasClean = !m_activeEntry->dirty();
    m_activeEntry->setDirty(true);
    if (wasClean) {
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
