/*
 * Reads a world document into one new world, and writes several worlds as one document. Reading
 * goes through objects, bodies, joints and images in that order, because joints and images look up
 * bodies by position; an element that cannot be used still takes its place, so later numbers keep
 * their meaning. Writing sends the top-level members to the target first and then one record at a
 * time, numbering what is really written in maps that last for a single call. Gear joints come
 * after all other joints in both directions, as they refer to joints that must already exist.
 */
#include "serialization/SceneCodec.h"

#include "app/Log.h"
#include "app/jsonparse.h"
#include "app/kelpmath.h"
#include "app/valueRange.h"
#include "serialization/exportFilter.h"

#include <algorithm>
#include <fstream>
#include <iterator>

// The world document as a whole: top-level members, numbering, merging several
// worlds on writing, and reading one document into one new world.

b2World* SceneCodec::readFromFile(const char* fileName, std::string& errorMessage)
{
    // Returns null with errorMessage untouched; only a failed open or parse sets the text.
    if (!fileName)
        return nullptr;
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        errorMessage = std::string("Could not open file '") + fileName + "' for reading";
        return nullptr;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json::Value root;
    std::string errors;
    if (!parseJson(text, root, errors)) {
        errorMessage = std::string("Failed to parse '") + fileName + "' : " + errors;
        return nullptr;
    }
    return readFromValue(root);
}

b2World* SceneCodec::readFromString(std::string text, std::string& errorMessage)
{
    Json::Value root;
    std::string errors;
    if (!parseJson(text, root, errors)) {
        errorMessage = "Failed to parse JSON:\n" + errors;
        return nullptr;
    }
    return readFromValue(root);
}

// j2b2World empties m_bodies but only appends to m_objects, m_joints and m_images, so what an
// earlier read left has to be cleared first.
b2World* SceneCodec::readFromValue(const Json::Value& root)
{
    clear();
    return j2b2World(root);
}

// Every collection is walked up to its first null element; an element of
// another kind than a record is refused on its own and keeps its position.
static const Json::Value& recordAt(SceneCodec& codec, const Json::Value& list, Json::ArrayIndex i, bool& end)
{
    // An index past the last element must come back as null too, since the callers' loops have no
    // other end. A refused element is still returned, and the caller decides what holds its place.
    const Json::Value& element = jsonElement(list, i);
    end = element.isNull();
    if (!end && !element.isObject())
        codec.refuseRecord(codec.m_readingWhere, "not a JSON object");
    return element;
}

static void checkCollection(SceneCodec& codec, const Json::Value& root, const char* key)
{
    const Json::Value& list = jsonMember(root, key);
    // An absent or null collection is simply empty and goes unreported. Any other kind is reported
    // here, because the walk over the elements would say nothing about the collection itself.
    if (!list.isNull() && !list.isArray())
        codec.reportProblem(std::string("Ignored \"") + key + "\": not an array");
}

b2World* SceneCodec::j2b2World(const Json::Value& document)
{
    LogRepeats problems(g_sceneReadProblems);
    m_bodies.clear();
    m_readingWhere.clear();
    static const Json::Value s_empty(Json::objectValue);
    // A null document counts as an empty one. Any other kind than an object is reported and then
    // read as empty, so the caller gets a world of defaults and not a null pointer.
    const bool usable = document.isObject() || document.isNull();
    if (!usable)
        reportProblem("Ignored the document: not a JSON object");
    const Json::Value& root = usable ? document : s_empty;

    b2World* world = new b2World(readJsonVec(root, "gravity", b2Vec2(0, 0), m_readRule, g_maxSceneGravity));
    // This flag and the four set further down read as false when absent. A new b2World starts with
    // most of them on, so each is set explicitly and not left to the engine.
    world->SetAllowSleeping(readJsonBool(root, "allowSleep", false, m_readRule));
    // Set before the document is asked, so that one without these members gives 3, 8 and 60 and
    // not the values of the previous read.
    m_simulationPositionIterations = 3;
    m_simulationVelocityIterations = 8;
    m_simulationFPS = 60;
    if (root.isMember("positionIterations"))
        m_simulationPositionIterations = readJsonInt(root, "positionIterations", 3, m_readRule,
                                                     s_simulationIterationRange);
    if (root.isMember("velocityIterations"))
        m_simulationVelocityIterations = readJsonInt(root, "velocityIterations", 8, m_readRule,
                                                     s_simulationIterationRange);
    if (root.isMember("stepsPerSecond"))
        m_simulationFPS = readJsonFloat(root, "stepsPerSecond", 60, m_readRule, s_stepsPerSecondRange);
    world->SetAutoClearForces(readJsonBool(root, "autoClearForces", false, m_readRule));
    world->SetWarmStarting(readJsonBool(root, "warmStarting", false, m_readRule));
    world->SetContinuousPhysics(readJsonBool(root, "continuousPhysics", false, m_readRule));
    world->SetSubStepping(readJsonBool(root, "subStepping", false, m_readRule));

    readCustomPropertiesFromJson(world, root);
    readCollisionBitplaneNames(root);

    // Checked ahead of the walks, so that a collection of the wrong kind is reported before any
    // single record.
    for (const char* key : {"object", "body", "joint", "image"})
        checkCollection(*this, root, key);

    const Json::Value& objects = jsonMember(root, "object");
    bool end = false;
    for (Json::ArrayIndex i = 0;; i++) {
        // The plain place is set first because recordAt uses it when it refuses the element;
        // recordPlace then replaces it with one made from the element itself.
        m_readingWhere = "object " + std::to_string(i);
        const Json::Value& element = recordAt(*this, objects, i, end);
        if (end)
            break;
        m_readingWhere = recordPlace("object", i, element);
        // A refused element still makes an object here, so the objects after it keep their
        // positions.
        SceneCodecObject* object = j2SceneCodecObject(element);
        readCustomPropertiesFromJson(object, element);
        m_objects.push_back(object);
        addObject(object, false);
    }

    const Json::Value& bodies = jsonMember(root, "body");
    for (Json::ArrayIndex i = 0;; i++) {
        m_readingWhere = "body " + std::to_string(i);
        const Json::Value& element = recordAt(*this, bodies, i, end);
        if (end)
            break;
        m_readingWhere = recordPlace("body", i, element);
        b2Body* body = element.isObject() ? j2b2Body(world, element) : nullptr;
        if (body) {
            // Set again in case reading the body moved the place on to one of its parts.
            m_readingWhere = recordPlace("body", i, element);
            readCustomPropertiesFromJson(body, element);
        }
        // A body that could not be made is entered as null. With body 1 refused, a joint naming
        // body 2 still gets the third element and not its neighbour.
        m_bodies.push_back(body);
        m_bodyByIndex[int(i)] = body;
    }

    const Json::Value& joints = jsonMember(root, "joint");
    // The engine builds a gear joint from two existing joints, so these are all made in the first
    // pass and the gears in the second.
    readJoints(world, joints, false);
    readJoints(world, joints, true);

    const Json::Value& images = jsonMember(root, "image");
    for (Json::ArrayIndex i = 0;; i++) {
        m_readingWhere = "image " + std::to_string(i);
        const Json::Value& element = recordAt(*this, images, i, end);
        if (end)
            break;
        m_readingWhere = recordPlace("image", i, element);
        SceneCodecImage* image = j2SceneCodecImage(element);
        readCustomPropertiesFromJson(image, element);
        m_images.push_back(image);
        addImage(image, false);
        // The ratios travel as custom properties, so they can be taken only after those have been
        // read; an image without them gets 1.
        image->parallaxRatioX = getCustomFloat(image, "WIP_parallaxRatioX", 1);
        image->parallaxRatioY = getCustomFloat(image, "WIP_parallaxRatioY", 1);
    }
    // Keeps later reports from naming the last image read.
    m_readingWhere.clear();
    return world;
}

// The names the writer writes; a name that is not text keeps its place empty.
void SceneCodec::readCollisionBitplaneNames(const Json::Value& root)
{
    m_collisionBitplaneNames.clear();
    const Json::Value& bitplanes = jsonMember(root, "collisionbitplanes");
    const Json::Value& names = jsonMember(bitplanes, "names");
    // A document without bitplanes passes silently, and the loop below then finds a size of 0.
    // Only a member that is there but holds no array of names is reported.
    if (!bitplanes.isNull() && !names.isArray()) {
        reportProblem("Ignored \"collisionbitplanes\": no array of names");
        return;
    }
    for (Json::ArrayIndex i = 0; i < names.size(); i++) {
        std::string name;
        if (!jsonToString(names[i], name, JsonReadRule()))
            reportProblem("Ignored collision bitplane name " + std::to_string(i) + ": not text");
        m_collisionBitplaneNames.push_back(name);
    }
}

static bool isGearRecord(const Json::Value& record)
{
    // An element that is not an object has no type, so it counts as no gear and is dealt with in
    // the first pass.
    return readJsonString(record, "type", std::string(), JsonReadRule()) == "gear";
}

// Each matching element adds one entry to m_joints, null when the joint could not be made. The
// entries follow the order of making, not the file: a list of gear, revolute, revolute ends up as
// revolute, revolute, gear, and gear joints refer to positions in that order.
void SceneCodec::readJoints(b2World* world, const Json::Value& joints, bool gears)
{
    for (Json::ArrayIndex i = 0; !jsonElement(joints, i).isNull(); i++) {
        const Json::Value& element = joints[i];
        if (isGearRecord(element) != gears)
            continue;
        m_readingWhere = recordPlace("joint", i, element);
        b2Joint* joint = nullptr;
        if (element.isObject())
            joint = j2b2Joint(world, element);
        else if (!gears)
            refuseRecord(m_readingWhere, "not a JSON object");
        if (joint)
            readCustomPropertiesFromJson(joint, element);
        m_joints.push_back(joint);
    }
}

Json::Value SceneCodec::writeToValue(std::vector<b2World*> worlds)
{
    // No worlds gives a null value, not an empty document.
    if (worlds.empty())
        return Json::Value();
    return b2j(worlds);
}

namespace {
// Assembles the whole document as one value.
class ValueTarget : public SceneCodecWriteTarget
{
public:
    // Replaces the whole root, so it must come before the first record. A null becomes {} so that
    // a document with nothing in it is still an object.
    void members(Json::Value members) override
    {
        m_root = std::move(members);
        if (m_root.isNull())
            m_root = Json::Value(Json::objectValue);
    }
    // The array comes into being with its first record; a collection that writes none leaves no
    // key.
    void record(const char* arrayKey, Json::Value record) override { m_root[arrayKey].append(std::move(record)); }

    Json::Value m_root;
};
} // namespace

Json::Value SceneCodec::b2j(std::vector<b2World*> worlds)
{
    ValueTarget target;
    write(worlds, target);
    // A member of a local is not moved on return by itself; without the move the whole document
    // would be copied.
    return std::move(target.m_root);
}

// The target gets members() once and then the records, grouped by array. Images, objects, bitplane
// names and world custom properties come from the codec, only bodies and joints from the worlds.
void SceneCodec::write(const std::vector<b2World*>& worlds, SceneCodecWriteTarget& target)
{
    m_indexOfBody.clear();
    m_indexOfJoint.clear();
    m_indexOfObject.clear();
    Json::Value root;
    // The settings of the first world stand for all; later worlds add only their bodies and
    // joints.
    b2World* first = worlds.empty() ? nullptr : worlds.front();

    if (first) {
        auto passes = [&](const char* key) { return shouldExportProperty_world(first, identifier("/world/", key)); };
        if (passes("gravity"))
            vecToJson("gravity", first->GetGravity(), root, -1);
        if (passes("positionIterations"))
            root["positionIterations"] = m_simulationPositionIterations;
        if (passes("velocityIterations"))
            root["velocityIterations"] = m_simulationVelocityIterations;
        // Written as a plain number whatever form the codec uses for its other floats.
        if (passes("stepsPerSecond"))
            root["stepsPerSecond"] = double(m_simulationFPS);
        if (passes("allowSleep"))
            root["allowSleep"] = first->GetAllowSleeping();
        if (passes("autoClearForces"))
            root["autoClearForces"] = first->GetAutoClearForces();
        if (passes("warmStarting"))
            root["warmStarting"] = first->GetWarmStarting();
        if (passes("continuousPhysics"))
            root["continuousPhysics"] = first->GetContinuousPhysics();
        if (passes("subStepping"))
            root["subStepping"] = first->GetSubStepping();
    }

    if (!m_collisionBitplaneNames.empty() && shouldExport_general("/world/collisionbitplanes")) {
        Json::Value& names = root["collisionbitplanes"]["names"];
        names = Json::Value(Json::arrayValue);
        for (const std::string& name : m_collisionBitplaneNames)
            names.append(name);
    }

    if (shouldExport_general("/world/customProperties")) {
        Json::Value custom = writeCustomPropertiesToJson_general(nullptr, CPHT_WORLD);
        if (!custom.empty())
            root["customProperties"] = std::move(custom);
    }

    target.members(std::move(root));

    // The arrays in key order, as the text has them: images and joints name
    // bodies by their positions, and gear joints the joints before them.
    // Bodies and joints in the order made, so that a reader making them in
    // the file's order holds them, and solves them, as the world written.
    if (shouldExport_general("/world/body")) {
        // One count runs through all worlds: after a first world with 3 written bodies, the second
        // world's first body is number 3.
        int count = 0;
        for (b2World* world : worlds)
            writeBodies(world, target, count);
    }

    // With bodies switched off none has an index, so images go out as free ones in world
    // coordinates and jointCanBeWritten refuses the joints.
    if (shouldExport_general("/world/image"))
        writeImages(target);

    // All worlds' non-gear joints first, so that gear joints name joints by the
    // positions the reader gives them (it creates gear joints last).
    if (shouldExport_general("/world/joint")) {
        // Shared by both passes, so gears continue the numbering: after two other joints the first
        // gear is number 2.
        int count = 0;
        writeJoints(worlds, false, target, count);
        writeJoints(worlds, true, target, count);
    }

    if (shouldExport_general("/world/object"))
        writeObjects(target);

    // The maps are keyed by pointers that need not outlive this call, so nothing is left for a
    // later lookup to match.
    m_indexOfBody.clear();
    m_indexOfJoint.clear();
    m_indexOfObject.clear();
}

// A null record keeps its position as {} so that numbers stay aligned.
static void appendRecord(SceneCodecWriteTarget& target, const char* key, Json::Value record)
{
    // A record is null when the filter let none of its members through.
    if (record.isNull())
        record = Json::Value(Json::objectValue);
    target.record(key, std::move(record));
}

// The named records in the order they were first named in, each place held
// by one record.
template <typename Record>
static std::vector<Record*> inNamingOrder(const std::map<Record*, std::string>& names,
                                          const std::map<Record*, size_t>& sequence)
{
    // The map runs in the order of addresses, which can differ from run to run; sorting by
    // sequence number makes the output repeatable. Each named record must have a sequence number,
    // as at() throws without one.
    std::vector<std::pair<size_t, Record*>> named;
    for (const auto& entry : names)
        named.emplace_back(sequence.at(entry.first), entry.first);
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Record*> sorted;
    for (const auto& entry : named)
        sorted.push_back(entry.second);
    return sorted;
}

void SceneCodec::writeObjects(SceneCodecWriteTarget& target)
{
    std::vector<SceneCodecObject*> sorted = inNamingOrder(m_objectNames, m_objectSequence);
    std::stable_sort(sorted.begin(), sorted.end(), SceneCodecObject_ascending);
    int count = 0;
    for (SceneCodecObject* object : sorted) {
        if (!shouldExportItem(object))
            continue;
        // Only written objects are counted, so an excluded one leaves no gap in the numbers.
        m_indexOfObject[object] = count++;
        appendRecord(target, "object", b2j(object));
    }
}

void SceneCodec::writeBodies(b2World* world, SceneCodecWriteTarget& target, int& count)
{
    for (b2Body* body : bodiesInOrderMade(world)) {
        if (!shouldExportItem(body))
            continue;
        // The number equals the record's position in the array, so counting and appending must
        // stay paired and skipped bodies must not reach either.
        m_indexOfBody[body] = count++;
        appendRecord(target, "body", b2j(body));
    }
}

// A joint whose bodies (or, for a gear joint, geared joints) were not written
// would name positions that do not exist, so it is left out.
bool SceneCodec::jointCanBeWritten(b2Joint* joint) const
{
    if (lookupBodyIndex(joint->GetBodyA()) < 0 || lookupBodyIndex(joint->GetBodyB()) < 0)
        return false;
    if (joint->GetType() != e_gearJoint)
        return true;
    // A geared joint has an index only once it is written, so this answers rightly for gears only
    // after the pass over the other joints.
    b2GearJoint* gear = static_cast<b2GearJoint*>(joint);
    return lookupJointIndex(gear->GetJoint1()) >= 0 && lookupJointIndex(gear->GetJoint2()) >= 0;
}

// Writes either the gears or all the rest, world by world. The count is the caller's, so that
// positions run on from one pass to the next.
void SceneCodec::writeJoints(const std::vector<b2World*>& worlds, bool gears, SceneCodecWriteTarget& target,
                             int& count)
{
    for (b2World* world : worlds) {
        for (b2Joint* joint : jointsInOrderMade(world)) {
            if ((joint->GetType() == e_gearJoint) != gears)
                continue;
            if (!shouldExportItem(joint) || !jointCanBeWritten(joint))
                continue;
            appendRecord(target, "joint", b2j(joint));
            m_indexOfJoint[joint] = count++;
        }
    }
}

void SceneCodec::writeImages(SceneCodecWriteTarget& target)
{
    std::vector<SceneCodecImage*> sorted = inNamingOrder(m_imageNames, m_imageSequence);
    // The stable sort keeps images of equal renderOrder in naming order: orders 2, 1, 2 named A,
    // B, C are written B, A, C.
    std::stable_sort(sorted.begin(), sorted.end(), compareSceneCodecImagesByRenderOrder_ascending);
    for (SceneCodecImage* image : sorted)
        if (shouldExportItem(image))
            appendRecord(target, "image", b2j(image));
}
