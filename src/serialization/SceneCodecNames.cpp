/*
 * Maps items to their texts and back. The setters fill one map per kind of text; textOf goes from
 * item to text, firstWithText and allWithText from text to items, and the public methods choose
 * the map. Names need not be unique. getAllImages and getAllObjects bypass the maps and copy the
 * item lists, so they also return items without a name.
 */
#include "serialization/SceneCodec.h"

// Names and paths of items, kept per item address. Lookups by name walk the
// maps in address order and compare the bytes exactly.

template <class Item>
static std::string textOf(const std::map<Item*, std::string>& texts, Item* item)
{
    // Uses find because [] would add an entry. An item without an entry and one with an empty text
    // give the same result.
    const auto it = texts.find(item);
    return it == texts.end() ? std::string() : it->second;
}

template <class Item>
static Item* firstWithText(const std::map<Item*, std::string>& texts, const std::string& text)
{
    // Of several items with the same text, the one at the lowest address wins, which can differ
    // from run to run.
    for (const auto& entry : texts)
        if (entry.second == text)
            return entry.first;
    return nullptr;
}

template <class Item>
static int allWithText(const std::map<Item*, std::string>& texts, const std::string& text, std::vector<Item*>& out)
{
    // Appends without clearing, and the result is the whole size of out: 2 items already there and
    // 3 matches give 5.
    for (const auto& entry : texts)
        if (entry.second == text)
            out.push_back(entry.first);
    return int(out.size());
}

std::string SceneCodec::getBodyName(b2Body* body) const { return textOf(m_bodyNames, body); }
std::string SceneCodec::getBodyPath(b2Body* body) const { return textOf(m_bodyPaths, body); }
std::string SceneCodec::getFixtureName(b2Fixture* fixture) const { return textOf(m_fixtureNames, fixture); }
std::string SceneCodec::getJointName(b2Joint* joint) const { return textOf(m_jointNames, joint); }
std::string SceneCodec::getImageName(SceneCodecImage* image) const { return textOf(m_imageNames, image); }
std::string SceneCodec::getObjectName(SceneCodecObject* object) const { return textOf(m_objectNames, object); }

// Replaces an earlier name. The pointer must not be null; an empty name is stored, and a search
// for the empty text then finds the body.
void SceneCodec::setBodyName(b2Body* body, const char* name) { m_bodyNames[body] = name; }
void SceneCodec::setBodyPath(b2Body* body, const char* path) { m_bodyPaths[body] = path; }
void SceneCodec::setFixtureName(b2Fixture* fixture, const char* name) { m_fixtureNames[fixture] = name; }
void SceneCodec::setJointName(b2Joint* joint, const char* name) { m_jointNames[joint] = name; }
void SceneCodec::setImageName(SceneCodecImage* image, const char* name)
{
    // emplace leaves an existing entry alone, so renaming keeps the number from the first naming:
    // first image 0, second 1.
    m_imageSequence.emplace(image, m_imageSequence.size());
    m_imageNames[image] = name;
}
void SceneCodec::setObjectName(SceneCodecObject* object, const char* name)
{
    m_objectSequence.emplace(object, m_objectSequence.size());
    m_objectNames[object] = name;
}

void SceneCodec::addCollisionBitplaneName(std::string name)
{
    // Duplicates are kept, so the order of calls fixes each name's position.
    m_collisionBitplaneNames.push_back(std::move(name));
}

b2Body* SceneCodec::getBodyByName(std::string name) const { return firstWithText(m_bodyNames, name); }
b2Fixture* SceneCodec::getFixtureByName(std::string name) const { return firstWithText(m_fixtureNames, name); }
b2Joint* SceneCodec::getJointByName(std::string name) const { return firstWithText(m_jointNames, name); }
SceneCodecImage* SceneCodec::getImageByName(std::string name) const { return firstWithText(m_imageNames, name); }
SceneCodecObject* SceneCodec::getObjectByName(std::string name) const { return firstWithText(m_objectNames, name); }

int SceneCodec::getBodiesByName(std::string name, std::vector<b2Body*>& bodies) const
{
    return allWithText(m_bodyNames, name, bodies);
}

int SceneCodec::getBodiesByPath(std::string path, std::vector<b2Body*>& bodies) const
{
    return allWithText(m_bodyPaths, path, bodies);
}

int SceneCodec::getFixturesByName(std::string name, std::vector<b2Fixture*>& fixtures) const
{
    return allWithText(m_fixtureNames, name, fixtures);
}

int SceneCodec::getJointsByName(std::string name, std::vector<b2Joint*>& joints) const
{
    return allWithText(m_jointNames, name, joints);
}

int SceneCodec::getImagesByName(std::string name, std::vector<SceneCodecImage*>& images) const
{
    return allWithText(m_imageNames, name, images);
}

int SceneCodec::getObjectsByName(std::string name, std::vector<SceneCodecObject*>& objects) const
{
    return allWithText(m_objectNames, name, objects);
}

int SceneCodec::getAllImages(std::vector<SceneCodecImage*>& images) const
{
    // Goes in at the front, so entries the caller already had move back and count in the result.
    images.insert(images.begin(), m_images.begin(), m_images.end());
    return int(images.size());
}

int SceneCodec::getAllObjects(std::vector<SceneCodecObject*>& objects) const
{
    objects.insert(objects.begin(), m_objects.begin(), m_objects.end());
    return int(objects.size());
}
