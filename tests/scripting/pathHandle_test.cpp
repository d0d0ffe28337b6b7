// The path handle: lookups, the first path made on demand, settings and
// control points on the path the handle names, and fixtures made from traced
// paths.

#include "recordedSteps.h"

#include "app/scriptnumber.h"
#include "document/jsonText.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"
#include "scripting/scriptRun.h"
#include "scripting/script_path.h"
#include "support/LogCapture.h"

#include <QImage>

#include <algorithm>

namespace {

// Checks path handles, which name a path by its sampler and its index there, by running scripts
// and then reading the sampler's own paths and the recorded steps. The plain scene has a sampler
// with no paths and one with the two paths below, so a change that lands on the wrong index shows
// up. A second scene adds a picture and a path traced round it, for the tests that need a real
// outline. Handles cache whether they are valid and their type, so several tests compare those
// fields with what the getters find.
const char* const s_twoPaths =
    R"({"outputWidth":64,"outputHeight":64,"paths":[
        {"type":"polygon","controlPoints":{"x":[-0.25,0,0.25],"y":[0,0.25,0]}},
        {"type":"line","radius":0.5,"controlPoints":{"x":[0.1],"y":[0.1]}}]})";

// Body 1 at (1, 0); sampler 1 without paths, sampler 2 with two.
struct PathScene : RecordedStepsScene
{
    // Sampler 1 is left without paths so that getPath(1, 0) has to make one. Sampler 2 takes its
    // ID and both paths from the JSON call.
    PathScene()
    {
        body(1, R"({"type":"static","position":{"x":1,"y":0}})");
        // Keeps the samplers out of the history, so the tests can expect 0 steps or read the first
        // script's text at index 0.
        Recording off(false);
        doc.addSampler(b2Vec2(0, 0));
        doc.addSampler(2, QString::fromUtf8(s_twoPaths));
    }
    MetaSampler* sampler(int id) { return doc.getSamplerByID((unsigned long)id); }
};

// Only the first path of a sampler is made by asking for it. Index 1 of the same sampler stays
// invalid, with -1 for its type and radius, though path 0 exists by then.
TEST_F(PathScene, LookupsAndTheFirstPathOnDemand)
{
    const std::string before = sceneText();
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run(R"(
        path p = getPath(1, 0);
        expect(p.valid && p.type == 1 && p.getType() == 1 && p.getNumControlPoints() == 0, 'made on demand');
        expect(p.getRadius() == 0 && p.getMaxPoints() == 0 && p.getMinAngle() == 0, 'defaults');
        path past = getPath(1, 1);
        expect(!past.valid && past.type == -1 && past.getType() == -1 && past.getRadius() == -1, 'past the paths');
        path negative = getPath(2, -1);
        expect(!negative.valid && negative.type == -1, 'negative');
        expect(!getPath(99, 0).valid, 'no sampler');
        expect(getPath(2, 1).valid && getPath(2, 1).type == 2, 'the second path');
        expect(getPath(2, 1) == getPath(2, 1) && !(getPath(2, 1) == getPath(2, 0)), 'identity');
        path declared;
        expect(!declared.valid && declared.getType() == -1, 'declared');
    )"));
    expectNoFailures();
    // The failed lookup of index 1 must not have made a second path.
    EXPECT_EQ(1, sampler(1)->getNumPaths());
    EXPECT_EQ(0, steps()); // the run recorded nothing: no step
    EXPECT_EQ(before, sceneText()) << "the path made on demand changes nothing written";
    EXPECT_TRUE(log.has("WARNING]: getPath failed: no path of index 1"));
    EXPECT_TRUE(log.has("WARNING]: getPath failed: no sampler of id 99"));
    // A negative index also gives an invalid handle, but without the warning that an index past
    // the end gets.
    EXPECT_FALSE(log.text().contains("no path of index -1"));
}

// Control point edits through the handle of path 1 change path 1, and their
// texts name it; path 0 stays as it was.
TEST_F(PathScene, ControlPointsOnTheNamedPath)
{
    const std::string before = sceneText();
    Recording recording(true);
    LogCapture log;
    // Path 1 starts as the single point (0.1, 0.1). The insert at 0 goes before it, and the insert
    // at 100 is brought down to the end, index 2. Point 1 is then set to (0.2, 0.2), and the
    // repeat and index 7 change nothing. Deleting point 2 takes the (0.3, -0.3) away again, so two
    // points remain.
    ASSERT_TRUE(run(R"(
        path p = getPath(2, 1);
        p.addControlPoint(0, -0.1, 0.2);
        vec2 v; v.set(0.3, -0.3);
        p.addControlPoint(100, v);
        p.setControlPoint(1, 0.2, 0.2);
        p.setControlPoint(1, 0.2, 0.2);
        p.setControlPoint(7, 0, 0);
        p.deleteControlPoint(2);
        p.deleteControlPoint(7);
        expect(p.getNumControlPoints() == 2, 'count');
        expect(p.getControlPoint(1).x == 0.2f && p.getControlPoint(7).x == 0 && p.getControlPoint(-1).y == 0, 'points');
    )"));
    expectNoFailures();
    SamplerPath* zero = sampler(2)->getPath(0);
    SamplerPath* one = sampler(2)->getPath(1);
    EXPECT_EQ(3, zero->getNumControlPoints());
    EXPECT_EQ(b2Vec2(-0.25f, 0), zero->getControlPoint(0));
    ASSERT_EQ(2, one->getNumControlPoints());
    EXPECT_EQ(b2Vec2(-0.1f, 0.2f), one->getControlPoint(0));
    EXPECT_EQ(b2Vec2(0.2f, 0.2f), one->getControlPoint(1));
    // The text holds what was done, not what was asked: the insert at 100 is written with index 2,
    // and the repeated set and the calls with index 7 are absent. Coordinates are floats written
    // with nine significant digits, enough to read back the same float, so 0.1 appears as
    // 0.100000001.
    EXPECT_EQ("getPath(2,1).addControlPoint(0, -0.100000001, 0.200000003);"
              "getPath(2,1).addControlPoint(2, 0.300000012, -0.300000012);"
              "getPath(2,1).setControlPoint(1, 0.200000003, 0.200000003);"
              "getPath(2,1).deleteControlPoint(2);",
              redoText(0));
    EXPECT_TRUE(log.has("WARNING]: Ignoring attempt to delete control point with invalid index (7)"));
    const std::string after = sceneText();
    // The script's four recorded edits make one step, so one undo and one redo move between the
    // two saved texts.
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(before, sceneText());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(after, sceneText());
}

// Out-of-range values are treated in two ways: a minimum angle is brought into 0 to 90, while an
// unknown type or a negative radius is refused and the old value stays.
TEST_F(PathScene, SettingsAndTheirRanges)
{
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run(R"(
        path p = getPath(2, 0);
        path earlier = getPath(2, 0);
        p.setMinAngle(100);
        expect(p.getMinAngle() == 90, 'at most 90');
        p.setMinAngle(-5);
        expect(p.getMinAngle() == 0, 'at least 0');
        p.setMaxPoints(7);
        expect(p.getMaxPoints() == 7, 'max points');
    )"));
    expectNoFailures();
    EXPECT_EQ(0, steps()) << "the sliders' values are not recorded";
    // Setting a maximum also marks it as specified, which is how the path tells a chosen maximum
    // from none.
    EXPECT_TRUE(sampler(2)->getPath(0)->isMaxPointsSpecified());

    // Two handles name the same path. setType() refreshes the cached type of the handle it is
    // called on, so p.type becomes 2 while earlier.type stays 1; earlier.getType() still gives 2
    // because it reads the path.
    ASSERT_TRUE(run(R"(
        path p = getPath(2, 0);
        path earlier = getPath(2, 0);
        p.setType(2);
        expect(p.type == 2 && p.getType() == 2, 'refreshed');
        expect(earlier.type == 1 && earlier.getType() == 2, 'the cache is never trusted');
        p.setType(5);
        p.setRadius(0.25);
        p.setRadius(-1);
        expect(p.getRadius() == 0.25 && p.type == 2, 'refused values');
    )"));
    expectNoFailures();
    EXPECT_EQ("getPath(2,0).setType(2);getPath(2,0).setRadius(0.25);", redoText(steps() - 1));
    // The inverses stand in reverse order of the edits: the radius, set last, goes back first. The
    // refused type 5 and radius -1 appear in neither text.
    EXPECT_EQ("getPath(2,0).setRadius(0);getPath(2,0).setType(1);", undoText(steps() - 1));
    EXPECT_TRUE(log.has("WARNING]: Ignoring attempt to set invalid path type: 5"));
    EXPECT_TRUE(log.has("WARNING]: Ignoring attempt to set negative radius for path"));
}

TEST_F(PathScene, InvalidPathsAndWorldPoints)
{
    {
        Recording off(false);
        // These three values fix the expected world point. Control point 1 of path 0 is (0, 0.25);
        // times the height of 2 it is (0, 0.5), and body 1 at (1, 0) moves it to (1, 0.5).
        doc.sampler_setBody(sampler(2), 1);
        doc.sampler_setCenter(sampler(2), b2Vec2(0, 0));
        doc.sampler_setHeight(sampler(2), 2);
    }
    Recording recording(true);
    LogCapture log;
    // Deleting the sampler does not touch the handle's cache, so p.valid stays true while
    // getType() already gives -1. Reads give zeros and edits do nothing. setType() then refreshes
    // the cache, and only after it does the handle report itself invalid.
    ASSERT_TRUE(run(R"(
        vec2 w = getPath(2, 0).getWorldControlPoint(1);
        expect(abs(w.x - 1) < 1e-6 && abs(w.y - 0.5) < 1e-6, 'height, then the body');
        path p = getPath(2, 0);
        getSampler(2).delete();
        expect(p.valid && p.getType() == -1, 'gone with its sampler');
        expect(p.getNumControlPoints() == 0 && p.getControlPoint(0).x == 0 && p.getWorldControlPoint(0).x == 0, 'reads');
        p.addControlPoint(0, 1, 1); p.setControlPoint(0, 1, 1); p.deleteControlPoint(0);
        p.setType(2); p.setRadius(1); p.setMaxPoints(3); p.setMinAngle(4);
        expect(!p.valid && p.type == -1, 'refreshed by setType');
    )"));
    expectNoFailures();
    // The control point methods share one warning text, with the method's own name in it, so a
    // script's author can tell which call was dropped.
    for (const char* method : {"getNumControlPoints", "getControlPoint", "getWorldControlPoint", "addControlPoint",
                               "setControlPoint", "deleteControlPoint"})
        EXPECT_TRUE(log.has(QStringLiteral("WARNING]: Ignoring attempt to %1 of invalid path").arg(method).toUtf8().constData()))
            << method;
}

// A path handle names its sampler by pointer and serial: a later sampler at
// the same address is not its sampler.
TEST_F(PathScene, AHandleNeverReachesALaterSamplerAtItsAddress)
{
    // The handle is used here directly from C++, not through run(), so the document it works on
    // has to be set first.
    ScriptDocumentScope scope(&doc);
    redezozuvi_path earlier;
    earlier.set(sampler(2), 1);
    ASSERT_TRUE(earlier.valid);
    // Lowering the serial by one gives a handle with the right address and the wrong serial,
    // without depending on the allocator to reuse an address.
    earlier.serial = sampler(2)->getSerial() - 1; // a sampler made before at this address
    EXPECT_EQ(nullptr, earlier.path());
    Recording recording(true);
    // Were the pointer alone compared, these two calls would add a point to path 1 and change its
    // type. It must keep its single point and stay a line, with nothing recorded.
    earlier.addControlPoint_floatfloat(0, 0.4f, 0.4f);
    earlier.setType(0);
    EXPECT_EQ(1, sampler(2)->getPath(1)->getNumControlPoints());
    EXPECT_EQ(MSPT_LINE, sampler(2)->getPath(1)->getType());
    // The handle was valid when set, and setType() refreshed that cached flag when it found no
    // path.
    EXPECT_FALSE(earlier.valid);
    EXPECT_EQ(0, doc.getUndoStack()->count());
}

// A disc picture under sampler 1, traced all round from its seed points.
struct TracedScene : PathScene
{
    // Prepares sampler 1 for the tests below: saves and loads the picture, sizes the output, then
    // lets a script place the control points. The output size is set before the script asks for
    // seed points.
    void traceDisc()
    {
        QImage picture(64, 64, QImage::Format_ARGB32);
        // Pixels within 20 of (32, 30) are opaque black and the rest fully transparent, so the
        // alpha edge is a circle. On row 30, x = 52 is still inside (20 * 20 = 400) and x = 53 is
        // outside (441). The circle stays clear of the picture's borders.
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                picture.setPixel(x, y, (x - 32) * (x - 32) + (y - 30) * (y - 30) <= 20 * 20 ? qRgba(0, 0, 0, 255) : 0u);
        const QString file = folder.filePath("disc.png");
        ASSERT_TRUE(picture.save(file));
        // Covers the image, the output size and the script alike, so the tests start with no steps
        // from this setup.
        Recording off(false);
        ASSERT_NE(nullptr, doc.addImage(-1, QStringLiteral(R"({"file":"%1","scale":1,"opacity":1,"filter":0})").arg(file)));
        doc.sampler_setOutputWidth(sampler(1), 64);
        doc.sampler_setOutputHeight(sampler(1), 64);
        // Asking for path 0 makes it, as the sampler has none. The index i equals the number of
        // points so far, so the seeds are appended in their order. Type 3 is the one that becomes
        // a "loop" shape in the fixture, and the radius of 0.125 is an exact float, so it reads
        // back unchanged.
        ASSERT_TRUE(run(R"(
            vec2[]@ seeds = getSampler(1).getAlphaEdgePathSeedPoints();
            path p = getPath(1, 0);
            for (uint i = 0; i < seeds.length(); i++)
                p.addControlPoint(i, seeds[i]);
            p.setType(3);
            p.setRadius(0.125);
        )"));
    }
    // A member, because the directory is removed with its object: the picture has to stay on disk
    // for as long as the scene uses it.
    QTemporaryDir folder;
};

// Creating the fixture from a path must be recorded as a plain addFixture call with the points
// written out, so a redo does not depend on tracing the picture again.
TEST_F(TracedScene, CreateFixtureFromATracedPath)
{
    traceDisc();
    Recording recording(true);
    const std::string before = sceneText();
    ASSERT_TRUE(run(R"(
        fixture f = createFixture(getBody(1), getPath(1, 0));
        expect(f.valid && f.id == 1, 'a new fixture with a fresh ID');
    )"));
    expectNoFailures();
    const std::string after = sceneText();
    EXPECT_EQ(1, doc.getFixtureCount());

    // The expected text: the final points in the body's frame, reversed.
    std::vector<b2Vec2> points;
    sampler(1)->getPath(0)->getBodySpacePoints_final(doc.getBodyByID(1), points);
    // Makes sure that a real outline was traced; with few or no points the comparison below would
    // show little.
    ASSERT_GT(points.size(), 20u);
    std::reverse(points.begin(), points.end());
    QStringList xs, ys;
    for (const b2Vec2& p : points) {
        // The same float formatting as the scripts' texts, so that no difference comes from
        // rounding.
        xs << floatToScriptString(p.x);
        ys << floatToScriptString(p.y);
    }
    // The radius and the loop type come from the path as traceDisc() set it up; density 1 and
    // friction 0.2 are what createFixture gives a fixture itself.
    const QString json = QStringLiteral(R"({"density":1,"shapes":[{"radius":0.125,"type":"loop"}],"friction":0.2,)"
                                        R"("vertices":{"x":[%1],"y":[%2]}})")
                             .arg(xs.join(','), ys.join(','));
    // The document records the fixture's JSON as it reads it: the same values.
    const QString redo = QString::fromStdString(redoText(steps() - 1));
    const QString prefix = QStringLiteral("getBody(1).addFixture(1, '"), suffix = QStringLiteral("');");
    ASSERT_TRUE(redo.startsWith(prefix) && redo.endsWith(suffix)) << redo.toStdString();
    Json::Value expected, recorded;
    QString errors;
    ASSERT_TRUE(parseJsonText(json, expected, errors)) << errors.toStdString();
    // Cuts the JSON out from between the call's opening and its closing quote. Comparing parsed
    // values instead of text leaves the order of the keys out of the test.
    ASSERT_TRUE(parseJsonText(redo.mid(prefix.size(), redo.size() - prefix.size() - suffix.size()), recorded, errors));
    EXPECT_EQ(expected, recorded) << redo.toStdString();
    EXPECT_EQ("getFixture(1).delete();", undoText(steps() - 1));
    MetaFixture* fixture = doc.getFixtureByID(1);
    ASSERT_NE(nullptr, fixture);
    EXPECT_EQ(doc.getBodyByID(1), fixture->getBody());

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(before, sceneText());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(after, sceneText());
}

// The first maximum chosen for a path replaces none (recorded as 0):
// undoing it leaves no maximum, so the path keeps all its points and the
// scene is written as before; a script's maximum of 0 is none as well.
TEST_F(TracedScene, UndoingTheFirstMaximumLeavesNone)
{
    traceDisc();
    // The texture is renewed first and the paths marked dirty after it, so the trace is up to date
    // before its points are counted.
    sampler(1)->updateSkeletonTexture();
    sampler(1)->updateDirtyPaths();
    SamplerPath* path = sampler(1)->getPath(0);
    // Counts the final points afresh on each call, so it shows the effect of the maximum that
    // holds at that moment. No body is given, as only the number matters.
    const auto finalPoints = [&] {
        std::vector<b2Vec2> points;
        return path->getBodySpacePoints_final(nullptr, points);
    };
    const int all = finalPoints();
    // Well above the 8 set below, so the maximum really takes points away.
    ASSERT_GT(all, 12);
    Recording recording(true);
    const std::string before = sceneText();
    // Set through the document, a maximum is recorded, unlike a script's setMaxPoints(). The undo
    // text carries 0 for a path that had none.
    ASSERT_TRUE(doc.path_setMaxPoints(sampler(1), 0, 8));
    EXPECT_EQ("getPath(1,0).setMaxPoints(0);", undoText(steps() - 1));
    EXPECT_TRUE(path->isMaxPointsSpecified());
    EXPECT_EQ(8, finalPoints());

    ASSERT_TRUE(doc.undo());
    // The 0 in the undo text has to clear the mark. Kept as a real maximum it would leave the
    // path's count of points wrong and could change the written scene.
    EXPECT_FALSE(path->isMaxPointsSpecified());
    EXPECT_EQ(all, finalPoints());
    EXPECT_EQ(before, sceneText());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(8, finalPoints());

    // The redo has put the maximum of 8 back, so the script's 0 has something to remove.
    ASSERT_TRUE(run("getPath(1, 0).setMaxPoints(0);"));
    expectNoFailures();
    EXPECT_FALSE(path->isMaxPointsSpecified());
    EXPECT_EQ(all, finalPoints());
}

// The traced path itself is usable, so each refusal comes from the one operand that is wrong.
TEST_F(TracedScene, CreateFixtureRefusals)
{
    traceDisc();
    Recording recording(true);
    LogCapture log;
    // The first call has a deleted body and a good path. The other two have a good body, with an
    // index past the paths and then a path that was only declared.
    ASSERT_TRUE(run(R"(
        body gone = addBody(0, '{"type":"static"}');
        gone.delete();
        expect(!createFixture(gone, getPath(1, 0)).valid, 'no body');
        expect(!createFixture(getBody(1), getPath(1, 5)).valid, 'no path');
        path declared;
        expect(!createFixture(getBody(1), declared).valid, 'no sampler');
    )"));
    expectNoFailures();
    EXPECT_EQ(0, doc.getFixtureCount());
    EXPECT_TRUE(log.has("WARNING]: createFixture failed: invalid body"));
    // Both bad paths give the same message, so they are counted; looking for the text alone would
    // pass with one of them unreported.
    EXPECT_EQ(2, log.text().count("createFixture failed: invalid path"));
}

} // namespace
