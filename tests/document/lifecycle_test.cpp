/*
 * Checks what an EditorDocument starts with and the small state it keeps by itself: defaults, its
 * untitled name, the cursor position, the steps run after an export, and the words for engine
 * types. Several tests watch the undo stack to see which changes are recorded. Globals set for a
 * test are put back, since other tests run in the same process.
 */
#include "documentTestSupport.h"

#include "document/EditorDocument.h"

#include <gtest/gtest.h>

#include <QUndoStack>

namespace {

TEST(DocumentLifecycle, ANewSceneHasItsDefaultsAndIsClean)
{
    BackupsInTemporaryFolder backups;
    const bool oldPretty = g_usePrettyPrint;
    g_usePrettyPrint = false;
    EditorDocument doc;
    g_usePrettyPrint = true; // later preference changes do not reach open documents
    EXPECT_FALSE(doc.usePrettyPrint());
    g_usePrettyPrint = oldPretty;

    EXPECT_TRUE(doc.isValid());
    EXPECT_EQ(b2Vec2(0, -10), doc.getWorld()->GetGravity());
    EXPECT_EQ(60.f, doc.getStepsPerSecond());
    EXPECT_EQ(3, doc.getPositionIterations());
    EXPECT_EQ(8, doc.getVelocityIterations());
    EXPECT_EQ(0, doc.getUndoStack()->count());
    EXPECT_TRUE(doc.isClean());
    EXPECT_FALSE(doc.hasUnsavedChanges());
    EXPECT_EQ(0, doc.getItemCount());
}

TEST(DocumentLifecycle, UntitledNumbersAreNeverHandedOutTwice)
{
    BackupsInTemporaryFolder backups;
    int first = 0;
    {
        EditorDocument doc;
        EXPECT_EQ(QString(), doc.getRealFilename());
        EXPECT_TRUE(doc.getFilename().startsWith("untitled"));
        EXPECT_EQ(doc.getFilename(), doc.getUntitledName());
        // The word "untitled" has 8 letters, so the rest is the number: "untitled4" gives 4.
        first = doc.getFilename().mid(8).toInt();
    }
    // The first document is gone by now, but its number must not come back. Counting starts from
    // what it got, as earlier tests may have used up numbers.
    EditorDocument second;
    EditorDocument third;
    EXPECT_EQ(QString("untitled%1").arg(first + 1), second.getFilename());
    EXPECT_EQ(QString("untitled%1").arg(first + 2), third.getFilename());
    third.setFilename("/data/level1.kelp");
    EXPECT_EQ(QString("/data/level1.kelp"), third.getFilename());
}

TEST(DocumentLifecycle, TheCursorRecordsOnlyARealMove)
{
    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    QUndoStack* stack = doc.getUndoStack();
    {
        Recording on(true);
        // The cursor is already at the origin, so this is no move.
        doc.setCursorPosition(b2Vec2(0, 0));
        EXPECT_EQ(0, stack->count());
        doc.setCursorPosition(b2Vec2(1.5f, -2));
        ASSERT_EQ(1, stack->count());
        EXPECT_EQ(QString("set cursor position"), stack->text(0));
        // The step can be undone, yet a moved cursor does not make the scene count as changed.
        EXPECT_FALSE(doc.hasUnsavedChanges());
        EXPECT_TRUE(g_enableCommandExecution);
    }
    Recording off(false);
    doc.setCursorPosition(b2Vec2(3, 3));
    EXPECT_EQ(b2Vec2(3, 3), doc.getCursorPosition());
    EXPECT_EQ(1, stack->count());
}

TEST(DocumentLifecycle, AfterExportStepsGrowOnDemand)
{
    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    SystemHookProcessStep* step = doc.getAfterExportSystemHook(0);
    EXPECT_FALSE(step->enabled);
    EXPECT_TRUE(step->command.isEmpty());
    step->command = "make";
    doc.getAfterExportSystemHook(2);
    // Asked for again rather than read through the old pointer, as growing to index 2 may have
    // moved the steps. An index of -1 gives the first step.
    EXPECT_EQ(QString("make"), doc.getAfterExportSystemHook(-1)->command);
    EXPECT_TRUE(doc.getAfterExportSystemHook(2)->directory.isEmpty());
}

TEST(DocumentLifecycle, TypeWords)
{
    EXPECT_EQ(QString("dynamic"), EditorDocument::getBodyTypeName(b2_dynamicBody));
    // One past the last body type, b2_dynamicBody, which is 2.
    EXPECT_EQ(QString("unknown"), EditorDocument::getBodyTypeName((b2BodyType)3));
    EXPECT_EQ(QString("rope"), EditorDocument::getJointTypeName(e_ropeJoint));
    EXPECT_EQ(QString("unknown"), EditorDocument::getJointTypeName(e_unknownJoint));
    EXPECT_EQ(QString("unknown"), EditorDocument::getJointTypeName((b2JointType)12));
    EXPECT_FALSE(EditorDocument::isSupportedJointType(e_gearJoint));
}

} // namespace
