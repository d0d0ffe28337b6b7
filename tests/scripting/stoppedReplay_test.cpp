// An undo whose replay stops part way (a script exception, a cancel) or
// does not build: the step stays where it was and the scene as it was, the
// part the replay had done undone again, and the log says so.
#include "scriptHostScene.h"

#include "document/WorldCommands.h"
#include "scripting/waiting.h"
#include "support/LogCapture.h"

#include <QUndoStack>

#include <thread>

namespace {

const char* const s_box = R"({"type":"dynamic","position":{"x":%1,"y":2},"angle":0.5,"fixture":[{"density":3,)"
                          R"("name":"f%1","vertices":{"x":[-0.5,0.5,0.5,-0.5],"y":[-0.5,-0.5,0.5,0.5]},)"
                          R"("shapes":[{"type":"polygon"}]}]})";

struct StoppedReplay
{
    const char* what;
    // Where the undo text stops: after the last two bodies are deleted,
    // before the first is.
    const char* stop;
    bool cancel; // the test cancels at the stop
    bool partDone;
    const char* logged;
};

const StoppedReplay s_stops[] = {
    {"an exception", "fail('the wheel came off');", false, true, "the wheel came off"},
    {"a cancel", "hold();", true, true, "The script was cancelled."},
    {"a compile error", "setGravity(1);", false, false, "Script compile failed"},
};

// A host whose one saved step added three bodies, the step's undo text
// stopping as asked after it has deleted the last two.
struct ThreeBodies : ScriptHost
{
    explicit ThreeBodies(const char* stop)
    {
        {
            Recording recording(true);
            NestedMacro macro(doc.getUndoStack(), QStringLiteral("add bodies"));
            doc.addBody(-1, QString::fromUtf8(s_box).arg(-3));
            auto* marker = new SetWorldGravityCommand(&doc, gravity(), gravity());
            marker->appendToUndoScript(QString::fromUtf8(stop));
            doc.pushCommand(marker);
            doc.addBody(-1, QString::fromUtf8(s_box).arg(0));
            doc.addBody(-1, QString::fromUtf8(s_box).arg(3));
        }
        doc.setClean();
    }
    std::string sceneText()
    {
        doc.reconstructB2Fixtures();
        return doc.writeMetaworld(QString()).toStyledString();
    }
};

} // namespace

TEST(StoppedReplay, LeavesTheStepAndTheSceneAsTheyWere)
{
    for (const StoppedReplay& stop : s_stops) {
        SCOPED_TRACE(stop.what);
        ThreeBodies host(stop.stop);
        EditorDocument& doc = host.doc;
        QUndoStack* stack = doc.getUndoStack();
        ASSERT_EQ(1, stack->count());
        const std::string before = host.sceneText();

        // The cancel comes while the replay waits at its hold line.
        std::thread canceller;
        if (stop.cancel) {
            canceller = std::thread([] {
                if (scripthost::gate().waitHeld())
                    requestScriptCancel();
                scripthost::gate().release();
            });
        }
        LogCapture log;
        const bool undone = doc.undo();
        if (canceller.joinable())
            canceller.join();
        EXPECT_FALSE(scripthost::gate().timedOut());

        EXPECT_FALSE(undone);
        EXPECT_EQ(1, stack->index());
        EXPECT_EQ(1, stack->count());
        EXPECT_TRUE(stack->isClean());
        EXPECT_FALSE(doc.hasUnsavedChanges());
        EXPECT_EQ(3, doc.getBodyCount());
        EXPECT_EQ(before, host.sceneText());
        EXPECT_TRUE(log.has(stop.logged)) << log.text().toStdString();
        EXPECT_TRUE(log.has("Could not undo 'add bodies': its script did not run to its end. The step was not undone."))
            << log.text().toStdString();
        EXPECT_EQ(stop.partDone, log.has("The undo or redo stopped part way; what it had changed was put back."))
            << log.text().toStdString();
        EXPECT_TRUE(doc.tryLockContent());
        doc.unlockContent();
        // The cancel was not left standing for the next job.
        EXPECT_FALSE(scriptCancelRequested());
    }
}

// The same step without a stop undoes and redoes whole; what the replays
// record aside reaches no history and no action log, where each replayed
// text is logged as it ran.
TEST(StoppedReplay, AReplayThatRunsToItsEndKeepsNothingItRecordedAside)
{
    ThreeBodies host("");
    EditorDocument& doc = host.doc;
    const std::string before = host.sceneText();
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(0, doc.getBodyCount());
    EXPECT_EQ(1, doc.getUndoStack()->count());
    EXPECT_EQ(0, doc.getUndoStack()->index());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(before, host.sceneText());
    EXPECT_EQ(1, doc.getUndoStack()->count());
    EXPECT_TRUE(doc.getUndoStack()->isClean());

    doc.flushActionLog();
    QFile file(doc.getScriptLogFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // Three bodies made with their fixtures, then the undo's one text of
    // six deletes, then the redo's of three bodies and their fixtures.
    EXPECT_EQ(6, log.count(QStringLiteral(".delete();"))) << log.toStdString();
    EXPECT_EQ(6, log.count(QStringLiteral("addBody("))) << log.toStdString();
    EXPECT_EQ(6, log.count(QStringLiteral(".addFixture("))) << log.toStdString();
}
