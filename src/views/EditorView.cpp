/*
 * Runs the life of an editing view: setup and teardown, changes of document and edit method, undo,
 * saving and closing. Views with the same document and edit method work on one ControlState, that
 * of the manipulating view; a non-zero word in it means a running tool, and method changes and
 * toolbar actions are refused meanwhile. A method change, an undo and a reopen do their work
 * inside changeItemsWholesale, then find the hover candidates again and have the ViewHost refresh
 * what the windows show.
 */
#include "views/EditorView.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/fileStamp.h"
#include "app/process.h"
#include "app/sameFile.h"
#include "document/EditorDocument.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/TextureManager.h"
#include "serialization/saveSceneKeepingBackup.h"
#include "serialization/sceneFileMessages.h"
#include "serialization/sceneFiles.h"
#include "views/DocumentCanvas.h"
#include "views/ViewHost.h"
#include "views/sceneFileTargets.h"
#include "ui_EditorView.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutexLocker>
#include <QUndoStack>

MetaFixture* g_candidateFixtureFromCollisionFilterTable = nullptr;
int EditorView::s_acceptDepth = 0;

qint64 monotonicMilliseconds()
{
    // The clock starts at the first call, which returns about 0, so only differences between two
    // readings mean anything. A view's own m_time starts with that view and cannot be compared
    // with another's.
    static QElapsedTimer s_clock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
    return s_clock.elapsed();
}

EditorView::EditorView(QWidget* parent)
    : DocumentView(parent),
      m_ui(new Ui::EditorView)
{
    // Creates the canvas and the panels, so nothing may touch m_ui's widgets before it.
    m_ui->setupUi(this);
    m_ui->buttonsPanel->hide();
    m_ui->togglePanelButtonBase->hide();
    m_ui->canvas->m_renderer = this;
    m_ui->canvas->setCanvasType(DCT_EDITOR);

    m_lastActivatedTime = monotonicMilliseconds();
    m_pressedSoonAfterActivating = false;
    m_editMethod = EM_BODY;

    clearControlState();
    // These three come from the settings; clearControlState does not assign them, so it can run
    // first here and again at each change of document.
    m_controlState.showItemNames = g_showAllItemNamesInScene;
    m_controlState.showRuler = g_showRuler;
    m_controlState.snapMode = g_translationSnapMode;

    createItemListModels();
    createItemPropertiesModel();
    createSceneTableModels();

    // Repeating: a tick while a button is held tries again one delay later.
    m_tooltipTimer.setSingleShot(false);
    connect(&m_tooltipTimer, &QTimer::timeout, this, &EditorView::onTooltipTimer);
}

EditorView::~EditorView()
{
    g_log.log(LL_DEBUG, "Destroying editor view");
    // The candidates go while the models and the form still exist; the models are then deleted in
    // the reverse order of their making.
    clearCandidates();
    deleteSceneTableModels();
    deleteItemPropertiesModel();
    deleteItemListModels();
    // Frees only the struct of pointers: the widgets, canvas included, are children of the view
    // and are deleted later by QWidget's destructor.
    delete m_ui;
}

// ---- form and widget events

void EditorView::on_openPlayerButton_clicked()
{
    emit openPlayerView(this);
}

void EditorView::on_togglePanelButton_clicked()
{
    m_ui->buttonsPanel->setVisible(m_ui->buttonsPanel->isHidden());
    updateTogglePanelButton();
}

void EditorView::updateTogglePanelButton()
{
    // isVisible is also false while the view itself is not shown, which is why showEvent sets the
    // arrow again.
    m_ui->togglePanelButton->setArrowType(m_ui->buttonsPanel->isVisible() ? Qt::LeftArrow : Qt::RightArrow);
}

void EditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTogglePanelButton();
}

void EditorView::resizeEvent(QResizeEvent* event)
{
    DocumentView::resizeEvent(event);
    resetLabels();
}

void EditorView::leaveEvent(QEvent*)
{
    clearCandidates();
    viewHost().redrawAllViews(m_document);
    // The timer repeats, so it would go on ticking with the mouse outside unless stopped.
    m_tooltipTimer.stop();
}

void EditorView::onApplicationFocusLost()
{
    m_tooltipTimer.stop();
}

void EditorView::onFocusOut()
{
    m_tooltipTimer.stop();
}

void EditorView::contextMenuEvent(QContextMenuEvent*)
{
    // Context menus come from the mouse release.
}

void EditorView::setDocument(EditorDocument* document)
{
    if (document == m_document)
        return;
    // The document before may be gone already.
    viewHost().forgetView(this);
    DocumentView::setDocument(document);
    // The candidates and the split record belong to the former document's items; they are dropped
    // after the pointer has changed and before the inspector tree is built for the new document.
    clearControlState();
    generateItemPropertyTree();
}

// ---- canvas and view position

DocumentCanvas* EditorView::getCanvas()
{
    return m_ui->canvas;
}

void EditorView::updateCanvas()
{
    m_ui->canvas->requestFrame();
}

b2Vec2 EditorView::getWorldMousePosition()
{
    return m_ui->canvas->m_mouseWorldPos;
}

void EditorView::setSharedMousePosition(b2Vec2 p)
{
    // The record may be another view's: with a tool running there on the same document and method,
    // this moves that tool's current point.
    getSharedControlState()->currentPoint = p;
}

void EditorView::setViewCenter(b2Vec2 center)
{
    m_ui->canvas->setViewCenter(center);
    // A resting mouse lies over another world point once the view has moved, and no mouse event
    // comes to tell of it.
    m_ui->canvas->updateMouseWorldPosition();
}

void EditorView::setViewVerticalSpan(float span)
{
    m_ui->canvas->setViewVerticalSpan(span);
    m_ui->canvas->updateMouseWorldPosition();
}

b2Vec2 EditorView::getViewCenter()
{
    return m_ui->canvas->m_viewCenter;
}

float EditorView::getViewVerticalSpan()
{
    return m_ui->canvas->m_viewVerticalSpan;
}

int EditorView::getViewVerticalSpanPixels()
{
    return m_ui->canvas->height();
}

void EditorView::copyViewPositionFrom(DocumentCanvas* other)
{
    m_ui->canvas->m_viewCenter = other->m_viewCenter;
    m_ui->canvas->m_viewVerticalSpan = other->m_viewVerticalSpan;
}

QUndoStack* EditorView::getUndoStack()
{
    return m_document ? m_document->getUndoStack() : nullptr;
}

void EditorView::onScenePanned(b2Vec2 pixelDelta, b2Vec2)
{
    // The placed labels travel with the scene; the world is not stepped.
    m_itemLabels.onScenePanned(pixelDelta);
    updateCanvas();
}

void EditorView::onSceneZoomed(float, float)
{
    // A zoom changes the pixel distances between items, so the labels are placed anew and not just
    // shifted as after a pan.
    resetLabels();
}

void EditorView::onDragZoomed()
{
    // The zoom can bring other items under the mouse.
    updateSelectionCandidate();
    resetLabels();
}

void EditorView::resetLabels()
{
    m_itemLabels.resetLabels();
}

// ---- edit method

namespace {

// One edit method: its word, the kind of item it edits, and the kind the item list's type
// selection shows for it, which is MIT_NONE for vertices and the world.
struct EditMethodRow
{
    const char* word;
    MetaItem::type itemType;
    MetaItem::type listType;
};

// Indexed by the value of _editMethod, so the rows must keep the order of that enum; a new method
// needs a row here and a new upper bound in isEditMethod.
const EditMethodRow s_editMethods[8] = {
    {"BODY", MetaItem::MIT_BODY, MetaItem::MIT_BODY},
    {"FIXTURE", MetaItem::MIT_FIXTURE, MetaItem::MIT_FIXTURE},
    {"VERTEX", MetaItem::MIT_VERTEX, MetaItem::MIT_NONE},
    {"JOINT", MetaItem::MIT_JOINT, MetaItem::MIT_JOINT},
    {"WORLD", MetaItem::MIT_WORLD, MetaItem::MIT_NONE},
    {"IMAGE", MetaItem::MIT_IMAGE, MetaItem::MIT_IMAGE},
    {"SAMPLER", MetaItem::MIT_SAMPLER, MetaItem::MIT_SAMPLER},
    {"OBJECT", MetaItem::MIT_OBJECT, MetaItem::MIT_OBJECT},
};

// Guards the table index: a value outside the enum yields an empty word or MIT_NONE instead of a
// read past the rows.
bool isEditMethod(int method)
{
    return method >= EM_BODY && method <= EM_OBJECT;
}

} // namespace

QString EditorView::getEditMethodStr(_editMethod method)
{
    return isEditMethod(method) ? QString::fromLatin1(s_editMethods[method].word) : QString();
}

QString EditorView::getEditMethodStr()
{
    return getEditMethodStr(m_editMethod);
}

MetaItem::type EditorView::getMetaItemTypeFromEditMethod(_editMethod method)
{
    return isEditMethod(method) ? s_editMethods[method].itemType : MetaItem::MIT_NONE;
}

MetaItem::type EditorView::getMetaItemTypeFromEditMethod_forItemListTypeSelectionCombobox(_editMethod method)
{
    return isEditMethod(method) ? s_editMethods[method].listType : MetaItem::MIT_NONE;
}

void EditorView::setEditMethod(MetaItem::type type)
{
    // Searched, not indexed, because type codes and methods are numbered differently: vertices are
    // type 6 but stand in row 2. A type without a row leaves the method as it is.
    for (int m = EM_BODY; m <= EM_OBJECT; m++) {
        if (s_editMethods[m].itemType == type) {
            setEditMethod(_editMethod(m));
            return;
        }
    }
}

void EditorView::setEditMethod(_editMethod method)
{
    if (method == m_editMethod)
        return;
    // Asked before m_editMethod changes, since the method helps to decide which record is the
    // shared one. While a tool runs the call does nothing.
    if (getSharedControlState()->word)
        return;
    ViewHost& host = viewHost();
    // The inspector tree is the edit method's.
    changeItemsWholesale([&] { m_editMethod = method; }, WC_MODELS_ONLY);
    host.updateAllToolbarStatusFromActiveSubwindow();
    // Candidates are found by the new method's kind, so this follows the change, and the tooltip
    // follows the candidates.
    updateSelectionCandidate();
    updateTooltip();

    host.redrawAllViews(nullptr);
    updateStatusBarDisplay();
    host.updatePersistentEditorCells();
    host.updateInspectorDataChanged();
    updatePropertyInspectorAfterChange();
    resetLabels();
}

MetaSampler* EditorView::getSingleActiveSampler()
{
    if (!m_document || m_document->getSelectedSamplerCount() != 1)
        return nullptr;
    // The count of exactly one, checked above, is what makes it valid to dereference begin().
    return qobject_cast<MetaSampler*>(*m_document->getSelectedItems(MetaItem::MIT_SAMPLER).begin());
}

void EditorView::updatePropertyInspectorAfterChange()
{
    if (m_editMethod == EM_FIXTURE || m_editMethod == EM_SAMPLER)
        viewHost().expandAllItemProperties();
}

// ---- actions

bool EditorView::shouldCheckAction(_viewContextAction action)
{
    // Action codes 0 to 7 equal the method values, so the two compare directly.
    return action >= VCA_EDIT_METHOD_FIRST && action <= VCA_EDIT_METHOD_LAST && int(action) == int(m_editMethod);
}

// A running tool disables everything. Otherwise the current method's own action is disabled, as it
// is already checked: with method 2, action 2 is off and action 5 is on. Re-open needs a document
// that has a file, and the remaining codes, 8 to 17, are on.
bool EditorView::shouldEnableAction(_viewContextAction action)
{
    if (getSharedControlState()->word)
        return false;
    if (action >= VCA_EDIT_METHOD_FIRST && action <= VCA_EDIT_METHOD_LAST)
        return int(action) != int(m_editMethod);
    if (action == VCA_REOPEN_SCENE)
        return m_document && !m_document->getRealFilename().isEmpty();
    return action > VCA_EDIT_METHOD_LAST && action <= VCA_UNUSED;
}

void EditorView::toolbarButtonTriggered(_viewContextAction action)
{
    if (getSharedControlState()->word)
        return;
    // Codes above 7 are ignored here.
    if (action >= VCA_EDIT_METHOD_FIRST && action <= VCA_EDIT_METHOD_LAST)
        setEditMethod(_editMethod(int(action)));
}

// ---- control state

ControlState* EditorView::getSharedControlState()
{
    EditorView* manipulating = viewHost().manipulatingView();
    if (manipulating && manipulating->m_document == m_document && manipulating->m_editMethod == m_editMethod)
        return &manipulating->m_controlState;
    return &m_controlState;
}

bool EditorView::canEditItemSelectionNow()
{
    // A job that pumps events holds the document: nothing may change it then.
    return getSharedControlState()->word == 0 && !g_insideProcessGUIEvents;
}

bool EditorView::canEditItemPropertiesNow()
{
    return getSharedControlState()->word == 0 && !g_insideProcessGUIEvents;
}

bool EditorView::canUndoRedoNow()
{
    return getSharedControlState()->word == 0 && !g_insideProcessGUIEvents;
}

void EditorView::clearControlState()
{
    // Only this view's record is reset, even if another view's is the shared one; who is
    // manipulating stays as it is.
    m_controlState.word = 0;
    m_controlState.fine = false;
    m_controlState.snap = false;
    m_vertexSplitInfo = metaVertexSplitInfo();
    m_vertexSplitInfo.segmentIndex = 0;
    clearCandidates();
    setSelectionDirty();
}

void EditorView::becomeManipulating()
{
    viewHost().setManipulatingView(this);
}

void EditorView::abandonControlState()
{
    // Fetched before the manipulating view is cleared: afterwards the call would return this
    // view's own record, and the tool's word in the other view's record would stay set.
    ControlState* shared = getSharedControlState();
    shared->snap = false;
    shared->fine = false;
    ViewHost& host = viewHost();
    host.setManipulatingView(nullptr);
    shared->word = 0;

    setSelectionDirty();
    host.setContextHelpId(getCurrentHelpContextId());
    host.updateItemListDataChanged();
    host.updateInspectorDataChanged();
    host.redrawAllViews(m_document);
    updateStatusBarDisplay();
    host.updateEditorButtonsFromEditorView(this);
}

// ---- undo, reload, saving and closing

void EditorView::onUndoRedo()
{
    // Freeing deleted objects changes the items the panels show.
    changeItemsWholesale([&] { reconcileItemsAfterChange(); }, WC_MODELS_ONLY);
    // Waits until the models are whole again, because the panels refreshed here may ask them for
    // rows.
    updateAfterItemsChanged();
}

void EditorView::reconcileItemsAfterChange()
{
    g_log.log(LL_DEBUG, "onUndoRedo");
    // Keeps the view from rendering or stepping while its items are freed and rebuilt. The mutex
    // is recursive, so a caller on this thread may hold it already.
    QMutexLocker locker(m_viewMutex);
    updateImagesAfterLoad();
    if (m_document) {
        // Textures can only be deleted with a context of the document's share group current;
        // without a usable canvas this step is skipped and the rest still runs.
        if (DocumentView::makeContextOfDocumentCurrent(m_document))
            m_document->getTextureManager()->clearDeletedTextures();
        // Deleted objects go first, so that the fixtures are rebuilt from what is left.
        m_document->clearDeletedObjects();
        m_document->reconstructB2Fixtures();
    }
    setSelectionDirty();
    updateObjectsAfterLoad();
}

void EditorView::updateAfterItemsChanged()
{
    ViewHost& host = viewHost();
    updateSelectionCandidate();

    host.updateCopyPasteAvailability();
    host.updateSaveActionEnableState();
    host.updateWindowTitles(m_document);
    if (m_document) {
        m_document->setAllMetaImageVertsDirty();
        m_document->setAllMetaSamplerVertsDirty();
        m_document->setAllMetaObjectVertsDirty();
    }
    host.updatePersistentEditorCells();
    updatePropertyInspectorAfterChange();
    resetLabels();
}

void EditorView::onReopen()
{
    QMutexLocker locker(m_viewMutex);
    changeItemsWholesale(
        [&] {
            updateImagesAfterLoad();
            updateObjectsAfterLoad();
            // Cleared while the models are still reset: the candidates and the running tool refer
            // to the scene as it was before the reopen.
            clearControlState();
        },
        WC_MODELS_ONLY);
    ViewHost& host = viewHost();
    host.updateItemListDataChanged();
    host.updateInspectorDataChanged();
    updateSelectionCandidate();
    host.redrawAllViews(m_document);
    host.updateEditorButtonsFromEditorView(this);
}

bool EditorView::isClean()
{
    QMutexLocker locker(m_viewMutex);
    // A view without a document counts as clean.
    return !m_document || m_document->isClean();
}

bool EditorView::save(bool saveAs)
{
    // Without a document no name is asked for; a cancelled question gives an empty path, which
    // saveTo turns into false.
    return m_document && saveTo(getSaveSceneFilename(saveAs));
}

bool EditorView::saveTo(const QString& path)
{
    if (!m_document)
        return false;
    QWidget* parent = viewHost().dialogParent() ? viewHost().dialogParent() : this;
    if (path.isEmpty() || refusedAsOtherScenesFile(parent, m_document, path))
        return false;
    // Another program or window wrote the scene's file since kelp read or
    // wrote it: its version is replaced only when the user says so.
    if (namesSameFile(path, m_document->getRealFilename()) && fileChangedSince(path, m_document->fileStamp())
        && !viewHost().mayReplaceChangedFile(path))
        return false;
    // Remembered only for a new path, as after Save As or the first save: /a/x.json gives /a. This
    // happens before the write, so it holds even if the write fails.
    if (path != m_document->getRealFilename())
        g_lastUsedSaveSceneFileDirectory = QFileInfo(path).path();
    QString failure;
    // On failure the method returns before the steps below, so the document keeps its name, its
    // file stamp and its unsaved state.
    if (!saveSceneKeepingBackup(m_document, path, &failure)) {
        showWriteFailure(tr("Scene not saved"), path, failure);
        return false;
    }
    m_document->setFilename(path);
    // Taken after the write; otherwise the next save would mistake this one for a change by
    // another program.
    m_document->rememberFileStamp();
    m_document->setClean();
    // Comes last because the titles and the Save action show the new name and the clean state.
    viewHost().updateWindowTitles(m_document);
    viewHost().updateSaveActionEnableState();
    return true;
}

void EditorView::closeEvent(QCloseEvent* event)
{
    // A frame being drawn, or events pumped inside a long task, hold views open.
    if (!g_enableClosingOfEditorViews) {
        event->ignore();
        return;
    }
    ViewHost& host = viewHost();
    // An edit still open in a panel may change the document, so it is finished before unsaved
    // changes are looked for. If it cannot be finished, the view stays open.
    if (!g_allowViewsToCloseWithNoChecks && !host.finishOpenEdits()) {
        event->ignore();
        return;
    }
    QMutexLocker locker(m_viewMutex);
    // Only the last editor view of a document asks; with two open, the first closes without a
    // question because the other still holds the changes.
    if (m_document && !g_allowViewsToCloseWithNoChecks && host.getNumberOfEditorViewsOpenForDocument(m_document) == 1
        && m_document->hasUnsavedChanges()) {
        QWidget* parent = host.dialogParent() ? host.dialogParent() : this;
        QMessageBox box(QMessageBox::Warning, tr("Unsaved document"),
                        tr("Save changes to '%1' before closing?").arg(getDocumentShortName()),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
        // Pressing Enter by reflex keeps the view open.
        box.setDefaultButton(QMessageBox::Cancel);
        const int answer = box.exec();
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        // A save that fails or is cancelled keeps the view open, so the changes are not lost.
        // Discard falls through to the closing below.
        if (answer == QMessageBox::Save && !save(false)) {
            event->ignore();
            return;
        }
    }
    // The last view's canvas is still open here: whoever deletes the document
    // on this signal frees its textures in this canvas's context.
    event->accept();
    // The locker still holds m_viewMutex during this signal, and the destructor deletes that
    // mutex, so a receiver must put off deleting the view until this event has returned.
    emit documentViewClosing(this);
}

// ---- after a load

void EditorView::updateImagesAfterLoad()
{
    if (!m_document)
        return;
    // Made current once before the loop, so that GL work done for the images lands in this
    // canvas's context.
    getCanvas()->makeCurrent();
    for (int i = 0; i < m_document->getImageCount(); i++)
        m_document->getImageN(i)->updateAfterLoad(true);
}

void EditorView::updateSamplersAfterLoad()
{
    g_log.log(LL_DEBUG, QStringLiteral("EditorView::updateSamplersAfterLoad()"));
    if (!m_document)
        return;
    for (MetaSampler* sampler : m_document->getMetaSamplers())
        sampler->updateVerts();
}

void EditorView::updateObjectsAfterLoad()
{
    g_log.log(LL_DEBUG, QStringLiteral("EditorView::updateObjectsAfterLoad()"));
    if (!m_document)
        return;
    // Objects placing a missing or broken file: one box for all of them.
    GatheredSceneFileMessages oneBox;
    // The gatherer declared above lives until the method returns, so it spans the updates of all
    // the objects.
    for (MetaObject* object : m_document->getMetaObjects())
        object->updateAfterLoad();
}
