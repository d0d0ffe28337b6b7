/*
 * Checks the waiting dialog through its get, show and release functions and the user interface's
 * pump, all working on one shared dialog parented to the window in g_mainWindow. Each get that
 * yields a dialog adds a label and needs a matching release; the dialog goes with the last one.
 * The tests swap the globals g_mainWindow and g_nonInteractive and put them back, since later
 * tests in the process read the same ones.
 */
#include "app/UserInterface.h"
#include "app/process.h"
#include "mainwindow/MainWindow.h"
#include "scripting/WaitingDialog.h"
#include "scripting/waiting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <future>

namespace {

// A main window for the dialog to live in; pending deletions run at the end.
struct WindowForDialogs
{
    // Members initialise in declaration order, so old takes the previous pointer before the
    // MainWindow constructor runs.
    WindowForDialogs() : old(g_mainWindow) { g_mainWindow = &window; }
    ~WindowForDialogs()
    {
        g_mainWindow = old;
        // Deferred deletions normally wait for an event loop, so they are flushed by hand here,
        // while the window member still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MainWindow* old;
    MainWindow window;
};

TEST(WaitingDialog, NestedLabelsShowTheNewestAndTheLastReleaseRemovesIt)
{
    WindowForDialogs gui;
    WaitingDialog* outer = getWaitingDialog(QStringLiteral("Constructing fixtures..."));
    ASSERT_NE(nullptr, outer);
    EXPECT_EQ(&gui.window, outer->parentWidget());
    EXPECT_FALSE(outer->isVisible());
    // The same dialog now holds two labels, so the first release below only brings back the older
    // text and the second hides it.
    EXPECT_EQ(outer, getWaitingDialog(QStringLiteral("Please wait...")));
    EXPECT_EQ(QStringLiteral("Please wait..."), outer->labelText());

    showWaitingDialog();
    EXPECT_TRUE(outer->isVisible());
    // Neither Escape nor the window's close asks it away while work goes on.
    outer->reject();
    outer->close();
    EXPECT_TRUE(outer->isVisible());

    releaseWaitingDialog();
    EXPECT_TRUE(outer->isVisible());
    EXPECT_EQ(QStringLiteral("Constructing fixtures..."), outer->labelText());
    releaseWaitingDialog();
    EXPECT_FALSE(outer->isVisible());
    // Until this runs, a dialog awaiting deletion would still be found among the window's
    // children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gui.window.findChildren<WaitingDialog*>().isEmpty());

    // A fresh one after that starts unshown, and a release too many is harmless.
    WaitingDialog* next = getWaitingDialog(QStringLiteral("Please wait..."));
    ASSERT_NE(nullptr, next);
    EXPECT_FALSE(next->isVisible());
    EXPECT_EQ(1, next->labelCount());
    releaseWaitingDialog();
    releaseWaitingDialog();
}

TEST(WaitingDialog, NothingWithoutAWindowInTheCommandLineModeOrOffTheGuiThread)
{
    {
        MainWindow* old = g_mainWindow;
        g_mainWindow = nullptr;
        EXPECT_EQ(nullptr, getWaitingDialog(QStringLiteral("Please wait...")));
        showWaitingDialog();
        releaseWaitingDialog();
        // Poll 4 is the first that would show a dialog, so it is the telling value where none
        // exists.
        userInterface().pumpWhileWaiting(4);
        g_mainWindow = old;
    }
    WindowForDialogs gui;
    {
        const bool old = g_nonInteractive;
        g_nonInteractive = true;
        EXPECT_EQ(nullptr, getWaitingDialog(QStringLiteral("Please wait...")));
        userInterface().pumpWhileWaiting(4);
        g_nonInteractive = old;
    }
    const QWidgetList before = QApplication::allWidgets();
    bool timerRan = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] { timerRan = true; });
    // get() blocks the GUI thread until the worker ends, so the pending timer could fire only if
    // the worker dispatched its events.
    std::async(std::launch::async, [] {
        EXPECT_EQ(nullptr, getWaitingDialog(QStringLiteral("Please wait...")));
        showWaitingDialog();
        userInterface().pumpWhileWaiting(4);
        releaseWaitingDialog();
    }).get();
    EXPECT_EQ(before.size(), QApplication::allWidgets().size());
    EXPECT_TRUE(gui.window.findChildren<WaitingDialog*>().isEmpty());
    // Nor did the worker run the GUI thread's events.
    EXPECT_FALSE(timerRan);
}

TEST(WaitingDialog, PumpShowsTheDialogFromTheFifthPollAndRunsEvents)
{
    WindowForDialogs gui;
    WaitingDialog* dialog = getWaitingDialog(QStringLiteral("Constructing fixtures..."));
    ASSERT_NE(nullptr, dialog);
    // Polls 0 to 3 must each run a fresh zero timer yet leave the dialog hidden; context dies
    // before timerRan, cancelling a timer that never fired.
    for (int poll = 0; poll < 4; poll++) {
        bool timerRan = false;
        QObject context;
        QTimer::singleShot(0, &context, [&] { timerRan = true; });
        userInterface().pumpWhileWaiting(poll);
        EXPECT_TRUE(timerRan);
        EXPECT_FALSE(dialog->isVisible());
    }
    userInterface().pumpWhileWaiting(4);
    EXPECT_TRUE(dialog->isVisible());
    releaseWaitingDialog();
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
