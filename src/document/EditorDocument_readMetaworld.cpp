/*
 * Loads a parsed scene into the document. The old physics world is replaced by one built from
 * "metaworld", then come settings and export options, custom properties, bodies, joints, images,
 * samplers and objects, and after them the Box2D fixtures in one pass. The small helpers turn
 * absent or mistyped members into defaults, so a damaged scene still loads as far as it can. Items
 * without an id are skipped and counted, and the counts end up in one report. The document is
 * marked clean last, once all the loading that changes it is over.
 */
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/main_ni.h"
#include "document/RecordingOff.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/MetaWorld.h"
#include "items/customPropertyJson.h"
#include "items/itemJsonRead.h"
#include "serialization/sceneFileMessages.h"

#include <cfloat>

namespace {
// Progress lines are dropped in a non-interactive run unless g_niVerbose is set.
void status(const char* text)
{
    if (!g_nonInteractive || g_niVerbose)
        g_log.log(LL_DEBUG, QString::fromLatin1(text));
}

// JSON's boolean conversion: missing or null false, a number true when not
// zero; any other type gives the default instead of throwing.
bool jsonBool(const Json::Value& object, const char* key, bool defaultValue)
{
    // An absent key gives defaultValue, but a key present with null gives false even when the
    // default is true.
    if (!object.isObject() || !object.isMember(key))
        return defaultValue;
    const Json::Value& v = object[key];
    if (v.isNull())
        return false;
    if (v.isBool() || v.isNumeric())
        return v.asBool();
    return defaultValue;
}

// The member when it is an array; null (read as empty) for anything else.
const Json::Value& arrayMember(const Json::Value& object, const char* key)
{
    // Static, so the reference returned outlives the call. The other return refers into object
    // itself, which the caller must keep alive while using the result.
    static const Json::Value s_none;
    if (!object.isObject() || !object.isMember(key))
        return s_none;
    const Json::Value& v = object[key];
    if (!v.isArray()) {
        if (!v.isNull())
            g_log.log(LL_WARNING, QObject::tr("Ignoring \"%1\": not an array").arg(QString::fromLatin1(key)));
        return s_none;
    }
    return v;
}

// One item array: elements from 0 up to the first null one. An element
// without an id (0 or missing) is skipped and counted; so is one that is not
// an object, which no reader could use.
template <typename Create>
void readItemArray(const Json::Value& array, int& skipped, Create create)
{
    // Worked case: [{"id":3}, {}, null, {"id":5}] creates item 3, counts one skipped, and stops at
    // the null, so item 5 is not read and not counted either.
    for (Json::ArrayIndex i = 0; i < array.size(); i++) {
        // A copy, since create takes a non-const element: what a reader changes in it does not
        // reach the array.
        Json::Value element = array[i];
        if (element.isNull())
            break;
        const int id = element.isObject() ? readJsonInt(element, "id", 0, "item") : 0;
        if (id == 0) {
            skipped++;
            continue;
        }
        create(id, element);
    }
}

const char* const s_optionTextKeys[] = {"extraImagePathRelative", "extraObjectPathRelative",
                                        "propertyExportFilterScriptFile"};
const char* const s_displayTextKeys[] = {"customLabelsScriptFile", "propertyDisplayFilterScriptFile"};
// Root members kept as read until the document holds what they describe.
const char* const s_keptRootKeys[] = {"collisionbitplanes", "excludedJsonExportProperties"};
} // namespace

// Expects root to be an object, as JsonCpp's operator[] with a key rejects other non-null types.
// Returns true even when items were skipped; those show only in the report.
bool EditorDocument::openMetaworld(Json::Value& root, QString folder)
{
    status(" File appears to be a .kelp file");
    RecordingOff recordingOff;
    // Deleting a b2World frees the bodies, fixtures and joints in it, so engine pointers taken
    // earlier are dead from here on. The pointer is cleared because more reading happens before
    // the new world exists.
    delete m_world;
    m_world = nullptr;

    // Also a copy, so putting an empty object in its place leaves root alone. With that empty
    // object the reads below fall back to their defaults and the result is an empty world.
    Json::Value metaworld = root["metaworld"];
    if (!metaworld.isObject()) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring \"metaworld\": not an object"));
        metaworld = Json::Value(Json::objectValue);
    }

    status(" Creating world");
    const b2Vec2 gravity = readJsonVec(metaworld, "gravity", b2Vec2(0, 0), 1e12f, "world");
    m_world = new b2World(gravity);
    // A b2World starts with sleeping, warm starting, continuous physics and automatic force
    // clearing switched on. The false defaults here and below mean that a scene which omits these
    // keys gets them switched off.
    m_world->SetAllowSleeping(jsonBool(metaworld, "allowSleep", false));
    // The step settings differ from the flags: when the key is absent the document keeps the value
    // it already has.
    if (metaworld.isMember("positionIterations"))
        m_positionIterations = readJsonInt(metaworld, "positionIterations", m_positionIterations, "world");
    if (metaworld.isMember("velocityIterations"))
        m_velocityIterations = readJsonInt(metaworld, "velocityIterations", m_velocityIterations, "world");
    if (metaworld.isMember("stepsPerSecond"))
        m_stepsPerSecond = readJsonFloat(metaworld, "stepsPerSecond", m_stepsPerSecond, 0, FLT_MAX, "world");
    m_world->SetAutoClearForces(jsonBool(metaworld, "autoClearForces", false));
    m_world->SetWarmStarting(jsonBool(metaworld, "warmStarting", false));
    m_world->SetContinuousPhysics(jsonBool(metaworld, "continuousPhysics", false));
    m_world->SetSubStepping(jsonBool(metaworld, "subStepping", false));

    const Json::Value& options = metaworld["exportOptions"];
    // Without "exportOptions" the document's present options stay as they are. With it, an omitted
    // key takes the global preference: {"usePrettyPrint": false} turns pretty printing off and
    // takes useGsonFormat from g_useGsonFormat. The three relative-path flags have no global and
    // fall back to false.
    if (options.isObject()) {
        m_useHumanReadableFloats = jsonBool(options, "useHumanReadableFloats", g_useHumanReadableFloats);
        m_exportOptions.useGsonFormat = jsonBool(options, "useGsonFormat", g_useGsonFormat);
        m_exportOptions.usePrettyPrint = jsonBool(options, "usePrettyPrint", g_usePrettyPrint);
        m_exportOptions.compactCommonFloats = jsonBool(options, "compactCommonFloats", g_compactCommonFloats);
        m_exportOptions.compactZeroVecs = jsonBool(options, "compactZeroVecs", g_compactZeroVecs);
        m_saveFullPathForImages = jsonBool(options, "saveFullPathForImages", g_saveFullPathForImages);
        m_saveFullPathForObjects = jsonBool(options, "saveFullPathForObjects", g_saveFullPathForObjects);
        m_saveFullPathForSamplerOutput = jsonBool(options, "saveFullPathForSamplerOutput", g_saveFullPathForSamplerOutput);
        m_exportOptions.saveImagePathsRelativeToKELPFile = jsonBool(options, "saveImagePathsRelativeToKELPFile", false);
        m_exportOptions.saveObjectPathsRelativeToKELPFile = jsonBool(options, "saveObjectPathsRelativeToKELPFile", false);
        m_exportOptions.saveSamplerOutputPathsRelativeToKELPFile =
            jsonBool(options, "saveSamplerOutputPathsRelativeToKELPFile", false);
        // Each key is set even when absent, then to an empty text, so a value from before the load
        // does not linger.
        for (const char* key : s_optionTextKeys)
            setOptionText(key, readJsonString(options, key, QString(), "export options"));
    } else if (!options.isNull()) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring \"exportOptions\": not an object"));
    }
    const Json::Value& display = metaworld["displayOptions"];
    if (display.isObject()) {
        for (const char* key : s_displayTextKeys)
            setOptionText(key, readJsonString(display, key, QString(), "display options"));
    }

    // The progress dialog of the interactive editor belongs to the main window;
    // a load shorter than half a second shows none.
    m_sceneFiles.keptRootMembers = Json::Value(Json::objectValue);
    // The container was just reset, so nothing kept from a previous scene survives. A null member
    // counts as absent.
    for (const char* key : s_keptRootKeys) {
        if (root.isMember(key) && !root[key].isNull())
            m_sceneFiles.keptRootMembers[key] = root[key];
    }
    // Definitions are loaded ahead of the world's own property values and of the items; keep that
    // order.
    if (root.isMember("customPropertyDefs")) {
        status(" Loading custom property definitions");
        loadCustomPropertyDefinitionsFromJson(root["customPropertyDefs"]);
    }

    loadCustomPropertiesForItem(m_metaworld, metaworld);

    // Fixtures are nested in bodies, so their counter is handed to addBody and adds up over all
    // bodies. The other counters are filled by readItemArray.
    int skippedBodies = 0, skippedFixtures = 0, skippedJoints = 0, skippedImages = 0, skippedSamplers = 0,
        skippedObjects = 0;
    status(" Loading bodies");
    readItemArray(arrayMember(metaworld, "metabody"), skippedBodies, [&](int id, Json::Value& element) {
        MetaBody::addBody(this, id, element, false, false, skippedFixtures);
    });
    status(" Loading joints");
    // A Box2D joint can only be created between two existing bodies, hence joints after bodies.
    readItemArray(arrayMember(metaworld, "metajoint"), skippedJoints, [&](int id, Json::Value& element) {
        MetaJoint::addJoint(this, id, element, nullptr, nullptr);
    });
    status(" Loading images");
    // Three keys feed one reader and one counter, in this order.
    for (const char* key : {"backingimage", "image", "metaimage"}) {
        readItemArray(arrayMember(metaworld, key), skippedImages, [&](int id, Json::Value& element) {
            MetaImage::addImage(this, id, element, folder, true, nullptr, nullptr);
        });
    }
    status(" Loading samplers");
    readItemArray(arrayMember(metaworld, "metasampler"), skippedSamplers, [&](int id, Json::Value& element) {
        MetaSampler::addSampler(this, id, element, folder, true, nullptr, nullptr);
    });
    status(" Loading objects");
    readItemArray(arrayMember(metaworld, "metaobject"), skippedObjects, [&](int id, Json::Value& element) {
        MetaObject::addObject(this, id, element, folder, false);
    });

    const Json::Value& hooks = root["systemhooks"];
    if (hooks.isObject()) {
        const Json::Value& steps = arrayMember(hooks, "afterExport");
        // The array position selects the hook step. Steps past the end of the array are not
        // touched, and one without "enabled" is switched off.
        for (Json::ArrayIndex i = 0; i < steps.size(); i++) {
            SystemHookProcessStep* step = getAfterExportSystemHook((int)i);
            step->command = readJsonString(steps[i], "command", QString(), "system hook");
            step->directory = readJsonString(steps[i], "directory", QString(), "system hook");
            step->enabled = jsonBool(steps[i], "enabled", false);
        }
    }

    status(" Post-load setup");
    // Builds the fixtures still queued in a single pass now that the items are in place; with an
    // empty queue it does nothing.
    reconstructB2Fixtures();

    status(" Loading active script");
    const QString script = readJsonString(root, "activeScript", QString(), "scene");
    // An empty or absent script leaves the present script text alone.
    if (!script.isEmpty())
        setScriptText(script);

    QString report;
    // QT_TR_NOOP only marks the texts for translation; the lookup happens in the loop, once the
    // count is known.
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
    // With two bodies and one joint skipped, the report has a line for each of those two kinds,
    // then the closing line with the file name. With nothing skipped it stays empty and no message
    // appears.
    for (const auto& line : lines) {
        if (line.count)
            report += QObject::tr(line.text).arg(line.count);
    }
    if (!report.isEmpty()) {
        report += QObject::tr("\nScene file '%1' was opened but with errors.").arg(getFilename());
        // The log echoes errors on standard error in the command-line mode; a
        // modal box there would wait for a user who is not present.
        g_log.log(LL_ERROR, report);
        showSceneFileMessage(report);
    }
    setClean();
    return true;
}

// Returns false when there is nothing to load: no item, a value that is not an object, or no
// "customProperties" member.
bool EditorDocument::loadCustomPropertiesForItem(MetaItem* item, Json::Value value)
{
    if (!item || !value.isObject() || !value.isMember("customProperties"))
        return false;
    loadCustomPropertyValuesFromJson(item, value["customProperties"]);
    return true;
}
