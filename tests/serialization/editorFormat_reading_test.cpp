#include "editorFormatScene.h"

#include "app/process.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "serialization/sceneFileMessages.h"
#include "support/TestUserInterface.h"
#include "support/pileOfCircles.h"

#include <gtest/gtest.h>

namespace {

QByteArray scene(const QByteArray& metaworldMembers)
{
    return R"({"metaworld":{)" + metaworldMembers + "}}";
}

TEST(EditorFormatReading, IdRulesDecideWhatIsSkipped)
{
    SceneFolder folder;
    folder.write("ids.kelp",
                 scene(R"("metabody":[{"name":"noId"},{"id":0,"name":"zero"},{"id":-3,"name":"negative"},)"
                       R"({"id":6,"name":"six","fixture":[)"
                       + boxFixture(0, "zeroFixture") + "," + boxFixture(-1, "minusOne") + ","
                       + R"({"name":"noIdFixture"},)" + boxFixture(9, "nine") + R"(]}],)"
                         R"("metaobject":[{"id":0},{"id":2,"name":"o2"},{"id":2,"name":"again"}])"));
    LogCapture log;
    auto doc = folder.open("ids.kelp");
    ASSERT_TRUE(doc->isValid());

    // A body without an id or with 0 is skipped, a negative one gets a new ID.
    EXPECT_EQ(2, doc->getBodyCount());
    EXPECT_TRUE(doc->getBodyByName("negative"));
    EXPECT_FALSE(doc->getBodyByName("zero"));
    // A fixture with id 0 is made with a new ID; -1 and none are skipped.
    EXPECT_TRUE(doc->getFixtureByName("zeroFixture"));
    EXPECT_TRUE(doc->getFixtureByID(9));
    EXPECT_FALSE(doc->getFixtureByName("minusOne"));
    EXPECT_FALSE(doc->getFixtureByName("noIdFixture"));
    // An object id in use gets a fresh ID with a warning.
    EXPECT_EQ(2, doc->getObjectCount());
    EXPECT_TRUE(log.has("Object id 2 is already in use, using id"));

    const QString expected = QStringLiteral("Skipped creation of 2 bodies with no id.\n"
                                            "Skipped creation of 2 fixtures with no id.\n"
                                            "Skipped creation of 1 objects with no id.\n"
                                            "\nScene file '%1' was opened but with errors.")
                                 .arg(folder.path("ids.kelp"));
    EXPECT_TRUE(log.text().contains(QStringLiteral("ERROR  ]: ") + expected)) << log.text().toStdString();
    EXPECT_TRUE(doc->isClean());
}

TEST(EditorFormatReading, ANullElementEndsAnArray)
{
    SceneFolder folder;
    folder.write("null.kelp", scene(R"("metabody":[{"id":1},null,{"id":2},{"name":"noId"}],)"
                                    R"("metaobject":[{"id":1},null,{"id":2}])"));
    LogCapture log;
    auto doc = folder.open("null.kelp");
    EXPECT_EQ(1, doc->getBodyCount());
    EXPECT_EQ(1, doc->getObjectCount());
    // Elements after the null are neither made nor counted.
    EXPECT_FALSE(log.has("Skipped creation"));
}

TEST(EditorFormatReading, MissingOptionsKeepTheDocumentsOwn)
{
    SceneFolder folder;
    const bool oldPretty = g_usePrettyPrint;
    const bool oldReadable = g_useHumanReadableFloats;
    g_usePrettyPrint = true;
    g_useHumanReadableFloats = false;
    folder.write("none.kelp", scene(R"("gravity":0)"));
    folder.write("empty.kelp", scene(R"("exportOptions":{"usePrettyPrint":false})"));
    auto none = folder.open("none.kelp");
    auto empty = folder.open("empty.kelp");
    g_usePrettyPrint = oldPretty;
    g_useHumanReadableFloats = oldReadable;

    EXPECT_TRUE(none->usePrettyPrint());
    EXPECT_FALSE(none->useHumanReadableFloats());
    EXPECT_FALSE(empty->usePrettyPrint());
    EXPECT_FALSE(empty->useHumanReadableFloats()) << "a missing key takes the preference";
    // No world keys: the reader's defaults, not a new world's.
    EXPECT_FALSE(none->getWorld()->GetAllowSleeping());
    EXPECT_FALSE(none->getWorld()->GetWarmStarting());
    EXPECT_FALSE(none->getWorld()->GetAutoClearForces());
    EXPECT_EQ(b2Vec2(0, 0), none->getWorld()->GetGravity());
    EXPECT_EQ(3, none->getPositionIterations());
    EXPECT_EQ(60, none->getStepsPerSecond());
}

TEST(EditorFormatReading, ElementsOfTheWrongShapeNeverStopTheProgram)
{
    SceneFolder folder;
    const QByteArray cases[] = {
        R"({"metaworld":5})",
        scene(R"("metabody":[5,"x",[],{"id":"seven"}])"),
        scene(R"("metabody":{"id":1},"metajoint":"none","metaobject":[true])"),
        scene(R"("exportOptions":"yes","displayOptions":[],"gravity":"down","stepsPerSecond":"fast")"),
        R"({"metaworld":{},"systemhooks":{"afterExport":[5,{"command":7}]},"activeScript":3})",
        scene(R"("metabody":[{"id":1,"fixture":[{"id":1,"shapes":"x","vertices":7}]}])"),
    };
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.constData());
        folder.write("odd.kelp", text);
        auto doc = folder.open("odd.kelp");
        EXPECT_TRUE(doc->isValid());
    }
}

TEST(EditorFormatReading, SkipReportIsABoxOnlyInTheEditor)
{
    SceneFolder folder;
    folder.write("skip.kelp", scene(R"("metabody":[{}])"));
    const bool old = g_nonInteractive;
    for (bool commandLine : {true, false}) {
        SCOPED_TRACE(commandLine ? "command line" : "editor");
        TestUserInterface ui;
        g_nonInteractive = commandLine;
        LogCapture log;
        auto doc = folder.open("skip.kelp");
        EXPECT_TRUE(doc->isValid());
        EXPECT_TRUE(log.has("ERROR  ]: Skipped creation of 1 bodies with no id."));
        // Then the records left out, by name (the window gathers both in one box).
        ASSERT_EQ(commandLine ? 0u : 2u, ui.boxes.size());
        if (!commandLine)
            EXPECT_TRUE(ui.boxes[1].text.endsWith(QStringLiteral("(the message log says why):\nbody 0")))
                << ui.boxes[1].text.toStdString();
    }
    g_nonInteractive = old;
}

// Every element the reading gives no item is a record the scene lacks,
// named as the raw reader names one: by its name, else by its place in its
// list, a fixture with its body. A body left out takes its fixtures along;
// a joint the item reader refuses (a body it names is missing, both bodies
// are one, a gear whose joint is missing) is left out as one without an id.
TEST(EditorFormatReading, EveryRecordLeftOutIsNamed)
{
    SceneFolder folder;
    folder.write("left.kelp",
                 scene(R"("metabody":[{"id":1,"name":"ground","fixture":[)" + boxFixture(1, "floor")
                       + R"(,{"name":"loose"},5]},{"name":"crate","fixture":[)" + boxFixture(2, "crate_box")
                       + R"(]},{"id":2,"name":"ball","type":"dynamic"}],)"
                         R"("metajoint":[{"id":1,"name":"hinge","type":"revolute","bodyA":1,"bodyB":99},)"
                         R"({"id":2,"type":"weld","bodyA":1,"bodyB":1},)"
                         R"({"id":3,"name":"gear","type":"gear","bodyA":1,"bodyB":2,"joint1":1,"joint2":4,"ratio":1},)"
                         R"({"id":4,"name":"kept","type":"revolute","bodyA":1,"bodyB":2},)"
                         R"({"name":"noId","type":"weld","bodyA":1,"bodyB":2}],)"
                         R"("metaimage":[{"name":"pic"}],"metasampler":[{"id":0}],"metaobject":[{"name":"o"}])"));
    LogCapture log;
    auto doc = folder.open("left.kelp");
    ASSERT_TRUE(doc->isValid());
    EXPECT_EQ((QStringList{"fixture 'loose' of body 'ground'", "fixture 2 of body 'ground'", "body 'crate'",
                           "fixture 'crate_box' of body 'crate'", "joint 'hinge'", "joint 1", "joint 'noId'",
                           "joint 'gear'", "image 'pic'", "sampler 0", "object 'o'"}),
              doc->recordsRefusedByReading());
    // The rest is read as before.
    EXPECT_EQ(2, doc->getBodyCount());
    EXPECT_EQ(1, doc->getJointCount());
    EXPECT_TRUE(doc->getFixtureByName("floor"));
    EXPECT_EQ(1u, doc->getMetaFixtures().size());
    EXPECT_TRUE(log.has("\"bodyB\" names body 99, which the file does not have"));

    // A scene read whole lacks nothing, and a reading again starts afresh.
    folder.write("left.kelp", scene(R"("metabody":[{"id":1,"name":"ground"}])"));
    auto whole = folder.open("left.kelp");
    EXPECT_TRUE(whole->recordsRefusedByReading().isEmpty());
}

// In the window, each reading that left records out names them in a box,
// gathered with the opening's other messages; a raw world's reading as a
// scene file's. The command line names them when it ends (not here).
TEST(EditorFormatReading, RecordsLeftOutAreNamedInTheWindowsBox)
{
    SceneFolder folder;
    folder.write("s.kelp", scene(R"("metabody":[{"id":1,"name":"a"},{"id":2,"name":"b","type":"dynamic"}],)"
                                 R"("metajoint":[{"id":1,"name":"hinge","type":"revolute","bodyA":1,"bodyB":99}])"));
    folder.write("w.json", R"({"body":[{"type":0,"name":"ground"}],)"
                           R"("joint":[{"type":"weld","name":"far","bodyA":0,"bodyB":5}]})");
    const bool old = g_nonInteractive;
    for (const char* name : {"s.kelp", "w.json"}) {
        const QString place = QLatin1String(name) == QLatin1String("s.kelp") ? "joint 'hinge'" : "joint 'far'";
        for (bool commandLine : {true, false}) {
            SCOPED_TRACE(std::string(name) + (commandLine ? " command line" : " editor"));
            TestUserInterface ui;
            g_nonInteractive = commandLine;
            LogCapture log;
            {
                GatheredSceneFileMessages oneBox;
                auto doc = folder.open(QLatin1String(name));
                ASSERT_TRUE(doc->isValid());
                EXPECT_EQ(QStringList{place}, doc->recordsRefusedByReading());
                EXPECT_TRUE(ui.queuedBoxes.empty());
            }
            EXPECT_FALSE(log.has("was opened without"));
            if (commandLine) {
                EXPECT_TRUE(ui.queuedBoxes.empty());
                continue;
            }
            ASSERT_EQ(1u, ui.queuedBoxes.size());
            EXPECT_EQ(QStringLiteral("'%1' was opened without these records of its file, which its reading refused "
                                     "(the message log says why):\n%2")
                          .arg(folder.path(QLatin1String(name)), place),
                      ui.queuedBoxes[0].text);
        }
    }
    g_nonInteractive = old;
}

// A record the reading keeps in part is named with what it lacks: a
// fixture without each shape it refuses (an unknown type, too few vertices
// for its type), an image without the body it names that the file does not
// have, kept detached; an item by its name, else by its ID. Item JSON read
// after the opening (a script, a paste, an undo) adds to the list no more.
TEST(EditorFormatReading, RecordsReadInPartAreNamedWithWhatTheyLack)
{
    SceneFolder folder;
    folder.write("part.kelp",
                 scene(R"("metabody":[{"id":1,"name":"ground","fixture":[{"id":1,"name":"pin","shapes":[)"
                       R"({"type":"hexagon"},{"type":"circle","radius":1},{"type":"polygon"},{"type":"line"}],)"
                       R"("vertices":{"x":[0],"y":[0]}},)"
                       + boxFixture(2, "floor") + R"(]}],)"
                         R"("metaimage":[{"id":1,"name":"pic","body":99},{"id":2,"name":"","body":98},)"
                         R"({"id":3,"name":"held","body":1},{"id":4,"name":"free"}])"));
    LogCapture log;
    auto doc = folder.open("part.kelp");
    ASSERT_TRUE(doc->isValid());
    EXPECT_TRUE(doc->recordsRefusedByReading().isEmpty());
    EXPECT_EQ((QStringList{"fixture 'pin' of body 'ground' without shapes 0, 2, 3", "image 'pic' without its body 99",
                           "image 2 without its body 98"}),
              doc->recordsReadInPart());
    EXPECT_TRUE(log.has("ERROR  ]: Unknown shape type 'hexagon' in fixture: pin"));
    EXPECT_TRUE(log.has("ERROR  ]: Could not find body for image 'pic' (body id 99): the image is kept without a body."));
    // Kept as read: the circle, the images, detached where their body is missing.
    MetaFixture* pin = doc->getFixtureByName("pin");
    ASSERT_TRUE(pin);
    ASSERT_EQ(1, pin->getNumShapes());
    EXPECT_EQ(MFST_CIRCLE, pin->getShape(0)->getType());
    ASSERT_EQ(4, doc->getImageCount());
    EXPECT_EQ(nullptr, doc->getImageByID(1)->getBody());
    EXPECT_EQ(doc->getBodyByID(1), doc->getImageByID(3)->getBody());

    QString hexagon = QStringLiteral(R"({"shapes":[{"type":"hexagon"}],"vertices":{"x":[0],"y":[0]}})");
    EXPECT_TRUE(doc->body_addFixture(doc->getBodyByID(1), -1, hexagon));
    QString detached = QStringLiteral(R"({"name":"late","body":97})");
    EXPECT_TRUE(doc->addImage(-1, detached));
    EXPECT_EQ(3, doc->recordsReadInPart().size());
}

// The window's box names the records read in part after those left out.
TEST(EditorFormatReading, RecordsReadInPartAreNamedInTheWindowsBox)
{
    SceneFolder folder;
    folder.write("s.kelp", scene(R"("metabody":[{"id":1,"name":"a"}],)"
                                 R"("metajoint":[{"id":1,"name":"hinge","type":"revolute","bodyA":1,"bodyB":99}],)"
                                 R"("metaimage":[{"id":1,"name":"pic","body":99}])"));
    const bool old = g_nonInteractive;
    g_nonInteractive = false;
    TestUserInterface ui;
    {
        GatheredSceneFileMessages oneBox;
        auto doc = folder.open("s.kelp");
        ASSERT_TRUE(doc->isValid());
    }
    g_nonInteractive = old;
    ASSERT_EQ(1u, ui.queuedBoxes.size());
    EXPECT_EQ(QStringLiteral("'%1' was opened without these records of its file, which its reading refused "
                             "(the message log says why):\njoint 'hinge'\n\n"
                             "'%1' was opened with these records of its file read in part (the message log says "
                             "why):\nimage 'pic' without its body 99")
                  .arg(folder.path("s.kelp")),
              ui.queuedBoxes[0].text);
}

// A pile of circles whose pieces overlap past the pairs limit: the opening
// says how far past once, in the log and in the window's box, whether its
// fixture pass stopped pairing or only the whole world's count goes past.
TEST(EditorFormatReading, APilePastThePairsLimitSaysHowFarPastOnce)
{
    SceneFolder folder;
    const bool old = g_nonInteractive;
    g_nonInteractive = false;
    for (const auto& c : s_pilesPastThePairsLimit) {
        SCOPED_TRACE(c.circles);
        folder.write("crowded.kelp", pileOfCircles(c.circles));
        TestUserInterface ui;
        LogCapture log(LL_WARNING);
        {
            GatheredSceneFileMessages oneBox;
            auto doc = folder.open("crowded.kelp");
        }
        const QString reason =
            QStringLiteral("The fixtures' pieces overlap in %1: the scene is not built.").arg(QLatin1String(c.reason));
        EXPECT_EQ(QStringList{QStringLiteral("[* ERROR  ]: ") + reason}, log.lines());
        ASSERT_EQ(1u, ui.queuedBoxes.size());
        EXPECT_EQ(reason, ui.queuedBoxes[0].text);
    }
    g_nonInteractive = old;
}

} // namespace
