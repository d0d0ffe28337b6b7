// The settings writes a drag of the main window costs on the window's thread:
// 60 move events, as the window system delivers them while a window manager
// drags the window, then the write of the window's place once it is still
// (writePositionSettings, which the window's timer calls). Baseline, in the
// same run: that one write alone (the lock, a copy, an fsync and a rename).
// Goal: at most 1.2 times the baseline, the moves themselves writing nothing.
// Needs a display (xvfb-run or QT_QPA_PLATFORM=offscreen).
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/process.h"
#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QMoveEvent>
#include <QMutex>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const int s_moves = 60;

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().textArea());
    int writes = 0;
    {
        MainWindow window;
        g_mainWindow = &window;
        window.resize(800, 600);
        window.show();
        QCoreApplication::processEvents();
        QObject::connect(&window, &MainWindow::positionSettingsWritten, [&writes] { ++writes; });
        // The settings file exists, as after any first start.
        window.writePositionSettings();

        std::vector<double> drags;
        std::vector<double> baselines;
        int dragWrites = 0;
        for (int round = 0; round < 15; ++round) {
            writes = 0;
            auto start = Clock::now();
            QPoint place = window.pos();
            for (int i = 0; i < s_moves; ++i) {
                const QPoint next = place + QPoint(3, 2);
                QMoveEvent move(next, place);
                QCoreApplication::sendEvent(&window, &move);
                place = next;
            }
            dragWrites = writes;
            window.writePositionSettings();
            drags.push_back(since(start));

            start = Clock::now();
            window.writePositionSettings();
            baselines.push_back(since(start));
        }
        const double drag = median(drags);
        const double baseline = median(baselines);
        std::printf("%d move events and the write once still: %.2f ms (%d writes during the moves); "
                    "one write of the window's place: %.2f ms; ratio %.2f (goal <= 1.2)\n",
                    s_moves, drag, dragWrites, baseline, drag / baseline);
        reportGoal({"60 window moves and the write once still", "one write of the window's place", 1.2},
                   drag / baseline);
        g_mainWindow = nullptr;
    }
    return 0;
}
