// Mass edits of one dynamic body of many box fixtures against opening the
// scene that holds it (reading the body and building its pieces), at 2,500
// and 10,000 fixtures: setMass (the Mass cell's setter), its undo and redo
// (each replays one setDensity call per fixture through the script host),
// and one density typed for every fixture of the body at once. Each edit
// sets every density, then judges the body's mass and builds what it must
// once, so its cost is of the order of reading the body. Goals at 10,000:
// each edit, undo and redo within the opening; setMass growing from 2,500
// within 1.5 times linear.

#include "benchGoal.h"
#include "benchSetup.h"
#include "msOf.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "scripting/script_general.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// One dynamic body of n boxes of 0.8 x 0.8 in a square grid, density 1.
QByteArray sceneOfBoxes(int n)
{
    const int side = int(std::ceil(std::sqrt(double(n))));
    QByteArray text = R"({"metaworld":{"metabody":[{"id":1,"name":"boxes","type":"dynamic","fixture":[)";
    for (int i = 0; i < n; i++) {
        const double x = i % side, y = i / side;
        text += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i + 1)
                + R"(,"density":1,"shapes":[{"type":"polygon"}],"vertices":{"x":[)"
                + QByteArray::number(x, 'f', 1) + "," + QByteArray::number(x + 0.8, 'f', 1) + ","
                + QByteArray::number(x + 0.8, 'f', 1) + "," + QByteArray::number(x, 'f', 1) + R"(],"y":[)"
                + QByteArray::number(y, 'f', 1) + "," + QByteArray::number(y, 'f', 1) + ","
                + QByteArray::number(y + 0.8, 'f', 1) + "," + QByteArray::number(y + 0.8, 'f', 1) + "]}}";
    }
    return text + "]}]}}";
}

struct Times
{
    double open = 1e300;
    double setMass = 1e300;
    double undo = 1e300;
    double redo = 1e300;
    double density = 1e300;
};

void check(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "%s\n", what);
}

// The best of a few runs, each on the scene opened afresh.
Times measure(const QString& file, int n, int runs)
{
    Times best;
    for (int r = 0; r < runs; r++) {
        Times t;
        std::unique_ptr<EditorDocument> doc;
        t.open = msOf([&] { doc = std::make_unique<EditorDocument>(file, nullptr); });
        check(doc->getMetaFixtures().size() == size_t(n), "the scene did not open whole");
        MetaBody* body = *doc->getMetaBodies().begin();
        ItemSet<MetaItem> bodies{body};
        t.setMass = msOf([&] {
            doc->setMassOfBodies(bodies, 5);
            doc->reconstructB2Fixtures();
        });
        check(std::fabs(body->getB2Body()->GetMass() - 5) < 1e-3f, "setMass did not give the mass asked for");
        t.undo = msOf([&] {
            doc->undo();
            doc->reconstructB2Fixtures();
        });
        check(std::fabs(body->getB2Body()->GetMass() - 5) > 1, "the undo left the mass");
        t.redo = msOf([&] {
            doc->redo();
            doc->reconstructB2Fixtures();
        });
        check(std::fabs(body->getB2Body()->GetMass() - 5) < 1e-3f, "the redo did not give the mass back");
        ItemSet<MetaItem> fixtures;
        for (MetaFixture* fixture : doc->getMetaFixtures())
            fixtures.insert(fixture);
        t.density = msOf([&] {
            doc->setDensityOfFixtures(fixtures, 2);
            doc->reconstructB2Fixtures();
        });
        best.open = std::min(best.open, t.open);
        best.setMass = std::min(best.setMass, t.setMass);
        best.undo = std::min(best.undo, t.undo);
        best.redo = std::min(best.redo, t.redo);
        best.density = std::min(best.density, t.density);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine().logLevel(LL_ERROR).scripts().backups());
    const QTemporaryDir& folder = setup.folder();
    g_enableCommandRecording = true;

    const int counts[2] = {2500, 10000};
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    Times times[2];
    std::printf("one dynamic body of n boxes: opened, setMass(5), its undo and redo, density 2 typed for all "
                "(ms, best of %d)\n",
                runs);
    std::printf("  %6s %9s %9s %9s %9s %9s\n", "boxes", "open", "setMass", "undo", "redo", "density");
    for (int k = 0; k < 2; k++) {
        const QString file = folder.filePath(QStringLiteral("boxes%1.kelp").arg(counts[k]));
        QFile out(file);
        check(out.open(QIODevice::WriteOnly) && out.write(sceneOfBoxes(counts[k])) > 0, "the scene was not written");
        out.close();
        times[k] = measure(file, counts[k], runs);
        const Times& t = times[k];
        std::printf("  %6d %9.1f %9.1f %9.1f %9.1f %9.1f\n", counts[k], t.open, t.setMass, t.undo, t.redo,
                    t.density);
    }
    const Times& t = times[1];
    reportGoal({"setMass of a body of 10,000 fixtures", "opening the body", 1}, t.setMass / t.open);
    reportGoal({"undo of that setMass", "opening the body", 1}, t.undo / t.open);
    reportGoal({"redo of that setMass", "opening the body", 1}, t.redo / t.open);
    reportGoal({"density typed for the 10,000 fixtures", "opening the body", 1}, t.density / t.open);
    reportGoal({"setMass, growth 2,500 -> 10,000 fixtures", "linear", 1.5},
               (t.setMass / times[0].setMass) / (double(counts[1]) / counts[0]));
    return 0;
}
