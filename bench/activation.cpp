// Activating an editor view whose document has 1,250 to 5,000 selected
// bodies: updateAllToolbarStatusFromActiveSubwindow, which sets every action
// and panel for the view and rebuilds its inspector. Baseline, in the same
// run and view: one inspector tree rebuild plus one pass over the cells of
// the inspector's rows. Goals: at most 1.2 times the baseline at 5,000, and
// linear from 1,250 to 5,000 (the time per item within 10%).
// Needs an X display (xvfb-run).
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/ScopedValue.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "inspector/InspectorTableView.h"
#include "mainwindow/MainWindow.h"
#include "views/EditorView.h"

#include <QApplication>
#include <QMutex>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Reads every cell of the model, depth first.
int readCells(QAbstractItemModel* model, const QModelIndex& parent)
{
    int cells = 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            model->index(row, column, parent).data(Qt::DisplayRole);
            ++cells;
        }
        // Children are looked up under column 0 alone, where Qt's tree models keep them, so a
        // row's subtree is read once however many columns it has.
        cells += readCells(model, model->index(row, 0, parent));
    }
    return cells;
}

// Medians over the rounds of one size, in milliseconds.
struct Result
{
    double activation;
    double baseline;
};

// Fills a fresh document, times both paths on it, then closes its view, so that the next size
// starts in the same window without this one's.
Result measure(MainWindow& window, int bodies)
{
    auto* doc = new EditorDocument;
    {
        // The inner block ends this object's life before any timing starts, so it covers only the
        // making and selecting of the bodies.
        ScopedValue<bool> recording(g_enableCommandRecording, false);
        // A grid 100 wide: body 1,249 goes to x 49, y 12.
        for (int i = 0; i < bodies; ++i)
            doc->addBody(-1, QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":%2}})")
                                 .arg(i % 100)
                                 .arg(i / 100));
        ItemSet<MetaItem> all(doc->getMetaBodies().begin(), doc->getMetaBodies().end());
        doc->selectItems(all, ST_REPLACE, MetaItem::MIT_BODY);
    }
    EditorView* view = window.addEditorView(doc);
    // Events queued by opening the view are handled now, or the first round would pay for them.
    QCoreApplication::processEvents();
    std::vector<double> activations;
    std::vector<double> baselines;
    // The two paths alternate, so a slow spell of the machine touches both; with seven samples the
    // median is the fourth smallest.
    for (int round = 0; round < 7; ++round) {
        auto start = Clock::now();
        window.updateAllToolbarStatusFromActiveSubwindow();
        activations.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        start = Clock::now();
        view->beginModelsReset();
        view->generateItemPropertyTree();
        view->endModelsReset();
        // The pass comes after the reset has ended, and counts towards the baseline's time. The
        // returned count is not needed.
        readCells(window.inspectorView()->model(), QModelIndex());
        baselines.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // Stays set until the function returns, so it also covers the events handled after the close.
    ScopedValue<bool> noChecks(g_allowViewsToCloseWithNoChecks, true);
    window.workspace()->closeAllSubWindows();
    QCoreApplication::processEvents();
    return {median(activations), median(baselines)};
}

} // namespace

int main(int argc, char** argv)
{
    // Made before the window, since widgets need the application and the log panel its lock; being
    // destroyed in reverse order, the window goes first.
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().textArea());
    MainWindow window;
    g_mainWindow = &window;
    window.resize(1200, 900);
    window.show();
    QCoreApplication::processEvents();
    // Kept in ascending order: the growth figure pairs the first and last results with sizes[0]
    // and sizes[2].
    const int sizes[] = {1250, 2500, 5000};
    std::vector<Result> results;
    for (int size : sizes) {
        results.push_back(measure(window, size));
        std::printf("%5d selected bodies: activation %.2f ms; rebuild and cell pass %.2f ms; ratio %.2f\n", size,
                    results.back().activation, results.back().baseline,
                    results.back().activation / results.back().baseline);
    }
    // For example, 10 ms at 1,250 is 0.008 ms per body and 44 ms at 5,000 is 0.0088, a growth of
    // 1.1, just at the goal.
    const double perItemSmall = results.front().activation / sizes[0];
    const double perItemLarge = results.back().activation / sizes[2];
    std::printf("time per item, 1250 -> 5000: %.4f -> %.4f ms (%.0f%% change; goal within 10%%); "
                "ratio at 5000 %.2f (goal <= 1.2)\n",
                perItemSmall, perItemLarge, 100.0 * (perItemLarge / perItemSmall - 1),
                results.back().activation / results.back().baseline);
    reportGoal({"activation, 5,000 selected bodies", "inspector rebuild + cell pass", 1.2},
               results.back().activation / results.back().baseline);
    reportGoal({"activation, time per item 1,250 to 5,000", "the time per item at 1,250", 1.1},
               perItemLarge / perItemSmall);
    // Cleared while the window still exists, so the global never points to a destroyed one.
    g_mainWindow = nullptr;
    // A missed goal shows only in the printed lines, not in the exit code.
    return 0;
}
