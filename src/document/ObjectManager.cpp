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

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <functional>
#include <map>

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

// Counts held at ObjectWorkCount::s_mostCounted.
int64_t cappedSum(int64_t a, int64_t b)
{
    return std::min(a + b, ObjectWorkCount::s_mostCounted);
}

int64_t cappedProduct(int64_t a, int64_t b)
{
    return b != 0 && a > ObjectWorkCount::s_mostCounted / b ? ObjectWorkCount::s_mostCounted : a * b;
}

// The placements gathering would make, with each scene taken and measured
// once from sceneOf (null: the file does not load). As in gathering, the
// document's own objects are all taken; below them, an object whose file is
// the document's or one on the way down is a loop. The objects of a scene
// placing one file are walked once, as many; and what one placement of a
// scene makes below it is kept and taken again wherever the scene is
// placed, unless a file of it is on the way down there or a loop left
// something out of it.
class InstanceCount
{
public:
    InstanceCount(int limit, std::function<EditorDocument*(const QString&)> sceneOf)
        : m_count(limit), m_sceneOf(std::move(sceneOf))
    {
    }

    ObjectWorkCount count(EditorDocument* doc)
    {
        m_above.insert(canonicalOrGiven(doc->getFilename()));
        const Made made = below(placementsIn(doc), false);
        for (auto it = made.instances.constBegin(); it != made.instances.constEnd(); ++it)
            m_count.add(it.key(), m_scenes.at(it.key()).work, it.value());
        if (m_stopped)
            m_count.stop();
        return m_count;
    }

private:
    // The objects of one scene placing one file: its canonical name, or the
    // name as given for a missing file (never a loop), and the name the
    // first of them gives.
    struct Placement {
        QString key;
        QString file;
        bool missing;
        int64_t count;
    };
    struct Scene {
        EditorDocument* document = nullptr;
        int work = 1; // of each instance
        std::vector<Placement> placements;
    };
    // What placements make: the instances of each file, and the files above
    // them that loops left out.
    struct Made {
        QHash<QString, int64_t> instances;
        QSet<QString> loopsTo;
    };

    std::vector<Placement> placementsIn(EditorDocument* scene)
    {
        std::vector<Placement> placements;
        QHash<QString, size_t> index;
        for (MetaObject* object : scene->getMetaObjects()) {
            const QString file = object->getFile();
            auto known = m_canonical.constFind(file);
            if (known == m_canonical.constEnd())
                known = m_canonical.insert(file, QFileInfo(file).canonicalFilePath());
            const bool missing = known->isEmpty();
            const QString key = missing ? file : known.value();
            auto at = index.constFind(key);
            if (at == index.constEnd()) {
                at = index.insert(key, placements.size());
                placements.push_back(Placement{key, file, missing, 0});
            }
            placements[at.value()].count++;
        }
        return placements;
    }

    const Scene& sceneOf(const Placement& placement)
    {
        auto taken = m_scenes.find(placement.key);
        if (taken != m_scenes.end())
            return taken->second;
        Scene& scene = m_scenes[placement.key];
        if (!placement.missing && (scene.document = m_sceneOf(placement.file))) {
            scene.work = objectInstanceWork(scene.document);
            scene.placements = placementsIn(scene.document);
        }
        return scene;
    }

    Made below(const std::vector<Placement>& placements, bool checkLoops)
    {
        Made made;
        for (const Placement& placement : placements) {
            if (checkLoops && !placement.missing && m_above.contains(placement.key)) {
                made.loopsTo.insert(placement.key);
                continue;
            }
            int64_t& instances = made.instances[placement.key];
            instances = cappedSum(instances, placement.count);
            const Scene& scene = sceneOf(placement);
            if (!scene.document)
                continue;
            const Made inside = within(placement.key, scene);
            for (auto it = inside.instances.constBegin(); it != inside.instances.constEnd(); ++it) {
                int64_t& deeper = made.instances[it.key()];
                deeper = cappedSum(deeper, cappedProduct(placement.count, it.value()));
            }
            made.loopsTo.unite(inside.loopsTo);
        }
        return made;
    }

    // What one placement of scene makes below it.
    Made within(const QString& key, const Scene& scene)
    {
        auto kept = m_made.constFind(key);
        if (kept != m_made.constEnd() && !reachesAbove(kept.value()))
            return kept.value();
        // Each walk here is another way down to at least one instance, so
        // this many are far past any limit; files placing each other in
        // loops can make ways without end, and counting stops there.
        if (m_stopped || ++m_walks > s_mostWalks) {
            m_stopped = true;
            return Made();
        }
        // The document's own name stays in, a self-placing document being
        // walked once.
        const bool added = !m_above.contains(key);
        m_above.insert(key);
        Made made = below(scene.placements, true);
        if (added)
            m_above.remove(key);
        made.loopsTo.remove(key);
        if (made.loopsTo.isEmpty() && !m_stopped)
            m_made.insert(key, made);
        return made;
    }

    bool reachesAbove(const Made& made) const
    {
        for (auto it = made.instances.constBegin(); it != made.instances.constEnd(); ++it)
            if (m_above.contains(it.key()))
                return true;
        return false;
    }

    static constexpr int s_mostWalks = 8 * g_maxObjectWork;

    ObjectWorkCount m_count;
    const std::function<EditorDocument*(const QString&)> m_sceneOf;
    QSet<QString> m_above;
    QHash<QString, QString> m_canonical;
    std::map<QString, Scene> m_scenes; // kept in place while walks read them
    QHash<QString, Made> m_made;
    int m_walks = 0;
    bool m_stopped = false;
};

} // namespace

void setSubSceneReader(SubSceneReader reader)
{
    g_subSceneReader = std::move(reader);
}

void ObjectWorkCount::add(const QString& file, int work, int64_t instances)
{
    File& counted = m_files[file];
    counted.least = counted.instances ? std::min(counted.least, work) : work;
    counted.most = std::max(counted.most, work);
    counted.instances = cappedSum(counted.instances, instances);
    const int64_t made = cappedProduct(instances, work);
    counted.work = cappedSum(counted.work, made);
    m_total = cappedSum(m_total, made);
    // objectInstanceWork counted no further.
    if (work > g_maxObjectWork)
        m_capped = true;
}

QString ObjectWorkCount::pastLimitText(const QString& sceneFile) const
{
    auto amount = [](int64_t work) {
        return work > g_maxObjectWork ? QObject::tr("more than %1").arg(g_maxObjectWork) : QString::number(work);
    };
    auto count = [](int64_t counted) {
        return counted >= s_mostCounted ? QObject::tr("more than %1").arg(s_mostCounted) : QString::number(counted);
    };
    // An instance counted no further than past the limit made at least what it counted.
    const QString total = m_stopped  ? QObject::tr("more than %1").arg(m_total)
                          : m_capped && m_total < s_mostCounted ? QObject::tr("more than %1").arg(m_total - 1)
                                                                : count(m_total);
    const QString text = QObject::tr("%1 units of object work, past the limit of %2").arg(total).arg(m_limit);
    // Of files making as much, the first by name: the text does not follow the hash's order.
    auto most = m_files.constEnd();
    for (auto it = m_files.constBegin(); it != m_files.constEnd(); ++it)
        if (most == m_files.constEnd() || it->work > most->work || (it->work == most->work && it.key() < most.key()))
            most = it;
    if (most == m_files.constEnd())
        return text;
    const QString file = QFileInfo(sceneFile).dir().relativeFilePath(most.key());
    if (most->instances == 1)
        return QObject::tr("%1; most of it is one instance of '%2' at %3").arg(text, file, amount(most->most));
    const QString each = most->least == most->most
                             ? amount(most->most)
                             : QObject::tr("%1 to %2").arg(amount(most->least), amount(most->most));
    return QObject::tr("%1; most of it is %2 instances of '%3' at %4 each")
        .arg(text, count(most->instances), file, each);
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

ObjectWorkCount ObjectManager::countInstanceWork(EditorDocument* doc, int limit, SceneSource source)
{
    QMutexLocker locker(&m_mutex);
    std::vector<EditorDocument*> taken;
    InstanceCount counter(limit, [&](const QString& file) -> EditorDocument* {
        EditorDocument* scene = source == CachedScenes ? getObject(file, nullptr) : readScene(file, m_owner);
        if (scene)
            taken.push_back(scene);
        return scene;
    });
    const ObjectWorkCount count = counter.count(doc);
    for (EditorDocument* scene : taken) {
        if (source == CachedScenes)
            releaseObject(scene);
        else
            delete scene;
    }
    return count;
}
