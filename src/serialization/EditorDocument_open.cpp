#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/UserInterface.h"
#include "app/fileRead.h"
#include "app/jsonparse.h"
#include "app/jsonread.h"
#include "app/kelpmath.h"
#include "app/process.h"
#include "app/util.h"
#include "document/FixtureConstructionTask.h"
#include "document/RecordingOff.h"
#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaWorld.h"
#include "items/ObjectManager.h"
#include "serialization/SceneCodec.h"
#include "serialization/recordsLeftOut.h"
#include "serialization/sceneFileMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoStack>

#include <map>
#include <vector>

namespace {
QString addressText(const void* p)
{
    return QStringLiteral("%1").arg((quintptr)p & 0xFFFFFFFFu, 8, 16, QLatin1Char('0')).toUpper();
}

bool statusMessagesWanted()
{
    return !g_nonInteractive || g_niVerbose;
}

// Reports a failure of open(): logged, and shown in a box when interactive.
bool failOpen(const QString& text)
{
    reportSceneFileError(text);
    return false;
}

// The path part of a file name, kept relative when the name is.
QString folderOf(const QString& filename)
{
    return QFileInfo(filename).path();
}

// A loop is written as the engine makes one: its first vertex repeated at the
// end, with a next ghost vertex. Any other chain is open, with ghost vertices
// or without, and keeps every vertex; so does one too short to close (out and
// back along one edge).
bool isLoopForm(const b2ChainShape& chain)
{
    return chain.m_hasNextVertex && chain.m_count >= 4 && chain.m_vertices[chain.m_count - 1] == chain.m_vertices[0];
}

// A dynamic body and the mass data the raw reader gave it.
struct StoredMass
{
    b2Body* body;
    b2MassData mass;
};

// The dynamic bodies of the codec's world whose records hold mass data of
// their own and whose fixtures have no density, with their mass data: the
// codec applied the record's after the fixtures, as the engine's loader does
// (where the engine holds it), and building the fixtures again would sum it
// from nothing. A scene file's body keeps its stored mass data in the same
// case.
std::vector<StoredMass> massOfBodiesWithoutDensity(const SceneCodec& codec, const Json::Value& root)
{
    std::vector<StoredMass> kept;
    const Json::Value& records = jsonMember(root, "body");
    for (size_t i = 0; i < codec.m_bodies.size(); i++) {
        b2Body* body = codec.m_bodies[i];
        if (!body || body->GetType() != b2_dynamicBody)
            continue;
        // The fixtures first: the engine's lists are at hand, the records are
        // not, and most bodies have density.
        bool density = false;
        for (const b2Fixture* f = body->GetFixtureList(); f && !density; f = f->GetNext())
            density = f->GetDensity() > 0.0f;
        if (density)
            continue;
        const Json::Value& record = jsonElement(records, Json::ArrayIndex(i));
        if (!jsonHasMember(record, "massData-mass") && !jsonHasMember(record, "massData-center")
            && !jsonHasMember(record, "massData-I"))
            continue;
        // As the codec gave it, in the form SetMassData takes back.
        kept.push_back({body, massDataToStore(body)});
    }
    return kept;
}

void keepStoredMass(const std::vector<StoredMass>& stored)
{
    for (const StoredMass& s : stored) {
        const b2MassData now = massDataToStore(s.body);
        if (now.mass == s.mass.mass && now.center == s.mass.center && now.I == s.mass.I)
            continue;
        takeStoredMass(s.body, s.mass);
    }
}

void loadCustomPropertiesForItemFromSceneCodec(SceneCodec* codec, void* key, MetaItem* item)
{
    SceneCodecCustomProperties* holder = codec->getCustomPropertiesForItem(key, false);
    if (!holder)
        return;
    for (const auto& v : holder->m_intValues)
        item->setCustomProperty_int(QString::fromStdString(v.first), v.second);
    for (const auto& v : holder->m_floatValues)
        item->setCustomProperty_float(QString::fromStdString(v.first), v.second);
    for (const auto& v : holder->m_stringValues)
        item->setCustomProperty_string(QString::fromStdString(v.first), QString::fromStdString(v.second));
    for (const auto& v : holder->m_vectorValues)
        item->setCustomProperty_vec2(QString::fromStdString(v.first), v.second);
    for (const auto& v : holder->m_boolValues)
        item->setCustomProperty_bool(QString::fromStdString(v.first), v.second);
    for (const auto& v : holder->m_colorValues)
        item->setCustomProperty_color(QString::fromStdString(v.first),
                                      QColor(v.second.r, v.second.g, v.second.b, v.second.a));
}
} // namespace

EditorDocument::EditorDocument(QString filename, EditorDocument* owner) : EditorDocument(owner, nullptr)
{
    if (!g_nonInteractive)
        g_log.log(LL_DEBUG, QStringLiteral("Constructing EditorDocument ") + addressText(this));
    if (owner)
        m_scriptEngineDeferred = true;
    else
        createScriptEngine();
    m_filename = filename;
    const bool opened = open();
    if (opened && statusMessagesWanted())
        g_log.log(LL_INFO, QObject::tr("Opened '%1'").arg(filename));
    if (opened && !g_nonInteractive && !owner)
        rotateScriptLog();
    loadDataPullingScriptFunctions();
}

bool EditorDocument::open()
{
    if (!g_nonInteractive)
        g_log.log(LL_DEBUG, QStringLiteral("Reading file for EditorDocument %1 (%2)").arg(addressText(this), m_filename));
    m_recordsRefusedByReading.clear();
    m_recordsReadInPart.clear();
    QByteArray bytes;
    QString refusal;
    // Before the read: a writer between the two then shows as a change.
    rememberFileStamp();
    switch (readRegularFile(m_filename, g_maxSceneFileBytes, bytes, refusal)) {
    case FileRefusal::None:
        break;
    case FileRefusal::NotRegular:
        return failOpen(QObject::tr("'%1' is not a regular file: scenes are read from regular files only.")
                            .arg(m_filename));
    case FileRefusal::TooLarge:
        return failOpen(QObject::tr("The file '%1' is larger than %2 MiB, the most a scene file may be.")
                            .arg(m_filename, QString::number(g_maxSceneFileBytes / (1024 * 1024))));
    default:
        return failOpen(QObject::tr("Could not open file '%1' for reading.").arg(m_filename));
    }
    if (statusMessagesWanted())
        g_log.log(LL_DEBUG, QStringLiteral(" Opened file OK"));

    Json::Value root;
    std::string errors;
    if (!parseJson(std::string_view(bytes.constData(), size_t(bytes.size())), root, errors, false))
        return failOpen(QObject::tr("Failed to parse JSON from file '%1' : %2")
                            .arg(m_filename, QString::fromStdString(errors)));
    // Memory given back as soon as it is read is what the items, the world
    // and an export take next: a large scene then touches little new memory,
    // whose first use costs more than the reading itself.
    bytes = QByteArray();
    if (statusMessagesWanted())
        g_log.log(LL_DEBUG, QStringLiteral(" Parsed file OK"));

    if (root.isObject() && root.isMember("metaworld") && !root["metaworld"].isNull()) {
        if (!openMetaworld(root, folderOf(m_filename)))
            return false;
        showRecordsRefusedByReading(this);
        return true;
    }

    if (statusMessagesWanted())
        g_log.log(LL_DEBUG, QStringLiteral(" File appears to be raw info"));
    if (!g_nonInteractive && m_filename.endsWith(QLatin1String(".kelp"))
        && !askSceneFileQuestion(QObject::tr("Invalid file"),
                                 QObject::tr("The file '%1' \nhas the file extension .kelp but the information "
                                             "necessary\nfor a .kelp file was not found. You can attempt to load "
                                             "the\nfile as raw info, but some information in the scene may not\nbe "
                                             "fully restored. Would you like to continue?")
                                     .arg(m_filename)))
        return false;

    // Nothing below records, and nothing must.
    RecordingOff recordingOff;
    SceneCodec codec;
    b2World* world = root.isObject() ? codec.j2b2World(root) : nullptr;
    const std::vector<StoredMass> storedMass = massOfBodiesWithoutDensity(codec, root);
    root = Json::Value(); // read whole: the codec keeps what it needs
    if (!world)
        return failOpen(QObject::tr("Failed to create world from JSON value for '%1'.").arg(m_filename));
    if (!broadPhasePairsWithinLimit(world)) {
        const QString text = tooManyBroadPhasePairsText(world);
        delete world;
        return failOpen(text);
    }

    loadCustomPropertiesForItemFromSceneCodec(&codec, world, m_metaworld);
    for (const std::string& place : codec.getRefusedRecords())
        m_recordsRefusedByReading.append(QString::fromStdString(place));
    for (const std::string& place : codec.getRecordsReadInPart())
        m_recordsReadInPart.append(QString::fromStdString(place));
    delete m_world;
    m_world = world;
    m_rebuild.pairTotal = WorldPairTotal();
    m_positionIterations = codec.getSimulationPositionIterations();
    m_velocityIterations = codec.getSimulationVelocityIterations();
    m_stepsPerSecond = codec.getSimulationFPS();
    const std::vector<std::string>& bitplaneNames = codec.getCollisionBitplaneNames();
    for (size_t i = 0; i < bitplaneNames.size(); i++)
        setCollisionBitplaneName(int(i), QString::fromStdString(bitplaneNames[i]));
    generateMetaItems(codec, folderOf(m_filename));

    for (MetaBody* body : m_items.loadedBodies) {
        setNameOfBody(body, QString::fromStdString(codec.getBodyName(body->getB2Body())));
        body->setPath(QString::fromStdString(codec.getBodyPath(body->getB2Body())));
        loadCustomPropertiesForItemFromSceneCodec(&codec, body->getB2Body(), body);
    }
    for (MetaJoint* joint : m_items.loadedJoints) {
        setNameOfJoint(joint, QString::fromStdString(codec.getJointName(joint->getB2Joint())));
        loadCustomPropertiesForItemFromSceneCodec(&codec, joint->getB2Joint(), joint);
    }
    for (MetaFixture* fixture : m_items.loadedFixtures) {
        setNameOfFixture(fixture, QString::fromStdString(codec.getFixtureName(fixture->getSourceFixture())));
        loadCustomPropertiesForItemFromSceneCodec(&codec, fixture->getSourceFixture(), fixture);
    }
    std::vector<SceneCodecImage*> records;
    codec.getAllImages(records);
    for (size_t i = 0; i < records.size() && i < m_items.loadedImages.size(); i++) {
        setNameOfImage(m_items.loadedImages[i], QString::fromStdString(codec.getImageName(records[i])));
        loadCustomPropertiesForItemFromSceneCodec(&codec, records[i], m_items.loadedImages[i]);
    }
    generateItemIds();
    generateNames();
    clearLoadedItems();
    generateMetaItemTrees();
    // The codec's pieces were counted above: only pieces built again add pairs.
    if (!m_rebuild.queue.empty() && !buildFixturesWithinPairsLimit())
        return false;
    keepStoredMass(storedMass);
    registerCustomPropertyAccessorsInScriptEngine();
    setClean();
    showRecordsRefusedByReading(this);
    return true;
}

bool EditorDocument::buildFixturesWithinPairsLimit()
{
    reconstructB2Fixtures();
    // The pass counts each new piece's pairs once, this every pair both
    // ways, as a step of the exported world would: it can pass the limit
    // where the pass did not. (The world stays: its items hold its bodies.
    // The command line checks again and writes nothing.) A pass that
    // stopped at the limit left fixtures queued, without pieces.
    if (m_rebuild.queue.empty() && broadPhasePairsWithinLimit(m_world))
        return true;
    reportSceneFileError(tooManyBroadPhasePairsText(m_world, !m_rebuild.queue.empty()));
    return false;
}

void EditorDocument::generateMetaItems(SceneCodec& codec, QString folder)
{
    // Items in the order the codec made the engine's bodies, fixtures and
    // joints, which is the order of the IDs they get: the engine lists each
    // kind newest first, as reading the scene saved from this one lists it.
    std::map<b2Body*, MetaBody*> bodyItems;
    for (b2Body* body : codec.m_bodies) {
        if (!body)
            continue;
        MetaBody* bodyItem = new MetaBody(body);
        rememberLoadedItem(bodyItem);
        addBodyToScene(bodyItem);
        bodyItems[body] = bodyItem;
        std::vector<MetaFixture*> fixtureItems;
        std::vector<Shape*> shapes;
        for (b2Fixture* fixture : fixturesInOrderMade(body)) {
            b2Shape* shape = fixture->GetShape();
            _metaFixtureShapeType type;
            std::vector<b2Vec2> vertices;
            switch (shape->GetType()) {
            case b2Shape::e_circle:
                type = MFST_CIRCLE;
                vertices.push_back(static_cast<b2CircleShape*>(shape)->m_p);
                break;
            case b2Shape::e_edge: {
                b2EdgeShape* edge = static_cast<b2EdgeShape*>(shape);
                type = MFST_LINE;
                vertices.push_back(edge->m_vertex1);
                vertices.push_back(edge->m_vertex2);
                break;
            }
            case b2Shape::e_polygon: {
                b2PolygonShape* polygon = static_cast<b2PolygonShape*>(shape);
                type = MFST_POLYGON;
                vertices.assign(polygon->m_vertices, polygon->m_vertices + polygon->m_count);
                break;
            }
            case b2Shape::e_chain: {
                b2ChainShape* chain = static_cast<b2ChainShape*>(shape);
                const bool loop = isLoopForm(*chain);
                vertices.assign(chain->m_vertices, chain->m_vertices + chain->m_count - (loop ? 1 : 0));
                type = loop ? MFST_LOOP : MFST_LINE;
                break;
            }
            default:
                g_log.log(LL_ERROR, QObject::tr("Failed to load fixture of unknown type: %1").arg(int(shape->GetType())));
                continue;
            }
            MetaFixture* fixtureItem = new MetaFixture(bodyItem);
            for (const b2Vec2& v : vertices)
                fixtureItem->addVertex(v, false);
            fixtureItem->addShape(type, fixture);
            if (type == MFST_CIRCLE)
                fixtureItem->setShapeRadius(0, shape->m_radius);
            rememberLoadedItem(fixtureItem);
            handleNewMetafixture(bodyItem, fixtureItem, fixture);
            fixtureItem->updateSelfIntersectingSegments();
            fixtureItems.push_back(fixtureItem);
            shapes.push_back(fixtureItem->getShape(0));
        }
        // The rebuild would destroy the body's engine fixtures and make the
        // same again: they are built once, by the codec.
        if (Shape::keepIfRemade(body, shapes))
            for (MetaFixture* fixtureItem : fixtureItems)
                m_rebuild.queue.erase(fixtureItem);
    }
    // As the rebuild leaves it, should it have nothing left to do.
    MoveBufferFlush(m_world).finish();
    for (b2Joint* joint : codec.m_joints) {
        if (!joint)
            continue;
        MetaBody* a = bodyItems.count(joint->GetBodyA()) ? bodyItems[joint->GetBodyA()] : nullptr;
        MetaBody* b = bodyItems.count(joint->GetBodyB()) ? bodyItems[joint->GetBodyB()] : nullptr;
        // Every body of the world has its item; a joint without both is never kept.
        if (!a || !b)
            continue;
        MetaJoint* jointItem = new MetaJoint(joint, a, b);
        rememberLoadedItem(jointItem);
        addMetaJointToBody(jointItem, a);
        addMetaJointToBody(jointItem, b);
        addJointToScene(jointItem);
    }
    std::vector<SceneCodecImage*> records;
    codec.getAllImages(records);
    for (SceneCodecImage* record : records) {
        QString file = QString::fromStdString(record->file);
        if (!file.isEmpty())
            file = QDir::cleanPath(QDir::isRelativePath(file) ? folder + QLatin1Char('/') + file : file);
        MetaImage* image = new MetaImage(this, file);
        rememberLoadedItem(image);
        const auto owner = bodyItems.find(record->body);
        MetaBody* body = owner == bodyItems.end() ? nullptr : owner->second;
        image->setBody(body);
        image->setCenter(record->center);
        image->setAngle(record->angle);
        image->setScale(record->scale);
        image->setAspectScale(record->aspectScale);
        image->setFilter(record->filter);
        image->setFlip(record->flip);
        image->setOpacity(record->opacity);
        image->setRenderOrder(record->renderOrder);
        image->setColorTint(QColor(qBound(0, record->colorTint[0], 255), qBound(0, record->colorTint[1], 255),
                                   qBound(0, record->colorTint[2], 255), qBound(0, record->colorTint[3], 255)));
        addImageToScene(image);
        if (body)
            addMetaImageToBody(image, body);
    }
}

// ---- object items and the sub-scene cache

void EditorDocument::clearDeletedObjects()
{
    getObjectManager()->clearDeletedObjects();
}

void EditorDocument::refreshObjects()
{
    if (!getObjectManager()->needRefreshObjects())
        return;
    userInterface().makeGLContextCurrent(this);
    for (MetaObject* object : getMetaObjects()) {
        object->clear();
        object->setVertsDirty();
    }
    getObjectManager()->clear();
    // Through the same instance limit as opening: a sub-scene edited on disk
    // can place more instances than the scene did when it was opened.
    MetaObject::loadObjects(this);
}
