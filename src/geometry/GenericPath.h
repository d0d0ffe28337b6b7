#ifndef GENERICPATH_H
#define GENERICPATH_H

#include <box2d/box2d.h>
#include <json/json.h>

#include <vector>

// A traced outline as the script API and the fixture maker see it.
class GenericPath
{
public:
    virtual void getPoints(std::vector<b2Vec2>& out) = 0;
    virtual void getControlPoints(std::vector<b2Vec2>& out) = 0;
    virtual Json::Value writeToInternalJsonValues(bool humanReadable) = 0;
    virtual Json::Value writeToClipboardJsonValues() = 0;

protected:
    // Not deleted through this interface; the owners delete the concrete paths.
    ~GenericPath() = default;
};

#endif
