// The image handle: the invalid and the stale handle, attaching and freeing,
// the setters' rules and texts, file names, lookups and creation.

#include "recordedSteps.h"

#include "items/MetaImage.h"
#include "support/LogCapture.h"

#include <QDir>

#include <cmath>

namespace {

// The name read through a handle whose image has been deleted. A handle that had no image to begin
// with gives '(null)' instead, as the first test below expects.
const char* const s_invalidItem = "*** INVALID ITEM *** (did you use an uninitialized variable?)";

// Body 1 at (1, 0), body 2 at (1, 0) turned by π/2, image 1 free at (3, 0).
struct ImageScene : RecordedStepsScene
{
    // Both bodies stand at the same point, so the image is (2, 0) away from either, and only the
    // turn of body 2 makes the attached values differ. The guard keeps the image's creation off
    // the undo stack, so that the tests count their own steps only.
    ImageScene()
    {
        body(1, R"({"type":"static","position":{"x":1,"y":0}})");
        body(2, R"({"type":"static","position":{"x":1,"y":0},"angle":1.57079633})");
        Recording off(false);
        doc.addImage(QStringLiteral("/pictures/pic.png"), b2Vec2(3, 0));
    }
    // Looks the image up by ID on each call instead of keeping a pointer, because some tests
    // delete the image and bring it back by undo. Null while it is deleted.
    MetaImage* image() { return doc.getImageByID(1); }
};

// ID 0 finds no image, and the handle it returns equals one that was only declared. Getters then
// give zeros or '(null)', and setters do nothing. Recording is on and body 1 exists, so a setter
// that did act would show up as an undo step or as a change in the scene's text.
TEST_F(ImageScene, InvalidHandle)
{
    const std::string before = sceneText();
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run(R"(
        image i = getImage(0);
        image declared;
        expect(!i.valid && i.id == 0 && i.center.x == 0 && i.center.y == 0, 'zeros');
        expect(i == declared && !(i == getImage(1)), 'identity');
        expect(i.getName() == '(null)' && i.getFile() == '(null)' && !i.isSelected(), 'name, file, selection');
        expect(i.getCenter().x == 0 && i.getAngle() == 0 && i.getScale() == 0 && i.getHeight() == 0
               && i.getAspectScale() == 0 && i.getOpacity() == 0 && !i.getFlip() && i.getFilter() == 0
               && i.getRenderOrder() == 0 && i.getPixelWidth() == 0 && i.getPixelHeight() == 0, 'getters');
        color c = i.getColorTint();
        expect(c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0, 'tint');
        expect(!i.getBody().valid, 'body');
        i.setCenter(1, 1); i.setAngle(1); i.setScale(2); i.setHeight(2); i.setAspectScale(2); i.setOpacity(0.1);
        i.setFlip(1); i.setFlip(true); i.setFilter(0); i.setRenderOrder(3); i.setColorTint(1, 2, 3, 4);
        i.setBody(1); i.setBody(getBody(1)); i.setFile('x.png'); i.setName('x'); i.select(); i.delete();
        i.setCustomInt('n', 1);
    )"));
    expectNoFailures();
    EXPECT_EQ(0, steps()); // the run recorded nothing: no step
    EXPECT_EQ(before, sceneText());
    EXPECT_TRUE(log.has("WARNING]: getImage failed: 0"));
}

// The copy is taken before the deletion, which goes through the other handle. Its valid and id are
// cached and keep their values, while the getters look for the image and fall back to defaults. A
// new lookup of ID 1 fails and logs a warning.
TEST_F(ImageScene, StaleHandleAfterDeleteAndUndo)
{
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run(QStringLiteral(R"(
        image i = getImage(1);
        image copy = i;
        i.select();
        i.delete();
        expect(copy.valid && copy.id == 1, 'the cache keeps reading as before');
        expect(copy.getScale() == 0 && copy.getFile() == '(null)' && copy.getName() == '%1', 'defaults');
        copy.setAngle(2);
        expect(!getImage(1).valid && getAllImages().length() == 0, 'gone');
    )").arg(s_invalidItem)));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: getImage failed: 1"));
    EXPECT_EQ(nullptr, image());
    // One undo takes back the script's whole step, the selection and the deletion together. The
    // angle is still 0 afterwards, which shows that setting it through the stale copy left no
    // trace.
    ASSERT_TRUE(doc.undo());
    ASSERT_NE(nullptr, image());
    EXPECT_EQ(b2Vec2(3, 0), image()->getCenter());
    EXPECT_EQ(QStringLiteral("/pictures/pic.png"), image()->getFile());
    EXPECT_EQ(0, image()->getAngle());
}

// Attaching converts the stored centre and angle into the body's frame,
// freeing converts back; the body's own ID is used, never a cached one.
TEST_F(ImageScene, AttachingAndFreeing)
{
    // Expected values for an image at (3, 0) with angle 0. Its offset from either body is (2, 0).
    // Body 1 is not turned, so that is also the local centre. Body 2 is turned by π/2, so the
    // offset turns back by as much, to (0, -2), and the angle becomes 0 - π/2. The last row
    // overwrites the handle's id with 1, yet the image must go to body 2.
    const struct {
        const char* attach;
        b2Vec2 attached;
        float angle;
        const char* redo;
    } rows[] = {
        {"i.setBody(1);", b2Vec2(2, 0), 0, "getImage(1).setBody(1);"},
        {"i.setBody(getBody(1));", b2Vec2(2, 0), 0, "getImage(1).setBody(1);"},
        {"body b = getBody(2); b.id = 1; i.setBody(b);", b2Vec2(0, -2), -1.57079633f, "getImage(1).setBody(2);"},
    };
    Recording recording(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attach);
        // The count before the run is also the index of the step the run will add. It is taken
        // anew for each row, because freeing the image below adds a step too.
        const int before = steps();
        // The center field is a cached copy and getCenter() reads the item. Their being equal
        // shows that setBody refreshes the handle it is called on.
        ASSERT_TRUE(run(QStringLiteral("image i = getImage(1); %1 expect(i.center.x == i.getCenter().x, 'refreshed');")
                            .arg(row.attach)));
        expectNoFailures();
        ASSERT_NE(nullptr, image()->getBody());
        // Compared with a tolerance, since turning by a rounded π/2 does not give exact results.
        EXPECT_NEAR(row.attached.x, image()->getCenter().x, 1e-5);
        EXPECT_NEAR(row.attached.y, image()->getCenter().y, 1e-5);
        EXPECT_NEAR(row.angle, image()->getAngle(), 1e-6);
        EXPECT_EQ(row.redo, redoText(before));
        EXPECT_EQ("getImage(1).setBody(0);", undoText(before));

        // Freeing must return the image to where it was: for body 2, (0, -2) turned by π/2 is (2,
        // 0), and adding the body's position gives (3, 0). It also leaves the image free for the
        // next row, whose expected undo text is setBody(0).
        ASSERT_TRUE(run("getImage(1).setBody(0);"));
        EXPECT_EQ(nullptr, image()->getBody());
        EXPECT_NEAR(3, image()->getCenter().x, 1e-5);
        EXPECT_NEAR(0, image()->getCenter().y, 1e-5);
        EXPECT_NEAR(0, image()->getAngle(), 1e-6);
    }
}

// Three ways to name no usable body: an ID that does not exist, the handle of a deleted body, and
// a handle that was only declared. The first has its own warning; the other two share one, hence
// the count of two. The centre is compared exactly, because an image that was not attached goes
// through no conversion.
TEST_F(ImageScene, AttachingFailures)
{
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run(R"(
        image i = getImage(1);
        i.setBody(999);
        body gone = getBody(1);
        gone.delete();
        i.setBody(gone);
        body never;
        i.setBody(never);
        expect(!i.getBody().valid, 'still free');
    )"));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: Could not find body of id 999 to set for image."));
    EXPECT_EQ(2, log.text().count("Invalid body passed to setBody (image id 1)"));
    EXPECT_EQ(b2Vec2(3, 0), image()->getCenter());
}

// Each setter: the stored value and the recorded texts; values the item
// keeps in range are recorded as given, equal values record nothing.
TEST_F(ImageScene, SettersAndTheirTexts)
{
    // The rows run in order on one image, and each undo text gives the value the earlier rows
    // left, so adding or moving a row changes what the later ones expect. Opacity shows it: the
    // first setOpacity(2) undoes to the initial 0.5, the second to 1, the value kept by the item,
    // and setOpacity(1) then changes nothing. Tint components, by contrast, are brought into range
    // before they are recorded, so 300 appears as 255. A component of 0.5 becomes 127, as 127.5
    // loses its fraction.
    const struct {
        const char* call;
        // A script expression evaluated in the same run, right after the call and on the same
        // handle, so cached fields such as center are covered too.
        const char* check;
        const char* redo; // empty: nothing recorded
        // Names the method the command records, which may not be the one called: setHeight is
        // recorded as setScale.
        const char* undo;
    } rows[] = {
        {"i.setCenter(1.5, -2);", "i.center.x == 1.5 && i.getCenter().y == -2", "getImage(1).setCenter(1.5,-2);",
         "getImage(1).setCenter(3,0);"},
        {"vec2 v; v.set(1.5, -2); i.setCenter(v);", "i.getCenter().x == 1.5", "", ""},
        {"i.setAngle(1.5);", "i.getAngle() == 1.5", "getImage(1).setAngle(1.5);", "getImage(1).setAngle(0);"},
        {"i.setAngle(1.5);", "i.getAngle() == 1.5", "", ""},
        {"i.setHeight(2);", "i.getHeight() == 2 && i.getScale() == 2", "getImage(1).setScale(2);",
         "getImage(1).setScale(1);"},
        {"i.setAspectScale(0.5);", "i.getAspectScale() == 0.5", "getImage(1).setAspectScale(0.5);",
         "getImage(1).setAspectScale(1);"},
        // Beyond 0 to 1: kept within by the item, as the readers keep it; the
        // command holds the value as given, and so counts as a change on
        // every call.
        {"i.setOpacity(2);", "i.getOpacity() == 1", "getImage(1).setOpacity(2);", "getImage(1).setOpacity(0.5);"},
        {"i.setOpacity(2);", "i.getOpacity() == 1", "getImage(1).setOpacity(2);", "getImage(1).setOpacity(1);"},
        {"i.setOpacity(1);", "i.getOpacity() == 1", "", ""},
        {"i.setOpacity(-0.5);", "i.getOpacity() == 0", "getImage(1).setOpacity(-0.5);", "getImage(1).setOpacity(1);"},
        {"i.setFlip(2);", "i.getFlip()", "getImage(1).setFlip(2);", "getImage(1).setFlip(0);"},
        {"i.setFlip(true);", "i.getFlip()", "", ""},
        {"i.setFlip(false);", "!i.getFlip()", "getImage(1).setFlip(0);", "getImage(1).setFlip(1);"},
        {"i.setFilter(7);", "i.getFilter() == 7", "getImage(1).setFilter(7);", "getImage(1).setFilter(1);"},
        {"i.setRenderOrder(-3);", "i.getRenderOrder() == -3", "getImage(1).setRenderOrder(-3);",
         "getImage(1).setRenderOrder(0);"},
        {"color c; c.set1(1, 0.5, 0, 1); i.setColorTint(c);",
         "i.getColorTint().g == 127 / 255.0f && i.getColorTint().r == 1", "getImage(1).setColorTint(255,127,0,255);",
         "getImage(1).setColorTint(255,255,255,255);"},
        // Each component kept within 0 to 255, as the readers keep it.
        {"i.setColorTint(300, 100, 50, 128);",
         "i.getColorTint().r == 1 && i.getColorTint().g == 100 / 255.0f && i.getColorTint().a == 128 / 255.0f",
         "getImage(1).setColorTint(255,100,50,128);", "getImage(1).setColorTint(255,127,0,255);"},
        {"i.setColorTint(100, 100, 100, -5);", "i.getColorTint().r == 100 / 255.0f && i.getColorTint().a == 0",
         "getImage(1).setColorTint(100,100,100,0);", "getImage(1).setColorTint(255,100,50,128);"},
        {"i.setColorTint(-1, 256, 100, 0);", "i.getColorTint().r == 0 && i.getColorTint().g == 1",
         "getImage(1).setColorTint(0,255,100,0);", "getImage(1).setColorTint(100,100,100,0);"},
        {"i.setName('backdrop');", "i.getName() == 'backdrop'", "getImage(1).setName('backdrop');",
         "getImage(1).setName('image0');"},
        {"i.select();", "i.isSelected() && si().length() == 1", "getImage(1).select();", "getImage(1).deselect();"},
        {"i.select();", "i.isSelected()", "", ""},
        {"deselect(ai());", "!i.isSelected()", "getImage(1).deselect();", "getImage(1).select();"},
    };
    Recording recording(true);
    LogCapture log;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        const int before = steps();
        // Each row gets a new handle, while the image and its values carry over from the row
        // before.
        ASSERT_TRUE(run(QStringLiteral("image i = getImage(1); %1 expect(%2, 'check');").arg(row.call, row.check)));
        expectNoFailures();
        // A call that changes nothing records no step.
        ASSERT_EQ(before + (*row.redo == 0 ? 0 : 1), steps());
        // With no step added there is nothing at this index, so the texts can't be compared.
        if (*row.redo == 0)
            continue;
        EXPECT_EQ(row.redo, redoText(before));
        EXPECT_EQ(row.undo, undoText(before));
    }
    // Tint components out of range are adjusted without this message being logged.
    EXPECT_FALSE(log.has("Ignoring invalid color"));
}

// A relative name given by a script belongs to the scene's folder (the
// working folder while untitled); an absolute one is kept.
TEST_F(ImageScene, FileNames)
{
    // Stands for the scene's folder in the second half of the test. Qt removes the directory when
    // this object is destroyed.
    QTemporaryDir folder;
    Recording recording(true);
    LogCapture log;
    // The document has no file name yet, so the relative name is resolved against the working
    // folder. The new image gets ID 2, after the fixture's image 1, and its pixel width is 0 as no
    // picture has been loaded.
    ASSERT_TRUE(run(R"(
        vec2 origin;
        image i = addImage('art/a.png', origin);
        expect(i.valid && i.id == 2 && i.getPixelWidth() == 0, 'made, not loaded yet');
        expect(!addImage('', origin).valid, 'an empty name makes nothing');
    )"));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: Ignoring addImage (empty file name given)"));
    EXPECT_EQ(QDir::current().filePath("art/a.png"), doc.getImageByID(2)->getFile());

    // From here on relative names are resolved against the temporary folder. Image 2 was made
    // earlier.
    doc.setFilename(folder.filePath("scene.kelp"));
    ASSERT_TRUE(run("vec2 origin; addImage('../b.png', origin); getImage(1).setFile('c.png');"));
    // The path is stored in its shortest form: with the scene in /tmp/x, '../b.png' becomes
    // /tmp/b.png.
    EXPECT_EQ(QDir::cleanPath(folder.path() + "/../b.png"), doc.getImageByID(3)->getFile());
    EXPECT_EQ(folder.filePath("c.png"), image()->getFile());
    // The recorded text holds the full path and not the 'c.png' the script gave.
    const std::string setFile = QStringLiteral("getImage(1).setFile('%1');").arg(folder.filePath("c.png")).toStdString();
    // This step also holds the addImage call that ran first, its text merged in front, so only the
    // end is compared. The std::min keeps the unsigned subtraction from wrapping around when the
    // text is shorter than expected; substr then starts at 0 and the comparison fails normally.
    const std::string redo = redoText(steps() - 1);
    EXPECT_EQ(setFile, redo.substr(redo.size() - std::min(redo.size(), setFile.size())));

    // The same name again records nothing.
    const int before = steps();
    // The image got this name as 'c.png' and is now given the full path. Both lead to the same
    // stored name, so the call counts as no change.
    ASSERT_TRUE(run(QStringLiteral("getImage(1).setFile('%1'); expect(getImage(1).getFile() == '%1', 'file');")
                        .arg(folder.filePath("c.png"))));
    expectNoFailures();
    EXPECT_EQ(before, steps());
}

TEST_F(ImageScene, LookupsAndCreation)
{
    {
        // The block ends this guard before the recording one below begins, so the preparation adds
        // no undo step.
        Recording off(false);
        doc.addImage(QStringLiteral("/pictures/two.png"), b2Vec2(0, 0));
        doc.addImage(QStringLiteral("/pictures/three.png"), b2Vec2(0, 0));
        // The names are chosen to mislead a loose lookup. 'image1' belongs to the lower ID and
        // also contains 'image', yet getImage('image') must return ID 2. The pattern 'image.*'
        // matches both of them but not 'sky', and 'imag' matches none as a whole.
        doc.setNameOfImage(doc.getImageByID(1), "image1");
        doc.setNameOfImage(doc.getImageByID(2), "image");
        doc.setNameOfImage(doc.getImageByID(3), "sky");
        ItemSet<MetaItem> selected{doc.getImageByID(3)};
        doc.selectItems(selected, ST_REPLACE, MetaItem::MIT_IMAGE);
    }
    Recording recording(true);
    LogCapture log;
    // Two failures are mixed in: text that is not JSON gives an invalid handle, while an ID
    // already in use only leads to another one. ID 3 is taken here, so the new image gets 4.
    ASSERT_TRUE(run(R"(
        expect(getImage('image').id == 2, 'a whole name');
        expect(getImages('image.*').length() == 2 && getImages('nothing').length() == 0, 'getImages');
        expect(!getImage('imag').valid, 'a part of a name finds nothing');
        image[] all = getAllImages();
        expect(all.length() == 3 && ai().length() == 3, 'all');
        expect(getSelectedImages().length() == 1 && si()[0] == getImage(3), 'selected');
        image sky = getImage('sky');
        for (uint k = 0; k < all.length(); k++)
            if (all[k].id == 3) expect(all[k] == sky && sky == getImage(3), 'handles of one image are equal');
        expect(!addImage(5, '{').valid, 'not JSON');
        image made = addImage(3, '{"file":"/p/q.png","scale":2,"name":"made"}');
        expect(made.valid && made.id == 4 && made.getScale() == 2 && made.getName() == 'made', 'a taken ID');
    )"));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: getImage failed: imag"));
    EXPECT_TRUE(log.has("WARNING]: addImage failed"));
    EXPECT_TRUE(log.has("WARNING]: Image id 3 is already in use, using id 4"));
    // The undo text names the ID actually given, 4, and not the requested 3; otherwise undoing
    // would delete the older image. It is also the step's entire undo text, so the failed addImage
    // recorded nothing.
    EXPECT_EQ("getImage(4).delete();", undoText(steps() - 1));
}

// Image 1 is in the array twice. Selecting counts it once, giving two selected images. Deleting
// meets it a second time when it is already gone, and must pass over it and still reach image 2.
TEST_F(ImageScene, ArraysSelectAndDelete)
{
    {
        Recording off(false);
        doc.addImage(QStringLiteral("/pictures/two.png"), b2Vec2(0, 0));
    }
    Recording recording(true);
    ASSERT_TRUE(run(R"(
        image[] two = { getImage(1), getImage(1), getImage(2) };
        select(two);
        expect(getSelectedImages().length() == 2, 'each once');
        delete(two);
        expect(getAllImages().length() == 0, 'deleted, the second element finding nothing');
    )"));
    expectNoFailures();
    EXPECT_EQ(0, doc.getImageCount());
    // One undo reverts the whole script. Both images return, but unselected, because the selection
    // was part of the same step and nothing was selected before it.
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(2, doc.getImageCount());
    EXPECT_EQ(0, doc.getSelectedImageCount());
}

} // namespace
