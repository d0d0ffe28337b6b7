// Pasting bodies through the editor view: N bodies, each with a box fixture,
// and N/2 joints between neighbours, copied from one document and pasted
// with doPaste into an empty document shown in an editor view (parsing the
// clipboard text, checking it, applying it as one undo step, refreshing the
// view's models and rebuilding the fixtures). Baseline: the same bodies and
// joints made in one undo step by the document's own creation functions
// (addBody with the fixtures, addJoint with the bodies' IDs) from the same
// clipboard text parsed, followed by the same fixture rebuild. Also the undo of the paste, and growth from 500 to
// 2,000 bodies. Goals: paste at most 1.5 times the baseline, undo at most 10
// times the paste, time per body within 10% from 500 to 2,000.
//
// Also the editor view's duplicate (Shift+D) of every fixture of 40 bodies
// of k unit squares each (30,000 and 120,000 fixtures), all selected, the
// bodies selected too; baseline: in the same scene and selection, a paste
// of one body's k squares onto the 40 bodies, which makes as many fixtures
// and swaps the same selection. Each is measured in a scene of its own.
// The duplicate writes each source's JSON, which the paste has from the
// clipboard: 1.05 to 1.2 times the paste on the machine measured.
// Goal: the duplicate at most 1.2 times the paste at each size.
// Needs an X display (xvfb-run).
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/jsonparse.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "views/EditorView.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The clipboard value of n boxed bodies in a row, joints between pairs.
Json::Value sourceValue(int n)
{
    EditorDocument doc;
    g_enableCommandRecording = false;
    std::vector<MetaBody*> bodies;
    ItemSet<MetaItem> all;
    for (int i = 0; i < n; i++) {
        MetaBody* body = doc.addBody(
            -1, QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":0},"fixture":[{"density":1,)"
                               R"("vertices":{"x":[-0.4,0.4,0.4,-0.4],"y":[-0.4,-0.4,0.4,0.4]},)"
                               R"("shapes":[{"type":"polygon"}]}]})")
                    .arg(i));
        bodies.push_back(body);
        all.insert(body);
    }
    for (int i = 0; i + 1 < n; i += 2)
        doc.addJoint(-1, QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2})")
                             .arg(doc.getIDOfBody(bodies[i]))
                             .arg(doc.getIDOfBody(bodies[i + 1])));
    Json::Value value;
    doc.createClipboardValueForCopy_Bodies(all, value);
    return value;
}

struct Times
{
    double paste = 0, undo = 0, baseline = 0;
    double text = 0, refresh = 0; // parts of the paste, for the record
};

Times run(int n)
{
    const Json::Value value = sourceValue(n);
    QApplication::clipboard()->setText(QString::fromStdString(Json::FastWriter().write(value)));
    Times t;
    g_enableCommandRecording = true;
    {
        EditorDocument doc;
        EditorView view;
        view.setDocument(&doc);
        view.show();
        QApplication::processEvents();
        auto start = Clock::now();
        view.doPaste();
        t.paste = msSince(start);
        if (doc.getBodyCount() != n || doc.getUndoStack()->count() != 1)
            std::printf("paste made %d bodies in %d steps\n", doc.getBodyCount(), doc.getUndoStack()->count());
        // What reading the text and one refresh of the view take on their own.
        start = Clock::now();
        int count = 0;
        view.getClipboardDataType(count);
        t.text = msSince(start);
        start = Clock::now();
        view.onUndoRedo();
        t.refresh = msSince(start);
        start = Clock::now();
        doc.getUndoStack()->undo();
        t.undo = msSince(start);
        if (doc.getBodyCount() != 0)
            std::printf("undo left %d bodies\n", doc.getBodyCount());
        view.setDocument(nullptr);
    }
    {
        EditorDocument doc;
        auto start = Clock::now();
        // The same clipboard text parsed, as the paste parses it.
        Json::Value copy;
        std::string errors;
        if (!parseJson(QApplication::clipboard()->text().toStdString(), copy, errors, false))
            std::printf("baseline could not parse the clipboard text\n");
        beginNestedMacro(doc.getUndoStack(), QStringLiteral("made"));
        std::vector<unsigned long> ids;
        Json::Value& bodies = copy["metabody"];
        for (Json::ArrayIndex i = 0; i < bodies.size(); i++)
            ids.push_back(doc.getIDOfBody(doc.addBody(-1, bodies[i])));
        Json::Value& joints = copy["metajoint"];
        for (Json::ArrayIndex i = 0; i < joints.size(); i++) {
            Json::Value& joint = joints[i];
            joint["bodyA"] = Json::UInt64(ids[joint["bodyA-copy"].asUInt()]);
            joint["bodyB"] = Json::UInt64(ids[joint["bodyB-copy"].asUInt()]);
            joint.removeMember("bodyA-copy");
            joint.removeMember("bodyB-copy");
            doc.addJoint(-1, joint, nullptr, nullptr);
        }
        endNestedMacro(doc.getUndoStack());
        doc.reconstructB2Fixtures();
        t.baseline = msSince(start);
        if (doc.getBodyCount() != n)
            std::printf("baseline made %d bodies\n", doc.getBodyCount());
    }
    return t;
}

// 40 bodies of k unit squares each, every fixture and body selected, in
// fixture editing: the scene a duplicate of them all starts from.
struct SquaresScene
{
    explicit SquaresScene(int k)
    {
        g_enableCommandRecording = false;
        ItemSet<MetaItem> bodies;
        for (int i = 0; i < 40; i++)
            bodies.insert(doc.addBody(-1, QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":0}})").arg(i * 100)));
        doc.selectItems(bodies, ST_REPLACE, MetaItem::MIT_BODY);
        std::string text = R"({"metafixture":[)";
        for (int i = 0; i < k; i++) {
            const int x = (i % 50) * 2, y = (i / 50) * 2;
            text += (i ? "," : "") + QStringLiteral(R"({"density":1,"vertices":{"x":[%1,%2,%2,%1],"y":[%3,%3,%4,%4]},)"
                                                    R"("shapes":[{"type":"polygon"}]})")
                                         .arg(x).arg(x + 1).arg(y).arg(y + 1).toStdString();
        }
        text += "]}";
        std::string errors;
        if (!parseJson(text, squares, errors, false))
            std::printf("the squares did not parse\n");
        Json::Value value = squares;
        ItemSet<MetaItem> made;
        doc.applyClipboardValueForCopy_Fixtures(value, made, true);
        doc.reconstructB2Fixtures();
        g_enableCommandRecording = true;
        view.setDocument(&doc);
        view.setEditMethod(MetaItem::MIT_FIXTURE);
        view.show();
        QApplication::processEvents();
    }
    ~SquaresScene() { view.setDocument(nullptr); }
    EditorDocument doc;
    EditorView view;
    Json::Value squares;
};

// The duplicate of all 40 k fixtures and the paste of k onto the 40 bodies,
// each until its fixtures are built.
std::pair<double, double> duplicateAndPaste(int k)
{
    double duplicate = 0, paste = 0;
    {
        SquaresScene scene(k);
        auto start = Clock::now();
        scene.view.doDuplicate();
        scene.doc.reconstructB2Fixtures();
        duplicate = msSince(start);
        // The copies follow the mouse: let them go where they are.
        scene.view.keyDown(Qt::Key_Escape);
        if (scene.doc.getFixtureCount() != 80 * k)
            std::printf("the duplicate left %d fixtures\n", scene.doc.getFixtureCount());
    }
    {
        SquaresScene scene(k);
        QApplication::clipboard()->setText(QString::fromStdString(Json::FastWriter().write(scene.squares)));
        auto start = Clock::now();
        scene.view.doPaste();
        scene.doc.reconstructB2Fixtures();
        paste = msSince(start);
        if (scene.doc.getFixtureCount() != 80 * k)
            std::printf("the paste left %d fixtures\n", scene.doc.getFixtureCount());
    }
    return {duplicate, paste};
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups());

    std::printf("paste of N boxed bodies and N/2 joints through the editor view, best of 3\n");
    std::printf("%6s %11s %12s %7s %10s %11s %13s\n", "bodies", "paste ms", "baseline ms", "ratio", "undo ms",
                "undo/paste", "paste us/body");
    std::vector<double> perBody, paste, ratios, undoRatios;
    const int sizes[] = {500, 1000, 2000};
    for (int n : sizes) {
        Times best{1e30, 1e30, 1e30, 1e30, 1e30};
        for (int repeat = 0; repeat < 3; repeat++) {
            const Times t = run(n);
            best.paste = std::min(best.paste, t.paste);
            best.undo = std::min(best.undo, t.undo);
            best.baseline = std::min(best.baseline, t.baseline);
            best.text = std::min(best.text, t.text);
            best.refresh = std::min(best.refresh, t.refresh);
        }
        perBody.push_back(best.paste * 1000 / n);
        ratios.push_back(best.paste / best.baseline);
        undoRatios.push_back(best.undo / best.paste);
        paste.push_back(best.paste);
        std::printf("%6d %11.1f %12.1f %7.2f %10.1f %11.2f %13.1f   (text %.1f ms, view refresh %.1f ms)\n", n,
                    best.paste, best.baseline, best.paste / best.baseline, best.undo, best.undo / best.paste,
                    perBody.back(), best.text, best.refresh);
    }
    std::printf("time per body, 2,000 against 500: x%.2f (linear is 1)\n", perBody.back() / perBody.front());
    reportGoal({"paste of 2,000 bodies", "the same items made from the parsed text", 1.5}, ratios.back());
    reportGoal({"undo of the 2,000-body paste", "the paste", 10}, undoRatios.back());
    reportGoal({"paste, time per body 500 to 2,000", "the time per body at 500", 1.1}, perBody.back() / perBody.front());
    // Without the fixed cost of a paste (one refresh of the view): the cost
    // of each further body, from 500 to 1,000 and from 1,000 to 2,000.
    const double early = (paste[1] - paste[0]) * 1000 / (sizes[1] - sizes[0]);
    const double late = (paste[2] - paste[1]) * 1000 / (sizes[2] - sizes[1]);
    std::printf("cost of a further body: %.1f us (500 to 1,000), %.1f us (1,000 to 2,000), x%.2f\n", early, late,
                late / early);

    std::printf("duplicate of every fixture of 40 bodies against a paste of as many onto them; best of 3 (1 at "
                "120,000)\n%9s %14s %9s %7s\n", "fixtures", "duplicate ms", "paste ms", "ratio");
    for (int k : {750, 3000}) {
        double duplicate = 1e30, paste = 1e30;
        for (int repeat = 0; repeat < (k == 3000 ? 1 : 3); repeat++) {
            const auto t = duplicateAndPaste(k);
            duplicate = std::min(duplicate, t.first);
            paste = std::min(paste, t.second);
        }
        std::printf("%9d %14.1f %9.1f %7.2f\n", 40 * k, duplicate, paste, duplicate / paste);
        reportGoal({k == 750 ? "duplicate of 30,000 fixtures on 40 bodies" : "duplicate of 120,000 fixtures on 40 bodies",
                    "a paste of as many onto the same bodies", 1.2},
                   duplicate / paste);
    }
    return 0;
}
