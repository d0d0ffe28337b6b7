/*
 * Keeps the document's images in the order they were added and by body, and creates the shared
 * texture manager on first use.
 */
#include "document/EditorDocument.h"

#include "items/MetaImage.h"
#include "items/TextureManager.h"

#include <algorithm>

TextureManager* EditorDocument::getTextureManager()
{
    // Images are made on script worker threads too, so creation happens once.
    std::call_once(m_items.imageItems.texturesMade, [this] { m_items.imageItems.textures = new TextureManager(this); });
    return m_items.imageItems.textures;
}

void EditorDocument::addImageToScene(MetaImage* image)
{
    // A linear search keeps out duplicates while the vector preserves the order of adding.
    std::vector<MetaImage*>& all = m_items.imageItems.all;
    if (std::find(all.begin(), all.end(), image) == all.end())
        all.push_back(image);
}

void EditorDocument::addMetaImageToBody(MetaImage* image, MetaBody* body)
{
    m_items.imageItems.byBody[body].insert(image);
}

