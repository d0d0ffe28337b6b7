/*
 * Checks fittedInto() with a table of frames, areas and worked results: an oversized frame is cut
 * to the area, then the frame is moved just far enough to lie inside it.
 */
#include "dialogs/screenFit.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenFit, AFrameIsShrunkToTheAreaAndMovedTheLeastIntoIt)
{
    const QRect area(0, 0, 1280, 1000);
    // Starts at x 1280 rather than 0, so offsets count: a frame 800 wide coming from the right
    // ends at 1280 + 1920 - 800 = 2400.
    const QRect beside(1280, 0, 1920, 1080);
    const struct {
        const char* name;
        QRect frame;
        QRect available;
        QRect fitted;
    } cases[] = {
        {"inside stays", QRect(100, 50, 800, 600), area, QRect(100, 50, 800, 600)},
        {"exactly the area", area, area, area},
        {"off the right and bottom", QRect(5000, 4000, 800, 600), area, QRect(480, 400, 800, 600)},
        {"off the left and top", QRect(-900, -700, 800, 600), area, QRect(0, 0, 800, 600)},
        {"partly off", QRect(1000, 900, 800, 600), area, QRect(480, 400, 800, 600)},
        {"larger than the area", QRect(10, 10, 4000, 3000), area, area},
        {"the toolkit's largest", QRect(0, 0, 16777215, 16777215), area, area},
        {"wider only", QRect(300, 100, 2000, 500), area, QRect(0, 100, 1280, 500)},
        {"a second screen's area", QRect(0, 0, 800, 600), beside, QRect(1280, 0, 800, 600)},
        {"into a second screen from its right", QRect(4000, 500, 800, 600), beside, QRect(2400, 480, 800, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect fitted = fittedInto(c.frame, c.available);
        EXPECT_EQ(fitted, c.fitted);
        // Holds apart from the worked column, so a wrong table entry cannot hide a frame outside
        // its area.
        EXPECT_TRUE(c.available.contains(fitted));
    }
}

} // namespace
