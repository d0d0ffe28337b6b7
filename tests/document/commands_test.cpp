/*
 * Checks the script texts that edit commands write and how the undo stack groups them. Commands
 * are built directly or pushed through the document, then read back from three places: their redo
 * and undo scripts, the steps on the undo stack, and the action log on disk. The macro depth and
 * the message flags are process-wide globals, so the tests that change them by hand also set them
 * back by hand.
 */
#include "documentTestSupport.h"

#include "app/process.h"
#include "app/scriptnumber.h"
#include "document/EditCommands.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <cmath>
#include <cstdlib>

namespace {

// Gives the script command behind one undo step. A macro step is represented by its first child,
// since commands of one step merge into that child; a command pushed outside a macro has no
// children and is used itself. The index must name an existing step, because QUndoStack::command
// returns null for others. The cast gives null for a command of another class.
ScriptCommand* commandAt(QUndoStack* stack, int index)
{
    const QUndoCommand* command = stack->command(index);
    if (command->childCount())
        command = command->child(0);
    return dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(command));
}

// Reads the log from disk on each call, so a later call also sees what was appended in between. A
// file that cannot be opened gives empty text.
QString actionLog(EditorDocument& doc)
{
    QFile file(doc.getScriptLogFileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(EditCommands, AddTextsEscapeTheJsonAndSubstituteItLast)
{
    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    // The JSON holds a single quote, a %1, two backslashes, a non-ASCII letter and a trailing
    // newline. In the redo text the quote gains a backslash, the two backslashes become four, and
    // the newline is gone. The %1 must come through as it is: with the JSON filled in before
    // another argument, it would be taken for a placeholder.
    AddBodyCommand body(&doc, 7, QString::fromUtf8("{\"name\":\"it's %1 a\\\\b \xC3\xA9\"}\n"));
    EXPECT_EQ(QString::fromUtf8("addBody(7, '{\"name\":\"it\\'s %1 a\\\\\\\\b \xC3\xA9\"}');"), body.getRedoScript());
    EXPECT_EQ(QString("getBody(7).delete();"), body.getUndoScript());
    EXPECT_EQ(body.getRedoScript(), body.text());
    EXPECT_TRUE(body.isSceneChanging());

    // 4294967294 does not fit a signed 32-bit integer and would print as -2 if the body id passed
    // through one, while the fixture id of -1 has to keep its sign.
    AddFixtureCommand fixture(&doc, 4294967294UL, -1, "{}");
    EXPECT_EQ(QString("getBody(4294967294).addFixture(-1, '{}');"), fixture.getRedoScript());
    EXPECT_EQ(QString("getFixture(-1).delete();"), fixture.getUndoScript());

    // Every command's redo text goes to the action log as it is made.
    const QString log = actionLog(doc);
    EXPECT_TRUE(log.contains(body.getRedoScript() + "\n"));
    EXPECT_TRUE(log.contains(fixture.getRedoScript() + "\n"));
}

TEST(EditCommands, FloatPropertyTextsRoundTripEveryFloat)
{
    EditorDocument doc;
    for (float v : {0.1f, 123.4567f, 1e-7f, -3.4028235e38f, 1.17549435e-38f, 2.0f}) {
        // Old and new value are neighbouring floats, so a text with too few digits would make both
        // read back as the same number and fail one of the two comparisons.
        SetItemPropertyFloatCommand command(&doc, "getBody", "setAngle", 5, v, std::nextafter(v, 0.0f));
        const QString redo = command.getRedoScript();
        const QString undo = command.getUndoScript();
        ASSERT_TRUE(redo.startsWith("getBody(5).setAngle(")) << redo.toStdString();
        ASSERT_TRUE(undo.endsWith(");"));
        // "getBody(5).setAngle(" is 20 characters long, and chopped(2) takes off the closing ");",
        // which leaves just the number.
        const float undone = std::strtof(undo.mid(20).chopped(2).toLatin1().constData(), nullptr);
        const float redone = std::strtof(redo.mid(20).chopped(2).toLatin1().constData(), nullptr);
        EXPECT_EQ(v, undone) << undo.toStdString();
        EXPECT_EQ(std::nextafter(v, 0.0f), redone) << redo.toStdString();
    }
    SetItemPropertyFloatCommand angle(&doc, "getBody", "setAngle", 5, 1.5f, 0.5f);
    EXPECT_EQ(QString("getBody(5).setAngle(0.5);"), angle.getRedoScript());
    EXPECT_EQ(QString("getBody(5).setAngle(1.5);"), angle.getUndoScript());
}

TEST(EditCommands, CommandsOfOneStepMergeIntoTheFirst)
{
    EditorDocument doc;
    Recording recording(true);
    QUndoStack* stack = doc.getUndoStack();
    beginNestedMacro(stack, "outer");
    beginNestedMacro(stack, "inner"); // only the outermost names the step
    // Pushed while both macros are open; the next two follow with only the outer one open and must
    // still land in the same step.
    doc.pushCommand(new SetItemPropertyFloatCommand(&doc, "getBody", "setAngle", 1, 1, 2));
    endNestedMacro(stack);
    doc.pushCommand(new SetItemPropertyFloatCommand(&doc, "getBody", "setAngle", 2, 3, 4));
    doc.pushCommand(new SetItemPropertyFloatCommand(&doc, "getBody", "setAngle", 3, 5, 6));
    endNestedMacro(stack);
    EXPECT_EQ(0, g_enableCommandMacro);

    ASSERT_EQ(1, stack->count());
    EXPECT_EQ(QString("outer"), stack->text(0));
    EXPECT_EQ(1, stack->command(0)->childCount());
    ScriptCommand* step = commandAt(stack, 0);
    // Redo keeps the push order and undo reverses it. The second command joins the first directly
    // and the third after a newline, so in the undo text the newline comes first.
    EXPECT_EQ(QString("getBody(1).setAngle(2);getBody(2).setAngle(4);\ngetBody(3).setAngle(6);"),
              step->getRedoScript());
    EXPECT_EQ(QString("getBody(3).setAngle(5);\ngetBody(2).setAngle(3);getBody(1).setAngle(1);"),
              step->getUndoScript());
    // Joined once: asking again gives the same texts.
    EXPECT_EQ(QString("getBody(3).setAngle(5);\ngetBody(2).setAngle(3);getBody(1).setAngle(1);"),
              step->getUndoScript());
}

TEST(EditCommands, PushingRunsNothingAndUndoHandsTheTextToTheScriptRunner)
{
    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    Recording recording(true);
    LogCapture log;
    const bool wasNonInteractive = g_nonInteractive;
    g_nonInteractive = false;
    const bool wasShowingDebug = g_showDebugMessages;
    g_showDebugMessages = true;
    // "getNothing" cannot be run, so a clean log after the push shows that the text was not
    // executed, although QUndoStack::push calls redo at once.
    doc.pushCommand(new SetItemPropertyFloatCommand(&doc, "getNothing", "setAngle", 1, 1, 2));
    EXPECT_TRUE(g_enableCommandExecution);
    EXPECT_FALSE(log.text().contains("ERROR"));
    EXPECT_TRUE(log.text().contains("created: getNothing(1).setAngle(2);"));
    g_showDebugMessages = wasShowingDebug;

    // The script host builds the text; with a lookup the API lacks it cannot.
    doc.getUndoStack()->undo();
    EXPECT_TRUE(log.text().contains("Script compile failed"));
    // Recording must be on again even though the replay failed, or later edits would go
    // unrecorded.
    EXPECT_TRUE(g_enableCommandRecording);
    // A text that did not run is not logged as done.
    EXPECT_EQ(1, actionLog(doc).count("getNothing(1).setAngle(2);"));
    EXPECT_FALSE(actionLog(doc).contains("getNothing(1).setAngle(1);"));
    g_nonInteractive = wasNonInteractive;
}

TEST(EditCommands, EndingAMacroThatWasNeverBegunClosesNothing)
{
    EditorDocument doc;
    QUndoStack* stack = doc.getUndoStack();
    g_enableCommandMacro = 2; // as if inside two nested macros of another stack
    endNestedMacro(stack);
    EXPECT_EQ(1, g_enableCommandMacro);
    // Later tests expect to start outside any macro.
    g_enableCommandMacro = 0;
}

TEST(EditCommands, AddingABodyRecordsTheBodyWithoutFixturesThenEachFixture)
{
    EditorDocument doc;
    Recording recording(true);
    // The first fixture brings its own id, 4; the second has none and is given 1.
    QString json = R"({"name":"b","type":"dynamic","fixture":[)"
                   R"({"id":4,"density":1,"shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}},)"
                   R"({"shapes":[{"type":"circle","radius":1}],"vertices":{"x":[2],"y":[0]}}]})";
    QUndoStack* stack = doc.getUndoStack();
    beginNestedMacro(stack, "paste");
    MetaBody* body = doc.addBody(3, json);
    endNestedMacro(stack);
    ASSERT_TRUE(body);
    EXPECT_EQ(2u, doc.getMetaFixtures().size());
    // Built as the step ended.
    EXPECT_TRUE(doc.getFixturesToReconstruct().empty());
    int pieces = 0;
    for (b2Fixture* f = body->getB2Body()->GetFixtureList(); f; f = f->GetNext())
        pieces++;
    EXPECT_EQ(2, pieces);

    ScriptCommand* step = commandAt(stack, 0);
    const QString redo = step->getRedoScript();
    EXPECT_TRUE(redo.startsWith("addBody(3, '{\"name\":\"b\",\"type\":\"dynamic\"}');")) << redo.toStdString();
    // Members appear in name order, "density" before "id", because jsoncpp keeps object members
    // sorted.
    EXPECT_TRUE(redo.contains("getBody(3).addFixture(4, '{\"density\":1,\"id\":4,")) << redo.toStdString();
    EXPECT_TRUE(redo.contains("\ngetBody(3).addFixture(1, '{\"shapes\"")) << redo.toStdString();
    // Undo deletes the fixtures last to first and the body after them, since the fixture lookups
    // need to happen while the fixtures still exist.
    EXPECT_EQ(QString("getFixture(1).delete();\ngetFixture(4).delete();getBody(3).delete();"),
              step->getUndoScript());
}

TEST(EditCommands, NothingIsRecordedWhileRecordingIsOff)
{
    EditorDocument doc;
    Recording recording(false);
    // The body carries a fixture, so a command leaking from either of the two creation paths would
    // show on the stack.
    QString json = R"({"fixture":[{"shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}}]})";
    ASSERT_TRUE(doc.addBody(-1, json));
    EXPECT_EQ(0, doc.getUndoStack()->count());
}

} // namespace
