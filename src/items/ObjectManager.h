#ifndef OBJECTMANAGER_H
#define OBJECTMANAGER_H

#include <QDateTime>
#include <QHash>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class EditorDocument;
class MetaObject;

// True while the cache reads a sub-scene; the scene reader then skips the
// main window's updates.
extern bool g_openingObjectDocument;

// Reads the document of a sub-scene file for owner; the scene reader
// installs itself (setSubSceneReader). Without one no file gives a scene.
using SubSceneReader = std::function<EditorDocument*(const QString& file, EditorDocument* owner)>;
void setSubSceneReader(SubSceneReader reader);

// The most work one scene's objects may expand to. Each object instance is a
// document and a world of its own, built from its file: an instance counts
// one, one more for each body and each fixture of the scene it places, and
// one more for every g_objectWorkVerticesPerUnit vertices and pieces of that
// scene's fixtures (the edges of lines and loops, the convex pieces of
// polygons) and every g_objectWorkPairsPerUnit pairs of its pieces that
// overlap; the objects inside sub-scenes at every depth are counted too. A
// few small files placing each other a few times per level, a scene of many
// bodies placed a few times, or a long zigzag line placed a hundred times
// reach millions of bodies or hundreds of millions of pairs; opening and
// gathering stop past this instead. (10,000 instances of a scene of one box
// are 30,000.)
constexpr int g_maxObjectWork = 30000;
constexpr int g_objectWorkVerticesPerUnit = 64;
constexpr int g_objectWorkPairsPerUnit = 1024;

// The work counted towards a limit (g_maxObjectWork), with what each file's
// instances made, for the error of a scene past it. Counts past
// s_mostCounted are held there ("more than" in the text).
class ObjectWorkCount
{
public:
    static constexpr int64_t s_mostCounted = 1000000000000000000;

    explicit ObjectWorkCount(int limit = g_maxObjectWork) : m_limit(limit) {}

    // instances instances placing file (its canonical name, or the name as
    // given when it has none), each making work.
    void add(const QString& file, int work, int64_t instances = 1);
    // Counting ended past the limit with objects left: the whole is more.
    void stop() { m_stopped = true; }

    int64_t total() const { return m_total; }
    bool past() const { return m_total > m_limit; }
    bool stopped() const { return m_stopped; }
    // The files counted: each scene file the objects place, at any depth
    // (canonical names; a missing file's name as given).
    QStringList files() const { return m_files.keys(); }

    // What the objects of the scene in sceneFile make, for "they make ..."
    // in the errors: "31200 units of object work, past the limit of 30000;
    // most of it is 300 instances of 'piece.kelp' at 104 each", the files
    // named from the scene's folder.
    QString pastLimitText(const QString& sceneFile) const;

private:
    struct File {
        int64_t instances = 0;
        int64_t work = 0;
        int least = 0;
        int most = 0;
    };
    int m_limit;
    QHash<QString, File> m_files;
    int64_t m_total = 0;
    bool m_stopped = false;
    bool m_capped = false; // an instance counted no further than past g_maxObjectWork
};

// The work one instance of scene makes (see g_maxObjectWork), counting no
// further than past g_maxObjectWork; scene may be null, for an object whose
// file does not load. Its objects' instances are not included.
int objectInstanceWork(EditorDocument* scene);

// One cache entry: a loaded sub-scene and its outstanding references.
struct objectInfo {
    QString file; // as first requested; the document was read from it
    QString key;  // the canonical name; the name as given for a missing file
    EditorDocument* document;
    bool existed;
    QDateTime lastModified;
    int referenceCount;
};

// The reference-counted cache of sub-scene documents of one root document,
// keyed by the canonical file name, so that no spelling of a path (symbolic
// links to folders above among them) reads a scene twice. Deletion of
// documents released off the GUI thread waits in a queue for
// clearDeletedObjects.
class ObjectManager
{
public:
    // Where countInstanceWork takes the scenes of the objects from.
    enum SceneSource {
        CachedScenes, // this cache, as opened
        ScenesOnDisk, // each file read once more, as it is now
    };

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

    // The work (g_maxObjectWork) doc's objects make as gathering makes their
    // instances: every object counts, whether its file loads or not, with its
    // scene's bodies and fixtures, then the objects of its scene do, at every
    // depth; an object whose file is among the scenes above it is left out.
    // Every placement is counted, past limit too, so that the error names
    // what makes the most; no instance is made: each scene reachable is read
    // and measured once, and the placements of one file in one scene are
    // counted as many at once, so a scene expanding to billions costs what
    // its files do.
    ObjectWorkCount countInstanceWork(EditorDocument* doc, int limit, SceneSource source);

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
