// The sampler handle: the invalid handle, the setters' ranges, equal-value
// rules and texts, attaching and freeing, lookups and creation.

#include "recordedSteps.h"

#include "items/MetaSampler.h"
#include "support/LogCapture.h"

#include <QDir>

namespace {

// Body 1 at (1, 0) turned by π/2, sampler 1 free at (3, 0).
struct SamplerScene : RecordedStepsScene
{
    // The sampler is added with recording off so that the tests can count steps from zero:
    // InvalidHandle expects none at all, and AttachingAndFreeing reads its run as step 0.
    SamplerScene()
    {
        body(1, R"({"type":"static","position":{"x":1,"y":0},"angle":1.57079633})");
        Recording off(false);
        doc.addSampler(b2Vec2(3, 0));
    }
    // Looks the sampler up anew on each call instead of keeping a pointer, so after a deletion and
    // an undo it tells whether sampler 1 is back in the document.
    MetaSampler* sampler() { return doc.getSamplerByID(1); }
};

TEST_F(SamplerScene, InvalidHandle)
{
    // Taken before the script runs and compared afterwards, so that a change made without a
    // recorded step would show as well.
    const std::string before = sceneText();
    Recording recording(true);
    LogCapture log;
    // A failed lookup and a plain declaration must give equal handles. Their getters answer zeros,
    // and '(null)' for name and file, where a real sampler without a file answers an empty string.
    // The setters must neither stop the script nor touch sampler 1.
    ASSERT_TRUE(run(R"(
        sampler s = getSampler(0);
        sampler declared;
        expect(!s.valid && s.id == 0 && s.center.x == 0 && s.center.y == 0, 'zeros');
        expect(s == declared && !(s == getSampler(1)), 'identity');
        expect(s.getName() == '(null)' && s.getFile() == '(null)' && !s.isSelected() && !s.getBody().valid, 'name');
        expect(s.getCenter().x == 0 && s.getAngle() == 0 && s.getHeight() == 0 && s.getOpacity() == 0
               && s.getAlphaEdgeThreshold() == 0 && !s.getFlip() && s.getOutputWidth() == 0
               && s.getOutputHeight() == 0 && !s.getAutoUpdate() && !s.getUseColor(), 'getters');
        expect(s.getColorTint().a == 0, 'tint');
        aabb box = s.getAlphaEdgeAABB();
        expect(box.lx == 0 && box.ux == 0 && box.ly == 0 && box.uy == 0, 'box');
        expect(s.getAlphaEdgePathSeedPoints().length() == 0, 'seeds');
        s.setCenter(1, 1); s.setAngle(1); s.setHeight(2); s.setOutputWidth(3); s.setOutputHeight(3);
        s.setOpacity(0.5); s.setAlphaEdgeThreshold(0.1); s.setFlip(1); s.setColorTint(1, 2, 3, 4);
        s.setAutoUpdate(true); s.setUseColor(1); s.setBody(1); s.setFile('a.png'); s.setName('x');
        s.select(); s.delete(); s.writeToFile('never.png');
    )"));
    expectNoFailures();
    EXPECT_EQ(0, steps()); // the run recorded nothing: no step
    EXPECT_EQ(before, sceneText());
    EXPECT_TRUE(log.has("WARNING]: getSampler failed: 0"));
    EXPECT_FALSE(QFile::exists("never.png"));
}

// Each setter: the stored value and the recorded texts. The item keeps
// opacity and threshold in range and the tint's components within 8 bits,
// the document refuses output sizes outside 1 to 8192; equal values record
// nothing.
TEST_F(SamplerScene, SettersAndTheirTexts)
{
    // All rows act on the same sampler in turn, so each undo text holds what earlier rows left:
    // setOpacity(2) is undone to 0.25, set three rows of values before it was clamped to 1. Moving
    // or adding a row can change the texts after it. Tint components are scaled by 255 and cut:
    // 0.5 gives 127.5, stored as 127. A red of 1.01 is held at 255, equals the stored value and so
    // records nothing.
    const struct {
        const char* call;
        const char* check;
        const char* redo; // empty: nothing recorded
        const char* undo;
    } rows[] = {
        {"s.setCenter(1.5, -2);", "s.center.x == 1.5 && s.getCenter().y == -2", "getSampler(1).setCenter(1.5,-2);",
         "getSampler(1).setCenter(3,0);"},
        {"vec2 v; v.set(1.5, -2); s.setCenter(v);", "s.getCenter().x == 1.5", "", ""},
        {"s.setAngle(0.5);", "s.getAngle() == 0.5", "getSampler(1).setAngle(0.5);", "getSampler(1).setAngle(0);"},
        {"s.setAngle(0.5);", "s.getAngle() == 0.5", "", ""},
        {"s.setHeight(2);", "s.getHeight() == 2", "getSampler(1).setHeight(2);", "getSampler(1).setHeight(1);"},
        {"s.setOutputWidth(3);", "s.getOutputWidth() == 3", "getSampler(1).setOutputWidth(3);",
         "getSampler(1).setOutputWidth(256);"},
        {"s.setOutputWidth(0);", "s.getOutputWidth() == 3", "", ""},
        {"s.setOutputWidth(100000);", "s.getOutputWidth() == 3", "", ""},
        {"s.setOutputHeight(8192);", "s.getOutputHeight() == 8192", "getSampler(1).setOutputHeight(8192);",
         "getSampler(1).setOutputHeight(256);"},
        {"s.setOutputHeight(-1);", "s.getOutputHeight() == 8192", "", ""},
        {"s.setOpacity(0.25);", "s.getOpacity() == 0.25", "getSampler(1).setOpacity(0.25);",
         "getSampler(1).setOpacity(1);"},
        // Beyond 0 to 1: kept within by the item, as the readers keep them;
        // the command holds the value as given, and so counts as a change
        // on every call.
        {"s.setOpacity(2);", "s.getOpacity() == 1", "getSampler(1).setOpacity(2);", "getSampler(1).setOpacity(0.25);"},
        {"s.setOpacity(1);", "s.getOpacity() == 1", "", ""},
        {"s.setOpacity(-3);", "s.getOpacity() == 0", "getSampler(1).setOpacity(-3);", "getSampler(1).setOpacity(1);"},
        {"s.setAlphaEdgeThreshold(-1);", "s.getAlphaEdgeThreshold() == 0", "getSampler(1).setAlphaEdgeThreshold(-1);",
         "getSampler(1).setAlphaEdgeThreshold(0.5);"},
        {"s.setAlphaEdgeThreshold(1);", "s.getAlphaEdgeThreshold() == 1", "getSampler(1).setAlphaEdgeThreshold(1);",
         "getSampler(1).setAlphaEdgeThreshold(0);"},
        {"s.setAlphaEdgeThreshold(1.5);", "s.getAlphaEdgeThreshold() == 1",
         "getSampler(1).setAlphaEdgeThreshold(1.5);", "getSampler(1).setAlphaEdgeThreshold(1);"},
        {"s.setFlip(2);", "s.getFlip()", "getSampler(1).setFlip(2);", "getSampler(1).setFlip(0);"},
        {"s.setFlip(true);", "s.getFlip()", "", ""},
        {"s.setAutoUpdate(5);", "s.getAutoUpdate()", "getSampler(1).setAutoUpdate(5);",
         "getSampler(1).setAutoUpdate(0);"},
        {"s.setUseColor(true);", "s.getUseColor()", "getSampler(1).setUseColor(1);", "getSampler(1).setUseColor(0);"},
        {"s.setUseColor(false);", "!s.getUseColor()", "getSampler(1).setUseColor(0);", "getSampler(1).setUseColor(1);"},
        {"color c; c.set1(1, 0.5, 0, 1); s.setColorTint(c);",
         "s.getColorTint().r == 1 && s.getColorTint().g == 127 / 255.0f && s.getColorTint().b == 0",
         "getSampler(1).setColorTint(255,127,0,255);", "getSampler(1).setColorTint(255,255,255,255);"},
        // Each component kept within 0 to 255, as the readers keep it.
        {"s.setColorTint(300, 0, 0, 255);", "s.getColorTint().r == 1 && s.getColorTint().g == 0 && s.getColorTint().a == 1",
         "getSampler(1).setColorTint(255,0,0,255);", "getSampler(1).setColorTint(255,127,0,255);"},
        {"color c; c.set1(1, 0, 0, 1); c.r = 1.01; s.setColorTint(c);", "s.getColorTint().r == 1", "", ""},
        {"s.setColorTint(100, 100, 100, -5);", "s.getColorTint().b == 100 / 255.0f && s.getColorTint().a == 0",
         "getSampler(1).setColorTint(100,100,100,0);", "getSampler(1).setColorTint(255,0,0,255);"},
        {"color c; c.set1(0, 0, 0, 1); c.g = -0.5; c.b = 2; s.setColorTint(c);",
         "s.getColorTint().g == 0 && s.getColorTint().b == 1 && s.getColorTint().a == 1",
         "getSampler(1).setColorTint(0,0,255,255);", "getSampler(1).setColorTint(100,100,100,0);"},
        {"s.setName('grid');", "s.getName() == 'grid' && getSampler('gr.*') == s", "getSampler(1).setName('grid');",
         "getSampler(1).setName('sampler0');"},
        {"select(as());", "s.isSelected() && ss().length() == 1", "getSampler(1).select();",
         "getSampler(1).deselect();"},
    };
    Recording recording(true);
    // Lives across all the rows, because the warnings about refused sizes are looked for only
    // after the loop.
    LogCapture log;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        // The count before the run is also the index of the step the run may add: with 4 steps
        // present, the new one is step 4.
        const int before = steps();
        // The row's call is pasted in as whole statements, so it needs its own semicolon and may
        // declare variables; the check has to be a single expression. Both can use s.
        ASSERT_TRUE(run(QStringLiteral("sampler s = getSampler(1); %1 expect(%2, 'check');").arg(row.call, row.check)));
        expectNoFailures();
        // A call that changes nothing records no step.
        ASSERT_EQ(before + (*row.redo == 0 ? 0 : 1), steps());
        // No step was added, so there is nothing at index before whose texts could be read.
        if (*row.redo == 0)
            continue;
        EXPECT_EQ(row.redo, redoText(before));
        EXPECT_EQ(row.undo, undoText(before));
    }
    // These are the sizes refused in the rows, two as widths and one as a height; the warning
    // reads the same for both.
    for (const char* size : {"0", "100000", "-1"})
        EXPECT_TRUE(log.has(QStringLiteral("WARNING]: Ignoring invalid sampler output size: %1 (allowed 1 to 8192)")
                                .arg(size)
                                .toUtf8()
                                .constData()))
            << size;
}

// As for images: into the body's frame and back; the body's own ID.
TEST_F(SamplerScene, AttachingAndFreeing)
{
    {
        // The starting angle is set unrecorded, so that the script's run becomes step 0 and its
        // undo text holds only the setBody calls.
        Recording off(false);
        doc.sampler_setAngle(sampler(), 0.5f);
    }
    Recording recording(true);
    LogCapture log;
    // The sampler lies (2, 0) from the body; turning that back by π/2 gives (0, -2), and the angle
    // becomes 0.5 - 1.5708 = -1.0708. Setting the handle's id to 7 must not matter. Body 999 is
    // refused and leaves the sampler attached, while 0 frees it and restores the scene position.
    // The tolerance allows for float rounding on the way there and back.
    ASSERT_TRUE(run(R"(
        sampler s = getSampler(1);
        body b = getBody(1);
        b.id = 7;
        s.setBody(b);
        expect(s.getBody() == getBody(1), 'attached to the real body');
        expect(abs(s.center.x - 0) < 1e-5 && abs(s.center.y + 2) < 1e-5, 'centre in the body frame');
        expect(abs(s.getAngle() - (0.5 - 1.57079633)) < 1e-5, 'angle in the body frame');
        s.setBody(999);
        s.setBody(0);
        expect(!s.getBody().valid && abs(s.center.x - 3) < 1e-5 && abs(s.center.y) < 1e-5
               && abs(s.getAngle() - 0.5) < 1e-5, 'free again');
        body none;
        s.setBody(none);
    )"));
    expectNoFailures();
    EXPECT_EQ("getSampler(1).setBody(1);getSampler(1).setBody(0);", redoText(0));
    // The undo text runs backwards: freeing is undone first with setBody(1), then attaching with
    // setBody(0). That makes it equal to the redo text, and the two refused calls appear in
    // neither.
    EXPECT_EQ("getSampler(1).setBody(1);getSampler(1).setBody(0);", undoText(0));
    EXPECT_TRUE(log.has("WARNING]: Could not find body of id 999 to set for sampler."));
    EXPECT_TRUE(log.has("WARNING]: Invalid body passed to setBody (sampler id 1)"));
}

TEST_F(SamplerScene, LookupsCreationAndDeletion)
{
    QTemporaryDir folder;
    // Has to come before the run: the script's relative 'out/grid.png' is resolved against the
    // folder of the scene file, as the full path expected below shows.
    doc.setFilename(folder.filePath("scene.kelp"));
    Recording recording(true);
    LogCapture log;
    // IDs run 1, 2, 3: the failed addSampler uses none up, and asking for the taken ID 1 yields 3.
    // After the deletion two of the three samplers are left. The old handle still says valid, but
    // its getters answer as an invalid one's do, so the opacity reads 0 instead of 1.
    ASSERT_TRUE(run(R"(
        vec2 at; at.set(-1, 2);
        sampler made = addSampler(at);
        expect(made.valid && made.id == 2 && made.center.x == -1 && made.center.y == 2, 'made at the point');
        expect(made.getOutputWidth() == 256 && made.getOutputHeight() == 256 && made.getHeight() == 1
               && made.getOpacity() == 1 && made.getAngle() == 0 && !made.getFlip() && made.getFile() == '', 'defaults');
        made.setFile('out/grid.png');
        expect(!addSampler(3, 'x').valid, 'not JSON');
        sampler again = addSampler(1, '{"outputWidth":32}');
        expect(again.valid && again.id == 3 && again.getOutputWidth() == 32, 'a taken ID');
        expect(getAllSamplers().length() == 3 && getSamplers('.*').length() == 3, 'all');
        sampler kept = getSampler(1);
        kept.delete();
        expect(kept.valid && kept.getOpacity() == 0 && getAllSamplers().length() == 2, 'deleted');
    )"));
    expectNoFailures();
    EXPECT_EQ(folder.filePath("out/grid.png"), doc.getSamplerByID(2)->getFile());
    EXPECT_TRUE(log.has("WARNING]: addSampler failed"));
    // The whole run is one step, so a single undo takes back both additions and the deletion,
    // leaving just sampler 1. The file of sampler 2 therefore has to be read before this.
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(1, doc.getSamplerCount());
    EXPECT_NE(nullptr, sampler());
}

} // namespace
