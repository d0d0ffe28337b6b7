// Long work in the window split into its parts: on 40 static bodies of K
// circles each, shown in the window with the Items and Properties panels,
// every body copied and pasted (2 x 40 x K fixtures), then every fixture
// selected, the selection step undone, and the scene saved. For each: the
// model's work, the panels' rebuild (the item trees, the models' reset and
// the inspector; timed alone as an empty wholesale change of the same
// state) and the frames after it (the events that draw the window, then one
// frame of the view to glFinish). These are parts of one whole, which has
// no baseline of its own: the program prints them and no goal.
// Needs an X display (xvfb-run). Usage: bench_window_waits [K] (1537).
#include "benchGoal.h"
#include "benchSetup.h"
#include "msOf.h"

#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "mainwindow/EditorWorkspace.h"
#include "mainwindow/MainWindow.h"
#include "serialization/saveSceneKeepingBackup.h"
#include "ui_MainWindow.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>
#include <cstdlib>

namespace {

EditorDocument* buildScene(int circles)
{
    auto* doc = new EditorDocument;
    ScopedValue<bool> recording(g_enableCommandRecording, false);
    const int side = 40;
    for (int b = 0; b < 40; ++b) {
        QString fixtures;
        for (int i = 0; i < circles; ++i) {
            if (i)
                fixtures += QLatin1Char(',');
            fixtures += QStringLiteral(R"({"density":1,"vertices":{"x":[%1],"y":[%2]},)"
                                       R"("shapes":[{"type":"circle","radius":0.4}]})")
                            .arg(i % side)
                            .arg(i / side);
        }
        doc->addBody(-1, QStringLiteral(R"({"type":"static","position":{"x":%1,"y":%2},"fixture":[%3]})")
                             .arg(50 * (b % 8))
                             .arg(50 * (b / 8))
                             .arg(fixtures));
    }
    doc->reconstructB2Fixtures();
    return doc;
}

struct Parts
{
    double whole = 0, work = 0, panels = 0, trees = 0, inspector = 0, events = 0, frame = 0;
};

// The frames after the work: pending events (the panels' and the view's
// paints), then one frame of the view timed to glFinish.
void drawAfter(EditorView* view, Parts& parts)
{
    parts.events = msOf([] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    });
    DocumentCanvas* canvas = view->getCanvas();
    parts.frame = msOf([&] {
        canvas->makeCurrent();
        view->render();
        glFinish();
    });
}

// The panels' rebuild of the state the work left: the same refresh as the
// work's, with nothing changed. Of it, the item trees and the inspector's
// tree are timed again alone, inside a reset of their models.
void panelsAlone(EditorView* view, Parts& parts)
{
    parts.panels = msOf([&] { view->changeItemsWholesale([] {}); });
    view->changeItemsWholesale([&] {
        parts.trees = msOf([&] { view->getDocument()->generateMetaItemTrees(); });
        parts.inspector = msOf([&] { view->generateItemPropertyTree(); });
    });
}

void print(const char* what, const Parts& p)
{
    std::printf("%-28s whole %7.0f ms  work %7.0f ms  panels %7.0f ms (trees %5.0f, inspector %5.0f)  "
                "events %6.0f ms  frame %6.0f ms\n",
                what, p.whole, p.work, p.panels, p.trees, p.inspector, p.events, p.frame);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups().textArea());
    const int circles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1537;
    {
        MainWindow window;
        g_mainWindow = &window;
        window.resize(1200, 900);
        window.show();
        Ui::MainWindow* ui = window.form();
        ui->itemlistDockWidget->show();
        ui->inspectorDockWidget->show();
        QCoreApplication::processEvents();
        EditorDocument* doc = buildScene(circles);
        EditorView* view = window.addEditorView(doc);
        view->changeItemsWholesale([] {});
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        std::printf("%d fixtures on %d bodies\n", doc->getFixtureCount(), int(doc->getMetaBodies().size()));

        // Every body copied and pasted.
        view->setEditMethod(EM_BODY);
        view->doSelectAll();
        view->doCopy();
        QCoreApplication::processEvents();
        Parts paste;
        paste.whole = msOf([&] { view->doPaste(); });
        drawAfter(view, paste);
        panelsAlone(view, paste);
        paste.work = paste.whole - paste.panels;
        print("paste", paste);
        // The pasted bodies follow the mouse until placed.
        view->clearControlState();
        QCoreApplication::processEvents();
        std::printf("%d fixtures on %d bodies\n", doc->getFixtureCount(), int(doc->getMetaBodies().size()));

        // Every fixture selected, as Select All does.
        view->setEditMethod(EM_FIXTURE);
        QCoreApplication::processEvents();
        Parts select;
        select.whole = msOf([&] {
            view->changeItemsWholesale([&] {
                ItemSet<MetaItem> all(doc->getMetaFixtures().begin(), doc->getMetaFixtures().end());
                select.work = msOf([&] { doc->selectItems(all, ST_REPLACE, MetaItem::MIT_FIXTURE); });
            });
        });
        drawAfter(view, select);
        panelsAlone(view, select);
        print("select all fixtures", select);

        // Its step undone, as Ctrl+Z does.
        Parts undo;
        const int index = doc->getUndoStack()->index() - 1;
        undo.whole = msOf([&] {
            view->changeItemsWholesale([&] { undo.work = msOf([&] { doc->setUndoIndex(index); }); });
        });
        drawAfter(view, undo);
        panelsAlone(view, undo);
        print("undo of the selection step", undo);

        // Saved.
        Parts save;
        const QString path = setup.path(QStringLiteral("scene.kelp"));
        save.whole = save.work = msOf([&] { saveSceneKeepingBackup(doc, path); });
        drawAfter(view, save);
        print("save", save);
        std::printf("(the saved scene: %.1f MB)\n", double(QFileInfo(path).size()) / 1e6);
        reportNoGoal("window waits: paste, select all, undo, save split into work, panels and frames",
                     "parts of one whole, which has no baseline of its own");

        ScopedValue<bool> noChecks(g_allowViewsToCloseWithNoChecks, true);
        window.workspace()->closeAllSubWindows();
        QCoreApplication::processEvents();
        g_mainWindow = nullptr;
    }
    return 0;
}
