#ifndef SCENECODECOBJECT_H
#define SCENECODECOBJECT_H

#include <box2d/box2d.h>

#include <string>

class MetaObject;

// The scene codec's record of one object (a placed sub-scene). Its bodies are
// already part of the written worlds; the record only carries its placement.
class SceneCodecObject
{
public:
    SceneCodecObject() = default;
    explicit SceneCodecObject(const SceneCodecObject* other) : SceneCodecObject(*other) {}
    virtual ~SceneCodecObject() = default;

    MetaObject* item = nullptr;
    std::string name;
    // The names of the enclosing objects joined with "/"; empty in the top scene.
    std::string path;
    b2Vec2 position{0, 0};
    float angle = 0;
    float scale = 1;
    bool flip = false;

protected:
    SceneCodecObject(const SceneCodecObject&) = default;
    SceneCodecObject& operator=(const SceneCodecObject&) = default;
};

// The order of written objects: path, name, position x then y, angle, scale,
// flip (false first); strings compared as bytes. Objects equal on all of them
// are written in the order the codec was given them (the scene's item order).
bool SceneCodecObject_ascending(const SceneCodecObject* a, const SceneCodecObject* b);

#endif
