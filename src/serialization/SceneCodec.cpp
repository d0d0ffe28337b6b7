/*
 * Sets up and tears down a codec, empties it of what a read filled, and answers the small queries
 * the record readers and writers share. Images and objects enter through addImage and addObject,
 * which file the name first and take ownership only on request. Custom value holders are keyed by
 * item address, so clear drops a record's holder together with the record.
 */
#include "serialization/SceneCodec.h"

SceneCodec::SceneCodec() : SceneCodec(false, false) {}

SceneCodec::SceneCodec(bool useHumanReadableFloats, bool compactCustomProperties)
    : m_useHumanReadableFloats(useHumanReadableFloats),
      m_compactCustomProperties(compactCustomProperties),
      m_simulationPositionIterations(3),
      m_simulationVelocityIterations(8),
      m_simulationFPS(60)
{
    m_readRule.wholeValues = true;
    // The callback holds this codec's address, which stays right because the class cannot be
    // copied.
    m_readRule.report = [this](const JsonIssue& issue) { reportReadIssue(issue); };
}

SceneCodec::~SceneCodec()
{
    for (SceneCodecImage* image : m_images)
        delete image;
    for (SceneCodecObject* object : m_objects)
        delete object;
    // Keys of images and objects deleted above are stale by now; only the holders are touched.
    for (auto& entry : m_customPropertiesByItem)
        delete entry.second;
}

// Owned records go with the lists (nobody else holds them), and so do their
// custom values, so that a later record at a reused address starts clean.
void SceneCodec::clear()
{
    for (SceneCodecImage* image : m_images) {
        // For a record without custom values the lookup inserts a null entry; deleting null does
        // nothing, and the erase below removes the entry again.
        delete m_customPropertiesByItem[image];
        m_customPropertiesByItem.erase(image);
        m_imagesWithCustomValues.erase(image);
        delete image;
    }
    for (SceneCodecObject* object : m_objects) {
        delete m_customPropertiesByItem[object];
        m_customPropertiesByItem.erase(object);
        m_objectsWithCustomValues.erase(object);
        delete object;
    }

    m_bodyByIndex.clear();
    m_indexOfBody.clear();
    m_indexOfJoint.clear();
    m_bodies.clear();
    m_joints.clear();
    m_images.clear();
    m_objects.clear();
    m_bodyNames.clear();
    m_bodyPaths.clear();
    m_fixtureNames.clear();
    m_jointNames.clear();
    m_imageNames.clear();
    m_imageSequence.clear();
    m_objectNames.clear();
    m_objectSequence.clear();
}

b2Body* SceneCodec::lookupBodyFromIndex(unsigned int index) const
{
    // Keys are int: 4294967295 would otherwise turn into -1 in the cast below.
    if (index > unsigned(INT32_MAX))
        return nullptr;
    const auto it = m_bodyByIndex.find(int(index));
    return it == m_bodyByIndex.end() ? nullptr : it->second;
}

int SceneCodec::lookupBodyIndex(b2Body* body) const
{
    const auto it = m_indexOfBody.find(body);
    return it == m_indexOfBody.end() ? -1 : it->second;
}

int SceneCodec::lookupJointIndex(b2Joint* joint) const
{
    const auto it = m_indexOfJoint.find(joint);
    return it == m_indexOfJoint.end() ? -1 : it->second;
}

void SceneCodec::addImage(SceneCodecImage* image, bool take)
{
    setImageName(image, image->name.c_str());
    // Without take the caller must still delete the record. Taken twice, it would be listed twice
    // and deleted twice.
    if (take)
        m_images.push_back(image);
}

void SceneCodec::addObject(SceneCodecObject* object, bool take)
{
    setObjectName(object, object->name.c_str());
    if (take)
        m_objects.push_back(object);
}

const std::string& SceneCodec::identifier(const char* prefix, const char* key)
{
    m_identifier.assign(prefix);
    m_identifier += key;
    // Copy the result to keep it: two references held together both show the later identifier.
    return m_identifier;
}
