// Every script function that takes or gives a list of items, and every edit
// of many items at once, gives the same result wherever the items sit in
// memory: each row of the table runs one script on one scene in processes
// whose heaps differ, which must print the same text and write the same
// resave, exports and action log, byte for byte.
#include "commandLineFixture.h"
#include "support/DecimalComma.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A row: what it shows, and the body of the script's main().
struct Row {
    // Shown when a check fails, and turned by rowName into the last part of the test's name, so it
    // has to stay unique once case, spaces and punctuation are gone.
    const char* name;
    // Statements only: runEverywhere wraps them in main() behind the prelude, so a row may call
    // third() but can't define functions of its own.
    const char* script;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Row's namespace.
// Without it a Row would be printed as its raw bytes, which here are two pointer values that can
// change from one run to the next.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// Helpers every row may call: every third element of a list, from the first.
QByteArray scriptPrelude()
{
    QByteArray prelude;
    // One overload of third() per kind of item, all with the same body, so the type of the list
    // passed in picks the right one. A list of 25 gives the nine elements at 0, 3, 6 and so on up
    // to 24; an empty list gives an empty one.
    for (const char* kind : {"body", "fixture", "joint", "image", "sampler", "object", "vertex"})
        prelude += QByteArray(kind) + "[]@ third(" + kind + "[]@ all) { " + kind + "[]@ some = array<" + kind
                   + ">(); for (uint i = 0; i < all.length(); i += 3) some.insertLast(all[i]); return some; }\n";
    return prelude;
}

// Queries print their lists; edits go through to the resave, the exports and
// the action log, and print what they return. One row per function (the
// queries of every kind together, as they print which kind differs), each
// edit once per kind.
const Row s_rows[] = {
    {"all items", "print(getAllBodies()); print(getAllFixtures()); print(getAllJoints()); print(getAllImages());"
                  "print(getAllSamplers()); print(getAllObjects()); print(getAllVertices());"
                  "print(ab()); print(af()); print(aj()); print(ai()); print(as()); print(ao()); print(av());"},
    {"items by name", "print(getBodies('b1*')); print(getFixtures('f*')); print(getJoints('j*'));"
                      "print(getImages('img*')); print(getSamplers('s*')); print(getObjects('o*'));"
                      "print(getVertices('rail'));"},
    {"selection", "select(third(getAllBodies())); select(third(getAllFixtures())); select(third(getAllJoints()));"
                  "select(third(getAllImages())); select(third(getAllSamplers())); select(third(getAllObjects()));"
                  "select(third(getAllVertices())); deselect(getBodies('b1*')); deselect(getJoints('j1*'));"
                  "print(getSelectedBodies()); print(getSelectedFixtures()); print(getSelectedJoints());"
                  "print(getSelectedImages()); print(getSelectedSamplers()); print(getSelectedObjects());"
                  "print(getSelectedVertices()); print(sb()); print(sf()); print(sj()); print(si()); print(ss());"
                  "print(so()); print(sv());"
                  "translate(getSelectedBodies(), 0.5, 0.25); translate(getSelectedJoints(), 3, 0.1, 0.1);"},
    {"custom property queries",
     "print(getBodiesByCustomInt('tag', 1)); print(getBodiesByCustomFloat('w', 0.5));"
     "print(getBodiesByCustomBool('on', true)); print(getBodiesByCustomString('label', 'L2'));"
     "print(getBodiesByCustomVector('dir', mv(1, 0)));"
     "print(getFixturesByCustomInt('tag', 1)); print(getFixturesByCustomFloat('w', 0.5));"
     "print(getFixturesByCustomBool('on', true)); print(getFixturesByCustomString('label', 'L2'));"
     "print(getFixturesByCustomVector('dir', mv(1, 0)));"
     "print(getJointsByCustomInt('tag', 1)); print(getJointsByCustomFloat('w', 0.5));"
     "print(getJointsByCustomBool('on', true)); print(getJointsByCustomString('label', 'L2'));"
     "print(getJointsByCustomVector('dir', mv(1, 0)));"
     "print(getImagesByCustomInt('tag', 1)); print(getImagesByCustomFloat('w', 0.5));"
     "print(getImagesByCustomBool('on', true)); print(getImagesByCustomString('label', 'L2'));"
     "print(getImagesByCustomVector('dir', mv(1, 0)));"
     "print(getSamplersByCustomInt('tag', 1)); print(getSamplersByCustomFloat('w', 0.5));"
     "print(getSamplersByCustomBool('on', true)); print(getSamplersByCustomString('label', 'L2'));"
     "print(getSamplersByCustomVector('dir', mv(1, 0)));"
     "print(getObjectsByCustomInt('tag', 1)); print(getObjectsByCustomFloat('w', 0.5));"
     "print(getObjectsByCustomBool('on', true)); print(getObjectsByCustomString('label', 'L2'));"
     "print(getObjectsByCustomVector('dir', mv(1, 0)));"},
    {"a body's lists", "body[]@ all = getAllBodies(); for (uint i = 0; i < all.length(); i++) {"
                       " print(all[i].getFixtures()); print(all[i].getImages()); print(all[i].getSamplers());"
                       " print(all[i].getJoints()); print(all[i].getJoints(all[(i + 1) % all.length()])); }"},
    {"a fixture's vertices", "fixture[]@ all = getAllFixtures();"
                             "for (uint i = 0; i < all.length(); i++) print(all[i].getVertices());"},
    {"sort and filter",
     "print(sortBodies(getAllBodies(), function(a, b) { return a.getCustomInt('tag') < b.getCustomInt('tag'); }));"
     "print(filterBodies(getAllBodies(), function(a) { return a.getCustomInt('tag') == 1; }));"
     "print(sortFixtures(getAllFixtures(), function(a, b) { return a.getCustomInt('tag') < b.getCustomInt('tag'); }));"
     "print(filterFixtures(getAllFixtures(), function(a) { return a.getCustomInt('tag') == 1; }));"
     "print(sortJoints(getAllJoints(), function(a, b) { return a.getCustomInt('tag') < b.getCustomInt('tag'); }));"
     "print(filterJoints(getAllJoints(), function(a) { return a.getCustomInt('tag') == 1; }));"
     "print(sortImages(getAllImages(), function(a, b) { return a.getCustomInt('tag') < b.getCustomInt('tag'); }));"
     "print(filterImages(getAllImages(), function(a) { return a.getCustomInt('tag') == 1; }));"
     "print(sortSamplers(getAllSamplers(), function(a, b) { return a.getCustomInt('tag') < b.getCustomInt('tag'); }));"
     "print(filterSamplers(getAllSamplers(), function(a) { return a.getCustomInt('tag') == 1; }));"
     "print(sortObjects(getAllObjects(), function(a, b) { return a.getCustomInt('tag') < b.getCustomInt('tag'); }));"
     "print(filterObjects(getAllObjects(), function(a) { return a.getCustomInt('tag') == 1; }));"
     "print(sortVertices(getAllVertices(), function(a, b) { return a.x < b.x; }));"
     "print(filterVertices(getAllVertices(), function(a) { return a.y > 0; }));"},

    {"translate bodies", "translate(getAllBodies(), 0.5, 0.25);"},
    {"translate fixtures", "translate(getAllFixtures(), 0.5, 0.25);"},
    {"translate joints", "translate(getAllJoints(), 3, 0.1, 0.1);"},
    {"translate images", "translate(getAllImages(), 0.5, 0.25);"},
    {"translate samplers", "translate(getAllSamplers(), 0.5, 0.25);"},
    {"translate objects", "translate(getAllObjects(), 0.5, 0.25);"},
    {"translate vertices", "translate(getAllVertices(), 0.5, 0.25);"},

    {"rotate bodies", "rotate(getAllBodies(), 0, 0.3);"},
    {"rotate fixtures", "rotate(getAllFixtures(), 0, 0.3);"},
    {"rotate joints", "rotate(getAllJoints(), 3, 0, 0.3);"},
    {"rotate images", "rotate(getAllImages(), 0, 0.3);"},
    {"rotate samplers", "rotate(getAllSamplers(), 0, 0.3);"},
    {"rotate objects", "rotate(getAllObjects(), 0, 0.3);"},
    {"rotate vertices", "rotate(getAllVertices(), 0, 0.3);"},

    {"scale bodies", "scale(getAllBodies(), 0, 1.5, 0.5);"},
    {"scale fixtures", "scale(getAllFixtures(), 0, 1.5, 0.5);"},
    {"scale images", "scale(getAllImages(), 0, 1.5, 0.5);"},
    {"scale samplers", "scale(getAllSamplers(), 0, 1.5, 0.5);"},
    {"scale objects", "scale(getAllObjects(), 0, 1.5, 0.5);"},
    {"scale vertices", "scale(getAllVertices(), 0, 1.5, 0.5);"},

    {"step bodies", "step(third(getAllBodies()), 20);"},

    {"duplicate bodies", "body[]@ c = duplicate(third(getAllBodies())); c[0].setName('firstCopy'); print(c);"},
    {"duplicate bodies with joints",
     "body[]@ c = duplicate(third(getAllBodies()), true); c[0].setName('firstCopy'); print(c);"},
    {"duplicate fixtures",
     "fixture[]@ c = duplicate(third(getAllFixtures())); c[0].setName('firstCopy'); print(c);"},
    {"duplicate joints", "joint[]@ c = duplicate(third(getAllJoints())); c[0].setName('firstCopy'); print(c);"},
    {"duplicate images", "image[]@ c = duplicate(third(getAllImages())); c[0].setName('firstCopy'); print(c);"},
    {"duplicate samplers",
     "sampler[]@ c = duplicate(third(getAllSamplers())); c[0].setName('firstCopy'); print(c);"},
    {"duplicate objects", "object[]@ c = duplicate(third(getAllObjects())); c[0].setName('firstCopy'); print(c);"},

    // Bodies go with their joints, images and samplers.
    {"delete bodies", "delete(third(getAllBodies())); print(getAllJoints());"},
    {"delete fixtures", "delete(third(getAllFixtures())); print(getAllFixtures());"},
    {"delete joints", "delete(third(getAllJoints())); print(getAllJoints());"},
    {"delete images", "delete(third(getAllImages())); print(getAllImages());"},
    {"delete samplers", "delete(third(getAllSamplers())); print(getAllSamplers());"},
    {"delete objects", "delete(third(getAllObjects())); print(getAllObjects());"},
    {"delete vertices", "delete(third(getAllVertices())); print(getAllVertices());"},

    // A body's mass is set through the densities of its fixtures.
    {"set the mass of bodies",
     "body[]@ all = getAllBodies(); for (uint i = 0; i < all.length(); i++) all[i].setMass(2 + i);"},
    {"set vertices from vertices", "fixture[]@ all = getAllFixtures(); vertex[]@ pit = getVertices('pit');"
                                   "for (uint i = 0; i < all.length(); i += 4) all[i].setVertices(pit);"},

    // Items equal on every key their lists are sorted by: the export's
    // objects, told apart by their values, and definitions whose names are
    // equal but for case.
    {"objects tied on every key", "for (int i = 0; i < 10; i++) { object o = addObject('piece.kelp', mv(0, 0));"
                                  " o.setName('twin'); o.setCustomInt('tag', i); }"},
    {"custom property definitions tied",
     "string[] names = {'c', 'B', 'a', 'C', 'b', 'A'};"
     "for (uint i = 0; i < names.length(); i++) addCustomProperty('body', names[i], 'Same', 'int');"
     "print(getCustomProperties('body'));"},
};

// ---- the scene: placed pieces two deep, one a raw world's pulley, mouse and
// gear joints kept in a scene file.

QByteArray customValues(int i)
{
    // Small remainders make the values repeat, so a query for one value finds several items and a
    // sort by tag meets many ties. For i = 5 the tag is 2, w is 0.5, on is false, the label is L2
    // and dir is (1, 0). The marker %1 stands twice in the text, and a single arg() fills both,
    // which keeps label and tag in step.
    return QStringLiteral(R"("customProperties":[{"name":"tag","int":%1},{"name":"w","float":%2},)"
                          R"({"name":"on","bool":%3},{"name":"label","string":"L%1"},)"
                          R"({"name":"dir","vec2":{"x":%4,"y":0}}])")
        .arg(i % 3)
        .arg(i % 2 * 0.5)
        .arg(i % 2 ? "false" : "true")
        .arg(i % 2)
        .toUtf8();
}

// A fixture record 0.8 wide and 0.4 high, centred on its body's origin. The id has to be unique
// within the scene, so callers count it up; i only chooses the custom values.
QByteArray box(int id, const QString& name, int i)
{
    // The text ends in an open record with a trailing comma, which the custom values and the
    // closing brace complete.
    return QStringLiteral(R"({"id":%1,"name":"%2","density":1,"shapes":[{"type":"polygon"}],)"
                          R"("vertices":{"x":[-0.4,0.4,0.4,-0.4],"y":[-0.2,-0.2,0.2,0.2]},)")
               .arg(id)
               .arg(name)
               .toUtf8()
           + customValues(i) + "}";
}

// Puts a comma before each record but the first, as JSON allows none at the end. An empty list
// gives empty text, which still makes a valid empty array between the caller's brackets.
QByteArray joined(const std::vector<QByteArray>& records)
{
    QByteArray text;
    for (const QByteArray& record : records)
        text += (text.isEmpty() ? "" : ",") + record;
    return text;
}

// Counts the dynamic bodies only. The ground has id 1, so these take the ids 2 to 25, and loops
// over them run up to s_bodies + 1.
const int s_bodies = 24;

// The scene the rows run on: a ground with a line and a loop, a row of boxes
// hinged to each other, pictures and samplers on some of them and free, and
// objects placing a scene that places the pieces.
QByteArray levelScene()
{
    std::vector<QByteArray> bodies, joints, images, samplers, objects;
    // Rows look up the vertices of rail and pit by these names, so renaming either fixture changes
    // what those rows work on. The rail is an open line of six points, the pit a closed loop of
    // five.
    bodies.push_back(R"({"id":1,"name":"ground","type":"static","fixture":[)"
                     R"({"id":1,"name":"rail","shapes":[{"type":"line"}],)"
                     R"("vertices":{"x":[-10,-6,-2,2,6,10],"y":[0,-0.5,0,-0.5,0,-0.5]}},)"
                     R"({"id":2,"name":"pit","shapes":[{"type":"loop"}],)"
                     R"("vertices":{"x":[-3,3,3,0,-3],"y":[-6,-6,-4,-3,-4]}}]})");
    // Fixture ids run on through the whole scene, after the ground's 1 and 2. Bodies can't derive
    // them from their own number, since some have two fixtures: b4 gets 5 for its box f4 and 6 for
    // its circle c4, and b5 goes on with 7.
    int fixtureId = 3;
    for (int i = 2; i <= s_bodies + 1; i++) {
        QByteArray fixtures = box(fixtureId++, QStringLiteral("f%1").arg(i), i);
        // Six of the bodies (4, 8, 12, 16, 20 and 24) get a circle as well, off centre and of
        // twice the box's density. This gives the scene bodies with more than one fixture, whose
        // order within the body can show, and whose mass is spread over unlike densities.
        if (i % 4 == 0)
            fixtures += QStringLiteral(R"(,{"id":%1,"name":"c%2","density":2,"shapes":[{"type":"circle","radius":0.3}],)"
                                       R"("vertices":{"x":[0.2],"y":[0.1]}})")
                            .arg(fixtureId++)
                            .arg(i)
                            .toUtf8();
        // Bodies stand 2 apart in x, with height and angle repeating at different periods: b7 is
        // at (14, 3) with an angle of 0.2. The name shares the marker of the id, so body 7 is
        // always b7.
        bodies.push_back(QStringLiteral(R"({"id":%1,"name":"b%1","type":"dynamic","position":{"x":%2,"y":%3},)"
                                        R"("angle":%4,)")
                             .arg(i)
                             .arg(2 * i)
                             .arg(i % 4)
                             .arg(0.1 * (i % 5))
                             .toUtf8()
                         + customValues(i) + R"(,"fixture":[)" + fixtures + "]}");
    }
    // One count for the three groups of joints below, as their ids have to differ across types:
    // hinges take 1 to 23, distance joints 24 to 30 and the prismatic joint 31.
    int jointId = 1;
    // Stops at s_bodies because each hinge also names body i + 1. The last one joins b24 to b25,
    // and one more turn would name a body that doesn't exist.
    for (int i = 2; i <= s_bodies; i++)
        joints.push_back(QStringLiteral(R"({"id":%1,"name":"j%1","type":"revolute","bodyA":%2,"bodyB":%3,)"
                                        R"("anchorA":{"x":0.3,"y":0.1},"anchorB":{"x":-0.3,"y":-0.1},)")
                             .arg(jointId++)
                             .arg(i)
                             .arg(i + 1)
                             .toUtf8()
                         + customValues(jointId) + "}");
    // A second set of links across the chain, from b2 to b5 up to b8 to b11, so these bodies have
    // joints of two types and several neighbours. The length of 6 is the distance in x between
    // bodies three places apart.
    for (int i = 2; i <= 8; i++)
        joints.push_back(QStringLiteral(R"({"id":%1,"name":"j%1","type":"distance","bodyA":%2,"bodyB":%3,)"
                                        R"("anchorA":{"x":0,"y":0.2},"anchorB":{"x":0,"y":-0.2},"length":6,)")
                             .arg(jointId++)
                             .arg(i)
                             .arg(i + 3)
                             .toUtf8()
                         + customValues(jointId) + "}");
    // Ties the chain to the ground, so the static body has a joint too. The axis (0.6, 0.8) has
    // length 1, as 0.36 + 0.64 = 1. This joint has no custom values, so lookups by custom value
    // also meet an item without them.
    joints.push_back(QStringLiteral(R"({"id":%1,"name":"rails","type":"prismatic","bodyA":1,"bodyB":2,)"
                                    R"("localAxisA":{"x":0.6,"y":0.8},"anchorA":{"x":4,"y":1},"anchorB":{"x":0,"y":0}})")
                         .arg(jointId++)
                         .toUtf8());
    for (int k = 1; k <= 8; k++) {
        // The first five pictures sit on bodies 5, 8, 11, 14 and 17. The others leave the key out
        // altogether and are free, placed by their centre at heights 18, 21 and 24.
        const QByteArray on = k <= 5 ? QStringLiteral(R"("body":%1,)").arg(2 + 3 * k).toUtf8() : QByteArray();
        images.push_back(QStringLiteral(R"({"id":%1,"name":"img%1","file":"tile.png",)").arg(k).toUtf8() + on
                         + QStringLiteral(R"("center":{"x":%1,"y":%2},"angle":%3,"scale":1,)")
                               .arg(0.1 * k)
                               .arg(k <= 5 ? 0 : 3 * k)
                               .arg(0.05 * k)
                               .toUtf8()
                         + customValues(k) + "}");
    }
    for (int k = 1; k <= 6; k++) {
        // Samplers 1 to 3 sit on bodies 7, 11 and 15, and the rest are free below the row of
        // bodies. Body 11 thus carries both a picture and a sampler, so deleting it would take
        // items of two more kinds along with its joints.
        const QByteArray on = k <= 3 ? QStringLiteral(R"("body":%1,)").arg(3 + 4 * k).toUtf8() : QByteArray();
        samplers.push_back(QStringLiteral(R"({"id":%1,"name":"s%1",)").arg(k).toUtf8() + on
                           + QStringLiteral(R"("center":{"x":%1,"y":%2},"outputWidth":16,"outputHeight":16,)"
                                            R"("height":1,"paths":[{"type":"loop","controlPoints":)"
                                            R"({"x":[0,1,1,0],"y":[0,0,1,1]}}],)")
                                 .arg(0.2 * k)
                                 .arg(k <= 3 ? 0 : -4 * k)
                                 .toUtf8()
                           + customValues(k) + "}");
    }
    // Objects start at x = 72, clear of the last body at x = 50, and stand 12 apart. The even ones
    // are mirrored. The sixth places the gears directly, while the others reach them through
    // mid.kelp, so the same file is met at two depths.
    for (int k = 1; k <= 6; k++)
        objects.push_back(QStringLiteral(R"({"id":%1,"name":"o%1","file":"%2","position":{"x":%3,"y":%4},)"
                                         R"("angle":%5,"scale":1,"flip":%6,)")
                              .arg(k)
                              .arg(k == 6 ? "gears.kelp" : "mid.kelp")
                              .arg(60 + 12 * k)
                              .arg(k % 3)
                              .arg(0.25 * k)
                              .arg(k % 2 ? "false" : "true")
                              .toUtf8()
                          + customValues(k) + "}");
    // The file names inside these records are bare, so level.kelp has to lie in one folder with
    // mid.kelp, piece.kelp, gears.kelp and tile.png.
    return R"({"metaworld":{"metabody":[)" + joined(bodies) + R"(],"metajoint":[)" + joined(joints)
           + R"(],"metaimage":[)" + joined(images) + R"(],"metasampler":[)" + joined(samplers)
           + R"(],"metaobject":[)" + joined(objects) + "]}}";
}

// Three boxes, hinged and slid, with a picture.
QByteArray pieceScene()
{
    // The anchors of each joint meet at one point in the starting pose. The hinge is at (0, 0) +
    // (0.5, 0.25) on p1 and (1, 0.5) + (-0.5, -0.25) on p2, both (0.5, 0.25); the slide joins p2
    // and p3 at (1.5, 0). Moving a body means changing its anchors too, or the joint starts out
    // pulled apart.
    return R"({"metaworld":{"metabody":[)"
           R"({"id":1,"name":"p1","type":"dynamic","position":{"x":0,"y":0},"fixture":[)"
           + box(1, "pf1", 1) + "]},"
           + R"({"id":2,"name":"p2","type":"dynamic","position":{"x":1,"y":0.5},"fixture":[)" + box(2, "pf2", 2)
           + "]},"
           + R"({"id":3,"name":"p3","type":"dynamic","position":{"x":2,"y":-0.5},"fixture":[)" + box(3, "pf3", 3)
           + "]}],"
             R"("metajoint":[{"id":1,"name":"hinge","type":"revolute","bodyA":1,"bodyB":2,)"
             R"("anchorA":{"x":0.5,"y":0.25},"anchorB":{"x":-0.5,"y":-0.25}},)"
             R"({"id":2,"name":"slide","type":"prismatic","bodyA":2,"bodyB":3,"localAxisA":{"x":0.6,"y":0.8},)"
             R"("anchorA":{"x":0.5,"y":-0.5},"anchorB":{"x":-0.5,"y":0.5}}],)"
             R"("metaimage":[{"id":1,"name":"art","file":"tile.png","body":2,"scale":0.5}]}})";
}

// A raw world whose pulley, mouse and gear joints only a scene file keeps.
const char* const s_gearsWorld =
    R"({"body":[{"type":0},{"type":2,"position":{"x":2,"y":0}},{"type":2,"position":{"x":4,"y":0}}],)"
    R"("joint":[{"type":"revolute","name":"axle","bodyA":0,"bodyB":1},)"
    R"({"type":"prismatic","name":"track","bodyA":0,"bodyB":2,"localAxisA":{"x":1,"y":0}},)"
    R"({"type":"pulley","name":"lift","bodyA":1,"bodyB":2,"groundAnchorA":{"x":2,"y":5},)"
    R"("groundAnchorB":{"x":4,"y":5},"ratio":1.5,"lengthA":1.25,"lengthB":2.5},)"
    R"({"type":"mouse","name":"drag","bodyA":0,"bodyB":1,"target":{"x":2.5,"y":1},"anchorB":{"x":2,"y":0.5},)"
    R"("maxForce":10,"frequency":5,"dampingRatio":0.75},)"
    R"({"type":"gear","name":"cog","bodyA":1,"bodyB":2,"joint1":0,"joint2":1,"ratio":2}]})";

// The scene the level's objects place: the piece twice, once mirrored and
// turned, and the gears.
const char* const s_midScene =
    R"({"metaworld":{"metabody":[{"id":1,"name":"m","type":"static","fixture":[{"id":1,"shapes":[{"type":"polygon"}],)"
    R"("vertices":{"x":[-1,1,1,-1],"y":[-0.1,-0.1,0.1,0.1]}}]}],"metaobject":[)"
    R"({"id":1,"name":"in1","file":"piece.kelp","position":{"x":0,"y":2},"scale":1},)"
    R"({"id":2,"name":"in2","file":"piece.kelp","position":{"x":4,"y":2},"angle":0.3,"scale":1,"flip":true},)"
    R"({"id":3,"name":"in3","file":"gears.kelp","position":{"x":-4,"y":1},"scale":1}]}})";

// Encodes the picture in memory, so the test needs no image file beside it. One pixel is fully
// transparent, so the alpha channel holds more than one value.
QByteArray tilePng()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(200, 120, 40, 255));
    image.setPixelColor(1, 2, QColor(0, 0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before the image is saved to it; what is saved goes
    // straight into the byte array returned below.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// ---- the heaps

// A process's heap as its environment sets it: the allocator's settings,
// the checker's quarantine, the language, and the test build's start-up
// allocation pattern (tests/support/startupHeapPattern.cpp).
struct Heap {
    // Names the heap in the trace of a failed comparison.
    QString what;
    // Variable names and values, set for the child process only; the test's own environment stays
    // as it is.
    std::vector<std::pair<QString, QString>> environment;
};

// The first is the reference; each of the others changes all it can at once,
// as every process costs a start-up of the checked program.
std::vector<Heap> heaps(const QString& decimalCommaLanguage)
{
    // The child's variable replaces the inherited one as a whole, so the options already in force
    // are carried over and the quarantine size is added behind them. Where an option is given
    // twice, the later one counts.
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    const QString c = QStringLiteral("C.UTF-8");
    // The quarantine holds freed blocks back from reuse, so its size decides how soon an address
    // comes round again. The MALLOC_ variables are read by glibc's allocator, which
    // AddressSanitizer replaces with its own; setting both kinds gives checked and unchecked
    // builds different heaps alike. LC_ALL overrides LANG and the single categories, so the
    // language holds whatever the caller has set. A number printed with a decimal comma would also
    // show up as a difference from the reference.
    return {
        {"C", {{"LANG", c}, {"LC_ALL", c}}},
        {decimalCommaLanguage + ", start-up pattern 1, no quarantine, allocator perturbed and padded",
         {{"LANG", decimalCommaLanguage},
          {"LC_ALL", decimalCommaLanguage},
          {"KELP_TEST_HEAP_PATTERN", "1"},
          {"ASAN_OPTIONS", asan + ":quarantine_size_mb=0"},
          {"MALLOC_PERTURB_", "38"},
          {"MALLOC_TOP_PAD_", "196608"}}},
        {"C, start-up pattern 2, small quarantine, two arenas",
         {{"LANG", c},
          {"LC_ALL", c},
          {"KELP_TEST_HEAP_PATTERN", "2"},
          {"ASAN_OPTIONS", asan + ":quarantine_size_mb=1"},
          {"MALLOC_ARENA_MAX", "2"}}},
    };
}

// What a run shows, part by part: its exit code, printed text, errors, the
// files it wrote and its action log.
using Outcome = std::vector<std::pair<QString, QByteArray>>;

// Where two texts part, with a little of each from there.
std::string firstDifference(const QByteArray& a, const QByteArray& b)
{
    // Stops at the end of the shorter text, so when one text is the beginning of the other the
    // place reported is where the longer one goes on.
    int at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        at++;
    const int line = a.left(at).count('\n') + 1;
    // Steps back up to 40 bytes for context, but not past the start: a difference at byte 100 is
    // shown from byte 60, one at byte 10 from byte 0.
    const int from = std::max(0, at - 40);
    // Newlines are written out as \n, which keeps each excerpt on a single line so that the two
    // can be compared one above the other.
    return QStringLiteral("they part at byte %1 (line %2):\n  first: ...%3\n  this:  ...%4")
        .arg(at)
        .arg(line)
        .arg(QString::fromUtf8(a.mid(from, 160)).replace('\n', QStringLiteral("\\n")))
        .arg(QString::fromUtf8(b.mid(from, 160)).replace('\n', QStringLiteral("\\n")))
        .toStdString();
}

// Runs one row per test. SetUp settles the language and the scene's files, runEverywhere starts
// the program once per heap on copies of them and gathers what each run shows, and the test
// compares the outcomes with the first. The files are made once per test and then copied, so a
// difference can't come from the input.
class SameBytesOnEveryHeap : public CommandLine, public testing::WithParamInterface<Row>
{
protected:
    // A failed assertion here only leaves SetUp, but GoogleTest then skips the test's body, so no
    // row runs with part of its files.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DecimalComma probe;
        // Where the machine has no such locale, the second heap runs in C.UTF-8 like the others
        // and differs by its memory settings alone.
        m_language = probe.active() ? QString::fromLatin1(DecimalComma::s_localeName) : QStringLiteral("C.UTF-8");
        // The gears as a user keeps them: read from the raw world and saved
        // as a scene, once for every row.
        static QByteArray s_gearsScene;
        // The static outlives the single test, so later rows in this process reuse the bytes. They
        // are stored only after the exit code is checked, so a failed save leaves them empty and
        // the next row tries again.
        if (s_gearsScene.isEmpty()) {
            write("gears.json", s_gearsWorld);
            const RunResult saved = run({"-i", "gears.json", "-r", "gears.kelp"});
            ASSERT_EQ(0, saved.exitCode) << saved.err.toStdString();
            s_gearsScene = read("gears.kelp");
        }
        // The names have to match those the scenes use to refer to one another.
        m_files = {{"level.kelp", levelScene()}, {"mid.kelp", s_midScene}, {"piece.kelp", pieceScene()},
                   {"gears.kelp", s_gearsScene}, {"tile.png", tilePng()}};
    }

    // The row's script run on a fresh copy of the scene in each heap's folder,
    // all at once; each run's outcome in the order of the heaps.
    std::vector<Outcome> runEverywhere(const QByteArray& script, const std::vector<Heap>& heapList)
    {
        // Ends in a slash, so a file's name can be put straight behind it.
        const auto folderOf = [](size_t heap) { return QStringLiteral("heap%1/").arg(heap); };
        // A QProcess can be neither copied nor moved, so the vector holds pointers. The first loop
        // starts every process and only the second waits, which lets them run side by side.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (size_t h = 0; h < heapList.size(); h++) {
            const QString folder = folderOf(h);
            QDir(m_dir.path()).mkpath(folder);
            for (const auto& [name, bytes] : m_files)
                write(folder + name, bytes);
            write(folder + "row.ks", scriptPrelude() + "void main() {\n" + script + "\n}\n");
            // Without this a heap would inherit settings from the one before: the third names no
            // MALLOC_PERTURB_ and would keep the second's.
            m_extraEnvironment.clear();
            for (const auto& [name, value] : heapList[h].environment)
                m_extraEnvironment.insert(name, value);
            // Settings of its own: runs sharing them would take turns at them
            // in an order of their own.
            m_extraEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(folder + "config-home"));
            processes.push_back(std::make_unique<QProcess>());
            // The arguments are the same for each heap, with bare file names; only the folder
            // differs. The environment has to be complete by now, as a process takes it over when
            // it starts.
            start(*processes.back(),
                  {"-v", "-i", "level.kelp", "-s", "row.ks", "-r", "out.kelp", "-e", "out.json", "-c", "out.cpp"},
                  folder);
        }
        std::vector<Outcome> outcomes;
        for (size_t h = 0; h < heapList.size(); h++) {
            QProcess& process = *processes[h];
            const QString folder = folderOf(h);
            Outcome outcome;
            const bool finished = process.waitForFinished(s_childHangMs);
            // Exit codes of the program itself aren't negative, so -1 for a run that didn't end in
            // time and -2 for a crash can't be mistaken for one. A process still running is killed
            // when its QProcess is destroyed at the end of this function.
            const int exitCode = !finished ? -1 : process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
            // The order of the parts is fixed: the test reads the exit code at 0 and the errors at
            // 2, and compares outcomes position by position.
            outcome.push_back({"exit code", QByteArray::number(exitCode)});
            // Each run names its own folder where it names a file by its full path.
            const QByteArray here = QFile::encodeName(path(folder));
            // The folders differ by number (heap0, heap1), so a path left in the output would make
            // equal runs look different.
            outcome.push_back({"printed text", process.readAllStandardOutput().replace(here, "FOLDER/")});
            outcome.push_back({"errors", process.readAllStandardError().replace(here, "FOLDER/")});
            // The test picks out these parts by their common start, "out.", and requires them to
            // hold something.
            for (const QString& file : {"out.kelp", "out.json", "out.cpp"})
                outcome.push_back({file, read(folder + file)});
            outcome.push_back({"action log", actionLog(folder).replace(here, "FOLDER/")});
            outcomes.push_back(outcome);
        }
        return outcomes;
    }

    // The action logs written under the folder, their start times left out.
    QByteArray actionLog(const QString& folder) const
    {
        // The multiline option lets ^ match at the start of any line, not just the start of the
        // text. The line is replaced by one without the time rather than removed, so a run that
        // lacks it still differs from one that has it.
        static const QRegularExpression time(QStringLiteral("^//Started script log at [^\n]*\n"),
                                             QRegularExpression::MultilineOption);
        QStringList logs;
        QDirIterator files(path(folder), {QStringLiteral("*scriptLog*.ks")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            logs << files.next();
        // A directory is listed in no particular order, so without sorting, the same logs could be
        // joined differently from run to run.
        logs.sort();
        QByteArray text;
        for (const QString& log : logs) {
            QFile file(log);
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll()).replace(time, QStringLiteral("//Started script log\n")).toUtf8();
        }
        return text;
    }

    // Set by SetUp and passed to heaps() as the language of the second heap.
    QString m_language;
    // Name and content of each file that runEverywhere writes into every heap's folder.
    std::vector<std::pair<QString, QByteArray>> m_files;
};

// Comparing each heap with the first is enough: runs that equal the same bytes equal each other.
TEST_P(SameBytesOnEveryHeap, PrintsAndWritesTheSameBytes)
{
    const std::vector<Heap> heapList = heaps(m_language);
    const std::vector<Outcome> outcomes = runEverywhere(GetParam().script, heapList);
    const Outcome& first = outcomes.front();
    // Runs that all fail in the same way would compare as equal, so the reference has to succeed
    // first. Its standard error is shown if it doesn't.
    ASSERT_EQ("0", first[0].second.toStdString()) << first[2].second.toStdString();
    // Two empty files are equal as well, so the reference has to have written something into each
    // export and the resave before a match means anything.
    for (const auto& [what, bytes] : first)
        if (what.startsWith(QLatin1String("out.")))
            EXPECT_FALSE(bytes.isEmpty()) << what.toStdString();
    for (size_t h = 1; h < outcomes.size(); h++) {
        SCOPED_TRACE(heapList[h].what.toStdString());
        for (size_t p = 0; p < first.size(); p++) {
            const auto& [what, expected] = first[p];
            const QByteArray& actual = outcomes[h][p].second;
            // Compared as a plain condition, so a failure prints the short excerpt and not both
            // texts in full. The excerpt is only worked out when the check fails.
            EXPECT_TRUE(expected == actual) << what.toStdString() << ": " << firstDifference(expected, actual);
        }
    }
}

// GoogleTest takes only letters, digits and underscores in such a name and wants each one unique.
// Anything else is dropped and the next letter raised: "translate bodies" becomes TranslateBodies,
// and "a body's lists" becomes ABodySLists.
std::string rowName(const testing::TestParamInfo<Row>& info)
{
    std::string name;
    bool upper = true;
    for (const char* c = info.param.name; *c; c++) {
        // The cast is needed because these functions are undefined for negative values, which a
        // plain char can hold.
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            upper = true;
            continue;
        }
        name += upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = false;
    }
    return name;
}

// Makes one test per row, so a single row can be run by filtering for its name, as in
// ListsAndEditsOfManyItems/SameBytesOnEveryHeap.PrintsAndWritesTheSameBytes/TranslateBodies.
INSTANTIATE_TEST_SUITE_P(ListsAndEditsOfManyItems, SameBytesOnEveryHeap, testing::ValuesIn(s_rows), rowName);

} // namespace
