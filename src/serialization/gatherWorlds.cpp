/*
 * Turns the objects placed in a document into separate transformed instance documents, then hands
 * names, paths, custom values and records of document and instances to a codec. gatherInstances
 * first counts the work, then lets gatherInstance descend through the nesting with one shared
 * Gathering that holds the enclosing transforms, the running count and the stop flag.
 * registerInstances then enters the items under their name paths and collects the worlds.
 * GatheredWorlds wraps both steps and owns the instance documents, so its worlds can be used only
 * while it lives.
 */
#include "serialization/gatherWorlds.h"

#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/process.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "geometry/Shape.h"
#include "geometry/sharedOutlineAnswers.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/ObjectManager.h"
#include "serialization/SceneCodec.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <set>

namespace {
std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The image file as written: relative to the export's folder (or the scene
// file's), moved into the root's extra image folder when it names one.
QString relativeImageFile(EditorDocument* root, const QString& file, const QString& outputPath)
{
    const QString sceneFolder = QFileInfo(root->getRealFilename()).path();
    const QString base = root->saveImagePathsRelativeToKELPFile() ? sceneFolder
                                                                  : folderOfWrittenFile(outputPath, sceneFolder);
    const QString extra = root->getOptionText("extraImagePathRelative");
    QString target;
    // With base /a/b, an extra folder of ../img gives /a/img, while an absolute one ignores base.
    // An image at /a/img/x.png is then written as x.png. Only path text is computed here; no file
    // is moved.
    if (extra.isEmpty())
        target = QDir::cleanPath(base);
    else if (QDir::isRelativePath(extra))
        target = QDir::cleanPath(base + "/" + extra);
    else
        target = extra;
    return QDir::cleanPath(QDir(target).relativeFilePath(file));
}

// Two documents are needed because an instance's image takes its name from its own document, while
// the root's options decide how its file is written.
SceneCodecImage* imageRecord(EditorDocument* root, EditorDocument* items, MetaImage* image,
                             const QString& outputPath, bool keepFilePaths)
{
    SceneCodecImage* record = new SceneCodecImage;
    record->item = image;
    // An image attached to no body, or to one without an engine body, is written with a null body.
    record->body = image->getBody() ? image->getBody()->getB2Body() : nullptr;
    record->name = utf8(items->getNameOfImage(image));
    QString file = image->getFile();
    if (!keepFilePaths && !root->saveFullPathForImages())
        file = relativeImageFile(root, file, outputPath);
    record->file = utf8(file);
    record->center = image->getCenter();
    record->angle = image->getAngle();
    record->scale = image->getScale();
    record->aspectScale = image->getAspectScale();
    record->flip = image->getFlip();
    record->filter = image->getFilter();
    record->opacity = image->getOpacity();
    record->renderOrder = image->getRenderOrder();
    const QColor tint = image->getColorTint();
    record->colorTint[0] = tint.red();
    record->colorTint[1] = tint.green();
    record->colorTint[2] = tint.blue();
    record->colorTint[3] = tint.alpha();
    int width = image->getPixelWidth();
    int height = image->getPixelHeight();
    // Both sizes 0 means the pixels have not been measured yet, so the image is loaded now;
    // otherwise its aspect would be lost.
    if (width == 0 && height == 0) {
        const QSize size = image->getSize_forceLoad();
        width = size.width();
        height = size.height();
    }
    // If either side is still unusable both become 1, so 200 by 0 gives aspect 1 instead of a
    // division by zero.
    if (width <= 0 || height <= 0)
        width = height = 1;
    // The casts keep the fraction: 100 by 200 gives 0.5, where integer division would give 0.
    const float aspect = float(width) / float(height);
    record->updateCorners(aspect);
    record->updateUVs(aspect);
    return record;
}
// Bodies are enabled in the editing worlds; the export writes the user's setting.
void applyRealActiveStatus(EditorDocument* doc, bool real)
{
    // With real false every engine body is enabled whatever its own setting, which undoes an
    // earlier call with true.
    for (MetaBody* body : doc->getMetaBodies())
        if (body->getB2Body())
            body->getB2Body()->SetEnabled(real ? body->isReallyActive() : true);
}
} // namespace

// A gathering that stopped early still keeps the instances made so far, so their bodies get their
// settings too and the destructor deletes them. m_leftOut keeps its initial false when
// gatherInstances returns before making any instance.
GatheredWorlds::GatheredWorlds(EditorDocument* document) : m_document(document)
{
    m_complete = gatherInstances(document, m_instances, &m_leftOut);
    applyRealActiveStatus(document, true);
    for (const GatheredInstance& instance : m_instances)
        applyRealActiveStatus(instance.document, true);
}

// Because this delegates, the object counts as constructed once gathering is done: should
// registration throw, the destructor still runs and frees the instances.
GatheredWorlds::GatheredWorlds(EditorDocument* document, QString outputPath, SceneCodec& codec)
    : GatheredWorlds(document)
{
    m_worlds = registerWith(codec, outputPath);
}

// Only the document's own bodies need enabling again, since the instances' bodies go with their
// documents.
GatheredWorlds::~GatheredWorlds()
{
    for (const GatheredInstance& instance : m_instances)
        delete instance.document;
    applyRealActiveStatus(m_document, false);
}

// registerInstances adds the root's world but not its items, so these are entered here first,
// under an empty path. It changes no member and can serve several codecs in turn. After an
// incomplete gathering the partial instances are included, so check complete() first.
std::vector<b2World*> GatheredWorlds::registerWith(SceneCodec& codec, QString outputPath) const
{
    std::vector<b2World*> worlds;
    setItemsInJson(m_document, m_document, outputPath, codec, QString(), false);
    registerInstances(m_document, m_instances, outputPath, codec, false, worlds);
    return worlds;
}

// The key is an address used as identity: the engine body, fixture piece or joint, or the image or
// object record. It must be the same pointer the codec was given for that item. The fallback
// values matter only for a listed name that yields no value.
void setCustomPropertiesInJson(MetaItem* item, SceneCodec& codec, void* key)
{
    for (const QString& name : item->getCustomPropertyNames_int())
        codec.setCustomInt(key, utf8(name), item->getCustomProperty_int(name, 0));
    for (const QString& name : item->getCustomPropertyNames_float())
        codec.setCustomFloat(key, utf8(name), item->getCustomProperty_float(name, 0));
    for (const QString& name : item->getCustomPropertyNames_string())
        codec.setCustomString(key, utf8(name), utf8(item->getCustomProperty_string(name, QString())));
    for (const QString& name : item->getCustomPropertyNames_vec2())
        codec.setCustomVector(key, utf8(name), item->getCustomProperty_vec2(name, b2Vec2(0, 0)));
    for (const QString& name : item->getCustomPropertyNames_bool())
        codec.setCustomBool(key, utf8(name), item->getCustomProperty_bool(name, false));
    for (const QString& name : item->getCustomPropertyNames_color()) {
        const QColor c = item->getCustomProperty_color(name, QColor(255, 255, 255));
        SceneCodecColor4 color;
        color.r = c.red();
        color.g = c.green();
        color.b = c.blue();
        color.a = c.alpha();
        codec.setCustomColor(key, utf8(name), color);
    }
}

// An empty namePath marks the root's own items; an instance passes the path of the object that
// made it.
void setItemsInJson(EditorDocument* root, EditorDocument* items, QString outputPath, SceneCodec& codec,
                    QString namePath, bool keepFilePaths)
{
    const std::string path = utf8(namePath);
    for (MetaBody* body : items->getMetaBodies()) {
        b2Body* b = body->getB2Body();
        codec.setBodyName(b, utf8(items->getNameOfBody(body)).c_str());
        // An instance's bodies take the instance's path; the document's own keep theirs.
        codec.setBodyPath(b, namePath.isEmpty() ? utf8(body->getPath()).c_str() : path.c_str());
        setCustomPropertiesInJson(body, codec, b);
    }
    for (MetaFixture* fixture : items->getMetaFixtures()) {
        // Every piece of a decomposed fixture carries the item's name and values.
        std::vector<b2Fixture*> pieces;
        // A fixture split into three pieces enters its name and values three times; one with no
        // engine pieces enters nothing.
        fixture->getB2Fixtures(pieces);
        const std::string name = utf8(items->getNameOfFixture(fixture));
        for (b2Fixture* piece : pieces) {
            codec.setFixtureName(piece, name.c_str());
            setCustomPropertiesInJson(fixture, codec, piece);
        }
    }
    for (int i = 0; i < items->getJointCount(); i++) {
        MetaJoint* joint = items->getJointN(i);
        // The engine joint is the key for the name and values, so a joint without one has nothing
        // to be entered under.
        if (!joint->getB2Joint())
            continue;
        codec.setJointName(joint->getB2Joint(), utf8(items->getNameOfJoint(joint)).c_str());
        setCustomPropertiesInJson(joint, codec, joint->getB2Joint());
    }
    for (int i = 0; i < items->getImageCount(); i++) {
        MetaImage* image = items->getImageN(i);
        SceneCodecImage* record = imageRecord(root, items, image, outputPath, keepFilePaths);
        codec.addImage(record, true);
        setCustomPropertiesInJson(image, codec, record);
    }
    for (int i = 0; i < items->getObjectCount(); i++) {
        MetaObject* object = items->getObjectN(i);
        SceneCodecObject* record = new SceneCodecObject;
        record->item = object;
        record->name = utf8(items->getNameOfObject(object));
        // The path names the holder, not the object itself: a wheel placed inside car has path car
        // and name wheel.
        record->path = path;
        record->position = object->getPosition();
        record->angle = object->getAngle();
        record->scale = object->getScale();
        record->flip = object->getFlip();
        codec.addObject(record, true);
        setCustomPropertiesInJson(object, codec, record);
    }
}

// Adds to count without resetting it, so the caller sets the start. An object whose scene places
// two objects, each with a loaded scene that places none, adds 3.
void countWorlds(MetaObject* object, int& count)
{
    if (!object || !object->getObjectDocument())
        return;
    count++;
    EditorDocument* scene = object->getObjectDocument();
    for (int i = 0; i < scene->getObjectCount(); i++)
        countWorlds(scene->getObjectN(i), count);
}

namespace {

// What one gathering carries down the nesting.
struct Gathering {
    // The caller's own list, filled in place, so what was made before a stop remains there to be
    // deleted.
    std::vector<GatheredInstance>& instances;
    // Transforms of the objects enclosing the one being gathered, outermost first.
    std::vector<objectTransformInfo> stack;
    // The work of the placements reached, loaded or not: what the limit is on.
    ObjectWorkCount work;
    bool stopped;
    // Instances placed out of the numbers a world can hold, left out.
    bool leftOut;
};

void logInstanceLimit(EditorDocument* document, const ObjectWorkCount& work)
{
    g_log.log(LL_ERROR, QObject::tr("Could not gather the worlds of '%1': its objects make %2.")
                            .arg(document->getFilename(), work.pastLimitText(document->getFilename())));
}

// On entry the stack must hold the enclosing objects only, without object itself.
void gatherInstance(Gathering& g, MetaObject* object, const QString& namePath)
{
    if (!object || object->placesALoop())
        return;
    // stop() marks the count as ending before everything was measured: here because another
    // placement was reached after the stop, below because the instance over the limit has objects
    // of its own.
    if (g.stopped) {
        g.work.stop();
        return;
    }
    PlacementRefusal refusal = PlacementRefusal::None;
    EditorDocument* instance = object->getTransformedObjectDocumentInstance(g.stack, &refusal);
    // Once set this stays set; a later object that is placed well does not clear it.
    g.leftOut = g.leftOut || refusal != PlacementRefusal::None;
    // The file is named once by its reading, each object placing it here.
    if (refusal == PlacementRefusal::FileNotRead)
        g_log.log(LL_ERROR, QObject::tr("Left out object '%1' (file '%2'): its file gives no scene (its reading "
                                        "says why).")
                                .arg(namePath, object->getFile()));
    if (refusal == PlacementRefusal::NotFinite)
        g_log.log(LL_ERROR, QObject::tr("Left out object '%1' (file '%2'): its position, angle and scale, with those "
                                        "of the objects it lies in, place its scene beyond the numbers a scene can "
                                        "hold; the objects inside it are left out with it.")
                                .arg(namePath, object->getFile()));
    if (refusal == PlacementRefusal::ZeroScale)
        g_log.log(LL_ERROR, QObject::tr("Left out object '%1' (file '%2'): its scale, with those of the objects it "
                                        "lies in, is 0, which would put its whole scene on one point; the objects "
                                        "inside it are left out with it.")
                                .arg(namePath, object->getFile()));
    // The count was made before, from the files: a file changed since, or an
    // instance whose turn makes its pieces overlap more, can pass it.
    g.work.add(object->getFile(), objectInstanceWork(instance));
    if (g.work.past()) {
        if (instance && instance->getObjectCount() > 0)
            g.work.stop();
        // This instance never entered the list, so nobody else would delete it.
        delete instance;
        g.stopped = true;
        return;
    }
    if (!instance)
        return;
    g.instances.push_back(GatheredInstance{instance, namePath});
    // Pushed only after this object's own instance is made, for the objects inside it. With C in B
    // in A, B is made with A on the stack and C with A and B. Every early return lies before the
    // push, so pushes and pops stay paired.
    g.stack.push_back(objectTransformInfo{object->getPosition(), object->getAngle(), object->getScale(),
                                          object->getFlip()});
    for (int i = 0; i < instance->getObjectCount(); i++) {
        MetaObject* sub = instance->getObjectN(i);
        // The parent is set before the descent, so it is in place when the call asks sub whether
        // it places a loop.
        sub->setParentObject(object);
        gatherInstance(g, sub, namePath + "/" + instance->getNameOfObject(sub));
    }
    g.stack.pop_back();
}

} // namespace

bool gatherInstances(EditorDocument* document, std::vector<GatheredInstance>& instances, bool* leftOut)
{
    // Cleared first, so the warning below speaks of this gathering alone.
    g_shapeTooSmallDuringGather = false;
    Gathering g{instances, {}, ObjectWorkCount(), false, false};
    {
        ScopedValue<bool> gathering(g_gatheringWorlds, true);
        OutlineAnswerSharing sharing;
        // On the command line no window waits: each instance's fixtures are
        // built on this thread, not handed to a thread made for them.
        std::optional<ScopedValue<bool>> onThisThread;
        // The optional lets the override last to the end of the enclosing block; a plain local
        // would end with the if.
        if (g_nonInteractive)
            onThisThread.emplace(g_doFixtureReconstructionInMainThread, true);
        // Counted on the files as they are now (the cache may hold older
        // ones), before any instance is made.
        const ObjectWorkCount counted =
            document->getObjectManager()->countInstanceWork(document, g_maxObjectWork, ObjectManager::ScenesOnDisk);
        // Returns with instances untouched and leftOut not written, so the caller must give
        // leftOut a starting value.
        if (counted.past()) {
            logInstanceLimit(document, counted);
            return false;
        }
        for (int i = 0; i < document->getObjectCount(); i++) {
            MetaObject* object = document->getObjectN(i);
            gatherInstance(g, object, document->getNameOfObject(object));
        }
    }
    if (leftOut)
        *leftOut = g.leftOut;
    if (g.stopped)
        logInstanceLimit(document, g.work);
    // Shapes that became too small only warn; they change neither the result nor leftOut.
    if (g_shapeTooSmallDuringGather)
        g_log.log(LL_WARNING,
                  QObject::tr("Some shapes generated by object instances were ignored during export because they "
                              "became too small. This can be due to circle radii becoming too small or by vertices "
                              "of a polygon being too close together."));
    return !g.stopped;
}

// The root's items are left to the caller, through setItemsInJson. With worlds empty on entry,
// instance i lands at index i + 1.
void registerInstances(EditorDocument* root, const std::vector<GatheredInstance>& instances, QString outputPath,
                       SceneCodec& codec, bool keepFilePaths, std::vector<b2World*>& worlds)
{
    worlds.push_back(root->getWorld());
    for (const GatheredInstance& instance : instances) {
        setItemsInJson(root, instance.document, outputPath, codec, instance.namePath, keepFilePaths);
        worlds.push_back(instance.document->getWorld());
    }
}

// Unlike GatheredWorlds, this leaves bodies' active settings alone and reports left out objects
// only in the log. The caller must delete the instance documents, also when the result is false,
// and keep them while their worlds are in use.
bool gatherWorlds(EditorDocument* document, QString outputPath, std::vector<b2World*>& worlds,
                  std::vector<EditorDocument*>& instanceDocuments, SceneCodec& codec, bool keepFilePaths)
{
    std::vector<GatheredInstance> instances;
    const bool complete = gatherInstances(document, instances);
    registerInstances(document, complete ? instances : std::vector<GatheredInstance>(), outputPath, codec,
                      keepFilePaths, worlds);
    for (const GatheredInstance& instance : instances)
        instanceDocuments.push_back(instance.document);
    return complete;
}
