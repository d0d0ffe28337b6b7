#include "mainwindow/MainWindow.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "inspector/ItemPropertiesModel.h"
#include "mainwindow/TipDialog.h"
#include "mainwindow/WindowUserInterface.h"
#include "scripting/WaitingDialog.h"
#include "scripttools/ScriptLibrary.h"
#include "scripttools/locationDialog.h"
#include "ui_MainWindow.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>
#include <QWindow>

MainWindow* g_mainWindow = nullptr;

namespace {
const char* const s_actionMenuFolder = "config/actionMenu";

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

QSettings openSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QStringLiteral("velomar"), QStringLiteral("kelp"));
}
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_ui(new Ui::MainWindow)
    , m_guiThread(QThread::currentThread())
{
    m_ui->setupUi(this);
    WindowUserInterface::install();

    m_workspace = new QMdiArea(this);
    m_workspace->setObjectName(QStringLiteral("workspace"));
    setCentralWidget(m_workspace);
    connect(m_workspace, &QMdiArea::subWindowActivated, this, &MainWindow::onSubWindowActivated);

    // The property inspector: the active editor view's rows under their heading.
    auto* inspectorDock = new QDockWidget(tr("Properties"), this);
    inspectorDock->setObjectName(QStringLiteral("inspectorDockWidget"));
    auto* inspectorContents = new QWidget(inspectorDock);
    auto* inspectorLayout = new QVBoxLayout(inspectorContents);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    m_inspectorHeading = new QLabel(inspectorContents);
    m_inspectorHeading->setObjectName(QStringLiteral("inspectorHeadingLabel"));
    m_inspectorTree = new QTreeView(inspectorContents);
    m_inspectorTree->setObjectName(QStringLiteral("inspectorTreeView"));
    inspectorLayout->addWidget(m_inspectorHeading);
    inspectorLayout->addWidget(m_inspectorTree);
    inspectorDock->setWidget(inspectorContents);
    addDockWidget(Qt::RightDockWidgetArea, inspectorDock);

    createViewShortcuts();
    installViewHost(this);
}

MainWindow::~MainWindow()
{
    // Views close with the workspace; they may still ask their host meanwhile.
    m_inspectorTree->setModel(nullptr);
    g_allowViewsToCloseWithNoChecks = true;
    m_workspace->closeAllSubWindows();
    g_allowViewsToCloseWithNoChecks = false;
    // The views' host goes with the window (there is one window; another
    // made meanwhile is not put back, so no host outlives its window).
    if (&viewHost() == this)
        installViewHost(nullptr);
    // The user interface speaks through g_mainWindow: never to a window that is gone.
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

QTextBrowser* MainWindow::logTextBrowser() const
{
    return m_ui->logTextBrowser;
}

QTextBrowser* MainWindow::scriptFeedbackTextBrowser() const
{
    return m_ui->scriptFeedbackTextBrowser;
}

void MainWindow::writePositionSettings()
{
    // Restoring moves and resizes the window; those events must not overwrite
    // the stored state before it has been read.
    if (m_restoringPosition)
        return;
    QSettings settings = openSettings();
    settings.beginGroup(QStringLiteral("mainwindow"));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("savestate"), saveState());
    settings.setValue(QStringLiteral("maximized"), isMaximized());
    if (!isMaximized()) {
        settings.setValue(QStringLiteral("pos"), pos());
        settings.setValue(QStringLiteral("size"), size());
    }
    settings.endGroup();
}

void MainWindow::readPositionSettings()
{
    m_restoringPosition = true;
    QSettings settings = openSettings();
    settings.beginGroup(QStringLiteral("mainwindow"));
    restoreGeometry(settings.value(QStringLiteral("geometry"), saveGeometry()).toByteArray());
    restoreState(settings.value(QStringLiteral("savestate"), saveState()).toByteArray());
    move(settings.value(QStringLiteral("pos"), pos()).toPoint());
    resize(settings.value(QStringLiteral("size"), size()).toSize());
    if (settings.value(QStringLiteral("maximized"), isMaximized()).toBool())
        showMaximized();
    settings.endGroup();
    m_restoringPosition = false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    writePositionSettings();
    event->accept();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    writePositionSettings();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    writePositionSettings();
}

void MainWindow::openFiles(QStringList files)
{
    // Scene documents come with the workspace; until then say what was skipped.
    for (const QString& file : files)
        g_log.log(LL_WARNING, tr("Opening scenes is not available yet: %1").arg(file));
}

void MainWindow::onApplicationFocusLost()
{
    // No document views exist yet that would need to hear of it.
}

void MainWindow::log(int level, std::string time, char* text, _logOutputArea area)
{
    if (level == LL_DEBUG) {
        if (!g_showDebugMessages)
            return;
        area = LOA_LOG;
    }
    if (area != LOA_LOG && area != LOA_SCRIPT)
        return;

    QString line = QString::fromUtf8(text);
    if (area == LOA_LOG && level != LL_SYSTEM2)
        line = QString::fromUtf8(time.c_str()) + QStringLiteral(": ") + line;
    const LogMessage message{ logLevelColour(level), line };

    QMutexLocker lock(g_textAreaMutex);
    if (QThread::currentThread() == m_guiThread) {
        QTextBrowser* panel = area == LOA_LOG ? m_ui->logTextBrowser : m_ui->scriptFeedbackTextBrowser;
        panel->setTextColor(message.colour);
        panel->append(message.text);
        return;
    }
    (area == LOA_LOG ? m_logMessageQueue : m_scriptFeedbackQueue).append(message);
    // Waiting loops drain the queues as they go; this drains them when no one waits.
    QMetaObject::invokeMethod(this, [this] {
        QMutexLocker drainLock(g_textAreaMutex);
        processLogMessageQueues();
    }, Qt::QueuedConnection);
}

void MainWindow::processLogMessageQueues()
{
    Q_ASSERT_X(isOnGuiThread(), "MainWindow::processLogMessageQueues", "widgets belong to the GUI thread");
    for (const LogMessage& message : qAsConst(m_logMessageQueue)) {
        m_ui->logTextBrowser->setTextColor(message.colour);
        m_ui->logTextBrowser->append(message.text);
    }
    for (const LogMessage& message : qAsConst(m_scriptFeedbackQueue)) {
        m_ui->scriptFeedbackTextBrowser->setTextColor(message.colour);
        m_ui->scriptFeedbackTextBrowser->append(message.text);
    }
    m_logMessageQueue.clear();
    m_scriptFeedbackQueue.clear();
}

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// The top-level widget an event target belongs to, if any.
QWidget* windowOf(QObject* object)
{
    if (QWidget* widget = qobject_cast<QWidget*>(object))
        return widget->window();
    if (QWindow* window = qobject_cast<QWindow*>(object)) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
    }
    return nullptr;
}

// While a wait pumps events the user reaches only the waiting dialog (its
// Cancel button) and the modal dialog on top, which only the running job can
// have opened (a question of its script): other input would change the scene
// under the job.
class WaitInputFilter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(event->type()))
            return false;
        QWidget* window = windowOf(watched);
        const bool allowed = window
                             && (qobject_cast<WaitingDialog*>(window) || window == QApplication::activeModalWidget());
        return !allowed;
    }
};

} // namespace

void MainWindow::processGUIEvents()
{
    Q_ASSERT_X(isOnGuiThread(), "MainWindow::processGUIEvents", "widgets belong to the GUI thread");
    // Each pass restores what it found, so nested passes and exceptions leave
    // the switches as they were.
    ScopedValue<bool> closing(g_enableClosingOfEditorViews, false);
    ScopedValue<bool> redrawing(g_enableRedrawingOfEditorViews, false);
    ScopedValue<bool> itemDelete(g_allowItemDelete, false);
    ScopedValue<bool> inside(g_insideProcessGUIEvents, true);
    WaitInputFilter filter;
    qApp->installEventFilter(&filter);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&filter);
}

void MainWindow::onMetaItemInvalidated(EditorDocument* doc, MetaItem* item)
{
    for (DocumentView* view : DocumentView::openViews()) {
        if (EditorView* editor = qobject_cast<EditorView*>(view); editor && editor->getDocument() == doc)
            editor->onMetaItemInvalidated(item);
    }
}

void MainWindow::onMetaVertexInvalidated(EditorDocument* doc, const MetaVertex& vertex)
{
    MetaVertex v = vertex;
    for (DocumentView* view : DocumentView::openViews()) {
        if (EditorView* editor = qobject_cast<EditorView*>(view); editor && editor->getDocument() == doc)
            editor->onMetaVertexInvalidated(&v);
    }
}

// ---- the workspace

EditorView* MainWindow::addEditorView(EditorDocument* doc)
{
    // A second view of a document shares the first one's GL objects.
    EditorView* existing = nullptr;
    for (DocumentView* view : DocumentView::openViews()) {
        if (view->getDocument() == doc && !existing)
            existing = qobject_cast<EditorView*>(view);
    }
    g_shareWidget = existing ? existing->getCanvas() : nullptr;
    auto* view = new EditorView;
    g_shareWidget = nullptr;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setDocument(doc);
    if (existing)
        view->copyViewPositionFrom(existing->getCanvas());
    connect(view, &DocumentView::documentViewClosing, this, &MainWindow::onDocumentViewClosing);
    QMdiSubWindow* window = m_workspace->addSubWindow(view);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    m_workspace->setActiveSubWindow(window);
    updateWindowTitles(doc);
    return view;
}

EditorView* MainWindow::activeEditorView() const
{
    if (QMdiSubWindow* window = m_workspace->activeSubWindow())
        return qobject_cast<EditorView*>(window->widget());
    return m_lastActivatedEditorView;
}

void MainWindow::onSubWindowActivated(QMdiSubWindow* window)
{
    EditorView* view = window ? qobject_cast<EditorView*>(window->widget()) : nullptr;
    if (!view)
        return;
    // The colour modes of fixtures belong to the view where a key holds them.
    if (EditorView* manipulating = manipulatingView(); manipulating && manipulating != view
                                                        && manipulating->getDocument()) {
        manipulating->getDocument()->setRenderingMatchingFilterFixtures(false);
        manipulating->getDocument()->setRenderingDensityRelativeFixtures(false);
    }
    // Presses soon after this one count as part of the activating click.
    if (view != m_lastActivatedEditorView)
        view->setLastActivatedTime(monotonicMilliseconds());
    m_lastActivatedEditorView = view;
    updateAllToolbarStatusFromActiveSubwindow();
    updateInspectorDataChanged();
    setContextHelpId(view->getCurrentHelpContextId());
}

void MainWindow::onDocumentViewClosing(DocumentView* view)
{
    forgetView(view);
    if (view == m_lastActivatedEditorView)
        m_lastActivatedEditorView = nullptr;
    if (m_inspectorTree->model() && activeEditorView() == view)
        m_inspectorTree->setModel(nullptr);
    EditorDocument* doc = view->getDocument();
    if (doc && getNumberOfAnyViewOpenForDocument(doc) == 1) {
        // Deleted while this, its last view, still shows it, so that its
        // textures go in this view's context.
        delete doc;
        view->setDocument(nullptr);
    }
}

void MainWindow::createViewShortcuts()
{
    const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_C, Qt::Key_G, Qt::Key_T, Qt::Key_R,
                            Qt::Key_S,      Qt::Key_L, Qt::Key_X, Qt::Key_Y, Qt::Key_E};
    for (Qt::Key key : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            if (EditorView* view = activeEditorView())
                view->keyDown(key);
        });
    }
    auto* shiftB = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_B), this);
    connect(shiftB, &QShortcut::activated, this, [this] {
        if (EditorView* view = activeEditorView())
            view->onShiftBTriggered();
    });
}

b2Vec2 MainWindow::getViewCenter()
{
    EditorView* view = activeEditorView();
    return view ? view->getViewCenter() : b2Vec2(0, 0);
}

void MainWindow::setViewCenter(float x, float y)
{
    if (EditorView* view = activeEditorView())
        view->setViewCenter(b2Vec2(x, y));
}

float MainWindow::getViewVerticalSpan()
{
    EditorView* view = activeEditorView();
    return view ? view->getViewVerticalSpan() : 1;
}

void MainWindow::setViewVerticalSpan(float span)
{
    if (EditorView* view = activeEditorView())
        view->setViewVerticalSpan(span);
}

int MainWindow::getViewVerticalSpanPixels()
{
    EditorView* view = activeEditorView();
    return view ? view->getViewVerticalSpanPixels() : 1;
}

b2Vec2 MainWindow::getLastMousePosition()
{
    return DocumentCanvas::lastMousePosition();
}

QString MainWindow::inspectorHeading() const
{
    return m_inspectorHeading->text();
}

// ---- the views' host

void MainWindow::redrawAllViews(EditorDocument* doc)
{
    ViewHost::redrawAllViews(doc);
    if (EditorView* view = activeEditorView())
        setContextHelpId(view->getCurrentHelpContextId());
}

bool MainWindow::canEditItemSelectionNow()
{
    EditorView* view = activeEditorView();
    return view ? view->canEditItemSelectionNow() : ViewHost::canEditItemSelectionNow();
}

void MainWindow::updateAllToolbarStatusFromActiveSubwindow()
{
    // The edit-method and file actions come with the full menus and toolbars.
}

void MainWindow::updateInspectorDataChanged()
{
    EditorView* view = activeEditorView();
    QAbstractItemModel* model = view ? view->getItemPropertiesModel() : nullptr;
    if (m_inspectorTree->model() != model)
        m_inspectorTree->setModel(model);
    m_inspectorTree->expandAll();
    m_inspectorHeading->setText(view ? view->getInspectorHeadingLabelText() : QString());
}

void MainWindow::updateWindowTitles(EditorDocument* doc)
{
    for (QMdiSubWindow* window : m_workspace->subWindowList()) {
        DocumentView* view = qobject_cast<DocumentView*>(window->widget());
        if (!view || !view->getDocument() || (doc && view->getDocument() != doc))
            continue;
        const QString star = view->getDocument()->hasUnsavedChanges() ? QStringLiteral("*") : QString();
        window->setWindowTitle(view->getDocumentShortName() + star);
    }
}

void MainWindow::setContextHelpId(const QString& id)
{
    // The help panel comes with the help browser; the id is kept for it.
    m_contextHelpId = id;
}

void MainWindow::showStatusLine(const QString& text)
{
    statusBar()->showMessage(text, 0);
    statusBar()->repaint();
}

bool MainWindow::askLocation(const QString& explanation, const QString& initial, b2Vec2& location)
{
    return getLocationFromDialog(explanation, initial, location);
}

bool MainWindow::showTip(const QString& title, const QString& text)
{
    TipDialog dialog(this, title, text);
    dialog.exec();
    return dialog.isStopTellingMeChecked();
}

void MainWindow::loadCustomMenuActions()
{
    // The menus themselves come with the script tools; for now the folders
    // that hold a layout are found and remembered.
    const QStringList folders = QDir(QString::fromLatin1(s_actionMenuFolder))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    g_log.log(LL_DEBUG, "Found %d action menu folders", folders.size());
    m_customMenuFolders.clear();
    for (const QString& folder : folders) {
        if (folder.endsWith(QLatin1Char('-'))) {
            g_log.log(LL_DEBUG, tr("Ignoring action menu: %1").arg(folder));
            continue;
        }
        g_log.log(LL_DEBUG, tr("Loading action menu: %1").arg(folder));
        const QString layout = QStringLiteral("%1/%2/layout.json").arg(QLatin1String(s_actionMenuFolder), folder);
        if (!QFileInfo(layout).isFile()) {
            g_log.log(LL_WARNING, tr("Could not find file '%1'").arg(layout));
            continue;
        }
        m_customMenuFolders.append(folder);
    }
}

void MainWindow::refreshScriptLibraryCombobox()
{
    if (!g_scriptLibrary)
        return;
    QComboBox* combo = m_ui->libraryScriptNameComboBox;
    combo->clear();
    // No document is open yet, so the scratch-pad row names none.
    combo->addItem(tr("Scratch-pad%1").arg(QString()));
    for (const QString& file : g_scriptLibrary->files())
        combo->addItem(QFileInfo(file).fileName(), file);
}

void MainWindow::updateScriptLibraryButtons()
{
    if (!g_scriptLibrary)
        return;
    // Nothing can be saved yet: the scratch-pad is active and no editor view exists.
    m_ui->saveLibraryScriptButton->setEnabled(false);
}
