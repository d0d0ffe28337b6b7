#include "scripttools/ScriptLibrary.h"

#include "app/Log.h"
#include "app/Settings.h"

#include <QDir>
#include <QFileInfo>

ScriptLibrary* g_scriptLibrary = nullptr;

void findScriptsInLibrary(const QString& folder, QStringList& list)
{
    QDir dir(folder);
    dir.setNameFilters(QStringList() << QStringLiteral("*.ks"));
    // The name filter applies to files only; folders are always listed.
    const QStringList names = dir.entryList(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot,
                                            QDir::Name);
    for (const QString& name : names) {
        const QString path = QStringLiteral("%1/%2").arg(folder, name);
        const QFileInfo info(path);
        if (info.isDir())
            findScriptsInLibrary(path, list);
        else
            list.append(info.absoluteFilePath());
    }
}

void ScriptLibrary::refreshEntries()
{
    QStringList found;
    findScriptsInLibrary(g_scriptLibraryFolder, found);
    for (const QString& file : qAsConst(found)) {
        g_log.log(LL_DEBUG, QStringLiteral("Found script file in library: %1").arg(file));
        if (!m_files.contains(file))
            m_files.append(file);
    }
}
