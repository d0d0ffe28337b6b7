/*
 * Checks that a scene read into a document and saved by saveSceneInEditorFormat comes back with
 * the same content and, when saved again, with the same bytes. Each test writes JSON text into a
 * SceneFolder, opens it, saves it under another name, and compares values or files. richScene
 * gives a small scene of mixed content, and awkwardJointsWorld gives a raw world whose numbers are
 * easily disturbed by rounding. Other tests look at how numbers are written and at a save into a
 * folder that was not made. The expected values repeat literals from the input text, so the two
 * have to change together.
 */
#include "editorFormatScene.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "document/CustomProperty.h"
#include "items/MetaWorld.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <cmath>

namespace {

// Every kind of content the format holds, with IDs out of order.
QByteArray richScene()
{
    // Body 10 stands before body 2, and the fixtures come as 7, 3, 5, neither rising nor falling,
    // so a writer that kept the order it read would be caught. The empty combobox entry is there
    // because the reader is expected to drop it.
    return QByteArray(R"({"metaworld":{"gravity":{"x":0,"y":-10},"allowSleep":true,"warmStarting":false,)"
                      R"("continuousPhysics":true,"subStepping":false,"autoClearForces":true,)"
                      R"("positionIterations":5,"velocityIterations":9,"stepsPerSecond":30,)"
                      R"("customProperties":[{"name":"level","int":4}],)"
                      R"("exportOptions":{"useHumanReadableFloats":true,"usePrettyPrint":true,)"
                      R"("compactCommonFloats":false,"saveFullPathForObjects":false,)"
                      R"("extraImagePathRelative":"art","propertyExportFilterScriptFile":"f.ks"},)"
                      R"("displayOptions":{"customLabelsScriptFile":"labels.ks"},)"
                      R"("metabody":[)")
           + R"({"id":10,"name":"ten","type":"dynamic","position":{"x":1.5,"y":2},)"
             R"("customProperties":[{"name":"speed","float":2.5},{"name":"tag","string":"é"}],"fixture":[)"
           + boxFixture(7, "f7") + "," + boxFixture(3, "f3") + "," + boxFixture(5, "f5")
           + R"(]},{"id":2,"name":"two","type":"static"}],)"
             R"("metaobject":[{"id":4,"name":"placed","file":"sub/other.kelp","position":{"x":5,"y":0},)"
             R"("angle":0.5,"scale":2,"flip":true}]},)"
             R"("customPropertyDefs":[{"class":"body","name":"speed","displayName":"Speed","type":"float",)"
             R"("comboboxEntries":[{"entry":"slow"},{"entry":""},{"entry":"fast"}]}],)"
             R"("collisionbitplanes":{"names":["ground","player"]},)"
             R"("systemhooks":{"afterExport":[{"command":"make","directory":"/tmp","enabled":true}]},)"
             R"("excludedJsonExportProperties":["body/angle"],)"
             R"("activeScript":"void main() { print(\"hi\"); }"})";
}

// Runs one list of expectations on two documents, the one read from the text above and the one
// read from the file saved from it. A failure in both traces points to reading, a failure in the
// second alone to writing.
TEST(EditorFormatRoundTrip, WriteThenReadKeepsTheScene)
{
    SceneFolder folder;
    folder.write("in.kelp", richScene());
    auto first = folder.open("in.kelp");
    ASSERT_TRUE(first->isValid());
    ASSERT_TRUE(saveSceneInEditorFormat(first.get(), folder.path("out.kelp")));
    auto second = folder.open("out.kelp");
    ASSERT_TRUE(second->isValid());

    for (EditorDocument* doc : {first.get(), second.get()}) {
        SCOPED_TRACE(doc == first.get() ? "read" : "written and read again");
        ASSERT_EQ(2, doc->getBodyCount());
        MetaBody* ten = doc->getBodyByID(10);
        ASSERT_TRUE(ten);
        EXPECT_EQ("ten", doc->getNameOfBody(ten));
        // 1.5 and 2 have exact single-precision forms, so the position can be compared without a
        // tolerance.
        EXPECT_EQ(b2Vec2(1.5f, 2), ten->getB2Body()->GetPosition());
        EXPECT_FLOAT_EQ(2.5f, ten->getCustomProperty_float("speed", 0));
        // The letter takes two bytes in UTF-8, so reading the file as a one-byte encoding would
        // show up here.
        EXPECT_EQ(QString::fromUtf8("é"), ten->getCustomProperty_string("tag", QString()));
        ASSERT_TRUE(doc->getFixtureByID(3));
        EXPECT_EQ("f7", doc->getNameOfFixture(doc->getFixtureByID(7)));
        EXPECT_EQ(ten, doc->getFixtureByID(5)->getBody());
        EXPECT_EQ("two", doc->getNameOfBody(doc->getBodyByID(2)));
        EXPECT_EQ(4, doc->getMetaWorld()->getCustomProperty_int("level", 0));
        CustomProperty* speed = doc->getCustomProperty(QStringLiteral("body"), QStringLiteral("speed"));
        ASSERT_TRUE(speed);
        EXPECT_EQ("Speed", speed->getDisplayName());
        EXPECT_EQ(CPT_FLOAT, speed->m_type);
        // The input lists slow, an empty entry and fast. The empty one does not survive reading,
        // so both documents hold two.
        EXPECT_EQ(QStringList({"slow", "fast"}), speed->getComboboxEntries());

        MetaObject* placed = doc->getObjectByID(4);
        ASSERT_TRUE(placed);
        EXPECT_EQ("placed", doc->getNameOfObject(placed));
        // The scene names the object's file relative to its own folder, while the document holds
        // the full path. Both scene files lie in the same folder, so one expectation serves both.
        EXPECT_EQ(QDir::cleanPath(folder.path("sub/other.kelp")), placed->getFile());
        EXPECT_EQ(b2Vec2(5, 0), placed->getPosition());
        EXPECT_FLOAT_EQ(0.5f, placed->getAngle());
        EXPECT_FLOAT_EQ(2, placed->getScale());
        EXPECT_TRUE(placed->getFlip());

        EXPECT_EQ(b2Vec2(0, -10), doc->getWorld()->GetGravity());
        EXPECT_TRUE(doc->getWorld()->GetAllowSleeping());
        EXPECT_FALSE(doc->getWorld()->GetWarmStarting());
        EXPECT_EQ(5, doc->getPositionIterations());
        EXPECT_EQ(9, doc->getVelocityIterations());
        EXPECT_EQ(30, doc->getStepsPerSecond());
        EXPECT_TRUE(doc->useHumanReadableFloats());
        EXPECT_TRUE(doc->usePrettyPrint());
        EXPECT_FALSE(doc->compactCommonFloats());
        EXPECT_EQ("art", doc->getOptionText("extraImagePathRelative"));
        EXPECT_EQ("f.ks", doc->getOptionText("propertyExportFilterScriptFile"));
        EXPECT_EQ("labels.ks", doc->getOptionText("customLabelsScriptFile"));
        EXPECT_EQ("void main() { print(\"hi\"); }", doc->getScriptText());
        EXPECT_EQ("ground", doc->getCollisionBitplaneName(0));
        EXPECT_EQ("player", doc->getCollisionBitplaneName(1));
        EXPECT_EQ("make", doc->getAfterExportSystemHook(0)->command);
        EXPECT_TRUE(doc->getAfterExportSystemHook(0)->enabled);
        // Building the document from a file must leave nothing to undo, or a freshly opened scene
        // would count as changed. The first document has also been saved by now, and that must not
        // add a step either.
        EXPECT_TRUE(doc->getUndoStack()->isClean());
        EXPECT_EQ(0, doc->getUndoStack()->count());
    }

    // A second save writes the same text as the first.
    ASSERT_TRUE(saveSceneInEditorFormat(second.get(), folder.path("again.kelp")));
    // The first save may reorder or reformat what it read, so in.kelp is not compared. From
    // out.kelp on, the text has to stay fixed.
    EXPECT_EQ(folder.read("out.kelp"), folder.read("again.kelp"));
    // The checks above see the file through the reader. These look at the text itself, for names
    // and keys that have to be in it and for the order of the items.
    const QByteArray out = folder.read("out.kelp");
    EXPECT_TRUE(out.contains("\"player\""));
    EXPECT_TRUE(out.contains("\"displayName\""));
    EXPECT_TRUE(out.contains("body/angle"));
    // Items in ascending ID order; the object file relative to the scene.
    EXPECT_LT(out.indexOf("\"two\""), out.indexOf("\"ten\""));
    // Together with the next line this fixes the order f3, f5, f7 for fixtures read as 7, 3, 5.
    EXPECT_LT(out.indexOf("\"f3\""), out.indexOf("\"f5\""));
    EXPECT_LT(out.indexOf("\"f5\""), out.indexOf("\"f7\""));
    EXPECT_TRUE(out.contains("\"sub/other.kelp\""));
}

// Asks for hex floats and compact text, then looks for both in the saved file. No document is read
// back here, since the form of the text is what counts.
TEST(EditorFormatRoundTrip, NumberFormsFollowTheDocumentOptions)
{
    SceneFolder folder;
    folder.write("in.kelp", R"({"metaworld":{"gravity":{"x":0,"y":-10},"exportOptions":)"
                            R"({"useHumanReadableFloats":false,"compactCommonFloats":true,"usePrettyPrint":false},)"
                            R"("metabody":[{"id":1,"fixture":[{"id":1,"friction":0.3,"shapes":[{"type":"circle","radius":1}],)"
                            R"("vertices":{"x":[0],"y":[0]}}]}]}})");
    auto doc = folder.open("in.kelp");
    ASSERT_TRUE(saveSceneInEditorFormat(doc.get(), folder.path("out.kelp")));
    const QByteArray out = folder.read("out.kelp");
    // A hex float is the bit pattern of the single-precision value. For -10 = -1.25 * 2^3 the sign
    // bit is 1, the exponent 127 + 3 = 130 and the fraction 0.25, which together make C1200000.
    EXPECT_TRUE(out.contains(R"("y":"C1200000")")) << out.constData();
    // The input gives no stepsPerSecond, so 60 is the value a document has without one. It is a
    // whole number and stays in plain digits even when floats are written as hex.
    EXPECT_TRUE(out.contains(R"("stepsPerSecond":60)")) << out.constData();
    // Trimming first lets the file end in a newline without failing the check.
    EXPECT_FALSE(out.trimmed().contains('\n')) << "compact text is one line";
}

TEST(EditorFormatRoundTrip, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    SceneFolder folder;
    folder.write("in.kelp", R"({"metaworld":{}})");
    auto doc = folder.open("in.kelp");
    // Made after the scene is opened, so that the error looked for belongs to the save.
    LogCapture log;
    // Nothing creates missing-folder, so the output file cannot be opened for writing. The save
    // has to report this by returning false as well as in the log.
    EXPECT_FALSE(saveSceneInEditorFormat(doc.get(), folder.path("missing-folder/out.kelp")));
    EXPECT_TRUE(log.has("ERROR  ]: "));
    // The scene that was open still has, byte for byte, the text it was given.
    EXPECT_EQ(QByteArray(R"({"metaworld":{}})"), folder.read("in.kelp"));
}

// A raw world with a joint of every kind the scene file holds, at awkward
// axes and angles: prismatic axes at forty directions (single-precision
// normalisation does not give back the unit vectors of many of them), one
// as another program wrote it and one not of unit length, a wheel axis not of
// unit length, bodies turned by odd angles.
QByteArray awkwardJointsWorld()
{
    // Body 0, the static ground that each joint has as its body A. It is turned and moved off the
    // origin, so local and world coordinates differ.
    QString bodies = R"({"type":0,"angle":0.7,"position":{"x":0.1,"y":-0.3}})";
    QString joints;
    int body = 0;
    // Adds one dynamic body and one joint from the ground to it. The counter goes up first and the
    // ground is body 0, so joint n has body n as its body B and carries n in its name: the first
    // call makes "prismatic1" between bodies 0 and 1. The members are the joint's own keys,
    // without a comma at the end.
    auto join = [&](const QString& type, const QString& members) {
        body++;
        // Ten significant digits are more than a single-precision float needs, so the text does
        // not limit the value read. Body 1, for example, gets the angle -1.93 and the position
        // (1.7, 0.45).
        bodies += QStringLiteral(R"(,{"type":2,"angle":%1,"position":{"x":%2,"y":%3}})")
                      .arg(-2.3 + 0.37 * body, 0, 'g', 10)
                      .arg(1.7 * body, 0, 'g', 10)
                      .arg(0.45 * body, 0, 'g', 10);
        // The members go in last, after the numbered places before them are filled, so nothing in
        // them is taken for a place.
        joints += QStringLiteral(R"(%1{"type":"%2","name":"%2%3","bodyA":0,"bodyB":%3,)"
                                 R"("anchorA":{"x":0.3,"y":-0.7},"anchorB":{"x":-0.2,"y":0.9},%4})")
                      .arg(joints.isEmpty() ? "" : ",", type)
                      .arg(body)
                      .arg(members);
    };
    // Ends in a comma because each use adds localAxisA after it.
    const QString prismatic = R"("refAngle":0.3333333,"enableLimit":true,"lowerLimit":-1.1,"upperLimit":2.2,)"
                              R"("enableMotor":true,"maxMotorForce":7.7,"motorSpeed":-0.9,)";
    // The angles run from 0.05 to 0.05 + 0.1571 * 39 = 6.1769, just short of a full turn, so the
    // axes spread over all four quadrants. The check at the end of the resave test uses the same
    // formula.
    for (int k = 0; k < 40; k++) {
        const double angle = 0.05 + 0.1571 * k;
        join("prismatic", prismatic + QStringLiteral(R"("localAxisA":{"x":%1,"y":%2})")
                                          .arg(std::cos(angle), 0, 'g', 10)
                                          .arg(std::sin(angle), 0, 'g', 10));
    }
    // This axis and the next become k = 40 and k = 41 in the resave test, which finds the expected
    // direction by that number. A new prismatic joint put before them would shift it.
    join("prismatic", prismatic + R"("localAxisA":{"x":-0.9511579275,"y":-0.3087046146})");
    join("prismatic", prismatic + R"("localAxisA":{"x":3,"y":-7})");
    join("revolute", R"("refAngle":-1.234567,"enableLimit":true,"lowerLimit":-0.7,"upperLimit":1.1,)"
                     R"("enableMotor":true,"motorSpeed":2.5,"maxMotorTorque":13.3)");
    join("distance", R"("length":2.345678,"frequency":3.3,"dampingRatio":0.45)");
    join("wheel", R"("localAxisA":{"x":0.3,"y":-1.7},"enableMotor":true,"motorSpeed":-4.4,)"
                  R"("maxMotorTorque":5.5,"springFrequency":6.6,"springDampingRatio":0.77)");
    join("weld", R"("refAngle":-2.1,"frequency":1.9,"dampingRatio":0.33)");
    join("friction", R"("maxForce":8.8,"maxTorque":9.9)");
    join("rope", R"("maxLength":3.3)");
    join("motor", R"("refAngle":0.9,"maxForce":12.5,"maxTorque":3.75,"correctionFactor":0.35)");
    return QStringLiteral(R"({"gravity":{"x":0,"y":-10},"body":[%1],"joint":[%2]})").arg(bodies, joints).toUtf8();
}

// A scene kelp wrote, opened and written again with nothing changed, gives
// the same bytes, and so does its raw export, in both number forms, round
// after round; and each prismatic axis written is one the engine keeps as it
// is given.
TEST(EditorFormatRoundTrip, AResaveOfAResaveIsTheSameBytes)
{
    SceneFolder folder;
    folder.write("world.json", awkwardJointsWorld());
    // The raw world is opened afresh for each form, so the second pass does not start from numbers
    // the first has written and read.
    for (bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable numbers" : "hex numbers");
        auto opened = folder.open("world.json");
        ASSERT_TRUE(opened->isValid());
        // 40 prismatic joints in the loop, two more after it, and seven of other kinds.
        ASSERT_EQ(49, opened->getJointCount());
        // Set on this document alone. The later rounds open saved files, so they write the same
        // form only if the option was saved too.
        opened->setUseHumanReadableFloats(readable);
        ASSERT_TRUE(saveSceneInEditorFormat(opened.get(), folder.path("a1.kelp")));
        // Each resave, and the raw export made with it, are the bytes of the first.
        for (int round = 2; round <= 4; round++) {
            SCOPED_TRACE(round);
            const QString after = QStringLiteral("a%1").arg(round);
            // Round 2 opens a1 and writes a2, round 3 opens a2 and writes a3, and so on, so a
            // number that drifts a little at each save has three chances to show.
            auto kelp = folder.open(QStringLiteral("a%1.kelp").arg(round - 1));
            ASSERT_TRUE(saveSceneInEditorFormat(kelp.get(), folder.path(after + ".kelp")));
            ASSERT_TRUE(exportRawInfo(kelp.get(), folder.path(after + ".json")));
            // The raw export is first made in round 2, so a2.json is compared with itself there
            // and serves as the pattern for rounds 3 and 4. Cutting two characters off the name
            // leaves the ending, .kelp or .json.
            for (const QString& first : {QStringLiteral("a1.kelp"), QStringLiteral("a2.json")}) {
                // Compared line by line so that a failure shows the one line that differs instead
                // of two whole files.
                const QList<QByteArray> expected = folder.read(first).split('\n');
                const QList<QByteArray> written = folder.read(after + first.mid(2)).split('\n');
                // Has to come before the loop, which uses the places of one list to index the
                // other.
                ASSERT_EQ(expected.size(), written.size()) << first.toStdString();
                for (int line = 0; line < expected.size(); line++)
                    ASSERT_EQ(expected[line].toStdString(), written[line].toStdString())
                        << first.toStdString() << " line " << line + 1;
            }
        }

        // Plain Box2D given the axis read keeps it, and it points where the
        // world said (the last given as (3, -7)).
        auto reopened = folder.open("a4.kelp");
        // A world apart from the document's, never stepped. It serves to pass an axis through the
        // engine's joint constructor, and its two bodies carry all the joints made below.
        b2World world(b2Vec2(0, 0));
        b2BodyDef dynamic;
        dynamic.type = b2_dynamicBody;
        b2Body* a = world.CreateBody(&dynamic);
        b2Body* b = world.CreateBody(&dynamic);
        int prismatics = 0;
        for (MetaJoint* joint : reopened->getMetaJoints()) {
            if (joint->getB2Joint()->GetType() != e_prismaticJoint)
                continue;
            // Named after its body, the first body after the ground.
            const int k = reopened->getNameOfJoint(joint).mid(9).toInt() - 1;
            const b2Vec2 held = static_cast<b2PrismaticJoint*>(joint->getB2Joint())->GetLocalAxisA();
            b2PrismaticJointDef def;
            // Initialize fills in the bodies and anchors, and the axis it sets is then replaced,
            // so the constructor gets exactly the bits the scene held.
            def.Initialize(a, b, b2Vec2(0, 0), b2Vec2(1, 0));
            def.localAxisA = held;
            const b2Vec2 kept = static_cast<b2PrismaticJoint*>(world.CreateJoint(&def))->GetLocalAxisA();
            // The constructor normalises the axis. An exact match means that normalising it once
            // more changes nothing, which is what keeps the axis the same through each further
            // save and open.
            EXPECT_EQ(held, kept) << held.x << ", " << held.y;
            // "prismatic" has nine letters, so "prismatic42" gives 42 and k = 41, the axis (3,
            // -7). Its direction has the cosine 0.394 and the sine -0.919.
            const double angle = k < 40 ? 0.05 + 0.1571 * k
                                 : k == 40 ? std::atan2(-0.3087046146, -0.9511579275)
                                           : std::atan2(-7.0, 3.0);
            // Settling on an axis the engine keeps may move its last bits, so the direction is
            // held to a tolerance and not to equality.
            EXPECT_NEAR(std::cos(angle), held.x, 1e-6) << k;
            EXPECT_NEAR(std::sin(angle), held.y, 1e-6) << k;
            prismatics++;
        }
        // 40 + 2. Without the count, a scene that lost its prismatic joints would pass the loop
        // unchecked.
        EXPECT_EQ(42, prismatics);
    }
}

} // namespace
