// The label queries of one frame: 1,000 bodies labelled by the scene's custom
// labels script (text, then colours), against the same number of calls of a
// native function that makes the same answer, in the same run. A frame at
// 60 Hz has 16.7 ms; the goal is a quarter of it for the labels.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/RecordingOff.h"
#include "items/MetaBody.h"
#include "scripting/filterQueries.h"
#include "scripting/script_general.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Times each call of work on its own, in milliseconds, and reduces the samples to their median, so
// a few runs slowed by the machine's other work barely move the figure.
double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return median(times);
}

// The text and both colours must stay equal to what nativeLabel builds, or the two timings no
// longer compare the same answer.
const char* const s_labels = "void setLabelText(body b, string &out text) { text = 'Name: ' + b.getName(); }\n"
                             "void setLabelColors(body b, color &out background, color &out foreground) {\n"
                             "    background.set1(1, 0, 0, 0.5);\n"
                             "    foreground.set1(0, 1, 0, 0.5);\n"
                             "}\n";

// What the script answers, made natively.
__attribute__((noinline)) ItemLabel nativeLabel(EditorDocument* doc, MetaItem* item)
{
    // The noinline attribute keeps a real call per body in the native timing, as the scripted side
    // has.
    return ItemLabel{QStringLiteral("Name: ") + doc->getNameOfItem(item), QColor::fromRgbF(1, 0, 0, 0.5),
                     QColor::fromRgbF(0, 1, 0, 0.5)};
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine().logLevel(LL_WARNING).scripts());

    const QTemporaryDir& folder = setup.folder();
    QFile script(folder.filePath(QStringLiteral("labels.ks")));
    script.open(QIODevice::WriteOnly);
    script.write(s_labels);
    // Closing flushes the text to disk before the document loads the script below.
    script.close();

    EditorDocument doc;
    // Puts the scene's name in the folder that holds labels.ks, since the option set below gives
    // only a bare file name.
    doc.setFilename(folder.filePath(QStringLiteral("scene.kelp")));
    const int count = 1000;
    std::vector<MetaItem*> bodies;
    // Lives until main returns, so it covers the adding of the bodies and both option changes.
    RecordingOff unrecorded;
    for (int i = 1; i <= count; i++)
        bodies.push_back(doc.addBody(i, QStringLiteral(R"({"type":"dynamic","name":"hull %1"})").arg(i)));
    doc.setOptionText("customLabelsScriptFile", QStringLiteral("labels.ks"));
    doc.loadDataPullingScriptFunctions();
    // Without this check a script that failed to load would go unnoticed and the default labels
    // would be timed in its place. It compares the text of the first body only, not the colours.
    if (itemLabel(&doc, bodies[0]).text != QStringLiteral("Name: hull 1")) {
        std::fprintf(stderr, "the labels script did not answer\n");
        return 1;
    }

    // Summed over all three measurements and printed, so the compiler cannot drop the label calls
    // as unused. The total covers 3 x 51 passes over the bodies, not one frame.
    int length = 0;
    const int runs = 51;
    const double native = medianMs(runs, [&] {
        for (MetaItem* item : bodies)
            length += nativeLabel(&doc, item).text.size();
    });
    const double scripted = medianMs(runs, [&] {
        for (MetaItem* item : bodies)
            length += itemLabel(&doc, item).text.size();
    });
    // Must follow the scripted timing, because the same document is reused and the reload replaces
    // its label functions.
    doc.setOptionText("customLabelsScriptFile", QString());
    doc.loadDataPullingScriptFunctions();
    const double defaults = medianMs(runs, [&] {
        for (MetaItem* item : bodies)
            length += itemLabel(&doc, item).text.size();
    });
    std::printf("labels of %d bodies in one frame, median of %d (ms per frame; %d characters)\n", count, runs, length);
    std::printf("  native function, same answer     %7.3f\n", native);
    std::printf("  no labels script (defaults)      %7.3f\n", defaults);
    std::printf("  custom labels script             %7.3f   (x%.1f the native; goal 4 ms: %s)\n", scripted,
                scripted / native, scripted <= 4.0 ? "met" : "missed");
    // The goal is judged on absolute time, not on the ratio to native: 16.7 / 4 is about 4.2 ms,
    // taken as 4. A missed goal still returns 0.
    reportGoal({"labels script, 1,000 bodies (ms a frame)", "a quarter of a 60 Hz frame", 4.0}, scripted);
    return 0;
}
