#include "editorFormatScene.h"

#include "app/Settings.h"
#include "app/process.h"
#include "document/CustomProperty.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaObject.h"
#include "items/MetaWorld.h"
#include "serialization/sceneFileMessages.h"

#include "support/TestUserInterface.h"

#include <gtest/gtest.h>

#include <QUndoStack>

namespace {

// The argument is pasted in just before the last brace, so it must be empty or begin with a comma,
// as ,"activeScript":"fromFile" does.
QByteArray savedScene(const QByteArray& rootMembers)
{
    // The file sets 5 position iterations but neither velocity iterations nor a step rate, so a
    // reopened scene shows values from both sources. The bodies' IDs 3 and 7 leave 1 free for the
    // numbering check.
    return QByteArray(R"({"metaworld":{"gravity":{"x":0,"y":-10},"positionIterations":5,)"
                      R"("customProperties":[{"name":"level","int":4}],"metabody":[)")
           + R"({"id":3,"name":"a","type":"dynamic","fixture":[)" + boxFixture(5, "f5")
           + R"(]},{"id":7,"name":"b","type":"static"}],)"
             R"("metaobject":[{"id":2,"name":"o","file":"sub.kelp"}]},)"
             R"("customPropertyDefs":[{"class":"body","name":"speed","displayName":"Speed","type":"float"}],)"
             R"("excludedJsonExportProperties":["/world/body/angle"])"
           + rootMembers + "}";
}

// Every kind of in-memory change a revert must throw away, recorded as the
// editor records them.
void editEverything(EditorDocument* doc)
{
    // Recording is on for the next five edits only. Those further down run with the caller's
    // setting, which is put back by hand.
    const bool wasRecording = g_enableCommandRecording;
    g_enableCommandRecording = true;
    EXPECT_TRUE(doc->addBody(0, QStringLiteral(R"({"name":"added","type":"dynamic"})")));
    doc->setNameOfItems({doc->getBodyByID(3)}, QStringLiteral("renamed"));
    // The file has no "extra" but does have "level", with 4. A revert must remove the first and
    // restore the second.
    doc->setCustomPropertyValue_int(doc->getMetaWorld(), QStringLiteral("extra"), 5);
    doc->setCustomPropertyValue_int(doc->getMetaWorld(), QStringLiteral("level"), 9);
    doc->setCollisionBitplaneName(0, QStringLiteral("ground"));
    g_enableCommandRecording = wasRecording;
    CustomProperty grip;
    grip.setNamespace(QStringLiteral("fixture"));
    grip.setShortName(QStringLiteral("grip"));
    grip.setDisplayName(QStringLiteral("Grip"));
    grip.setType(CPT_INT);
    QString error;
    // A failure here leaves only this function: the edits below are then not made, and the calling
    // test goes on.
    ASSERT_TRUE(doc->addCustomProperty(grip, error));
    doc->getAfterExportSystemHook(1)->command = QStringLiteral("make");
    // The file excludes the body's angle alone. These two lines turn that round, excluding the
    // joint's type instead, so neither state can pass for the file's.
    doc->setExportedPropertyStatus("/world/joint/type", false);
    doc->setExportedPropertyStatus("/world/body/angle", true);
    // The opposite of the global setting, so the document differs from a new scene whichever way
    // the setting stands.
    doc->setUsePrettyPrint(!g_usePrettyPrint);
    doc->setUseHumanReadableFloats(!g_useHumanReadableFloats);
    doc->setOptionText("extraImagePathRelative", QStringLiteral("elsewhere"));
    doc->setStepsPerSecond(20);
    doc->setVelocityIterations(1);
    doc->setScriptText(QStringLiteral("edited"));
    // Body 7 is in the file as well, so an empty selection after the revert is not just the result
    // of the selected body being gone.
    ItemSet<MetaItem> bodies{doc->getBodyByID(7)};
    doc->selectItems(bodies, ST_REPLACE, MetaItem::MIT_BODY);
}

TEST(SceneReopening, RevertGivesExactlyTheFileAndNewSceneValuesForTheRest)
{
    SceneFolder folder;
    // Both rounds write the same file name, with and without a script. The edited script must give
    // way to "fromFile" in the first and to an empty one in the second.
    for (bool fileHasScript : {true, false}) {
        SCOPED_TRACE(fileHasScript ? "file with a script" : "file without a script");
        folder.write("s.kelp", savedScene(fileHasScript ? R"(,"activeScript":"fromFile")" : ""));
        auto doc = folder.open("s.kelp");
        ASSERT_TRUE(doc->isValid());
        editEverything(doc.get());
        const int steps = doc->getUndoStack()->count();
        // Without recorded steps the later check that the undo stack kept its count would prove
        // nothing.
        ASSERT_GT(steps, 0);
        const b2Vec2 cursor = doc->getCursorPosition();

        LogCapture log;
        ASSERT_TRUE(doc->reopen());

        // The file's items, IDs and names, and nothing else.
        ASSERT_EQ(2, doc->getBodyCount());
        EXPECT_EQ("a", doc->getNameOfBody(doc->getBodyByID(3)));
        EXPECT_EQ("b", doc->getNameOfBody(doc->getBodyByID(7)));
        EXPECT_FALSE(doc->getBodyByName("added"));
        EXPECT_FALSE(doc->getBodyByName("renamed"));
        ASSERT_EQ(1, doc->getFixtureCount());
        // Both are looked up again after the reopening. Pointers taken before it belong to
        // discarded items and must not be used here.
        EXPECT_EQ(doc->getBodyByID(3), doc->getFixtureByID(5)->getBody());
        EXPECT_EQ(1, doc->getObjectCount());
        EXPECT_TRUE(doc->getObjectByID(2));
        // The physics world is counted apart from the items, since a b2Body left over from the
        // added item would not show in getBodyCount.
        EXPECT_EQ(2, doc->getWorld()->GetBodyCount());
        EXPECT_EQ(1, (int)doc->getMetaFixtures().size());
        // Numbering starts again: nothing of the discarded items is remembered.
        EXPECT_EQ(1u, doc->generateUniqueBodyID(true, false));
        // The file's bodies are called "a" and "b", so the first generated name is free.
        EXPECT_EQ(QStringLiteral("body0"), doc->generateUniqueBodyName());
        EXPECT_EQ(0, doc->getSelectedBodyCount());
        // The item list's trees show the file's items, not the discarded ones.
        ASSERT_TRUE(doc->getItemTreeRoot(MetaItem::MIT_BODY));
        EXPECT_EQ(2u, doc->getItemTreeRoot(MetaItem::MIT_BODY)->children.size());

        // The file's values win; what it does not hold is a new scene's.
        EXPECT_EQ(4, doc->getMetaWorld()->getCustomProperty_int("level", 0));
        EXPECT_FALSE(doc->itemHasCustomProperty(doc->getMetaWorld(), QStringLiteral("extra")));
        // The index counts from 0 and the default name from 1.
        EXPECT_EQ(QStringLiteral("bitplane1"), doc->getCollisionBitplaneName(0));
        EXPECT_TRUE(doc->getAfterExportSystemHook(1)->command.isEmpty());
        // The whole map is compared, so a leftover entry for the joint's type would fail as surely
        // as a wrong one for the angle.
        EXPECT_EQ((std::map<std::string, bool>{{"/world/body/angle", false}}), doc->getExportedPropertyStatuses());
        EXPECT_EQ(g_usePrettyPrint, doc->usePrettyPrint());
        EXPECT_EQ(g_useHumanReadableFloats, doc->useHumanReadableFloats());
        EXPECT_TRUE(doc->getOptionText("extraImagePathRelative").isEmpty());
        EXPECT_EQ(60, doc->getStepsPerSecond());
        EXPECT_EQ(8, doc->getVelocityIterations());
        EXPECT_EQ(5, doc->getPositionIterations());
        EXPECT_EQ(fileHasScript ? "fromFile" : "", doc->getScriptText());
        EXPECT_TRUE(doc->getCustomProperty(QStringLiteral("body"), QStringLiteral("speed")));
        EXPECT_FALSE(doc->getCustomProperty(QStringLiteral("fixture"), QStringLiteral("grip")));

        // Kept: the undo stack (its owner clears it), the cursor; and the
        // reopened document has nothing unsaved.
        EXPECT_EQ(steps, doc->getUndoStack()->count());
        EXPECT_EQ(cursor, doc->getCursorPosition());
        EXPECT_FALSE(doc->hasUnsavedChanges());
    }
}

// A failed reopening does not fall back to the old contents: the items and the script are gone,
// while the undo stack keeps its steps. The document object itself stays usable.
TEST(SceneReopening, AFileGoneMeanwhileLeavesAnEmptyInvalidDocument)
{
    SceneFolder folder;
    folder.write("s.kelp", savedScene(""));
    auto doc = folder.open("s.kelp");
    ASSERT_TRUE(doc->isValid());
    editEverything(doc.get());
    const int steps = doc->getUndoStack()->count();
    // Asserted, because with the file still there the reopening would succeed and the checks below
    // would mean nothing.
    ASSERT_TRUE(QFile::remove(folder.path("s.kelp")));

    LogCapture log;
    EXPECT_FALSE(doc->reopen());
    EXPECT_FALSE(doc->isValid());
    EXPECT_TRUE(log.has("Could not open file"));
    EXPECT_EQ(0, doc->getItemCount());
    EXPECT_TRUE(doc->getMetaBodies().empty());
    EXPECT_TRUE(doc->getMetaFixtures().empty());
    EXPECT_TRUE(doc->getMetaObjects().empty());
    EXPECT_EQ(steps, doc->getUndoStack()->count());
    EXPECT_EQ(QString(), doc->getScriptText());

    // The file back in place: the same document reads it again.
    folder.write("s.kelp", savedScene(""));
    ASSERT_TRUE(doc->reopen());
    EXPECT_EQ(2, doc->getBodyCount());
}

// The main window's script editor as the document sees it through the user interface.
QString s_editorText;
// Counts the calls of the answer function. It is static, like the answer, so that the function can
// reach both without a capture.
int s_questions = 0;
bool s_answer = false;

// Only the scene's own script is at stake: where the editor shows it with
// another text, the person is asked (Return keeps it); where it shows a
// library script, that script stays on screen and the file's script becomes
// the scene's. A script kept leaves the scene unsaved.
TEST(SceneReopening, TheFilesScriptReplacesTheScenesOnScreenOnlyWhenTheUserSaysSo)
{
    SceneFolder folder;
    folder.write("s.kelp", savedScene(R"(,"activeScript":"fromFile")"));
    folder.write("bare.kelp", savedScene(""));
    TestUserInterface ui;
    ui.scriptEditor = &s_editorText;
    // Set once for all rows. It reads s_answer when it is called, so each row's answer takes
    // effect without setting the function again.
    ui.answer = [](const QString& title, const QString& text) {
        s_questions++;
        EXPECT_EQ("Re-load script from file", title);
        EXPECT_EQ("Would you also like to reload the script from the file?\n"
                  "The currently active script will be replaced.",
                  text);
        return s_answer;
    };
    const bool oldMode = g_nonInteractive;
    const struct {
        const char* name;
        const char* file;
        // Becomes g_nonInteractive for the reopening.
        bool commandLine;
        bool library; // the editor shows a library script, "library"
        const char* scene; // the scene's script, on screen unless a library script is
        // Passed to reopen. With false the file's script is taken without a question, even over a
        // different one on screen.
        bool ask;
        bool answer;
        int questions;
        const char* sceneAfter;
        const char* editorAfter;
        // True in just the two rows answered No, where the script kept is not the file's.
        bool unsaved;
    } cases[] = {
        {"empty script on screen: taken without asking", "s.kelp", false, false, "", true, false, 0, "fromFile",
         "fromFile", false},
        {"another script on screen, Yes", "s.kelp", false, false, "mine", true, true, 1, "fromFile", "fromFile", false},
        {"another script on screen, No", "s.kelp", false, false, "mine", true, false, 1, "mine", "mine", true},
        {"the file's script on screen: nothing to ask", "s.kelp", false, false, "fromFile", true, false, 0,
         "fromFile", "fromFile", false},
        {"unsaved changes given up already: taken without asking", "s.kelp", false, false, "mine", false, false, 0,
         "fromFile", "fromFile", false},
        {"a library script on screen: not asked, not touched", "s.kelp", false, true, "mine", true, false, 0,
         "fromFile", "library", false},
        {"command line: nobody to ask", "s.kelp", true, false, "mine", true, false, 0, "fromFile", "mine", false},
        {"a file without a script, unsaved changes given up", "bare.kelp", false, false, "mine", false, false, 0, "",
         "", false},
        {"a file without a script, No", "bare.kelp", false, false, "mine", true, false, 1, "mine", "mine", true},
        {"a file without a script, a library script on screen", "bare.kelp", false, true, "mine", true, false, 0, "",
         "library", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first open runs with the flag off in every row. The row's own mode comes in after
        // it.
        g_nonInteractive = false;
        auto doc = folder.open(c.file);
        g_nonInteractive = c.commandLine;
        doc->setScriptText(QString::fromLatin1(c.scene));
        ui.scriptEditorShowsLibrary = c.library;
        // Set after setScriptText, so the editor's text is the row's whatever that call did to it.
        s_editorText = QString::fromLatin1(c.library ? "library" : c.scene);
        s_answer = c.answer;
        // Cleared after the open and the script change, so that only questions from the reopening
        // are counted.
        s_questions = 0;
        ui.defaultAnswers.clear();
        ASSERT_TRUE(doc->reopen(c.ask));
        EXPECT_EQ(c.questions, s_questions);
        // Each question must offer No as its default. With no question the expected list is empty.
        EXPECT_EQ(std::vector<UserInterface::DefaultAnswer>(size_t(c.questions), UserInterface::DefaultNo),
                  ui.defaultAnswers);
        EXPECT_EQ(c.sceneAfter, doc->getScriptText());
        EXPECT_EQ(c.editorAfter, s_editorText);
        EXPECT_EQ(c.unsaved, doc->hasUnsavedChanges());
    }
    // A first open never asks, whatever the editor holds.
    g_nonInteractive = false;
    ui.scriptEditorShowsLibrary = false;
    // The editor's text differs from the file's script, the situation in which a reopening would
    // ask.
    s_editorText = QStringLiteral("mine");
    s_questions = 0;
    EXPECT_EQ("fromFile", folder.open("s.kelp")->getScriptText());
    EXPECT_EQ(0, s_questions);
    EXPECT_EQ("mine", s_editorText);

    // Put back by hand, so an assertion that ends the test early leaves the flag as the row had
    // set it.
    g_nonInteractive = oldMode;
}

} // namespace
