#ifndef TEXTUREMANAGER_H
#define TEXTUREMANAGER_H

#include "items/SmartTexture.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class EditorDocument;

// While set, getTexture(fileName) makes entries without loading their pictures.
extern bool g_disableTextureUpdate;

// One cache entry; an empty file name marks an anonymous texture.
struct textureInfo
{
    QString fileName;
    std::unique_ptr<SmartTexture> texture;
    bool exists = false;
    QDateTime lastModified;
    int refCount = 0;
};

// A document's textures, shared by file name and counted by their users.
// Callable from any thread; textures released off the GUI thread are deleted
// at the next clearDeletedTextures, since only the GUI thread may touch GL.
// A texture's GL names are deleted, and reloaded, with a context of the
// document current (another document's context may use the same numbers);
// the context current before is put back afterwards.
class TextureManager
{
public:
    explicit TextureManager(EditorDocument* document);
    virtual ~TextureManager();

    // Null for an empty name; the cached texture of the file with one more
    // user; else a new entry, loaded unless g_disableTextureUpdate is set.
    SmartTexture* getTexture(QString fileName);
    // A new anonymous texture (for sampler masks) with one user.
    SmartTexture* getTexture();
    // One user fewer; at none the entry goes and its texture is deleted.
    void releaseTexture(SmartTexture* texture);
    void queueTextureForDeletion(SmartTexture* texture);
    // Deletes the queued textures; GUI thread, with the document's context current.
    void clearDeletedTextures();
    // Reloads every entry whose file appeared, vanished or became newer; true when any did.
    bool refreshTextures();
    // Reloads the entry of that texture now; nothing for a texture not cached.
    void updateTexture(SmartTexture* texture);

private:
    void reload(textureInfo& entry);
    // Deletes the texture (GUI thread) in its own context.
    void deleteTexture(std::unique_ptr<SmartTexture> texture);

    EditorDocument* m_document;
    std::vector<textureInfo> m_entries;
    std::vector<std::unique_ptr<SmartTexture>> m_deletionQueue;
    std::recursive_mutex m_mutex;
};

#endif
