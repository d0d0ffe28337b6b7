// The property inspector over a large selection, against the same document
// work without an inspector, in one run:
//
// 1. Selecting N bodies: the document's selection alone (baseline), then the
//    same selection followed by the inspector's tree rebuild and one pass
//    over every role of every cell, as a first paint asks for them. The
//    inspector's share (the difference) per body at 1,250 and 5,000 bodies
//    shows whether it grows linearly.
// 2. One edit of the Angle row on 5,000 selected bodies, its refresh (the
//    tree rebuild, the persistent editors' values and one paint of the
//    rows) included, against the same edit made through the document's
//    setter with no inspector; and the same with a pass over every role.
//
// Selection figures are the least of several runs, the edit's ratio the
// median of the ratios taken within each run.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "inspector/InspectorHost.h"
#include "inspector/ItemPropertiesModel.h"
#include "inspector/PropertyInspector.h"
#include "items/MetaBody.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Scene
{
    explicit Scene(int n)
    {
        g_enableCommandRecording = false;
        for (int i = 0; i < n; i++) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set((float)i, 0);
            auto* body = new MetaBody(doc.getWorld()->CreateBody(&def));
            doc.addBodyToScene(body);
            doc.setIDOfBody(body, (unsigned long)i + 1);
            bodies.insert(body);
        }
        g_enableCommandRecording = true;
    }
    void select(const ItemSet<MetaItem>& items)
    {
        ItemSet<MetaItem> copy = items;
        doc.selectItems(copy, ST_REPLACE, MetaItem::MIT_BODY);
    }
    EditorDocument doc;
    ItemSet<MetaItem> bodies;
};

// Every role the view and its delegate ask of every cell.
int passOverEveryRole(ItemPropertiesModel* model)
{
    int touched = 0;
    for (int row = 0; row < model->rowCount(); row++) {
        for (int column = 0; column < 2; column++) {
            const QModelIndex index = model->index(row, column);
            for (int role : {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole, Qt::StatusTipRole, Qt::WhatsThisRole,
                             Qt::FontRole, Qt::TextAlignmentRole, Qt::BackgroundRole, Qt::ForegroundRole,
                             Qt::CheckStateRole, Qt::SizeHintRole, Qt::DecorationRole})
                touched += model->data(index, role).isValid();
            touched += (int)model->flags(index);
        }
    }
    return touched;
}

// What the panel asks after a rebuild: the persistent editors load their
// values (the edit role) and one paint asks every shown cell for what it
// draws. Tooltips, status and "what's this" texts wait for the mouse.
int refreshAsShown(ItemPropertiesModel* model)
{
    int touched = 0;
    for (int row = 0; row < model->rowCount(); row++) {
        for (int column = 0; column < 2; column++) {
            const QModelIndex index = model->index(row, column);
            for (int role : {Qt::DisplayRole, Qt::DecorationRole, Qt::CheckStateRole, Qt::FontRole,
                             Qt::TextAlignmentRole, Qt::BackgroundRole, Qt::ForegroundRole, Qt::SizeHintRole})
                touched += model->data(index, role).isValid();
            touched += (int)model->flags(index);
        }
        touched += model->data(model->index(row, 1), Qt::EditRole).isValid();
    }
    return touched;
}

constexpr int s_repeats = 10;

struct Selecting {
    double baseline, withInspector;
};

// The least time of the runs: on a shared machine the other loads only ever add.
double least(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// One run of both sides for n bodies, each side on a scene of its own.
void selectingOnce(int n, std::vector<double>& base, std::vector<double>& full)
{
    g_enableCommandRecording = false;
    {
        Scene scene(n);
        const auto start = Clock::now();
        for (int i = 0; i < s_repeats; i++)
            scene.select(scene.bodies);
        base.push_back(msSince(start) / s_repeats);
    }
    {
        Scene scene(n);
        PlainInspectorHost host(&scene.doc, EM_BODY);
        PropertyInspector inspector(&host);
        // The selection as the view makes it, then the rebuild and the first
        // paint's pass; repeated, so that small figures stand clear of the clock.
        const auto start = Clock::now();
        for (int i = 0; i < s_repeats; i++) {
            scene.select(scene.bodies);
            inspector.generateItemPropertyTree();
            passOverEveryRole(inspector.getItemPropertiesModel());
        }
        full.push_back(msSince(start) / s_repeats);
    }
    g_enableCommandRecording = true;
}

// Both sizes run in turn, so that a busy spell of the machine falls on both.
std::pair<Selecting, Selecting> selecting(int small, int large, int runs)
{
    std::vector<double> smallBase, smallFull, largeBase, largeFull;
    for (int r = 0; r < runs; r++) {
        selectingOnce(small, smallBase, smallFull);
        selectingOnce(large, largeBase, largeFull);
    }
    return {{least(smallBase), least(smallFull)}, {least(largeBase), least(largeFull)}};
}

struct Editing {
    double baseline, shown, everyRole, ratioShown, ratioEveryRole;
};

// The setter alone, then the edit through the model followed by the refresh
// of a shown panel, then by a pass over every role; each on a scene of its
// own. The ratios are taken within each run, so a busy machine weighs on
// both sides alike.
Editing editing(int n, int runs)
{
    std::vector<double> base, shown, every, ratioShown, ratioEvery;
    auto throughTheInspector = [n](int (*refresh)(ItemPropertiesModel*)) {
        Scene scene(n);
        scene.select(scene.bodies);
        PlainInspectorHost host(&scene.doc, EM_BODY);
        PropertyInspector inspector(&host);
        inspector.generateItemPropertyTree();
        ItemPropertiesModel* model = inspector.getItemPropertiesModel();
        QModelIndex angle;
        for (int row = 0; row < model->rowCount(); row++) {
            if (model->index(row, 0).data().toString() == QLatin1String("Angle"))
                angle = model->index(row, 1);
        }
        const auto start = Clock::now();
        model->setData(angle, QStringLiteral("90"));
        refresh(model);
        return msSince(start);
    };
    for (int r = 0; r < runs; r++) {
        {
            Scene scene(n);
            scene.select(scene.bodies);
            ItemSet<MetaItem> items = scene.bodies;
            const auto start = Clock::now();
            scene.doc.setAngleOfBodies(items, 1.5707964f);
            base.push_back(msSince(start));
        }
        shown.push_back(throughTheInspector(refreshAsShown));
        every.push_back(throughTheInspector(passOverEveryRole));
        ratioShown.push_back(shown.back() / base.back());
        ratioEvery.push_back(every.back() / base.back());
    }
    return {median(base), median(shown), median(every), median(ratioShown), median(ratioEvery)};
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().offscreen(true).backups());
    g_angleDisplayDegrees = true;
    const int runs = 11;

    std::printf("Selecting N bodies: selection alone, with the inspector's rebuild and one pass over every role\n");
    const auto [small, large] = selecting(1250, 5000, runs);
    for (const auto& [n, s] : {std::pair<int, Selecting>{1250, small}, {5000, large}})
        std::printf("  %5d bodies: selection %8.2f ms, with inspector %8.2f ms, inspector share %8.2f ms (%.3f us per body)\n",
                    n, s.baseline, s.withInspector, s.withInspector - s.baseline,
                    1000 * (s.withInspector - s.baseline) / n);
    const double perBodySmall = (small.withInspector - small.baseline) / 1250;
    const double perBodyLarge = (large.withInspector - large.baseline) / 5000;
    std::printf("  inspector share per body, 5,000 against 1,250: %.3f (linear: 1.0, within 10%%: %s)\n",
                perBodyLarge / perBodySmall, std::abs(perBodyLarge / perBodySmall - 1) <= 0.1 ? "yes" : "no");
    reportGoal({"inspector share of selecting, time per body 5,000 / 1,250", "the same at 1,250", 1.1},
               perBodyLarge / perBodySmall);

    std::printf("One Angle edit on 5,000 selected bodies\n");
    const Editing edit = editing(5000, runs);
    std::printf("  setter alone %8.2f ms; through the inspector with the shown panel's refresh %8.2f ms, ratio %.2f "
                "(at most 2: %s)\n",
                edit.baseline, edit.shown, edit.ratioShown, edit.ratioShown <= 2 ? "yes" : "no");
    std::printf("  with a pass over every role instead of the refresh %8.2f ms, ratio %.2f\n", edit.everyRole,
                edit.ratioEveryRole);
    reportGoal({"Angle edit on 5,000 selected bodies, shown panel refreshed", "the document's setter alone", 2},
               edit.ratioShown);
    return 0;
}
