#include "items/ObjectManager.h"

#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/UserInterface.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "items/MetaImage.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

bool g_openingObjectDocument = false;

namespace {
void debugMessage(const char* text, const QString& file)
{
    if (!g_nonInteractive)
        g_log.log(LL_DEBUG, QString::fromLatin1(text).arg(file));
}

} // namespace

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
    for (objectInfo* info : m_entries) {
        if (info->file == file) {
            info->referenceCount++;
            debugMessage("Found object '%1' in cache", file);
            return info->document;
        }
    }
    EditorDocument* doc = nullptr;
    {
        ScopedValue<bool> opening(g_openingObjectDocument, true);
        doc = new EditorDocument(file, m_owner);
    }
    if (!doc->isValid()) {
        delete doc;
        return nullptr;
    }
    const QFileInfo fileInfo(file);
    m_entries.push_back(new objectInfo{file, doc, fileInfo.exists(), fileInfo.lastModified(), 1});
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
