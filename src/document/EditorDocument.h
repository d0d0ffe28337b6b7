#ifndef EDITORDOCUMENT_H
#define EDITORDOCUMENT_H

#include "app/fileStamp.h"
#include "document/ActionLogFile.h"
#include "document/CustomProperty.h"
#include "document/DocumentSelection.h"
#include "document/FixtureRebuildState.h"
#include "document/ItemStore.h"
#include "document/SystemHookProcessStep.h"
#include "document/UndoHistory.h"
#include "document/editTypes.h"
#include "items/AddressSet.h"
#include "items/ItemOrder.h"
#include "items/MetaItem.h"
#include "items/MetaVertex.h"

#include <box2d/box2d.h>
#include <json/json.h>

#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// Moves on with every change of any document's collision bitplane names, so
// that a copy of them can tell it is stale.
extern std::atomic<unsigned> g_collisionBitplaneNamesRevision;

namespace AngelScript {
class asIScriptContext;
class asIScriptEngine;
class asIScriptFunction;
}

class FilterScripts;
class MetaItem;
class MetaWorld;
class MetaBody;
class MetaFixture;
class MetaJoint;
class MetaImage;
class MetaSampler;
class MetaObject;
class QColor;
class QUndoStack;
class ScriptCommand;
class TextureManager;
struct bodyMotionParams;

// ---- fixture rebuild (begin)
// Rebuild fixtures on the calling thread instead of a worker (the property
// inspector sets it around each edit). False at start.
extern bool g_doFixtureReconstructionInMainThread;
// ---- fixture rebuild (end)

// True at rest; the script editor clears it while it swaps texts, so that
// the swap does not make the document's script dirty.
extern bool g_makeDocumentScriptDirtyWhenTextEditChanges;
// Set while the script library makes or uses its private document: that
// document neither announces itself, nor keeps an action log, nor loads
// the scene filter scripts.
extern bool g_runningOnlyForScriptLibrary;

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

    // ---- the script engine (bodies with the script host)

    // Creates the document's engine and registers the script API on it; the
    // scene script is then not compiled and its last build counts as good.
    void createScriptEngine();
    // The document's engine; a document without one is a programming error.
    // A deferred engine is made here.
    AngelScript::asIScriptEngine* getScriptEngine();
    // The engine, made now if it was deferred; null when it cannot be made.
    AngelScript::asIScriptEngine* scriptEngineMadeIfDeferred();
    // Whether the document has made its engine (tests, and the deferral's own checks).
    bool hasScriptEngine() const { return m_scriptEngine != nullptr; }
    // Discards the filter-script modules and releases the engine.
    void dropScriptEngine();
    // Drops and recreates the engine, with the custom property accessors and
    // the filter scripts, when the rebuild flag is set; never while a script
    // job runs on the engine (the job calls it at its end).
    void updateScriptEngineIfNecessary();
    // The same for a caller that holds the one-script lock (a job at its end).
    void rebuildScriptEngineIfNecessary();
    // Gives the engine the script accessors of every custom property
    // definition, each registered once a text built on the engine names it
    // (offerCustomPropertyAccessors), and clears the rebuild flag. A
    // definition that cannot have them is skipped with an ERROR; false when
    // one was skipped.
    bool registerCustomPropertyAccessorsInScriptEngine();
    // The getter and setter through which scripts read and write the
    // definition's values as a property of its class's handle type ("b.speed").
    // False, with an ERROR, when its short name cannot be such a property or
    // the engine refuses it (the engine then refuses every build).
    bool registerCustomPropertyInScriptEngine(CustomProperty* definition);
    // Why the short name cannot be a script property of the class's handle
    // type: a reserved word of the script language, or the name of one of the
    // type's own members (accessors of definitions do not count). Empty when
    // it can be, and without an engine, which then has nothing to refuse.
    QString customPropertyNameConflict(const QString& cls, const QString& shortName);
    // Builds the three filter scripts the settings name (again); false when skipped.
    bool loadDataPullingScriptFunctions();
    void discardDataPullingScriptFunctions();

    // ---- filter scripts (bodies with the script host, scripting/filter*.cpp)

    // Each load builds the script the setting names into a module of its
    // own; a discard drops it. A reload check loads again (true) when the
    // setting changed, the file is newer, or the script is not loaded.
    bool loadCustomLabelsScriptFunctions();
    bool loadPropertyExportFilterScriptFunctions();
    bool loadPropertyDisplayFilterScriptFunctions();
    void discardCustomLabelsScriptFunctions();
    void discardPropertyExportFilterScriptFunctions();
    void discardPropertyDisplayFilterScriptFunctions();
    bool checkReloadCustomLabelsScriptFile();
    bool checkReloadPropertyExportFilterScriptFile();
    bool checkReloadPropertyDisplayFilterScriptFile();
    // The filter scripts' answers for one item. Without a function for the
    // item's kind: the item's name, the preset colours, yes. False for a kind
    // the script cannot be asked about (the out values are then untouched).
    bool setLabelColors_item(MetaItem* item, QColor& background, QColor& text);
    bool setLabelText_item(MetaItem* item, QString& text);
    bool shouldExportItem_item(MetaItem* item);
    bool shouldExportProperty_item(MetaItem* item, std::string propertyName);
    bool shouldDisplayProperty_item(MetaItem* item, std::string propertyName);
    // Commented starting files for the three scripts; a failure is reported
    // with an ERROR and a box.
    static void initializeCustomLabelsScript(QString path);
    static void initializePropertyExportFilterScript(QString path);
    static void initializePropertyDisplayFilterScript(QString path);
    FilterScripts* getFilterScripts() { return m_filterScripts.get(); }
    bool isScriptCompiled() const { return m_scriptCompiled; }
    bool didScriptCompileSucceed() const { return m_scriptCompileSucceeded; }

    // ---- script jobs and the scene script (bodies with the script host)

    // The jobs: each takes the one-script lock without waiting (a WARNING and
    // false when another job holds it), runs on a worker thread while the
    // calling thread pumps and, after half a second, shows the waiting
    // dialog with a Cancel button; a text that may open a dialog runs on the
    // calling thread instead, under the same dialog, polled at its lines.
    // True when the job ran and succeeded.
    bool compileScript();
    // False, without a message, while the scene script is not compiled.
    bool runScript();
    // What the jobs run on their thread. The build runs the script's global
    // initialisers, which may only read the scene, unless handedOver: a text
    // the user gave to be run (the command line's script files).
    bool compileScript_Impl(bool handedOver = false);
    bool runScript_Impl();
    // replay: the script is a recorded undo or redo text: one of plain setter
    // calls runs call by call (RecordedCalls), any other as replayProgram lays it out.
    static bool runScript_oneOffContext_Impl(EditorDocument* doc, QString script, QString macroText,
                                             bool replay = false);
    // Discards the live module when it was compiled; the compiled and
    // compile-succeeded flags are then false.
    void discardCompiledScript();
    // A line feed in front, include lines expanded relative to the scene file.
    void preprocessScript(QString& text);
    bool isScriptTextDirty() const { return !m_undo.isScriptTextClean(); }

    // The document of the script being built or run right now, and the
    // context executing it; null otherwise.
    static EditorDocument* s_currentScriptContextDocument;
    static AngelScript::asIScriptContext* s_currentlyRunningScriptContext;
    static AngelScript::asIScriptContext* getCurrentlyRunningScriptContext() { return s_currentlyRunningScriptContext; }

    // ---- the document

    bool isValid() const { return m_world != nullptr; }
    b2World* getWorld() { return m_world; }
    QUndoStack* getUndoStack() { return m_undo.stack(); }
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
    // did not run. replay as for runScript_oneOffContext_Impl.
    static bool runScript_oneOffContext(EditorDocument* doc, QString script, QString macroText,
                                        QString waitingText, bool replay = false);

    // ---- action log (backups folder beside the scene)

    // Beside the scene, or in the preferred backup folder; for an untitled
    // scene see backupFiles.h.
    QString getBackupsFolder();
    bool checkBackupsFolder();
    QString getScriptLogFileName();
    // Appends one entry; an entry made inside an undo macro is held until the
    // outermost macro closes.
    void logAction(QString text);
    // Writes the held entries now (before saving).
    void flushActionLog();
    // Keeps the current log as a time-stamped copy, deletes the copies beyond
    // g_maxScriptLogFileBackups and starts a new log with its header.
    void rotateScriptLog();
    // Truncates the log and writes the restart header.
    void resetScriptLog();

    // ---- item sets

    void addBodyToScene(MetaBody* body);
    const ItemSet<MetaBody>& getMetaBodies() const { return m_items.allBodies; }
    const ItemSet<MetaFixture>& getMetaFixtures() const { return m_items.allFixtures; }
    void addMetaFixtureToBody(MetaFixture* fixture, MetaBody* body);
    // Into any set of items: an ItemSet keeps them in item order.
    template <typename Set>
    int getMetaFixturesForBody(MetaBody* body, Set& out) const
    {
        return copyItemsOfBody(m_items.fixturesOfBody, body, out);
    }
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
    const ItemSet<MetaFixture>& getFixturesToReconstruct() const { return m_rebuild.queue; }

    // ---- names (per kind; the world has none)

    QString getNameOfBody(MetaBody* item) { return m_items.bodies.nameOf(item); }
    QString getNameOfFixture(MetaFixture* item) { return m_items.fixtures.nameOf(item); }
    QString getNameOfJoint(MetaJoint* item) { return m_items.joints.nameOf(item); }
    QString getNameOfImage(MetaImage* item) { return m_items.images.nameOf(item); }
    QString getNameOfSampler(MetaSampler* item) { return m_items.samplers.nameOf(item); }
    QString getNameOfObject(MetaObject* item) { return m_items.objects.nameOf(item); }

    void setNameOfBody(MetaBody* item, QString name);
    void setNameOfFixture(MetaFixture* item, QString name);
    void setNameOfJoint(MetaJoint* item, QString name);
    void setNameOfImage(MetaImage* item, QString name);
    void setNameOfSampler(MetaSampler* item, QString name);
    void setNameOfObject(MetaObject* item, QString name);

    unsigned long getBodyNameCount(QString name) { return m_items.bodies.nameCount(name); }
    unsigned long getFixtureNameCount(QString name) { return m_items.fixtures.nameCount(name); }
    unsigned long getJointNameCount(QString name) { return m_items.joints.nameCount(name); }
    unsigned long getImageNameCount(QString name) { return m_items.images.nameCount(name); }
    unsigned long getSamplerNameCount(QString name) { return m_items.samplers.nameCount(name); }
    unsigned long getObjectNameCount(QString name) { return m_items.objects.nameCount(name); }

    void alterBodyNameCount(QString name, int incOrDec) { m_items.bodies.alterNameCount(name, incOrDec); }
    void alterFixtureNameCount(QString name, int incOrDec) { m_items.fixtures.alterNameCount(name, incOrDec); }
    void alterJointNameCount(QString name, int incOrDec) { m_items.joints.alterNameCount(name, incOrDec); }
    void alterImageNameCount(QString name, int incOrDec) { m_items.images.alterNameCount(name, incOrDec); }
    void alterSamplerNameCount(QString name, int incOrDec) { m_items.samplers.alterNameCount(name, incOrDec); }
    void alterObjectNameCount(QString name, int incOrDec) { m_items.objects.alterNameCount(name, incOrDec); }

    QString generateUniqueBodyName() { return m_items.bodies.generateUniqueName(QString()); }
    // The argument is not read; kept for the callers that pass one.
    QString generateUniqueFixtureName(QString = QString()) { return m_items.fixtures.generateUniqueName(QString()); }
    QString generateUniqueJointName(QString prefix) { return m_items.joints.generateUniqueName(prefix); }
    QString generateUniqueImageName(QString prefix) { return m_items.images.generateUniqueName(prefix); }
    QString generateUniqueSamplerName(QString prefix) { return m_items.samplers.generateUniqueName(prefix); }
    QString generateUniqueObjectName(QString prefix) { return m_items.objects.generateUniqueName(prefix); }

    // The pattern is a regular expression matched against the whole name.
    MetaBody* getBodyByName(QString pattern);
    int getBodiesByName(QString pattern, std::vector<MetaBody*>& out);
    MetaFixture* getFixtureByName(QString pattern);
    int getFixturesByName(QString pattern, std::vector<MetaFixture*>& out);

    // ---- IDs (per kind, from 1; 0 means none)

    unsigned long getIDOfBody(MetaBody* item) { return m_items.bodies.idOf(item); }
    unsigned long getIDOfFixture(MetaFixture* item) { return m_items.fixtures.idOf(item); }
    unsigned long getIDOfJoint(MetaJoint* item) { return m_items.joints.idOf(item); }
    unsigned long getIDOfImage(MetaImage* item) { return m_items.images.idOf(item); }
    unsigned long getIDOfSampler(MetaSampler* item) { return m_items.samplers.idOf(item); }
    unsigned long getIDOfObject(MetaObject* item) { return m_items.objects.idOf(item); }

    void setIDOfBody(MetaBody* item, unsigned long id);
    void setIDOfFixture(MetaFixture* item, unsigned long id);
    void setIDOfJoint(MetaJoint* item, unsigned long id);
    void setIDOfImage(MetaImage* item, unsigned long id);
    void setIDOfSampler(MetaSampler* item, unsigned long id);
    void setIDOfObject(MetaObject* item, unsigned long id);

    MetaBody* getBodyByID(unsigned long id) { return m_items.bodies.itemByID(id); }
    MetaFixture* getFixtureByID(unsigned long id) { return m_items.fixtures.itemByID(id); }
    MetaJoint* getJointByID(unsigned long id) { return m_items.joints.itemByID(id); }
    MetaImage* getImageByID(unsigned long id) { return m_items.images.itemByID(id); }
    MetaSampler* getSamplerByID(unsigned long id) { return m_items.samplers.itemByID(id); }
    MetaObject* getObjectByID(unsigned long id) { return m_items.objects.itemByID(id); }

    unsigned long generateUniqueBodyID(bool fromLast, bool remember) { return m_items.bodies.generateUniqueID(fromLast, remember); }
    unsigned long generateUniqueFixtureID(bool fromLast, bool remember) { return m_items.fixtures.generateUniqueID(fromLast, remember); }
    unsigned long generateUniqueJointID(bool fromLast, bool remember) { return m_items.joints.generateUniqueID(fromLast, remember); }
    unsigned long generateUniqueImageID(bool fromLast, bool remember) { return m_items.images.generateUniqueID(fromLast, remember); }
    unsigned long generateUniqueSamplerID(bool fromLast, bool remember) { return m_items.samplers.generateUniqueID(fromLast, remember); }
    unsigned long generateUniqueObjectID(bool fromLast, bool remember) { return m_items.objects.generateUniqueID(fromLast, remember); }

    // The engine lists bodies and joints, and each body its joints, in the
    // order of their IDs, the highest first and gear joints ahead of the
    // others: the order in which reading a saved scene makes them, and the
    // order the solver and the exports walk. These put a body or joint made
    // (or made again) at another time in its place there; the engine joints
    // in pending, made again and not yet placed, are passed over.
    void placeBodyInEngineList(MetaBody* body);
    void placeJointInEngineLists(MetaJoint* joint, const AddressSet<b2Joint>& pending = AddressSet<b2Joint>());

    // ---- document core (model, undo, names, IDs, selection)

    QString getRealFilename() const { return m_filename; }
    // The records (bodies, fixtures, joints...) of the file last read, of
    // either format, that its reading refused, named as the raw reader names
    // them: the scene does not hold them, and nothing written from it will.
    const QStringList& recordsRefusedByReading() const { return m_recordsRefusedByReading; }
    // The records of the scene file last read that its reading kept in part,
    // each named with what it lacks ("fixture 'c' of body 'b' without shape
    // 0"): the scene holds them so, and so does everything written from it.
    const QStringList& recordsReadInPart() const { return m_recordsReadInPart; }
    // The edits refused whole because they took the fixtures' pieces past
    // the pairs limit (PairsLimitedEdit), each named as it was asked for: the
    // scene lacks them, and so does everything written from it.
    const QStringList& editsRefusedForPairs() const { return m_editsRefusedForPairs; }
    void noteEditRefusedForPairs(const QString& edit) { m_editsRefusedForPairs.append(edit); }
    // For the item readers: noted only while the scene's file is read (not
    // when a paste, a script or an undo reads item JSON).
    void noteRecordReadInPart(const QString& place)
    {
        if (m_readingFile)
            m_recordsReadInPart.append(place);
    }
    // Whether item JSON comes from the scene's file (see noteRecordReadInPart).
    bool readingFile() const { return m_readingFile; }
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
    // item order (items/ItemOrder.h); a walk from 0 up is linear.
    int getBodyCount() const { return m_items.bodies.count(); }
    int getFixtureCount() const { return m_items.fixtures.count(); }
    int getJointCount() const { return m_items.joints.count(); }
    int getSamplerCount() const { return m_items.samplers.count(); }
    int getObjectCount() const { return m_items.objects.count(); }
    int getItemCount() const;
    MetaBody* getBodyN(int n) { return m_items.bodies.itemAt(n); }
    MetaFixture* getFixtureN(int n) { return m_items.fixtures.itemAt(n); }
    MetaJoint* getJointN(int n) { return m_items.joints.itemAt(n); }
    MetaSampler* getSamplerN(int n) { return m_items.samplers.itemAt(n); }
    MetaObject* getObjectN(int n) { return m_items.objects.itemAt(n); }
    // Over all kinds: bodies, fixtures, joints, images, samplers, objects.
    MetaItem* getItemN(int n);

    // Whether the pointer is a live item of this document; never followed.
    bool validateMetaBody(MetaBody* item) const { return m_items.bodies.isLive(item); }
    bool validateMetaFixture(MetaFixture* item) const { return m_items.fixtures.isLive(item); }
    bool validateMetaJoint(MetaJoint* item) const { return m_items.joints.isLive(item); }
    bool validateMetaImage(MetaImage* item) const { return m_items.images.isLive(item); }
    bool validateMetaSampler(MetaSampler* item) const { return m_items.samplers.isLive(item); }
    bool validateMetaObject(MetaObject* item) const { return m_items.objects.isLive(item); }
    bool validateMetaVertex(MetaVertex vertex) const;
    // Any kind, the world excluded.
    bool validateMetaItem(const MetaItem* item) const;
    // An item of the given kind only; the address is not followed.
    bool validateMetaItem(const MetaItem* item, MetaItem::type kind) const;
    // Goes up whenever an item of any kind is named, renamed, made live or
    // forgotten: names and liveness read at one value hold until it moves.
    unsigned long itemNamesRevision() const
    {
        return m_items.bodies.m_revision + m_items.fixtures.m_revision + m_items.joints.m_revision +
               m_items.images.m_revision + m_items.samplers.m_revision + m_items.objects.m_revision;
    }

    // Clean state. The scene script and the scene settings count as content.
    void setClean();
    bool isClean() const;
    // Only while g_makeDocumentScriptDirtyWhenTextEditChanges is set.
    void setScriptTextDirty()
    {
        if (g_makeDocumentScriptDirtyWhenTextEditChanges)
            m_undo.setScriptTextDirty();
    }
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
    void noteFailedReplay() { m_undo.failedReplays++; }

    // ---- names and IDs of any item

    MetaJoint* getJointByName(QString pattern);
    int getJointsByName(QString pattern, std::vector<MetaJoint*>& out);
    MetaImage* getImageByName(QString pattern);
    int getImagesByName(QString pattern, std::vector<MetaImage*>& out);
    MetaSampler* getSamplerByName(QString pattern);
    int getSamplersByName(QString pattern, std::vector<MetaSampler*>& out);
    MetaObject* getObjectByName(QString pattern);
    int getObjectsByName(QString pattern, std::vector<MetaObject*>& out);

    QString getNameOfItem(MetaItem* item);
    // The name kept for an item of the given kind, empty for none; the
    // address is not followed.
    QString getNameOfItem(const MetaItem* item, MetaItem::type kind) const;
    // The names of items of one kind, in the set's order ("" for an item of
    // another kind or none), in one pass over the kind's names when the set
    // is a large part of them.
    std::vector<QString> getNamesOfItems(const ItemSet<MetaItem>& items);
    // The undo-recorded rename: one step "rename of N kind" for the whole set.
    void setNameOfItems(ItemSet<MetaItem> items, QString name);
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

    bool selectItems(ItemSet<MetaItem>& items, _selectType how, MetaItem::type type);
    bool selectVertices(std::set<MetaVertex>& vertices, _selectType how);
    bool isItemSelected(MetaItem* item);
    bool isVertexSelected(MetaVertex vertex) const { return m_selection.vertices.count(vertex) != 0; }
    int haveSelection(_editMethod method) const;
    void setSelectionDirty(_editMethod method);
    bool isSelectionCenterDirty(_editMethod method) const { return m_selection.centerDirty.at(method); }
    // The selection set of an item type code; an empty set for any other code.
    const ItemSet<MetaItem>& getSelectedItems(MetaItem::type type) const;
    const std::set<MetaVertex>& getSelectedVertices() const { return m_selection.vertices; }
    MetaBody* getFirstSelectedBody() const { return m_selection.firstBody; }
    int getSelectedBodyCount() const { return (int)m_selection.bodies.size(); }
    int getSelectedFixtureCount() const { return (int)m_selection.fixtures.size(); }
    int getSelectedVertexCount() const { return (int)m_selection.vertices.size(); }
    int getSelectedJointCount() const { return (int)m_selection.joints.size(); }
    int getSelectedImageCount() const { return (int)m_selection.images.size(); }
    int getSelectedSamplerCount() const { return (int)m_selection.samplers.size(); }
    int getSelectedObjectCount() const { return (int)m_selection.objects.size(); }

    // Push a (de)selection command; the caller checks recording and clears execution.
    void constructCommand_SelectItem(MetaItem* item);
    void constructCommand_DeselectItem(MetaItem* item);
    void constructCommand_SelectVertex(MetaVertex vertex);
    void constructCommand_DeselectVertex(MetaVertex vertex);

    // ---- scene files (begin; defined in EditorDocument_open.cpp etc.)

    // Reads the scene file; the caller asks isValid (false when it could not
    // be read). owner is the root document when this is an object's sub-scene.
    EditorDocument(QString filename, EditorDocument* owner);
    bool open();
    // "Revert to file": empties the document, resets what the file may not
    // hold to a new scene's values, and reads the file again. Keeps the file
    // name, owner, undo stack (the caller clears it), texture and object
    // caches, cursor and item-list state. On failure no items and no world.
    // The caller holds the content lock. The file's script replaces the
    // scene's (reloadScriptOnReopen): where the script editor shows the
    // scene's script with another text, only when the user says so, unless
    // they agreed to lose the unsaved changes already (askAboutScript
    // false). A script kept leaves the scene unsaved.
    bool reopen(bool askAboutScript = true);
    // Editor format: fills this item-less document from the root; never fails.
    bool openMetaworld(Json::Value& root, QString folder);
    // The editor-format root; folder is that of the file being written.
    Json::Value writeMetaworld(QString folder);
    // Values of the value's "customProperties"; false for a null item or no member.
    bool loadCustomPropertiesForItem(MetaItem* item, const Json::Value& value);
    // Raw info: items made from the codec's world and image records.
    void generateMetaItems(class SceneCodec& codec, QString folder);
    // Opening either format: builds the fixtures read; false, with an error
    // saying how far past the limit, when their pieces overlap in more pairs
    // than kelp handles.
    bool buildFixturesWithinPairsLimit();

    QString getScriptText() const { return m_sceneFiles.scriptText; }
    // Clears the script feedback panel (not in the command-line mode) and the
    // compiled script, then stores the text; the dirty flag is not touched.
    void setScriptText(QString text);

    void setUseGsonFormat(bool b) { m_exportOptions.useGsonFormat = b; }
    void setUsePrettyPrint(bool b) { m_exportOptions.usePrettyPrint = b; }
    void setCompactCommonFloats(bool b) { m_exportOptions.compactCommonFloats = b; }
    void setCompactZeroVecs(bool b) { m_exportOptions.compactZeroVecs = b; }
    void setSaveFullPathForImages(bool b) { m_saveFullPathForImages = b; }
    void setSaveFullPathForObjects(bool b) { m_saveFullPathForObjects = b; }
    void setSaveFullPathForSamplerOutput(bool b) { m_saveFullPathForSamplerOutput = b; }
    void setSaveImagePathsRelativeToKELPFile(bool b) { m_exportOptions.saveImagePathsRelativeToKELPFile = b; }
    void setSaveObjectPathsRelativeToKELPFile(bool b) { m_exportOptions.saveObjectPathsRelativeToKELPFile = b; }
    void setSaveSamplerOutputPathsRelativeToKELPFile(bool b) { m_exportOptions.saveSamplerOutputPathsRelativeToKELPFile = b; }
    // Option texts of the file format: "extraImagePathRelative",
    // "extraObjectPathRelative", "propertyExportFilterScriptFile",
    // "customLabelsScriptFile", "propertyDisplayFilterScriptFile".
    QString getOptionText(const char* key) const;
    void setOptionText(const char* key, QString value);

    // Object items; the document owns them.
    void addObjectToScene(MetaObject* object);
    const ItemSet<MetaObject>& getMetaObjects() const { return m_items.objectItems.all; }
    // Takes the object out of the set; the caller then owns it.
    void removeObjectFromScene(MetaObject* object);
    // The sub-scene cache; only a root document's cache holds entries.
    class ObjectManager* getObjectManager() { return m_items.subScenes.get(); }
    void clearDeletedObjects();
    // Reloads every object when a cached file changed on disk.
    void refreshObjects();

private:
    struct SceneFileState {
        QString scriptText;
        std::map<std::string, QString> optionTexts;
    };
    SceneFileState m_sceneFiles;

public:
    // ---- scene files (end)

    // ---- custom properties (begin; defined in EditorDocument_customProperties.cpp)

    // Definitions (EditorDocument_customDefinitions.cpp). The document owns
    // them; at most one per class and short name.
    int getCustomPropertyCount() const { return (int)m_customPropertyDefs.byName.size(); }
    // Exact match of both; null when there is none.
    CustomProperty* getCustomProperty(QString cls, QString shortName);
    // In class and short name order, as code units compare; the pointers stay
    // the document's.
    std::vector<CustomProperty*> getAllCustomProperties() const;
    // Appends the class's short names sorted by display name; returns the new size.
    int getCustomPropertyNamesInNamespace(std::string cls, std::vector<std::string>& names);
    // Refused (ERROR logged, text in error, false) for a duplicate, an invalid
    // short name, an unknown type or an unknown class, and for a short name
    // that cannot be a script property of the class (customPropertyNameConflict).
    // Stores a copy. Scene files load their definitions through it, so a
    // refused one is skipped there with its ERROR.
    bool addCustomProperty(CustomProperty definition, QString& error);
    // Moves the class's item values to the new short name. Refuses a new
    // short name that breaks the name rule, cannot be a script property or
    // that another definition of the class holds, so nothing is lost at the
    // next save and open.
    // Keeps the options as they are.
    bool changeCustomPropertyNames(QString cls, QString oldShortName, QString newShortName, QString newDisplayName);
    // The names and the option list in one step "change property name"; the
    // same refusals, with their text in error. An edit that changes nothing
    // records nothing.
    bool changeCustomProperty(QString cls, QString oldShortName, QString newShortName, QString newDisplayName,
                              QStringList newOptions, QString& error);
    // Clears the value from every item of the class; undo brings back the
    // definition with its options and every value.
    bool removeCustomProperty(QString cls, QString shortName);
    bool insertCustomPropertyComboboxEntry(QString cls, QString shortName, QString entry, int index);
    // The whole option list, duplicates and order kept; a recorded step when it differs.
    bool setCustomPropertyComboboxEntries(QString cls, QString shortName, QStringList entries);
    // Deletes every definition; records nothing, values and flag untouched.
    void clearCustomProperties();
    // Set by every add, rename and remove: the script accessors are stale.
    bool isScriptEngineRebuildNeeded() const { return m_customPropertyDefs.engineRebuildNeeded; }
    void setScriptEngineRebuildNeeded(bool needed) { m_customPropertyDefs.engineRebuildNeeded = needed; }
    // The scene file's "customPropertyDefs" array, sorted by class and short
    // name so that saving twice gives the same text.
    Json::Value getCustomPropertyDefinitionsJson() const;
    // A script that makes every definition again, in the same order: one
    // addCustomProperty statement per definition followed by one
    // insertCustomPropertyComboboxEntry statement per option, each on a line
    // of its own with its texts as escaped literals; empty without definitions.
    QString getCustomPropertyReplicationScriptString() const;
    // Adds each element up to the first null through addCustomProperty;
    // refused ones are logged there and skipped. Call with recording off.
    void loadCustomPropertyDefinitionsFromJson(const Json::Value& array);

    // Values (EditorDocument_customProperties.cpp). A null item is the world.
    int getCustomPropertyValue_int(MetaItem* item, QString name, int defaultValue);
    float getCustomPropertyValue_float(MetaItem* item, QString name, float defaultValue);
    std::string getCustomPropertyValue_string(MetaItem* item, QString name, std::string defaultValue);
    b2Vec2 getCustomPropertyValue_vec2(MetaItem* item, QString name, b2Vec2 defaultValue);
    bool getCustomPropertyValue_bool(MetaItem* item, QString name, bool defaultValue);
    QColor getCustomPropertyValue_color(MetaItem* item, QString name, QColor defaultValue);
    // Undo-recorded; undo gives back exactly the values the name had before.
    void setCustomPropertyValue_int(MetaItem* item, QString name, int value);
    void setCustomPropertyValue_float(MetaItem* item, QString name, float value);
    void setCustomPropertyValue_string(MetaItem* item, QString name, std::string value);
    void setCustomPropertyValue_vec2(MetaItem* item, QString name, b2Vec2 value);
    void setCustomPropertyValue_bool(MetaItem* item, QString name, bool value);
    void setCustomPropertyValue_color(MetaItem* item, QString name, QColor value);
    bool itemHasCustomProperty(MetaItem* item, QString name);
    // The type word of the first map holding the name; empty when none does.
    std::string getCustomPropertyTypeStr(MetaItem* item, QString name);
    // Removes the name from all six maps; nothing is recorded when none holds it.
    void clearCustomPropertyValue(MetaItem* item, QString name);
    // Appends every name held, map by map; returns the new size.
    int getCustomPropertyNamesForItem(MetaItem* item, std::vector<std::string>& names);

    // Queries (EditorDocument_customQueries.cpp): inserts the items of the
    // kind whose first map holding the name is the type's and whose value is
    // equal; returns the set's new size. Objects come with their item class.
    int getBodiesByCustomInt(std::string name, int value, ItemSet<MetaBody>& items);
    int getBodiesByCustomFloat(std::string name, float value, ItemSet<MetaBody>& items);
    int getBodiesByCustomBool(std::string name, bool value, ItemSet<MetaBody>& items);
    int getBodiesByCustomVector(std::string name, b2Vec2 value, ItemSet<MetaBody>& items);
    int getBodiesByCustomString(std::string name, QString value, ItemSet<MetaBody>& items);
    int getBodiesByCustomColor(std::string name, QColor value, ItemSet<MetaBody>& items);
    int getFixturesByCustomInt(std::string name, int value, ItemSet<MetaFixture>& items);
    int getFixturesByCustomFloat(std::string name, float value, ItemSet<MetaFixture>& items);
    int getFixturesByCustomBool(std::string name, bool value, ItemSet<MetaFixture>& items);
    int getFixturesByCustomVector(std::string name, b2Vec2 value, ItemSet<MetaFixture>& items);
    int getFixturesByCustomString(std::string name, QString value, ItemSet<MetaFixture>& items);
    int getFixturesByCustomColor(std::string name, QColor value, ItemSet<MetaFixture>& items);
    int getJointsByCustomInt(std::string name, int value, ItemSet<MetaJoint>& items);
    int getJointsByCustomFloat(std::string name, float value, ItemSet<MetaJoint>& items);
    int getJointsByCustomBool(std::string name, bool value, ItemSet<MetaJoint>& items);
    int getJointsByCustomVector(std::string name, b2Vec2 value, ItemSet<MetaJoint>& items);
    int getJointsByCustomString(std::string name, QString value, ItemSet<MetaJoint>& items);
    int getJointsByCustomColor(std::string name, QColor value, ItemSet<MetaJoint>& items);
    int getImagesByCustomInt(std::string name, int value, ItemSet<MetaImage>& items);
    int getImagesByCustomFloat(std::string name, float value, ItemSet<MetaImage>& items);
    int getImagesByCustomBool(std::string name, bool value, ItemSet<MetaImage>& items);
    int getImagesByCustomVector(std::string name, b2Vec2 value, ItemSet<MetaImage>& items);
    int getImagesByCustomString(std::string name, QString value, ItemSet<MetaImage>& items);
    int getImagesByCustomColor(std::string name, QColor value, ItemSet<MetaImage>& items);
    int getSamplersByCustomInt(std::string name, int value, ItemSet<MetaSampler>& items);
    int getSamplersByCustomFloat(std::string name, float value, ItemSet<MetaSampler>& items);
    int getSamplersByCustomBool(std::string name, bool value, ItemSet<MetaSampler>& items);
    int getSamplersByCustomVector(std::string name, b2Vec2 value, ItemSet<MetaSampler>& items);
    int getSamplersByCustomString(std::string name, QString value, ItemSet<MetaSampler>& items);
    int getSamplersByCustomColor(std::string name, QColor value, ItemSet<MetaSampler>& items);
    int getObjectsByCustomInt(std::string name, int value, ItemSet<MetaObject>& items);
    int getObjectsByCustomFloat(std::string name, float value, ItemSet<MetaObject>& items);
    int getObjectsByCustomBool(std::string name, bool value, ItemSet<MetaObject>& items);
    int getObjectsByCustomVector(std::string name, b2Vec2 value, ItemSet<MetaObject>& items);
    int getObjectsByCustomString(std::string name, QString value, ItemSet<MetaObject>& items);
    int getObjectsByCustomColor(std::string name, QColor value, ItemSet<MetaObject>& items);

private:
    // Owns the definitions.
    struct CustomPropertyDefs {
        CustomPropertyDefs() = default;
        CustomPropertyDefs(const CustomPropertyDefs&) = delete;
        CustomPropertyDefs& operator=(const CustomPropertyDefs&) = delete;
        ~CustomPropertyDefs();
        // The definitions, owned, by class and short name: a scene may hold a
        // hundred thousand, and each one added is looked up first.
        std::map<std::pair<QString, QString>, CustomProperty*> byName;
        // Set by definition edits, which scripts make on the job's thread.
        std::atomic<bool> engineRebuildNeeded{false};
    };
    CustomPropertyDefs m_customPropertyDefs;
    std::vector<const CustomProperty*> getCustomPropertiesByClassAndName() const;
    // The items a definition of the class applies to (the world for "world").
    std::vector<MetaItem*> getItemsOfCustomPropertyClass(const QString& cls);
    MetaItem* customValueHolder(MetaItem* item);

public:
    // ---- custom properties (end)

    // ---- create and delete (begin; defined in EditorDocument_create.cpp and EditorDocument_delete.cpp)

    // Creating from item JSON: id below 1 asks for a new ID, an ID in use is
    // replaced (with a WARNING). Null when the reader refuses the JSON; then
    // nothing is recorded. When recording, the Add command names the ID the
    // item received; images, samplers and objects form one step each ("add
    // image" ...). A relative file resolves against the scene's folder (the
    // working folder when untitled). The paste context is both null outside pasting.
    MetaJoint* addJoint(int id, QString json);
    MetaJoint* addJoint(int id, Json::Value& value, Json::Value* clipboard, std::vector<MetaBody*>* pastedBodies);
    MetaImage* addImage(int id, QString json);
    MetaImage* addImage(int id, Json::Value& value, Json::Value* clipboard, std::vector<MetaBody*>* pastedBodies);
    MetaSampler* addSampler(int id, QString json);
    MetaSampler* addSampler(int id, Json::Value& value, Json::Value* clipboard,
                            std::vector<MetaBody*>* pastedBodies);
    MetaObject* addObject(int id, QString json);
    MetaObject* addObject(int id, Json::Value& value, Json::Value* clipboard, std::vector<MetaBody*>* pastedBodies);
    // Creation at a point (world coordinates); an empty file leaves "file" out.
    MetaImage* addImage(QString file, b2Vec2 center);
    MetaSampler* addSampler(b2Vec2 center);
    MetaObject* addObject(QString file, b2Vec2 position);
    // Inserts a vertex before index (appends for an index outside the
    // vertices); selected vertices at or after it stay selected at their new
    // indices. False for a null fixture.
    bool fixture_addVertex(MetaFixture* fixture, int index, b2Vec2 position);
    // The folder relative item files resolve against: the scene's, or the
    // working folder when untitled.
    QString getSceneFolder() const;

    // Deleting: each records its Delete command (the item's JSON) before the
    // item goes, and takes the item out of every container. A body takes its
    // joints, fixtures, images and samplers with it, each recorded first.
    bool fixture_delete(MetaFixture* fixture);
    bool image_delete(MetaImage* image);
    bool sampler_delete(MetaSampler* sampler);
    // The engine requires a gear joint to go before either of its joints: the
    // gears that use the joint are deleted first, each recorded.
    bool joint_delete(MetaJoint* joint);
    bool body_delete(MetaBody* body);
    bool object_delete(MetaObject* object);
    // Takes the fixture's shape at index out, with its pieces, recording
    // nothing: for the copies gathering makes, which undo never sees.
    void removeShapeUnrecorded(MetaFixture* fixture, int index);
    // index -1 is the last vertex; an index out of range gives a WARNING and
    // false. The last vertex takes the fixture with it.
    bool fixture_deleteVertex(MetaFixture* fixture, int index);
    // One step for any set of vertices; a vertex that is not live is skipped.
    void deleteVertices(std::set<MetaVertex>& vertices);
    void deleteSelectedVertices();
    // One step "delete N kind" each.
    void deleteSelectedBodies();
    void deleteSelectedFixtures();
    void deleteSelectedJoints();
    void deleteSelectedImages();
    void deleteSelectedSamplers();
    void deleteSelectedObjects();

    void clearReferencesToVertex(MetaVertex vertex);
    void clearReferencesToFixture(MetaFixture* fixture);
    void clearReferencesToBody(MetaBody* body);
    void clearReferencesToJoint(MetaJoint* joint);
    void clearReferencesToImage(MetaImage* image);
    void clearReferencesToSampler(MetaSampler* sampler);

    // Container removal; the removeMeta*FromBody family returns the number erased.
    void removeBodyFromScene(MetaBody* body);
    void removeJointFromScene(MetaJoint* joint);
    void removeImageFromScene(MetaImage* image);
    void removeSamplerFromScene(MetaSampler* sampler);
    int removeMetaFixtureFromBody(MetaFixture* fixture, MetaBody* body);
    int removeMetaJointFromBody(MetaJoint* joint, MetaBody* body);
    int removeMetaImageFromBody(MetaImage* image, MetaBody* body);
    int removeMetaSamplerFromBody(MetaSampler* sampler, MetaBody* body);

private:
    // Takes the item out of its kind's selection set, recording a Deselect
    // command first when it was selected and recording is on.
    void deselectForDeletion(MetaItem* item, ItemSet<MetaItem>& selection);
    void deselectVertexForDeletion(MetaVertex vertex);
    // joint_delete without the script check and the gears: the one joint, recorded.
    void deleteJointItem(MetaJoint* joint);
    // Gives the item the body items of its engine joint's bodies.
    void followEngineBodies(MetaJoint* joint);

public:
    // ---- create and delete (end)

    // ---- property setters (begin; defined in EditorDocument_set*.cpp)
    //
    // Item-set setters (set<Property>Of<Kind>s) open one nested undo step,
    // skip other kinds with a WARNING and unchanged values, apply, and push one
    // command per changed item; false for an empty set or a refused value.
    // Single-item setters (<kind>_set<Property>) apply and push one bare
    // command. Values the engine or an undo text cannot take (NaN, infinity,
    // negatives where the engine asserts) are refused with a WARNING.

    // bodies
    bool setPositionOfBodies(ItemSet<MetaItem>& items, b2Vec2 v);
    bool setAngleOfBodies(ItemSet<MetaItem>& items, float v);
    bool setGravityScaleOfBodies(ItemSet<MetaItem>& items, float v);
    bool setAngularVelocityOfBodies(ItemSet<MetaItem>& items, float v);
    bool setLinearDampingOfBodies(ItemSet<MetaItem>& items, float v);
    bool setAngularDampingOfBodies(ItemSet<MetaItem>& items, float v);
    bool setLinearVelocityOfBodies(ItemSet<MetaItem>& items, b2Vec2 v);
    bool setTypeOfBodies(ItemSet<MetaItem>& items, b2BodyType v);
    bool setBulletOfBodies(ItemSet<MetaItem>& items, int v);
    bool setFixedRotationOfBodies(ItemSet<MetaItem>& items, int v);
    bool setSleepingAllowedOfBodies(ItemSet<MetaItem>& items, int v);
    bool setAwakeOfBodies(ItemSet<MetaItem>& items, int v);
    bool setActiveOfBodies(ItemSet<MetaItem>& items, int v);
    bool body_setPosition(MetaBody* body, b2Vec2 v);
    bool body_setAngle(MetaBody* body, float v);
    bool body_setGravityScale(MetaBody* body, float v);
    bool body_setAngularVelocity(MetaBody* body, float v);
    bool body_setLinearDamping(MetaBody* body, float v);
    bool body_setAngularDamping(MetaBody* body, float v);
    bool body_setLinearVelocity(MetaBody* body, b2Vec2 v);
    // Types other than 0, 1 and 2 are refused (the engine asserts on them).
    bool body_setType(MetaBody* body, int v);
    bool body_setBullet(MetaBody* body, int v);
    bool body_setFixedRotation(MetaBody* body, int v);
    bool body_setSleepingAllowed(MetaBody* body, int v);
    bool body_setAwake(MetaBody* body, int v);
    bool body_setActive(MetaBody* body, int v);
    // Puts the body to sleep with these velocities, which it keeps until
    // something wakes it, as a body read asleep from a scene file does (the
    // engine's setters would wake it or zero them). For the undo texts; a
    // static body stays as it is.
    bool body_sleepWithVelocities(MetaBody* body, b2Vec2 linearVelocity, float angularVelocity);
    // Records a motion already carried out: four commands, no macro; a body
    // asleep (before and after) with velocities gets one sleepWithVelocities
    // command in place of the two velocity ones.
    bool setMotionParamsOfBody(MetaBody* body, const bodyMotionParams& before);

    // fixtures
    bool setFrictionOfFixtures(ItemSet<MetaItem>& items, float v);
    bool setRestitutionOfFixtures(ItemSet<MetaItem>& items, float v);
    bool setDensityOfFixtures(ItemSet<MetaItem>& items, float v);
    bool setSensorOfFixtures(ItemSet<MetaItem>& items, int v);
    bool setFilterCategoryBitsOfFixtures(ItemSet<MetaItem>& items, unsigned int v);
    bool setFilterMaskBitsOfFixtures(ItemSet<MetaItem>& items, unsigned int v);
    bool setFilterGroupIndexOfFixtures(ItemSet<MetaItem>& items, int v);
    bool fixture_setFriction(MetaFixture* fixture, float v);
    bool fixture_setRestitution(MetaFixture* fixture, float v);
    bool fixture_setDensity(MetaFixture* fixture, float v);
    bool fixture_setSensor(MetaFixture* fixture, int v);
    bool fixture_setFilterCategoryBits(MetaFixture* fixture, unsigned int v);
    bool fixture_setFilterMaskBits(MetaFixture* fixture, unsigned int v);
    bool fixture_setFilterGroupIndex(MetaFixture* fixture, int v);
    // Through the fixtures' densities; negative and non-finite masses are refused.
    bool setMassOfBodies(ItemSet<MetaItem>& items, float mass);
    // propertyId 5: category bits, 6: mask bits; bit 0 to 31.
    void setBitForSelectedFixtures(int bit, bool on, int propertyId);

    // outlines and shapes (queue the fixtures for rebuilding)
    bool alterTransformOfFixtures(ItemSet<MetaItem>& items, b2Mat33 mat, QString actionWord, bool inWorldSpace);
    bool setWorldPositionOfVertices(std::set<MetaVertex>& vertices, b2Vec2 point);
    bool setLocalPositionOfVertices(std::set<MetaVertex>& vertices, b2Vec2 point);
    bool alterTransformOfVertices(std::set<MetaVertex>& vertices, b2Mat33 mat, QString actionWord,
                                  bool inWorldSpace);
    bool fixture_setVertex(MetaFixture* fixture, int index, b2Vec2 pos);
    bool vertex_setPos(MetaVertex vertex, b2Vec2 pos);
    // An empty list deletes the fixture.
    bool fixture_setVertices(MetaFixture* fixture, std::vector<b2Vec2>& vertices);
    bool fixture_reverseWinding(MetaFixture* fixture);
    bool shape_setRadius(MetaFixture* fixture, int index, float radius);
    bool shape_setType(MetaFixture* fixture, int index, int type);

    // world settings: false (nothing recorded) for an unchanged value; steps
    // per second not above 0, iterations below 1 and non-finite values refused
    bool setGravityOfWorld(b2Vec2 gravity);
    bool setFPSOfWorld(float stepsPerSecond);
    bool setPositionIterationsOfWorld(int iterations);
    bool setVelocityIterationsOfWorld(int iterations);
    // Indexes 0 to 31; a name never set reads "bitplane<index+1>". Reading
    // changes nothing.
    QString getCollisionBitplaneName(int index);
    void setCollisionBitplaneName(int index, QString name);
    // The names up to the last one that differs from its default: what a
    // scene file keeps, the same before an edit and after its undo.
    QStringList getChangedCollisionBitplaneNames() const;

    // joints: the sets must hold only joints of supported types. The limit
    // and motor speed setters without valueInDegrees read the display
    // preference once; callers holding radians pass false instead of
    // switching the preference.
    bool setAnchorOfJoints(ItemSet<MetaItem>& items, b2Vec2 anchor, int which);
    bool setAnchorAOfJoints(ItemSet<MetaItem>& items, b2Vec2 anchor);
    bool setAnchorBOfJoints(ItemSet<MetaItem>& items, b2Vec2 anchor);
    bool setAnchorOfJoints_world(ItemSet<MetaItem>& items, b2Vec2 point, int which);
    bool setAnchorAOfJoints_world(ItemSet<MetaItem>& items, b2Vec2 point);
    bool setAnchorBOfJoints_world(ItemSet<MetaItem>& items, b2Vec2 point);
    bool setCollideConnectedOfJoints(ItemSet<MetaItem>& items, int v);
    bool setEnableLimitOfJoints(ItemSet<MetaItem>& items, int v);
    bool setEnableMotorOfJoints(ItemSet<MetaItem>& items, int v);
    bool setReferenceAngleOfJoints(ItemSet<MetaItem>& items, float v);
    // The first joint of the set, in item order, that the engine could not
    // make with the limit set (a prismatic joint's lower limit above its upper
    // one), or null; v as setLimitOfJoints takes it. The limit setters refuse
    // it for every joint of the set.
    MetaJoint* jointRefusingLimit(const ItemSet<MetaItem>& items, bool lower, float v, bool valueInDegrees);
    bool setLowerLimitOfJoints(ItemSet<MetaItem>& items, float v);
    bool setLowerLimitOfJoints(ItemSet<MetaItem>& items, float v, bool valueInDegrees);
    bool setUpperLimitOfJoints(ItemSet<MetaItem>& items, float v);
    bool setUpperLimitOfJoints(ItemSet<MetaItem>& items, float v, bool valueInDegrees);
    bool setMotorSpeedOfJoints(ItemSet<MetaItem>& items, float v);
    bool setMotorSpeedOfJoints(ItemSet<MetaItem>& items, float v, bool valueInDegrees);
    bool setMaxMotorTorqueOfJoints(ItemSet<MetaItem>& items, float v);
    bool setMaxMotorForceOfJoints(ItemSet<MetaItem>& items, float v);
    bool setLocalAxisOfJoints(ItemSet<MetaItem>& items, b2Vec2 v);
    bool setLengthOfJoints(ItemSet<MetaItem>& items, float v);
    bool setFrequencyOfJoints(ItemSet<MetaItem>& items, float v);
    bool setDampingRatioOfJoints(ItemSet<MetaItem>& items, float v);
    bool setCorrectionFactorOfJoints(ItemSet<MetaItem>& items, float v);
    // One joint, engine units; false for an unchanged value.
    bool joint_setLocalAnchor(MetaJoint* joint, b2Vec2 v, int which);
    bool joint_setCollideConnected(MetaJoint* joint, int v);
    bool joint_setEnableLimit(MetaJoint* joint, int v);
    bool joint_setEnableMotor(MetaJoint* joint, int v);
    bool joint_setReferenceAngle(MetaJoint* joint, float v);
    bool joint_setLowerLimit(MetaJoint* joint, float v);
    bool joint_setUpperLimit(MetaJoint* joint, float v);
    bool joint_setMotorSpeed(MetaJoint* joint, float v);
    bool joint_setMaxMotorTorque(MetaJoint* joint, float v);
    bool joint_setMaxMotorForce(MetaJoint* joint, float v);
    bool joint_setLength(MetaJoint* joint, float v);
    bool joint_setFrequency(MetaJoint* joint, float v);
    bool joint_setDampingRatio(MetaJoint* joint, float v);
    bool joint_setCorrectionFactor(MetaJoint* joint, float v);
    bool joint_setLocalAxis(MetaJoint* joint, b2Vec2 v);

    // images: the single-image setters return false for an unchanged value;
    // colour text that no accepted form reads is refused, never stored as black
    bool setFileOfImages(ItemSet<MetaItem>& items, QString v);
    bool setCenterOfImages(ItemSet<MetaItem>& items, b2Vec2 v);
    bool setAngleOfImages(ItemSet<MetaItem>& items, float v);
    bool setScaleOfImages(ItemSet<MetaItem>& items, float v);
    bool setAspectScaleOfImages(ItemSet<MetaItem>& items, float v);
    bool setOpacityOfImages(ItemSet<MetaItem>& items, float v);
    bool setRenderOrderOfImages(ItemSet<MetaItem>& items, float v);
    bool setColorTintOfImages(ItemSet<MetaItem>& items, QColor v);
    bool setColorTintOfImages(ItemSet<MetaItem>& items, QString text);
    bool setFlipOfImages(ItemSet<MetaItem>& items, int v);
    bool setFilterOfImages(ItemSet<MetaItem>& items, int v);
    bool image_setFile(MetaImage* image, QString v);
    bool image_setCenter(MetaImage* image, b2Vec2 v);
    bool image_setAngle(MetaImage* image, float v);
    bool image_setScale(MetaImage* image, float v);
    bool image_setAspectScale(MetaImage* image, float v);
    bool image_setOpacity(MetaImage* image, float v);
    bool image_setRenderOrder(MetaImage* image, float v);
    bool image_setColorTint(MetaImage* image, QColor v);
    bool image_setFlip(MetaImage* image, int v);
    bool image_setFilter(MetaImage* image, int v);

    // samplers: as the images; output sizes outside 1 to MetaSampler::s_maxOutputSize are refused
    bool setFileOfSamplers(ItemSet<MetaItem>& items, QString v);
    bool setCenterOfSamplers(ItemSet<MetaItem>& items, b2Vec2 v);
    bool setAngleOfSamplers(ItemSet<MetaItem>& items, float v);
    bool setHeightOfSamplers(ItemSet<MetaItem>& items, float v);
    bool setOutputWidthOfSamplers(ItemSet<MetaItem>& items, int v);
    bool setOutputHeightOfSamplers(ItemSet<MetaItem>& items, int v);
    bool setOpacityOfSamplers(ItemSet<MetaItem>& items, float v);
    bool setAlphaEdgeThresholdOfSamplers(ItemSet<MetaItem>& items, float v);
    bool setAutoUpdateOfSamplers(ItemSet<MetaItem>& items, int v);
    bool setUseColorOfSamplers(ItemSet<MetaItem>& items, int v);
    bool setFlipOfSamplers(ItemSet<MetaItem>& items, int v);
    bool setColorTintOfSamplers(ItemSet<MetaItem>& items, QColor v);
    bool setColorTintOfSamplers(ItemSet<MetaItem>& items, QString text);
    bool sampler_setFile(MetaSampler* sampler, QString v);
    bool sampler_setCenter(MetaSampler* sampler, b2Vec2 v);
    bool sampler_setAngle(MetaSampler* sampler, float v);
    bool sampler_setHeight(MetaSampler* sampler, float v);
    bool sampler_setOutputWidth(MetaSampler* sampler, int v);
    bool sampler_setOutputHeight(MetaSampler* sampler, int v);
    bool sampler_setOpacity(MetaSampler* sampler, float v);
    bool sampler_setAlphaEdgeThreshold(MetaSampler* sampler, float v);
    bool sampler_setAutoUpdate(MetaSampler* sampler, int v);
    bool sampler_setUseColor(MetaSampler* sampler, int v);
    bool sampler_setFlip(MetaSampler* sampler, int v);
    bool sampler_setColorTint(MetaSampler* sampler, QColor v);

    // sampler paths; the control point setters make path 0 of a sampler
    // without paths, as MetaSampler::getPath does
    bool path_setMaxPoints(MetaSampler* sampler, int pathIndex, int maxPoints);
    bool path_setMinAngle(MetaSampler* sampler, int pathIndex, int minAngle);
    bool path_setType(MetaSampler* sampler, int pathIndex, int type);
    bool path_setRadius(MetaSampler* sampler, int pathIndex, float radius);
    bool path_setControlPoint(MetaSampler* sampler, int pathIndex, int pointIndex, b2Vec2 position);
    bool path_addControlPoint(MetaSampler* sampler, int pathIndex, int pointIndex, b2Vec2 position);
    bool path_deleteControlPoint(MetaSampler* sampler, int pathIndex, int pointIndex);

    // objects: the single-object setters return false for an unchanged value,
    // except the position; a scale of 0 is refused
    bool setFileOfObjects(ItemSet<MetaItem>& items, QString v);
    bool setPositionOfObjects(ItemSet<MetaItem>& items, b2Vec2 v);
    bool setAngleOfObjects(ItemSet<MetaItem>& items, float v);
    bool setScaleOfObjects(ItemSet<MetaItem>& items, float v);
    bool setFlipOfObjects(ItemSet<MetaItem>& items, int v);
    bool object_setFile(MetaObject* object, QString v);
    bool object_setPosition(MetaObject* object, b2Vec2 v);
    bool object_setAngle(MetaObject* object, float v);
    bool object_setScale(MetaObject* object, float v);
    bool object_setFlip(MetaObject* object, int v);

private:
    bool setVerticesToPoint(std::set<MetaVertex>& vertices, b2Vec2 point, bool worldPoint);
    bool growCollisionBitplaneNames(int index);
    bool path_setIntProperty(MetaSampler* sampler, int pathIndex, int value, bool maxPoints);
    bool setLimitOfJoints(ItemSet<MetaItem>& items, bool lower, float v, bool valueInDegrees);
    bool setMotorValueOfJoints(ItemSet<MetaItem>& items, int propertyId, float v, bool valueInDegrees);

    QStringList m_collisionBitplaneNames;

public:
    // ---- property setters (end)

    // ---- joints (begin; defined in EditorDocument_joints.cpp)

    // True exactly for revolute, prismatic, distance, wheel, weld, friction, rope and motor.
    static bool isSupportedJointType(b2JointType type);
    // Inserting twice keeps one entry.
    void addJointToScene(MetaJoint* joint);
    void addMetaJointToBody(MetaJoint* joint, MetaBody* body);
    const ItemSet<MetaJoint>& getMetaJoints() const { return m_items.jointItems.all; }
    // Adds the body's joint items to out; returns out's size, 0 when the body has none.
    template <typename Set>
    int getMetaJointsForBody(MetaBody* body, Set& out) const
    {
        return copyItemsOfBody(m_items.jointItems.byBody, body, out);
    }
    // Gives the item a new b2Joint made from def in place of its current one;
    // the gear joints using it are made again and their items follow. A gear
    // the engine could not make on the new joint is deleted first, recorded,
    // with a WARNING.
    void replaceB2JointOfItem(MetaJoint* joint, const b2JointDef& def);
    // The items of the gear joints that use the joint.
    ItemSet<MetaJoint> getGearItemsOfJoint(MetaJoint* joint);
    // The engine gears dynamic bodies only: before a body stops being one,
    // the gear joints on it are deleted, recorded, with a WARNING.
    void removeGearsOfBody(MetaBody* body);

    // ---- joints (end)

    // ---- fixture rebuild (begin; defined in EditorDocument_rebuild.cpp)

    // The content lock: held by script runs, file opening and the fixture
    // rebuild; views try it and skip a frame when it is held. Recursive.
    void lockContent() { m_contentMutex.lock(); }
    void unlockContent() { m_contentMutex.unlock(); }
    bool tryLockContent() { return m_contentMutex.tryLock(); }

    // Rebuilds the Box2D fixtures of every queued fixture item, then empties
    // the queue; nothing (and no locking) when the queue is empty. Holds the
    // content lock while a task thread does the pass. On the GUI thread the
    // wait keeps events moving and shows the waiting dialog after about half
    // a second; elsewhere it only waits. A pass stopped at the pairs limit
    // says nothing: what judges the scene or the edit (opening, a refusal,
    // a step) says it, and only for what it refuses.
    void reconstructB2Fixtures();
    // Builds what is queued and tells whether the pieces of the
    // world overlap in at most g_maxBroadPhasePairs pairs, as opening the
    // scene requires. Counts the whole world only when it changed otherwise
    // than by the rebuild passes since it was last counted.
    bool piecesWithinPairsLimit();
    // Fixture items whose outline crossed itself or had coincident
    // neighbours at their last rebuild.
    bool isInvalidFixture(MetaFixture* fixture) const;
    const ItemSet<MetaFixture>& getInvalidFixtures() const { return m_rebuild.invalid; }

    // After an undo or redo moved bodies: every image, sampler or object
    // recomputes its corners from its body's pose before next use.
    void setAllMetaImageVertsDirty();
    void setAllMetaSamplerVertsDirty();
    void setAllMetaObjectVertsDirty();

    // Lets one script job run at a time; every job takes it by try-lock.
    // Not recursive. Lock order: content lock, this, the sampler update mutex.
    static QMutex m_oneOffScriptMutex;

protected:
    // Taken only by updateAllSamplerBuffers, by try-lock.
    QMutex m_samplerUpdateMutex;

private:
    friend class FixtureConstructionTask;

    // One rebuild pass on the calling thread; the caller holds the content lock.
    void reconstructB2Fixtures_impl();

    QRecursiveMutex m_contentMutex;
    bool m_samplerBuffersUpdatedOnce = false;

public:
    // ---- fixture rebuild (end)

    // ---- images (begin; defined in EditorDocument_images.cpp)

    // The document's texture cache, made on first use; it outlives the images.
    TextureManager* getTextureManager();
    // Inserting twice keeps one entry; the document then owns the image.
    void addImageToScene(MetaImage* image);
    void addMetaImageToBody(MetaImage* image, MetaBody* body);
    const std::vector<MetaImage*>& getMetaImages() const { return m_items.imageItems.all; }
    int getImageCount() const { return (int)m_items.imageItems.all.size(); }
    // In the order the images were added; n must be below the count.
    MetaImage* getImageN(int n) { return m_items.imageItems.all[(size_t)n]; }
    // Adds the body's images to out; returns out's size.
    template <typename Set>
    int getMetaImagesForBody(MetaBody* body, Set& out) const
    {
        return copyItemsOfBody(m_items.imageItems.byBody, body, out);
    }

    // ---- images (end)

    // ---- samplers (begin; defined in EditorDocument_samplers.cpp)

    // Inserting twice keeps one entry; the document then owns the sampler.
    void addSamplerToScene(MetaSampler* sampler);
    void addMetaSamplerToBody(MetaSampler* sampler, MetaBody* body);
    const ItemSet<MetaSampler>& getMetaSamplers() const { return m_items.samplerItems.all; }
    // Adds the body's samplers to out; returns out's size.
    template <typename Set>
    int getMetaSamplersForBody(MetaBody* body, Set& out) const
    {
        return copyItemsOfBody(m_items.samplerItems.byBody, body, out);
    }
    // Each editor draw: when the document is free (content lock, one-off
    // script mutex and sampler update mutex all taken without waiting),
    // rebuilds the mask of every auto-updating sampler and the dirty paths of
    // every sampler; otherwise skips with a DEBUG line until the next draw.
    void updateAllSamplerBuffers();

    // ---- samplers (end)

    // ---- area queries (begin; defined in EditorDocument_queries.cpp)

    // Grows box by the body positions, the fixtures, images, joints, samplers
    // and objects; reset first makes it the empty box (largest float to its
    // negative). True when an item with an extent counted: bodies without
    // fixtures grow the box but do not count, and an empty or non-finite item
    // box (an image without texture) is left out, so the box stays finite.
    // False without a world.
    bool getWorldAABB(b2AABB& box, bool reset);
    bool getWorldAABB_imagesOnly(b2AABB& box, bool reset);

    // Box queries: each adds what it finds to out and returns out's size,
    // counting what out held before. Touching boxes overlap.
    // Bodies by position only, box grown by margin, bounds inclusive.
    int getBodiesInAABB(b2AABB box, ItemSet<MetaItem>& out, float margin);
    int getBodiesInAABB(b2AABB box, ItemSet<MetaBody>& out, float margin);
    // A vector comes back in a set's order (item order) without repeats:
    // a frame of tens of thousands of items builds it much faster.
    int getBodiesInAABB(b2AABB box, std::vector<MetaBody*>& out, float margin);
    // Invalid outlines by their edges against the box grown by their largest
    // shape radius; the others through the engine's broad phase, whose boxes
    // are a little larger than the fixtures (callers test again).
    int getFixturesInAABB(b2AABB box, ItemSet<MetaItem>& out);
    int getFixturesInAABB(b2AABB box, ItemSet<MetaFixture>& out);
    int getFixturesInAABB(b2AABB box, std::vector<MetaFixture*>& out);
    // Every joint: the callers test the anchors themselves.
    int getJointsInAABB(b2AABB box, ItemSet<MetaItem>& out, float margin);
    int getJointsInAABB(b2AABB box, ItemSet<MetaJoint>& out, float margin);
    // By bounding box; images and samplers recompute their corners first.
    // A vector gets an item again when it holds it already.
    int getImagesInAABB(b2AABB box, std::vector<MetaImage*>& out);
    int getImagesInAABB(b2AABB box, ItemSet<MetaItem>& out);
    int getImagesInAABB(b2AABB box, ItemSet<MetaImage>& out);
    int getSamplersInAABB(b2AABB box, std::vector<MetaSampler*>& out);
    int getSamplersInAABB(b2AABB box, ItemSet<MetaItem>& out);
    int getSamplersInAABB(b2AABB box, ItemSet<MetaSampler>& out);
    // Only the MetaObject set form brings dirty corners up to date first.
    int getObjectsInAABB(b2AABB box, std::vector<MetaObject*>& out);
    int getObjectsInAABB(b2AABB box, ItemSet<MetaItem>& out);
    int getObjectsInAABB(b2AABB box, ItemSet<MetaObject>& out);

    // The n-th fixture of the body in its list's (pointer) order; null when
    // the body has no list or n lies outside it.
    MetaFixture* getMetaFixtureNForBody(MetaBody* body, int n);
    // Every vertex of every fixture; returns out's size.
    int getAllVertices(std::set<MetaVertex>& out);

    // ---- area queries (end)

    // ---- moving the selection (begin; defined in EditorDocument_move.cpp)

    // The mean of the selected items' reference points in world coordinates,
    // cached per method until setSelectionDirty; (0, 0) for no selection and
    // for the world method.
    b2Vec2 getSelectionCenter(_editMethod method);
    // Moves every selected item of the method by delta (world units) through
    // the recorded setters, as one step; a zero delta does nothing. The
    // caller marks the selection dirty afterwards.
    void translateSelection(_editMethod method, b2Vec2 delta);

    // ---- moving the selection (end)

    // ---- re-parenting (begin; defined in EditorDocument_reparent.cpp)

    // Hang images or samplers on body, or free them for a null body; they keep
    // their place in the world except from one body to another. False for an
    // empty set.
    bool setBodyOfImages(ItemSet<MetaItem>& images, MetaBody* body);
    bool setBodyOfSamplers(ItemSet<MetaItem>& samplers, MetaBody* body);
    // which 1 is body A, 2 body B. Picking a joint's other body asks whether to
    // switch its two bodies. A joint whose bodies lack IDs stays as it is.
    bool setBodyOfJoints(ItemSet<MetaItem>& joints, MetaBody* body, int which);
    bool setBodyAOfJoints(ItemSet<MetaItem>& joints, MetaBody* body);
    bool setBodyBOfJoints(ItemSet<MetaItem>& joints, MetaBody* body);
    // By body ID, as the undo texts replay them. An ID of 0 or below frees the
    // item; false (with a WARNING) for a positive ID that names no body.
    bool image_setBody(MetaImage* image, int bodyId);
    bool sampler_setBody(MetaSampler* sampler, int bodyId);
    // The other body's ID switches the two bodies; false for the body already
    // there and, with a WARNING, for an ID that names no body.
    bool joint_setBody(MetaJoint* joint, int bodyId, int which);

    // ---- re-parenting (end)

    // ---- copy and paste (begin; defined in EditorDocument_clipboard.cpp)

    // Clipboard values: an object whose "metabody", "metafixture", "metajoint",
    // "metaimage", "metasampler" or "metaobject" array holds item JSON without
    // IDs, in the set's order. Bodies also bring their joints, images and
    // samplers, which name copied bodies by index ("bodyA-copy", "bodyB-copy",
    // "body-copy"). Items of another kind in the set are left out.
    // Bodies and joints: stopAsked, where given, is asked after each item
    // written (a body, and each joint, image and sampler it brings): true
    // leaves the rest unwritten, and the value is then only fit to be dropped.
    void createClipboardValueForCopy_Bodies(const ItemSet<MetaItem>& items, Json::Value& value,
                                            const std::function<bool()>& stopAsked = nullptr);
    void createClipboardValueForCopy_Fixtures(const ItemSet<MetaItem>& items, Json::Value& value);
    void createClipboardValueForCopy_Joints(const ItemSet<MetaItem>& items, Json::Value& value,
                                            const std::function<bool()>& stopAsked = nullptr);
    void createClipboardValueForCopy_Images(const ItemSet<MetaItem>& items, Json::Value& value);
    void createClipboardValueForCopy_Samplers(const ItemSet<MetaItem>& items, Json::Value& value);
    void createClipboardValueForCopy_Objects(const ItemSet<MetaItem>& items, Json::Value& value);

    // Adds the value's items with new IDs, each recording its own add step;
    // the value is rewritten in place as the readers resolve it. result gets
    // the created items of the payload kind only; with select they replace
    // that kind's selection. Fixtures go onto each selected body (none without
    // a selected body), images and samplers likewise or free without one.
    // The value comes from outside: elements that are not objects and members
    // that are not arrays are skipped, and a value without a usable element
    // changes nothing, not even the selection.
    // Bodies and joints: stopAsked, where given, is asked after each item
    // added (a body, and each joint, image and sampler it brings): true leaves
    // the rest unadded, and the caller takes back what was recorded so far.
    void applyClipboardValueForCopy_Bodies(Json::Value& value, ItemSet<MetaItem>& result, bool select,
                                           const std::function<bool()>& stopAsked = nullptr);
    void applyClipboardValueForCopy_Fixtures(Json::Value& value, ItemSet<MetaItem>& result, bool select);
    void applyClipboardValueForCopy_Joints(Json::Value& value, ItemSet<MetaItem>& result, bool select,
                                           const std::function<bool()>& stopAsked = nullptr);
    void applyClipboardValueForCopy_Images(Json::Value& value, ItemSet<MetaItem>& result, bool select);
    void applyClipboardValueForCopy_Samplers(Json::Value& value, ItemSet<MetaItem>& result, bool select);
    void applyClipboardValueForCopy_Objects(Json::Value& value, ItemSet<MetaItem>& result, bool select);

    // The kind a clipboard value carries: the first of "metabody",
    // "metafixture", "metaimage", "metasampler" and "metaobject" it holds and
    // that is not null; count gets the number of elements of that member.
    // MIT_NONE (count 0) for none, and for a value checkClipboardValue refuses.
    static MetaItem::type getClipboardValueKind(const Json::Value& value, int& count);
    // Whether a value from the clipboard has the shape the apply operations
    // read: an object whose item members are each absent, null or an array
    // of objects, and whose bodies' fixture lists are too. Otherwise false
    // with what is wrong in problem.
    static bool checkClipboardValue(const Json::Value& value, QString* problem = nullptr);
    // Names this document in the values it copies, in this run of the
    // program only: a stored body ID is resolved only in the document that
    // wrote it.
    const QString& getClipboardIdentity();

private:
    QString m_clipboardIdentity; // made on the first copy

public:
    // ---- copy and paste (end)

    // ---- item trees (begin; defined in EditorDocument_itemTrees.cpp)

    // Deletes and rebuilds the seven item-list trees. The trees are snapshots:
    // every structural change ends with a rebuild.
    void generateMetaItemTrees();
    // Each appends a node for the item to parent and returns it; a joint's
    // node holds the subtrees of body A and body B, a body's node one leaf per
    // fixture, image and sampler of the body.
    MetaItemTreeNode* createMetaItemTreeJoint(MetaItemTreeNode* parent, MetaJoint* joint);
    MetaItemTreeNode* createMetaItemTreeBody(MetaItemTreeNode* parent, MetaBody* body);
    MetaItemTreeNode* createMetaItemTreeFixture(MetaItemTreeNode* parent, MetaFixture* fixture);
    MetaItemTreeNode* createMetaItemTreeImage(MetaItemTreeNode* parent, MetaImage* image);
    MetaItemTreeNode* createMetaItemTreeSampler(MetaItemTreeNode* parent, MetaSampler* sampler);
    MetaItemTreeNode* createMetaItemTreeObject(MetaItemTreeNode* parent, MetaObject* object);
    // Roots, null before the first rebuild: the tree of one kind (body to
    // object type codes; null for any other code) and the tree of all items.
    MetaItemTreeNode* getItemTreeRoot(MetaItem::type type) const;
    MetaItemTreeNode* getAllItemsTreeRoot() const { return m_itemTrees.roots[0]; }

    // What the body list remembers.
    void setItemListExpandState_Body(QStringList state) { m_itemTrees.bodyExpandState = state; }
    QStringList getItemListExpandState_Body() const { return m_itemTrees.bodyExpandState; }
    void setItemListScrollPosition_Body(int position);
    int getItemListScrollPosition_Body() const;

    // Called just before an item or a vertex goes, so that the document's
    // views drop it; nothing in the command-line mode.
    void onMetaItemInvalidated(MetaItem* item);
    void onMetaVertexInvalidated(MetaVertex vertex);

private:
    // Owns the roots: all items, joints, bodies, fixtures, images, samplers, objects.
    struct ItemTrees {
        ItemTrees() = default;
        ItemTrees(const ItemTrees&) = delete;
        ItemTrees& operator=(const ItemTrees&) = delete;
        ~ItemTrees() { clear(); }
        void clear();
        MetaItemTreeNode* roots[7] = {};
        int nodeCount = 0; // roots included
        QStringList bodyExpandState;
        int bodyScrollPosition = 0;
    };
    ItemTrees m_itemTrees;
    MetaItemTreeNode* createMetaItemTreeNode(MetaItemTreeNode* parent, MetaItem* item, MetaItem::type kind);

public:
    // ---- item trees (end)

    // ---- file paths (begin; defined in EditorDocument_paths.cpp)

    // A path of the scene settings (filter scripts) made absolute against the
    // scene's folder; an absolute path comes back unchanged, empty stays empty.
    QString getRelativePathAbsolute(const QString& path);
    // The folder an extra image (object) path stands for, for the text being
    // edited: the scene's folder while no extra path is stored. Relative text
    // starts at the scene's folder or, as the export options say, at the last
    // raw info export's folder (the scene's before any export); text that
    // names no folder is cut to its folder part.
    QString getRelativeImageBasePath(QString path);
    QString getRelativeObjectBasePath(QString path);

private:
    QString getRelativeBasePath(const char* extraPathKey, bool relativeToSceneFile, const QString& path);

public:
    // ---- file paths (end)

    // The names the save and export commands chose last, offered by their
    // next question; empty until then.
    struct RememberedFiles
    {
        QString sourceCodeExport;
        QString rawInfoExport;
        QString saveACopy;
        QString samplerOutputFolder;
    };
    RememberedFiles& rememberedFiles() { return m_rememberedFiles; }

    // The scene file as kelp last read or wrote it (opening, re-opening,
    // saving; a copy saved elsewhere is not the scene's file), so that a save
    // sees another writer's version before replacing it.
    const FileStamp& fileStamp() const { return m_fileStamp; }
    void rememberFileStamp() { m_fileStamp = FileStamp::of(m_filename); }

private:
    RememberedFiles m_rememberedFiles;
    FileStamp m_fileStamp;

public:

    // ---- exported properties (begin; defined in EditorDocument_exportedProperties.cpp)

    // The tree of exportable world JSON properties, built on the first call
    // under the content lock and kept until the document goes.
    class ExportedPropertiesTreeNode* getExportedPropertiesTreeRootNode();
    // Whether the identifier is included: false when it has an entry of false
    // or, with checkParents, when one of its parent paths has.
    bool getExportedPropertyStatus(std::string identifier, bool checkParents);
    void setExportedPropertyStatus(std::string identifier, bool included);
    // Every identifier set so far, included or not.
    const std::map<std::string, bool>& getExportedPropertyStatuses() const { return m_exportedProperties.statuses; }
    // Forgets every entry: everything is included again.
    void clearExportedPropertyStatuses() { m_exportedProperties.statuses.clear(); }

    // The export filter script's answers (scripting/filterExport.cpp): yes
    // for a kind the script has no function for.
    bool scriptSaysItemShouldBeExported(b2Body* body);
    bool scriptSaysItemShouldBeExported(b2Fixture* fixture);
    bool scriptSaysItemShouldBeExported(b2Joint* joint);
    bool scriptSaysItemShouldBeExported(class SceneCodecImage* image);
    bool scriptSaysItemShouldBeExported(class SceneCodecObject* object);
    bool scriptSaysPropertyShouldBeExported(b2World* world, const std::string& identifier);
    bool scriptSaysPropertyShouldBeExported(b2Body* body, const std::string& identifier);
    bool scriptSaysPropertyShouldBeExported(b2Fixture* fixture, const std::string& identifier);
    bool scriptSaysPropertyShouldBeExported(b2Joint* joint, const std::string& identifier);
    bool scriptSaysPropertyShouldBeExported(class SceneCodecImage* image, const std::string& identifier);
    bool scriptSaysPropertyShouldBeExported(class SceneCodecObject* object, const std::string& identifier);

private:
    struct ExportedProperties {
        ExportedProperties() = default;
        ExportedProperties(const ExportedProperties&) = delete;
        ExportedProperties& operator=(const ExportedProperties&) = delete;
        ~ExportedProperties();
        class ExportedPropertiesTreeNode* treeRoot = nullptr;
        std::map<std::string, bool> statuses;
    };
    ExportedProperties m_exportedProperties;


public:
    // ---- exported properties (end)

private:
    // What both constructors set: owner is the root document of a sub-scene,
    // world the editing world (null until a file is read).
    EditorDocument(EditorDocument* owner, b2World* world);
    // Export options and full-path flags as a new scene has them: from the preferences.
    void setOptionsFromPreferences();
    void deleteAllItems();

    static int s_untitledNameCounter;

    QString m_filename;
    QStringList m_recordsRefusedByReading;
    QStringList m_recordsReadInPart;
    QStringList m_editsRefusedForPairs;
    bool m_readingFile = false;
    b2World* m_world;
    EditorDocument* m_owningDocument;
    bool m_saveFullPathForImages;
    bool m_saveFullPathForObjects;
    bool m_saveFullPathForSamplerOutput;
    bool m_useHumanReadableFloats;
    UndoHistory m_undo;
    ActionLogFile m_actionLog;
    MetaWorld* m_metaworld;
    ItemStore m_items{this};
    FixtureRebuildState m_rebuild;
    DocumentSelection m_selection;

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

    b2Vec2 m_cursor = b2Vec2(0, 0);
    static constexpr float s_newStepsPerSecond = 60;
    static constexpr int s_newPositionIterations = 3;
    static constexpr int s_newVelocityIterations = 8;
    float m_stepsPerSecond = s_newStepsPerSecond;
    int m_positionIterations = s_newPositionIterations;
    int m_velocityIterations = s_newVelocityIterations;
    bool m_renderingMatchingFilterFixtures = false;
    bool m_renderingDensityRelativeFixtures = false;
    std::vector<SystemHookProcessStep> m_afterExportSystemHooks;

    AngelScript::asIScriptEngine* m_scriptEngine = nullptr;
    // A scene another places (a sub-scene, an object instance) is read and
    // gathered thousands of times and rarely runs a script: its engine is
    // made when a script first needs it.
    bool m_scriptEngineDeferred = false;
    // The filter scripts' modules and state; made with the first engine.
    struct FilterScriptsDeleter {
        void operator()(FilterScripts* scripts) const;
    };
    std::unique_ptr<FilterScripts, FilterScriptsDeleter> m_filterScripts;
    bool m_scriptCompiled = false;
    bool m_scriptCompileSucceeded = true;

    // One undo or redo through the script host.
    bool replayStep(bool forward);
};

#endif
