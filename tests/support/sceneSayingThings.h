#ifndef SCENESAYINGTHINGS_H
#define SCENESAYINGTHINGS_H

// A scene file whose reading says something of every kind, and what it says:
// a far piece left out as the fixtures are built (in the window, on the
// rebuild's own thread), its fixture read in part, joint limits swapped by
// the item reader, a fixture of a shape type no reader knows, read in part,
// and a custom property the script engine cannot take (said only where the
// scene has an engine).

#include <QByteArray>
#include <QStringList>

inline QByteArray sceneSayingThings()
{
    return QByteArrayLiteral(
        R"({"metaworld":{"metabody":[)"
        R"({"id":1,"name":"dyn","type":"dynamic","fixture":[{"id":1,"name":"far","density":1,)"
        R"("shapes":[{"type":"polygon"}],"vertices":{"x":[999.9,1000.1,1000.1,999.9],"y":[-0.1,-0.1,0.1,0.1]}}]},)"
        R"({"id":2,"name":"ground","type":"static","fixture":[{"id":2,"name":"odd","shapes":[{"type":"blob"}],)"
        R"("vertices":{"x":[0,1,1],"y":[0,0,1]}}]}],)"
        R"("metajoint":[{"id":1,"name":"slide","type":"prismatic","bodyA":1,"bodyB":2,)"
        R"("anchorA":{"x":0,"y":0},"anchorB":{"x":0,"y":0},"localAxisA":{"x":1,"y":0},)"
        R"("enableLimit":true,"lowerLimit":1,"upperLimit":0}]},)"
        R"("customPropertyDefs":[{"class":"body","name":"int","displayName":"Int","type":"int"}]})");
}

// Each once, as the log says it.
inline QStringList whatReadingSceneSayingThingsSays()
{
    return {
        QStringLiteral("Kept fixture 'far' of body 'dyn' without its pieces: the engine cannot hold its mass"),
        QStringLiteral("Swapped joint 'slide' \"lowerLimit\" and \"upperLimit\": 1 is above 0"),
        QStringLiteral("Unknown shape type 'blob' in fixture"),
        QStringLiteral("Could not add property 'int' to class 'body': invalid name 'int'."),
    };
}

#endif
