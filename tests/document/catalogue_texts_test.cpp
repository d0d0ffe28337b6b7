/*
 * Compares the redo and undo scripts that editor commands build with literal texts, and compiles
 * each of them against the script vocabulary. A scene with fixed item IDs feeds two tests: one
 * walks a table of commands built from plain arguments or live items, the other lets the delete
 * commands snapshot the scene's items. The tests run none of these commands; they read only the
 * texts and the scene-changing flag. A last test gives the vocabulary broken statements, so that
 * an empty error text elsewhere is known to mean something.
 */
#include "documentTestSupport.h"
#include "scriptVocabulary.h"

#include "document/CreateCommands.h"
#include "document/CustomPropertyCommands.h"
#include "document/DeleteCommands.h"
#include "document/EditCommands.h"
#include "document/EditorDocument.h"
#include "document/GeometryCommands.h"
#include "document/ItemPropertyCommands.h"
#include "document/WorldCommands.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"
#include "items/MetaWorld.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// One row of the table. The texts are compared whole, so a changed space, comma or float format
// fails the row.
struct Expected {
    std::shared_ptr<ScriptCommand> command;
    const char* redo;
    // Empty when there is nothing to restore, as for clearing a property that has no value.
    const char* undo;
    // False for the selection and cursor rows, true for the others.
    bool sceneChanging;
};

// A scene with one of each item kind, so the delete commands have live items
// to snapshot; the custom values carry free text that needs escaping.
struct CatalogueScene : ::testing::Test
{
    // The IDs are fixed because the expected texts name them. Both bodies are added before the
    // fixture and the joint, which need them.
    CatalogueScene()
    {
        // Lives to the end of the constructor, so it covers every item added below.
        Recording off(false);
        // Set before any item or command is made, since the expected texts spell floats in decimal
        // digits.
        doc.setUseHumanReadableFloats(true);
        body = doc.addBody(3, QString(R"({"name":"it's a\\b %1","type":"dynamic"})"));
        // Serves only as the joint's second end.
        other = doc.addBody(4, QString("{}"));
        fixture = doc.body_addFixture(
            body, 12, QString(R"({"vertices":{"x":[0,1,0],"y":[0,0,1]},"shapes":[{"type":"polygon"}]})"));
        joint = doc.addJoint(5, QString(R"({"type":"revolute","bodyA":3,"bodyB":4})"));
        image = doc.addImage(2, QString(R"({"file":"/data/it's \\wood.png"})"));
        sampler = doc.addSampler(1, QString("{}"));
    }

    // Puts the document in front of the arguments, so a row lists only what follows it. The
    // argument types are deduced from what the row writes: 12ul reaches the constructor as an
    // unsigned long, 0.5f as a float.
    template <typename T, typename... Args>
    std::shared_ptr<ScriptCommand> make(Args... args)
    {
        // The pointer is converted to the base type on return, yet still destroys the command as a
        // T.
        return std::make_shared<T>(&doc, args...);
    }

    // Declared before doc, so it is set up before the document is constructed and torn down after
    // the document is gone.
    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    MetaBody* body;
    MetaBody* other;
    MetaFixture* fixture;
    MetaJoint* joint;
    MetaImage* image;
    MetaSampler* sampler;
    // Its compileErrors() gives an empty text for a script that compiles.
    ScriptVocabulary vocabulary;
};

// Where two commands are opposites, such as select and deselect or adding and deleting a control
// point, one's undo text has the form of the other's redo text, so a change to one side shows in
// both rows.
TEST_F(CatalogueScene, EveryCommandBuildsItsExactTextsAndEachCompiles)
{
    // Fatal on failure, because body is dereferenced just below and the other items are handed to
    // commands.
    ASSERT_TRUE(body && fixture && joint && image && sampler);
    const float inf = std::numeric_limits<float>::infinity();
    const QColor orange(255, 128, 0, 255);
    MetaWorld* world = doc.getWorldForScript();
    // The clear commands in the table are not given an old value and have to take it from the
    // item, so both properties are set before the table is built.
    body->setCustomProperty_string("title", "old 'one'");
    world->setCustomProperty_color("tint", QColor(3, 0, 128, 255));

    // Several rows carry a rule. Floats get up to nine significant digits: 1e-5f reads
    // 9.99999975e-06 and 0.1f reads 0.100000001. Backslashes are doubled for the script: the
    // object row's JSON holds two, the text four, its C++ literal eight. Renaming hp to health is
    // undone through the new ID, health, since that is the one in force by then. With false as its
    // bool, SetCustomPropertyValueCommand undoes by clearing the property instead of setting the
    // old value.
    const Expected table[] = {
        {make<AddJointCommand>(9, QString("{\"x\":\"%1\"}")), "addJoint(9, '{\"x\":\"%1\"}');", "getJoint(9).delete();", true},
        {make<AddImageCommand>(2, QString("{}")), "addImage(2, '{}');", "getImage(2).delete();", true},
        {make<AddSamplerCommand>(1, QString("{}")), "addSampler(1, '{}');", "getSampler(1).delete();", true},
        {make<AddObjectCommand>(6, QString("{\"file\":\"a\\\\b\"}")), "addObject(6, '{\"file\":\"a\\\\\\\\b\"}');",
         "getObject(6).delete();", true},
        {make<AddVertexCommand>(12ul, 1, b2Vec2(0.5f, -1)), "getFixture(12).addVertex(1, 0.5, -1);",
         "getVertex(12,1).delete();", true},
        {make<DeleteVertexCommand>(12ul, 2, b2Vec2(2, 1e-5f)), "getVertex(12,2).delete();",
         "getFixture(12).addVertex(2, 2, 9.99999975e-06);", true},
        {make<SetVertexPositionCommand>(4ul, 2, b2Vec2(1, 1), b2Vec2(0.5f, -1)), "getVertex(4,2).setPos(0.5, -1);",
         "getVertex(4,2).setPos(1, 1);", true},
        {make<ReverseFixureWindingCommand>(12ul), "getFixture(12).reverseWinding();",
         "getFixture(12).reverseWinding();", true},
        {make<AddControlPointCommand>(3ul, 0, 2, b2Vec2(1.5f, -0.25f)), "getPath(3,0).addControlPoint(2, 1.5, -0.25);",
         "getPath(3,0).deleteControlPoint(2);", true},
        {make<DeleteControlPointCommand>(3ul, 0, 2, b2Vec2(1.5f, -0.25f)), "getPath(3,0).deleteControlPoint(2);",
         "getPath(3,0).addControlPoint(2, 1.5, -0.25);", true},
        {make<SetControlPointCommand>(3ul, 1, 0, b2Vec2(0, 0), b2Vec2(1, 2)), "getPath(3,1).setControlPoint(0, 1, 2);",
         "getPath(3,1).setControlPoint(0, 0, 0);", true},
        {make<SetPathPropertyIntCommand>(3ul, 1, QString("setMaxPoints"), 10, 20), "getPath(3,1).setMaxPoints(20);",
         "getPath(3,1).setMaxPoints(10);", true},
        {make<SetPathRadiusCommand>(3ul, 0, 1.0f, 2.5f), "getPath(3,0).setRadius(2.5);", "getPath(3,0).setRadius(1);",
         true},
        {make<SetPathTypeCommand>(3ul, 0, 0, 1), "getPath(3,0).setType(1);", "getPath(3,0).setType(0);", true},
        {make<SetShapeRadiusCommand>(12ul, 0, 0.0f, 0.5f), "getShape(12,0).setRadius(0.5);",
         "getShape(12,0).setRadius(0);", true},
        {make<SetShapeTypeCommand>(12ul, 0, 0, 2), "getShape(12,0).setType(2);", "getShape(12,0).setType(0);", true},
        {make<SetWorldPropertyFloatCommand>(QString("setSimulationStepsPerSecond"), 60.0f, 30.0f),
         "setSimulationStepsPerSecond(30);", "setSimulationStepsPerSecond(60);", true},
        {make<SetWorldPropertyIntCommand>(QString("setSimulationVelocityIterations"), 8, -1),
         "setSimulationVelocityIterations(-1);", "setSimulationVelocityIterations(8);", true},
        // A non-finite value still gives a text that compiles.
        {make<SetWorldGravityCommand>(b2Vec2(0, -10), b2Vec2(inf, 1234567)),
         "setGravity((1e38f*1e38f), 1234567);", "setGravity(0, -10);", true},
        {make<SetCollisionBitPlaneNameCommand>(31u, QString("a\nb"), QString("it's %1")),
         "setCollisionBitplaneName(31, 'it\\'s %1');", "setCollisionBitplaneName(31, 'a\\nb');", true},
        {make<SetItemPropertyIntCommand>(QString("getFixture"), QString("setFilterGroupIndex"), 12ul, 0, -1),
         "getFixture(12).setFilterGroupIndex(-1);", "getFixture(12).setFilterGroupIndex(0);", true},
        {make<SetItemPropertyUintCommand>(QString("getFixture"), QString("setFilterMaskBits"), 12ul, 1u, 4294967295u),
         "getFixture(12).setFilterMaskBits(4294967295);", "getFixture(12).setFilterMaskBits(1);", true},
        {make<SetItemPropertyFloatCommand>(QString("getBody"), QString("setAngle"), 5ul, -3.5f, 0.1f),
         "getBody(5).setAngle(0.100000001);", "getBody(5).setAngle(-3.5);", true},
        {make<SetItemPropertyVecCommand>(QString("getBody"), QString("setPosition"), 5ul, b2Vec2(0, 0), b2Vec2(1.5f, -2)),
         "getBody(5).setPosition(1.5,-2);", "getBody(5).setPosition(0,0);", true},
        {make<SetItemPropertyStringCommand>(QString("getImage"), QString("setFile"), 2ul, QString("a\\b"),
                                            QString("/data/wood.png")),
         "getImage(2).setFile('/data/wood.png');", "getImage(2).setFile('a\\\\b');", true},
        {make<SetItemPropertyColorCommand>(QString("getSampler"), QString("setColorTint"), 1ul, QColor(0, 0, 0, 0),
                                           orange),
         "getSampler(1).setColorTint(255,128,0,255);", "getSampler(1).setColorTint(0,0,0,0);", true},
        {make<SetNameCommand>(QString("Fixture"), 12ul, QString("old"), QString("wheel")),
         "getFixture(12).setName('wheel');", "getFixture(12).setName('old');", true},
        {make<SelectCommand>(QString("Joint"), 3ul), "getJoint(3).select();", "getJoint(3).deselect();", false},
        {make<DeselectCommand>(QString("Joint"), 3ul), "getJoint(3).deselect();", "getJoint(3).select();", false},
        {make<SelectVertexCommand>(12ul, 0), "getVertex(12,0).select();", "getVertex(12,0).deselect();", false},
        {make<DeselectVertexCommand>(12ul, 0), "getVertex(12,0).deselect();", "getVertex(12,0).select();", false},
        {make<SetCursorPositionCommand>(b2Vec2(0, 0), b2Vec2(1, 2)), "setCursor(1, 2);", "setCursor(0, 0);", false},
        // Custom properties: free text escaped, line feeds kept as escapes.
        {make<AddCustomPropertyCommand>(QString("body"), QString("hp"), QString("Player's \\ level"), QString("int")),
         "addCustomProperty('body','hp','Player\\'s \\\\ level','int');", "removeCustomProperty('body','hp');", true},
        {make<RemoveCustomPropertyCommand>(QString("body"), QString("hp"), QString("HP\nmax"), QString("int")),
         "removeCustomProperty('body','hp');", "addCustomProperty('body','hp','HP\\nmax','int');", true},
        {make<SetCustomPropertyNamesCommand>(QString("body"), QString("hp"), QString("HP"), QString("health"),
                                             QString("Health points")),
         "setCustomPropertyNames('body','hp','health','Health points');",
         "setCustomPropertyNames('body','health','hp','HP');", true},
        {make<SetCustomPropertyValueCommand>(static_cast<MetaItem*>(body), QString("hp"), true, 10, 12),
         "getBody(3).setCustomInt('hp',12);", "getBody(3).setCustomInt('hp',10);", true},
        {make<SetCustomPropertyValueCommand>(static_cast<MetaItem*>(world), QString("target"), false, b2Vec2(0, 0),
                                             b2Vec2(1.5f, 2)),
         "{vec2 redezozuvi_tmp_v;redezozuvi_tmp_v.set(1.5,2); getWorld().setCustomVec2('target',redezozuvi_tmp_v);}",
         "getWorld().clearCustomProperty('target');", true},
        {make<SetCustomPropertyValueCommand>(static_cast<MetaItem*>(fixture), QString("s"), true, QString("a\nb"),
                                             QString("it's")),
         "getFixture(12).setCustomString('s','it\\'s');", "getFixture(12).setCustomString('s','a\\nb');", true},
        {make<SetCustomPropertyValueCommand>(static_cast<MetaItem*>(joint), QString("on"), true, false, true),
         "getJoint(5).setCustomBool('on',1);", "getJoint(5).setCustomBool('on',0);", true},
        {make<SetCustomPropertyValueCommand>(static_cast<MetaItem*>(image), QString("f"), true, 2.0f, -3.5f),
         "getImage(2).setCustomFloat('f',-3.5);", "getImage(2).setCustomFloat('f',2);", true},
        {make<SetCustomPropertyValueCommand>(static_cast<MetaItem*>(sampler), QString("c"), true, QColor(1, 2, 3, 4),
                                             orange),
         "{color redezozuvi_tmp_v;redezozuvi_tmp_v.set255(255,128,0,255); "
         "getSampler(1).setCustomColor('c',redezozuvi_tmp_v);}",
         "{color redezozuvi_tmp_v;redezozuvi_tmp_v.set255(1,2,3,4); getSampler(1).setCustomColor('c',redezozuvi_tmp_v);}",
         true},
        {make<ClearCustomPropertyValueCommand>(static_cast<MetaItem*>(body), QString("title")),
         "getBody(3).clearCustomProperty('title');", "getBody(3).setCustomString('title','old \\'one\\'');", true},
        // The colour comes back exactly: integers, not reals through mc1.
        {make<ClearCustomPropertyValueCommand>(static_cast<MetaItem*>(world), QString("tint")),
         "getWorld().clearCustomProperty('tint');",
         "{color redezozuvi_tmp_v;redezozuvi_tmp_v.set255(3,0,128,255); getWorld().setCustomColor('tint',redezozuvi_tmp_v);}",
         true},
        {make<ClearCustomPropertyValueCommand>(static_cast<MetaItem*>(body), QString("none")),
         "getBody(3).clearCustomProperty('none');", "", true},
    };

    // Gathered over all rows for the joined compile after the loop.
    QStringList allRedo, allUndo;
    for (const Expected& row : table) {
        // The checks below are the same for every row, so a failure message needs the redo text to
        // tell which row it came from.
        SCOPED_TRACE(row.redo);
        EXPECT_EQ(QString::fromUtf8(row.redo), row.command->getRedoScript());
        EXPECT_EQ(QString::fromUtf8(row.undo), row.command->getUndoScript());
        // text() is the label Qt shows for an undo step, so the user sees the redo script word for
        // word.
        EXPECT_EQ(row.command->getRedoScript(), row.command->text());
        EXPECT_EQ(row.sceneChanging, row.command->isSceneChanging());
        EXPECT_EQ("", vocabulary.compileErrors(row.command->getRedoScript()));
        // The last row's empty undo text comes through here too and has to count as compiling.
        EXPECT_EQ("", vocabulary.compileErrors(row.command->getUndoScript()));
        allRedo << row.command->getRedoScript();
        allUndo << row.command->getUndoScript();
    }
    // Joined into one step, the temporary-variable blocks do not clash.
    EXPECT_EQ("", vocabulary.compileErrors(allRedo.join("\n")));
    // Joined in table order, not in the reverse order an undo would take. That is enough here,
    // because the joined text is compiled and not run.
    EXPECT_EQ("", vocabulary.compileErrors(allUndo.join("\n")));
}

// The snapshots are the live items' JSON, escaped so that a quote, a backslash
// or "%1" in a name or file arrives unchanged, and the texts compile.
TEST_F(CatalogueScene, DeleteCommandsSnapshotTheLiveItems)
{
    // The commands are local objects and must not be pushed on an undo stack, which would take
    // ownership and delete them.
    DeleteBodyCommand bodyCommand(&doc, 3, body);
    EXPECT_EQ(QString("getBody(3).delete();"), bodyCommand.getRedoScript());
    EXPECT_TRUE(bodyCommand.getUndoScript().startsWith(R"(addBody(3, '{)"));
    // Two escapes apply in turn. JSON writes the name it's a\b %1 as it's a\\b %1; the script
    // string then puts a backslash before the quote and doubles the other two, giving it\'s a\\\\b
    // %1. That %1 is still there shows that no later arg() call filled it in.
    EXPECT_TRUE(bodyCommand.getUndoScript().contains(R"("name":"it\'s a\\\\b %1")"))
        << bodyCommand.getUndoScript().toStdString();
    // Body 3 does own fixture 12, so this undo text brings back the body alone. The fixture needs
    // the undo text of its own delete command.
    EXPECT_FALSE(bodyCommand.getUndoScript().contains("fixture"));

    // Needs both IDs: redo finds fixture 12 directly, but undo has to name body 3 to add the
    // fixture to it.
    DeleteFixtureCommand fixtureCommand(&doc, 3, 12, fixture);
    EXPECT_EQ(QString("getFixture(12).delete();"), fixtureCommand.getRedoScript());
    EXPECT_TRUE(fixtureCommand.getUndoScript().startsWith("getBody(3).addFixture(12, '{"));
    EXPECT_TRUE(fixtureCommand.getUndoScript().contains("polygon"));

    DeleteJointCommand jointCommand(&doc, 5, joint);
    EXPECT_EQ(QString("getJoint(5).delete();"), jointCommand.getRedoScript());
    // The joint names its bodies by ID, so they must be back under their old IDs by the time this
    // text runs.
    EXPECT_TRUE(jointCommand.getUndoScript().contains(R"("bodyA":3)")) << jointCommand.getUndoScript().toStdString();

    DeleteImageCommand imageCommand(&doc, 2, image);
    EXPECT_EQ(QString("getImage(2).delete();"), imageCommand.getRedoScript());
    // Written as stored, never relative to the scene.
    EXPECT_TRUE(imageCommand.getUndoScript().contains(R"("file":"/data/it\'s \\\\wood.png")"))
        << imageCommand.getUndoScript().toStdString();

    DeleteSamplerCommand samplerCommand(&doc, 1, sampler);
    EXPECT_EQ(QString("getSampler(1).delete();"), samplerCommand.getRedoScript());
    // Only the start is fixed; the rest is whatever JSON the sampler writes for itself.
    EXPECT_TRUE(samplerCommand.getUndoScript().startsWith("addSampler(1, '{"));

    // This command takes finished JSON instead of a live item, so the scene needs no object 6 and
    // the whole undo text can be compared.
    Json::Value object(Json::objectValue);
    object["file"] = "a'b";
    DeleteObjectCommand objectCommand(&doc, 6, object);
    EXPECT_EQ(QString(R"(addObject(6, '{"file":"a\'b"}');)"), objectCommand.getUndoScript());

    for (ScriptCommand* command : std::initializer_list<ScriptCommand*>{
             &bodyCommand, &fixtureCommand, &jointCommand, &imageCommand, &samplerCommand, &objectCommand}) {
        EXPECT_TRUE(command->isSceneChanging());
        EXPECT_EQ("", vocabulary.compileErrors(command->getRedoScript()));
        EXPECT_EQ("", vocabulary.compileErrors(command->getUndoScript())) << command->getUndoScript().toStdString();
    }
}

// The vocabulary itself catches what a bad text would do.
TEST(ScriptVocabularyCheck, RefusesBrokenTexts)
{
    ScriptVocabulary vocabulary;
    // The bare quote in it's closes the script string early.
    EXPECT_NE("", vocabulary.compileErrors("getBody(1).setName('it's');"));
    // A real line feed inside the script string. The table expects it as a backslash and an n
    // instead.
    EXPECT_NE("", vocabulary.compileErrors("setCollisionBitplaneName(1, 'a\nb');"));
    // A bare nan does not compile, which is why the gravity row expects infinity as 1e38f*1e38f, a
    // product of two valid literals that overflows a float.
    EXPECT_NE("", vocabulary.compileErrors("getBody(1).setAngle(nan);"));
    // An unknown method is an error as well, so a misspelt method name in a command's text cannot
    // pass the compile checks above.
    EXPECT_NE("", vocabulary.compileErrors("getBody(1).setNoSuchThing(1);"));
    // The counter-check: a vocabulary that refused everything would pass the four lines above.
    EXPECT_EQ("", vocabulary.compileErrors("getBody(1).setAngle(1.5);"));
}

} // namespace
