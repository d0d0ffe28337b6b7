// Item name labels: the label pass of an editor frame with 200 placed labels
// that have settled (collecting the items in view, their texts and boxes,
// the leader lines and the boxes), against drawing the same 200 boxes, texts
// and leader lines with QPainter directly, both timed to glFinish on an
// 800 x 600 canvas. Goal: at most 1.3 times the baseline. Also reported: the
// frames to settle after a zoom, and their milliseconds each.
// Needs an X display (xvfb-run).
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"
#include "views/itemLabels.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// 200 bodies in a grid of 20 by 10, 0.8 apart: 40 pixels, close enough for
// their labels to crowd.
void buildScene(EditorDocument& doc)
{
    const bool recording = g_enableCommandRecording;
    g_enableCommandRecording = false;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 20; ++column)
            doc.addBody(-1, QStringLiteral(R"({"type":"static","position":{"x":%1,"y":%2}})")
                                .arg(double(0.8f * (column - 9.5f)))
                                .arg(double(0.8f * (row - 4.5f))));
    g_enableCommandRecording = recording;
}

double timed(DocumentCanvas* canvas, const std::function<void()>& draw)
{
    canvas->makeCurrent();
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const auto start = Clock::now();
    draw();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups());
    int frames = 30;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));

    EditorDocument doc;
    buildScene(doc);
    EditorView view;
    view.setDocument(&doc);
    DocumentCanvas* canvas = view.getCanvas();
    canvas->setFixedSize(800, 600);
    view.show();
    const auto shown = Clock::now();
    while (Clock::now() - shown < std::chrono::milliseconds(300))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    canvas->m_viewCenter = b2Vec2(0, 0);
    canvas->m_viewVerticalSpan = 12;
    g_useLabelPlacement = true;
    view.getOwnControlState().showItemNames = true;
    ItemLabels& labels = view.itemLabels();

    // Settling after a zoom, frame by frame.
    canvas->makeCurrent();
    view.onSceneZoomed(11, 12);
    int settle = 0;
    const auto settleStart = Clock::now();
    do {
        view.renderOverlay_usePlacement();
        settle++;
    } while (labels.m_labelSettleFrames != -1 && settle < 1000);
    const double settleMs = std::chrono::duration<double, std::milli>(Clock::now() - settleStart).count();
    if (labels.m_labels.size() != 200) {
        std::fprintf(stderr, "%zu labels instead of 200\n", labels.m_labels.size());
        return 1;
    }

    std::vector<double> placed, baseline;
    for (int i = 0; i < frames + 2; ++i) {
        const double p = timed(canvas, [&] { view.renderOverlay_usePlacement(); });
        const double b = timed(canvas, [&] {
            QPainter painter(canvas);
            painter.setFont(g_fontItemNames);
            painter.setRenderHint(QPainter::Antialiasing);
            for (const auto& entry : labels.m_labels) {
                const movingLabelInfo& label = *entry.second;
                const Vector2i p = canvas->worldToPixel(label.item->getCenterForLabelLine());
                const Vector2i q = ItemLabels::nearestBoxPoint(label, p);
                painter.setPen(label.textColor);
                painter.drawLine(p.x, canvas->height() - p.y, q.x, canvas->height() - q.y);
            }
            for (const auto& entry : labels.m_labels) {
                const movingLabelInfo& label = *entry.second;
                canvas->drawTextAtViewPosition(&painter, label.text, Vector2i(label.x, label.y),
                                               label.backgroundColor, label.textColor, true, true);
            }
        });
        if (i >= 2) {
            placed.push_back(p);
            baseline.push_back(b);
        }
    }
    const double p = median(placed), b = median(baseline);
    std::printf("200 placed labels, settled, against QPainter drawing the same boxes, texts and leader lines, "
                "800 x 600, median of %d frames, timed to glFinish\n",
                frames);
    std::printf("%14s %14s %7s\n", "labels ms", "baseline ms", "ratio");
    std::printf("%14.2f %14.2f %7.3f\n", p, b, p / b);
    std::printf("after a zoom: %d frames to settle, %.2f ms a frame\n", settle, settleMs / settle);
    std::printf("goal: at most 1.3 x the baseline\n");
    reportGoal({"200 settled name labels", "QPainter drawing the same", 1.3}, p / b);
    view.setDocument(nullptr);
    return 0;
}
