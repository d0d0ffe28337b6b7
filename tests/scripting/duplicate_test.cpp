// duplicate: copies of every kind, bodies with and without their joints,
// the result arrays, the selection, and undo.

#include "handleScene.h"

#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "support/LogCapture.h"

namespace {

// The only placeholder, %1, takes the fixture's name, so the fixtures built from this text differ
// in name alone: a unit square with its corner at the body's origin, density 1 and one polygon
// shape.
const char* const s_square = R"({"name":"%1","density":1,"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]})";

// Bodies 1 "b" (two fixtures, an image) at (1, 2) and 2 "c" at (5, 0),
// joined by revolute joint 1; bodies 3 and 4 joined by weld joint 2; body 5
// alone; a free image 2, samplers 1 (on body 1) and 2, object 1. Body 5 is
// selected.
struct DuplicateScene : ::testing::Test, HandleHost
{
    // Bodies come first because the fixtures, joints, attached image and attached sampler refer to
    // them by pointer or ID. The IDs given here matter to the tests: each kind's next ID is one
    // past its highest, so the first copied body is 6 and the first copied joint or image is 3.
    DuplicateScene()
    {
        Recording off(false);
        // Position and angle are both nonzero, so a copy left at the default placement would fail
        // the comparison with its source.
        MetaBody* b = body(1, R"({"type":"dynamic","name":"b","position":{"x":1,"y":2},"angle":0.5})");
        body(2, R"({"type":"dynamic","name":"c","position":{"x":5,"y":0}})");
        body(3, R"({"type":"dynamic","name":"d","position":{"x":-3,"y":0}})");
        body(4, R"({"type":"dynamic","name":"e","position":{"x":-5,"y":0}})");
        body(5, R"({"type":"static","name":"f","position":{"x":0,"y":-5}})");
        fixture(b, 1, QString::fromUtf8(s_square).arg("one"));
        fixture(b, 2, QString::fromUtf8(s_square).arg("two"));
        doc.addJoint(1, R"({"type":"revolute","name":"pin","bodyA":1,"bodyB":2})");
        // Bodies 3 and 4 have no other joint. Copying both exercises a joint with two copied ends,
        // while copying body 1 without body 2 exercises one with a single copied end.
        doc.addJoint(2, R"({"type":"weld","name":"glue","bodyA":3,"bodyB":4})");
        doc.addImage(1, R"({"name":"picture","body":1,"center":{"x":0.5,"y":0.5}})");
        doc.addImage(2, R"({"name":"backdrop","center":{"x":9,"y":9}})");
        doc.addSampler(1, R"({"name":"grid","body":1})");
        doc.addSampler(2, R"({"name":"free"})");
        doc.addObject(1, R"({"name":"crate","position":{"x":2,"y":2}})");
        // Body 5 is selected because a duplicate that selected its copies or cleared the selection
        // would then show up in the tests.
        ItemSet<MetaItem> selected{doc.getBodyByID(5)};
        doc.selectItems(selected, ST_REPLACE, MetaItem::MIT_BODY);
    }

    // The joints between the two bodies, either way round.
    int jointsBetween(MetaBody* a, MetaBody* b)
    {
        // Each joint's condition is a bool added as 0 or 1, so a joint counts once whichever end
        // is body A.
        int n = 0;
        for (int i = 0; i < doc.getJointCount(); i++) {
            MetaJoint* j = doc.getJointN(i);
            n += (j->getBodyA() == a && j->getBodyB() == b) || (j->getBodyA() == b && j->getBodyB() == a);
        }
        return n;
    }
};

// Copies body 1 twice, first with its joints by default, then with false as the second argument.
// Body 2 isn't copied, so the copied pin must run from the new body to the original body 2.
TEST_F(DuplicateScene, BodyWithFixturesImageAndJoints)
{
    Recording recording(true);
    ASSERT_TRUE(run(R"(
        body b = getBody(1);
        body copy = duplicate(b);
        expect(copy.valid && copy.id == 6, 'a new body: ' + copy.id);
        expect(copy.getName() == 'b' && copy.pos.x == b.pos.x && copy.pos.y == b.pos.y && copy.angle == b.angle,
               'named and placed as its source');
        expect(copy.getFixtures().length() == 2 && copy.getImages().length() == 1 && copy.getSamplers().length() == 1,
               'with its fixtures, image and sampler');
        expect(copy.getJoints().length() == 1 && copy.getJoints(getBody(2)).length() == 1, 'joined to c');
        expect(!copy.isSelected() && getBody(5).isSelected(), 'the selection stays');
        body alone = duplicate(b, false);
        expect(alone.valid && alone.id == 7 && alone.getFixtures().length() == 2 && alone.getImages().length() == 1,
               'fixtures and image without joints');
        expect(alone.getJoints().length() == 0, 'no joint');
    )"));
    expectNoFailures();
    MetaBody* copy = doc.getBodyByID(6);
    ASSERT_TRUE(copy);
    EXPECT_EQ(1, jointsBetween(copy, doc.getBodyByID(2)));
    // Joints 1 and 2 exist already, so the pin's copy is 3; the copy made without joints takes no
    // joint ID.
    EXPECT_EQ(e_revoluteJoint, doc.getJointByID(3)->getB2Joint()->GetType());
    ItemSet<MetaItem> images;
    doc.getMetaImagesForBody(copy, images);
    ASSERT_EQ(1u, images.size());
    EXPECT_EQ("picture", doc.getNameOfImage(static_cast<MetaImage*>(*images.begin())).toStdString());
    // Two original fixtures plus two on each of the two copies of body 1.
    EXPECT_EQ(6, doc.getFixtureCount());
}

// The input runs 4, 3, 1, out of ID order, so results sorted by ID would fail the
// element-by-element comparison.
TEST_F(DuplicateScene, BodiesWithAndWithoutJoints)
{
    Recording recording(true);
    ASSERT_TRUE(run(R"(
        body[] pair = {getBody(4), getBody(3), getBody(1)};
        body[] copies = duplicate(pair);
        expect(copies.length() == 3, 'one element per input element');
        for (uint i = 0; i < 3; i++)
            expect(copies[i].valid && copies[i].getName() == pair[i].getName() && copies[i].pos.x == pair[i].pos.x,
                   'element ' + i + ' copies the input element');
        expect(copies[0].getJoints(copies[1]).length() == 1, 'the weld joins the two copies');
        expect(copies[2].getJoints(getBody(2)).length() == 1, 'the pin goes from the copy to the body not copied');
        body[] bare = duplicate(pair, false);
        expect(bare.length() == 3 && bare[0].getJoints().length() == 0 && bare[1].getJoints().length() == 0
               && bare[2].getJoints().length() == 0, 'no joint, not even between two copies');
    )"));
    expectNoFailures();
    // The first call adds one weld and one pin to the original two; the call with false adds none.
    // The weld is copied once although both of its bodies are in the array.
    EXPECT_EQ(2 + 2, doc.getJointCount());
}

// The result keeps the input's length, but valid copies are packed at the front and invalid
// handles fill the rest. With {gone, fixture 1} the copy of fixture 1 lands at index 0, so indexes
// pair up with the input only when every handle is valid and distinct.
TEST_F(DuplicateScene, RepeatedAndInvalidHandles)
{
    Recording recording(true);
    // Must exist before the script runs, since the check at the end relies on what is logged
    // during it.
    LogCapture log;
    ASSERT_TRUE(run(R"(
        body[] twice = {getBody(5), getBody(5)};
        body[] copies = duplicate(twice);
        expect(copies.length() == 2 && copies[0].valid && !copies[1].valid && copies[1].id == 0, 'one copy');
        fixture gone = getFixture(2);
        gone.delete();
        fixture[] fixtures = {gone, getFixture(1)};
        fixture[] fixtureCopies = duplicate(fixtures);
        expect(fixtureCopies.length() == 2 && fixtureCopies[0].valid && !fixtureCopies[1].valid, 'copy first');
        expect(fixtureCopies[0].getBody() == getBody(1) && fixtureCopies[0].getName() == 'one', 'on its body');
        body none;
        expect(!duplicate(none).valid && !duplicate(none, true).valid, 'an invalid handle copies nothing');
        body[] empty;
        expect(duplicate(empty).length() == 0, 'empty');
    )"));
    expectNoFailures();
    EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
}

// The expected IDs depend on the order of the calls: the image array makes 3 and 4, so the later
// single copy is 5, and the samplers go the same way. A joint copied by itself keeps both original
// bodies, unlike one copied along with a body.
TEST_F(DuplicateScene, EveryOtherKind)
{
    Recording recording(true);
    ASSERT_TRUE(run(R"(
        joint j = duplicate(getJoint(1));
        expect(j.valid && j.id == 3 && j.getName() == 'pin' && j.getBodyA() == getBody(1) && j.getBodyB() == getBody(2),
               'joint between the same bodies');
        image[] images = {getImage(2), getImage(1)};
        image[] imageCopies = duplicate(images);
        expect(imageCopies.length() == 2 && imageCopies[0].getName() == 'backdrop' && !imageCopies[0].getBody().valid
               && imageCopies[0].center.x == 9, 'a free image stays free');
        expect(imageCopies[1].getBody() == getBody(1) && imageCopies[1].center.x == getImage(1).center.x,
               'an attached image on its body');
        sampler[] samplers = {getSampler(1), getSampler(2)};
        sampler[] samplerCopies = duplicate(samplers);
        expect(samplerCopies.length() == 2 && samplerCopies[0].getBody() == getBody(1)
               && samplerCopies[1].getName() == 'free' && samplerCopies[1].id == 4, 'samplers');
        expect(duplicate(getSampler(2)).id == 5, 'one sampler');
        object[] objects = {getObject(1)};
        object[] objectCopies = duplicate(objects);
        expect(objectCopies.length() == 1 && objectCopies[0].valid && objectCopies[0].id == 2
               && objectCopies[0].getName() == 'crate', 'objects');
        expect(duplicate(getObject(1)).id == 3 && duplicate(getImage(2)).id == 5 && duplicate(getFixture(2)).valid,
               'single forms');
        expect(getSelectedBodies().length() == 1 && getSelectedImages().length() == 0, 'nothing selected');
    )"));
    expectNoFailures();
}

// The copies come back out with one undo, with their IDs on redo.
TEST_F(DuplicateScene, UndoRemovesEveryCopy)
{
    Recording recording(true);
    // An edit builds what is queued before it: the scene as it stands.
    doc.reconstructB2Fixtures();
    // Taken after the queued fixtures are built, otherwise that building would count as a
    // difference once the copies are undone.
    const std::string before = sceneText();
    ASSERT_TRUE(run(R"(
        duplicate(getAllBodies());
        duplicate(getAllImages());
        duplicate(getAllSamplers());
        duplicate(getAllObjects());
        duplicate(getAllJoints());
        duplicate(getAllFixtures());
    )"));
    const std::string after = sceneText();
    // The bodies bring their joints, body 1's image and sampler.
    EXPECT_EQ(10, doc.getBodyCount());
    // Every getAll call also returns copies made by the calls before it. Two joints become 4 with
    // the bodies, then 8 when all joints are copied.
    EXPECT_EQ(8, doc.getJointCount());
    // Two images become 3 when body 1 brings its own, then 6.
    EXPECT_EQ(6, doc.getImageCount());
    EXPECT_EQ(6, doc.getSamplerCount());
    EXPECT_EQ(2, doc.getObjectCount());
    // Body 1's two fixtures become 4 with its copy, then 8.
    EXPECT_EQ(8, doc.getFixtureCount());
    // One step has to take back all six duplicate calls, as they ran in a single script.
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(before, sceneText());
    ASSERT_TRUE(doc.redo());
    // Builds any fixtures still queued after the redo, so that the text describes a built scene.
    doc.reconstructB2Fixtures();
    EXPECT_EQ(after, sceneText());
}

} // namespace
