// Ten property sets on each of n revolute joints through the joint handle,
// against the same sets made by calling the document from C++ in the same
// run. Each joint links a pair of bodies of its own. Every set re-creates the
// engine joint and records a command; all of them form one undo step (the
// C++ sets inside a macro, as a script run makes one), which is then undone
// through the script host either way. At 250 and 1,000 joints.
// Goals at 1,000 joints: the script at most 2 times the C++, its undo within
// 10 times its edit, and its time growing from 250 within 10% of the C++
// path's growth.

#include "benchGoal.h"
#include "benchSetup.h"
#include "msOf.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaJoint.h"
#include "scripting/script_general.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Times
{
    double edit = 1e300;
    double undo = 1e300;
};

const char* const s_sets = "j.setLowerLimit(-0.5); j.setUpperLimit(0.5); j.setEnableLimit(1); j.setEnableMotor(1);\n"
                           "j.setMotorSpeed(2); j.setMaxMotorTorque(10); j.setReferenceAngle(0.125);\n"
                           "j.setLocalAnchorA(0.25, 0); j.setLocalAnchorB(-0.25, 0); j.setCollideConnected(1);\n";

void setDirectly(EditorDocument& doc, MetaJoint* j)
{
    doc.joint_setLowerLimit(j, -0.5f);
    doc.joint_setUpperLimit(j, 0.5f);
    doc.joint_setEnableLimit(j, 1);
    doc.joint_setEnableMotor(j, 1);
    doc.joint_setMotorSpeed(j, 2);
    doc.joint_setMaxMotorTorque(j, 10);
    doc.joint_setReferenceAngle(j, 0.125f);
    doc.joint_setLocalAnchor(j, b2Vec2(0.25f, 0), 1);
    doc.joint_setLocalAnchor(j, b2Vec2(-0.25f, 0), 2);
    doc.joint_setCollideConnected(j, 1);
}

// Whether every joint has the ten values.
bool allSet(EditorDocument& doc)
{
    for (MetaJoint* j : doc.getMetaJoints()) {
        const b2RevoluteJoint* r = static_cast<const b2RevoluteJoint*>(j->getB2Joint());
        if (!r->IsMotorEnabled() || r->GetMaxMotorTorque() != 10 || !r->GetCollideConnected()
            || r->GetLocalAnchorB().x != -0.25f)
            return false;
    }
    return true;
}

// The best of a few runs, each on a new document.
Times measure(int n, bool script, int runs)
{
    Times best;
    for (int r = 0; r < runs; r++) {
        EditorDocument doc;
        {
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            for (int i = 0; i < n; i++) {
                const QString body = QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":%2}})");
                doc.addBody(2 * i + 1, body.arg(3 * (i % 40)).arg(3 * (i / 40)));
                doc.addBody(2 * i + 2, body.arg(3 * (i % 40) + 1).arg(3 * (i / 40)));
                doc.addJoint(i + 1, QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2})")
                                        .arg(2 * i + 1)
                                        .arg(2 * i + 2));
            }
            g_enableCommandRecording = recording;
        }
        Times t;
        t.edit = msOf([&] {
            if (script) {
                const QString text = QStringLiteral("joint[] all = getAllJoints();\n"
                                                    "for (uint i = 0; i < all.length(); i++) {\n"
                                                    "    joint j = all[i];\n%1}")
                                         .arg(QLatin1String(s_sets));
                if (!EditorDocument::runScript_oneOffContext(&doc, text, QString(), QStringLiteral("Running...")))
                    std::fprintf(stderr, "the script failed\n");
                return;
            }
            NestedMacro macro(doc.getUndoStack(), QStringLiteral("script execution"));
            for (MetaJoint* j : doc.getMetaJoints())
                setDirectly(doc, j);
        });
        if (!allSet(doc))
            std::fprintf(stderr, "not every joint was set\n");
        t.undo = msOf([&] { doc.undo(); });
        if (allSet(doc))
            std::fprintf(stderr, "undo left the values\n");
        best.edit = std::min(best.edit, t.edit);
        best.undo = std::min(best.undo, t.undo);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine().logLevel(LL_ERROR).scripts().backups());
    g_enableCommandRecording = true;

    measure(50, true, 1); // warm up
    const int counts[2] = {250, 1000};
    Times times[2][2]; // [count][C++, script]
    std::printf("ten property sets on each of n joints, then undone (ms, best of 7)\n");
    std::printf("  %6s  %-7s %9s %9s   %s\n", "joints", "path", "edit", "undo", "undo/edit");
    for (int k = 0; k < 2; k++) {
        times[k][0] = measure(counts[k], false, 7);
        times[k][1] = measure(counts[k], true, 7);
        for (int path = 0; path < 2; path++) {
            const Times& t = times[k][path];
            std::printf("  %6d  %-7s %9.1f %9.1f   x%.2f\n", counts[k], path ? "script" : "C++", t.edit, t.undo,
                        t.undo / t.edit);
        }
        std::printf("  %6d  script / C++ for the edit: x%.2f\n", counts[k], times[k][1].edit / times[k][0].edit);
    }
    const double scale = double(counts[1]) / counts[0];
    std::printf("growth of the time per joint from 250 to 1,000 (1 is linear)\n");
    for (int path = 0; path < 2; path++) {
        const Times& a = times[0][path];
        const Times& b = times[1][path];
        std::printf("  %-7s edit x%.2f  undo x%.2f\n", path ? "script" : "C++", b.edit / a.edit / scale,
                    b.undo / a.undo / scale);
    }
    const Times& script = times[1][1];
    reportGoal({"ten property sets on each of 1,000 joints from a script", "the same edit from C++", 2},
               script.edit / times[1][0].edit);
    reportGoal({"undo of the script's edit, 1,000 joints", "the edit", 10}, script.undo / script.edit);
    reportGoal({"script edit, growth 250 -> 1,000 joints", "the C++ edit's growth", 1.1},
               (script.edit / times[0][1].edit) / (times[1][0].edit / times[0][0].edit));
    return 0;
}
