/*
 * Runs scripts through a document, as one-off texts and as the compiled scene script, and checks
 * what each leaves behind in the world, the undo stack, the log and the lock. setGravity is the
 * usual edit, since its effect can be read back from the world. Where two jobs must overlap, one
 * is started from another thread and stopped inside the script by hold(); the test makes its
 * attempts meanwhile and then releases the gate.
 */
#include "scriptHostScene.h"

#include "scripting/ScriptCompileTask.h"
#include "scripting/scriptInclude.h"
#include "scripting/scriptWorker.h"
#include "scripting/scriptRun.h"
#include "scripting/waiting.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QThread>
#include <QFile>
#include <QUndoStack>

#include <future>

using namespace AngelScript;

namespace {

// Goes through runScript_oneOffContext, while ScriptHost::run calls the _Impl function directly.
// The macro text names the undo step; an empty one gives "script execution". The result is false
// when the script was skipped, did not build or ended in an exception.
bool oneOff(EditorDocument& doc, const char* text, const char* macro = "")
{
    return EditorDocument::runScript_oneOffContext(&doc, QString::fromUtf8(text), QString::fromUtf8(macro),
                                                   QStringLiteral("Running script..."));
}

TEST_F(ScriptHostScene, BareStatementsAreWrappedAndAnOwnMainIsNot)
{
    Recording recording(true);
    EXPECT_TRUE(oneOff(doc, "setGravity(1, 2);"));
    EXPECT_EQ(b2Vec2(1, 2), gravity());
    EXPECT_TRUE(oneOff(doc, "void helper() { setGravity(3, 4); }\nvoid main() { helper(); }"));
    EXPECT_EQ(b2Vec2(3, 4), gravity());
    // "void main()" in a comment still counts: the text is not wrapped, and
    // a statement outside any function does not build.
    LogCapture log;
    EXPECT_FALSE(oneOff(doc, "// void main()\nsetGravity(5, 6);"));
    EXPECT_TRUE(log.has("Script compile failed"));
    EXPECT_EQ(b2Vec2(3, 4), gravity());
}

// The task lives on its waiter's stack and goes the moment the waiter sees it
// finished: the worker has let go of it by then. Many jobs in a row give the
// address and thread checkers the chance to see a touch of the task's own
// code after the free (a touch inside Qt, as the semaphore's release was,
// they cannot see).
TEST_F(ScriptHostScene, AWaiterMayFreeTheTaskTheMomentItSeesItFinished)
{
    for (int i = 0; i < 300; i++) {
        // Made on the heap so that the delete below really frees it: a late touch by the worker is
        // then a use of freed memory, which the checkers can report.
        auto* task = new ScriptCompileTask;
        task->setupForOneOff(&doc, QStringLiteral("int x = 1;"), QString(), true);
        runOnScriptWorker([task] { task->start(); });
        // Polling keeps the time between the finish and the delete short, which is the moment
        // under test.
        while (!task->isFinished())
            QThread::yieldCurrentThread();
        EXPECT_EQ(1, task->getSuccess());
        delete task;
    }
}

TEST_F(ScriptHostScene, ARunIsOneStepAndAReplayNone)
{
    Recording recording(true);
    QUndoStack* stack = doc.getUndoStack();
    // Two edits in one run, yet the stack grows by one step.
    ASSERT_TRUE(oneOff(doc, "setGravity(1, 1); setGravity(2, 2);"));
    ASSERT_EQ(1, stack->count());
    EXPECT_EQ(QStringLiteral("script execution"), stack->text(0));
    ASSERT_TRUE(oneOff(doc, "setGravity(3, 3);", "script hook [manipulated bodies]"));
    ASSERT_EQ(2, stack->count());
    EXPECT_EQ(QStringLiteral("script hook [manipulated bodies]"), stack->text(1));

    // Undo runs the step's text through the host with recording off.
    ASSERT_TRUE(doc.undo());
    // Undoing the second step leads back to where the first run ended, (2, 2). The stack still
    // holds both steps with its index at 1, so running the undo text recorded nothing new.
    EXPECT_EQ(b2Vec2(2, 2), gravity());
    EXPECT_EQ(2, stack->count());
    EXPECT_EQ(1, stack->index());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(b2Vec2(3, 3), gravity());
    // With recording off the script still runs and succeeds, but the count stays at 2.
    Recording off(false);
    ASSERT_TRUE(oneOff(doc, "setGravity(4, 4);"));
    EXPECT_EQ(2, stack->count());
}

TEST_F(ScriptHostScene, ACompileErrorChangesNothing)
{
    Recording recording(true);
    LogCapture log;
    // The first statement is valid by itself, but nothing runs unless the whole text builds, so
    // gravity keeps its starting value (0, -10).
    EXPECT_FALSE(oneOff(doc, "setGravity(1, 1);\nsetGravity(2);"));
    // The line is counted in the user's own text, although bare statements are wrapped in a
    // function before they are built.
    EXPECT_TRUE(log.has("ERROR  ]: Line 2, col 1: No matching signatures to 'setGravity(const int)'")) << log.text().toStdString();
    EXPECT_TRUE(log.has("ERROR  ]: Script compile failed"));
    // The wrapper's announcement is not the user's function.
    EXPECT_FALSE(log.has("redezozuvi_oneshot"));
    EXPECT_EQ(b2Vec2(0, -10), gravity());
    EXPECT_EQ(0, doc.getUndoStack()->count());
    // A failed job has to give the content lock back too. Taking it shows that it is free, and it
    // is returned at once.
    EXPECT_TRUE(doc.tryLockContent());
    doc.unlockContent();
}

TEST_F(ScriptHostScene, AnExceptionKeepsTheEditsBeforeIt)
{
    Recording recording(true);
    LogCapture log;
    // fail() sets an exception on the running script, so the last setGravity is not reached and
    // (7, 8) stays.
    EXPECT_FALSE(oneOff(doc, "setGravity(7, 8); fail('the wheel came off'); setGravity(9, 9);"));
    EXPECT_EQ(b2Vec2(7, 8), gravity());
    EXPECT_TRUE(log.has("* ERROR  ]: the wheel came off"));
    // The edit made before the exception is recorded as a step, which is what lets undo take it
    // back.
    ASSERT_EQ(1, doc.getUndoStack()->count());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(b2Vec2(0, -10), gravity());
}

TEST_F(ScriptHostScene, OneJobAtATime)
{
    // Compiled before the lock is taken, because runScript() on a script that was never compiled
    // returns false without a message, and the third warning below would be missing.
    ASSERT_TRUE(doc.compileScript());
    JobGate& gate = scripthost::gate();
    // oneOff() returns the outcome of the finished script, so it has to wait on another thread
    // while this one goes on to release the gate.
    std::future<bool> running = std::async(std::launch::async, [this] { return oneOff(doc, "hold();"); });
    ASSERT_TRUE(gate.waitHeld());
    LogCapture log;
    EXPECT_FALSE(oneOff(doc, "setGravity(1, 1);"));
    EXPECT_FALSE(doc.compileScript());
    EXPECT_FALSE(doc.runScript());
    // Comparing the complete log shows that each refused attempt gives its one warning and nothing
    // more.
    EXPECT_EQ((QStringList{"[  WARNING]: Skipping one-off script because mutex lock failed.",
                           "[  WARNING]: Skipping compile script because mutex lock failed.",
                           "[  WARNING]: Skipping run script because mutex lock failed."}),
              log.lines());
    gate.release();
    // get() waits for the job to end, so the gravity below is read with no script running.
    EXPECT_TRUE(running.get());
    EXPECT_FALSE(gate.timedOut());
    // Nothing was queued for later.
    EXPECT_EQ(b2Vec2(0, -10), gravity());
}

TEST_F(ScriptHostScene, TheEngineIsNotRebuiltUnderARunningJob)
{
    JobGate& gate = scripthost::gate();
    std::future<bool> running = std::async(std::launch::async, [this] { return oneOff(doc, "hold();"); });
    ASSERT_TRUE(gate.waitHeld());
    doc.setScriptEngineRebuildNeeded(true);
    // The held script is still executing in this engine, so replacing it now would take the engine
    // away under the script.
    doc.updateScriptEngineIfNecessary();
    // Not rebuilt: the flag waits for the job.
    EXPECT_TRUE(doc.isScriptEngineRebuildNeeded());
    gate.release();
    EXPECT_TRUE(running.get());
    EXPECT_FALSE(gate.timedOut());
    // The job rebuilt it at its end.
    EXPECT_FALSE(doc.isScriptEngineRebuildNeeded());
    EXPECT_NE(nullptr, doc.getScriptEngine());
}

TEST_F(ScriptHostScene, TheSceneScriptCompilesAndRuns)
{
    LogCapture log;
    EXPECT_FALSE(doc.runScript()); // never compiled: no message
    EXPECT_TRUE(log.lines().isEmpty());

    Recording recording(true);
    // A scene script may consist of bare statements as well; the second text brings a main of its
    // own.
    doc.setScriptText(QStringLiteral("setGravity(1, 5);"));
    ASSERT_TRUE(doc.compileScript());
    EXPECT_TRUE(doc.isScriptCompiled());
    ASSERT_TRUE(doc.runScript());
    EXPECT_EQ(b2Vec2(1, 5), gravity());
    ASSERT_EQ(1, doc.getUndoStack()->count());
    EXPECT_EQ(QStringLiteral("script execution"), doc.getUndoStack()->text(0));

    // A new text discards the compiled one.
    doc.setScriptText(QStringLiteral("void main() { setGravity(2, 2); }"));
    EXPECT_FALSE(doc.isScriptCompiled());
    EXPECT_FALSE(doc.runScript());
    ASSERT_TRUE(doc.compileScript());
    ASSERT_TRUE(doc.runScript());
    EXPECT_EQ(b2Vec2(2, 2), gravity());
}

TEST_F(ScriptHostScene, CompilerErrorsNameTheUsersLines)
{
    const struct {
        const char* name;
        const char* script;
        const char* error;
    } cases[] = {
        {"wrapped statements", "setGravity(1);", "Line 1, col 1: No matching signatures"},
        {"own main", "void main() {\n  int a = 1;\n  setGravity(a);\n}", "Line 3, col 3: No matching signatures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        doc.setScriptText(QString::fromUtf8(c.script));
        EXPECT_FALSE(doc.compileScript());
        // "Compiled" says only that this text has been through the compiler; whether it built is a
        // separate question.
        EXPECT_TRUE(doc.isScriptCompiled());
        EXPECT_FALSE(doc.didScriptCompileSucceed());
        EXPECT_TRUE(log.has(c.error)) << log.text().toStdString();
    }
}

TEST(ScriptHost, TextsThatMayOpenADialog)
{
    // The check looks for names in the text, not for calls: one in a comment, or with no
    // parentheses after it, counts too. Case matters, as "setname" below shows.
    for (const char* text : {"queryYesNo('sure?');", "// setName in a comment", "b.setRadiusOfShape(1);", "setMass"})
        EXPECT_TRUE(scriptMayOpenDialog(QString::fromUtf8(text))) << text;
    for (const char* text : {"setGravity(1, 1);", "query();", "setname('x');"})
        EXPECT_FALSE(scriptMayOpenDialog(QString::fromUtf8(text))) << text;
}

TEST_F(ScriptHostScene, ADialogScriptRunsOnTheCallingThread)
{
    // A lambda without captures converts to the plain function pointer that asFUNCTION takes. It
    // is called from inside the script, so the thread it sees is the one the script runs on.
    void (*onThisThread)() = [] { EXPECT_TRUE(QThread::currentThread() == QCoreApplication::instance()->thread()); };
    ASSERT_GE(doc.getScriptEngine()->RegisterGlobalFunction("void queryYesNo()", asFUNCTION(onThisThread), asCALL_CDECL),
              0);
    EXPECT_TRUE(oneOff(doc, "queryYesNo();"));
}

} // namespace
