#ifndef EDITORVIEW_H
#define EDITORVIEW_H

#include "document/editTypes.h"
#include "items/ItemOrder.h"
#include "items/MetaFixture.h"
#include "items/MetaItem.h"
#include "items/MetaVertex.h"
#include "views/ControlState.h"
#include "views/DocumentView.h"
#include "views/GLCanvas.h"
#include "views/itemLabels.h"

#include <QColor>
#include <QIcon>
#include <QTimer>

#include <functional>

#include <set>
#include <vector>

namespace Json {
class Value;
}
namespace Ui {
class EditorView;
}
class DocumentCanvas;
class CollisionFilterModel;
class CustomPropertiesModel;
class DocumentItemModel;
class ExportedPropertiesModel;
class MySortFilterProxyModel;
class ItemListProxyModel;
class InspectorHost;
class ItemPropertiesModel;
class PropertyInspector;
struct ItemPropertyTreeNode;
class MetaBody;
class MetaImage;
class MetaJoint;
class MetaObject;
class MetaSampler;
class ItemSelectAction;
class ItemSelectMenu;
class QAction;
class QMenu;
class QTreeView;
struct MetaItemTreeNode;
class QUndoStack;
class SamplerPath;
struct Vector2i;

// The fixture whose filter bits are under the mouse in the collision
// bitplane table, or null: the matching-filter drawing takes it as its
// reference before any other.
extern MetaFixture* g_candidateFixtureFromCollisionFilterTable;

// Milliseconds on a clock that only moves forward, shared by every view:
// times compared across events (activation, presses) come from it.
qint64 monotonicMilliseconds();

// What the clipboard holds, as EditorView::getClipboardDataType tells it.
enum _clipboardDataType {
    CDT_NONE = 0,
    CDT_BODIES = 1,
    CDT_FIXTURES = 2,
    CDT_IMAGES = 3,
    CDT_SAMPLERS = 4,
    CDT_OBJECTS = 5,
};

// One control point of the single selected sampler's path under the mouse
// (index the point), or the place where a click inserts one (index the point
// after which it goes, -1 before the first).
struct PathPointCandidate
{
    SamplerPath* path = nullptr;
    int index = -1;
    b2Vec2 position{0, 0}; // world position of point index (point 0 for -1) when found
};

// The view in which a scene is edited: one document, its canvas, the edit
// method (which kind of item it works on), the interactive tools kept in a
// ControlState, the items under the mouse (hover candidates) and their
// selection, and the frame it draws. The members are defined by topic:
// EditorView.cpp (structure and life), _gestures (keys and mouse), _candidates
// and _selection, _render, _texts (status line, help ids); the transform
// tools, the inspector and the item list define theirs in their own folders.
class EditorView : public DocumentView, public GLRenderer
{
    Q_OBJECT

public:
    explicit EditorView(QWidget* parent = nullptr);
    ~EditorView() override;

    // ---- DocumentView

    QString getInspectorHeadingLabelText() override;
    bool shouldCheckAction(_viewContextAction action) override;
    bool shouldEnableAction(_viewContextAction action) override;
    void toolbarButtonTriggered(_viewContextAction action) override;
    void keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) override;
    void keyUp(Qt::Key key) override;
    void mouseMove(QMouseEvent* event) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    DocumentCanvas* getCanvas() override;
    QString getCurrentHelpContextId() override;
    void doHome() override;
    void onUndoRedo() override;
    void updateCanvas() override;
    void onScenePanned(b2Vec2 pixelDelta, b2Vec2 worldDelta) override;
    void onSceneZoomed(float oldSpan, float newSpan) override;
    void onDragZoomed() override;
    void resetLabels() override;
    void onApplicationFocusLost() override;
    // Forgets what the view held of the document it showed before.
    void setDocument(EditorDocument* document) override;

    // ---- GLRenderer

    // One frame; false when the document was busy and nothing was drawn.
    bool render() override;
    void onFocusOut() override;

    // ---- canvas and view position

    b2Vec2 getWorldMousePosition();
    void setSharedMousePosition(b2Vec2 p);
    // No redraw.
    void setViewCenter(b2Vec2 center);
    void setViewVerticalSpan(float span);
    b2Vec2 getViewCenter();
    float getViewVerticalSpan();
    int getViewVerticalSpanPixels();
    void copyViewPositionFrom(DocumentCanvas* other);
    QUndoStack* getUndoStack();
    // On monotonicMilliseconds(); the main window sets it when it activates the view.
    void setLastActivatedTime(qint64 milliseconds) { m_lastActivatedTime = milliseconds; }
    qint64 getLastActivatedTime() const { return m_lastActivatedTime; }
    bool wasPressedSoonAfterActivating() const { return m_pressedSoonAfterActivating; }
    void step() {}

    // ---- edit method

    _editMethod getEditMethod() const { return m_editMethod; }
    void setEditMethod(_editMethod method);
    // By item type code: 0 to 5 the item kinds, 6 vertices, 7 the world.
    void setEditMethod(MetaItem::type type);
    QString getEditMethodStr();
    static QString getEditMethodStr(_editMethod method);
    static MetaItem::type getMetaItemTypeFromEditMethod(_editMethod method);
    static MetaItem::type getMetaItemTypeFromEditMethod_forItemListTypeSelectionCombobox(_editMethod method);
    // The selected sampler when exactly one is selected, else null.
    MetaSampler* getSingleActiveSampler();
    void updatePropertyInspectorAfterChange();

    // ---- control state

    // The manipulating view's record when it shows this document in this
    // edit method, else this view's own.
    ControlState* getSharedControlState();
    ControlState& getOwnControlState() { return m_controlState; }
    // True exactly while no tool runs on the shared record and no job pumps events.
    bool canEditItemSelectionNow();
    bool canEditItemPropertiesNow();
    bool canUndoRedoNow();
    // Own record only: no tool, no fine or snap, no split record, no candidates.
    void clearControlState();
    // Ends the running tool without committing it.
    void abandonControlState();
    void onReopen();
    bool isClean();
    // The scene to its file (asking for a name when it has none, or with
    // saveAs); false when nothing was written. Refused onto the file of
    // another open scene; a file another writer changed since it was read or
    // written is replaced only when the window's host says so; a failed
    // write is shown in a box.
    bool save(bool saveAs);
    // The same save to path, given already (nothing when empty).
    bool saveTo(const QString& path);

    // ---- gestures (EditorView_gestures.cpp)

    bool startMovingCursor();
    bool startJointBodyChange(int which);
    bool startImageBodyChange();
    bool startSamplerBodyChange();
    void onShiftBTriggered();
    bool finishJointBodyChange(MetaBody* body);
    bool finishImageBodyChange(MetaBody* body);
    bool finishSamplerBodyChange(MetaBody* body);
    // Commits the tool of the shared record (tools/EditorView_accept.cpp).
    bool accept(bool abandonAfter);
    // Commits under way in any view (their hooks run scripts): a script
    // job's start leaves the tool being committed alone.
    static int s_acceptDepth;

    // ---- hover candidates (EditorView_candidates.cpp)

    void updateSelectionCandidate();
    void updateSelectionCandidate_Bodies();
    void updateSelectionCandidate_Fixtures();
    void updateSelectionCandidate_Vertices();
    void updateSelectionCandidate_Joints();
    void updateSelectionCandidate_Images();
    void updateSelectionCandidate_Samplers();
    void updateSelectionCandidate_Objects();
    void updateSelectionCandidate_SamplerPathPoints();
    static bool isMouseOverJoint(MetaJoint* joint, b2Vec2 point, float radius, float& distance);
    int haveCandidate();
    void clearCandidates();
    ItemSet<MetaItem>& getCandidateBodies() { return m_candidateBodies; }
    ItemSet<MetaItem>& getCandidateFixtures() { return m_candidateFixtures; }
    ItemSet<MetaItem>& getCandidateJoints() { return m_candidateJoints; }
    ItemSet<MetaItem>& getCandidateImages() { return m_candidateImages; }
    ItemSet<MetaItem>& getCandidateSamplers() { return m_candidateSamplers; }
    ItemSet<MetaItem>& getCandidateObjects() { return m_candidateObjects; }
    std::set<MetaVertex>& getCandidateVertices() { return m_candidateVertices; }
    const PathPointCandidate* getControlPointCandidate() const { return m_controlPointCandidate; }
    const PathPointCandidate* getInsertionCandidate() const { return m_insertionCandidate; }
    const metaVertexSplitInfo& getVertexSplitInfo() const { return m_vertexSplitInfo; }
    metaVertexSplitInfo& vertexSplitInfo() { return m_vertexSplitInfo; }
    void onMetaItemInvalidated(MetaItem* item);
    void onMetaVertexInvalidated(MetaVertex* vertex);
    // A script job begins: the hover state goes (and for a run, a gesture
    // whose button is down ends as Escape would end it) ...
    void holdForScriptJob(bool run);
    // ... and is found again once the job has ended (EditorView_scriptJobs.cpp).
    void resumeAfterScriptJob();

    // Items of one kind inside the view rectangle, added to the set or
    // vector (a vector in item order, as a set); the count, 0 without a
    // document.
    int getBodiesInView(std::vector<MetaBody*>& out, float margin);
    int getMetaFixturesInView(std::vector<MetaFixture*>& out);
    int getJointsInView(ItemSet<MetaJoint>& out, float margin);
    int getImagesInView(ItemSet<MetaImage>& out);
    int getBodiesInView(ItemSet<MetaItem>& out, float margin);
    int getMetaFixturesInView(ItemSet<MetaItem>& out);
    int getJointsInView(ItemSet<MetaItem>& out, float margin);
    int getImagesInView(ItemSet<MetaItem>& out);
    int getSamplersInView(ItemSet<MetaItem>& out);
    int getObjectsInView(ItemSet<MetaItem>& out);

    // ---- selection (EditorView_selection.cpp)

    // A click or rectangle turned into a selection, or the end of a body pick.
    bool doSelect();
    bool doItemSelectToggle(MetaItem* item);
    void doVertexSelectToggle(MetaVertex vertex);
    int haveSelection();
    bool canDeleteNow();
    void doDelete();
    void setSelectionDirty();

    // ---- the scene script panel (mainwindow/EditorView_script.cpp)

    // The script panel's text becomes the document's script text.
    void storeScriptText();
    QString getScriptText();
    // Compiles the document's script (the panel's text stored first).
    void updateScriptStatus();
    // Runs the compiled script; a script that is not compiled is not run.
    void runScript();
    // The panel's text changed: the document shows as unsaved.
    void onScriptTextChanged();

    // ---- rendering (EditorView_render.cpp)

    void renderScene();
    void renderOverlay();
    void renderImages();
    void renderB2Fixtures();
    void renderObjects();
    void renderSamplers();
    void renderOnscreenContextHelp();
    // The item name labels (EditorView_labels.cpp): fixed or placed.
    void renderOverlay_noPlacement();
    void renderOverlay_usePlacement();
    ItemLabels& itemLabels() { return m_itemLabels; }
    int getSelectedImagesSorted(std::vector<MetaImage*>& out);
    void setRenderingMatchingFilterFixtures(bool on);
    void setRenderingDensityRelativeFixtures(bool on);
    bool isRenderingMatchingFilterFixtures();
    bool isRenderingDensityRelativeFixtures();
    // The tool overlays: one per frame, chosen by the shared record
    // (tools/EditorView_toolOverlay.cpp, but for the measure tool's).
    void renderToolOverlay(uint32_t word);
    void renderSelectUI();
    void renderMeasureUI();
    void renderTranslateUI();
    void renderRotateUI();
    void renderScaleUI();
    b2Vec2 getPointForRestrictedAxis();

    // ---- status line (EditorView_texts.cpp)

    void updateStatusBarDisplay();
    QString getStatusBarText();

    // ---- transform tools (tools/)

    bool acceptCursor();
    bool acceptTranslate();
    bool acceptVertexList();
    b2AABB getDragSelectBounds();
    b2Vec2 getTranslatedDelta();
    b2Vec2 getRotationCenter();
    float getRotatedAngle();
    b2Vec2 getScaleCenter();
    b2Vec2 getScaledFactor();
    void doHookAfterRotate(EditorDocument* doc, _editMethod method);
    void doHookAfterScale(EditorDocument* doc, _editMethod method);
    // The after-manipulation scripts of the method's kind (type: _scriptHookManipulationType).
    void runManipulationHook(EditorDocument* doc, _editMethod method, int type);
    void updateImagesAfterLoad();
    void updateSamplersAfterLoad();
    void updateObjectsAfterLoad();
    // An arrow at the view's inner edge toward an item point outside the view.
    void renderArrowToOffScreenItem(b2Vec2 point, QColor colour);
    // The rectangle of a drag selection while the left button is held.
    void drawDragSelectRectangle(QColor colour);
    void renderErrorsThatShouldAlwaysBeVisible();
    void renderSelectUI_Cursor();
    void renderSelectUI_World();
    void renderSelectUI_Fixtures(bool drawSelected, bool drawCandidates);
    void renderSelectUI_Images();
    void renderSelectUI_Vertices();
    void renderSelectUI_VertexList();
    void renderSelectUI_Bodies();
    void renderSelectUI_Joints();
    void renderSelectUI_Samplers();
    void renderSelectUI_Objects();
    void renderTranslateUI_Bodies();
    void renderTranslateUI_Fixtures();
    void renderTranslateUI_Vertices();
    void renderTranslateUI_Joints();
    void renderTranslateUI_Images();
    void renderTranslateUI_Samplers();
    void renderTranslateUI_Objects();
    void renderRotateUI_Bodies();
    void renderRotateUI_Fixtures();
    void renderRotateUI_Vertices();
    void renderRotateUI_Joints();
    void renderRotateUI_World();
    void renderRotateUI_Images();
    void renderRotateUI_Samplers();
    void renderRotateUI_Objects();
    void renderScaleUI_Bodies();
    void renderScaleUI_Fixtures();
    void renderScaleUI_Vertices();
    void renderScaleUI_Joints();
    void renderScaleUI_Images();
    void renderScaleUI_Samplers();
    void renderScaleUI_Objects();
    void renderUI_SamplerPathPoints();

    // ---- property inspector (inspector/EditorView_ItemProperties.cpp)

    // Rebuilds the inspector tree for the selection and edit method.
    void generateItemPropertyTree();
    PropertyInspector* getPropertyInspector() { return m_propertyInspector; }
    ItemPropertiesModel* getItemPropertiesModel() { return m_itemPropertiesModel; }
    ItemPropertyTreeNode* getRootItemPropertyTreeNode();

    // ---- item list (mainwindow/EditorView_itemList.cpp)

    DocumentItemModel* getItemListModel() { return m_itemListModel; }
    ItemListProxyModel* getItemFilterProxyModel() { return m_itemFilterProxyModel; }
    int getItemListType() const { return m_itemListType; }
    // The scene tables' models (mainwindow/EditorView_sceneTables.cpp).
    CollisionFilterModel* getCollisionFilterModel() const { return m_collisionFilterModel; }
    CustomPropertiesModel* getCustomPropertiesModel() const { return m_customPropertiesModel; }
    MySortFilterProxyModel* getCustomPropertiesProxyModel() const { return m_customPropertiesProxyModel; }
    ExportedPropertiesModel* getExportedPropertiesModel() const { return m_exportedPropertiesModel; }
    void setItemFilterText(const QString& text);
    QString getItemFilterText() const { return m_itemListFilterText; }
    // Bulk changes of the document's items are bracketed by these. The item
    // trees are the document's, so the models of every editor view of the
    // document reset together; the end rebuilds the item trees and the
    // inspector trees, and the expanded rows of the window's item list are
    // kept across. Prefer changeItemsWholesale, which cannot leave one open.
    void beginModelsReset();
    void endModelsReset();
    bool areModelsResetting() const { return m_modelsResetDepth > 0; }
    // The expanded rows of the current list type, by row key, when the tree
    // view shows this view's list.
    void storeItemListExpandState(QTreeView* treeView);
    void applyItemListExpandState(QTreeView* treeView);
    // 0 bodies to 5 objects, 6 all items; each type keeps its expanded rows.
    void setItemListType(int type, QTreeView* treeView);
    void setItemFilterRecursive(bool on);
    bool isItemFilterRecursive() const { return m_recursiveFilter; }
    const QStringList& getItemListExpandState(int type) const { return m_expandStates[type]; }

    // ---- wholesale changes (EditorView_wholesale.cpp)

    // What follows a wholesale change once the models are rebuilt.
    enum WholesaleFlags {
        WC_MODELS_ONLY = 0, // the caller refreshes what else it changed
        WC_REFRESH = 1,     // onUndoRedo (titles, Save, Re-open, actions), panels, one redraw
        WC_PAUSE_DISPLAYS = 2, // work pumps events (scripts): panels neither paint nor ask rows meanwhile
    };
    // Runs work, which may add, free or reorder any of the document's items,
    // with the models of every view of the document reset around it; no model
    // is asked for data while it runs.
    void changeItemsWholesale(const std::function<void()>& work, int flags = WC_REFRESH);

private:
    // The two halves of onUndoRedo: what must run while the models are reset
    // (freeing deleted items, rebuilding engine fixtures), and what follows.
    void reconcileItemsAfterChange();
    void updateAfterItemsChanged();

public:

    // ---- item tree queries (EditorView_itemTree.cpp)

    // The document's tree of the list type; null without a document.
    MetaItemTreeNode* getRootTreeNode();
    // Child index of parent (of the root for null).
    MetaItemTreeNode* getItemUnderParent(MetaItemTreeNode* parent, int index);
    MetaItemTreeNode* getParentOfItem(MetaItemTreeNode* node);
    int getSiblingIndexOfItem(MetaItemTreeNode* node);
    QString getNameForItem(MetaItem* item);
    // The item's ID in the document, for every kind.
    unsigned long getIdForItem(MetaItem* item);
    QIcon getIconForItem(MetaItem* item);
    bool isItemSelected(MetaItem* item);

    // ---- copy, paste and duplicate (EditorView_clipboard.cpp)

    // No tool running, an edit method of an item kind but joints, a selection.
    bool canCopyNow();
    QString getTextForCopyAction();
    // The kind of the clipboard's text; count gets the number of its items
    // (unchanged for CDT_NONE) and value, when given, the parsed text.
    int getClipboardDataType(int& count, Json::Value* value = nullptr);
    bool canPasteNow(Json::Value* value = nullptr);
    QString getTextForPasteAction();

    // ---- inspector cells, dropped images, file names (EditorView_inspectorSlots.cpp)

    // The combo boxes' index is the type or filter for the selection; true.
    bool doBodyTypeChange(int type);
    bool doShapeTypeChange(int type);
    bool doPathTypeChange(int type);
    bool doImageFilterChange(int filter);
    // Rebuilds the edges of the selected samplers now; true.
    bool doSamplerAutoUpdateClicked();
    // Ask for a file and set it on the selection; false while a tool runs,
    // when cancelled, for a missing file (images, objects) or a wrong suffix.
    bool doImageFileChange();
    bool doObjectFileChange();
    bool doSamplerFileChange();
    // Renames the items; an invalid name gets a warning box and false.
    bool doItemNameChange(ItemSet<MetaItem> items, QString name);
    // Asks for a colour starting at valueText ("r,g,b,a"; white when it is
    // no colour); false while a tool runs, when cancelled, and for a set
    // colour confirmed unchanged; else the answer in newValueText.
    bool startColorEdit(const QString& valueText, QString& newValueText);
    // Adds an image per image file at the drop pixel (widget coordinates, y
    // downward), in one undo step; the size of images afterwards.
    int openImageFiles(QStringList files, Vector2i dropPixel, std::vector<MetaImage*>& images);
    // The names the save and export commands ask for; empty when cancelled.
    QString getSaveSceneFilename(bool forceSaveAs);
    QString getSaveACopyFilename();
    QString getRawInfoFilename(bool quickSave);
    QString getDumpFilename();
    QString getSamplerOutputFolder();

    // ---- tooltips and menus

    // Restarts the hover tooltip delay (EditorView_tooltips.cpp).
    void startTooltipTimer();
    QTimer& tooltipTimer() { return m_tooltipTimer; }
    // Shows, changes or hides the tooltip for the hover candidates at once.
    void updateTooltip();
    void updateTooltip_Bodies();
    void updateTooltip_Fixtures();
    void updateTooltip_Vertices();
    void updateTooltip_Joints();
    void updateTooltip_Images();
    void updateTooltip_Samplers();
    void updateTooltip_Objects();
    // At the cursor: the item's info text and custom properties (nothing while
    // fixtures are drawn in the matching-filter mode), or a vertex's text.
    void showTooltip(MetaItem* item);
    void showTooltip_Vertex(MetaVertex vertex);
    // The info texts (views/itemInfoTexts.h) of the view's document.
    QString getTooltipText(MetaItem* item);
    QString getTooltipText_Vertex(MetaVertex vertex);
    QString getCustomPropertyTooltipText(MetaItem* item);
    // The menus of a right click (EditorView_menus.cpp): over items the item
    // menu, else the custom actions.
    void doContextMenu();
    void doCustomContextMenu();
    // Fill a menu with one check entry per item (submenus as the flag says).
    void setupContextMenu(QMenu& menu);
    void setupContextMenu_Bodies(QMenu& menu, ItemSet<MetaItem>& bodies, bool checkable, bool submenus);
    void setupContextMenu_Bodies(QMenu& menu, std::vector<MetaItem*>& bodies, bool checkable, bool submenus);
    void setupContextMenu_Joints(QMenu& menu, ItemSet<MetaItem>& joints, bool checkable, bool submenus);
    void setupContextMenu_Fixtures(QMenu& menu, ItemSet<MetaItem>& fixtures, bool checkable, bool submenus);
    void setupContextMenu_Vertices(QMenu& menu, std::set<MetaVertex>& vertices, bool checkable, bool submenus);
    void setupContextMenu_VertexList(QMenu& menu, std::set<MetaVertex>& vertices, bool checkable, bool submenus);
    void setupContextMenu_Images(QMenu& menu, ItemSet<MetaItem>& images, bool checkable);
    void setupContextMenu_Samplers(QMenu& menu, ItemSet<MetaItem>& samplers, bool checkable);
    void setupContextMenu_Objects(QMenu& menu, ItemSet<MetaItem>& objects, bool checkable);
    // The entries of the menu being shown, submenus' included.
    const std::vector<QAction*>& contextMenuActions() const { return m_contextMenuActions; }
    // An entry was hovered or toggled: its tooltip, or the selection made to match it.
    void selectActionHovered(ItemSelectAction* action);
    void selectActionToggled(ItemSelectAction* action);

signals:
    void openPlayerView(EditorView* view);
    // A context menu is about to be shown (for those who watch the view).
    void contextMenuShowing(QMenu* menu);

public slots:
    void doCopy();
    void doPaste();
    void doDuplicate();
    void doSelectAll();
    void doDeselectAll();
    void changeSelectionStatusOfItems(ItemSet<MetaItem>& items, bool select);
    void doJointBodyAChange();
    void doJointBodyBChange();
    void doImageBodyChange();
    void doSamplerBodyChange();
    void on_togglePanelButton_clicked();
    void on_openPlayerButton_clicked();
    void onTooltipTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // This view's part of a document-wide models reset.
    void beginOwnModelsReset();
    void endOwnModelsReset();
    // This view and the other editor views of its document.
    std::vector<EditorView*> viewsSharingItems();
    void updateTooltipOfItems(ItemSet<MetaItem>& candidates, const QString& heading);
    // row 0 images, 1 objects, 2 samplers.
    bool changeFileOfSelected(int row);
    // The name a save or export command asks for, completed with suffix
    // (".json") when it has none; with unused, the name offered is one that
    // no file has yet.
    QString askSaveFileName(const QString& remembered, const QString& preference, const char* suffix,
                            const QString& title, const QString& filter, bool unused = false);
    ItemSelectMenu* newContextSubmenu();
    void addContextEntry(QMenu& menu, MetaItem* item, int kind, bool checkable);
    // Deletes the entries and submenus and forgets the hovered entry.
    void clearContextMenu();
    // The hovered menu entry of an item (or a fixture's vertex) about to go.
    void forgetHoveredMenuEntry(MetaItem* item);
    // A text that looks like a clipboard value but is refused gets a WARNING.
    void warnOfRefusedClipboard();
    void updateTogglePanelButton();
    // Leader lines and boxes of the label records.
    void renderLabels();
    // Made and deleted by the folders that own the model types.
    void createItemListModels();
    void deleteItemListModels();
    void createItemPropertiesModel();
    void deleteItemPropertiesModel();
    void createSceneTableModels();
    void deleteSceneTableModels();
    // After a key or move that changed the tool or the method.
    void refreshAfterToolChange();
    // The view becomes the main window's manipulating view.
    void becomeManipulating();
    // startPoint and currentPoint of the record at the mouse.
    void restartAtMouse(ControlState* state);
    float pixelsToWorld(float pixels);
    void keyDownForTool(Qt::Key key, uint32_t old, bool& refresh);
    bool startBodyPick(uint32_t pickWord, int selectedCount);
    // Applies a finished pick to the selection of the kind's method.
    bool finishBodyPick(bool matches, _editMethod kindMethod, const std::function<void(ItemSet<MetaItem>&)>& apply);

    Ui::EditorView* m_ui;
    _editMethod m_editMethod = EM_BODY;
    ControlState m_controlState;
    qint64 m_lastActivatedTime;
    bool m_pressedSoonAfterActivating = false;
    std::vector<QAction*> m_contextMenuActions; // owned; deleted when the menu closes
    std::vector<QMenu*> m_contextSubmenus;      // likewise
    ItemListProxyModel* m_itemFilterProxyModel = nullptr;
    DocumentItemModel* m_itemListModel = nullptr;
    InspectorHost* m_inspectorHost = nullptr;
    PropertyInspector* m_propertyInspector = nullptr;
    ItemPropertiesModel* m_itemPropertiesModel = nullptr; // the inspector's
    CollisionFilterModel* m_collisionFilterModel = nullptr;
    CustomPropertiesModel* m_customPropertiesModel = nullptr;
    MySortFilterProxyModel* m_customPropertiesProxyModel = nullptr;
    ExportedPropertiesModel* m_exportedPropertiesModel = nullptr;
    int m_itemListType = 0;
    bool m_recursiveFilter = false;
    QTimer m_tooltipTimer;
    QString m_itemListFilterText;
    QStringList m_expandStates[7];
    int m_modelsResetDepth = 0; // beginModelsReset calls of the document not yet ended

    ItemSet<MetaItem> m_candidateBodies;
    ItemSet<MetaItem> m_candidateFixtures;
    ItemSet<MetaItem> m_candidateJoints;
    std::set<MetaVertex> m_candidateVertices;
    ItemSet<MetaItem> m_candidateImages;
    ItemSet<MetaItem> m_candidateSamplers;
    ItemSet<MetaItem> m_candidateObjects;
    PathPointCandidate* m_controlPointCandidate = nullptr;
    PathPointCandidate* m_insertionCandidate = nullptr;
    metaVertexSplitInfo m_vertexSplitInfo;
    ItemLabels m_itemLabels;
};


#endif
