#ifndef SCRIPTFILEWATCH_H
#define SCRIPTFILEWATCH_H

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

// Tells when another writer may have changed one file: written in place,
// replaced through a temporary file (as most editors save), removed or made
// again. Its folder is watched too, so the file is followed by its name
// whichever file that name leads to now. What changed is the listener's to
// find out (fileChangedSince); a signal may come with no change at all.
class ScriptFileWatch : public QObject
{
    Q_OBJECT

public:
    explicit ScriptFileWatch(QObject* parent = nullptr);

    // Watches this file (empty: none) instead of the one before.
    void watch(const QString& path);
    const QString& path() const { return m_path; }

signals:
    void changed();

private:
    // Watches the file its name leads to now: the one watched before may
    // have been replaced.
    void rearm();
    void onChange();

    QFileSystemWatcher m_watcher;
    QString m_path;
};

#endif
