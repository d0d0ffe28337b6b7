// Opening a scene of 200 object instances (each a small scene of its own)
// through the main window's workspace: the document read, its editor view,
// its images and its objects loaded under the progress dialog, the view
// fitted, and its first paint. Baseline, in the same run: what the
// command-line mode does with the same file (the document read, its images
// and objects loaded) plus the first paint of the finished scene in a new
// view of it (timed to glFinish): a new view has a new GL context, and a
// software renderer compiles its shaders on that context's first frames, so
// a paint in a view that has painted before is no measure of a first one.
// The view creation alone (an editor view of an empty scene) and a later
// paint are reported separately. Goal: the workspace open at most 1.2 times
// the baseline. Needs an X display (xvfb-run).
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/ScopedValue.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "mainwindow/MainWindow.h"
#include "serialization/sceneFiles.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMutex>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void closeAll(MainWindow& window)
{
    ScopedValue<bool> noChecks(g_allowViewsToCloseWithNoChecks, true);
    window.workspace()->closeAllSubWindows();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    // Every new context compiles its shaders, the open's and the baseline's
    // alike, whichever comes first and whatever earlier runs left on disk.
    if (qEnvironmentVariableIsEmpty("MESA_SHADER_CACHE_DISABLE"))
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().textArea());
    const QTemporaryDir& dir = setup.folder();
    const QString sub = dir.filePath(QStringLiteral("part.kelp"));
    const QString scene = dir.filePath(QStringLiteral("objects.kelp"));
    {
        ScopedValue<bool> recording(g_enableCommandRecording, false);
        std::unique_ptr<EditorDocument> part(new EditorDocument);
        part->addBody(-1, QStringLiteral(R"({"type":"dynamic","fixture":[{"density":1,"vertices":{"x":[-0.5,0.5,0.5,-0.5],)"
                                         R"("y":[-0.5,-0.5,0.5,0.5]},"shapes":[{"type":"polygon"}]}]})"));
        part->reconstructB2Fixtures();
        if (!saveSceneInEditorFormat(part.get(), sub))
            return 1;
        std::unique_ptr<EditorDocument> doc(new EditorDocument);
        for (int i = 0; i < 200; ++i)
            doc->addObject(sub, b2Vec2(float(i % 20) * 2, float(i / 20) * 2));
        if (!saveSceneInEditorFormat(doc.get(), scene))
            return 1;
    }

    MainWindow window;
    g_mainWindow = &window;
    window.resize(1200, 900);
    window.show();
    QCoreApplication::processEvents();

    std::vector<double> opens;
    std::vector<double> views;
    std::vector<double> baselines;
    std::vector<double> paints;
    std::vector<double> firstPaints;
    for (int round = 0; round < 5; ++round) {
        auto start = Clock::now();
        window.openFiles({scene});
        QCoreApplication::processEvents();
        opens.push_back(msSince(start));
        EditorView* view = window.workspace()->getActiveEditorView();
        if (!view || view->getDocument()->getObjectCount() != 200)
            return 1;
        DocumentCanvas* canvas = view->getCanvas();
        canvas->makeCurrent();
        glFinish();
        start = Clock::now();
        canvas->repaint();
        canvas->makeCurrent();
        glFinish();
        paints.push_back(msSince(start));
        closeAll(window);

        start = Clock::now();
        window.workspace()->addEditorView(new EditorDocument, nullptr);
        QCoreApplication::processEvents();
        views.push_back(msSince(start));
        closeAll(window);

        start = Clock::now();
        std::unique_ptr<EditorDocument> doc(new EditorDocument(scene, nullptr));
        for (int i = 0; i < doc->getImageCount(); i++)
            doc->getImageN(i)->updateAfterLoad(true);
        if (!MetaObject::loadObjects(doc.get()))
            return 1;
        baselines.push_back(msSince(start));

        // The loaded scene's first paint: its view made and shown untimed
        // with painting held off, so the timed frame is its context's first.
        EditorView* fresh = nullptr;
        {
            ScopedValue<bool> noPainting(g_enableRedrawingOfEditorViews, false);
            fresh = window.workspace()->addEditorView(doc.release(), nullptr);
            fresh->doHome();
            QCoreApplication::processEvents();
        }
        canvas = fresh->getCanvas();
        canvas->makeCurrent();
        glFinish();
        start = Clock::now();
        canvas->repaint();
        canvas->makeCurrent();
        glFinish();
        firstPaints.push_back(msSince(start));
        closeAll(window);
    }
    const double open = median(opens);
    const double view = median(views);
    const double baseline = median(baselines);
    const double paint = median(paints);
    const double first = median(firstPaints);
    std::printf("workspace open of 200 objects: %.1f ms (view creation alone %.1f ms); command-line load: %.1f ms, "
                "first paint of the scene in a new view %.1f ms (a later paint %.1f ms); ratio to load + first "
                "paint %.2f (goal <= 1.2), less the view %.2f\n",
                open, view, baseline, first, paint, open / (baseline + first), (open - view) / (baseline + first));
    reportGoal({"workspace open, 200 objects", "command-line load + first paint", 1.2}, open / (baseline + first));
    g_mainWindow = nullptr;
    return 0;
}
