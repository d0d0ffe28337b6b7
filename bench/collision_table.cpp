// The collision bitplane table over N selected fixtures, fixture mode, one
// pass of every role a table view asks (display, decoration, edit, tooltip,
// status tip, what's this, size hint, font, alignment, background,
// foreground, check state) over all 96 cells just after a model reset, as
// the first paint after a change of the selection or its filters does.
// Baseline in the same run: computing the 64 bit statuses once from the
// fixtures' filters (one read of each fixture's filter, the bits tallied).
//
// 1. At 5,000 fixtures: at most 3 times the baseline.
// 2. From 1,250 to 5,000 fixtures the time per fixture grows by at most 10%.
// Figures are medians of several rounds.
#include "app/ScopedValue.h"
#include "app/process.h"
#include "dialogs/CollisionFilterModel.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaFixture.h"
#include "views/EditorView.h"

#include "benchGoal.h"
#include "benchSetup.h"
#include "msOf.h"

#include <QApplication>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int s_roles[] = {Qt::DisplayRole,  Qt::DecorationRole,    Qt::EditRole,       Qt::ToolTipRole,
                       Qt::StatusTipRole, Qt::WhatsThisRole,    Qt::SizeHintRole,   Qt::FontRole,
                       Qt::TextAlignmentRole, Qt::BackgroundRole, Qt::ForegroundRole, Qt::CheckStateRole};

struct Figures
{
    double table = 0;
    double baseline = 0;
};

Figures measure(int count)
{
    std::unique_ptr<EditorDocument> doc(new EditorDocument);
    {
        ScopedValue<bool> quiet(g_enableCommandRecording, false);
        MetaBody* body = doc->addBody(-1, R"({"type":"static"})");
        ItemSet<MetaItem> all;
        for (int i = 0; i < count; i++) {
            all.insert(doc->body_addFixture(
                body, -1,
                QStringLiteral(R"({"filter-categoryBits":%1,"filter-maskBits":%2,)"
                               R"("vertices":{"x":[0,1,1],"y":[0,0,1]},"shapes":[{"type":"polygon"}]})")
                    .arg((unsigned)(i * 2654435761u))
                    .arg((unsigned)(i * 40503u + 7))));
        }
        doc->selectItems(all, ST_REPLACE, MetaItem::MIT_FIXTURE);
    }
    EditorView view;
    view.setDocument(doc.get());
    view.setEditMethod(EM_FIXTURE);
    CollisionFilterModel& model = *view.getCollisionFilterModel();
    if (model.columnCount() != 3)
        std::printf("expected 3 columns, got %d\n", model.columnCount());

    std::vector<double> table;
    std::vector<double> baseline;
    volatile int sink = 0;
    for (int round = 0; round < 7; round++) {
        table.push_back(msOf([&] {
            model.beginReset();
            model.endReset();
            for (int row = 0; row < 32; row++) {
                for (int column = 0; column < 3; column++) {
                    const QModelIndex index = model.index(row, column);
                    for (int role : s_roles)
                        sink = sink + (int)model.data(index, role).isValid();
                }
            }
        }));
        baseline.push_back(msOf([&] {
            std::array<unsigned char, 64> status{};
            unsigned int some[2] = {0, 0};
            unsigned int all[2] = {~0u, ~0u};
            for (MetaItem* item : doc->getSelectedItems(MetaItem::MIT_FIXTURE)) {
                const b2Filter filter = static_cast<MetaFixture*>(item)->getFilterData();
                some[0] |= filter.categoryBits;
                all[0] &= filter.categoryBits;
                some[1] |= filter.maskBits;
                all[1] &= filter.maskBits;
            }
            for (int field = 0; field < 2; field++) {
                for (unsigned int bit = 0; bit < 32; bit++) {
                    const unsigned int mask = 1u << bit;
                    status[field * 32 + bit] = !(some[field] & mask) ? 0 : (all[field] & mask) ? 1 : 2;
                }
            }
            sink = sink + status[5];
        }));
    }
    view.setDocument(nullptr);
    return {median(table), median(baseline)};
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv);
    const Figures small = measure(1250);
    const Figures large = measure(5000);
    for (const auto& [n, f] : {std::make_pair(1250, small), std::make_pair(5000, large)}) {
        std::printf("%5d fixtures: table pass %.3f ms, baseline %.3f ms, ratio %.2f\n", n, f.table, f.baseline,
                    f.table / f.baseline);
    }
    reportGoal({"bitplane table pass, 5000 fixtures", "64 statuses once", 3}, large.table / large.baseline);
    const double growth = (large.table / 5000) / (small.table / 1250);
    std::printf("time per fixture 1250 -> 5000: x%.2f (goal <= 1.10)\n", growth);
    reportGoal({"bitplane table pass, growth 1250 -> 5000", "linear", 1.1}, growth);
    return 0;
}
