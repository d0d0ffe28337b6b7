/*
 * Keeps one shared texture per image file and counts its users: getTexture either adds a user to a
 * cached entry or makes a new one, and releaseTexture takes a user away until the entry leaves the
 * cache. Deletion funnels through deleteTexture, reached at once on the GUI thread or through a
 * queue that clearDeletedTextures empties. Both deletion and reloading run inside an OwnerContext,
 * so GL names are handled in the share group that made them. The entries and the queue are guarded
 * by one mutex, recursive because releasing a texture may lock it again while queueing.
 */
#include "items/TextureManager.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/process.h"

#include <QFileInfo>
#include <QOpenGLContext>

bool g_disableTextureUpdate = false;

namespace {

QString hexPointer(const void* p)
{
    // Pads to at least eight digits without cutting: 0x1A2B gives "00001A2B", while a longer
    // 64-bit address keeps all its digits.
    return QString::number(quintptr(p), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

void debug(const QString& text)
{
    if (!g_nonInteractive)
        g_log.log(LL_DEBUG, text);
}

// While it lives, a context of the document is current when the texture's
// names live in another share group than the current context's; the context
// current before comes back when it ends.
class OwnerContext
{
public:
    OwnerContext(EditorDocument* document, const SmartTexture* texture)
    {
        // With no group the texture holds no GL names, so there is nothing that needs a particular
        // context.
        QOpenGLContextGroup* group = texture->glGroup();
        if (!group || g_nonInteractive || !isOnGuiThread())
            return;
        m_previous = QOpenGLContext::currentContext();
        if (m_previous && m_previous->shareGroup() == group) {
            // Null tells the destructor that no switch was made and nothing has to be put back.
            m_previous = nullptr;
            return;
        }
        // Kept now because makeCurrent needs a surface as well as the context when switching back.
        m_surface = m_previous ? m_previous->surface() : nullptr;
        userInterface().makeGLContextCurrent(document);
    }
    ~OwnerContext()
    {
        // When no context was current before, the document's one is left current.
        if (m_previous && m_surface && QOpenGLContext::currentContext() != m_previous)
            m_previous->makeCurrent(m_surface);
    }
    OwnerContext(const OwnerContext&) = delete;
    OwnerContext& operator=(const OwnerContext&) = delete;

private:
    QOpenGLContext* m_previous = nullptr;
    QSurface* m_surface = nullptr;
};

} // namespace

TextureManager::TextureManager(EditorDocument* document)
    : m_document(document)
{
}

TextureManager::~TextureManager()
{
    g_log.log(LL_DEBUG, QObject::tr("Destroying texture manager for EditorDocument %1 with %2 entries")
                            .arg(hexPointer(m_document))
                            .arg(m_entries.size()));
    // Moving each texture out lets deleteTexture free it under the right context; the vectors are
    // then destroyed holding only null pointers.
    for (textureInfo& entry : m_entries)
        deleteTexture(std::move(entry.texture));
    for (std::unique_ptr<SmartTexture>& texture : m_deletionQueue)
        deleteTexture(std::move(texture));
}

void TextureManager::deleteTexture(std::unique_ptr<SmartTexture> texture)
{
    if (!texture)
        return;
    OwnerContext context(m_document, texture.get());
    // Reset by hand while the context object still lives: a parameter outlasts the function's
    // locals, so leaving it to the end would delete the texture after the previous context was
    // restored.
    texture.reset();
}

SmartTexture* TextureManager::getTexture(QString fileName)
{
    if (fileName.isEmpty())
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (textureInfo& entry : m_entries) {
        if (entry.fileName == fileName) {
            ++entry.refCount;
            debug(QObject::tr("Found image '%1' in cache").arg(fileName));
            return entry.texture.get();
        }
    }

    textureInfo entry;
    entry.fileName = fileName;
    entry.texture = std::make_unique<SmartTexture>(fileName);
    if (!g_disableTextureUpdate)
        entry.texture->update();
    const QFileInfo info(fileName);
    // Recorded even when loading was skipped, so refreshTextures passes over such an entry until
    // its file changes; updateTexture loads it regardless.
    entry.exists = info.exists();
    entry.lastModified = info.lastModified();
    entry.refCount = 1;
    // Taken before the entry is moved. It stays valid when the vector grows, since only the owning
    // pointer moves, not the texture.
    SmartTexture* texture = entry.texture.get();
    m_entries.push_back(std::move(entry));
    debug(QObject::tr("Loaded image '%1'").arg(fileName));
    return texture;
}

SmartTexture* TextureManager::getTexture()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    textureInfo entry;
    entry.texture = std::make_unique<SmartTexture>();
    entry.exists = true;
    entry.refCount = 1;
    SmartTexture* texture = entry.texture.get();
    m_entries.push_back(std::move(entry));
    debug(QObject::tr("Loaded image with no name"));
    return texture;
}

void TextureManager::releaseTexture(SmartTexture* texture)
{
    if (!texture)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    bool found = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->texture.get() != texture) {
            ++it;
            continue;
        }
        found = true;
        --it->refCount;
        debug(QObject::tr("Decremented reference for image '%1'").arg(it->fileName));
        if (it->refCount > 0) {
            ++it;
            continue;
        }
        debug(QObject::tr("Removing image '%1' from cache").arg(it->fileName));
        // Ownership is taken out before the erase; otherwise erasing the entry would destroy the
        // texture right here, on whatever thread this is.
        queueTextureForDeletion(it->texture.release());
        it = m_entries.erase(it);
    }
    if (!found)
        g_log.log(LL_WARNING, QObject::tr("Could not find texture in cache %1").arg(hexPointer(texture)));
}

void TextureManager::queueTextureForDeletion(SmartTexture* texture)
{
    std::unique_ptr<SmartTexture> owned(texture);
    if (isOnGuiThread()) {
        deleteTexture(std::move(owned));
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_deletionQueue.push_back(std::move(owned));
}

void TextureManager::clearDeletedTextures()
{
    if (!isOnGuiThread())
        return;
    std::vector<std::unique_ptr<SmartTexture>> queue;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Swapped out so that the lock is not held during the GL work, and other threads can go on
        // queueing.
        queue.swap(m_deletionQueue);
    }
    for (std::unique_ptr<SmartTexture>& texture : queue)
        deleteTexture(std::move(texture));
}

bool TextureManager::refreshTextures()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    bool any = false;
    for (textureInfo& entry : m_entries) {
        if (entry.fileName.isEmpty())
            continue;
        const QFileInfo info(entry.fileName);
        // A file replaced by one with an older time does not count as changed. A vanished file
        // counts once, as reload then records that it is missing.
        const bool changed = info.exists() != entry.exists
                             || (info.exists() && entry.lastModified < info.lastModified());
        if (changed) {
            reload(entry);
            any = true;
        }
    }
    return any;
}

void TextureManager::updateTexture(SmartTexture* texture)
{
    if (!texture)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An anonymous texture has no file: reloading would only replace its mask.
    for (textureInfo& entry : m_entries) {
        if (entry.texture.get() == texture && !entry.fileName.isEmpty())
            reload(entry);
    }
}

void TextureManager::reload(textureInfo& entry)
{
    debug(QObject::tr("Refreshing image '%1'").arg(entry.fileName));
    {
        // The old names are freed, and the new ones made, in the document's context.
        OwnerContext context(m_document, entry.texture.get());
        entry.texture->update();
    }
    const QFileInfo info(entry.fileName);
    entry.exists = info.exists();
    entry.lastModified = info.lastModified();
}
