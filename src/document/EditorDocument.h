#ifndef EDITORDOCUMENT_H
#define EDITORDOCUMENT_H

#include "document/ItemRegistry.h"

#include <box2d/box2d.h>
#include <json/json.h>

#include <QRecursiveMutex>
#include <QString>

#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace AngelScript {
class asIScriptEngine;
}

class MetaItem;
class MetaWorld;
class MetaBody;
class MetaFixture;
class MetaJoint;
class MetaImage;
class MetaSampler;
class MetaObject;
class QUndoStack;
class ScriptCommand;
class TextureManager;

// ---- fixture rebuild (begin)
// Rebuild fixtures on the calling thread instead of a worker (the property
// inspector sets it around each edit). False at start.
extern bool g_doFixtureReconstructionInMainThread;
// ---- fixture rebuild (end)

// One open scene. It owns every item, its editing b2World and its undo stack;
// items hold no name, ID or selection: the document keeps those.
class EditorDocument
{
public:
    // A new, empty scene.
    EditorDocument();
    virtual ~EditorDocument();

    // Registers the script API on the engine and rebuilds the three name
    // patterns below from what the engine then holds.
    static void setupScripting(AngelScript::asIScriptEngine* engine);

    // Alternatives "\bname\b|..." of the registered global functions, object
    // types and object methods, for the script editor's highlighting.
    static QString s_globalFunctionNamesRegExp;
    static QString s_objectTypeNamesRegExp;
    static QString s_objectFunctionNamesRegExp;

    // ---- the document

    bool isValid() const { return m_world != nullptr; }
    b2World* getWorld() { return m_world; }
    QUndoStack* getUndoStack() { return m_undoStack; }
    EditorDocument* getOwningDocument() { return m_owningDocument; }
    MetaWorld* getMetaWorld() { return m_metaworld; }
    // The scene path, or the untitled name when there is none.
    QString getFilename();
    QString getUntitledName();

    // Export option: reals written as JSON reals instead of hex bit strings.
    bool useHumanReadableFloats() const { return m_useHumanReadableFloats; }
    void setUseHumanReadableFloats(bool b) { m_useHumanReadableFloats = b; }
    bool saveFullPathForImages() const { return m_saveFullPathForImages; }
    bool saveFullPathForObjects() const { return m_saveFullPathForObjects; }
    bool saveFullPathForSamplerOutput() const { return m_saveFullPathForSamplerOutput; }

    // ---- undo

    // Pushes a command whose change has been applied already: command execution
    // is off around the push, so the first redo does nothing.
    void pushCommand(ScriptCommand* command);
    // Runs a script text in a one-off context of the document; false when it
    // did not run.
    static bool runScript_oneOffContext(EditorDocument* doc, QString script, QString stepName,
                                        QString progressText);

    // ---- action log (backups folder beside the scene)

    QString getBackupsFolder();
    bool checkBackupsFolder();
    QString getActionLogFilename();
    void logAction(QString text);

    // ---- item sets

    void addBodyToScene(MetaBody* body);
    const std::set<MetaBody*>& getMetaBodies() const { return m_metaBodies; }
    const std::set<MetaFixture*>& getMetaFixtures() const { return m_metaFixtures; }
    void addMetaFixtureToBody(MetaFixture* fixture, MetaBody* body);
    int getMetaFixturesForBody(MetaBody* body, std::set<MetaItem*>& out);
    MetaFixture* getMetaFixtureForb2Fixture(b2Fixture* fixture);
    MetaBody* getBodyByB2Body(b2Body* body);

    // ---- creating items from item JSON

    MetaBody* addBody(int id, QString json);
    MetaBody* addBody(int id, Json::Value& value);
    void handleNewMetafixture(MetaBody* body, MetaFixture* fixture, b2Fixture* source);
    MetaFixture* body_addFixture(MetaBody* body, int id, Json::Value& value);
    MetaFixture* body_addFixture(MetaBody* body, int id, QString json);

    // ---- fixture rebuild queue

    void queueFixtureForReconstruction(MetaFixture* fixture);
    const std::set<MetaFixture*>& getFixturesToReconstruct() const { return m_fixturesToReconstruct; }

    // ---- undo-recorded property setters

    bool setDensityOfFixtures(std::set<MetaItem*>& items, float density);
    bool fixture_setDensity(MetaFixture* fixture, float density);

    // ---- names (per kind; the world has none)

    QString getNameOfBody(MetaBody* item) { return m_bodies.nameOf(item); }
    QString getNameOfFixture(MetaFixture* item) { return m_fixtures.nameOf(item); }
    QString getNameOfJoint(MetaJoint* item) { return m_joints.nameOf(item); }
    QString getNameOfImage(MetaImage* item) { return m_images.nameOf(item); }
    QString getNameOfSampler(MetaSampler* item) { return m_samplers.nameOf(item); }
    QString getNameOfObject(MetaObject* item) { return m_objects.nameOf(item); }

    void setNameOfBody(MetaBody* item, QString name);
    void setNameOfFixture(MetaFixture* item, QString name);
    void setNameOfJoint(MetaJoint* item, QString name);
    void setNameOfImage(MetaImage* item, QString name);
    void setNameOfSampler(MetaSampler* item, QString name);
    void setNameOfObject(MetaObject* item, QString name);

    unsigned long getBodyNameCount(QString name) { return m_bodies.nameCount(name); }
    unsigned long getFixtureNameCount(QString name) { return m_fixtures.nameCount(name); }
    unsigned long getJointNameCount(QString name) { return m_joints.nameCount(name); }
    unsigned long getImageNameCount(QString name) { return m_images.nameCount(name); }
    unsigned long getSamplerNameCount(QString name) { return m_samplers.nameCount(name); }
    unsigned long getObjectNameCount(QString name) { return m_objects.nameCount(name); }

    void alterBodyNameCount(QString name, int incOrDec) { m_bodies.alterNameCount(name, incOrDec); }
    void alterFixtureNameCount(QString name, int incOrDec) { m_fixtures.alterNameCount(name, incOrDec); }
    void alterJointNameCount(QString name, int incOrDec) { m_joints.alterNameCount(name, incOrDec); }
    void alterImageNameCount(QString name, int incOrDec) { m_images.alterNameCount(name, incOrDec); }
    void alterSamplerNameCount(QString name, int incOrDec) { m_samplers.alterNameCount(name, incOrDec); }
    void alterObjectNameCount(QString name, int incOrDec) { m_objects.alterNameCount(name, incOrDec); }

    QString generateUniqueBodyName() { return m_bodies.generateUniqueName(QString()); }
    // The argument is not read; kept for the callers that pass one.
    QString generateUniqueFixtureName(QString = QString()) { return m_fixtures.generateUniqueName(QString()); }
    QString generateUniqueJointName(QString prefix) { return m_joints.generateUniqueName(prefix); }
    QString generateUniqueImageName(QString prefix) { return m_images.generateUniqueName(prefix); }
    QString generateUniqueSamplerName(QString prefix) { return m_samplers.generateUniqueName(prefix); }
    QString generateUniqueObjectName(QString prefix) { return m_objects.generateUniqueName(prefix); }

    // The pattern is a regular expression matched against the whole name.
    MetaBody* getBodyByName(QString pattern);
    int getBodiesByName(QString pattern, std::vector<MetaBody*>& out) { return m_bodies.itemsByName(pattern, out, false); }
    MetaFixture* getFixtureByName(QString pattern);
    int getFixturesByName(QString pattern, std::vector<MetaFixture*>& out) { return m_fixtures.itemsByName(pattern, out, false); }

    // ---- IDs (per kind, from 1; 0 means none)

    unsigned long getIDOfBody(MetaBody* item) { return m_bodies.idOf(item); }
    unsigned long getIDOfFixture(MetaFixture* item) { return m_fixtures.idOf(item); }
    unsigned long getIDOfJoint(MetaJoint* item) { return m_joints.idOf(item); }
    unsigned long getIDOfImage(MetaImage* item) { return m_images.idOf(item); }
    unsigned long getIDOfSampler(MetaSampler* item) { return m_samplers.idOf(item); }
    unsigned long getIDOfObject(MetaObject* item) { return m_objects.idOf(item); }

    void setIDOfBody(MetaBody* item, unsigned long id);
    void setIDOfFixture(MetaFixture* item, unsigned long id);
    void setIDOfJoint(MetaJoint* item, unsigned long id);
    void setIDOfImage(MetaImage* item, unsigned long id);
    void setIDOfSampler(MetaSampler* item, unsigned long id);
    void setIDOfObject(MetaObject* item, unsigned long id);

    MetaBody* getBodyByID(unsigned long id) { return m_bodies.itemByID(id); }
    MetaFixture* getFixtureByID(unsigned long id) { return m_fixtures.itemByID(id); }
    MetaJoint* getJointByID(unsigned long id) { return m_joints.itemByID(id); }
    MetaImage* getImageByID(unsigned long id) { return m_images.itemByID(id); }
    MetaSampler* getSamplerByID(unsigned long id) { return m_samplers.itemByID(id); }
    MetaObject* getObjectByID(unsigned long id) { return m_objects.itemByID(id); }

    unsigned long generateUniqueBodyID(bool fromLast, bool remember) { return m_bodies.generateUniqueID(fromLast, remember); }
    unsigned long generateUniqueFixtureID(bool fromLast, bool remember) { return m_fixtures.generateUniqueID(fromLast, remember); }
    unsigned long generateUniqueJointID(bool fromLast, bool remember) { return m_joints.generateUniqueID(fromLast, remember); }
    unsigned long generateUniqueImageID(bool fromLast, bool remember) { return m_images.generateUniqueID(fromLast, remember); }
    unsigned long generateUniqueSamplerID(bool fromLast, bool remember) { return m_samplers.generateUniqueID(fromLast, remember); }
    unsigned long generateUniqueObjectID(bool fromLast, bool remember) { return m_objects.generateUniqueID(fromLast, remember); }

    // ---- joints (begin; defined in EditorDocument_joints.cpp)

    // True exactly for revolute, prismatic, distance, wheel, weld, friction, rope and motor.
    static bool isSupportedJointType(b2JointType type);
    // Inserting twice keeps one entry.
    void addJointToScene(MetaJoint* joint);
    void addMetaJointToBody(MetaJoint* joint, MetaBody* body);
    const std::set<MetaJoint*>& getMetaJoints() const { return m_jointItems.all; }
    // Adds the body's joint items to out; returns out's size, 0 when the body has none.
    int getMetaJointsForBody(MetaBody* body, std::set<MetaItem*>& out);

private:
    // The joint items; the document owns them. Deleting them never touches
    // their b2Joints, which the world frees.
    struct JointItems {
        JointItems() = default;
        JointItems(const JointItems&) = delete;
        JointItems& operator=(const JointItems&) = delete;
        ~JointItems();
        std::set<MetaJoint*> all;
        std::map<MetaBody*, std::set<MetaJoint*>> byBody;
    };
    JointItems m_jointItems;

public:
    // ---- joints (end)

    // ---- fixture rebuild (begin; defined in EditorDocument_rebuild.cpp)

    // The content lock: held by script runs, file opening and the fixture
    // rebuild; views try it and skip a frame when it is held. Recursive.
    void lockContent() { m_contentMutex.lock(); }
    void unlockContent() { m_contentMutex.unlock(); }
    bool tryLockContent() { return m_contentMutex.tryLock(); }

    // Rebuilds the Box2D fixtures of every queued fixture item, then empties
    // the queue; nothing (and no locking) when the queue is empty.
    void reconstructB2Fixtures();
    // Fixture items whose outline crossed itself or had coincident
    // neighbours at their last rebuild.
    bool isInvalidFixture(MetaFixture* fixture) const { return m_invalidFixtures.count(fixture) != 0; }
    const std::set<MetaFixture*>& getInvalidFixtures() const { return m_invalidFixtures; }

private:
    // One rebuild pass on the calling thread; the caller holds the content lock.
    void reconstructB2Fixtures_impl();

    QRecursiveMutex m_contentMutex;
    std::set<MetaFixture*> m_invalidFixtures;

public:
    // ---- fixture rebuild (end)

    // ---- images (begin; defined in EditorDocument_images.cpp)

    // The document's texture cache, made on first use; it outlives the images.
    TextureManager* getTextureManager();
    // Inserting twice keeps one entry; the document then owns the image.
    void addImageToScene(MetaImage* image);
    void addMetaImageToBody(MetaImage* image, MetaBody* body);
    const std::vector<MetaImage*>& getMetaImages() const { return m_imageItems.all; }
    int getImageCount() const { return (int)m_imageItems.all.size(); }
    // In the order the images were added; n must be below the count.
    MetaImage* getImageN(int n) { return m_imageItems.all[(size_t)n]; }
    // Adds the body's images to out; returns out's size.
    int getMetaImagesForBody(MetaBody* body, std::set<MetaItem*>& out);
    // Recomputes every image's corners, then appends those whose box overlaps
    // box (touching counts); returns out's size.
    int getImagesInAABB(b2AABB box, std::vector<MetaImage*>& out);

private:
    // Deletes the images (document pointer cleared first, so they leave the
    // cache alone), then the texture cache.
    struct ImageItems {
        ImageItems() = default;
        ImageItems(const ImageItems&) = delete;
        ImageItems& operator=(const ImageItems&) = delete;
        ~ImageItems();
        std::vector<MetaImage*> all;
        std::map<MetaBody*, std::set<MetaImage*>> byBody;
        TextureManager* textures = nullptr;
        std::once_flag texturesMade;
    };
    ImageItems m_imageItems;

public:
    // ---- images (end)

    // ---- samplers (begin; defined in EditorDocument_samplers.cpp)

    // Inserting twice keeps one entry; the document then owns the sampler.
    void addSamplerToScene(MetaSampler* sampler);
    void addMetaSamplerToBody(MetaSampler* sampler, MetaBody* body);
    const std::set<MetaSampler*>& getMetaSamplers() const { return m_samplerItems.all; }
    // Adds the body's samplers to out; returns out's size.
    int getMetaSamplersForBody(MetaBody* body, std::set<MetaItem*>& out);
    // Each editor draw: when the content lock is free, rebuilds the mask of
    // every auto-updating sampler and the dirty paths of every sampler.
    void updateAllSamplerBuffers();

private:
    // Declared after the images, so the samplers go (returning their mask
    // textures) while the texture cache still exists.
    struct SamplerItems {
        SamplerItems() = default;
        SamplerItems(const SamplerItems&) = delete;
        SamplerItems& operator=(const SamplerItems&) = delete;
        ~SamplerItems();
        std::set<MetaSampler*> all;
        std::map<MetaBody*, std::set<MetaSampler*>> byBody;
    };
    SamplerItems m_samplerItems;

public:
    // ---- samplers (end)

private:
    void deleteAllItems();

    static int s_untitledNameCounter;

    QString m_filename;
    b2World* m_world;
    EditorDocument* m_owningDocument;
    bool m_saveFullPathForImages;
    bool m_saveFullPathForObjects;
    bool m_saveFullPathForSamplerOutput;
    bool m_useHumanReadableFloats;
    QUndoStack* m_undoStack;
    MetaWorld* m_metaworld;

    std::set<MetaBody*> m_metaBodies;
    std::set<MetaFixture*> m_metaFixtures;
    std::map<MetaBody*, std::set<MetaFixture*>> m_bodyFixtures;
    std::map<b2Fixture*, MetaFixture*> m_b2FixtureToMetaFixture;
    std::set<MetaFixture*> m_fixturesToReconstruct;

    ItemRegistry<MetaBody> m_bodies;
    ItemRegistry<MetaFixture> m_fixtures;
    ItemRegistry<MetaJoint> m_joints;
    ItemRegistry<MetaImage> m_images;
    ItemRegistry<MetaSampler> m_samplers;
    ItemRegistry<MetaObject> m_objects;

    int m_untitledNumber;
};

#endif
