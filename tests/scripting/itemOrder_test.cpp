// The order in which scripts get a document's items: the same on every run,
// whatever addresses the items get, and the scene file's order.

#include "scriptHostScene.h"

#include "app/jsonparse.h"
#include "items/MetaBody.h"
#include "serialization/sceneFiles.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QUndoStack>

#include <memory>
#include <vector>

namespace {

// A fragment without its enclosing braces, to be pasted after a name inside a fixture's JSON. It
// holds only double quotes, so it also fits into the script's single-quoted strings. Its four
// corners are what the vertex lists below number from 0 to 3.
const char* const s_square = R"("vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}])";

// Adds bodies with a fixture each (the first body three), joins neighbours,
// selects one body and then all, and prints every list a script can ask for.
QString addingAndListingScript()
{
    // The joint loop runs over all bodies, including the two already in the scene, so 42 bodies
    // give 41 joints, and joint j1 connects ground and crate. Body b7 is selected on its own
    // before all the others, so that the selection's list differs from the list of all bodies.
    // Each print gives one line, nine in total, and the expected list in the test follows their
    // order.
    return QStringLiteral(R"(
string names(body[]@ items) { string s; for (uint i = 0; i < items.length(); i++) s += items[i].getName() + " "; return s; }
string names(fixture[]@ items) { string s; for (uint i = 0; i < items.length(); i++) s += items[i].getName() + " "; return s; }
string names(joint[]@ items) { string s; for (uint i = 0; i < items.length(); i++) s += items[i].getName() + " "; return s; }
void main() {
    for (int i = 0; i < 40; i++) {
        body b = addBody(-1, '{"name":"b' + i + '","type":"dynamic"}');
        for (int k = 0; k < (i == 0 ? 3 : 1); k++)
            b.addFixture(-1, '{"name":"f' + i + '_' + k + '",%1}');
    }
    body[]@ all = getAllBodies();
    for (uint i = 1; i < all.length(); i++)
        addJoint(-1, '{"name":"j' + i + '","type":"revolute","bodyA":' + all[i - 1].id + ',"bodyB":' + all[i].id + '}');
    print("bodies " + names(getAllBodies()));
    print("fixtures " + names(getAllFixtures()));
    print("joints " + names(getAllJoints()));
    print("pattern " + names(getBodies("b1.*")));
    print("first by pattern " + getBody("b.*").getName());
    getBody("b7").select();
    select(getAllBodies());
    print("selected bodies " + names(getSelectedBodies()));
    select(getAllFixtures());
    print("selected fixtures " + names(getSelectedFixtures()));
    print("of b0 " + names(getBody("b0").getFixtures()));
    print("joints of b5 " + names(getBody("b5").getJoints()));
}
)")
        .arg(QLatin1String(s_square));
}


// Prints three lines, for bodies, fixtures and joints, with a space after every name. The test
// that reopens the scene builds its expected strings in exactly this form.
QString listingScript()
{
    return QStringLiteral(R"(
void main() {
    string s;
    body[]@ bodies = getAllBodies();
    for (uint i = 0; i < bodies.length(); i++) s += bodies[i].getName() + " ";
    print(s);
    s = "";
    fixture[]@ fixtures = getAllFixtures();
    for (uint i = 0; i < fixtures.length(); i++) s += fixtures[i].getName() + " ";
    print(s);
    s = "";
    joint[]@ joints = getAllJoints();
    for (uint i = 0; i < joints.length(); i++) s += joints[i].getName() + " ";
    print(s);
}
)");
}

// The scene every run starts from: two bodies, the second made first, so
// that their ids are not their names' order.
struct ItemOrder_ : ScriptHostScene
{
    // The crate is made first but has ID 2, and the file lists bodies by ascending ID, so ground
    // comes first once the scene is opened. Saving here lets every run start from the same file
    // instead of from this document. The check is an EXPECT because googletest's ASSERT macros
    // can't be used in a constructor.
    ItemOrder_()
    {
        Recording off(false);
        doc.addBody(2, QStringLiteral(R"({"name":"crate","type":"dynamic","fixture":[{"name":"lid",%1}]})")
                           .arg(QLatin1String(s_square)));
        doc.addBody(1, QStringLiteral(R"({"name":"ground","type":"static","fixture":[{"name":"floor",%1}]})")
                           .arg(QLatin1String(s_square)));
        scene = folder.filePath(QStringLiteral("scene.kelp"));
        EXPECT_TRUE(saveSceneInEditorFormat(&doc, scene));
    }

    // Owns the directory that holds the scene file. It is removed together with the fixture, so
    // the path below is good only during the test.
    QTemporaryDir folder;
    QString scene;
};

TEST_F(ItemOrder_, TheSameScriptGivesTheSameListsOnEveryRun)
{
    // Every run's documents stay open and blocks of changing sizes are taken
    // between runs, so no run's items can take an earlier run's addresses.
    std::vector<std::unique_ptr<ScriptHost>> runs;
    std::vector<std::unique_ptr<char[]>> ballast;
    std::vector<QStringList> outputs;
    std::vector<const void*> firstBodies;
    for (int run = 0; run < 4; run++) {
        // The block sizes run from 24 to 696 bytes and start at a different point in each run: the
        // first block has 24 bytes in run 0 and 24 + 56 * 7 = 416 in run 1.
        for (int k = 0; k < 50; k++)
            ballast.emplace_back(new char[size_t(24 + 56 * ((run * 7 + k) % 13))]);
        runs.push_back(openedScene(scene));
        // A new capture for each run, so that scriptLines() returns this run's output alone.
        LogCapture log;
        ASSERT_TRUE(runs.back()->run(addingAndListingScript()));
        outputs.push_back(log.scriptLines());
        firstBodies.push_back(runs.back()->doc.getBodyByName(QStringLiteral("b0")));
    }
    // The lines are indexed and compared below, so the test stops here if the script printed more
    // or fewer than its nine.
    ASSERT_EQ(outputs[0].size(), 9);
    // Equal output would prove little if the items lay at the same addresses, so the second check
    // confirms that body b0 was really somewhere else than in the first run.
    for (size_t run = 1; run < outputs.size(); run++) {
        EXPECT_EQ(outputs[run], outputs[0]) << "run " << run;
        EXPECT_NE(firstBodies[run], firstBodies[0]);
    }

    // The scene's items as its file lists them (ids ascending), then the new
    // ones as they were made; a selection's first body first.
    QString bodies = QStringLiteral("ground crate ");
    QString fixtures = QStringLiteral("floor lid f0_0 f0_1 f0_2 ");
    QString joints;
    QString selected = QStringLiteral("b7 ground crate ");
    for (int i = 0; i < 40; i++) {
        bodies += QStringLiteral("b%1 ").arg(i);
        // Body b0 has three fixtures, which are already in the string; every later body has one.
        if (i)
            fixtures += QStringLiteral("f%1_0 ").arg(i);
        // b7 was selected first and already heads the list. Selecting all bodies afterwards adds
        // the others behind it without listing it twice.
        if (i != 7)
            selected += QStringLiteral("b%1 ").arg(i);
    }
    for (int j = 1; j <= 41; j++)
        joints += QStringLiteral("j%1 ").arg(j);
    QString pattern;
    // The pattern has to match the whole name, so 'b1.*' gives b1 and b10 to b19. They are listed
    // in the order they were made.
    for (int i : {1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        pattern += QStringLiteral("b%1 ").arg(i);
    const QStringList expected = {
        QStringLiteral("bodies ") + bodies,
        QStringLiteral("fixtures ") + fixtures,
        QStringLiteral("joints ") + joints,
        QStringLiteral("pattern ") + pattern,
        QStringLiteral("first by pattern b0"),
        QStringLiteral("selected bodies ") + selected,
        QStringLiteral("selected fixtures ") + fixtures,
        QStringLiteral("of b0 f0_0 f0_1 f0_2 "),
        // Neighbours in the list of all bodies: b5 is the eighth.
        QStringLiteral("joints of b5 j7 j8 "),
    };
    EXPECT_EQ(outputs[0], expected);
}

// Vertices, a copy and a deletion of several bodies take the items in that
// one order too: the lists, the clipboard and the recorded steps are the same
// on every run.
TEST_F(ItemOrder_, VerticesCopiesAndDeletionsFollowTheOrder)
{
    // The f3 fixtures are selected before f1_0, yet the expected list starts with f1_0: selected
    // vertices follow the document's order and not the order of selection. The last line selects
    // b1 and b10 to b19 after the printing is done, for the deletion further down.
    const QString vertexScript = QStringLiteral(R"(
string names(vertex[]@ items) { string s; for (uint i = 0; i < items.length(); i++) s += items[i].getFixture().getName() + ":" + items[i].index + " "; return s; }
void main() {
    print("vertices " + names(getAllVertices()));
    select(getVertices("f3.*"));
    select(getVertices("f1_0"));
    print("selected " + names(getSelectedVertices()));
    select(getBodies("b1.*"));
}
)");
    std::vector<std::unique_ptr<ScriptHost>> runs;
    std::vector<std::unique_ptr<char[]>> ballast;
    std::vector<QStringList> outputs;
    for (int run = 0; run < 4; run++) {
        for (int k = 0; k < 50; k++)
            ballast.emplace_back(new char[size_t(24 + 56 * ((run * 5 + k) % 11))]);
        runs.push_back(openedScene(scene));
        EditorDocument& doc = runs.back()->doc;
        // Runs before the log capture is created, so its nine lines stay out of the output
        // compared below.
        ASSERT_TRUE(runs.back()->run(addingAndListingScript()));
        LogCapture log;
        ASSERT_TRUE(runs.back()->run(vertexScript));
        QStringList output = log.scriptLines();

        // Inserted in neither the document's order nor that of the names; the copy must still come
        // out as crate, b3, b5, b9.
        ItemSet<MetaItem> chosen;
        for (const char* name : {"b9", "b3", "crate", "b5"})
            chosen.insert(doc.getBodyByName(QLatin1String(name)));
        Json::Value value;
        doc.createClipboardValueForCopy_Bodies(chosen, value);
        QString copied;
        for (const Json::Value& body : value["metabody"])
            copied += QString::fromStdString(body["name"].asString()) + QLatin1Char(' ');
        output << QStringLiteral("copied ") + copied;

        // Turned on only now, so that the deletion has a step whose commands can be read. The
        // additions above need none.
        Recording recording(true);
        doc.deleteSelectedBodies();
        // The newest step. On an empty stack the index would be -1, for which Qt returns null, and
        // the next check stops the test.
        const QUndoCommand* deletion = doc.getUndoStack()->command(doc.getUndoStack()->count() - 1);
        ASSERT_TRUE(deletion);
        QString steps;
        // The texts of the child commands, one to a line, show the order in which the bodies were
        // deleted.
        for (int k = 0; k < deletion->childCount(); k++)
            steps += deletion->child(k)->text() + QLatin1Char('\n');
        output << QStringLiteral("deleted ") + steps;
        outputs.push_back(output);
    }
    // This comparison is the only check of the deletion's text. The vertices, the selection and
    // the copied names are also compared with fixed strings below.
    for (size_t run = 1; run < outputs.size(); run++)
        EXPECT_EQ(outputs[run], outputs[0]) << "run " << run;

    ASSERT_EQ(outputs[0].size(), 4);
    // Only the start is compared, since the full list has 44 fixtures with four vertices each. It
    // covers both bodies from the file and the passage to the first one added by the script.
    EXPECT_TRUE(outputs[0][0].startsWith(QStringLiteral(
        "vertices floor:0 floor:1 floor:2 floor:3 lid:0 lid:1 lid:2 lid:3 f0_0:0 f0_0:1 f0_0:2 f0_0:3 f0_1:0 ")))
        << outputs[0][0].left(200).toStdString();
    // 'f3.*' matches f3_0 and f30_0 to f39_0, so with f1_0 there are twelve fixtures of four
    // vertices each.
    EXPECT_EQ(outputs[0][1], QStringLiteral("selected f1_0:0 f1_0:1 f1_0:2 f1_0:3 f3_0:0 f3_0:1 f3_0:2 f3_0:3 "
                                            "f30_0:0 f30_0:1 f30_0:2 f30_0:3 f31_0:0 f31_0:1 f31_0:2 f31_0:3 "
                                            "f32_0:0 f32_0:1 f32_0:2 f32_0:3 f33_0:0 f33_0:1 f33_0:2 f33_0:3 "
                                            "f34_0:0 f34_0:1 f34_0:2 f34_0:3 f35_0:0 f35_0:1 f35_0:2 f35_0:3 "
                                            "f36_0:0 f36_0:1 f36_0:2 f36_0:3 f37_0:0 f37_0:1 f37_0:2 f37_0:3 "
                                            "f38_0:0 f38_0:1 f38_0:2 f38_0:3 f39_0:0 f39_0:1 f39_0:2 f39_0:3 "));
    EXPECT_EQ(outputs[0][2], QStringLiteral("copied crate b3 b5 b9 "));
}

TEST_F(ItemOrder_, ListsComeInTheFileOrderAfterASaveAndReopen)
{
    const QString saved = folder.filePath(QStringLiteral("saved.kelp"));
    {
        // The block destroys the first host before the file is read, so what follows depends on
        // the saved scene alone.
        std::unique_ptr<ScriptHost> first = openedScene(scene);
        ASSERT_TRUE(first->run(addingAndListingScript()));
        // Deleting and undoing puts items back under new addresses.
        Recording recording(true);
        // Deletes b2 and b20 to b29, eleven bodies from the middle of the list. Recording must be
        // on for this, or there would be no step to undo. If undo put them back at the end, the
        // order would change.
        ASSERT_TRUE(first->run(QStringLiteral("void main() { delete(getBodies('b2.*')); }")));
        first->doc.getUndoStack()->undo();
        ASSERT_TRUE(saveSceneInEditorFormat(&first->doc, saved));
    }

    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Json::Value root;
    std::string errors;
    ASSERT_TRUE(parseJson(file.readAll().toStdString(), root, errors)) << errors;
    const Json::Value& world = root["metaworld"];
    QString bodies, fixtures, joints;
    // The expected strings are read from the file itself, so the test compares the script's lists
    // with the order on disk and not with a fixed order. Fixtures are nested in their bodies and
    // so come grouped by body; joints have an array of their own.
    for (const Json::Value& body : world["metabody"]) {
        bodies += QString::fromStdString(body["name"].asString()) + QLatin1Char(' ');
        for (const Json::Value& fixture : body["fixture"])
            fixtures += QString::fromStdString(fixture["name"].asString()) + QLatin1Char(' ');
    }
    for (const Json::Value& joint : world["metajoint"])
        joints += QString::fromStdString(joint["name"].asString()) + QLatin1Char(' ');
    // Two bodies from the first scene and forty from the script. This shows that undo brought back
    // all the deleted ones, and it keeps the final comparison from passing on empty lists.
    ASSERT_EQ(world["metabody"].size(), 42u);

    std::unique_ptr<ScriptHost> reopened = openedScene(saved);
    LogCapture log;
    ASSERT_TRUE(reopened->run(listingScript()));
    EXPECT_EQ(log.scriptLines(), QStringList({bodies, fixtures, joints}));
}

} // namespace
