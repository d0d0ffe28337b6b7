#ifndef EXPORTEDSCENE_H
#define EXPORTEDSCENE_H

// Scenes with objects written as files, opened with their objects loaded,
// and raw info exports read back with the codec.

#include "editorFormatScene.h"

#include "items/MetaObject.h"
#include "serialization/SceneCodec.h"
#include "serialization/gatherWorlds.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

// A dynamic body with a 2 x 1 box named after it.
inline QByteArray body(int id, const char* name, float x, float y)
{
    return QByteArray(R"({"id":)") + QByteArray::number(id) + R"(,"name":")" + name
           + R"(","type":"dynamic","position":{"x":)" + QByteArray::number(x) + R"(,"y":)" + QByteArray::number(y)
           + R"(},"fixture":[)" + boxFixture(id, name) + "]}";
}

inline QByteArray scene(const QByteArray& members)
{
    return R"({"metaworld":{)" + members + "}}";
}

inline std::unique_ptr<EditorDocument> openWithObjects(const SceneFolder& folder, const QString& name)
{
    auto doc = folder.open(name);
    for (MetaObject* object : doc->getMetaObjects())
        object->updateAfterLoad();
    return doc;
}

// How many fixtures a level's instances carry once gathered: what a placing
// left out goes from the instance with its fixture.
inline size_t gatheredFixtureCount(EditorDocument* level)
{
    std::vector<GatheredInstance> instances;
    EXPECT_TRUE(gatherInstances(level, instances));
    size_t fixtures = 0;
    for (const GatheredInstance& instance : instances) {
        fixtures += instance.document->getMetaFixtures().size();
        delete instance.document;
    }
    return fixtures;
}

// The bodies of a world read back, in the order of the document's "body" array.
struct ReadBack
{
    explicit ReadBack(const std::string& text)
    {
        std::string error;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &json, &error)) << error;
        world.reset(codec.readFromString(text, error));
        EXPECT_TRUE(world) << error;
        if (world)
            for (int i = 0; i < world->GetBodyCount(); i++)
                bodies.push_back(codec.lookupBodyFromIndex(i));
    }
    Json::Value json;
    SceneCodec codec;
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> bodies;
};

#endif
