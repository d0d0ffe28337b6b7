#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/process.h"
#include "app/readingMessages.h"
#include "app/valueRange.h"
#include "document/FixtureConstructionTask.h"
#include "document/RecordingOff.h"
#include "document/itemPlace.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/MetaWorld.h"
#include "items/ObjectManager.h"
#include "items/customPropertyJson.h"
#include "items/itemJsonRead.h"
#include "serialization/SceneCodec.h"
#include "serialization/sceneFileMessages.h"

#include <utility>
#include <vector>

namespace {
void status(const char* text)
{
    if (!g_nonInteractive || g_niVerbose)
        g_log.log(LL_DEBUG, QString::fromLatin1(text));
}

// The world's own members, named by their keys alone as the raw reader names them.
const JsonReadRule s_worldRule = sceneJsonRule("");

const JsonReadRule s_optionsRule = sceneJsonRule("export options");

// Names and identifiers in lists: text only, anything else skipped.
const JsonReadRule s_textRule;

// The member when it is an array; null (read as empty) for anything else.
const Json::Value& arrayMember(const Json::Value& object, const char* key)
{
    static const Json::Value s_none;
    const Json::Value& v = jsonMember(object, key);
    if (!v.isArray()) {
        if (!v.isNull())
            g_log.log(LL_WARNING, QObject::tr("Ignoring \"%1\": not an array").arg(QString::fromLatin1(key)));
        return s_none;
    }
    return v;
}

// A nested load (an object's sub-scene) installs listeners of its own; the
// place number tells which check found another one in place.
void checkProgressListener(const ScopedProgress& progress, int place)
{
    if (g_progressListener != progress.listener())
        g_log.log(LL_DEBUG, QStringLiteral("*** progress listener invalid? %1").arg(place));
}

// Elements of the item arrays the progress counts, "backingimage" and "image" not among them.
int countProgressElements(const Json::Value& metaworld)
{
    int total = 0;
    for (const char* key : {"metabody", "metajoint", "metaimage", "metasampler", "metaobject"}) {
        if (metaworld.isMember(key) && metaworld[key].isArray())
            total += (int)metaworld[key].size();
    }
    return total;
}

// As the raw reader names a record.
QString placeText(const char* kind, Json::ArrayIndex index, const Json::Value& record)
{
    return QString::fromStdString(recordPlace(kind, index, record));
}

// One item array (see arrayMember): elements from 0 up to the first null
// one. An element without an id (0 or missing) is skipped and counted; so is
// one that is not an object, which no reader could use. Each element advances
// the progress. The readers adjust the element they are given (the body
// reader takes its fixtures out, for one), so they get the parsed element
// itself, not a copy: nothing reads it again. create gives whether it made
// the item; leaveOut is given each element that gave none (skipped too).
// Messages about an element name it (ReadingRecord).
template <typename Create, typename LeaveOut>
void readItemArray(Json::Value& metaworld, const char* key, const char* kind, int& skipped,
                   const ScopedProgress& progress, int place, Create create, LeaveOut leaveOut)
{
    if (!arrayMember(metaworld, key).isArray())
        return;
    Json::Value& array = metaworld[key];
    for (Json::ArrayIndex i = 0; i < array.size(); i++) {
        Json::Value& element = array[i];
        if (element.isNull())
            break;
        const ReadingRecord record(kind, i, element);
        const int id = element.isObject() ? readJsonInt(element, "id", 0, itemJsonRule("item")) : 0;
        if (id == 0)
            skipped++;
        if (id == 0 || !create(id, element, i))
            leaveOut(i, element);
        checkProgressListener(progress, place);
        reportProgress();
    }
}


// The fixture elements of a body element up to the first null one (none
// when it has no array of them).
Json::ArrayIndex fixtureElementCount(const Json::Value& body)
{
    const Json::Value& fixtures = jsonMember(body, "fixture");
    if (!fixtures.isArray())
        return 0;
    Json::ArrayIndex count = 0;
    while (count < fixtures.size() && !fixtures[count].isNull())
        count++;
    return count;
}

QString fixturePlace(const Json::Value& body, Json::ArrayIndex bodyIndex, Json::ArrayIndex index)
{
    return placeText("fixture", index, body["fixture"][index]) + QStringLiteral(" of ")
           + placeText("body", bodyIndex, body);
}

// The fixture elements without an id (-1 or missing, or no object) are
// taken out of the body element before the body reader sees it: each is
// counted and left out. The others keep their order.
void takeOutFixturesWithoutId(Json::Value& body, Json::ArrayIndex bodyIndex, int& skipped, QStringList& leftOut)
{
    const Json::ArrayIndex count = fixtureElementCount(body);
    std::vector<bool> without(count);
    bool any = false;
    for (Json::ArrayIndex i = 0; i < count; i++) {
        const Json::Value& element = body["fixture"][i];
        // Told once, here, naming the fixture: the body reader reads the id again silently.
        const ReadingRecord record("fixture", i, element, "body");
        without[i] = !element.isObject() || readJsonInt(element, "id", -1, itemJsonRule("fixture")) == -1;
        if (without[i]) {
            skipped++;
            leftOut.append(fixturePlace(body, bodyIndex, i));
            any = true;
        }
    }
    if (!any)
        return;
    Json::Value kept(Json::arrayValue);
    Json::Value& fixtures = body["fixture"];
    for (Json::ArrayIndex i = 0; i < count; i++) {
        if (!without[i])
            kept.append(std::move(fixtures[i]));
    }
    fixtures = std::move(kept);
}

// The fixtures whose pieces the building left out, some or all, for their
// body's mass: each record is kept whole (a resave writes it as the file
// holds it, and the window can mend it) but counts as read in part, told as
// the raw reader tells its refusal of such a record.
void noteFixturesWithoutTheirMass(EditorDocument* doc)
{
    if (!Shape::anyLeavesPiecesOut())
        return;
    for (MetaFixture* fixture : doc->getMetaFixtures()) {
        const int leftOut = fixture->piecesLeftOutForMass();
        if (leftOut == 0)
            continue;
        std::vector<b2Fixture*> pieces;
        const int kept = fixture->getB2Fixtures(pieces);
        const QString place = ::fixturePlace(doc, fixture) + QLatin1Char(' ')
                              + (kept == 0 ? QObject::tr("without its pieces")
                                           : QObject::tr("without %1 of its %2 pieces").arg(leftOut).arg(leftOut + kept));
        g_log.log(LL_WARNING, QStringLiteral("Kept %1: %2").arg(place, massNotHeldText()));
        doc->noteRecordReadInPart(place);
    }
}

const char* const s_optionTextKeys[] = {"extraImagePathRelative", "extraObjectPathRelative",
                                        "propertyExportFilterScriptFile"};
const char* const s_displayTextKeys[] = {"customLabelsScriptFile", "propertyDisplayFilterScriptFile"};
} // namespace

bool EditorDocument::openMetaworld(Json::Value& root, QString folder)
{
    status(" File appears to be a .kelp file");
    RecordingOff recordingOff;
    ScopedValue<bool> reading(m_readingFile, true);
    delete m_world;
    m_world = nullptr;
    m_rebuild.pairTotal = WorldPairTotal();

    // Read in place (see readItemArray).
    Json::Value& metaworld = root["metaworld"];
    if (!metaworld.isObject()) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring \"metaworld\": not an object"));
        metaworld = Json::Value(Json::objectValue);
    }

    status(" Creating world");
    const b2Vec2 gravity = readJsonVec(metaworld, "gravity", b2Vec2(0, 0), s_worldRule, g_maxSceneGravity);
    m_world = new b2World(gravity);
    m_world->SetAllowSleeping(readJsonBool(metaworld, "allowSleep", false, s_worldRule));
    if (metaworld.isMember("positionIterations"))
        m_positionIterations = readJsonInt(metaworld, "positionIterations", m_positionIterations, s_worldRule,
                                           s_simulationIterationRange);
    if (metaworld.isMember("velocityIterations"))
        m_velocityIterations = readJsonInt(metaworld, "velocityIterations", m_velocityIterations, s_worldRule,
                                           s_simulationIterationRange);
    if (metaworld.isMember("stepsPerSecond"))
        m_stepsPerSecond = readJsonFloat(metaworld, "stepsPerSecond", m_stepsPerSecond, s_worldRule,
                                         s_stepsPerSecondRange);
    m_world->SetAutoClearForces(readJsonBool(metaworld, "autoClearForces", false, s_worldRule));
    m_world->SetWarmStarting(readJsonBool(metaworld, "warmStarting", false, s_worldRule));
    m_world->SetContinuousPhysics(readJsonBool(metaworld, "continuousPhysics", false, s_worldRule));
    m_world->SetSubStepping(readJsonBool(metaworld, "subStepping", false, s_worldRule));

    const Json::Value& options = jsonMember(metaworld, "exportOptions");
    if (options.isObject()) {
        m_useHumanReadableFloats =
            readJsonBool(options, "useHumanReadableFloats", g_useHumanReadableFloats, s_optionsRule);
        m_exportOptions.useGsonFormat = readJsonBool(options, "useGsonFormat", g_useGsonFormat, s_optionsRule);
        m_exportOptions.usePrettyPrint = readJsonBool(options, "usePrettyPrint", g_usePrettyPrint, s_optionsRule);
        m_exportOptions.compactCommonFloats =
            readJsonBool(options, "compactCommonFloats", g_compactCommonFloats, s_optionsRule);
        m_exportOptions.compactZeroVecs = readJsonBool(options, "compactZeroVecs", g_compactZeroVecs, s_optionsRule);
        m_saveFullPathForImages = readJsonBool(options, "saveFullPathForImages", g_saveFullPathForImages, s_optionsRule);
        m_saveFullPathForObjects =
            readJsonBool(options, "saveFullPathForObjects", g_saveFullPathForObjects, s_optionsRule);
        m_saveFullPathForSamplerOutput =
            readJsonBool(options, "saveFullPathForSamplerOutput", g_saveFullPathForSamplerOutput, s_optionsRule);
        m_exportOptions.saveImagePathsRelativeToKELPFile =
            readJsonBool(options, "saveImagePathsRelativeToKELPFile", false, s_optionsRule);
        m_exportOptions.saveObjectPathsRelativeToKELPFile =
            readJsonBool(options, "saveObjectPathsRelativeToKELPFile", false, s_optionsRule);
        m_exportOptions.saveSamplerOutputPathsRelativeToKELPFile =
            readJsonBool(options, "saveSamplerOutputPathsRelativeToKELPFile", false, s_optionsRule);
        for (const char* key : s_optionTextKeys)
            setOptionText(key, readJsonString(options, key, QString(), s_optionsRule));
    } else if (!options.isNull()) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring \"exportOptions\": not an object"));
    }
    const Json::Value& display = jsonMember(metaworld, "displayOptions");
    if (display.isObject()) {
        for (const char* key : s_displayTextKeys)
            setOptionText(key, readJsonString(display, key, QString(), sceneJsonRule("display options")));
    }

    // The outer task's dialog already shows an object's sub-scene loading.
    ScopedProgress progress(QObject::tr("Opening scene..."), countProgressElements(metaworld),
                            !g_nonInteractive && !g_openingObjectDocument);
    if (root.isMember("customPropertyDefs")) {
        status(" Loading custom property definitions");
        loadCustomPropertyDefinitionsFromJson(root["customPropertyDefs"]);
    }

    loadCustomPropertiesForItem(m_metaworld, metaworld);

    int skippedBodies = 0, skippedFixtures = 0, skippedJoints = 0, skippedImages = 0, skippedSamplers = 0,
        skippedObjects = 0;
    // Every element that gives no item is a record the scene lacks, named
    // as the raw reader names one.
    QStringList& leftOut = m_recordsRefusedByReading;
    auto leaveOut = [&leftOut](const char* kind) {
        return [&leftOut, kind](Json::ArrayIndex i, const Json::Value& element) {
            leftOut.append(placeText(kind, i, element));
        };
    };
    // Each body and joint takes its place in the engine's lists by its ID as
    // it is made (placeBodyInEngineList): a scene that lists them out of
    // that order, or whose IDs were in use twice and renumbered, plays and
    // exports as its save reopened does.
    status(" Loading bodies");
    readItemArray(
        metaworld, "metabody", "body", skippedBodies, progress, 1,
        [&](int id, Json::Value& element, Json::ArrayIndex i) {
            takeOutFixturesWithoutId(element, i, skippedFixtures, leftOut);
            return MetaBody::addBody(this, id, element, false) != nullptr;
        },
        // A body left out takes its fixtures along.
        [&](Json::ArrayIndex i, const Json::Value& element) {
            leftOut.append(placeText("body", i, element));
            const Json::ArrayIndex fixtures = fixtureElementCount(element);
            for (Json::ArrayIndex k = 0; k < fixtures; k++)
                leftOut.append(fixturePlace(element, i, k));
        });
    status(" Loading joints");
    // Gear joints name the joints they gear, which may come after them.
    struct Gear
    {
        int id;
        Json::ArrayIndex index;
        Json::Value* element;
    };
    std::vector<Gear> gears;
    readItemArray(
        metaworld, "metajoint", "joint", skippedJoints, progress, 2,
        [&](int id, Json::Value& element, Json::ArrayIndex i) {
            if (!MetaJoint::namesOtherJoints(element))
                return MetaJoint::addJoint(this, id, element, nullptr, nullptr) != nullptr;
            gears.push_back(Gear{id, i, &element});
            return true;
        },
        leaveOut("joint"));
    for (const Gear& gear : gears) {
        const ReadingRecord record("joint", gear.index, *gear.element);
        if (!MetaJoint::addJoint(this, gear.id, *gear.element, nullptr, nullptr))
            leaveOut("joint")(gear.index, *gear.element);
    }
    status(" Loading images");
    int imagePlace = 3;
    for (const char* key : {"backingimage", "image", "metaimage"}) {
        readItemArray(
            metaworld, key, "image", skippedImages, progress, imagePlace++,
            [&](int id, Json::Value& element, Json::ArrayIndex) {
                return MetaImage::addImage(this, id, element, folder, true, nullptr, nullptr) != nullptr;
            },
            leaveOut("image"));
    }
    status(" Loading samplers");
    readItemArray(
        metaworld, "metasampler", "sampler", skippedSamplers, progress, 6,
        [&](int id, Json::Value& element, Json::ArrayIndex) {
            return MetaSampler::addSampler(this, id, element, folder, true, nullptr, nullptr) != nullptr;
        },
        leaveOut("sampler"));
    status(" Loading objects");
    readItemArray(
        metaworld, "metaobject", "object", skippedObjects, progress, 7,
        [&](int id, Json::Value& element, Json::ArrayIndex) {
            return MetaObject::addObject(this, id, element, folder, false) != nullptr;
        },
        leaveOut("object"));
    // The items hold what they read; the rest of the file is small.
    metaworld = Json::Value();

    const Json::Value& bitplanes = root["collisionbitplanes"];
    if (bitplanes.isObject()) {
        const Json::Value& names = arrayMember(bitplanes, "names");
        for (Json::ArrayIndex i = 0; i < names.size(); i++) {
            std::string name;
            if (jsonToString(names[i], name, s_textRule))
                setCollisionBitplaneName((int)i, QString::fromStdString(name));
        }
    }

    const Json::Value& hooks = root["systemhooks"];
    if (hooks.isObject()) {
        const Json::Value& steps = arrayMember(hooks, "afterExport");
        for (Json::ArrayIndex i = 0; i < steps.size(); i++) {
            SystemHookProcessStep* step = getAfterExportSystemHook((int)i);
            step->command = readJsonString(steps[i], "command", QString(), sceneJsonRule("system hook"));
            step->directory = readJsonString(steps[i], "directory", QString(), sceneJsonRule("system hook"));
            step->enabled = readJsonBool(steps[i], "enabled", false, sceneJsonRule("system hook"));
        }
    }

    for (const Json::Value& identifier : arrayMember(root, "excludedJsonExportProperties")) {
        std::string text;
        if (jsonToString(identifier, text, s_textRule))
            setExportedPropertyStatus(text, false);
    }

    checkProgressListener(progress, 8);
    status(" Post-load setup");
    generateMetaItemTrees();
    if (!buildFixturesWithinPairsLimit())
        return false;
    noteFixturesWithoutTheirMass(this);
    registerCustomPropertyAccessorsInScriptEngine();

    status(" Loading active script");
    const QString script = readJsonString(root, "activeScript", QString(), sceneJsonRule("scene"));
    // A re-open decides afterwards whether it replaces the scene's own.
    if (!script.isEmpty())
        setScriptText(script);

    QString report;
    const struct {
        int count;
        const char* text;
    } lines[] = {
        {skippedBodies, QT_TR_NOOP("Skipped creation of %1 bodies with no id.\n")},
        {skippedFixtures, QT_TR_NOOP("Skipped creation of %1 fixtures with no id.\n")},
        {skippedJoints, QT_TR_NOOP("Skipped creation of %1 joints with no id.\n")},
        {skippedImages, QT_TR_NOOP("Skipped creation of %1 images with no id.\n")},
        {skippedSamplers, QT_TR_NOOP("Skipped creation of %1 samplers with no id.\n")},
        {skippedObjects, QT_TR_NOOP("Skipped creation of %1 objects with no id.\n")},
    };
    for (const auto& line : lines) {
        if (line.count)
            report += QObject::tr(line.text).arg(line.count);
    }
    if (!report.isEmpty()) {
        report += QObject::tr("\nScene file '%1' was opened but with errors.").arg(getFilename());
        // The log echoes errors on standard error in the command-line mode; a
        // modal box there would wait for a user who is not present.
        reportSceneFileError(report);
    }
    setClean();
    return true;
}

bool EditorDocument::loadCustomPropertiesForItem(MetaItem* item, const Json::Value& value)
{
    if (!item || !value.isObject() || !value.isMember("customProperties"))
        return false;
    loadCustomPropertyValuesFromJson(item, value["customProperties"]);
    return true;
}
