// Opening scenes of many custom property definitions, all of one class (the
// bodies, whose script type then holds their accessors), and running a
// one-off script that names one of them, as the command line does.
// Baselines, in the same run: the same with a fifth of the definitions.
// Goals: growths of at most 7 for five times the definitions (20,000 against
// 4,000, and 100,000 against 20,000).
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/RecordingOff.h"
#include "items/MetaBody.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const s_types[] = {"int", "float", "string", "vec2", "bool", "color"};

QByteArray sceneOfDefinitions(int count)
{
    QByteArray definitions;
    for (int i = 0; i < count; i++) {
        definitions += (i ? "," : "") + QByteArray(R"({"class":"body","name":"p)") + QByteArray::number(i)
                       + R"(","displayName":"P )" + QByteArray::number(i) + R"(","type":")" + s_types[i % 6]
                       + R"("})";
    }
    return R"({"customPropertyDefs":[)" + definitions + R"(],"metaworld":{"metabody":[{"id":1,"type":"dynamic"}]}})";
}

// Opens the scene and sets the last int definition through its accessor;
// the time in ms, or -1 when something failed.
double openAndRun(const QString& path, int count)
{
    const auto start = Clock::now();
    EditorDocument doc(path, nullptr);
    const int last = (count - 1) / 6 * 6;
    const QString script = QStringLiteral("getBody(1).p%1 = 5;").arg(last);
    RecordingOff recording;
    if (!doc.isValid() || doc.getCustomPropertyCount() != count
        || !EditorDocument::runScript_oneOffContext_Impl(&doc, script, QString())
        || doc.getCustomPropertyValue_int(doc.getBodyByID(1), QStringLiteral("p%1").arg(last), 0) != 5)
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine().backups());
    const QTemporaryDir& dir = setup.folder();
    const int counts[] = {4000, 20000, 100000};
    std::vector<double> times;
    for (int count : counts) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("defs%1.kelp").arg(count));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(sceneOfDefinitions(count)) < 0)
            return 1;
        file.close();
        std::vector<double> samples;
        for (int round = 0; round < 3; round++) {
            const double ms = openAndRun(path, count);
            if (ms < 0) {
                std::fprintf(stderr, "%d definitions: the scene or the script failed\n", count);
                return 1;
            }
            samples.push_back(ms);
        }
        times.push_back(median(samples));
        std::printf("%d definitions: %.1f ms\n", count, times.back());
    }
    reportGoal({"20,000 definitions opened, one accessor used", "4,000 of them", 7}, times[1] / times[0]);
    reportGoal({"100,000 definitions opened, one accessor used", "20,000 of them", 7}, times[2] / times[1]);
    return 0;
}
