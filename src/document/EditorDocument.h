#ifndef EDITORDOCUMENT_H
#define EDITORDOCUMENT_H

#include "document/ItemRegistry.h"
#include "document/SystemHookProcessStep.h"
#include "document/editTypes.h"
#include "items/MetaItem.h"
#include "items/MetaVertex.h"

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
    QString getScriptLogFileName();
    void logAction(QString text);
    // Keeps the current log as a time-stamped copy, deletes the copies beyond
    // g_maxScriptLogFileBackups and starts a new log with its header.
    void rotateScriptLog();
    // Truncates the log and writes the restart header.
    void resetScriptLog();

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

    // ---- document core (model, undo, names, IDs, selection)

    QString getRealFilename() const { return m_filename; }
    void setFilename(QString filename) { m_filename = filename; }
    void setOwningDocument(EditorDocument* doc) { m_owningDocument = doc; }
    // The world item; never null for a constructed document.
    MetaWorld* getWorldForScript();

    bool saveImagePathsRelativeToKELPFile() const { return m_exportOptions.saveImagePathsRelativeToKELPFile; }
    bool saveObjectPathsRelativeToKELPFile() const { return m_exportOptions.saveObjectPathsRelativeToKELPFile; }
    bool saveSamplerOutputPathsRelativeToKELPFile() const { return m_exportOptions.saveSamplerOutputPathsRelativeToKELPFile; }
    bool useGsonFormat() const { return m_exportOptions.useGsonFormat; }
    bool usePrettyPrint() const { return m_exportOptions.usePrettyPrint; }
    bool compactCommonFloats() const { return m_exportOptions.compactCommonFloats; }
    bool compactZeroVecs() const { return m_exportOptions.compactZeroVecs; }

    float getStepsPerSecond() const { return m_stepsPerSecond; }
    void setStepsPerSecond(float steps) { m_stepsPerSecond = steps; }
    int getPositionIterations() const { return m_positionIterations; }
    void setPositionIterations(int n) { m_positionIterations = n; }
    int getVelocityIterations() const { return m_velocityIterations; }
    void setVelocityIterations(int n) { m_velocityIterations = n; }

    void setRenderingMatchingFilterFixtures(bool on) { m_renderingMatchingFilterFixtures = on; }
    bool isRenderingMatchingFilterFixtures() const { return m_renderingMatchingFilterFixtures; }
    void setRenderingDensityRelativeFixtures(bool on) { m_renderingDensityRelativeFixtures = on; }
    bool isRenderingDensityRelativeFixtures() const { return m_renderingDensityRelativeFixtures; }

    static QString getBodyTypeName(b2BodyType type);
    static QString getJointTypeName(b2JointType type);

    // Grows the list to hold step index (at least one); a negative index gives step 0.
    SystemHookProcessStep* getAfterExportSystemHook(int index);

    b2Vec2 getCursorPosition() const { return m_cursor; }
    // Records a "set cursor position" step when the position changes.
    void setCursorPosition(b2Vec2 position);

    // Counts of live items (those with an ID) and the n-th of a kind, in
    // pointer order; a walk from 0 up is linear.
    int getBodyCount() const { return m_bodies.count(); }
    int getFixtureCount() const { return m_fixtures.count(); }
    int getJointCount() const { return m_joints.count(); }
    int getSamplerCount() const { return m_samplers.count(); }
    int getObjectCount() const { return m_objects.count(); }
    int getItemCount() const;
    MetaBody* getBodyN(int n) { return m_bodies.itemAt(n); }
    MetaFixture* getFixtureN(int n) { return m_fixtures.itemAt(n); }
    MetaJoint* getJointN(int n) { return m_joints.itemAt(n); }
    MetaSampler* getSamplerN(int n) { return m_samplers.itemAt(n); }
    MetaObject* getObjectN(int n) { return m_objects.itemAt(n); }
    // Over all kinds: bodies, fixtures, joints, images, samplers, objects.
    MetaItem* getItemN(int n);

    // Whether the pointer is a live item of this document; never followed.
    bool validateMetaBody(MetaBody* item) const { return m_bodies.isLive(item); }
    bool validateMetaFixture(MetaFixture* item) const { return m_fixtures.isLive(item); }
    bool validateMetaJoint(MetaJoint* item) const { return m_joints.isLive(item); }
    bool validateMetaImage(MetaImage* item) const { return m_images.isLive(item); }
    bool validateMetaSampler(MetaSampler* item) const { return m_samplers.isLive(item); }
    bool validateMetaObject(MetaObject* item) const { return m_objects.isLive(item); }
    bool validateMetaVertex(MetaVertex vertex) const;

    // Clean state. The scene script and the scene settings count as content.
    void setClean();
    bool isClean() const;
    void setScriptTextDirty() { m_scriptTextDirty = true; }
    // True when a scene-changing step lies between the saved state and now,
    // in either direction, or the saved state cannot be reached any more.
    bool hasUnsavedChanges() const;

    // Undo and redo of one step through the script host. Refused (false, and
    // the user is told) while a script job holds the document; a replay that
    // fails leaves the stack where it was. Views use these, not the stack's slots.
    bool undo();
    bool redo();
    // Steps towards the index one step at a time, stopping at the first failure.
    bool setUndoIndex(int index);
    // Called by a command whose replay did not run.
    void noteFailedReplay() { m_failedReplays++; }

    // ---- names and IDs of any item

    MetaJoint* getJointByName(QString pattern);
    int getJointsByName(QString pattern, std::vector<MetaJoint*>& out) { return m_joints.itemsByName(pattern, out, false); }
    MetaImage* getImageByName(QString pattern);
    int getImagesByName(QString pattern, std::vector<MetaImage*>& out) { return m_images.itemsByName(pattern, out, false); }
    MetaSampler* getSamplerByName(QString pattern);
    int getSamplersByName(QString pattern, std::vector<MetaSampler*>& out) { return m_samplers.itemsByName(pattern, out, false); }
    MetaObject* getObjectByName(QString pattern);
    int getObjectsByName(QString pattern, std::vector<MetaObject*>& out) { return m_objects.itemsByName(pattern, out, false); }

    QString getNameOfItem(MetaItem* item);
    // The undo-recorded rename: one step "rename of N kind" for the whole set.
    void setNameOfItems(std::set<MetaItem*> items, QString name);
    static bool validateItemName(QString name);

    unsigned long getIDOfItem(MetaItem* item);
    // Leaves both outputs alone for an item of none of the kinds (the world).
    void determineItemTypeAndId(MetaItem* item, QString& typeWord, unsigned long& id);
    MetaJoint* getJointByB2Joint(b2Joint* joint);

    // Items made by the raw info reader, in creation order, waiting for
    // generateItemIds and generateNames.
    void rememberLoadedItem(MetaItem* item);
    void clearLoadedItems();
    void generateItemIds();
    void generateNames();

    // ---- selection (one set per kind, shared by every view)

    bool selectItems(std::set<MetaItem*>& items, _selectType how, MetaItem::type type);
    bool selectVertices(std::set<MetaVertex>& vertices, _selectType how);
    bool isItemSelected(MetaItem* item);
    bool isVertexSelected(MetaVertex vertex) const { return m_selectedVertices.count(vertex) != 0; }
    int haveSelection(_editMethod method) const;
    void setSelectionDirty(_editMethod method);
    bool isSelectionCenterDirty(_editMethod method) const { return m_selectionCenterDirty.at(method); }
    // The selection set of an item type code; an empty set for any other code.
    const std::set<MetaItem*>& getSelectedItems(MetaItem::type type) const;
    const std::set<MetaVertex>& getSelectedVertices() const { return m_selectedVertices; }
    MetaBody* getFirstSelectedBody() const { return m_firstSelectedBody; }
    int getSelectedBodyCount() const { return (int)m_selectedBodies.size(); }
    int getSelectedFixtureCount() const { return (int)m_selectedFixtures.size(); }
    int getSelectedVertexCount() const { return (int)m_selectedVertices.size(); }
    int getSelectedJointCount() const { return (int)m_selectedJoints.size(); }
    int getSelectedImageCount() const { return (int)m_selectedImages.size(); }
    int getSelectedSamplerCount() const { return (int)m_selectedSamplers.size(); }
    int getSelectedObjectCount() const { return (int)m_selectedObjects.size(); }

    // Push a (de)selection command; the caller checks recording and clears execution.
    void constructCommand_SelectItem(MetaItem* item);
    void constructCommand_DeselectItem(MetaItem* item);
    void constructCommand_SelectVertex(MetaVertex vertex);
    void constructCommand_DeselectVertex(MetaVertex vertex);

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

    // ---- document core members
    struct ExportOptions {
        bool saveImagePathsRelativeToKELPFile;
        bool saveObjectPathsRelativeToKELPFile;
        bool saveSamplerOutputPathsRelativeToKELPFile;
        bool useGsonFormat;
        bool usePrettyPrint;
        bool compactCommonFloats;
        bool compactZeroVecs;
    };
    ExportOptions m_exportOptions;
    bool m_scriptTextDirty = false;
    int m_failedReplays = 0;

    std::vector<MetaBody*> m_loadedBodies;
    std::vector<MetaFixture*> m_loadedFixtures;
    std::vector<MetaJoint*> m_loadedJoints;
    std::vector<MetaImage*> m_loadedImages;
    std::vector<MetaSampler*> m_loadedSamplers;
    std::vector<MetaObject*> m_loadedObjects;

    std::set<MetaItem*> m_selectedBodies;
    std::set<MetaItem*> m_selectedFixtures;
    std::set<MetaVertex> m_selectedVertices;
    std::set<MetaItem*> m_selectedJoints;
    std::set<MetaItem*> m_selectedImages;
    std::set<MetaItem*> m_selectedSamplers;
    std::set<MetaItem*> m_selectedObjects;
    MetaBody* m_firstSelectedBody = nullptr;
    std::map<_editMethod, bool> m_selectionCenterDirty;
    std::map<_editMethod, b2Vec2> m_selectionCenter;

    b2Vec2 m_cursor = b2Vec2(0, 0);
    float m_stepsPerSecond = 60;
    int m_positionIterations = 3;
    int m_velocityIterations = 8;
    bool m_renderingMatchingFilterFixtures = false;
    bool m_renderingDensityRelativeFixtures = false;
    std::vector<SystemHookProcessStep> m_afterExportSystemHooks;

    // One undo or redo through the script host.
    bool replayStep(bool forward);
};

#endif
