/*
 * Checks the main window from outside: its geometry survives a close and a new window, log
 * messages reach the right panel in the right form, and messages from other threads wait for the
 * GUI thread. The tests share the stored "mainwindow" settings group and a few globals, so those
 * that depend on such state set it first, and the log tests put back the globals they changed.
 */
#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "mainwindow/MainWindow.h"
#include "support/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>

#include <thread>

namespace {

QSettings windowSettings()
{
    // QSettings cannot be copied; returning it by value works because C++17 builds the object
    // directly in the caller.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velomar"), QStringLiteral("kelp"));
}

void forgetWindowState()
{
    QSettings settings = windowSettings();
    // Removing a group name removes every key below it, so size, maximized, geometry and savestate
    // go together.
    settings.remove(QStringLiteral("mainwindow"));
}

char* text(const char* literal)
{
    // log() is handed a mutable pointer here, but writing to a literal is undefined, so this holds
    // only while the callee just reads the text.
    return const_cast<char*>(literal);
}

} // namespace

TEST(MainWindowPosition, ClosingStoresAndTheNextWindowRestoresIt)
{
    // Starts from an empty group, so the values found further down can only come from this test's
    // windows.
    forgetWindowState();
    {
        MainWindow first;
        first.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
        first.resize(1000, 900);
        first.move(40, 60);
        // Lets the resize and move events arrive before close() stores the state.
        QCoreApplication::processEvents();
        first.close();
    }
    {
        QSettings settings = windowSettings();
        EXPECT_EQ(settings.value(QStringLiteral("mainwindow/size")).toSize(), QSize(1000, 900));
        EXPECT_FALSE(settings.value(QStringLiteral("mainwindow/maximized")).toBool());
        EXPECT_FALSE(settings.value(QStringLiteral("mainwindow/geometry")).toByteArray().isEmpty());
        EXPECT_FALSE(settings.value(QStringLiteral("mainwindow/savestate")).toByteArray().isEmpty());
    }
    MainWindow second;
    // Restored before show(), so the size is checked once on the hidden window and again after the
    // window system has had its say.
    second.readPositionSettings();
    EXPECT_EQ(second.size(), QSize(1000, 900));
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    // Showing can pass through intermediate sizes on a busy display; what
    // counts is where the window and the stored state settle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.size() == QSize(1000, 900); }, 60000)) << second.width() << " x "
                                                                                             << second.height();
    // Restoring must not have rewritten the stored state with a half-restored one.
    EXPECT_EQ(windowSettings().value(QStringLiteral("mainwindow/size")).toSize(), QSize(1000, 900));
}

TEST(MainWindowPosition, MissingGroupKeepsTheConstructedGeometry)
{
    forgetWindowState();
    MainWindow window;
    // Compared with the window's own starting size instead of a fixed number, so the default size
    // can change without breaking this test.
    const QSize constructed = window.size();
    window.readPositionSettings();
    EXPECT_EQ(window.size(), constructed);
    EXPECT_FALSE(window.isMaximized());
}

TEST(MainWindowLog, MessagesGoToTheirPanelInTheirForm)
{
    // The area alone does not pick the panel: the last two rows send a debug message to
    // LOA_SCRIPT, and it shows up nowhere or, with showDebug on, in the log panel with its time.
    const struct {
        const char* name;
        int level;
        _logOutputArea area;
        bool showDebug;
        const char* logPanel;      // expected text of the log panel, "" for none
        const char* scriptPanel;   // expected text of the script panel
    } cases[] = {
        { "info to log", LL_INFO, LOA_LOG, false, "12:00:01: hello", "" },
        { "system 8 has no time", LL_SYSTEM2, LOA_LOG, false, "hello", "" },
        { "script area has no time", LL_WARNING, LOA_SCRIPT, false, "", "hello" },
        { "debug hidden", LL_DEBUG, LOA_SCRIPT, false, "", "" },
        { "debug shown in log panel", LL_DEBUG, LOA_SCRIPT, true, "12:00:01: hello", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_showDebugMessages = c.showDebug;
        // A new window for each row starts with empty panels, so the whole text can be compared.
        MainWindow window;
        window.log(c.level, "12:00:01", text("hello"), c.area);
        EXPECT_EQ(window.logTextBrowser()->toPlainText(), QString::fromLatin1(c.logPanel));
        EXPECT_EQ(window.scriptFeedbackTextBrowser()->toPlainText(), QString::fromLatin1(c.scriptPanel));
    }
    // A failed EXPECT does not leave the function, so this reset is reached and later tests start
    // with debug messages off.
    g_showDebugMessages = false;
}

TEST(MainWindowLog, ErrorsAreRedAndUtf8IsKept)
{
    MainWindow window;
    // The two bytes c3 a9 are one character in UTF-8; read as Latin-1 they would show up as two.
    window.log(LL_ERROR, "12:00:01", text("bad \xc3\xa9"), LOA_LOG);
    EXPECT_EQ(window.logTextBrowser()->toPlainText(), QString::fromUtf8("12:00:01: bad \xc3\xa9"));
    EXPECT_NE(window.logTextBrowser()->toHtml().indexOf(QStringLiteral("#ff2000")), -1);
}

TEST(MainWindowLog, OtherThreadsQueueUntilTheGuiThreadDrains)
{
    // Recursive, so a thread that already holds it can lock it again without blocking itself.
    QMutex mutex(QMutex::Recursive);
    g_textAreaMutex = &mutex;
    MainWindow window;
    std::thread worker([&] {
        window.log(LL_INFO, "12:00:02", text("from worker"), LOA_LOG);
        window.log(LL_SCRIPT, "12:00:02", text("printed"), LOA_SCRIPT);
    });
    worker.join();
    // The worker has finished but the GUI thread has run no events since, so an empty panel shows
    // that log() left the widget alone.
    EXPECT_TRUE(window.logTextBrowser()->toPlainText().isEmpty());
    {
        QMutexLocker lock(g_textAreaMutex);
        window.processLogMessageQueues();
    }
    EXPECT_EQ(window.logTextBrowser()->toPlainText(), QStringLiteral("12:00:02: from worker"));
    EXPECT_EQ(window.scriptFeedbackTextBrowser()->toPlainText(), QStringLiteral("printed"));
    // The queues are empty now: a later drain adds nothing twice.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.logTextBrowser()->toPlainText(), QStringLiteral("12:00:02: from worker"));
    // The mutex is a local of this test, so the global must let go of it before the function
    // returns.
    g_textAreaMutex = nullptr;
}

TEST(MainWindowLog, QueuedMessagesShowWithoutAWaitingLoop)
{
    MainWindow window;
    std::thread worker([&] { window.log(LL_INFO, "12:00:03", text("late"), LOA_LOG); });
    worker.join();
    // Nothing here calls processLogMessageQueues(); handling the pending events has to be enough
    // to show the message.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.logTextBrowser()->toPlainText(), QStringLiteral("12:00:03: late"));
}

TEST(MainWindowLifetime, DestructionClearsTheGlobal)
{
    auto* window = new MainWindow;
    g_mainWindow = window;
    delete window;
    // Code that tests the global for null relies on this, as the pointer would otherwise dangle
    // after the delete.
    EXPECT_EQ(g_mainWindow, nullptr);
}

TEST(MainWindowLook, EmptyEditorWindowScreenshot)
{
    MainWindowFixture window(MainWindowOptions().sized(900, 600));
    ASSERT_TRUE(window.ready());
    window.log(LL_INFO, "12:00:00", text("Started log"), LOA_LOG);
    window.log(LL_WARNING, "12:00:00", text("A warning"), LOA_LOG);
    const QImage shot = window.grab().toImage();
    // The grabbed image is measured in device pixels: a 900 x 600 window at a ratio of 1.5 gives
    // 1350 x 900.
    EXPECT_EQ(shot.size(), window.size() * window.devicePixelRatioF());
    // The picture is kept only when this variable names a file; otherwise the size check is the
    // whole test.
    if (const char* path = std::getenv("KELP_SCREENSHOT"))
        shot.save(QString::fromLocal8Bit(path));
}
