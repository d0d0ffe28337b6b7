/*
 * Drives one QFileSystemWatcher for a single path: watch stores the path, and rearm rebuilds the
 * watch list from it, both on a new path and on every notice.
 */
#include "scripttools/ScriptFileWatch.h"

#include <QDir>
#include <QFileInfo>

ScriptFileWatch::ScriptFileWatch(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ScriptFileWatch::onChange);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ScriptFileWatch::onChange);
}

void ScriptFileWatch::watch(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    rearm();
}

void ScriptFileWatch::rearm()
{
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    // Qt prints a warning when removePaths gets an empty list.
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (m_path.isEmpty())
        return;
    const QFileInfo file(m_path);
    if (file.exists())
        m_watcher.addPath(m_path);
    if (file.absoluteDir().exists())
        m_watcher.addPath(file.absolutePath());
}

void ScriptFileWatch::onChange()
{
    // Rearmed before the signal, so that a change made while listeners run is noticed too.
    rearm();
    emit changed();
}
