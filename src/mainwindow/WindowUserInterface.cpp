#include "mainwindow/WindowUserInterface.h"

#include "app/process.h"
#include "document/EditorDocument.h"
#include "mainwindow/ItemListTreeView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ProgressDialogUnderBoxes.h"
#include "mainwindow/TipDialog.h"
#include "scripting/answerFromGuiThread.h"
#include "scripting/waiting.h"
#include "scripttools/ScriptLibrary.h"
#include "scripttools/scriptQuestions.h"
#include "views/DocumentView.h"
#include "views/EditorView.h"

#include <QMessageBox>
#include <QMutexLocker>
#include <QStatusBar>
#include <QTextBrowser>

namespace {

// Widgets only on the GUI thread of the interactive mode, and only with a window.
bool windowUsable()
{
    return g_mainWindow && !g_nonInteractive && isOnGuiThread();
}

QMessageBox::Icon boxIcon(UserInterface::MessageIcon icon)
{
    switch (icon) {
    case UserInterface::Information: return QMessageBox::Information;
    case UserInterface::Warning: return QMessageBox::Warning;
    case UserInterface::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Runs work with the main window on the GUI thread and gives its result;
// fallback without a window. A script on a worker waits for the GUI thread,
// which runs events while it waits for the job, so the views are never read
// or moved while they paint.
template <typename Result, typename Work>
Result withWindow(Result fallback, Work work)
{
    MainWindow* window = g_mainWindow;
    if (!window || g_nonInteractive)
        return fallback;
    if (isOnGuiThread())
        return work(window);
    return answerFromGuiThread(window, fallback, [window, work] { return work(window); });
}

} // namespace

void WindowUserInterface::install()
{
    // Reachable from a global for the rest of the process: never deleted, so
    // late callers at exit never meet a destroyed interface.
    static WindowUserInterface* s_instance = nullptr;
    if (s_instance)
        return;
    s_instance = new WindowUserInterface;
    installUserInterface(s_instance);
    g_log.addSink(s_instance);
}

QObject* WindowUserInterface::dialogParent()
{
    return g_nonInteractive ? nullptr : g_mainWindow;
}

void WindowUserInterface::showMessageBox(MessageIcon icon, const QString& title, const QString& text)
{
    if (!windowUsable())
        return;
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, g_mainWindow);
    box.exec();
}

bool WindowUserInterface::queueMessageBox(MessageIcon icon, const QString& title, const QString& text)
{
    MainWindow* window = g_mainWindow;
    if (!window || g_nonInteractive)
        return false;
    // Shown once the GUI thread runs events again, whoever asked; the box does
    // not block the event loop that shows it.
    QMetaObject::invokeMethod(window, [window, icon, title, text] {
        QMessageBox* box = new QMessageBox(boxIcon(icon), title, text, QMessageBox::Ok, window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }, Qt::QueuedConnection);
    return true;
}

bool WindowUserInterface::askYesNo(const QString& title, const QString& text, DefaultAnswer defaultAnswer,
                                   bool unattended)
{
    if (!windowUsable())
        return unattended;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, g_mainWindow);
    box.setDefaultButton(defaultAnswer == DefaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void WindowUserInterface::showStatusMessage(const QString& text)
{
    if (windowUsable())
        g_mainWindow->statusBar()->showMessage(text);
}

void WindowUserInterface::setScriptErrorLine(int line)
{
    if (!g_mainWindow || g_nonInteractive)
        return;
    if (isOnGuiThread()) {
        g_mainWindow->setScriptErrorLine(line);
        return;
    }
    // Compiles report from their worker; the editor is the GUI thread's, and
    // the compile's closing pass of events delivers this before it repaints.
    QMetaObject::invokeMethod(
        g_mainWindow, [line] { g_mainWindow->setScriptErrorLine(line); }, Qt::QueuedConnection);
}

void WindowUserInterface::clearScriptFeedback()
{
    if (windowUsable())
        g_mainWindow->clearScriptFeedback();
}

bool WindowUserInterface::getActiveLibraryScript(QString& text, QString& file)
{
    const ScriptLibraryEntry* entry = g_scriptLibrary ? g_scriptLibrary->getActiveEntry() : nullptr;
    if (!entry)
        return false;
    text = entry->text();
    file = entry->file();
    return true;
}

bool WindowUserInterface::getShownSceneScript(const EditorDocument* doc, QString& text)
{
    return windowUsable() && g_mainWindow->shownSceneScript(doc, text);
}

void WindowUserInterface::setShownSceneScript(const EditorDocument* doc, const QString& text)
{
    QString shown;
    if (getShownSceneScript(doc, shown))
        g_mainWindow->setScriptText(text);
}

bool WindowUserInterface::getActiveViewSpan(b2Vec2& center, float& height, float& pixelHeight)
{
    struct Span
    {
        bool found = false;
        b2Vec2 center{0, 0};
        float height = 1;
        float pixelHeight = 1;
    };
    const Span span = withWindow(Span(), [](MainWindow* window) {
        Span s;
        s.found = window->activeEditorView() != nullptr;
        s.center = window->getViewCenter();
        s.height = window->getViewVerticalSpan();
        s.pixelHeight = float(window->getViewVerticalSpanPixels());
        return s;
    });
    if (span.found) {
        center = span.center;
        height = span.height;
        pixelHeight = span.pixelHeight;
    }
    return span.found;
}

void WindowUserInterface::setActiveViewCenter(b2Vec2 center)
{
    withWindow(false, [center](MainWindow* window) {
        window->setViewCenter(center.x, center.y);
        return true;
    });
}

void WindowUserInterface::setActiveViewHeight(float height)
{
    withWindow(false, [height](MainWindow* window) {
        window->setViewVerticalSpan(height);
        return true;
    });
}

b2Vec2 WindowUserInterface::getLastMousePosition()
{
    return withWindow(b2Vec2(0, 0), [](MainWindow* window) { return window->getLastMousePosition(); });
}

QString WindowUserInterface::getCurrentEditMode()
{
    return withWindow(QString(), [](MainWindow* window) {
        EditorView* view = window->activeEditorView();
        return view ? view->getEditMethodStr() : QString();
    });
}

QString WindowUserInterface::getCurrentActionMenuFolder()
{
    return withWindow(QString(), [](MainWindow* window) { return window->getLastExecutedCustomActionMenuFolder(); });
}

bool WindowUserInterface::askScriptQuestion(const ScriptQuestion& question, ScriptAnswer& answer)
{
    // From a worker the question waits for the GUI thread, which runs events
    // while it waits for the job.
    if (!g_mainWindow || g_nonInteractive)
        return false;
    return askScriptQuestionInDialog(question, answer);
}

void WindowUserInterface::itemInvalidated(EditorDocument* doc, MetaItem* item)
{
    if (g_mainWindow)
        g_mainWindow->onMetaItemInvalidated(doc, item);
}

void WindowUserInterface::vertexInvalidated(EditorDocument* doc, const MetaVertex& vertex)
{
    if (g_mainWindow)
        g_mainWindow->onMetaVertexInvalidated(doc, vertex);
}

void WindowUserInterface::itemDestroyed(MetaItem* item)
{
    // A script's worker frees items while these are the GUI thread's; they
    // were let go when its job began.
    if (!isOnGuiThread())
        return;
    if (item && item == g_candidateFixtureFromCollisionFilterTable)
        g_candidateFixtureFromCollisionFilterTable = nullptr;
    if (item && item == ItemListTreeView::s_lastEnteredItem)
        ItemListTreeView::s_lastEnteredItem = nullptr;
}

void WindowUserInterface::queueTip(const QString& title, const QString& text, bool* showAgain)
{
    if (!g_mainWindow || (showAgain && !*showAgain))
        return;
    auto* tip = new TipDialog(g_mainWindow, title, text);
    tip->setValueToSetFalse(showAgain);
    g_mainWindow->pushDelayedTipDialog(tip);
}

void WindowUserInterface::makeGLContextCurrent(EditorDocument* doc)
{
    if (!doc || g_nonInteractive || !isOnGuiThread())
        return;
    // A sub-scene of an object has no view: its textures live in its root's.
    for (EditorDocument* owner = doc; owner; owner = owner->getOwningDocument()) {
        if (DocumentView::makeContextOfDocumentCurrent(owner))
            return;
    }
    g_log.log(LL_WARNING, QObject::tr("Could not make context current for document: %1").arg(doc->getFilename()));
}

bool WindowUserInterface::pumpsWhileWaiting()
{
    return windowUsable();
}

void WindowUserInterface::beginWaiting(const QString& label, bool cancellable)
{
    getWaitingDialog(label, cancellable);
}

void WindowUserInterface::pumpWhileWaiting(int poll)
{
    if (!windowUsable())
        return;
    if (poll == 4)
        showWaitingDialog();
    pumpEvents();
}

void WindowUserInterface::pumpEvents()
{
    // Widgets are the GUI thread's: a wait on a worker only waits.
    if (!windowUsable())
        return;
    {
        // Held only while draining: a worker that logs while events run here
        // must not wait for the pump, nor the pump for the worker's locks.
        QMutexLocker lock(g_textAreaMutex);
        g_mainWindow->processLogMessageQueues();
    }
    g_mainWindow->processGUIEvents();
}

void WindowUserInterface::endWaiting()
{
    releaseWaitingDialog();
}

QObject* WindowUserInterface::createProgressDialog(const QString& label, int maximum, int minimumDurationMs)
{
    if (!windowUsable())
        return nullptr;
    QProgressDialog* dialog = new ProgressDialogUnderBoxes(label, maximum, g_mainWindow);
    dialog->setCancelButton(nullptr);
    dialog->setWindowTitle(QStringLiteral("K.E.L.P"));
    dialog->setMinimumDuration(minimumDurationMs);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setValue(0);
    return dialog;
}

void WindowUserInterface::logMessage(int level, const std::string& time, const char* text, _logOutputArea area)
{
    if (g_mainWindow)
        g_mainWindow->log(level, time, const_cast<char*>(text), area);
}
