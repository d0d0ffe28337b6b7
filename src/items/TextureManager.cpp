#include "items/TextureManager.h"

#include "app/Log.h"
#include "app/process.h"

#include <QFileInfo>

bool g_disableTextureUpdate = false;

namespace {

QString hexPointer(const void* p)
{
    return QString::number(quintptr(p), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

void debug(const QString& text)
{
    if (!g_nonInteractive)
        g_log.log(LL_DEBUG, text);
}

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
    entry.exists = info.exists();
    entry.lastModified = info.lastModified();
    entry.refCount = 1;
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
        queueTextureForDeletion(it->texture.release());
        it = m_entries.erase(it);
    }
    if (!found)
        g_log.log(LL_WARNING, QObject::tr("Could not find texture in cache %1").arg(hexPointer(texture)));
}

void TextureManager::queueTextureForDeletion(SmartTexture* texture)
{
    std::unique_ptr<SmartTexture> owned(texture);
    if (isOnGuiThread())
        return; // deleted here, GL names included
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
        queue.swap(m_deletionQueue);
    }
}

bool TextureManager::refreshTextures()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    bool any = false;
    for (textureInfo& entry : m_entries) {
        if (entry.fileName.isEmpty())
            continue;
        const QFileInfo info(entry.fileName);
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
    entry.texture->update();
    const QFileInfo info(entry.fileName);
    entry.exists = info.exists();
    entry.lastModified = info.lastModified();
}
