// Draining 10,000 log lines that a worker thread queued into the main
// window's message log panel. Baseline, in the same run: appending the same
// finished lines to a QPlainTextEdit one by one. Goal: the drain at most 2
// times the baseline. Needs a display (xvfb-run or QT_QPA_PLATFORM=offscreen).
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/process.h"
#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QMutex>
#include <QPlainTextEdit>
#include <QTextBrowser>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const int s_lines = 10000;

// Both sides of the comparison build their text here, so they carry the same words: i = 15 gives
// "Rebuilt fixture 15 of body 2 in the background".
std::string lineText(int i)
{
    return "Rebuilt fixture " + std::to_string(i) + " of body " + std::to_string(i / 7) + " in the background";
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().textArea());
    std::vector<double> drains;
    std::vector<double> baselines;
    // Each round starts with a new window and a new editor, so no lines pile up from one round to
    // the next.
    for (int round = 0; round < 5; ++round) {
        {
            MainWindow window;
            window.show();
            QCoreApplication::processEvents();
            // Logs from outside the GUI thread; i % 3 is 0 for every third line, starting with the
            // first, which makes 3,334 warnings among 10,000 lines.
            std::thread worker([&window] {
                for (int i = 0; i < s_lines; ++i) {
                    std::string text = lineText(i);
                    window.log(i % 3 ? LL_INFO : LL_WARNING, "12:00:00", text.data(), LOA_LOG);
                }
            });
            // Joining before the clock starts leaves the worker's logging out of the time, and
            // ends its use of window before that is destroyed.
            worker.join();
            const auto start = Clock::now();
            {
                // The inner scope releases the mutex before the events are processed.
                QMutexLocker lock(g_textAreaMutex);
                window.processLogMessageQueues();
            }
            // Timed on both sides, so that work put off to the event loop counts too.
            QCoreApplication::processEvents();
            drains.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            // A drain that lost lines would look fast, so too few text blocks end the run with an
            // error.
            if (window.logTextBrowser()->document()->blockCount() < s_lines) {
                std::fprintf(stderr, "lines missing: %d\n", window.logTextBrowser()->document()->blockCount());
                return 1;
            }
        }
        {
            QPlainTextEdit edit;
            edit.show();
            QCoreApplication::processEvents();
            // Built before the clock starts, so the baseline times the appends and not the
            // formatting.
            std::vector<QString> lines;
            for (int i = 0; i < s_lines; ++i)
                lines.push_back(QStringLiteral("12:00:00: ") + QString::fromStdString(lineText(i)));
            const auto start = Clock::now();
            for (const QString& line : lines)
                edit.appendPlainText(line);
            QCoreApplication::processEvents();
            baselines.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    const double drain = median(drains);
    const double baseline = median(baselines);
    std::printf("log drain of %d worker lines: %.1f ms; QPlainTextEdit appends: %.1f ms; ratio %.2f (goal <= 2)\n",
                s_lines, drain, baseline, drain / baseline);
    reportGoal({"log drain, 10,000 lines", "QPlainTextEdit appends", 2.0}, drain / baseline);
    return 0;
}
