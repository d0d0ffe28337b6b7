#include "items/ObjectManager.h"

#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/UserInterface.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/FixtureConstructionTask.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"

#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <functional>

bool g_openingObjectDocument = false;

namespace {
void debugMessage(const char* text, const QString& file)
{
    if (!g_nonInteractive)
        g_log.log(LL_DEBUG, QString::fromLatin1(text).arg(file));
}

// The name loops and the cache go by: canonical where the file exists.
QString canonicalOrGiven(const QString& file)
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    return canonical.isEmpty() ? file : canonical;
}

SubSceneReader g_subSceneReader;

EditorDocument* readScene(const QString& file, EditorDocument* owner)
{
    if (!g_subSceneReader)
        return nullptr;
    EditorDocument* doc = nullptr;
    {
        ScopedValue<bool> opening(g_openingObjectDocument, true);
        doc = g_subSceneReader(file, owner);
    }
    if (doc && doc->isValid())
        return doc;
    delete doc;
    return nullptr;
}

// A depth-first walk over the placements gathering would make, with each
// scene taken once from sceneOf (null: the file does not load). As in
// gathering, the document's own objects are all taken; below them, an object
// whose file is the document's or one on the way down is a loop.
class InstanceCount
{
public:
    InstanceCount(int limit, std::function<EditorDocument*(const QString&)> sceneOf)
        : m_limit(limit), m_sceneOf(std::move(sceneOf))
    {
    }

    int count(EditorDocument* doc)
    {
        m_above.insert(canonicalOrGiven(doc->getFilename()));
        walk(doc, false);
        return m_count;
    }

private:
    void walk(EditorDocument* scene, bool checkLoops)
    {
        for (MetaObject* object : scene->getMetaObjects()) {
            if (m_count > m_limit)
                return;
            const QString file = object->getFile();
            auto known = m_canonical.constFind(file);
            if (known == m_canonical.constEnd())
                known = m_canonical.insert(file, QFileInfo(file).canonicalFilePath());
            const QString& canonical = known.value();
            if (checkLoops && !canonical.isEmpty() && m_above.contains(canonical))
                continue;
            if (canonical.isEmpty()) {
                m_count += objectInstanceWork(nullptr);
                continue;
            }
            auto taken = m_scenes.constFind(canonical);
            if (taken == m_scenes.constEnd())
                taken = m_scenes.insert(canonical, m_sceneOf(file));
            m_count += objectInstanceWork(taken.value());
            if (!taken.value())
                continue;
            // The document's own name stays in, a self-placing document
            // being walked once.
            const bool added = !m_above.contains(canonical);
            m_above.insert(canonical);
            walk(taken.value(), true);
            if (added)
                m_above.remove(canonical);
        }
    }

    const int m_limit;
    const std::function<EditorDocument*(const QString&)> m_sceneOf;
    int m_count = 0;
    QSet<QString> m_above;
    QHash<QString, QString> m_canonical;
    QHash<QString, EditorDocument*> m_scenes;
};

} // namespace

void setSubSceneReader(SubSceneReader reader)
{
    g_subSceneReader = std::move(reader);
}

QString objectWorkLimitText()
{
    return QObject::tr("%1 object instances, bodies and fixtures together, counting the objects inside other objects "
                       "at every depth, and one more for every %2 vertices or pieces of their fixtures and every %3 "
                       "pairs of pieces that overlap")
        .arg(g_maxObjectWork)
        .arg(g_objectWorkVerticesPerUnit)
        .arg(g_objectWorkPairsPerUnit);
}

int objectInstanceWork(EditorDocument* scene)
{
    if (!scene)
        return 1;
    const int64_t past = g_maxObjectWork + 1;
    int64_t work = 1 + int64_t(scene->getMetaBodies().size() + scene->getMetaFixtures().size());
    int64_t geometry = 0;
    for (MetaFixture* fixture : scene->getMetaFixtures())
        geometry += fixture->getNumVertices();
    b2World* world = scene->getWorld();
    for (b2Body* body = world ? world->GetBodyList() : nullptr; body; body = body->GetNext())
        for (b2Fixture* piece = body->GetFixtureList(); piece; piece = piece->GetNext())
            geometry += piece->GetShape()->GetChildCount();
    work += geometry / g_objectWorkVerticesPerUnit;
    if (world && work <= past)
        work += countBroadPhasePairs(world, (past - work) * g_objectWorkPairsPerUnit) / g_objectWorkPairsPerUnit;
    return int(std::min(work, past));
}

ObjectManager::ObjectManager(EditorDocument* owner) : m_owner(owner) {}

ObjectManager::~ObjectManager()
{
    QMutexLocker locker(&m_mutex);
    // Deleting a document releases its own objects' references into this
    // cache: take each entry out of the list before deleting its document.
    while (!m_entries.empty()) {
        objectInfo* info = m_entries.front();
        m_entries.erase(m_entries.begin());
        delete info->document;
        delete info;
    }
    for (EditorDocument* doc : m_deletionQueue)
        delete doc;
    m_deletionQueue.clear();
}

EditorDocument* ObjectManager::getObject(QString file, MetaObject*)
{
    QMutexLocker locker(&m_mutex);
    if (file.isEmpty())
        return nullptr;
    const QString key = canonicalOrGiven(file);
    for (objectInfo* info : m_entries) {
        if (info->key == key) {
            info->referenceCount++;
            debugMessage("Found object '%1' in cache", file);
            return info->document;
        }
    }
    EditorDocument* doc = readScene(file, m_owner);
    if (!doc)
        return nullptr;
    const QFileInfo fileInfo(file);
    m_entries.push_back(new objectInfo{file, key, doc, fileInfo.exists(), fileInfo.lastModified(), 1});
    debugMessage("Loaded object '%1'", file);
    return doc;
}

void ObjectManager::releaseObject(EditorDocument* document)
{
    QMutexLocker locker(&m_mutex);
    if (!document)
        return;
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [document](objectInfo* info) { return info->document == document; });
    if (it == m_entries.end())
        return;
    objectInfo* info = *it;
    info->referenceCount--;
    debugMessage("Decremented reference for object '%1'", info->file);
    if (info->referenceCount >= 1)
        return;
    debugMessage("Removing object '%1' from cache", info->file);
    // Out of the list first: deleting the document re-enters this cache.
    m_entries.erase(it);
    queueObjectForDeletion(info->document);
    delete info;
}

void ObjectManager::queueObjectForDeletion(EditorDocument* document)
{
    QMutexLocker locker(&m_mutex);
    // The command-line mode has no GUI thread object; its main thread does the work.
    const bool onGuiThread = !g_mainThread || QThread::currentThread() == g_mainThread;
    if (onGuiThread)
        delete document;
    else if (document)
        m_deletionQueue.push_back(document);
}

void ObjectManager::clearDeletedObjects()
{
    QMutexLocker locker(&m_mutex);
    std::vector<EditorDocument*> queue;
    queue.swap(m_deletionQueue);
    for (EditorDocument* doc : queue) {
        if (!doc)
            continue;
        // Its textures are freed with it, in the owner's GL context.
        userInterface().makeGLContextCurrent(m_owner);
        delete doc;
    }
}

bool ObjectManager::needRefreshObjects()
{
    QMutexLocker locker(&m_mutex);
    bool result = false;
    for (objectInfo* info : m_entries) {
        if (info->file.isEmpty())
            continue;
        const QFileInfo fileInfo(info->file);
        const bool exists = fileInfo.exists();
        if (exists != info->existed || (exists && info->lastModified < fileInfo.lastModified()))
            result = true;
    }
    return result;
}

void ObjectManager::clear()
{
    QMutexLocker locker(&m_mutex);
    // Deleting a document may release (and remove) later entries; take one at a time.
    while (!m_entries.empty()) {
        objectInfo* info = m_entries.front();
        m_entries.erase(m_entries.begin());
        debugMessage("Removing object '%1' from cache", info->file);
        queueObjectForDeletion(info->document);
        delete info;
    }
}

int ObjectManager::countInstanceWork(EditorDocument* doc, int limit, SceneSource source)
{
    QMutexLocker locker(&m_mutex);
    std::vector<EditorDocument*> taken;
    InstanceCount counter(limit, [&](const QString& file) -> EditorDocument* {
        EditorDocument* scene = source == CachedScenes ? getObject(file, nullptr) : readScene(file, m_owner);
        if (scene)
            taken.push_back(scene);
        return scene;
    });
    const int count = counter.count(doc);
    for (EditorDocument* scene : taken) {
        if (source == CachedScenes)
            releaseObject(scene);
        else
            delete scene;
    }
    return count;
}
