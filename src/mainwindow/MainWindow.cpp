// The main window's construction and close, its log panels, the delayed
// dialogs, the event pump and the refresh fan-out.
#include "mainwindow/MainWindow.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/process.h"
#include "app/shippedFiles.h"
#include "dialogs/CollisionFilterModel.h"
#include "dialogs/CollisionFilterTableView.h"
#include "dialogs/CustomPropertyEditDialog.h"
#include "dialogs/FilterLineEdit.h"
#include "document/EditorDocument.h"
#include "inspector/InspectorTableView.h"
#include "inspector/ItemPropertiesModel.h"
#include "items/TextureManager.h"
#include "mainwindow/EditorUndoView.h"
#include "mainwindow/EditorWorkspace.h"
#include "mainwindow/HelpBrowser.h"
#include "mainwindow/ItemListTreeView.h"
#include "mainwindow/KeyboardBackAfterBox.h"
#include "mainwindow/SpaceKeyToViewUnderMouse.h"
#include "mainwindow/TipDialog.h"
#include "mainwindow/WaitEventPass.h"
#include "mainwindow/WindowUserInterface.h"
#include "scripting/scriptJobWatch.h"
#include "scripttools/RedezozuviTextEdit.h"
#include "scripttools/ScriptFileWatch.h"
#include "scripttools/ScriptLibrary.h"
#include "scripttools/locationDialog.h"
#include "serialization/sceneFileMessages.h"
#include "ui_MainWindow.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"
#include "views/PlayerView.h"
#include "views/plainNumberBoxes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QUndoGroup>
#include <QWidgetAction>

// Builds the window around the generated form, wires its signals, and passes work between worker
// threads, the workspace's views and the widgets. Log lines and message texts may arrive from
// other threads: they wait in queues behind mutexes until a queued call or a timer on the GUI
// thread turns them into panel text or dialogs. The constructor hands out callbacks and a host
// pointer that refer to this window, and the destructor takes them back before the views and undo
// group go. Closing settles open edits, asks about unsaved work, records the session and then
// closes the views. The refresh methods walk the workspace's subwindows and end in a redraw or a
// title update.
MainWindow* g_mainWindow = nullptr;
bool g_allowUndoEventsNow = true;
// True while showDelayedMessageBoxes has a dialog pass open. Each dialog runs its own event loop,
// in which the 10 ms timers can call that method again.
bool g_insideShowDelayedMessageBoxes = false;
bool g_ignoreDockPanelVisibilityChanges = false;

namespace {
// A level that is not listed falls through to black, so a new level still gives readable text
// before it has a colour here.
QColor logLevelColour(int level)
{
    switch (level) {
    case LL_DEBUG: return QColor(192, 192, 192);
    case LL_INFO: return QColor(0, 92, 0);
    case LL_SYSTEM: return QColor(127, 0, 127);
    case LL_SYSTEM2: return QColor(64, 127, 192);
    case LL_SCRIPT: return QColor(0, 0, 192);
    case LL_WARNING: return QColor(255, 128, 0);
    case LL_ERROR: return QColor(255, 32, 0);
    case LL_FATAL: return QColor(255, 0, 0);
    default: return QColor(0, 0, 0);
    }
}

// Anything other than Warning or Critical is shown as Information.
QMessageBox::Icon boxIcon(UserInterface::MessageIcon icon)
{
    switch (icon) {
    case UserInterface::Warning: return QMessageBox::Warning;
    case UserInterface::Critical: return QMessageBox::Critical;
    default: return QMessageBox::Information;
    }
}

// Moves the widgets out of the layout they stand in.
void takeOut(QLayout* layout, std::initializer_list<QWidget*> widgets)
{
    for (QWidget* widget : widgets)
        layout->removeWidget(widget);
}
}

// The order matters. setupUi has to run first because the rest works on the widgets it makes, and
// setUpPanels and setUpHelp rearrange them before preferences are applied. The undo group is made
// without a parent, so the destructor deletes it.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_ui(new Ui::MainWindow)
    , m_guiThread(QThread::currentThread())
    , m_undoGroup(new QUndoGroup)
{
    m_ui->setupUi(this);
    EditorWorkspace::setPlayerViewFactory([] { return new PlayerView; });
    WindowUserInterface::install();
    setUpPanels();

    m_ui->sortItemlistCheckBox->hide();

    // The player toolbar's speed factor and its display menu.
    m_speedSpinBox = new QDoubleSpinBox(this);
    m_speedSpinBox->setObjectName(QStringLiteral("speedSpinBox"));
    m_speedSpinBox->setMaximumSize(52, 16777215);
    // One decimal matches the step of 0.1. PageUp and PageDown move a spin box by ten steps, which
    // is the change by 1 that the tool tip promises: 0.5 becomes 1.5, and the range stops it at
    // 0.1 and 10.0.
    m_speedSpinBox->setDecimals(1);
    m_speedSpinBox->setRange(0.1, 10.0);
    m_speedSpinBox->setSingleStep(0.1);
    m_speedSpinBox->setValue(1.0);
    usePlainNumbers(m_speedSpinBox);
    m_speedSpinBox->setToolTip(tr("Modified simulation speed, used when the modified simulation speed button is pressed.\n"
                                  "For example, setting this value to 0.5 would make the simulation progress at half speed.\n\n"
                                  "Tip: use the PageUp and PageDown keys to change the value by 1.<br>"));
    m_ui->sceneToolbar->addWidget(m_speedSpinBox);
    // Connected after setValue, so the starting value of 1.0 is not reported to the workspace as a
    // change.
    connect(m_speedSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), m_ui->workspace,
            &EditorWorkspace::onModspeedValue_changed);
    auto* infoMenu = new QMenu(this);
    infoMenu->addAction(m_ui->actionShow_backing_images);
    infoMenu->addAction(m_ui->actionShow_body_images);
    infoMenu->addAction(m_ui->actionShow_fixtures);
    infoMenu->addAction(m_ui->actionShow_bodies);
    infoMenu->addAction(m_ui->actionShow_joints);
    m_infoButton = new QToolButton(m_ui->sceneToolbar);
    m_infoButton->setObjectName(QStringLiteral("infoButton"));
    m_infoButton->setIcon(QIcon(QStringLiteral(":/icons/information-white.png")));
    m_infoButton->setMenu(infoMenu);
    // With MenuButtonPopup the button's face toggles the display, while the small arrow beside it
    // opens the menu of what to show.
    m_infoButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_infoButton->setCheckable(true);
    m_infoButton->setToolTip(m_ui->actionPlayInfo->toolTip());
    auto* infoAction = new QWidgetAction(this);
    infoAction->setDefaultWidget(m_infoButton);
    m_ui->sceneToolbar->addAction(infoAction);
    connect(m_infoButton, &QToolButton::toggled, m_ui->workspace, &EditorWorkspace::onPlayInfo_toggled);

    // Single shot, so one start gives one write. Starting a QTimer that is already running begins
    // its interval again, so a run of quick changes can end in a single write.
    m_positionWriteTimer.setSingleShot(true);
    m_positionWriteTimer.setInterval(s_positionSettleMs);
    connect(&m_positionWriteTimer, &QTimer::timeout, this, &MainWindow::writePositionSettings);
    connect(&m_imageRefreshTimer, &QTimer::timeout, this, &MainWindow::on_action_RefreshImages_triggered);
    connect(&m_objectRefreshTimer, &QTimer::timeout, this, &MainWindow::on_action_RefreshObjects_triggered);
    m_ui->redezozuviTextEdit->setHost(this);

    setUpHelp();

    showPanelsAsPreferred();
    on_action_showWorkspaceToolbar_triggered(g_workspaceToolbarVisible);
    workspaceToolbarVisibilityChanged(g_workspaceToolbarVisible);
    editorViewToolbarVisibilityChanged(g_editorViewToolbarVisible);

    const struct { const char* text; const char* icon; } types[] = {
        {QT_TR_NOOP("Bodies"), ":/icons/em_body.png"},     {QT_TR_NOOP("Fixtures"), ":/icons/em_fixture.png"},
        {QT_TR_NOOP("Joints"), ":/icons/em_joint.png"},    {QT_TR_NOOP("Images"), ":/icons/em_image.png"},
        {QT_TR_NOOP("Samplers"), ":/icons/em_sampler.png"}, {QT_TR_NOOP("Objects"), ":/icons/em_object.png"},
        {QT_TR_NOOP("All"), ":/icons/node-magnifier.png"},
    };
    {
        // Adding the first item to an empty combo box moves its current index from -1 to 0 and
        // would emit a change. The blocker keeps that from reaching slots while the window is
        // still being built.
        const QSignalBlocker blocker(m_ui->itemListTypeComboBox);
        for (const auto& type : types)
            m_ui->itemListTypeComboBox->addItem(QIcon(QString::fromLatin1(type.icon)), tr(type.text));
        // The style's list rows take more room than the box (a column for a
        // check mark), and the list opens only as wide as the box: it is made
        // wide enough to show every kind whole.
        QAbstractItemView* list = m_ui->itemListTypeComboBox->view();
        list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth());
    }

    connect(m_ui->workspace, &QMdiArea::subWindowActivated, this, &MainWindow::setSubWindowActivated);
    connect(m_ui->filterItemsLineEdit, &FilterLineEdit::recursiveToggled, this,
            &MainWindow::setItemlistRecursiveFilter);
    connect(m_ui->actionUndo, &QAction::triggered, this, &MainWindow::onUndo);
    connect(m_ui->actionRedo, &QAction::triggered, this, &MainWindow::onRedo);
    // The undo group follows whichever stack is active in it, so these connections need not be
    // remade when another document comes to the front.
    connect(m_undoGroup, &QUndoGroup::canUndoChanged, m_ui->actionUndo, &QAction::setEnabled);
    connect(m_undoGroup, &QUndoGroup::canRedoChanged, m_ui->actionRedo, &QAction::setEnabled);
    connect(m_undoGroup, &QUndoGroup::undoTextChanged, this, &MainWindow::onUndoTextChanged);
    connect(m_undoGroup, &QUndoGroup::redoTextChanged, this, &MainWindow::onRedoTextChanged);
    connect(m_ui->menu_Edit, &QMenu::aboutToShow, this, &MainWindow::editMenuAboutToShow);
    // The casts to the shared base are needed: a braced list in a range-for must have one element
    // type. An open cell editor counts for the save action, so both trees report when editing
    // starts or ends.
    for (ModelDisplayTreeView* tree : {static_cast<ModelDisplayTreeView*>(m_ui->inspectorTableView),
                                       static_cast<ModelDisplayTreeView*>(m_ui->itemlistTreeView)})
        connect(tree, &ModelDisplayTreeView::cellEditingChanged, this, &MainWindow::updateSaveActionEnableState);
    connect(m_ui->menu_Actions, &QMenu::aboutToShow, this, &MainWindow::customActionsMenuAboutToShow);
    connect(m_ui->menuFile, &QMenu::aboutToShow, this, &MainWindow::fileMenuAboutToShow);
    // Paste follows what any program puts on the clipboard.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::updateCopyPasteAvailability);

    createShortcuts();
    new SpaceKeyToViewUnderMouse(this);
    new KeyboardBackAfterBox(this);
    m_ui->action_Show_help->setToolTip(tr("Toggle help display (F1)"));
    m_ui->actionHideAllPanels->setChecked(g_hideAllDockWidgets);

    setAutoRefreshImagesStatus(g_automaticallyRefreshImages);
    setAutoRefreshObjectsStatus(g_automaticallyRefreshObjects);
    updateFonts();
    m_ui->actionShow_item_names->setChecked(g_showAllItemNamesInScene);
    m_ui->actionShowRuler->setChecked(g_showRuler);
    m_helpBrowser->setupSearchEngine();

    // From here on other code can reach this window as the views' host. The two callbacks below
    // capture this as well, so each of the three has its counterpart in the destructor.
    installViewHost(this);
    setScriptJobWatcher([this](ScriptJobEdge edge) { onScriptJobEdge(edge); });
    InspectorTableView::setCustomPropertyEditor([this](CustomProperty& definition, int classIndex) {
        return CustomPropertyEditDialog::enterNewDefinition(definition, classIndex, this);
    });
    updateAllToolbarStatusFromActiveSubwindow();
}

// Takes the window apart from the outside in: callbacks and timers first, then the panels' links
// to views, then the views, and last what the views may have used. Moving a step up can leave
// something pointing at an object that is already gone.
MainWindow::~MainWindow()
{
    // The watcher's lambda holds this window's pointer, so it is dropped before anything it could
    // touch is taken down.
    setScriptJobWatcher(nullptr);
    setAutoRefreshImagesStatus(false);
    setAutoRefreshObjectsStatus(false);
    // Holds back painting in the item and inspector trees while the items they display are going
    // away. It is a global, so it is put back at the end for any later window.
    g_preventPaintEventsForModelDisplays = true;
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
    // Views close with the workspace and may still ask their host meanwhile.
    m_ui->inspectorTableView->attachToInspector(nullptr);
    m_ui->itemlistTreeView->attachToEditorView(nullptr);
    m_ui->undoStackView->attachToEditorView(nullptr);
    m_ui->collisionBitplanesTableView->attachToEditorView(nullptr);
    InspectorTableView::setCustomPropertyEditor(nullptr);
    {
        // No questions are asked here, since a destructor cannot be cancelled. Toolbar updates are
        // held off too, because each closing view would otherwise set off one on a window that is
        // half taken down.
        ScopedValue<bool> noChecks(g_allowViewsToCloseWithNoChecks, true);
        ScopedValue<bool> noUpdates(g_disableUpdateAllToolbarStatus, true);
        m_ui->workspace->closeAllSubWindows();
    }
    // Queued boxes and tips belong to the queues until they have been shown, so those never shown
    // are deleted here. Texts still waiting in m_messageQueue are plain values and go with the
    // member.
    for (QMessageBox* box : m_messageBoxQueue)
        delete box;
    for (TipDialog* tip : m_tipQueue)
        delete tip;
    // Deleted after the views have closed, so that the group is still there while they do.
    delete m_undoGroup;
    clearCustomMenuActions();
    // The views' host goes with the window (there is one window; another
    // made meanwhile is not put back, so no host outlives its window).
    if (&viewHost() == this)
        installViewHost(nullptr);
    g_preventPaintEventsForModelDisplays = false;
}

void MainWindow::setUpPanels()
{
    // Script panel: the editor over the results, in a splitter.
    takeOut(m_ui->verticalLayout_2, {m_ui->scriptLibraryWidget, m_ui->scriptContentsUpper, m_ui->scriptContentsLower,
                                     m_ui->scriptContentsButtons});
    m_scriptSplitter = new QSplitter(Qt::Vertical);
    m_scriptSplitter->addWidget(m_ui->scriptContentsUpper);
    m_scriptSplitter->addWidget(m_ui->scriptContentsLower);
    m_ui->verticalLayout_2->addWidget(m_ui->scriptLibraryWidget);
    m_ui->verticalLayout_2->addWidget(m_scriptSplitter);
    m_ui->verticalLayout_2->addWidget(m_ui->scriptContentsButtons);
    // Pane 0, the editor, takes the extra height when the panel grows; the results keep theirs.
    m_scriptSplitter->setStretchFactor(0, 1);
    updateScriptSplitterSizes();
    connect(m_scriptSplitter, &QSplitter::splitterMoved, this, &MainWindow::onScriptSplitterMoved);
    m_scriptTagFilterButton = new QToolButton(m_ui->scriptLibraryWidget);
    m_scriptTagFilterButton->setObjectName(QStringLiteral("scriptTagFilterButton"));
    m_scriptTagFilterButton->setCheckable(true);
    m_scriptTagFilterButton->setMenu(new QMenu(m_scriptTagFilterButton));
    m_scriptTagFilterButton->setPopupMode(QToolButton::MenuButtonPopup);
    // Set before toggled is connected, so restoring the saved state does not run the handler as if
    // the user had clicked.
    m_scriptTagFilterButton->setChecked(g_scriptTagFilterOn);
    m_scriptTagFilterButton->setToolTip(
        tr("When this button is pressed, the contents of the combobox will be restricted to scripts that have "
           "matching tags. Choose which tags to match by clicking the small arrow on the side.<br>"));
    updateScriptTagFilterButtonIcon();
    m_ui->scriptLibraryWidget->layout()->addWidget(m_scriptTagFilterButton);
    connect(m_scriptTagFilterButton, &QToolButton::toggled, this, &MainWindow::onScriptTagFilterButton_toggled);
    m_shownScriptWatch = new ScriptFileWatch(this);
    connect(m_shownScriptWatch, &ScriptFileWatch::changed, this, &MainWindow::onShownScriptFileChanged);

    // Properties panel: the inspector over the collision bitplanes.
    takeOut(m_ui->verticalLayout_4, {m_ui->mainPropertiesWidget, m_ui->collisionBitplanesWidget,
                                     m_ui->propertiesPanelButtonsWidget});
    m_propertiesSplitter = new QSplitter(Qt::Vertical);
    m_propertiesSplitter->addWidget(m_ui->mainPropertiesWidget);
    m_propertiesSplitter->addWidget(m_ui->collisionBitplanesWidget);
    m_ui->inspectorDockWidgetLayout->layout()->addWidget(m_propertiesSplitter);
    m_ui->inspectorDockWidgetLayout->layout()->addWidget(m_ui->propertiesPanelButtonsWidget);
    // Here the lower pane, the bitplanes, takes the extra height, the reverse of the script
    // splitter.
    m_propertiesSplitter->setStretchFactor(1, 1);
    updatePropertiesSplitterSizes();
    connect(m_propertiesSplitter, &QSplitter::splitterMoved, this, &MainWindow::onPropertiesSplitterMoved);
}

// Makes two browsers on the same help collection, one for the help panel and one for context help.
// Each is placed in the window only if its file loads. One that fails stays a bare child of the
// window and has to be hidden, or it would be drawn over the window's corner.
void MainWindow::setUpHelp()
{
    const QString collection = shippedPath(tr("kelphelp_en.qhc"));
    // Showing the home page records it as the last page: read the one to restore first.
    const QString lastViewedPage = g_helpBrowserLastViewedPage;
    m_helpBrowser = new HelpBrowser(this);
    m_helpBrowser->setObjectName(QStringLiteral("helpBrowser"));
    // Set on this browser only: pages shown by the context help must not replace the page to
    // restore at the next start.
    m_helpBrowser->setRemembersLastPage(true);
    m_helpBrowser->setCollectionFile(collection);
    connect(m_helpBrowser, &HelpBrowser::searchResultsReady, this, &MainWindow::setSearchResultDisplay);
    if (m_helpBrowser->loadHelpFile()) {
        m_helpSplitter = new QSplitter(Qt::Horizontal);
        auto* contentsLayout = new QVBoxLayout(m_ui->helpContentsTab);
        contentsLayout->setContentsMargins(0, 0, 0, 0);
        contentsLayout->setSpacing(0);
        QHelpContentWidget* contents = m_helpBrowser->helpEngine()->contentWidget();
        contentsLayout->addWidget(contents);
        auto* pages = new QWidget;
        auto* pagesLayout = new QVBoxLayout(pages);
        pagesLayout->setContentsMargins(0, 0, 0, 0);
        pagesLayout->setSpacing(0);
        pagesLayout->addWidget(m_ui->helpBackForwardWidget);
        pagesLayout->addWidget(m_helpBrowser);
        m_helpSplitter->addWidget(m_ui->helpTabWidget);
        m_helpSplitter->addWidget(pages);
        m_helpSplitter->setStretchFactor(1, 1);
        m_ui->helpTabWidget->setCurrentIndex(0);
        m_helpSplitter->setSizes({g_helpSplitterContentsWidth, 100});
        connect(m_helpSplitter, &QSplitter::splitterMoved, this, &MainWindow::onHelpSplitterMoved);
        connect(contents, &QHelpContentWidget::linkActivated, m_helpBrowser,
                [this](const QUrl& url) { m_helpBrowser->setSource(url); });
        // Passes a plain click on as an activation, so one click opens a topic even where the
        // desktop's style asks for a double click.
        connect(contents, &QAbstractItemView::clicked, contents, &QAbstractItemView::activated);
        connect(m_ui->helpBackButton, &QToolButton::clicked, m_helpBrowser, &QTextBrowser::backward);
        connect(m_ui->helpForwardButton, &QToolButton::clicked, m_helpBrowser, &QTextBrowser::forward);
        m_ui->helpLayout->addWidget(m_helpSplitter);
        m_helpBrowser->showHelpPage(HelpBrowser::s_pagePrefix + QLatin1String("index.html"), false);
        connect(m_ui->helpSearchResultsBrowser, &QTextBrowser::anchorClicked, m_helpBrowser,
                &HelpBrowser::doSetUrlAndHighlight);
    }
    m_contextHelpBrowser = new HelpBrowser(this);
    m_contextHelpBrowser->setObjectName(QStringLiteral("contextHelpBrowser"));
    m_contextHelpBrowser->setCollectionFile(collection);
    if (m_contextHelpBrowser->loadHelpFile()) {
        m_contextHelpBrowser->setFrameShape(QFrame::NoFrame);
        m_ui->contextHelpDockWidget->setWidget(m_contextHelpBrowser);
    } else {
        m_contextHelpBrowser->hide();
    }
    if (!m_helpBrowser->isLoaded())
        m_helpBrowser->hide();
    // Comes last so that the restored page replaces the index page shown above. With no page
    // recorded, the index page stays.
    if (m_helpBrowser->isLoaded() && !lastViewedPage.isEmpty())
        m_helpBrowser->setSource(QUrl(lastViewedPage));
}

// ---- closing

bool MainWindow::askToExit(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, this);
    // Return, a common reflex to dismiss a box, must not throw work away.
    box.setDefaultButton(box.addButton(tr("Cancel"), QMessageBox::RejectRole));
    QPushButton* exit = box.addButton(tr("Exit K.E.L.P"), QMessageBox::DestructiveRole);
    box.exec();
    return box.clickedButton() == static_cast<QAbstractButton*>(exit);
}

// Each check can still refuse, and nothing has been changed for shutdown until all have passed.
// Agreeing to lose documents does not cover scripts: with both unsaved there are two questions,
// and Cancel on the second keeps the window open.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!finishOpenEdits()) {
        event->ignore();
        return;
    }
    if (m_ui->workspace->hasUnsavedDocuments()
        && !askToExit(tr("Unsaved documents"),
                      tr("There are unsaved documents in the workspace.\nDo you wish to exit K.E.L.P?"))) {
        event->ignore();
        return;
    }
    if (g_scriptLibrary && g_scriptLibrary->hasUnsavedScripts()
        && !askToExit(tr("Unsaved scripts"),
                      tr("There are unsaved scripts in the script panel.\nDo you wish to exit K.E.L.P?"))) {
        event->ignore();
        return;
    }
    // While this is set, updateWindowTitles returns at once, so closing views do not set off
    // retitling and panel updates.
    g_shuttingDown = true;
    g_log.log(LL_DEBUG, "Quitting K.E.L.P - closing all views...");
    // Collected before the views close, since afterwards the workspace has no open documents to
    // name. writeSettings then has to follow the loop to see the full list. Documents without a
    // file name are skipped, as there is nothing to open them from next time.
    g_lastSessionOpenedFilesList.clear();
    for (const QString& name : m_ui->workspace->getOpenDocumentRealFilenames()) {
        if (name.isEmpty())
            continue;
        g_log.log(LL_DEBUG, tr("Recording opened file: ") + name);
        g_lastSessionOpenedFilesList.append(name);
    }
    writeSettings();
    {
        // The user has already answered for the unsaved documents above, so the views must not ask
        // again one by one.
        ScopedValue<bool> noChecks(g_allowViewsToCloseWithNoChecks, true);
        m_ui->workspace->closeAllSubWindows();
    }
    g_log.log(LL_DEBUG, "All views closed.");
    writePositionSettings();
    g_shuttingDown = false;
    event->accept();
}

// Closes the document and not just the active tab: a player or second editor of the same document
// goes with it. The active view may be a player, which is why an editor is looked up separately to
// do the saving.
void MainWindow::on_action_CloseDocument_triggered()
{
    if (!finishOpenEdits())
        return;
    DocumentView* active = m_ui->workspace->getActiveDocumentView();
    EditorDocument* document = active ? active->getDocument() : nullptr;
    EditorView* editor = document ? m_ui->workspace->getAnyEditorViewForDocument(document) : nullptr;
    if (!editor)
        return;
    if (document->hasUnsavedChanges()) {
        const auto answer = QMessageBox::warning(
            this, tr("Unsaved document"),
            tr("Save changes to '%1' before closing?").arg(QFileInfo(document->getFilename()).fileName()),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel);
        // Cancel is also the default and the answer to Escape. A save that fails or is given up
        // stops the close too, so the changes stay in the open document.
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Save && !editor->save(false))
            return;
    }
    ScopedValue<bool> noChecks(g_allowViewsToCloseWithNoChecks, true);
    // The view sits inside a QMdiSubWindow, and it is that frame, its parent, that has to close.
    // Closing the view alone would leave an empty frame in the workspace.
    for (DocumentView* view : m_ui->workspace->getAllViewsForDocument(document))
        view->parentWidget()->close();
}

void MainWindow::onApplicationFocusLost()
{
    for (DocumentView* view : m_ui->workspace->getAllViewsForDocument(nullptr))
        view->onApplicationFocusLost();
}

// The context is reached through the canvas of the document's first view. A document with no open
// view has none to offer: that is logged and the current context stays as it was, so a caller
// cannot take the switch for granted.
void MainWindow::makeCurrentContextOfDocument(EditorDocument* doc)
{
    if (!doc)
        return;
    const QList<DocumentView*> views = m_ui->workspace->getAllViewsForDocument(doc);
    if (views.isEmpty()) {
        g_log.log(LL_WARNING, tr("Could not make context current for document: %1").arg(doc->getFilename()));
        return;
    }
    views.first()->getCanvas()->makeCurrent();
}

void MainWindow::updateFonts()
{
    m_ui->redezozuviTextEdit->setFont(g_fontScriptEditor);
    m_ui->scriptFeedbackTextBrowser->setFont(g_fontScriptFeedback);
    m_ui->logTextBrowser->setFont(g_fontMessageLogPanel);
    for (DocumentView* view : m_ui->workspace->getAllViewsForDocument(nullptr))
        view->resetLabels();
}

void MainWindow::scriptSyntaxHighlightingChanged()
{
    // Detached, the highlighter takes its colours off the text.
    m_ui->redezozuviTextEdit->enableSyntaxHighlighting(g_useSyntaxHighlighting);
}

void MainWindow::setNativeMenuBar(bool native)
{
    menuBar()->setNativeMenuBar(native);
}

// Works on the rows at the top level of the item list, not on their children. They are gathered
// into one set so that the view handles a single selection change instead of one per item.
void MainWindow::allItemsChangeSelectionStatus(bool select)
{
    EditorView* view = m_ui->workspace->getActiveEditorView();
    if (!view || !canEditItemSelectionNow())
        return;
    ItemSet<MetaItem> items;
    for (MetaItem* item : m_ui->itemlistTreeView->topLevelItems())
        items.insert(item);
    view->changeSelectionStatusOfItems(items, select);
}

// ---- the log panels

QTextBrowser* MainWindow::logTextBrowser() const
{
    return m_ui->logTextBrowser;
}

QTextBrowser* MainWindow::scriptFeedbackTextBrowser() const
{
    return m_ui->scriptFeedbackTextBrowser;
}

// May be called from any thread. On the GUI thread the line goes straight to its panel; from
// another thread it is queued and a drain is posted. The text is copied into a QString before
// either, so the caller's buffer need not outlive the call.
void MainWindow::log(int level, std::string time, char* text, _logOutputArea area)
{
    // Debug lines go to the log panel whatever area was asked for, and are dropped before any lock
    // is taken when debug output is off.
    if (level == LL_DEBUG) {
        if (!g_showDebugMessages)
            return;
        area = LOA_LOG;
    }
    if (area != LOA_LOG && area != LOA_SCRIPT)
        return;

    QString line = QString::fromUtf8(text);
    // Log lines get the time in front, such as "12:30:05: Saved". LL_SYSTEM2 lines and the script
    // panel's lines are shown as they came.
    if (area == LOA_LOG && level != LL_SYSTEM2)
        line = QString::fromUtf8(time.c_str()) + QStringLiteral(": ") + line;
    LogMessage message{logLevelColour(level), line};

    // The mutex pointer can still be null early in start-up, and a QMutexLocker given null simply
    // locks nothing. This lock is taken before m_logQueueMutex here and in the drain; taking them
    // the other way round elsewhere could deadlock.
    QMutexLocker lock(g_textAreaMutex);
    if (QThread::currentThread() == m_guiThread) {
        if (area == LOA_LOG)
            m_ui->logTextBrowser->appendLine(message.colour, message.text);
        else
            appendLinesTo(m_ui->scriptFeedbackTextBrowser, QList<LogMessage>() << message);
        return;
    }
    // The queues have a lock of their own: the text areas' is made by start-up
    // and is not there before it.
    std::lock_guard<std::mutex> queues(m_logQueueMutex);
    (area == LOA_LOG ? m_logMessageQueue : m_scriptFeedbackQueue).append(std::move(message));
    // Waiting loops drain the queues as they go; this drains them when no one
    // waits, once for all lines queued before it runs.
    if (!m_drainQueued) {
        m_drainQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            QMutexLocker drainLock(g_textAreaMutex);
            processLogMessageQueues();
        }, Qt::QueuedConnection);
    }
}

// Takes over both queues and writes each to its panel in one batch. It does not lock
// g_textAreaMutex itself; the drain posted by log() does that around the call. Running it with
// empty queues is normal, for instance when a waiting loop has drained them before the posted call
// arrives.
void MainWindow::processLogMessageQueues()
{
    Q_ASSERT_X(isOnGuiThread(), "MainWindow::processLogMessageQueues", "widgets belong to the GUI thread");
    QList<LogMessage> log;
    QList<LogMessage> feedback;
    {
        // Swapping keeps this lock short: the lines move to local lists at once, and the slow work
        // on the widgets happens after it is released.
        std::lock_guard<std::mutex> queues(m_logQueueMutex);
        log.swap(m_logMessageQueue);
        feedback.swap(m_scriptFeedbackQueue);
        m_drainQueued = false;
    }
    m_ui->logTextBrowser->appendLines(log);
    appendLinesTo(m_ui->scriptFeedbackTextBrowser, feedback);
}

// ---- the event pump

void MainWindow::processGUIEvents()
{
    // Has to be a named local: an unnamed temporary would be destroyed before processEvents
    // starts.
    WaitEventPass pass;
    QCoreApplication::processEvents();
}

// For actions that can be reached from inside processGUIEvents. True means the caller must give
// up; the user has already been told through the log.
bool MainWindow::refusedWhileJobRuns() const
{
    if (!g_insideProcessGUIEvents)
        return false;
    g_log.log(LL_WARNING, tr("Not now: a job is still running on this scene."));
    return true;
}

// ---- delayed dialogs

void MainWindow::pushDelayedMessageBox(QMessageBox* box)
{
    Q_ASSERT_X(isOnGuiThread(), "MainWindow::pushDelayedMessageBox", "boxes are widgets of the GUI thread");
    QMutexLocker lock(&m_delayedDialogMutex);
    m_messageBoxQueue.push_back(box);
    QTimer::singleShot(10, this, &MainWindow::showDelayedMessageBoxes);
}

// The version for any thread: it stores only the icon and texts, and the QMessageBox is made later
// on the GUI thread, where widgets must be created.
void MainWindow::pushDelayedMessage(UserInterface::MessageIcon icon, const QString& title, const QString& text)
{
    QMutexLocker lock(&m_delayedDialogMutex);
    m_messageQueue.push_back(DelayedMessage{icon, title, text});
    // A timer cannot start on a thread the toolkit did not make: the GUI
    // thread is asked to start it.
    QMetaObject::invokeMethod(this, [this] {
        QTimer::singleShot(10, this, &MainWindow::showDelayedMessageBoxes);
    }, Qt::QueuedConnection);
}

// Owns the tip as pushDelayedMessageBox owns its box. Tips have their own queue and are shown
// after the boxes.
void MainWindow::pushDelayedTipDialog(TipDialog* tip)
{
    Q_ASSERT_X(isOnGuiThread(), "MainWindow::pushDelayedTipDialog", "tips are widgets of the GUI thread");
    m_tipQueue.push_back(tip);
    QTimer::singleShot(10, this, &MainWindow::showDelayedMessageBoxes);
}

// The answer is always true; what matters is the wait for the lock. showDelayedMessageBoxes holds
// it while its dialogs are open, so another thread calling this is held until the user has closed
// them.
bool MainWindow::canPushDelayedMessageBox()
{
    QMutexLocker lock(&m_delayedDialogMutex);
    return true;
}

// Adds up what waits in all three queues: one text, two boxes and one tip give 4. Boxes and tips
// already shown in a running pass still count until their queue is cleared at the end of its loop.
int MainWindow::delayedDialogCount()
{
    QMutexLocker lock(&m_delayedDialogMutex);
    return int(m_messageQueue.size() + m_messageBoxQueue.size() + m_tipQueue.size());
}

// Shows the waiting dialogs one after another, boxes before tips. The lock is held throughout, and
// a timer firing inside a dialog's event loop calls this again on the same thread, so the mutex
// has to be one its owner can lock twice. That inner call returns at the flag and leaves the
// queues to the outer one.
void MainWindow::showDelayedMessageBoxes()
{
    QMutexLocker lock(&m_delayedDialogMutex);
    if (g_insideShowDelayedMessageBoxes)
        return;
    ScopedValue<bool> inside(g_insideShowDelayedMessageBoxes, true);
    // Boxes queued from other threads as texts join the boxes in their order.
    for (const DelayedMessage& message : m_messageQueue)
        m_messageBoxQueue.push_back(new QMessageBox(boxIcon(message.icon), message.title, message.text,
                                                    QMessageBox::Ok, this));
    m_messageQueue.clear();
    // Boxes queued while one is open join this pass.
    for (size_t i = 0; i < m_messageBoxQueue.size(); ++i) {
        for (const DelayedMessage& message : m_messageQueue)
            m_messageBoxQueue.push_back(new QMessageBox(boxIcon(message.icon), message.title, message.text,
                                                        QMessageBox::Ok, this));
        m_messageQueue.clear();
        QMessageBox* box = m_messageBoxQueue[i];
        box->exec();
        delete box;
    }
    m_messageBoxQueue.clear();
    for (size_t i = 0; i < m_tipQueue.size(); ++i) {
        TipDialog* tip = m_tipQueue[i];
        // Ticked on an earlier copy of the same tip while this one waited.
        if (!tip->isStillWanted()) {
            delete tip;
            continue;
        }
        tip->exec();
        // The choice is saved at once, before the next tip is checked, so that a later copy of the
        // same tip can be found unwanted and skipped.
        if (tip->isStopTellingMeChecked()) {
            tip->setValueFalse();
            writeSettings();
        }
        delete tip;
    }
    m_tipQueue.clear();
}

// ---- the refresh fan-out

void MainWindow::redrawAllViews(EditorDocument* doc)
{
    m_ui->workspace->redrawAllViews(doc);
    updateContextHelpFromActiveView();
}

void MainWindow::updateContextHelpFromActiveView()
{
    // The help context asks the scene for its selection, which a running job
    // changes on its worker: it comes back when the job has ended.
    if (isScriptJobRunning())
        return;
    QMdiSubWindow* window = m_ui->workspace->activeSubWindow();
    if (DocumentView* view = window ? qobject_cast<DocumentView*>(window->widget()) : nullptr)
        setContextHelpId(view->getCurrentHelpContextId());
}

void MainWindow::updateItemListDataChanged()
{
    m_ui->itemlistTreeView->showChangedRows();
}

// Brings the properties panel in line with the current editor view: the rows are rebuilt first,
// then the panel is attached to them and refreshed. With no editor view, the panel is attached to
// null and shows nothing from the last one.
void MainWindow::updateInspectorDataChanged()
{
    EditorView* view = currentEditorView();
    // The rows may have changed with whatever came before (a script, a tool).
    if (view)
        view->generateItemPropertyTree();
    InspectorTableView* inspector = inspectorView();
    inspector->attachToInspector(view ? view->getPropertyInspector() : nullptr);
    inspector->updatePropertyInspectorAfterChange();
    // The bit columns come and go with the edit mode and the selection.
    if (CollisionFilterModel* filters = view ? view->getCollisionFilterModel() : nullptr) {
        // An empty reset changes no data; it makes attached views ask again for their columns and
        // rows.
        filters->beginReset();
        filters->endReset();
    }
    m_ui->collisionBitplanesTableView->attachToEditorView(view);
    m_ui->collisionBitplanesTableView->updateColumnWidths();
    updatePropertiesSplitterSizes();
    // Asks for the current view of any kind, not the editor used above, so the heading can also
    // follow a player.
    if (DocumentView* current = currentDocumentView())
        m_ui->inspectorHeadingLabel->setText(current->getInspectorHeadingLabelText());
}
// The bitplanes and their buttons appear only in fixture mode. A size of 0 folds the lower pane
// away, so with the collision settings hidden the inspector gets the whole height.
void MainWindow::updatePropertiesSplitterSizes()
{
    EditorView* view = currentEditorView();
    if (view && view->getEditMethod() == EM_FIXTURE) {
        m_ui->propertiesPanelButtonsWidget->show();
        int main = g_propertiesSplitterMainSettingsHeight;
        if (g_collisionSettingsVisible) {
            m_propertiesSplitter->setSizes({main, 100});
        } else {
            // Two zeros would give the splitter no proportion to share its height by. A saved
            // height of 0 is therefore replaced by the splitter's own: at 400 pixels the sizes
            // become 400 and 0.
            if (main == 0)
                main = m_propertiesSplitter->height();
            m_propertiesSplitter->setSizes({main, 0});
        }
    } else {
        m_ui->propertiesPanelButtonsWidget->hide();
        m_propertiesSplitter->setSizes({g_propertiesSplitterMainSettingsHeight, 0});
    }
}

// A null document means every tab that shows one. An unsaved document titled "scene" reads
// "scene*" in its editor tabs and "scene" in its player tabs.
void MainWindow::updateWindowTitles(EditorDocument* doc)
{
    if (g_nonInteractive || g_shuttingDown)
        return;
    // A save can rename the document: every tab of it follows, a player's
    // too; only an editor's marks unsaved changes.
    for (QMdiSubWindow* window : m_ui->workspace->subWindowList(QMdiArea::CreationOrder)) {
        auto* view = qobject_cast<DocumentView*>(window->widget());
        EditorDocument* shown = view ? view->getDocument() : nullptr;
        if (!shown || (doc && shown != doc))
            continue;
        const bool unsaved = qobject_cast<EditorView*>(view) && shown->hasUnsavedChanges();
        window->setWindowTitle(m_ui->workspace->titleOf(shown) + (unsaved ? QStringLiteral("*") : QString()));
    }
    // And so do the panels, the scratch-pad's name and Re-open.
    updatePanelTitles(currentDocumentView());
    updateScriptLibraryComboboxNames();
    updateSaveActionEnableState();
}

// Stops the timer before anything else, so calling this with true while it runs also serves to
// apply a changed interval.
void MainWindow::setAutoRefreshImagesStatus(bool on)
{
    m_imageRefreshTimer.stop();
    if (!on) {
        g_log.log(LL_DEBUG, tr("Stopping auto-refresh of images."));
        return;
    }
    g_log.log(LL_DEBUG, tr("Starting auto-refresh of images."));
    // The interval is in seconds and the timer wants milliseconds, so 5 becomes 5000. Values below
    // 1 are raised to 1, in the setting itself: a timer of 0 ms would fire whenever the event loop
    // is idle.
    if (g_imageRefreshInterval < 1)
        g_imageRefreshInterval = 1;
    m_imageRefreshTimer.start(g_imageRefreshInterval * 1000);
}

// Works as setAutoRefreshImagesStatus does, with its own timer and interval, so the two refreshes
// can run at different rates.
void MainWindow::setAutoRefreshObjectsStatus(bool on)
{
    m_objectRefreshTimer.stop();
    if (!on) {
        g_log.log(LL_DEBUG, tr("Stopping auto-refresh of objects."));
        return;
    }
    g_log.log(LL_DEBUG, tr("Starting auto-refresh of objects."));
    if (g_objectRefreshInterval < 1)
        g_objectRefreshInterval = 1;
    m_objectRefreshTimer.start(g_objectRefreshInterval * 1000);
}

void MainWindow::on_action_RefreshImages_triggered()
{
    for (QMdiSubWindow* window : m_ui->workspace->subWindowList(QMdiArea::CreationOrder)) {
        EditorView* view = qobject_cast<EditorView*>(window->widget());
        // Textures belong to a drawing context, so the document's own must be current before they
        // are reloaded. If it cannot be made current, that document is left out and the others
        // still refresh.
        if (view && view->getDocument() && DocumentView::makeContextOfDocumentCurrent(view->getDocument()))
            view->getDocument()->getTextureManager()->refreshTextures();
    }
    redrawAllViews(nullptr);
}

void MainWindow::on_action_RefreshObjects_triggered()
{
    // A piece removed from disk, placed by many objects: one box.
    GatheredSceneFileMessages oneBox;
    for (QMdiSubWindow* window : m_ui->workspace->subWindowList(QMdiArea::CreationOrder)) {
        EditorView* view = qobject_cast<EditorView*>(window->widget());
        if (view && view->getDocument())
            view->getDocument()->refreshObjects();
    }
    redrawAllViews(nullptr);
}

// ---- small services

void MainWindow::showStatusLine(const QString& text)
{
    statusBar()->showMessage(text, 0);
    statusBar()->repaint();
}

bool MainWindow::askLocation(const QString& explanation, const QString& initial, b2Vec2& location)
{
    return getLocationFromDialog(explanation, initial, location);
}

// Unlike a queued tip, this one blocks until it is closed and stores nothing: the caller gets the
// state of the tick box and has to remember it.
bool MainWindow::showTip(const QString& title, const QString& text)
{
    TipDialog dialog(this, title, text);
    dialog.exec();
    return dialog.isStopTellingMeChecked();
}

