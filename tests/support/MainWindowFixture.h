#ifndef MAINWINDOWFIXTURE_H
#define MAINWINDOWFIXTURE_H

#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "mainwindow/EditorWorkspace.h"
#include "mainwindow/MainWindow.h"
#include "scripttools/RedezozuviTextEdit.h"
#include "startup/startup.h"
#include "ui_MainWindow.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"

#include <QMdiArea>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

// How a GUI test wants its main window; the defaults suit most, and the
// setters chain: MainWindowOptions().sized(1000, 700).withSubWindows().
struct MainWindowOptions
{
    QSize size{1200, 900};
    // Sub-windows of the sizes given instead of maximised tabs.
    bool subWindows = false;
    // As the program runs, not as the command line: scripts reach the
    // window (g_nonInteractive off, the text panels' mutex set).
    bool interactive = false;
    // As start-up does it: the window's position settings read before it
    // shows and the subsystems started after; shut down once it has gone.
    bool startUp = false;
    // As the program starts from its settings file: read before the window
    // is made, and what it stores kept (the window's size and the backup
    // folder), so that a test sees what a user's settings make of the start.
    bool settingsFile = false;
    // Scene backups in the window's temporary folder, not where the
    // settings have them.
    bool ownBackupFolder = true;

    MainWindowOptions& sized(int width, int height)
    {
        size = QSize(width, height);
        return *this;
    }
    MainWindowOptions& withSubWindows()
    {
        subWindows = true;
        return *this;
    }
    MainWindowOptions& runningScripts()
    {
        interactive = true;
        return *this;
    }
    MainWindowOptions& asAtStartUp()
    {
        startUp = true;
        return *this;
    }
    MainWindowOptions& fromSettingsFile()
    {
        startUp = true;
        settingsFile = true;
        ownBackupFolder = false;
        return *this;
    }
    MainWindowOptions& withUsersBackupFolder()
    {
        ownBackupFolder = false;
        return *this;
    }
};

namespace mainwindowfixture {

// What the fixture sets before the window is made, given back after the
// window has gone.
class Globals
{
protected:
    explicit Globals(const MainWindowOptions& options)
        : m_options(options),
          m_backupFolder(g_backupFolderLocation),
          m_nonInteractive(g_nonInteractive),
          m_textAreaMutex(g_textAreaMutex),
          m_maximize(g_maximizeAfterOpeningDocument),
          m_helpPlaced(g_helpDockWidgetPlaced)
    {
        if (options.settingsFile)
            prepareLogAndSettings();
        if (options.ownBackupFolder)
            g_backupFolderLocation = m_folder.path();
        if (options.interactive) {
            g_nonInteractive = false;
            g_textAreaMutex = &m_textMutex;
        }
        if (options.subWindows)
            g_maximizeAfterOpeningDocument = false;
        // The help panel stays docked where the form puts it; its first place
        // is for the tests that start from a settings file.
        if (!options.settingsFile)
            g_helpDockWidgetPlaced = true;
    }
    ~Globals()
    {
        g_mainWindow = nullptr;
        if (m_options.startUp)
            shutDownSubsystems();
        g_maximizeAfterOpeningDocument = m_maximize;
        g_helpDockWidgetPlaced = m_helpPlaced;
        g_textAreaMutex = m_textAreaMutex;
        g_nonInteractive = m_nonInteractive;
        g_backupFolderLocation = m_backupFolder;
    }

    MainWindowOptions m_options;
    QTemporaryDir m_folder;

private:
    QString m_backupFolder;
    bool m_nonInteractive;
    QMutex* m_textAreaMutex;
    bool m_maximize;
    bool m_helpPlaced;
    QMutex m_textMutex{QMutex::Recursive};
};

} // namespace mainwindowfixture

// The main window as the GUI tests drive it, made the same way for each:
// sized (as its settings file stores, started from it), shown, exposed and
// active, g_mainWindow pointing at it while it lives, scene backups in a
// temporary folder of its own. It is the window itself, so a test calls the
// window's members on it.
// Scenes show in editor views at a known centre and span, so that a test
// clicks at world points; keys go through the window system as the
// keyboard's do. What it changed comes back when it goes.
class MainWindowFixture : private mainwindowfixture::Globals, public MainWindow
{
public:
    explicit MainWindowFixture(const MainWindowOptions& options = MainWindowOptions()) : Globals(options)
    {
        g_mainWindow = this;
        if (options.startUp)
            readPositionSettings();
        if (!options.settingsFile)
            resize(options.size);
        if (options.subWindows)
            workspace()->setViewMode(QMdiArea::SubWindowView);
        show();
        if (options.startUp)
            startSubsystems(*this);
        // Active, as a user's window is: keys, and the clicks that give focus,
        // reach the active window only, and the focus comes back to it when
        // the dialogs of long jobs (which a loaded machine shows) go.
        m_ready = QTest::qWaitForWindowExposed(this, s_patience);
        if (m_ready) {
            activateWindow();
            m_ready = QTest::qWaitForWindowActive(this, s_patience);
        }
    }
    ~MainWindowFixture() override { m_detached.reset(); }

    // False when the window never showed or did not become active; a test
    // verifies it before going on.
    bool ready() const { return m_ready; }

    // A file in the window's temporary folder.
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // A scene that no view shows, for scripts run on their own; made on
    // first use, gone before the window.
    EditorDocument* detachedDoc()
    {
        if (!m_detached)
            m_detached.reset(new EditorDocument);
        return m_detached.get();
    }

    // Shows doc, which the window then owns, in a new editor view as a scene
    // read from a file shows (its item trees made, no undo steps), span
    // units high around centre.
    EditorView* showScene(EditorDocument* doc, b2Vec2 centre = b2Vec2(0, 0), float span = 12)
    {
        // A scene already shown keeps its trees: its views' lists hold their nodes.
        if (!isShown(doc)) {
            doc->generateMetaItemTrees();
            doc->getUndoStack()->clear();
        }
        EditorView* view = addEditorView(doc);
        view->getCanvas()->m_viewCenter = centre;
        view->getCanvas()->m_viewVerticalSpan = span;
        QCoreApplication::processEvents();
        return view;
    }

    static bool isShown(const EditorDocument* doc)
    {
        for (DocumentView* view : DocumentView::openViews()) {
            auto* editor = dynamic_cast<EditorView*>(view);
            if (editor && editor->getDocument() == doc)
                return true;
        }
        return false;
    }

    // As showScene, in a sub-window of the size given, around the origin at
    // the scale given (canvas pixels a unit), so that a world point falls on
    // a pixel of its own.
    EditorView* showSceneScaled(EditorDocument* doc, QSize window, float pixelsPerUnit)
    {
        EditorView* view = showScene(doc);
        view->parentWidget()->resize(window);
        view->getCanvas()->m_viewVerticalSpan = float(view->getCanvas()->height()) / pixelsPerUnit;
        return view;
    }

    // A press soon after a view was activated (or its tool changed) only
    // completes the activating click; from now the view counts as activated
    // long ago, so that the next press is a click of its own.
    static void activatedLongAgo(EditorView* view) { view->setLastActivatedTime(monotonicMilliseconds() - 10000); }

    // The canvas pixel of a world point, from the canvas's top left.
    static QPoint pixelOf(EditorView* view, b2Vec2 p)
    {
        const Vector2i pixel = view->getCanvas()->worldToPixel(p);
        return QPoint(pixel.x, view->getCanvas()->height() - pixel.y);
    }
    static void hover(EditorView* view, b2Vec2 p)
    {
        QTest::mouseMove(view->getCanvas()->windowHandle(), pixelOf(view, p));
    }
    // The mouse moved there first, as a hand does; a click of its own on the
    // active view, or the activating one on another.
    static void clickAt(EditorView* view, b2Vec2 p, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        hover(view, p);
        activatedLongAgo(view);
        QTest::mouseClick(view->getCanvas()->windowHandle(), button, modifiers, pixelOf(view, p));
    }

    // Makes the window active and, given a widget, gives it the keyboard
    // focus; then presses the key through the window system.
    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* focus = nullptr)
    {
        activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(this, s_patience));
        if (focus) {
            focus->setFocus();
            QTRY_VERIFY(focus->hasFocus());
        }
        QTest::keyClick(windowHandle(), Qt::Key(key), modifiers);
    }

    // The shown scene's script compiles after a pause in typing (and after a
    // view is shown), in a job whose end asks the display which keys are held
    // (Qt Test's keys never are): it compiles now, what its end queued runs,
    // and the next pause lasts an hour, so that no compile falls among a
    // test's keys.
    void compileScriptNow()
    {
        RedezozuviTextEdit* editor = scriptEditor();
        editor->setCompileInterval(60 * 60 * 1000);
        editor->updateCompileStatus();
        QCoreApplication::processEvents();
        QVERIFY(!editor->compileTimerActive() && !editor->compilePending());
    }

    // Types the text into the script panel in place of what it held, and
    // clicks Run.
    void runScript(const QString& text)
    {
        QPlainTextEdit* panel = form()->redezozuviTextEdit;
        panel->setFocus();
        panel->selectAll();
        QTest::keyClicks(panel, text);
        QTest::mouseClick(form()->runScriptButton, Qt::LeftButton);
    }

    // What the screen shows of the widget, the window itself without one (a
    // widget's own grab leaves the scene views black), as NAME.png in the
    // folder KELP_SCREENSHOT_DIR names; nothing without one.
    void screenshot(const QString& name, QWidget* widget = nullptr) const
    {
        const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QTest::qWait(300); // the last frame of the scene views and the text
        const QWidget* shown = widget ? widget : this;
        const QRect area =
            shown->isWindow() ? shown->frameGeometry() : QRect(shown->mapToGlobal(QPoint()), shown->size());
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(QStringLiteral("%1/%2.png").arg(folder, name));
    }

private:
    // As long as the waits of support/testWaits.h: only a window that never
    // shows makes a test wait that long.
    static constexpr int s_patience = 60000;

    std::unique_ptr<EditorDocument> m_detached;
    bool m_ready = false;
};

// The window started as the program starts, from the settings file, in
// place of any before it.
inline void startFromSettingsFile(std::unique_ptr<MainWindowFixture>& window)
{
    window.reset();
    window.reset(new MainWindowFixture(MainWindowOptions().fromSettingsFile()));
    QVERIFY(window->ready());
}

// The window closed as the user closes it, unless it was already, and gone
// with the subsystems it started.
inline void quitWindow(std::unique_ptr<MainWindowFixture>& window)
{
    if (window && window->isVisible())
        QVERIFY(window->close());
    window.reset();
}

#endif
