/*
 * Checks that processing GUI events holds redrawing, closing and item deletion off meanwhile and
 * then restores the caller's state. A zero timer snapshots the four global switches inside the
 * pass, nests another pass and snapshots again. The test takes a last snapshot after the outer
 * pass.
 */
#include "app/process.h"
#include "mainwindow/MainWindow.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

struct Switches
{
    static Switches now()
    {
        return { g_enableRedrawingOfEditorViews, g_enableClosingOfEditorViews, g_allowItemDelete,
                 g_insideProcessGUIEvents };
    }
    bool redrawing, closing, itemDelete, inside;
};

TEST(GuiEventPump, HoldsViewsBackWhileEventsRunAndRestoresWhatItFound)
{
    MainWindow window;
    // Whatever the caller had is what it gets back, also a switch it had off.
    for (bool redrawing : {true, false}) {
        g_enableRedrawingOfEditorViews = redrawing;
        // Starts as the opposite of what is expected, so a callback that never ran fails all four
        // checks on it.
        Switches during{ true, true, true, false };
        int outerRuns = 0;
        Switches afterNested{ false, false, false, false };
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            outerRuns++;
            during = Switches::now();
            // A pass inside a pass gives back the held-off state.
            window.processGUIEvents();
            afterNested = Switches::now();
        });
        window.processGUIEvents();
        EXPECT_EQ(1, outerRuns);
        EXPECT_FALSE(during.redrawing);
        EXPECT_FALSE(during.closing);
        EXPECT_FALSE(during.itemDelete);
        EXPECT_TRUE(during.inside);
        EXPECT_FALSE(afterNested.redrawing);
        EXPECT_FALSE(afterNested.itemDelete);
        EXPECT_TRUE(afterNested.inside);

        const Switches after = Switches::now();
        EXPECT_EQ(redrawing, after.redrawing);
        EXPECT_TRUE(after.closing);
        EXPECT_TRUE(after.itemDelete);
        EXPECT_FALSE(after.inside);
    }
    // The last round leaves redrawing off, which later tests would inherit.
    g_enableRedrawingOfEditorViews = true;
}

} // namespace
