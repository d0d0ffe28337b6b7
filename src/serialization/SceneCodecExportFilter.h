#ifndef SCENECODECEXPORTFILTER_H
#define SCENECODECEXPORTFILTER_H

#include <box2d/box2d.h>

#include <string>

class SceneCodecImage;
class SceneCodecObject;

// What the world writer asks before it writes a collection, an item or a
// property. The export of a document installs one that consults the document's
// excluded paths and its filter script; without one everything is written.
// Paths are "/world/..." export paths; custom values are asked about by bare name.
class SceneCodecExportFilter
{
public:
    virtual ~SceneCodecExportFilter() = default;

    virtual bool general(const std::string& /*path*/) const { return true; }

    virtual bool item(b2Body*) const { return true; }
    virtual bool item(b2Fixture*) const { return true; }
    virtual bool item(b2Joint*) const { return true; }
    virtual bool item(SceneCodecImage*) const { return true; }
    virtual bool item(SceneCodecObject*) const { return true; }

    virtual bool property(b2World*, const std::string& path) const { return general(path); }
    virtual bool property(b2Body*, const std::string& path) const { return general(path); }
    virtual bool property(b2Fixture*, const std::string& path) const { return general(path); }
    virtual bool property(b2Joint*, const std::string& path) const { return general(path); }
    virtual bool property(SceneCodecImage*, const std::string& path) const { return general(path); }
    virtual bool property(SceneCodecObject*, const std::string& path) const { return general(path); }
};

#endif
