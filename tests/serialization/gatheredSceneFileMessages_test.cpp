// The boxes of reading scene files, gathered while a scene's objects open:
// none during the reading, one afterwards with each text once (and once in
// the log), however many objects place a file and however deep the
// gatherings nest; a long list names the first ten.
#include "serialization/editorFormatScene.h"
#include "serialization/sceneFileMessages.h"
#include "support/TestUserInterface.h"

#include "app/process.h"
#include "items/MetaObject.h"

#include <gtest/gtest.h>

namespace {

// A level whose objects place the files named, in this order.
QByteArray levelPlacing(const QStringList& files)
{
    // Ids count from 1 and the objects stand 2 units apart, so the third file gets id 3 and x 4.
    // File names go into the JSON as they are, so they must not hold quotes or backslashes.
    QByteArray objects;
    for (int i = 0; i < files.size(); i++) {
        objects += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i + 1) + R"(,"file":")"
                   + files[i].toUtf8() + R"(","position":{"x":)" + QByteArray::number(2 * i) + R"(,"y":0},"scale":1})";
    }
    return R"({"metaworld":{"metaobject":[)" + objects + "]}}";
}

// The tests call this within a gathering's scope, as it is the step that reads the files the
// objects place.
void loadObjects(EditorDocument* doc)
{
    for (MetaObject* object : doc->getMetaObjects())
        object->updateAfterLoad();
}

// The texts in one order, readable when a comparison fails.
std::string sorted(QStringList texts)
{
    // The list was taken by value, so sorting it leaves the caller's order alone.
    texts.sort();
    return texts.join(QStringLiteral("\n--\n")).toStdString();
}

// Has to match the reported text to the last character, full path included, because the tests
// compare whole messages with it.
QString unreadable(const SceneFolder& folder, const char* name)
{
    return QStringLiteral("Could not open file '%1' for reading.").arg(folder.path(QLatin1String(name)));
}

} // namespace

TEST(GatheredSceneFileMessages, ObjectsPlacingMissingOrBrokenFilesMakeOneBoxAfterTheReading)
{
    SceneFolder folder;
    folder.write("piece.kelp", R"({"metaworld":{"metabody":[{"id":1,"type":"static"}]}})");
    // Cut off after the colon, so the file opens but fails to parse, which gives a different
    // message from a missing file.
    folder.write("broken.kelp", "{\"metaworld\":");
    // A piece whose own object places a missing file: found one level down.
    folder.write("holder.kelp", levelPlacing({"deep.kelp"}));
    // Seven objects but three distinct failures: gone.kelp is placed three times, broken.kelp
    // twice, and deep.kelp is reached through holder.kelp.
    folder.write("level.kelp", levelPlacing({"gone.kelp", "piece.kelp", "gone.kelp", "broken.kelp", "gone.kelp",
                                             "holder.kelp", "broken.kelp"}));
    TestUserInterface ui;
    LogCapture log;
    auto level = folder.open("level.kelp");
    ASSERT_TRUE(level->isValid());
    {
        // The box is queued when this goes out of scope, so the checks for no box have to stand
        // inside the braces and those for one box after them.
        GatheredSceneFileMessages gathering;
        loadObjects(level.get());
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_TRUE(ui.queuedBoxes.empty());
    }
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_EQ(ui.queuedBoxes.size(), 1u);
    const TestUserInterface::Box& box = ui.queuedBoxes[0];
    EXPECT_EQ(box.icon, UserInterface::Critical);
    EXPECT_EQ(box.title, QStringLiteral("K.E.L.P"));
    const QStringList told = box.text.split(QStringLiteral("\n\n"));
    ASSERT_EQ(told.size(), 3) << box.text.toStdString();
    // Only the start of the parse message is spelled out here; the full text is taken from the box
    // itself for the comparison below.
    const QStringList broken =
        told.filter(QStringLiteral("Failed to parse JSON from file '%1'").arg(folder.path("broken.kelp")));
    ASSERT_EQ(broken.size(), 1);
    const QString brokenText = broken[0];
    EXPECT_EQ(sorted(told), sorted({unreadable(folder, "gone.kelp"), unreadable(folder, "deep.kelp"), brokenText}));
    for (const QString& text : told)
        EXPECT_EQ(log.text().count(text), 1) << text.toStdString();
    // The objects are loaded, or show they are not, all the same.
    int withScene = 0;
    for (MetaObject* object : level->getMetaObjects())
        withScene += object->getObjectDocument() ? 1 : 0;
    // piece.kelp and holder.kelp: the holder has its document even though the file its own object
    // places is missing.
    EXPECT_EQ(withScene, 2);
}

TEST(GatheredSceneFileMessages, InnerGatheringsAddToTheOutermost)
{
    SceneFolder folder;
    folder.write("first.kelp", levelPlacing({"gone.kelp"}));
    folder.write("second.kelp", levelPlacing({"gone.kelp", "lost.kelp"}));
    TestUserInterface ui;
    {
        GatheredSceneFileMessages outer;
        for (const char* name : {"first.kelp", "second.kelp"}) {
            auto level = folder.open(QLatin1String(name));
            // Ends with each round of the loop, while outer is still alive, so its messages pass
            // outward and no box is queued yet.
            GatheredSceneFileMessages inner;
            loadObjects(level.get());
        }
        EXPECT_TRUE(ui.queuedBoxes.empty());
        // A missing scene reported by the caller joins them.
        reportSceneFileError(QStringLiteral("The file 'x.kelp' does not exist."));
    }
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_EQ(ui.queuedBoxes.size(), 1u);
    // Texts stand in the order they were first reported: gone.kelp from the first level, then
    // lost.kelp, with the second level's repeat of gone.kelp dropped.
    EXPECT_EQ(ui.queuedBoxes[0].text, unreadable(folder, "gone.kelp") + "\n\n" + unreadable(folder, "lost.kelp")
                                          + "\n\nThe file 'x.kelp' does not exist.");
}

TEST(GatheredSceneFileMessages, ALongListNamesTheFirstTen)
{
    SceneFolder folder;
    QStringList files;
    for (int i = 0; i < 25; i++)
        files << QStringLiteral("gone%1.kelp").arg(i);
    folder.write("level.kelp", levelPlacing(files));
    TestUserInterface ui;
    auto level = folder.open("level.kelp");
    {
        GatheredSceneFileMessages gathering;
        loadObjects(level.get());
    }
    ASSERT_EQ(ui.queuedBoxes.size(), 1u);
    const QStringList told = ui.queuedBoxes[0].text.split(QStringLiteral("\n\n"));
    // Ten messages and one closing line, which counts the rest: 25 - 10 = 15.
    ASSERT_EQ(told.size(), 11);
    EXPECT_EQ(told.last(), QStringLiteral("... and 15 more."));
    for (int i = 0; i < 10; i++)
        EXPECT_TRUE(told[i].startsWith(QStringLiteral("Could not open file '%1").arg(folder.path("gone"))));
}

TEST(GatheredSceneFileMessages, NothingShownOnTheCommandLineOrWithoutMessages)
{
    SceneFolder folder;
    folder.write("piece.kelp", R"({"metaworld":{}})");
    folder.write("good.kelp", levelPlacing({"piece.kelp"}));
    folder.write("bad.kelp", levelPlacing({"gone.kelp"}));
    // A global that outlives this test, so its value is kept to be put back at the end.
    const bool old = g_nonInteractive;
    for (bool commandLine : {false, true}) {
        for (const char* name : {"good.kelp", "bad.kelp"}) {
            // True for one of the four combinations: bad.kelp in the editor.
            const bool shown = !commandLine && QLatin1String(name) == QLatin1String("bad.kelp");
            SCOPED_TRACE(std::string(name) + (commandLine ? " on the command line" : " in the editor"));
            g_nonInteractive = commandLine;
            // Made anew each round, so the box counts below belong to one combination alone.
            TestUserInterface ui;
            LogCapture log;
            auto level = folder.open(QLatin1String(name));
            {
                GatheredSceneFileMessages gathering;
                loadObjects(level.get());
            }
            EXPECT_TRUE(ui.boxes.empty());
            EXPECT_EQ(ui.queuedBoxes.size(), shown ? 1u : 0u);
            // The log tells it either way.
            EXPECT_EQ(log.has("gone.kelp' for reading."), QLatin1String(name) == QLatin1String("bad.kelp"));
        }
    }
    // Reached even when a check in the loop fails, since EXPECT carries on; an ASSERT there would
    // return early and leave the flag changed for later tests.
    g_nonInteractive = old;
}
