#ifndef EDITORVIEW_H
#define EDITORVIEW_H

#include "document/editTypes.h"
#include "items/MetaFixture.h"
#include "items/MetaItem.h"
#include "items/MetaVertex.h"
#include "views/ControlState.h"
#include "views/DocumentView.h"
#include "views/GLCanvas.h"

#include <QTimer>

#include <functional>

#include <set>
#include <vector>

namespace Ui {
class EditorView;
}
class DocumentCanvas;
class DocumentItemModel;
class ItemFilterProxyModel;
class ItemPropertiesModel;
class ItemPropertyTreeNode;
class MetaBody;
class MetaImage;
class MetaJoint;
class MetaObject;
class MetaSampler;
class QMenu;
class QTreeView;
class QUndoStack;
class SamplerPath;

// The fixture whose filter bits are under the mouse in the collision
// bitplane table, or null: the matching-filter drawing takes it as its
// reference before any other.
extern MetaFixture* g_candidateFixtureFromCollisionFilterTable;

// Milliseconds on a clock that only moves forward, shared by every view:
// times compared across events (activation, presses) come from it.
qint64 monotonicMilliseconds();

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
    void keyDown(Qt::Key key) override;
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
    // saveAs); false when nothing was written.
    bool save(bool saveAs);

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
    std::set<MetaItem*>& getCandidateBodies() { return m_candidateBodies; }
    std::set<MetaItem*>& getCandidateFixtures() { return m_candidateFixtures; }
    std::set<MetaItem*>& getCandidateJoints() { return m_candidateJoints; }
    std::set<MetaItem*>& getCandidateImages() { return m_candidateImages; }
    std::set<MetaItem*>& getCandidateSamplers() { return m_candidateSamplers; }
    std::set<MetaItem*>& getCandidateObjects() { return m_candidateObjects; }
    std::set<MetaVertex>& getCandidateVertices() { return m_candidateVertices; }
    const PathPointCandidate* getControlPointCandidate() const { return m_controlPointCandidate; }
    const PathPointCandidate* getInsertionCandidate() const { return m_insertionCandidate; }
    const metaVertexSplitInfo& getVertexSplitInfo() const { return m_vertexSplitInfo; }
    metaVertexSplitInfo& vertexSplitInfo() { return m_vertexSplitInfo; }
    void onMetaItemInvalidated(MetaItem* item);
    void onMetaVertexInvalidated(MetaVertex* vertex);

    // Items of one kind inside the view rectangle, added to the set; the
    // set's size, 0 without a document.
    int getBodiesInView(std::set<MetaBody*>& out, float margin);
    int getMetaFixturesInView(std::set<MetaFixture*>& out);
    int getJointsInView(std::set<MetaJoint*>& out, float margin);
    int getImagesInView(std::set<MetaImage*>& out);
    int getBodiesInView(std::set<MetaItem*>& out, float margin);
    int getMetaFixturesInView(std::set<MetaItem*>& out);
    int getJointsInView(std::set<MetaItem*>& out, float margin);
    int getImagesInView(std::set<MetaItem*>& out);
    int getSamplersInView(std::set<MetaItem*>& out);
    int getObjectsInView(std::set<MetaItem*>& out);

    // ---- selection (EditorView_selection.cpp)

    // A click or rectangle turned into a selection, or the end of a body pick.
    bool doSelect();
    bool doItemSelectToggle(MetaItem* item);
    void doVertexSelectToggle(MetaVertex vertex);
    int haveSelection();
    bool canDeleteNow();
    void doDelete();
    void setSelectionDirty();

    // ---- rendering (EditorView_render.cpp)

    void renderScene();
    void renderOverlay();
    void renderImages();
    void renderB2Fixtures();
    void renderObjects();
    void renderSamplers();
    void renderOnscreenContextHelp();
    void renderOverlay_noPlacement() {}
    int getSelectedImagesSorted(std::vector<MetaImage*>& out);
    void setRenderingMatchingFilterFixtures(bool on);
    void setRenderingDensityRelativeFixtures(bool on);
    bool isRenderingMatchingFilterFixtures();
    bool isRenderingDensityRelativeFixtures();
    // The tool overlays: one per frame, chosen by the shared record.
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
    void updateImagesAfterLoad();
    void updateObjectsAfterLoad();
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
    ItemPropertiesModel* getItemPropertiesModel() { return m_itemPropertiesModel; }
    ItemPropertyTreeNode* getItemPropertyTreeRoot() { return m_itemPropertyTreeRoot; }

    // ---- item list (mainwindow/EditorView_itemList.cpp)

    DocumentItemModel* getItemListModel() { return m_itemListModel; }
    ItemFilterProxyModel* getItemFilterProxyModel() { return m_itemFilterProxyModel; }
    int getItemListType() const { return m_itemListType; }
    // The list type (0 bodies ... 5 objects, 6 all) shown in tree.
    void setItemListType(int type, QTreeView* tree);
    void setItemFilterText(const QString& text);
    QString getItemFilterText() const { return m_itemListFilterText; }
    void setItemFilterRecursive(bool recursive);
    bool isItemFilterRecursive() const { return m_recursiveFilter; }
    // Bulk changes of the document's items are bracketed by these.
    void beginModelsReset();
    void endModelsReset();

    // ---- tooltips and menus

    // Restarts the hover tooltip delay.
    void startTooltipTimer();
    QTimer& tooltipTimer() { return m_tooltipTimer; }
    void updateTooltip() {}
    // The menus of a right click: over items the item menu, else the custom actions.
    void doContextMenu();
    void doCustomContextMenu();

signals:
    void openPlayerView(EditorView* view);
    // A context menu is about to be shown (for those who watch the view).
    void contextMenuShowing(QMenu* menu);

public slots:
    void doSelectAll();
    void doDeselectAll();
    void changeSelectionStatusOfItems(std::set<MetaItem*>& items, bool select);
    void doJointBodyAChange();
    void doJointBodyBChange();
    void doImageBodyChange();
    void doSamplerBodyChange();
    void on_togglePanelButton_clicked();
    void on_openPlayerButton_clicked();
    void onTooltipTimer() {}

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateTogglePanelButton();
    // Made and deleted by the folders that own the model types.
    void createItemListModels();
    void deleteItemListModels();
    void createItemPropertiesModel();
    void deleteItemPropertiesModel();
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
    bool finishBodyPick(bool matches, _editMethod kindMethod, const std::function<void(std::set<MetaItem*>&)>& apply);

    Ui::EditorView* m_ui;
    _editMethod m_editMethod = EM_BODY;
    ControlState m_controlState;
    qint64 m_lastActivatedTime;
    bool m_pressedSoonAfterActivating = false;
    std::vector<MetaItem*> m_contextMenuItems;
    ItemFilterProxyModel* m_itemFilterProxyModel = nullptr;
    DocumentItemModel* m_itemListModel = nullptr;
    ItemPropertiesModel* m_itemPropertiesModel = nullptr;
    int m_itemListType = 0;
    bool m_recursiveFilter = false;
    QTimer m_tooltipTimer;
    QString m_itemListFilterText;
    QStringList m_expandStates[7];
    ItemPropertyTreeNode* m_itemPropertyTreeRoot = nullptr;
    int m_modelsResetDepth = 0; // beginModelsReset calls not yet ended

    std::set<MetaItem*> m_candidateBodies;
    std::set<MetaItem*> m_candidateFixtures;
    std::set<MetaItem*> m_candidateJoints;
    std::set<MetaVertex> m_candidateVertices;
    std::set<MetaItem*> m_candidateImages;
    std::set<MetaItem*> m_candidateSamplers;
    std::set<MetaItem*> m_candidateObjects;
    PathPointCandidate* m_controlPointCandidate = nullptr;
    PathPointCandidate* m_insertionCandidate = nullptr;
    metaVertexSplitInfo m_vertexSplitInfo;
};

#endif
