#ifndef SCENECODEC_H
#define SCENECODEC_H

#include "app/jsonread.h"
#include "app/kelpmath.h"
#include "serialization/SceneCodecCustomProperties.h"
#include "serialization/SceneCodecImage.h"
#include "serialization/SceneCodecObject.h"

#include <box2d/box2d.h>
#include <json/json.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// Receives a world document as SceneCodec::write makes it: first the
// top-level members other than the arrays, as one object, then the records
// of "body", "image", "joint" and "object", each array's records together
// and the arrays in that (key) order. An array without records is left out.
class SceneCodecWriteTarget
{
public:
    virtual ~SceneCodecWriteTarget() = default;
    virtual void members(Json::Value members) = 0;
    virtual void record(const char* arrayKey, Json::Value record) = 0;
};

// Converts between live Box2D worlds and raw info world JSON, with the image and
// object records, names, paths and custom values that the worlds do not hold.
// A codec serves one read or one write. It never owns a world or its bodies,
// fixtures and joints; it owns the records in m_images and m_objects and every
// custom property holder.
//
// Reading never trusts the file: a record that Box2D would refuse (an assertion)
// or whose JSON has the wrong shape is refused, logged as a WARNING (never on
// standard output, which may be taking a result) and kept in
// getReadProblems(); the rest of the document is still read. Messages name a
// record by its name where it has one ("fixture 'wheel' of body 'car'"), by
// its place in its array where not ("fixture 0 of body 1").
// Both scene readers keep gravity within this in each component, and
// steps per second at zero or more: the first read already gives what every
// later save and read gives.
constexpr float g_maxSceneGravity = s_maxSceneCoordinate; // the world's gravity setter refuses beyond it

// The reading problems of one world, summarised past the first few: a broken
// file can hold thousands.
struct LogKind;
extern const LogKind g_sceneReadProblems;

class SceneCodec
{
public:
    SceneCodec();
    SceneCodec(bool useHumanReadableFloats, bool compactCustomProperties);
    ~SceneCodec();
    SceneCodec(const SceneCodec&) = delete;
    SceneCodec& operator=(const SceneCodec&) = delete;

    // Forgets what one read filled; keeps options, settings, custom values and bitplane names.
    void clear();

    // --- simulation settings
    void setSimulationPositionIterations(int n) { m_simulationPositionIterations = n; }
    void setSimulationVelocityIterations(int n) { m_simulationVelocityIterations = n; }
    void setSimulationFPS(float fps) { m_simulationFPS = fps; }
    int getSimulationPositionIterations() const { return m_simulationPositionIterations; }
    int getSimulationVelocityIterations() const { return m_simulationVelocityIterations; }
    float getSimulationFPS() const { return m_simulationFPS; }

    // --- number encoding (SceneCodecNumbers.cpp)
    static std::string floatToHex(float f);
    // 0 for text that is not eight upper-case hex digits; never reads past the text.
    static float hexToFloat(std::string text);
    void floatToJson(const char* key, float f, Json::Value& target) const;
    void vecToJson(const char* key, float f, Json::Value& target, int index) const;
    void vecToJson(const char* key, b2Vec2 v, Json::Value& target, int index) const;
    static float jsonToFloat(const char* key, const Json::Value& source, int index, float defaultValue);
    static b2Vec2 jsonToVec(const char* key, const Json::Value& source, int index, b2Vec2 defaultValue);
    // As above; false (and the default, or 0 for a list component) when the
    // value is of a type no form covers or is hex text that is no bit pattern.
    static bool jsonToFloatChecked(const char* key, const Json::Value& source, int index, float defaultValue,
                                   float& out);
    static bool jsonToVecChecked(const char* key, const Json::Value& source, int index, b2Vec2 defaultValue,
                                 b2Vec2& out);

    // --- positions (numbers) of items
    b2Body* lookupBodyFromIndex(unsigned int index) const;
    int lookupBodyIndex(b2Body* body) const;
    int lookupJointIndex(b2Joint* joint) const;

    // --- names and paths (SceneCodecNames.cpp)
    std::string getBodyName(b2Body* body) const;
    std::string getBodyPath(b2Body* body) const;
    std::string getFixtureName(b2Fixture* fixture) const;
    std::string getJointName(b2Joint* joint) const;
    std::string getImageName(SceneCodecImage* image) const;
    std::string getObjectName(SceneCodecObject* object) const;
    void setBodyName(b2Body* body, const char* name);
    void setBodyPath(b2Body* body, const char* path);
    void setFixtureName(b2Fixture* fixture, const char* name);
    void setJointName(b2Joint* joint, const char* name);
    void setImageName(SceneCodecImage* image, const char* name);
    void setObjectName(SceneCodecObject* object, const char* name);
    void addCollisionBitplaneName(std::string name);
    // Those of the last read, or those added for writing.
    const std::vector<std::string>& getCollisionBitplaneNames() const { return m_collisionBitplaneNames; }

    b2Body* getBodyByName(std::string name) const;
    b2Fixture* getFixtureByName(std::string name) const;
    b2Joint* getJointByName(std::string name) const;
    SceneCodecImage* getImageByName(std::string name) const;
    SceneCodecObject* getObjectByName(std::string name) const;
    int getBodiesByName(std::string name, std::vector<b2Body*>& bodies) const;
    int getBodiesByPath(std::string path, std::vector<b2Body*>& bodies) const;
    int getFixturesByName(std::string name, std::vector<b2Fixture*>& fixtures) const;
    int getJointsByName(std::string name, std::vector<b2Joint*>& joints) const;
    int getImagesByName(std::string name, std::vector<SceneCodecImage*>& images) const;
    int getObjectsByName(std::string name, std::vector<SceneCodecObject*>& objects) const;
    int getAllImages(std::vector<SceneCodecImage*>& images) const;
    int getAllObjects(std::vector<SceneCodecObject*>& objects) const;

    // Registers the record under its own name; with take the codec also owns it.
    void addImage(SceneCodecImage* image, bool take);
    void addObject(SceneCodecObject* object, bool take);

    // --- the world document (SceneCodecWorld.cpp)
    // Null and the error text set when the file cannot be read or parsed.
    b2World* readFromFile(const char* fileName, std::string& errorMessage);
    b2World* readFromString(std::string text, std::string& errorMessage);
    b2World* readFromValue(const Json::Value& root);
    // The reader proper: never null; the caller owns the world.
    b2World* j2b2World(const Json::Value& root);
    // Null for an empty list.
    Json::Value writeToValue(std::vector<b2World*> worlds);
    Json::Value b2j(std::vector<b2World*> worlds);
    // The document of b2j, handed over in parts as it is made, so that no
    // more than one record need be held as a value.
    void write(const std::vector<b2World*>& worlds, SceneCodecWriteTarget& target);

    // The refusals of the last reads, one line each.
    const std::vector<std::string>& getReadProblems() const { return m_readProblems; }
    // The records of the last reads that the world lacks because they were
    // refused (bodies, fixtures, joints, images, objects), each as its
    // messages name it; a refused body's fixture records follow it. A
    // fixture record without a shape (what an export leaves of a fixture
    // whose shape it excludes) is no refusal.
    const std::vector<std::string>& getRefusedRecords() const { return m_refusedRecords; }
    // The records of the last reads kept in part, each named with what it
    // lacks: an image naming a body the file does not have, kept without one.
    const std::vector<std::string>& getRecordsReadInPart() const { return m_recordsReadInPart; }

    // --- records (SceneCodecBody.cpp, SceneCodecFixture.cpp, SceneCodecJoint*.cpp, SceneCodecRecords.cpp)
    b2Body* j2b2Body(b2World* world, const Json::Value& record);
    b2Fixture* j2b2Fixture(b2Body* body, const Json::Value& record);
    b2Joint* j2b2Joint(b2World* world, const Json::Value& record);
    SceneCodecImage* j2SceneCodecImage(const Json::Value& record);
    SceneCodecObject* j2SceneCodecObject(const Json::Value& record);
    Json::Value b2j(b2Body* body);
    Json::Value b2j(b2Fixture* fixture);
    Json::Value b2j(b2Joint* joint);
    Json::Value b2j(SceneCodecImage* image);
    Json::Value b2j(SceneCodecObject* object);

    // --- custom property records (SceneCodecCustomProperties.cpp)
    SceneCodecCustomProperties* getCustomPropertiesForItem(void* item, bool create);
    void setCustomInt(void* item, std::string name, int value);
    void setCustomFloat(void* item, std::string name, float value);
    void setCustomString(void* item, std::string name, std::string value);
    void setCustomVector(void* item, std::string name, b2Vec2 value);
    void setCustomBool(void* item, std::string name, bool value);
    void setCustomColor(void* item, std::string name, SceneCodecColor4 value);
    Json::Value writeCustomPropertiesToJson_general(void* item, _customPropertyHolderType type);
    void readCustomPropertiesFromJson(b2World* item, const Json::Value& value);
    void readCustomPropertiesFromJson(SceneCodecObject* item, const Json::Value& value);
    void readCustomPropertiesFromJson(SceneCodecImage* item, const Json::Value& value);
    void readCustomPropertiesFromJson(b2Joint* item, const Json::Value& value);
    void readCustomPropertiesFromJson(b2Fixture* item, const Json::Value& value);
    void readCustomPropertiesFromJson(b2Body* item, const Json::Value& value);

    // --- custom property lookups (SceneCodecCustomLookups.cpp)
    int getCustomInt(void* item, std::string name, int defaultValue);
    float getCustomFloat(void* item, std::string name, float defaultValue);
    std::string getCustomString(void* item, std::string name, std::string defaultValue);
    b2Vec2 getCustomVector(void* item, std::string name, b2Vec2 defaultValue);
    bool getCustomBool(void* item, std::string name, bool defaultValue);
    SceneCodecColor4 getCustomColor(void* item, std::string name, SceneCodecColor4 defaultValue);
    bool hasCustomInt(void* item, std::string name);
    bool hasCustomFloat(void* item, std::string name);
    bool hasCustomString(void* item, std::string name);
    bool hasCustomVector(void* item, std::string name);
    bool hasCustomBool(void* item, std::string name);
    bool hasCustomColor(void* item, std::string name);

#define KELP_SCENECODEC_LOOKUPS(Word, T)                                                                   \
    b2Body* getBodyByCustom##Word(std::string name, T value);                                              \
    b2Fixture* getFixtureByCustom##Word(std::string name, T value);                                        \
    b2Joint* getJointByCustom##Word(std::string name, T value);                                            \
    SceneCodecImage* getImageByCustom##Word(std::string name, T value);                                    \
    SceneCodecObject* getObjectByCustom##Word(std::string name, T value);                                  \
    int getBodiesByCustom##Word(std::string name, T value, std::vector<b2Body*>& items);                   \
    int getFixturesByCustom##Word(std::string name, T value, std::vector<b2Fixture*>& items);              \
    int getJointsByCustom##Word(std::string name, T value, std::vector<b2Joint*>& items);                  \
    int getImagesByCustom##Word(std::string name, T value, std::vector<SceneCodecImage*>& items);          \
    int getObjectsByCustom##Word(std::string name, T value, std::vector<SceneCodecObject*>& items);
    KELP_SCENECODEC_LOOKUPS(Bool, bool)
    KELP_SCENECODEC_LOOKUPS(Vector, b2Vec2)
    KELP_SCENECODEC_LOOKUPS(String, std::string)
    KELP_SCENECODEC_LOOKUPS(Float, float)
    KELP_SCENECODEC_LOOKUPS(Int, int)
#undef KELP_SCENECODEC_LOOKUPS

    // --- data (plain, as the world gathering and the document read it)
    bool m_useHumanReadableFloats;
    bool m_compactCustomProperties;
    int m_simulationPositionIterations;
    int m_simulationVelocityIterations;
    float m_simulationFPS;
    std::map<int, b2Body*> m_bodyByIndex;
    std::map<b2Body*, int> m_indexOfBody;
    std::map<b2Joint*, int> m_indexOfJoint;
    std::map<SceneCodecObject*, int> m_indexOfObject;
    std::vector<b2Body*> m_bodies; // read order, nulls for refused records
    std::vector<b2Joint*> m_joints; // non-gear joints first, then gear joints; nulls kept
    std::vector<SceneCodecImage*> m_images; // owned
    std::vector<SceneCodecObject*> m_objects; // owned
    std::map<b2Body*, std::string> m_bodyNames;
    std::map<b2Body*, std::string> m_bodyPaths;
    std::map<b2Fixture*, std::string> m_fixtureNames;
    std::map<b2Joint*, std::string> m_jointNames;
    std::map<SceneCodecImage*, std::string> m_imageNames;
    // The order images and objects were first named in: records equal on
    // every key they are sorted by are written in it, not in the order of
    // their addresses.
    std::map<SceneCodecImage*, size_t> m_imageSequence;
    std::map<SceneCodecObject*, std::string> m_objectNames;
    std::map<SceneCodecObject*, size_t> m_objectSequence;
    // Keyed by item address; the null key holds the written world's values.
    std::map<void*, SceneCodecCustomProperties*> m_customPropertiesByItem;
    std::set<b2Body*> m_bodiesWithCustomValues;
    std::set<b2Fixture*> m_fixturesWithCustomValues;
    std::set<b2Joint*> m_jointsWithCustomValues;
    std::set<SceneCodecImage*> m_imagesWithCustomValues;
    std::set<SceneCodecObject*> m_objectsWithCustomValues;
    std::set<b2World*> m_worldsWithCustomValues;
    std::vector<std::string> m_collisionBitplaneNames;

private:
    // count: the records of the array written so far, across calls.
    void writeBodies(b2World* world, SceneCodecWriteTarget& target, int& count);
    void writeJoints(const std::vector<b2World*>& worlds, bool gears, SceneCodecWriteTarget& target, int& count);
    bool jointCanBeWritten(b2Joint* joint) const;
    void writeImages(SceneCodecWriteTarget& target);
    void writeObjects(SceneCodecWriteTarget& target);
    void writeShape(b2Fixture* fixture, Json::Value& record);
    void writeJointMembers(b2Joint* joint, Json::Value& record);
    void readJoints(b2World* world, const Json::Value& joints, bool gears);
    void readCollisionBitplaneNames(const Json::Value& root);
    // Reads the item's "customProperties"; true when at least one value was stored.
    bool readCustomProperties(void* item, const Json::Value& value);

public:
    // Reading helpers shared by the record readers (SceneCodecReadHelpers.cpp).
    void reportProblem(const std::string& text);
    // "Refused <where>: <why>", and the record counted as refused.
    void refuseRecord(const std::string& where, const std::string& why);
    // A record as messages name it: "body 'car'", or "body 3" when it has no name.
    static std::string recordPlace(const char* kind, Json::ArrayIndex index, const Json::Value& record);
    void reportReadIssue(const JsonIssue& issue);
    // The rule of the record readers: booleans are numbers too, any integer
    // stands for the zero vector and a number or vector is used whole; a
    // value of the wrong type or a non-finite number is reported
    // ("Ignored body 3 \"angle\": not a number") and the default used.
    JsonReadRule m_readRule;
    // The n vertices of a {"x": [...], "y": [...]} list; false, the record
    // refused naming the component ("vertices.x[3]"), when one is no finite
    // number. Those past the scene's limit are brought within it, told.
    bool readVertices(const Json::Value& shape, std::vector<b2Vec2>& vertices);
    // A point as the readers keep it: past the scene's coordinate limit it is
    // told and the nearest point within is used.
    b2Vec2 withinScene(b2Vec2 v, const char* key);

    // The record being read, for messages ("body 3", "joint 0").
    std::string m_readingWhere;

    // prefix + key, the identifier of a key the export filter is asked
    // about, in a buffer that the next identifier reuses.
    const std::string& identifier(const char* prefix, const char* key);

private:
    std::vector<std::string> m_readProblems;
    std::vector<std::string> m_refusedRecords;
    std::vector<std::string> m_recordsReadInPart;
    std::string m_identifier;
};

#endif
