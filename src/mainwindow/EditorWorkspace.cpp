/*
 * Runs the tabbed area that holds the windows of open scenes, and with it the life of their
 * documents. A new or opened document goes to addEditorView, which builds a view, puts it in a
 * subwindow and lets recordView enter both in m_documentToViewMap and m_openDocuments; removeView
 * undoes this and deletes the document with its last view. Player views come from a factory and
 * are driven by slot name, so this code knows them just as DocumentView. Menu and toolbar slots
 * pass on to the commands below them, which act on the active subwindow.
 */
#include "mainwindow/EditorWorkspace.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/ScopedValue.h"
#include "app/process.h"
#include "views/sceneFileTargets.h"
#include "app/Settings.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaImage.h"
#include "items/TextureManager.h"
#include "mainwindow/MainWindow.h"
#include "serialization/sceneFileMessages.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QMutexLocker>
#include <QUndoGroup>
#include <QUndoStack>

#include <memory>

// Empty until setPlayerViewFactory is called; until then addPlayerView logs a warning and returns
// null, and editor views work as usual.
EditorWorkspace::PlayerViewFactory EditorWorkspace::s_playerViewFactory;

namespace {
// Only this many dropped files are taken at once.
const int s_maxDroppedFiles = 32;
// The box about files that are not there names at most this many.
const int s_maxListedMissingFiles = 10;

// Holds a document's content lock for one scope, however the scope ends.
class ContentLock
{
public:
    // The document must not be null and must outlive this object, since the destructor calls it
    // again.
    explicit ContentLock(EditorDocument* document) : m_document(document) { m_document->lockContent(); }
    ~ContentLock() { m_document->unlockContent(); }
    // A copy would unlock a second time for a single lock.
    ContentLock(const ContentLock&) = delete;
    ContentLock& operator=(const ContentLock&) = delete;

private:
    EditorDocument* m_document;
};

// The files of one opening that are not there, in one box: a last session of
// thousands would otherwise ask for an OK per file, and keep the user from
// quitting meanwhile. The box is the opening's, with what else went wrong.
void reportMissingFiles(const QStringList& missing)
{
    if (missing.isEmpty())
        return;
    QString text;
    if (missing.size() == 1) {
        text = EditorWorkspace::tr("The file '%1' does not exist.").arg(missing.first());
    } else {
        // With 12 missing files the box says 12, lists the first 10 and ends with "... and 2
        // more."; with exactly 10 the last line is left out.
        text = EditorWorkspace::tr("%1 files do not exist:").arg(missing.size());
        for (const QString& file : missing.mid(0, s_maxListedMissingFiles))
            text += QLatin1Char('\n') + file;
        if (missing.size() > s_maxListedMissingFiles)
            text += QLatin1Char('\n') + EditorWorkspace::tr("... and %1 more.").arg(missing.size() - s_maxListedMissingFiles);
    }
    reportSceneFileError(text);
}
} // namespace

bool fileListContainsImages(const QStringList& files)
{
    // Goes by the suffix alone, without opening the file, and one match is enough; dropImages
    // applies the same test again to pick the images out of a mixed list.
    for (const QString& file : files) {
        if (!file.isEmpty() && isAcceptableSuffixForImageFile(QFileInfo(file).suffix()))
            return true;
    }
    return false;
}

EditorWorkspace::EditorWorkspace(QWidget* parent)
    : QMdiArea(parent)
{
    setTabPosition(QTabWidget::North);
    setViewMode(QMdiArea::TabbedView);
    setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    setTabsClosable(true);
    setTabsMovable(true);
    setActivationOrder(QMdiArea::StackingOrder);
    // Drops arrive at the viewport, which hands them to this area only when it takes drops itself.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    connect(this, &QMdiArea::subWindowActivated, this, &EditorWorkspace::onSubWindowActivated);
}

EditorWorkspace::~EditorWorkspace()
{
    // Views still open go first, each taking its document with its last view.
    ScopedValue<bool> noChecks(g_allowViewsToCloseWithNoChecks, true);
    // removeView deletes documents but not views, and the list is a copy, so the loop can go on
    // while the map shrinks.
    for (QMdiSubWindow* window : subWindowList()) {
        if (DocumentView* view = qobject_cast<DocumentView*>(window->widget()))
            removeView(view);
    }
    // Usually nothing is left here, as removeView takes a document off this list with its last
    // view. What remains has a recorded view that was not found among the subwindows.
    for (EditorDocument* document : qAsConst(m_openDocuments))
        delete document;
    m_openDocuments.clear();
    m_documentToViewMap.clear();
}

void EditorWorkspace::setPlayerViewFactory(PlayerViewFactory factory)
{
    s_playerViewFactory = std::move(factory);
}

// ---- slots of the actions

void EditorWorkspace::onFileNew_triggered()
{
    // From here on the workspace owns the document: recordView lists it, and removeView deletes it
    // with its last view.
    addEditorView(new EditorDocument, nullptr);
}

void EditorWorkspace::onFileOpen_triggered()
{
    // The toolkit's own dialog, the same on every desktop.
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Open file"), g_lastUsedOpenSceneFileDirectory,
        tr("Readable files (*.kelp *.json);;K.E.L.P files (*.kelp files);;JSON files (*.json);;All files (*.*)"),
        nullptr, QFileDialog::DontUseNativeDialog);
    // A cancelled dialog gives an empty list: the remembered directory stays, and openFiles has no
    // file to go through.
    if (!files.isEmpty()) {
        g_lastUsedOpenSceneFileDirectory = QFileInfo(files.first()).path();
        writeSettings();
    }
    openFiles(files);
}

void EditorWorkspace::onFileReopen_triggered()
{
    // A false result drops the command before anything has changed. It is asked here, not in
    // reopenFile, so code calling reopenFile directly has to see to open edits itself.
    if (!viewHost().finishOpenEdits())
        return;
    reopenFile();
}

void EditorWorkspace::on_action_cloneView_triggered()
{
    cloneView();
}

void EditorWorkspace::onWindowTile_triggered()
{
    if (EditorView* view = getActiveEditorView())
        view->clearControlState();
    tileSubWindows();
}

void EditorWorkspace::onRun_triggered()
{
    // Needs no finishOpenEdits of its own, unlike the player slots below: runScene ends in
    // openPlayerView, which asks.
    runScene();
}

void EditorWorkspace::onPlay_triggered()
{
    if (!viewHost().finishOpenEdits())
        return;
    playPauseScene();
}

void EditorWorkspace::onReload_triggered()
{
    if (!viewHost().finishOpenEdits())
        return;
    reloadScene();
}

void EditorWorkspace::onSingleStep_triggered()
{
    if (!viewHost().finishOpenEdits())
        return;
    singleStepScene();
}

void EditorWorkspace::onModspeed_toggled(bool on)
{
    toggleModspeed(on);
}

void EditorWorkspace::onModspeedValue_changed(double factor)
{
    modspeedChanged(factor);
}

void EditorWorkspace::onPlayInfo_toggled(bool on)
{
    toggleSceneInfo(on);
    if (g_mainWindow)
        g_mainWindow->setPlayInfoChecked(on);
}

void EditorWorkspace::onSubWindowActivated(QMdiSubWindow* window)
{
    // A null window while others are still open just means that none is active at the moment, so
    // the last one is kept. It is dropped once no subwindow is left.
    if (subWindowList().isEmpty())
        m_lastActivatedSubwindow = nullptr;
    else if (window)
        m_lastActivatedSubwindow = window;
}

// ---- player commands

bool EditorWorkspace::callPlayer(const char* slot, QGenericArgument argument)
{
    // The player's class is not known here, so the slot is found by its name and argument type at
    // run time; renaming it in the player breaks the call without a compile error. The result says
    // whether a player was active, not whether the slot was found.
    DocumentView* player = getActivePlayerView();
    if (!player)
        return false;
    QMetaObject::invokeMethod(player, slot, Qt::DirectConnection, argument);
    return true;
}

bool EditorWorkspace::playPauseScene()
{
    const bool done = callPlayer("on_playButton_clicked");
    // The direct call has finished by now, so the buttons show the player's state after the click.
    if (done && g_mainWindow)
        g_mainWindow->updatePlayerButtonsFromPlayerView(getActivePlayerView());
    return done;
}

bool EditorWorkspace::reloadScene()
{
    return callPlayer("on_reloadButton_clicked");
}

bool EditorWorkspace::singleStepScene()
{
    return callPlayer("do_singleStepButton_clicked");
}

bool EditorWorkspace::toggleModspeed(bool on)
{
    return callPlayer("on_speedButton_toggled", Q_ARG(bool, on));
}

bool EditorWorkspace::modspeedChanged(double factor)
{
    return callPlayer("on_speedSpinBox_valueChanged", Q_ARG(double, factor));
}

bool EditorWorkspace::toggleSceneInfo(bool on)
{
    return callPlayer("on_infoButton_toggled", Q_ARG(bool, on));
}

// ---- documents and views

void EditorWorkspace::openFiles(QStringList files)
{
    // What does not open, the files of objects included, is told in one box
    // once every scene is open and drawn.
    GatheredSceneFileMessages oneBox;
    // Collected over the whole loop and told after it, so a missing file does not hold up the ones
    // that follow.
    QStringList missing;
    for (const QString& file : files) {
        if (file.isEmpty())
            continue;
        // Tested before a document is made, so a path with nothing behind it ends up in the list
        // of missing files and not as a failed reading.
        if (!QFileInfo::exists(file)) {
            missing.append(file);
            continue;
        }
        if (EditorDocument* open = getDocumentByFilename(file)) {
            QMessageBox box(QMessageBox::Question, tr("File already open"),
                            tr("The file '%1' is already open.\nWould you like to open another view of it?").arg(file),
                            QMessageBox::Yes | QMessageBox::No, g_mainWindow);
            if (box.exec() == QMessageBox::Yes) {
                // An editor view is preferred as the source, because it also hands on its edit
                // method; a player gives its position and GL objects.
                DocumentView* source = getAnyEditorViewForDocument(open);
                if (!source)
                    source = getAnyPlayerViewForDocument(open);
                EditorView* view = addEditorView(open, source);
                view->updateImagesAfterLoad();
                view->updateObjectsAfterLoad();
                // The new view shows what its source shows; only a view
                // without a source frames the whole scene.
                if (!source)
                    view->doHome();
            } else {
                showDocument(open);
            }
            continue;
        }

        EditorDocument* document = nullptr;
        {
            // The document has no view yet while it reads its file. Its images are brought up to
            // date by updateImagesAfterLoad, once the view exists.
            ScopedValue<bool> noTextures(g_disableTextureUpdate, true);
            document = new EditorDocument(file, nullptr);
        }
        // No view or list has been given this document yet, so it is deleted directly and not
        // through removeView. The loop goes on with the next file.
        if (!document->isValid()) {
            delete document;
            continue;
        }
        EditorView* view = nullptr;
        {
            // The progress dialog pumps events: no view paints the scene
            // half-built. The new view paints once, when it is complete.
            ScopedValue<bool> noPainting(g_enableRedrawingOfEditorViews, false);
            // Declared after noPainting and so released before it: painting comes back when the
            // content is already unlocked.
            ContentLock lock(document);
            view = addEditorView(document, nullptr);
            view->updateImagesAfterLoad();

            {
                ScopedProgress progress(tr("Opening objects..."), 1, true, 100);
                view->updateObjectsAfterLoad();
            }
            // Comes after the images and objects, so that the framing takes in the complete scene.
            view->doHome();
        }
        // Has to stand outside the block above, where redrawing is still switched off.
        view->updateCanvas();
        // Reached just for files that were read here; missing, unreadable and already open ones do
        // not get this far.
        rememberRecentFile(file);
    }
    // Called while oneBox still exists, so this text joins the other messages of the same opening.
    reportMissingFiles(missing);
    if (g_mainWindow)
        g_mainWindow->updateAllToolbarStatusFromActiveSubwindow();
}

QString EditorWorkspace::titleOf(EditorDocument* document) const
{
    // A scene without a real file keeps its short name even when full paths are wanted, as there
    // is no path to show. For a file /scenes/a.kelp the title is the whole path with the setting
    // on, and a.kelp with it off.
    const QString name = document->getFilename();
    if (g_showFullPathInTabs && !document->getRealFilename().isEmpty())
        return QFileInfo(name).absoluteFilePath();
    return QFileInfo(name).fileName();
}

QMdiSubWindow* EditorWorkspace::addSubWindowFor(DocumentView* view, EditorDocument* document, DocumentView* source,
                                                const QString& icon)
{
    view->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* window = addSubWindow(view);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(titleOf(document));
    window->setWindowIcon(QIcon(icon));
    // A view made from another takes over that view's window state and, if not maximized, its
    // outer size. The setting for maximizing counts only for a view without a source.
    if (source) {
        if (source->isMaximized()) {
            window->showMaximized();
        } else {
            window->show();
            if (QWidget* frame = source->parentWidget())
                window->resize(frame->frameSize());
        }
    } else if (g_maximizeAfterOpeningDocument) {
        window->showMaximized();
    } else {
        window->show();
    }
    return window;
}

void EditorWorkspace::recordView(DocumentView* view, EditorDocument* document, const char* kind)
{
    connect(view, &DocumentView::documentViewClosing, this, &EditorWorkspace::documentViewClosing);
    // Has to be asked before the [] below, which enters the document in the map. So a document's
    // first view lists it in m_openDocuments, and a second one only lengthens its list of views.
    if (!m_documentToViewMap.contains(document))
        m_openDocuments.append(document);
    QList<DocumentView*>& views = m_documentToViewMap[document];
    views.append(view);
    g_log.log(LL_DEBUG, QStringLiteral("%1 views now open for file '%2'").arg(views.size()).arg(document->getFilename()));
    g_log.log(LL_INFO, tr("Opened %1 view of '%2'").arg(QLatin1String(kind), document->getFilename()));
}

EditorView* EditorWorkspace::addEditorView(EditorDocument* document, DocumentView* source)
{
    // A view made from another shares its GL objects.
    g_shareWidget = source ? source->getCanvas() : nullptr;
    auto* view = new EditorView;
    // Reset at once, or a later view built without a source would share GL objects with a canvas
    // that may be gone by then.
    g_shareWidget = nullptr;
    view->setDocument(document);
    if (source) {
        view->copyViewPositionFrom(source->getCanvas());
        // Only an editor has an edit method to hand on; a view made from a player keeps its
        // default.
        if (EditorView* editor = qobject_cast<EditorView*>(source))
            view->setEditMethod(editor->getEditMethod());
    }
    if (MainWindow* window = g_mainWindow) {
        // The map does not know a new document until recordView runs further down, so the
        // connection below is made with the first view alone. If recordView came earlier it would
        // not be made at all; without the test, each further view would add another title update
        // per step.
        QUndoStack* stack = document->getUndoStack();
        // Every step recorded, undone or redone shows in the scene's titles
        // and in Save at once, whoever recorded it; a script job's steps once
        // it has ended, since its worker records them under way.
        if (!m_documentToViewMap.contains(document))
            connect(stack, &QUndoStack::indexChanged, window, [window, document] {
                if (!window->isScriptJobRunning())
                    window->updateWindowTitles(document);
            });
        // Adding a stack the group already has changes nothing, so further views of the document
        // need no test.
        window->undoGroup()->addStack(stack);
    }
    addSubWindowFor(view, document, source, QStringLiteral(":/icons/window16.png"));
    connect(view, &EditorView::openPlayerView, this, &EditorWorkspace::openPlayerView);
    recordView(view, document, "editor");

    view->generateItemPropertyTree();
    view->updateSelectionCandidate();
    viewHost().updateCopyPasteAvailability();
    view->updatePropertyInspectorAfterChange();
    return view;
}

DocumentView* EditorWorkspace::addPlayerView(EditorDocument* document, DocumentView* source)
{
    // Callers must reckon with null here; the ones in this class do not use the result.
    if (!s_playerViewFactory) {
        g_log.log(LL_WARNING, tr("Player views are not available in this build."));
        return nullptr;
    }
    g_shareWidget = source ? source->getCanvas() : nullptr;
    DocumentView* view = s_playerViewFactory();
    g_shareWidget = nullptr;
    view->setDocument(document);
    // Called by name because the factory returns a plain DocumentView; the argument type must
    // match the player's method exactly.
    if (source)
        QMetaObject::invokeMethod(view, "copyViewPositionFrom", Qt::DirectConnection,
                                  Q_ARG(DocumentCanvas*, source->getCanvas()));
    addSubWindowFor(view, document, source, QStringLiteral(":/icons/window16greenoff.png"));
    recordView(view, document, "player");
    return view;
}

void EditorWorkspace::openPlayerView(EditorView* editorView)
{
    // Open edits are finished before a player is made or brought back; if they cannot be, no
    // player is touched.
    if (!viewHost().finishOpenEdits())
        return;
    EditorDocument* document = editorView ? editorView->getDocument() : nullptr;
    if (document && document->isValid()) {
        // Stays false when the document has no player yet or reuse is switched off, and then a new
        // player is made.
        bool reused = false;
        if (g_reuseExistingPlayerViews) {
            // Goes through all players of the document, in the order they were opened. Each is
            // activated in turn, so with two players the one opened later ends up in front.
            for (DocumentView* view : m_documentToViewMap.value(document)) {
                if (qobject_cast<EditorView*>(view))
                    continue;
                reused = true;
                QWidget* window = view->parentWidget();
                setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window));
                window->raise();
                view->setFocus(Qt::OtherFocusReason);
                // Starts as false so that a player which does not answer the call counts as not
                // playing.
                bool playing = false;
                QMetaObject::invokeMethod(view, "isPlaying", Qt::DirectConnection, Q_RETURN_ARG(bool, playing));
                // The play button's slot serves for play and pause alike, so it is called only on
                // a player that is running; on a paused one it would start the scene.
                if (playing && g_pauseAfterReusingView) {
                    QMetaObject::invokeMethod(view, "on_playButton_clicked", Qt::DirectConnection);
                    if (g_mainWindow)
                        g_mainWindow->updatePlayerButtonsFromPlayerView(view);
                }
                if (g_reloadAfterReusingView)
                    QMetaObject::invokeMethod(view, "on_reloadButton_clicked", Qt::DirectConnection);
            }
        }
        if (!reused)
            addPlayerView(document, editorView);
    }
    if (editorView)
        editorView->clearControlState();
}

void EditorWorkspace::cloneView()
{
    if (!activeSubWindow())
        return;
    EditorDocument* document = nullptr;
    // The active view is passed as the source, so the clone shares its GL objects and takes over
    // its position and window size. Editors are cloned as editors and players as players.
    if (EditorView* editor = getActiveEditorView()) {
        document = editor->getDocument();
        addEditorView(document, editor);
        editor->clearControlState();
    } else if (DocumentView* player = getActivePlayerView()) {
        document = player->getDocument();
        addPlayerView(document, player);
    }
    if (document && g_mainWindow)
        g_mainWindow->updateWindowTitles(document);
}

bool EditorWorkspace::runScene()
{
    EditorView* view = activeSubWindow() ? getActiveEditorView() : nullptr;
    if (!view)
        return false;
    // The true returned below says that there was an editor to run, not that a player opened:
    // openPlayerView can still turn back at an unfinished edit.
    view->clearControlState();
    openPlayerView(view);
    return true;
}

bool EditorWorkspace::reopenFile()
{
    EditorView* view = getActiveEditorView();
    if (!view || !view->getDocument())
        return false;
    EditorDocument* document = view->getDocument();
    // One question at most: with nothing unsaved there is nothing to lose,
    // and once the user has agreed to lose the unsaved changes the file's
    // script comes back with the rest of the scene.
    const bool unsaved = document->hasUnsavedChanges();
    if (unsaved) {
        QMessageBox box(QMessageBox::Question, tr("Re-open file"),
                        tr("This will cause all unsaved changes to be lost.\nDo you wish to continue?"),
                        QMessageBox::Yes | QMessageBox::No, g_mainWindow);
        // Pressing Enter without reading keeps the unsaved changes.
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return false;
    }

    // The reopening, and the objects it reads, tell what went wrong in one box.
    GatheredSceneFileMessages oneBox;
    const QString file = document->getRealFilename();
    // The file is read into a fresh document first: one that does not read
    // leaves the open document, its history and the file as they were. The
    // probe reads on the document's behalf, as a sub-scene does: it makes no
    // script engine of its own and leaves the document's script log alone.
    // It is a trial: the document's own reading tells what the file gave,
    // once; the probe tells it only when the file does not read.
    bool readable = false;
    {
        ScopedValue<bool> noTextures(g_disableTextureUpdate, true);
        ScopedValue<bool> recording(g_enableCommandRecording, false);
        TrialSceneReading trial;
        std::unique_ptr<EditorDocument> probe(new EditorDocument(file, document));
        readable = probe->isValid();
        if (!readable)
            trial.failed();
    }
    bool reopened = false;
    if (readable) {
        ContentLock lock(document);
        // The lambda has to run before this call returns, since reopened is read right after it.
        // The argument is true when there was nothing unsaved, and false when the user has agreed
        // to lose changes.
        view->changeItemsWholesale([&] { reopened = document->reopen(!unsaved); }, EditorView::WC_MODELS_ONLY);
        if (reopened) {
            // The recorded steps belong to the scene as it was before, and undoing them on the
            // items just read would not fit. A failed reopening keeps the history.
            document->getUndoStack()->clear();
            view->clearControlState();
            viewHost().setManipulatingView(nullptr);
            g_log.log(LL_INFO, QStringLiteral("Reopened '%1'").arg(file));
        }
        // Runs after a failed reopening too, as the document has been worked on by then; after a
        // failed probe it is skipped, because the document was left alone.
        view->onReopen();
    }
    if (!reopened)
        g_log.log(LL_ERROR, tr("Failed to reopen file '%1'").arg(file));
    if (g_mainWindow) {
        g_mainWindow->updateWindowTitles(document);
        g_mainWindow->redrawAllViews(document);
    }
    return reopened;
}

void EditorWorkspace::documentViewClosing(DocumentView* view)
{
    {
        // Toolbar updates are held back while the view is half removed and the panels move to
        // another one. They are made up for below, once this scope has ended.
        ScopedValue<bool> noUpdates(g_disableUpdateAllToolbarStatus, true);
        removeView(view);
        if (g_mainWindow)
            g_mainWindow->attachPanelsToCurrentView(view);
    }
    if (g_mainWindow) {
        g_mainWindow->updateAllToolbarStatusFromActiveSubwindow();
        g_mainWindow->updateInspectorDataChanged();
        g_mainWindow->updateItemListDataChanged();
    }
}

void EditorWorkspace::removeView(DocumentView* view)
{
    EditorDocument* document = view->getDocument();
    // The test matters because [] would otherwise enter an unknown document with an empty list.
    if (document && m_documentToViewMap.contains(document)) {
        QList<DocumentView*>& views = m_documentToViewMap[document];
        views.removeOne(view);
        const bool editor = qobject_cast<EditorView*>(view) != nullptr;
        // Both log lines need the document's name, so they come before it can be deleted.
        g_log.log(LL_DEBUG, QStringLiteral("%1 views now open for file '%2'").arg(views.size()).arg(document->getFilename()));
        g_log.log(LL_INFO, tr("Closed %1 view of '%2'").arg(editor ? tr("editor") : tr("player"), document->getFilename()));
        if (views.isEmpty()) {
            // The reference views points into the map and dies with this line; nothing below may
            // use it.
            m_documentToViewMap.remove(document);
            m_openDocuments.removeOne(document);
            // Deleted while this, its last view, still exists, so that its
            // textures go in this view's context; the view then shows nothing.
            delete document;
            view->setDocument(nullptr);
        }
    }
    // Done for every view, also one without a document or whose document stays open in other
    // views.
    viewHost().forgetView(view);
}

void EditorWorkspace::redrawAllViews(EditorDocument* document)
{
    // A null document stands for all of them, so every view is redrawn.
    for (QMdiSubWindow* window : subWindowList(QMdiArea::CreationOrder)) {
        DocumentView* view = qobject_cast<DocumentView*>(window->widget());
        if (view && (!document || view->getDocument() == document))
            view->updateCanvas();
    }
}

// ---- lookups

DocumentView* EditorWorkspace::getActiveDocumentView() const
{
    QMdiSubWindow* window = activeSubWindow();
    return window ? qobject_cast<DocumentView*>(window->widget()) : nullptr;
}

EditorView* EditorWorkspace::getActiveEditorView() const
{
    return qobject_cast<EditorView*>(getActiveDocumentView());
}

DocumentView* EditorWorkspace::getActivePlayerView() const
{
    DocumentView* view = getActiveDocumentView();
    // Whatever is a DocumentView but not an EditorView counts as a player; a third kind of view
    // would be taken for one here.
    return view && !qobject_cast<EditorView*>(view) ? view : nullptr;
}

EditorDocument* EditorWorkspace::getDocumentByFilename(const QString& name) const
{
    return openSceneOfFile(name);
}

void EditorWorkspace::showDocument(EditorDocument* document)
{
    // An editor view is shown if there is one, a player otherwise. A document without any view
    // changes nothing.
    DocumentView* view = getAnyEditorViewForDocument(document);
    if (!view)
        view = getAnyPlayerViewForDocument(document);
    if (view)
        setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
}

QStringList EditorWorkspace::getOpenDocumentRealFilenames() const
{
    // One entry per document however many views it has, in the order of opening. A scene without a
    // file gives an empty string, which openFiles passes over.
    QStringList names;
    for (EditorDocument* document : m_openDocuments)
        names.append(document->getRealFilename());
    return names;
}

EditorView* EditorWorkspace::getAnyEditorViewForDocument(EditorDocument* document) const
{
    // value() gives an empty list for an unknown or null document and adds no entry to the map, so
    // the result is then null.
    for (DocumentView* view : m_documentToViewMap.value(document)) {
        if (EditorView* editor = qobject_cast<EditorView*>(view))
            return editor;
    }
    return nullptr;
}

DocumentView* EditorWorkspace::getAnyPlayerViewForDocument(EditorDocument* document) const
{
    for (DocumentView* view : m_documentToViewMap.value(document)) {
        if (!qobject_cast<EditorView*>(view))
            return view;
    }
    return nullptr;
}

QList<DocumentView*> EditorWorkspace::getAllViewsForDocument(EditorDocument* document) const
{
    QList<DocumentView*> views;
    // Walks the subwindows, not the map, so that a null document can stand for all views; the
    // lookups above find nothing for null.
    for (QMdiSubWindow* window : subWindowList(QMdiArea::CreationOrder)) {
        DocumentView* view = qobject_cast<DocumentView*>(window->widget());
        if (view && (!document || view->getDocument() == document))
            views.append(view);
    }
    return views;
}

int EditorWorkspace::getNumberOfAnyViewOpenForDocument(EditorDocument* document) const
{
    return getAllViewsForDocument(document).size();
}

int EditorWorkspace::getNumberOfEditorViewsOpenForDocument(EditorDocument* document) const
{
    // With two editor views and one player on a scene this gives 2, where
    // getNumberOfAnyViewOpenForDocument gives 3.
    int count = 0;
    for (DocumentView* view : getAllViewsForDocument(document))
        count += qobject_cast<EditorView*>(view) != nullptr;
    return count;
}

bool EditorWorkspace::hasUnsavedDocuments() const
{
    for (QMdiSubWindow* window : subWindowList(QMdiArea::CreationOrder)) {
        // Players are passed over, so a document shown in a player alone does not count here.
        EditorView* view = qobject_cast<EditorView*>(window->widget());
        if (view && view->getDocument() && view->getDocument()->hasUnsavedChanges())
            return true;
    }
    return false;
}

void EditorWorkspace::onMetaItemInvalidated(EditorDocument* document, MetaItem* item)
{
    // Passed to each editor view of the document, since each has item models of its own; players
    // are left out.
    for (DocumentView* view : m_documentToViewMap.value(document)) {
        if (EditorView* editor = qobject_cast<EditorView*>(view))
            editor->onMetaItemInvalidated(item);
    }
}

void EditorWorkspace::onMetaVertexInvalidated(EditorDocument* document, MetaVertex* vertex)
{
    for (DocumentView* view : m_documentToViewMap.value(document)) {
        if (EditorView* editor = qobject_cast<EditorView*>(view))
            editor->onMetaVertexInvalidated(vertex);
    }
}

// ---- drag and drop

void EditorWorkspace::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken whatever it carries; dropEvent sorts out later what can be used.
    event->acceptProposedAction();
}

void EditorWorkspace::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void EditorWorkspace::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

bool EditorWorkspace::dropImages(EditorView* view, const QStringList& files, QPoint pos)
{
    EditorDocument* document = view->getDocument();
    if (!document)
        return false;
    DocumentCanvas* canvas = view->getCanvas();
    // pos is in this area's coordinates, and the canvas lies several widgets deeper, so the way
    // there goes through global coordinates.
    const QPoint local = canvas->mapFromGlobal(mapToGlobal(pos));
    b2Vec2 at = canvas->pixelToWorld(Vector2i(local.x(), local.y()));
    // The world length of 16 screen pixels at the current zoom, so the images are spread equally
    // far apart on screen however far the view is zoomed in.
    const float step = canvas->pixelToWorld_dimension(16);

    QStringList images;
    for (const QString& file : files) {
        if (!file.isEmpty() && isAcceptableSuffixForImageFile(QFileInfo(file).suffix()))
            images.append(file);
    }
    std::vector<MetaImage*> added;
    {
        // Makes the whole drop a single undo step. The macro closes with this block, before the
        // views and panels are refreshed.
        NestedMacro macro(document->getUndoStack(),
                          images.size() < 2 ? tr("add image") : tr("add %1 images").arg(images.size()));
        // Three images land at the drop point, one step away and two steps away. The position
        // moves on even when an image could not be added.
        for (const QString& file : images) {
            if (MetaImage* image = document->addImage(file, at))
                added.push_back(image);
            // Each further image a little below and to the right of the one before.
            at += b2Vec2(step, -step);
        }
    }
    // False lets dropEvent go on and try the files as scenes.
    if (added.empty())
        return false;
    document->setSelectionDirty(EM_IMAGE);
    view->updateImagesAfterLoad();
    if (g_mainWindow) {
        g_mainWindow->imagesDropped(view, added);
        g_mainWindow->updateItemListDataChanged();
        g_mainWindow->updateInspectorDataChanged();
        g_mainWindow->redrawAllViews(document);
        g_mainWindow->updateWindowTitles(document);
    }
    return true;
}

void EditorWorkspace::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data->hasUrls())
        return;
    QStringList files;
    // Of 40 dropped files the first 32 are taken. A URL that is not a local file becomes an empty
    // string, which dropImages and openFiles both pass over.
    for (const QUrl& url : data->urls().mid(0, s_maxDroppedFiles))
        files.append(url.toLocalFile());
    event->acceptProposedAction();
    g_log.log(LL_DEBUG, QStringLiteral("%1 files dropped").arg(files.size()));

    // Drop positions arrive in the viewport's coordinates.
    const QPoint pos = viewport()->mapTo(this, event->pos());
    EditorView* target = nullptr;
    const QList<QMdiSubWindow*> windows = subWindowList(QMdiArea::StackingOrder);
    // Stacking order lists the topmost window last, so the search runs backwards and the first hit
    // is the window the user sees under the pointer. It stops there even if that is a player:
    // target is then null and the files are opened as scenes, not added to an editor hidden behind
    // it.
    for (int i = windows.size() - 1; i >= 0; --i) {
        // Subwindows are children of the viewport, so their geometry is compared with the event's
        // own position and not with the mapped pos.
        if (windows[i]->isVisible() && windows[i]->geometry().contains(event->pos())) {
            target = qobject_cast<EditorView*>(windows[i]->widget());
            break;
        }
    }
    // When at least one image was added, the other files of the same drop are not opened. Without
    // an editor under the pointer, or with no image added, all files go to openFiles.
    if (target && fileListContainsImages(files) && dropImages(target, files, pos))
        return;
    openFiles(files);
}
