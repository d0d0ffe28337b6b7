#ifndef FOLDERCHANGEWATCH_H
#define FOLDERCHANGEWATCH_H

#include <QByteArray>

// Tells whether anything inside a set of folders may have changed since they
// were first watched: a name made, removed or renamed, a file written or its
// times or permissions set, a watched folder moved or deleted. It answers
// "maybe" whenever it cannot be sure: a folder on a file system that does not
// report every change (a network or user-space one), a folder it could not
// watch, or a system without such reports. Polled, never signalled, so it
// works without an event loop.
class FolderChangeWatch
{
public:
    FolderChangeWatch() = default;
    ~FolderChangeWatch();
    FolderChangeWatch(const FolderChangeWatch&) = delete;
    FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

    // Forgets every folder and change; trusted until told otherwise.
    void restart();
    // Watches one folder (its direct entries), by its encoded path. Call it
    // before reading the folder, so nothing changed in between goes unseen.
    void watchFolder(const QByteArray& path);
    // Something watched can change unseen (a linked file, a hard link).
    void distrust() { m_trusted = false; }
    // Once true, true until the next restart.
    bool mayHaveChanged();

private:
    int m_fd = -1;
    bool m_trusted = false;
    bool m_changed = false;
};

#endif
