#include "documentTestSupport.h"

#include "document/EditCommands.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaWorld.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

QString actionLog(EditorDocument& doc)
{
    QFile file(doc.getScriptLogFileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void pushAngle(EditorDocument& doc, unsigned long id, float oldValue, float newValue)
{
    doc.pushCommand(new SetItemPropertyFloatCommand(&doc, "getBody", "setAngle", id, oldValue, newValue));
}

// One step of three merged commands inside nested macros.
void pushThreeInOneStep(EditorDocument& doc)
{
    NestedMacro outer(doc.getUndoStack(), "turn bodies");
    {
        NestedMacro inner(doc.getUndoStack(), "dropped"); // only the outermost names the step
        pushAngle(doc, 1, 1, 2);
    }
    pushAngle(doc, 2, 3, 4);
    pushAngle(doc, 3, 5, 6);
}

const QString s_redo = "getBody(1).setAngle(2);getBody(2).setAngle(4);\ngetBody(3).setAngle(6);";
const QString s_undo = "getBody(3).setAngle(5);\ngetBody(2).setAngle(3);getBody(1).setAngle(1);";

struct UndoFixture : ::testing::Test
{
    BackupsInTemporaryFolder backups;
    Recording recording{true};
    EditorDocument doc;
    QUndoStack* stack = doc.getUndoStack();
};

using Undo = UndoFixture;

TEST_F(Undo, ANestedStepReplaysItsJoinedTextsTheSameEveryTime)
{
    pushThreeInOneStep(doc);
    ASSERT_EQ(1, stack->count());
    EXPECT_EQ(QString("turn bodies"), stack->text(0));
    EXPECT_EQ(0, g_enableCommandMacro);

    ReplayRecorder replay;
    for (int round = 0; round < 2; round++) {
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(0, stack->index());
        ASSERT_TRUE(doc.redo());
        EXPECT_EQ(1, stack->index());
    }
    EXPECT_EQ((QStringList{s_undo, s_redo, s_undo, s_redo}), replay.texts);
    EXPECT_EQ(QString("Undoing turn bodies..."), replay.progressTexts[0]);
    EXPECT_EQ(QString("Redoing turn bodies..."), replay.progressTexts[1]);
    // A replay never records.
    EXPECT_EQ((QList<bool>{false, false, false, false}), replay.recordingDuringRun);
    EXPECT_TRUE(g_enableCommandRecording);

    // The log holds what was done, then each replayed text as it ran.
    const QString log = actionLog(doc);
    EXPECT_TRUE(log.endsWith(s_undo + "\n" + s_redo + "\n" + s_undo + "\n" + s_redo + "\n")) << log.toStdString();
}

TEST_F(Undo, AFailedReplayLeavesTheStepWhereItWasAndSaysSo)
{
    pushAngle(doc, 1, 1, 2);
    pushAngle(doc, 1, 2, 3); // outside a macro: merges into the step below
    beginNestedMacro(stack, "second");
    pushAngle(doc, 2, 0, 1);
    endNestedMacro(stack);
    ASSERT_EQ(2, stack->count());

    ReplayRecorder replay(false);
    LogCapture log;
    const QString logBefore = actionLog(doc);
    EXPECT_FALSE(doc.undo());
    EXPECT_EQ(2, stack->index());
    EXPECT_TRUE(log.text().contains("Could not undo 'second'")) << log.text().toStdString();
    EXPECT_EQ(logBefore, actionLog(doc)); // nothing ran, nothing logged as run

    // The step still works once the script host can run it.
    replay.setSucceed(true);
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(0, stack->index());
    replay.setSucceed(false);
    EXPECT_FALSE(doc.redo());
    EXPECT_EQ(0, stack->index());
    EXPECT_TRUE(log.text().contains("Could not redo"));
    EXPECT_EQ((QStringList{"getBody(2).setAngle(0);", "getBody(2).setAngle(0);",
                           "getBody(1).setAngle(2);getBody(1).setAngle(1);",
                           "getBody(1).setAngle(2);getBody(1).setAngle(3);"}),
              replay.texts);

    // Stepping through the history stops at the first failure.
    EXPECT_FALSE(doc.setUndoIndex(2));
    EXPECT_EQ(0, stack->index());
    replay.setSucceed(true);
    EXPECT_TRUE(doc.setUndoIndex(2));
    EXPECT_EQ(2, stack->index());
}

TEST_F(Undo, IsRefusedWhileAScriptJobHoldsTheDocument)
{
    pushAngle(doc, 1, 1, 2);
    ReplayRecorder replay;
    LogCapture log;

    std::atomic<bool> locked{false}, release{false};
    std::thread job([&] {
        doc.lockContent();
        locked = true;
        while (!release)
            std::this_thread::yield();
        doc.unlockContent();
    });
    while (!locked)
        std::this_thread::yield();
    EXPECT_FALSE(doc.undo());
    release = true;
    job.join();

    EXPECT_EQ(1, stack->index());
    EXPECT_TRUE(replay.texts.isEmpty());
    EXPECT_TRUE(log.text().contains("Cannot undo"));
    // ... and while an edit is still being recorded.
    beginNestedMacro(stack, "open");
    EXPECT_FALSE(doc.undo());
    endNestedMacro(stack);
    EXPECT_TRUE(replay.texts.isEmpty());
    EXPECT_TRUE(doc.undo());
}

TEST_F(Undo, UnsavedChangesLookAtTheStepsBetweenTheSavedStateAndNow)
{
    ReplayRecorder replay;
    MetaBody* body = nullptr;
    {
        Recording off(false);
        body = doc.addBody(-1, QString("{}"));
    }
    EXPECT_TRUE(doc.isClean());
    EXPECT_FALSE(doc.hasUnsavedChanges());

    // Selection and cursor steps alone are not unsaved work.
    ItemSet<MetaItem> items{body};
    doc.selectItems(items, ST_REPLACE, MetaItem::MIT_BODY);
    doc.setCursorPosition(b2Vec2(1, 2));
    EXPECT_FALSE(doc.isClean());
    EXPECT_FALSE(doc.hasUnsavedChanges());
    doc.setNameOfItems(items, "wheel");
    EXPECT_TRUE(doc.hasUnsavedChanges());

    // Save, then undo past the save point: the undone rename is unsaved.
    doc.setClean();
    EXPECT_FALSE(doc.hasUnsavedChanges());
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.hasUnsavedChanges());
    ASSERT_TRUE(doc.redo());
    EXPECT_FALSE(doc.hasUnsavedChanges());
    // Undoing only a selection step made after the save changes nothing.
    doc.selectItems(items, ST_TOGGLE, MetaItem::MIT_BODY);
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.isClean());
    ASSERT_TRUE(doc.undo()); // the rename
    ASSERT_TRUE(doc.undo()); // the cursor step below it
    EXPECT_TRUE(doc.hasUnsavedChanges());

    // A new step now drops the saved state from the history for good.
    doc.setCursorPosition(b2Vec2(5, 5));
    EXPECT_EQ(-1, stack->cleanIndex());
    EXPECT_TRUE(doc.hasUnsavedChanges());

    // The scene script is saved with the scene.
    doc.setClean();
    doc.setScriptTextDirty();
    EXPECT_FALSE(doc.isClean());
    EXPECT_TRUE(doc.hasUnsavedChanges());
    doc.setClean();
    EXPECT_FALSE(doc.hasUnsavedChanges());
}

TEST_F(Undo, AStepThatRecordsNothingLeavesTheHistoryAsItWas)
{
    ReplayRecorder replay;
    pushAngle(doc, 1, 1, 2);
    doc.setClean();
    ASSERT_TRUE(doc.undo());
    auto expectAsSaved = [&](const char* what) {
        EXPECT_EQ(1, stack->count()) << what;
        EXPECT_EQ(0, stack->index()) << what;
        EXPECT_EQ(1, stack->cleanIndex()) << what;
        EXPECT_TRUE(stack->canRedo()) << what;
        EXPECT_EQ(0, g_enableCommandMacro) << what;
    };

    // A hook run around a script run, neither recording anything.
    {
        NestedMacro hook(stack, "script hook [Keypress: 3]");
        NestedMacro run(stack, QObject::tr("script execution"));
    }
    expectAsSaved("nested");
    // A command meanwhile on another document's history is a step of that one only.
    EditorDocument other;
    {
        NestedMacro run(stack, QObject::tr("script execution"));
        other.pushCommand(new SetItemPropertyFloatCommand(&other, "getBody", "setAngle", 1, 0, 1));
    }
    expectAsSaved("another document");
    EXPECT_EQ(1, other.getUndoStack()->count());
    EXPECT_EQ(0, other.getUndoStack()->command(0)->childCount());

    // The first command opens the step, named by the outermost begin, in
    // place of the redo step.
    {
        NestedMacro hook(stack, "script hook [Keypress: 3]");
        NestedMacro run(stack, QObject::tr("script execution"));
        pushAngle(doc, 2, 0, 1);
    }
    EXPECT_EQ(1, stack->count());
    EXPECT_EQ(1, stack->index());
    EXPECT_EQ(QString("script hook [Keypress: 3]"), stack->text(0));
    EXPECT_EQ(-1, stack->cleanIndex());
    EXPECT_TRUE(doc.hasUnsavedChanges());
}

TEST_F(Undo, TheMacroDepthNeverGoesBelowZero)
{
    // A failing operation still closes the macro it opened.
    try {
        NestedMacro macro(stack, "fails");
        pushAngle(doc, 1, 1, 2);
        throw std::runtime_error("reader failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(0, g_enableCommandMacro);
    pushAngle(doc, 2, 1, 2);
    EXPECT_EQ(2, stack->count()); // the step was closed, so this is a new one

#ifndef QT_NO_DEBUG
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(endNestedMacro(stack), "end without a matching begin");
#else
    endNestedMacro(stack);
    EXPECT_EQ(0, g_enableCommandMacro);
    beginNestedMacro(stack, "after");
    pushAngle(doc, 3, 1, 2);
    endNestedMacro(stack);
    EXPECT_EQ(3, stack->count());
#endif
}

TEST(ScriptToObtainMetaItem, NamesTheItemByKindAndId)
{
    BackupsInTemporaryFolder backups;
    Recording off(false);
    EditorDocument doc;
    doc.addBody(-1, QString("{}"));
    MetaBody* body = doc.addBody(7, QString("{}"));
    EXPECT_EQ(QString("getBody(7)"), scriptToObtainMetaItem(&doc, body));
    EXPECT_EQ(QString("getWorld()"), scriptToObtainMetaItem(&doc, doc.getWorldForScript()));
}

} // namespace
