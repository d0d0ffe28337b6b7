#ifndef SCENECODECCUSTOMPROPERTIES_H
#define SCENECODECCUSTOMPROPERTIES_H

#include <box2d/box2d.h>

#include <map>
#include <string>

// A colour value of a custom property: written as held; read within 0..255.
struct SceneCodecColor4
{
    int r = 255;
    int g = 255;
    int b = 255;
    int a = 255;
};

// The custom values of one item: one map per value type, names ordered bytewise.
struct SceneCodecCustomProperties
{
    std::map<std::string, int> m_intValues;
    std::map<std::string, float> m_floatValues;
    std::map<std::string, std::string> m_stringValues;
    std::map<std::string, b2Vec2> m_vectorValues;
    std::map<std::string, bool> m_boolValues;
    std::map<std::string, SceneCodecColor4> m_colorValues;
};

// The kind of item whose custom properties are written; chooses the export guard.
enum _customPropertyHolderType {
    CPHT_WORLD = 0,
    CPHT_BODY = 1,
    CPHT_FIXTURE = 2,
    CPHT_JOINT = 3,
    CPHT_IMAGE = 4,
    CPHT_OBJECT = 5,
};

#endif
