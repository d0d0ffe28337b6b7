// The item list panel over N bodies of 3 fixtures each (one fixture in ten
// named with a "q", no body), Bodies mode, sorted, against a baseline in the
// same run: a QStandardItemModel of the same rows and roles under a
// QSortFilterProxyModel (locale-aware sort, the toolkit's recursive filter)
// in a QTreeView of the same size, font, delegate and uniform row heights.
//
// 1. One recursive filter keystroke ("q") typed into the filter field, until
//    the tree has laid out and painted; the baseline sets the same pattern
//    and paints. Goal: at most 1.5 times the baseline.
// 2. Expand all from collapsed, then one full repaint. Goal: at most 1.5
//    times the baseline.
// 3. Both at 2,500 and 10,000 bodies: the time per body at 10,000 at most
//    1.25 times that at 2,500. All mode is reported too.
// Needs an X display (xvfb-run). Figures are medians of several rounds.
#include "benchGoal.h"
#include "benchSetup.h"
#include "msOf.h"

#include "app/ScopedValue.h"
#include "app/process.h"
#include "dialogs/FilterLineEdit.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "inspector/ItemDelegate_PropertyInspector.h"
#include "items/MetaBody.h"
#include "mainwindow/EditorWorkspace.h"
#include "mainwindow/ItemListTreeView.h"
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"
#include "views/EditorView.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QMutex>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <cstdio>
#include <vector>

namespace {

QString fixtureName(int i)
{
    return i % 10 == 0 ? QStringLiteral("qfix%1").arg(i) : QStringLiteral("fix%1").arg(i);
}

EditorDocument* buildScene(int bodies)
{
    auto* doc = new EditorDocument;
    ScopedValue<bool> recording(g_enableCommandRecording, false);
    const QString fixture = QStringLiteral(R"({"density":1,"vertices":{"x":[-0.5,0.5,0.5,-0.5],)"
                                           R"("y":[-0.5,-0.5,0.5,0.5]},"shapes":[{"type":"polygon"}]})");
    int fixtures = 0;
    for (int i = 0; i < bodies; ++i) {
        MetaBody* body = doc->addBody(-1, QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":%2},)"
                                                         R"("fixture":[%3,%3,%3]})")
                                              .arg(i % 100)
                                              .arg(i / 100)
                                              .arg(fixture));
        doc->setNameOfItems({body}, QStringLiteral("body%1").arg(i));
        ItemSet<MetaItem> owned;
        doc->getMetaFixturesForBody(body, owned);
        for (MetaItem* item : owned)
            doc->setNameOfItems({item}, fixtureName(fixtures++));
    }
    return doc;
}

// The same rows and roles as plain items.
QStandardItem* rowLike(const QModelIndex& index)
{
    auto* item = new QStandardItem;
    for (int role : {Qt::DisplayRole, Qt::DecorationRole, Qt::ToolTipRole, Qt::CheckStateRole, Qt::BackgroundRole,
                     Qt::ForegroundRole, Qt::FontRole, Qt::SizeHintRole})
        item->setData(index.data(role), role);
    item->setCheckable(true);
    const QAbstractItemModel* model = index.model();
    for (int row = 0; row < model->rowCount(index); ++row)
        item->appendRow(rowLike(model->index(row, 0, index)));
    return item;
}

struct Baseline
{
    Baseline(QAbstractItemModel* source, const QTreeView& like)
    {
        for (int row = 0; row < source->rowCount(); ++row)
            model.appendRow(rowLike(source->index(row, 0)));
        proxy.setSourceModel(&model);
        proxy.setSortLocaleAware(true);
        proxy.setRecursiveFilteringEnabled(true);
        proxy.setDynamicSortFilter(true);
        tree.setUniformRowHeights(true);
        tree.setItemDelegate(new ItemDelegate_ItemList(&tree));
        tree.setFont(like.font());
        tree.setModel(&proxy);
        tree.setSortingEnabled(true);
        tree.resize(like.size());
        tree.show();
        QCoreApplication::processEvents();
    }
    QStandardItemModel model;
    QSortFilterProxyModel proxy;
    QTreeView tree;
};

void settle(QTreeView* tree)
{
    QCoreApplication::processEvents();
    tree->viewport()->repaint();
}

struct Figures
{
    double filter, filterBase, expand, expandBase;
};

Figures measure(MainWindow& window, int bodies, int mode)
{
    Ui::MainWindow* ui = window.form();
    EditorView* view = window.addEditorView(buildScene(bodies));
    // The item trees are built with the models' reset.
    view->changeItemsWholesale([] {});
    ui->itemListTypeComboBox->setCurrentIndex(mode);
    ItemListTreeView* list = ui->itemlistTreeView;
    FilterLineEdit* filter = ui->filterItemsLineEdit;
    if (!filter->isRecursive())
        QTest::mouseClick(filter->recursiveButton(), Qt::LeftButton);
    settle(list);
    Baseline base(list->model(), *list);
    std::printf("(%d top-level rows, baseline %d)\n", list->model()->rowCount(), base.proxy.rowCount());

    std::vector<double> filters, filterBases, expands, expandBases;
    for (int round = 0; round < 5; ++round) {
        filter->setFocus();
        filters.push_back(msOf([&] {
            QTest::keyClick(filter, Qt::Key_Q);
            settle(list);
        }));
        if (round == 0)
            std::printf("(after the keystroke: %d top-level rows, field %s, baseline shows %d)\n",
                        list->model()->rowCount(), filter->isEnabled() ? "enabled" : "disabled",
                        [&] {
                            base.proxy.setFilterRegularExpression(QStringLiteral("q"));
                            const int shown = base.proxy.rowCount();
                            base.proxy.setFilterRegularExpression(QString());
                            return shown;
                        }());
        QTest::keyClick(filter, Qt::Key_Backspace);
        settle(list);
        filterBases.push_back(msOf([&] {
            base.proxy.setFilterRegularExpression(QStringLiteral("q"));
            settle(&base.tree);
        }));
        base.proxy.setFilterRegularExpression(QString());
        settle(&base.tree);

        list->collapseAll();
        settle(list);
        expands.push_back(msOf([&] {
            list->expandAll();
            settle(list);
        }));
        base.tree.collapseAll();
        settle(&base.tree);
        expandBases.push_back(msOf([&] {
            base.tree.expandAll();
            settle(&base.tree);
        }));
    }
    // Reported beside the goals: the list shows the scene again (as after a
    // switch of sub-windows or a models reset) with every body expanded,
    // against expanding them all.
    std::vector<double> reattaches;
    for (int round = 0; round < 3; ++round) {
        list->attachToEditorView(nullptr);
        settle(list);
        reattaches.push_back(msOf([&] {
            list->attachToEditorView(view);
            settle(list);
        }));
    }
    std::printf("(%d bodies: the list shown again with every body expanded %.1f ms; expand all %.1f ms)\n", bodies,
                median(reattaches), median(expands));
    ScopedValue<bool> noChecks(g_allowViewsToCloseWithNoChecks, true);
    window.workspace()->closeAllSubWindows();
    QCoreApplication::processEvents();
    return {median(filters), median(filterBases), median(expands), median(expandBases)};
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().textArea());
    {
        MainWindow window;
        g_mainWindow = &window;
        window.resize(1200, 900);
        window.show();
        window.form()->itemlistDockWidget->show();
        QCoreApplication::processEvents();
        const int sizes[] = {2500, 10000};
        for (int mode : {0, 6}) {
            Figures figures[2];
            for (int i = 0; i < 2; ++i) {
                figures[i] = measure(window, sizes[i], mode);
                const Figures& f = figures[i];
                std::printf("%s, %5d bodies: filter keystroke %.1f ms (baseline %.1f, ratio %.2f; goal <= 1.5); "
                            "expand all %.1f ms (baseline %.1f, ratio %.2f; goal <= 1.5)\n",
                            mode == 0 ? "Bodies" : "All", sizes[i], f.filter, f.filterBase, f.filter / f.filterBase,
                            f.expand, f.expandBase, f.expand / f.expandBase);
            }
            const double growFilter = (figures[1].filter / sizes[1]) / (figures[0].filter / sizes[0]);
            const double growExpand = (figures[1].expand / sizes[1]) / (figures[0].expand / sizes[0]);
            std::printf("%s: time per body 2500 -> 10000: filter x%.2f, expand x%.2f (goal <= 1.25)\n",
                        mode == 0 ? "Bodies" : "All", growFilter, growExpand);
            // The toolkit's own growth on the same rows, for scale: the list is
            // built on its proxy model.
            std::printf("%s: baseline time per body 2500 -> 10000: filter x%.2f, expand x%.2f\n",
                        mode == 0 ? "Bodies" : "All", (figures[1].filterBase / sizes[1]) / (figures[0].filterBase / sizes[0]),
                        (figures[1].expandBase / sizes[1]) / (figures[0].expandBase / sizes[0]));
            // The goals hold for Bodies mode; All mode is reported beside them.
            if (mode == 0) {
                const char* const filterPaths[] = {"item list filter keystroke, 2500 bodies",
                                                   "item list filter keystroke, 10000 bodies"};
                const char* const expandPaths[] = {"item list expand all, 2500 bodies",
                                                   "item list expand all, 10000 bodies"};
                for (int i = 0; i < 2; ++i) {
                    const Figures& f = figures[i];
                    reportGoal({filterPaths[i], "QStandardItemModel + QSortFilterProxyModel", 1.5},
                               f.filter / f.filterBase);
                    reportGoal({expandPaths[i], "QStandardItemModel + QSortFilterProxyModel", 1.5},
                               f.expand / f.expandBase);
                }
                reportGoal({"item list filter, time per body 10000 / 2500", "the same at 2500 bodies", 1.25},
                           growFilter);
                reportGoal({"item list expand all, time per body 10000 / 2500", "the same at 2500 bodies", 1.25},
                           growExpand);
            }
        }
        g_mainWindow = nullptr;
    }
    return 0;
}
