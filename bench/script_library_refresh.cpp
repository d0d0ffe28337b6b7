// Rescanning the script library folder, against a plain recursive listing of
// the same tree in the same run (warm cache). With nothing changed a rescan
// should cost at most 3 times the listing, and that ratio should grow by at
// most 1.2 times from 1,250 to 5,000 files; the first scan, which reads every
// file, at most 2 times the listing plus one read of each file. Filling a
// combobox with the entries' names, and a rescan after one file was written,
// are reported apart.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "scripttools/ScriptLibrary.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double medianMs(int runs, const std::function<void()>& work, const std::function<void()>& before = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        if (before)
            before();
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return median(times);
}

// Files spread over two levels of folders, 25 files to a folder, each with a header.
void makeTree(const QString& root, int files)
{
    for (int i = 0; i < files; i++) {
        const QString folder = QStringLiteral("%1/group%2/set%3").arg(root).arg(i / 250).arg(i / 25 % 10);
        QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/script%2.ks").arg(folder).arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("// Name: script %1\n// Tags: t%2, all\nvoid main() {\n  print('%1');\n}\n")
                       .arg(i)
                       .arg(i % 7)
                       .toUtf8());
    }
}

QStringList plainListing(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QStringList{QStringLiteral("*.ks")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

struct Result
{
    double listing;
    double unchanged;
};

Result measure(int files, int runs)
{
    QTemporaryDir dir;
    makeTree(dir.path(), files);
    g_scriptLibraryFolder = dir.path();
    plainListing(dir.path()); // warm the cache

    const double listing = medianMs(runs, [&] { plainListing(dir.path()); });
    const double listingAndReads = medianMs(runs, [&] {
        for (const QString& path : plainListing(dir.path())) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            file.readAll();
        }
    });

    std::unique_ptr<ScriptLibrary> library;
    const double first = medianMs(
        runs, [&] { library->refreshEntries(); }, [&] { library = std::make_unique<ScriptLibrary>(); });
    // Warm cache for the rescan too: stat over a freshly written tree reaches
    // its speed only after several passes, while the listing never stats.
    for (int i = 0; i < 10; i++)
        library->refreshEntries();
    const double unchanged = medianMs(runs, [&] { library->refreshEntries(); });
    // One file written two folders down: the rescan looks at every file again.
    QFile touched(QStringLiteral("%1/group0/set0/script0.ks").arg(dir.path()));
    const double oneWritten = medianMs(
        runs, [&] { library->refreshEntries(); },
        [&] {
            touched.open(QIODevice::Append);
            touched.write("\n");
            touched.close();
        });

    QComboBox combo;
    const double refill = medianMs(runs, [&] {
        combo.clear();
        for (int i = 0; i < library->getEntryCount(); i++)
            combo.addItem(library->getEntry(i)->name(), QVariant::fromValue(quint64(quintptr(library->getEntry(i)))));
    });

    std::printf("%d files (%d entries): listing %.2f ms, listing and reads %.2f ms, first scan %.2f ms, "
                "rescan %.2f ms, rescan after one file written %.2f ms, combobox refill %.2f ms\n",
                files, library->getEntryCount(), listing, listingAndReads, first, unchanged, oneWritten, refill);
    if (files == 5000) {
        reportGoal({"library first scan, 5000 files", "listing + reading each file", 2}, first / listingAndReads);
        reportGoal({"library rescan, nothing changed, 5000 files", "recursive listing", 3}, unchanged / listing);
    }
    return {listing, unchanged};
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().offscreen(true).commandLine().logLevel(LL_WARNING));
    // Single refreshes take milliseconds: enough runs that one slow pass
    // of the kernel cannot move a median.
    const int runs = 21;
    const Result small = measure(1250, runs);
    const Result large = measure(5000, runs);
    reportGoal({"library rescan ratio growth, 1250 to 5000 files", "rescan ratio at 1250 files", 1.2},
               (large.unchanged / large.listing) / (small.unchanged / small.listing));
    return 0;
}
