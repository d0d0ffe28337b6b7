/*
 * Covers pasting into an EditorDocument: a Json clipboard value, made by a copy method or parsed
 * from literal text, is handed to the matching apply method, and the tests then look at item
 * counts, owning bodies, selection and the undo stack. Fixtures, images and samplers get their
 * target bodies from the selection at paste time, not from the clipboard, so the tests set that
 * selection between copy and paste. Objects ignore the selection, and joints and images that
 * travel with bodies find theirs by copy index. The last tests feed in values of the wrong shape,
 * type or depth, which must be refused or pasted with defaults but must not throw.
 */
#include "clipboardSupport.h"

#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace {

// Three triangle bodies (IDs 1 to 3), none selected.
struct PasteScene : ::testing::Test
{
    // Members are built in this order and destroyed in reverse, so the backup folder and the
    // recording setting are in place before doc exists and outlive it.
    BackupsInTemporaryFolder backups;
    Recording recording{true};
    EditorDocument doc;
    // The initialisers from here on use doc, so they must stay below it. Adding the bodies may
    // already have put steps on the stack, which is why the tests compare with a count taken
    // earlier instead of with zero.
    QUndoStack* stack = doc.getUndoStack();
    // The order of the three calls gives the bodies their IDs; tests below write "body":1 or
    // "bodyA":1 in JSON text and mean b1.
    MetaBody* b1 = triangleBody(doc, "one", 0);
    MetaBody* b2 = triangleBody(doc, "two", 3);
    MetaBody* b3 = triangleBody(doc, "three", 6);

    // The returned number is the answer; the set is there because the call also fills one, and it
    // is dropped.
    int fixturesOn(MetaBody* body)
    {
        ItemSet<MetaItem> out;
        return doc.getMetaFixturesForBody(body, out);
    }
    int imagesOn(MetaBody* body)
    {
        ItemSet<MetaItem> out;
        return doc.getMetaImagesForBody(body, out);
    }
};

TEST_F(PasteScene, TwoFixturesGoOntoEachOfThreeSelectedBodiesAndNoneWithoutSelection)
{
    ItemSet<MetaItem> copied;
    // This call both checks that b1 has one fixture and puts it into copied; the next line adds a
    // second, so the clipboard carries two.
    ASSERT_EQ(1, doc.getMetaFixturesForBody(b1, copied));
    copied.insert(doc.body_addFixture(b1, -1, polygonJson({{0, 0}, {2, 0}, {0, 2}})));
    Json::Value value;
    doc.createClipboardValueForCopy_Fixtures(copied, value);
    value = throughClipboardText(value);
    int count = 0;
    EXPECT_EQ(MetaItem::MIT_FIXTURE, EditorDocument::getClipboardValueKind(value, count));
    EXPECT_EQ(2, count);

    const int fixturesBefore = doc.getFixtureCount();
    const int steps = stack->count();
    // Nothing is selected yet, so the fixtures have no body to go to. The paste must then leave
    // even the undo stack alone: an empty step would fail the last check of this block.
    ItemSet<MetaItem> none;
    doc.applyClipboardValueForCopy_Fixtures(value, none, true);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(fixturesBefore, doc.getFixtureCount());
    EXPECT_EQ(steps, stack->count());

    selectBodies(doc, itemSet({b1, b2, b3}));
    ItemSet<MetaItem> result = pasteAsOneStep(
        doc, [&](ItemSet<MetaItem>& r) { doc.applyClipboardValueForCopy_Fixtures(value, r, true); });
    // Two fixtures for three bodies make six. b1 already had two and ends with 4, while b2 and b3
    // had one and end with 3.
    EXPECT_EQ(6u, result.size());
    EXPECT_EQ(fixturesBefore + 6, doc.getFixtureCount());
    EXPECT_EQ(4, fixturesOn(b1));
    EXPECT_EQ(3, fixturesOn(b2));
    EXPECT_EQ(3, fixturesOn(b3));
    // The flag passed as true makes the pasted fixtures the selected ones, while the body
    // selection stays as it was, so a second paste would find the same targets.
    EXPECT_EQ(result, doc.getSelectedItems(MetaItem::MIT_FIXTURE));
    EXPECT_EQ(3u, doc.getSelectedItems(MetaItem::MIT_BODY).size());
}

TEST_F(PasteScene, ImagesGoOntoEachSelectedBodyOrFreeWithoutSelection)
{
    // The source sits on b1, which is not selected for the first paste. That b1 still has one
    // image afterwards shows that the source's own body is not a target.
    MetaImage* image = doc.addImage(-1, QString(R"({"file":"/pictures/a.png","body":1})"));
    ASSERT_TRUE(image);
    Json::Value copied;
    doc.createClipboardValueForCopy_Images(itemSet({image}), copied);
    copied = throughClipboardText(copied);

    selectBodies(doc, itemSet({b2, b3}));
    // The apply methods take the value by non-const reference, so each paste gets its own copy of
    // the clipboard.
    Json::Value value = copied;
    ItemSet<MetaItem> result = pasteAsOneStep(
        doc, [&](ItemSet<MetaItem>& r) { doc.applyClipboardValueForCopy_Images(value, r, true); });
    EXPECT_EQ(2u, result.size());
    EXPECT_EQ(1, imagesOn(b2));
    EXPECT_EQ(1, imagesOn(b3));
    EXPECT_EQ(1, imagesOn(b1));
    EXPECT_EQ(result, doc.getSelectedItems(MetaItem::MIT_IMAGE));

    selectBodies(doc, {});
    value = copied;
    result = pasteAsOneStep(doc,
                            [&](ItemSet<MetaItem>& r) { doc.applyClipboardValueForCopy_Images(value, r, false); });
    ASSERT_EQ(1u, result.size());
    // With no body selected the image becomes free and does not fall back to b1, the body of its
    // source.
    EXPECT_EQ(nullptr, qobject_cast<MetaImage*>(*result.begin())->getBody());
    // One original, two from the first paste and one free image make four.
    EXPECT_EQ(4, doc.getImageCount());
    // The two are the images selected by the first paste; selecting no bodies did not touch them
    // either.
    EXPECT_EQ(2u, doc.getSelectedItems(MetaItem::MIT_IMAGE).size()); // flag off: unchanged
}

TEST_F(PasteScene, SamplersGoOntoEachSelectedBody)
{
    // The sampler is added without a body, so the one found on b1 and on b3 below can come from
    // the paste alone.
    MetaSampler* sampler = doc.addSampler(-1, QString("{}"));
    ASSERT_TRUE(sampler);
    Json::Value value;
    doc.createClipboardValueForCopy_Samplers(itemSet({sampler}), value);
    selectBodies(doc, itemSet({b1, b3}));
    ItemSet<MetaItem> result;
    doc.applyClipboardValueForCopy_Samplers(value, result, false);
    ASSERT_EQ(2u, result.size());
    ItemSet<MetaItem> on1, on3;
    EXPECT_EQ(1, doc.getMetaSamplersForBody(b1, on1));
    EXPECT_EQ(1, doc.getMetaSamplersForBody(b3, on3));
}

TEST_F(PasteScene, ObjectsArePastedWhateverIsSelected)
{
    MetaObject* object = doc.addObject(-1, QString(R"({"file":"/scenes/sub.kelp","name":"crate"})"));
    ASSERT_TRUE(object);
    Json::Value copied;
    doc.createClipboardValueForCopy_Objects(itemSet({object}), copied);
    // Both rounds must give one object, so the final count is the original plus two.
    for (bool withSelection : {false, true}) {
        selectBodies(doc, withSelection ? itemSet({b1}) : ItemSet<MetaItem>());
        Json::Value value = throughClipboardText(copied);
        ItemSet<MetaItem> result;
        doc.applyClipboardValueForCopy_Objects(value, result, false);
        ASSERT_EQ(1u, result.size());
        EXPECT_EQ(QString("crate"), doc.getNameOfObject(qobject_cast<MetaObject*>(*result.begin())));
    }
    EXPECT_EQ(3, doc.getObjectCount());
}

// The clipboard holds full paths, so a scene in another folder finds the same files.
TEST_F(PasteScene, FilesKeepTheirFullPathsInASceneInAnotherFolder)
{
    QTemporaryDir first, second;
    // The file name is set before any item is added, because the relative paths below are resolved
    // against the scene's folder.
    doc.setFilename(first.filePath("scene.kelp"));
    const QString picture = first.filePath("pictures/a.png");
    const QString output = first.filePath("out/mask.png");
    const QString sub = first.filePath("scenes/sub.kelp");
    MetaImage* image = doc.addImage(-1, QString(R"({"file":"pictures/a.png"})"));
    MetaSampler* sampler = doc.addSampler(-1, QString(R"({"file":"out/mask.png"})"));
    MetaObject* object = doc.addObject(-1, QString(R"({"file":"scenes/sub.kelp"})"));
    ASSERT_TRUE(image && sampler && object);
    // Guards the premise of the test: the relative path has already become a full one in the first
    // folder. None of the three files is created, as paths alone are compared.
    ASSERT_EQ(picture, image->getFile());

    Json::Value images, samplers, objects;
    doc.createClipboardValueForCopy_Images(itemSet({image}), images);
    doc.createClipboardValueForCopy_Samplers(itemSet({sampler}), samplers);
    doc.createClipboardValueForCopy_Objects(itemSet({object}), objects);

    EditorDocument other;
    // The second folder makes the difference visible: a clipboard holding "pictures/a.png" would
    // resolve to a path under it and fail the comparisons below.
    other.setFilename(second.filePath("other.kelp"));
    ItemSet<MetaItem> pastedImages, pastedSamplers, pastedObjects;
    other.applyClipboardValueForCopy_Images(images, pastedImages, false);
    other.applyClipboardValueForCopy_Samplers(samplers, pastedSamplers, false);
    other.applyClipboardValueForCopy_Objects(objects, pastedObjects, false);
    ASSERT_EQ(1u, pastedImages.size());
    ASSERT_EQ(1u, pastedSamplers.size());
    ASSERT_EQ(1u, pastedObjects.size());
    EXPECT_EQ(picture, qobject_cast<MetaImage*>(*pastedImages.begin())->getFile());
    EXPECT_EQ(output, qobject_cast<MetaSampler*>(*pastedSamplers.begin())->getFile());
    EXPECT_EQ(sub, qobject_cast<MetaObject*>(*pastedObjects.begin())->getFile());
}

TEST_F(PasteScene, ClipboardKindIsTheFirstPayloadPresent)
{
    // Precedence does not follow the order in the text: the second row writes metaobject first,
    // yet the fixtures win. The count is the length of the winning array, so the first row gives 2
    // and ignores its joint and image.
    const struct {
        const char* text;
        MetaItem::type kind;
        int count;
    } cases[] = {
        {R"({"metabody":[{},{}],"metajoint":[{}],"metaimage":[{}]})", MetaItem::MIT_BODY, 2},
        {R"({"metaobject":[{}],"metafixture":[{},{},{}]})", MetaItem::MIT_FIXTURE, 3},
        {R"({"metasampler":[{}]})", MetaItem::MIT_SAMPLER, 1},
        {R"({"metajoint":[{}]})", MetaItem::MIT_NONE, 0}, // joints travel only with bodies
        {R"({"metaimage":null,"metasampler":[]})", MetaItem::MIT_SAMPLER, 0}, // null counts as absent
        {R"({"metaimage":5})", MetaItem::MIT_NONE, 0},                         // refused, see below
        {R"([{"metabody":[{}]}])", MetaItem::MIT_NONE, 0},
        {R"("metabody")", MetaItem::MIT_NONE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Json::Value value;
        QString errors;
        ASSERT_TRUE(parseJsonText(c.text, value, errors));
        // Starting from -1 proves that the call writes 0 itself when there is nothing to paste.
        int count = -1;
        EXPECT_EQ(c.kind, EditorDocument::getClipboardValueKind(value, count));
        EXPECT_EQ(c.count, count);
    }
}

// Clipboard text comes from anywhere: a value of the wrong shape adds nothing,
// leaves the selection and the undo stack alone, and never throws.
TEST_F(PasteScene, MalformedClipboardsChangeNothing)
{
    // The selection gives fixtures, images and samplers somewhere to go. Without it a bad fixture
    // element would add nothing for lack of a body, and the test would pass for the wrong reason.
    selectBodies(doc, itemSet({b1, b2}));
    // Among the joint rows, 98 and 99 are IDs that no body here has, and bodyA 1 with bodyB 1
    // would join a body to itself.
    const char* const texts[] = {
        R"({"metabody":{"a":1}})",
        R"({"metabody":[1,"x",null,[],true]})",
        R"({"metabody":5,"metajoint":[{"bodyA":1,"bodyB":98}]})",
        R"({"metajoint":[{"bodyA":"x"}]})",
        R"({"metajoint":[{"bodyA":1,"bodyB":1},{"bodyA":1,"bodyB":99},{"bodyA":[1],"bodyB":{"x":2}}]})",
        R"([])",
        R"([{"metabody":[{}]}])",
        R"(7)",
        R"("text")",
        R"(null)",
        R"({})",
        R"({"metafixture":5})",
        R"({"metafixture":[1,"x",[{}],null]})",
        R"({"metaimage":{"0":{}},"metasampler":"x","metaobject":true})",
        R"({"metaimage":[3,[]],"metasampler":[false],"metaobject":[null,"file"]})",
    };
    const int items = doc.getItemCount();
    const int steps = stack->count();
    const ItemSet<MetaItem> selected = doc.getSelectedItems(MetaItem::MIT_BODY);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Json::Value value;
        QString errors;
        ASSERT_TRUE(parseJsonText(text, value, errors)) << errors.toStdString();
        // One set is shared by all six pastes below, so finding it empty at the end clears every
        // one of them. Each text goes through all six, not just the one its key belongs to.
        ItemSet<MetaItem> result;
        int count = 0;
        EXPECT_NO_THROW({
            EditorDocument::getClipboardValueKind(value, count);
            doc.applyClipboardValueForCopy_Bodies(value, result, true);
            doc.applyClipboardValueForCopy_Fixtures(value, result, true);
            doc.applyClipboardValueForCopy_Joints(value, result, true);
            doc.applyClipboardValueForCopy_Images(value, result, true);
            doc.applyClipboardValueForCopy_Samplers(value, result, true);
            doc.applyClipboardValueForCopy_Objects(value, result, true);
        });
        EXPECT_TRUE(result.empty());
        EXPECT_EQ(items, doc.getItemCount());
        EXPECT_EQ(steps, stack->count());
        EXPECT_EQ(selected, doc.getSelectedItems(MetaItem::MIT_BODY));
    }
}

// Good elements still paste when their neighbours are bad, and a skipped body
// element keeps its place, so copy indexes after it stay right.
TEST_F(PasteScene, BadElementsAreSkippedOneByOne)
{
    Json::Value value;
    QString errors;
    // The 7 takes index 0, so "kept" is 1 and "other" is 2. If skipped elements were not counted,
    // index 1 would mean "other" and index 2 nothing, and the weld and the image would go astray.
    ASSERT_TRUE(parseJsonText(R"({"metabody":[7,{"name":"kept"},{"name":"other"}],)"
                              R"("metajoint":["x",{"type":"weld","bodyA-copy":1,"bodyB-copy":2}],)"
                              R"("metaimage":[{"body-copy":1},false]})",
                              value, errors));
    ItemSet<MetaItem> result;
    doc.applyClipboardValueForCopy_Bodies(value, result, false);
    // The result holds the two bodies; the joint and the image pasted along with them are not in
    // it.
    ASSERT_EQ(2u, result.size());
    MetaBody* kept = doc.getBodyByName("kept");
    MetaBody* other = doc.getBodyByName("other");
    ASSERT_TRUE(kept && other);
    ItemSet<MetaItem> joints;
    ASSERT_EQ(1, doc.getMetaJointsForBody(kept, joints));
    EXPECT_EQ(other, qobject_cast<MetaJoint*>(*joints.begin())->getBodyB());
    EXPECT_EQ(1, imagesOn(kept));
}

} // namespace

namespace {

// An element that is an object but whose members have the wrong types still
// pastes as an item of reader defaults; nothing on the way throws.
TEST_F(PasteScene, WrongMemberTypesInsideElementsNeverThrow)
{
    // The fixture row needs a selected body, or its result would be empty and the last check in
    // the loop would fail.
    selectBodies(doc, itemSet({b1}));
    const struct {
        const char* text;
        // std::function calls a member pointer on its first argument, so a row can hold either a
        // method's address or a lambda taking the same parameters.
        std::function<void(EditorDocument*, Json::Value&, ItemSet<MetaItem>&, bool)> apply;
    } cases[] = {
        {R"({"metabody":[{"id":"x","name":5,"position":"p","fixture":[1,"x",[],{"vertices":5,"shapes":"s"}],)"
         R"("customProperties":[1]},{"fixture":{"a":1},"customProperties":{"int":5,"float":[1]}}],)"
         R"("metajoint":[{"bodyA-copy":"a","bodyB-copy":[0]},{"bodyA-copy":0,"bodyB-copy":7}],)"
         R"("metaimage":[{"body-copy":{"x":0},"file":5,"center":[1,2]}],"metasampler":[{"body-copy":-1,"paths":[5,{"x":1}]}]})",
         [](EditorDocument* d, Json::Value& v, ItemSet<MetaItem>& r, bool s) {
             d->applyClipboardValueForCopy_Bodies(v, r, s);
         }},
        {R"({"metafixture":[{"vertices":{"x":"a","y":[1]},"shapes":[5,{"type":7}],"customProperties":"c"},)"
         R"({"vertices":[[1,2]],"density":"heavy","filter":{"categoryBits":"x"}}]})",
         &EditorDocument::applyClipboardValueForCopy_Fixtures},
        {R"({"metaimage":[{"file":5,"body":"x","customProperties":3,"colorTint":"red","scale":{}}]})",
         &EditorDocument::applyClipboardValueForCopy_Images},
        {R"({"metasampler":[{"file":[1],"paths":[5,{"points":"x"}],"outputWidth":"w"}]})",
         &EditorDocument::applyClipboardValueForCopy_Samplers},
        {R"({"metaobject":[{"file":{"a":1},"position":[0,1],"flip":"yes","body":[]}]})",
         &EditorDocument::applyClipboardValueForCopy_Objects},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Json::Value value;
        QString errors;
        ASSERT_TRUE(parseJsonText(c.text, value, errors)) << errors.toStdString();
        ItemSet<MetaItem> result;
        EXPECT_NO_THROW(c.apply(&doc, value, result, false));
        // Unlike the malformed texts above, these elements are objects, so not throwing is not
        // enough: something must have been pasted.
        EXPECT_FALSE(result.empty());
    }
    // Runs once over the items left by all the rows, so a bad value that was stored quietly and
    // does harm only when fixtures are rebuilt is caught too.
    EXPECT_NO_THROW(doc.reconstructB2Fixtures());
}

// Clipboard text nested past the reader's limit is refused like any text
// that is no JSON, with the reader's message, and nothing is pasted.
TEST(ClipboardText, DeepNestingIsRefused)
{
    // The brackets balance, so the depth is the sole reason to refuse the text. JsonCpp reports
    // this limit by throwing, which parseJsonText has to turn into false and a message.
    const int depth = 100000;
    const QString text = QStringLiteral("{\"metabody\":") + QString(depth, '[') + QString(depth, ']') + '}';
    Json::Value value;
    QString errors;
    EXPECT_FALSE(parseJsonText(text, value, errors));
    // No half-read tree may be left behind; the null value then counts as a clipboard with nothing
    // to paste.
    EXPECT_TRUE(value.isNull());
    EXPECT_TRUE(errors.contains(QStringLiteral("Exceeded stackLimit"))) << errors.toStdString();
    int count = -1;
    EXPECT_EQ(MetaItem::MIT_NONE, EditorDocument::getClipboardValueKind(value, count));
}

} // namespace
