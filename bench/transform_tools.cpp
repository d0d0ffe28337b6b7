// The commits of the editor view's transform tools on large selections, each
// against a baseline in the same run:
// - translating N selected bodies (one square fixture each) in one gesture,
//   N = 10,000: EditorView::acceptTranslate alone; baseline: the document's
//   position setter called for the same bodies inside one undo macro; floor:
//   b2Body::SetTransform plus the same two undo texts per body. Then the
//   undo and the redo of that step, and the refresh after the commit
//   (fixture rebuild and view redraw, through EditorView::accept), apart;
// - a mirrored scale (X lock, factor -1) of N bodies carrying N revolute
//   joints, N = 500 and 2,000, through acceptScale: the growth should be
//   linear (about 4).
// Each commit must leave exactly one undo step. Every figure is a median of
// five runs after one left out.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/controlBits.h"
#include "document/itemTransforms.h"
#include "items/MetaBody.h"
#include "views/EditorView.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <chrono>
#include <cstdio>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const int s_columns = 100;

b2Vec2 gridPosition(int i)
{
    return b2Vec2(float(i % s_columns) * 2, float(i / s_columns) * 2);
}

QString squareBodyJson(int i)
{
    const b2Vec2 p = gridPosition(i);
    return QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":%2},"fixture":[{"density":1,)"
                          R"("vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]}]})")
        .arg(double(p.x))
        .arg(double(p.y));
}

// N square bodies, all selected; with joints, each joined to the next by a
// revolute joint with limits and a motor speed. Built with recording off.
ItemSet<MetaItem> buildSelected(EditorDocument& doc, int n, bool joints)
{
    g_enableCommandRecording = false;
    std::vector<MetaBody*> bodies;
    for (int i = 0; i < n; i++)
        bodies.push_back(doc.addBody(-1, squareBodyJson(i)));
    for (int i = 0; joints && i < n; i++)
        doc.addJoint(-1, QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2,"anchorA":{"x":0.5,"y":0.5},)"
                                        R"("lowerLimit":-0.5,"upperLimit":0.25,"motorSpeed":2})")
                             .arg(doc.getIDOfBody(bodies[size_t(i)]))
                             .arg(doc.getIDOfBody(bodies[size_t((i + 1) % n)])));
    doc.reconstructB2Fixtures();
    ItemSet<MetaItem> selected(bodies.begin(), bodies.end());
    doc.selectItems(selected, ST_REPLACE, MetaItem::MIT_BODY);
    g_enableCommandRecording = true;
    return selected;
}

void checkOneStep(EditorDocument& doc, int before, const char* what)
{
    if (doc.getUndoStack()->count() != before + 1)
        std::printf("!! %s left %d undo steps instead of 1\n", what, doc.getUndoStack()->count() - before);
}

struct TranslateFigures
{
    double tool, setter, floor, undo, redo, refresh;
};

TranslateFigures translateOnce(int n)
{
    const b2Vec2 d(1.5f, -0.5f);
    double tool, setter, floor, undo, redo, refresh;
    {
        EditorDocument doc;
        const ItemSet<MetaItem> bodies = buildSelected(doc, n, false);
        EditorView view;
        view.setDocument(&doc);
        ControlState& state = view.getOwnControlState();
        state.word = CS_TRANSLATE;
        state.startPoint = b2Vec2(0, 0);
        state.currentPoint = d;
        const int steps = doc.getUndoStack()->count();
        auto start = Clock::now();
        view.acceptTranslate();
        tool = msSince(start);
        checkOneStep(doc, steps, "acceptTranslate");
        start = Clock::now();
        doc.undo();
        undo = msSince(start);
        start = Clock::now();
        doc.redo();
        redo = msSince(start);
        // The whole commit with its refresh, on the moved scene.
        start = Clock::now();
        view.accept(true);
        refresh = msSince(start);
        view.setDocument(nullptr);
    }
    {
        EditorDocument doc;
        const ItemSet<MetaItem> bodies = buildSelected(doc, n, false);
        const int steps = doc.getUndoStack()->count();
        const auto start = Clock::now();
        {
            NestedMacro macro(doc.getUndoStack(), QStringLiteral("translation of %1 bodies").arg(n), true);
            for (MetaItem* body : bodies) {
                ItemSet<MetaItem> one{body};
                doc.setPositionOfBodies(one, static_cast<MetaBody*>(body)->getB2Body()->GetPosition() + d);
            }
        }
        setter = msSince(start);
        checkOneStep(doc, steps, "the position setter");
    }
    {
        EditorDocument doc;
        const ItemSet<MetaItem> bodies = buildSelected(doc, n, false);
        std::vector<QString> texts;
        texts.reserve(2 * bodies.size());
        const auto start = Clock::now();
        for (MetaItem* item : bodies) {
            b2Body* body = static_cast<MetaBody*>(item)->getB2Body();
            const b2Vec2 p = body->GetPosition();
            body->SetTransform(p + d, body->GetAngle());
            const unsigned long id = doc.getIDOfBody(static_cast<MetaBody*>(item));
            texts.push_back(QStringLiteral("getBody(%1).setPosition(%2, %3);").arg(id).arg(double(p.x + d.x)).arg(double(p.y + d.y)));
            texts.push_back(QStringLiteral("getBody(%1).setPosition(%2, %3);").arg(id).arg(double(p.x)).arg(double(p.y)));
        }
        floor = msSince(start);
    }
    return {tool, setter, floor, undo, redo, refresh};
}

// The median of a figure over the runs.
double medianOfFigure(const std::vector<TranslateFigures>& runs, double (*figure)(const TranslateFigures&))
{
    std::vector<double> values;
    for (const TranslateFigures& run : runs)
        values.push_back(figure(run));
    return median(values);
}

void translateRun(int n, int runs)
{
    // A process's first pass pays for growing the heap, which the baseline
    // after it finds grown: it is left out, and the figures are medians.
    translateOnce(n);
    std::vector<TranslateFigures> all;
    for (int i = 0; i < runs; i++)
        all.push_back(translateOnce(n));
    const auto m = [&](double (*figure)(const TranslateFigures&)) { return medianOfFigure(all, figure); };
    std::printf("N=%5d translation of the selected bodies, median of %d: acceptTranslate %8.2f ms; position setter "
                "%8.2f ms (x%.2f, goal at most 1.5); engine floor %7.2f ms (x%.1f)\n",
                n, runs, m([](const TranslateFigures& f) { return f.tool; }),
                m([](const TranslateFigures& f) { return f.setter; }),
                m([](const TranslateFigures& f) { return f.tool / f.setter; }),
                m([](const TranslateFigures& f) { return f.floor; }),
                m([](const TranslateFigures& f) { return f.tool / f.floor; }));
    std::printf("        undo %8.2f ms (x%.1f of the commit), redo %8.2f ms (x%.1f), goal at most 10 each; "
                "commit with rebuild and redraw %8.2f ms\n",
                m([](const TranslateFigures& f) { return f.undo; }),
                m([](const TranslateFigures& f) { return f.undo / f.tool; }),
                m([](const TranslateFigures& f) { return f.redo; }),
                m([](const TranslateFigures& f) { return f.redo / f.tool; }),
                m([](const TranslateFigures& f) { return f.refresh; }));
    reportGoal({"translate tool, 10,000 bodies", "the position setter", 1.5},
               m([](const TranslateFigures& f) { return f.tool / f.setter; }));
    reportGoal({"undo of the translation", "the commit", 10}, m([](const TranslateFigures& f) { return f.undo / f.tool; }));
    reportGoal({"redo of the translation", "the commit", 10}, m([](const TranslateFigures& f) { return f.redo / f.tool; }));
}

double mirrorRun(int n)
{
    EditorDocument doc;
    buildSelected(doc, n, true);
    const int steps = doc.getUndoStack()->count();
    const auto start = Clock::now();
    acceptScale(&doc, EM_BODY, CS_LOCK_X, b2Vec2(50, 0), b2Vec2(-1, 1));
    const double ms = msSince(start);
    checkOneStep(doc, steps, "the mirror");
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups());

    const int runs = 5;
    translateRun(10000, runs);
    // Warmed as the translation, and taken in pairs, small and large.
    mirrorRun(500);
    std::vector<double> small, large;
    for (int i = 0; i < runs; i++) {
        small.push_back(mirrorRun(500));
        large.push_back(mirrorRun(2000));
    }
    std::printf("mirror of bodies with revolute joints, median of %d: N=  500 %8.2f ms, N= 2000 %8.2f ms, "
                "growth x%.2f (linear is 4, goal within 10%%)\n",
                runs, median(small), median(large), median(large) / median(small));
    reportGoal({"mirror, growth 500 to 2,000 bodies", "the time at 500 (linear is 4)", 4.4},
               median(large) / median(small));
    return 0;
}
