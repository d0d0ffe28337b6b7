#ifndef OBJECTMANAGER_H
#define OBJECTMANAGER_H

#include <QDateTime>
#include <QRecursiveMutex>
#include <QString>

#include <vector>

class EditorDocument;
class MetaObject;

// True while the cache reads a sub-scene; the scene reader then skips the
// main window's updates.
extern bool g_openingObjectDocument;

// One cache entry: a loaded sub-scene and its outstanding references.
struct objectInfo {
    QString file; // exactly as requested; the key
    EditorDocument* document;
    bool existed;
    QDateTime lastModified;
    int referenceCount;
};

// The reference-counted cache of sub-scene documents of one root document,
// keyed by the file name as given. Deletion of documents released off the GUI
// thread waits in a queue for clearDeletedObjects.
class ObjectManager
{
public:
    explicit ObjectManager(EditorDocument* owner);
    virtual ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // One reference to the shared document, loading it on a miss; null for an
    // empty name or a file that gives no valid scene.
    EditorDocument* getObject(QString file, MetaObject* requester);
    void releaseObject(EditorDocument* document);
    void queueObjectForDeletion(EditorDocument* document);
    void clearDeletedObjects();
    bool needRefreshObjects();
    void clear();

    void lockContent() { m_mutex.lock(); }
    bool tryLockContent() { return m_mutex.tryLock(); }
    void unlockContent() { m_mutex.unlock(); }

    // For tests and the benchmark: the entries in loading order.
    const std::vector<objectInfo*>& getEntries() const { return m_entries; }
    int getQueuedDeletionCount() const { return (int)m_deletionQueue.size(); }

private:
    EditorDocument* m_owner;
    std::vector<objectInfo*> m_entries;
    std::vector<EditorDocument*> m_deletionQueue;
    QRecursiveMutex m_mutex;
};

#endif
