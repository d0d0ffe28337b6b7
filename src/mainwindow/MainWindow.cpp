#include "mainwindow/MainWindow.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/process.h"
#include "mainwindow/WindowUserInterface.h"
#include "scripting/WaitingDialog.h"
#include "scripttools/ScriptLibrary.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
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
}

MainWindow::~MainWindow()
{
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

void MainWindow::onMetaItemInvalidated(EditorDocument*, MetaItem*)
{
    // No editor view keeps items yet.
}

void MainWindow::onMetaVertexInvalidated(EditorDocument*, const MetaVertex&)
{
    // No editor view keeps vertices yet.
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
