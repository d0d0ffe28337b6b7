/*
 * Checks that images survive the way from live item to JSON and back, and that broken input ends
 * in a warning, a fallback value or a null result instead of an exception. Each test makes an
 * image either through ImageScene or from JSON text by way of parse() and read(), then compares
 * its getters or the JSON it writes. The document holds the IDs, names and number form that
 * reading and writing share, so its options are set before the call that depends on them. A
 * LogCapture likewise has to exist before the call whose messages it is to see.
 */
#include "imageScene.h"

#include "app/Settings.h"
#include "app/util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A syntax error fails the test but does not stop it, since ASSERT macros cannot be used in a
// function that returns a value. The caller then goes on with whatever the reader left in the
// value, so a first failure here may bring others after it.
Json::Value parse(const char* text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text, text + std::strlen(text), &value, &errors)) << errors;
    return value;
}

// A set makes the comparison independent of key order. getMemberNames() accepts an object or null
// only, and null gives an empty set.
std::set<std::string> keys(const Json::Value& value)
{
    const auto names = value.getMemberNames();
    return std::set<std::string>(names.begin(), names.end());
}

// The parsed value is local, so whatever addImage changes in it is lost. Tests that look at
// rewritten or removed keys call addImage themselves. The two null pointers mean that nothing is
// being pasted, and the result may be null.
MetaImage* read(ImageScene& scene, const char* json, QString folder = QString(), int id = 0)
{
    Json::Value value = parse(json);
    return MetaImage::addImage(&scene.doc, id, value, folder, false, nullptr, nullptr);
}

// The rows of s_fields fill these members by position. The four floats on one line would be
// swapped without a compile error if their order changed here alone.
struct Fields {
    const char* name;
    bool attached;
    b2Vec2 center;
    float angle, scale, aspectScale, opacity;
    bool flip;
    int filter;
    float renderOrder;
    QColor tint;
};

// Values away from every default, and the values a writer is tempted to leave
// out (0 where the reader's default is something else).
const Fields s_fields[] = {
    {"everything set, on a body", true, {1.5f, -2.25f}, 0.75f, 3.5f, 0.5f, 0.25f, true, 0, 2.5f, {10, 20, 30, 40}},
    {"zeros, free", false, {0, 0}, 0, 0, 0, 0, false, 1, 0, {255, 255, 255, 255}},
    {"negatives, free", false, {-3, 4}, -1.25f, -2, -1, 1, false, 7, -0.125f, {0, 0, 0, 255}},
    {"thirds (hex keeps every bit)", false, {1.0f / 3, -2.0f / 3}, 0.1f, 1.0f / 3, 0.7f, 0.3f, true, 1, 0.1f,
     {255, 255, 255, 0}},
};

} // namespace

// Four rows in two number forms give eight passes. Each writes from one scene, reads into a second
// one and writes again. The last comparison, of whole JSON values, also catches differences that
// no getter above it looks at.
TEST(ImageJson, RoundTripOfEveryField)
{
    for (bool readable : {true, false}) {
        for (const Fields& f : s_fields) {
            SCOPED_TRACE(std::string(f.name) + (readable ? " (readable)" : " (hex)"));
            ImageScene source;
            source.doc.setUseHumanReadableFloats(readable);
            const QString file = source.picture("wide.png", 200, 100);
            MetaImage* image = source.image(file);
            source.doc.setNameOfImage(image, QStringLiteral("picture ü"));
            image->setBody(f.attached ? source.body : nullptr);
            image->setCenter(f.center);
            image->setAngle(f.angle);
            image->setScale(f.scale);
            image->setAspectScale(f.aspectScale);
            image->setOpacity(f.opacity);
            image->setFlip(f.flip);
            image->setFilter(f.filter);
            image->setRenderOrder(f.renderOrder);
            image->setColorTint(f.tint);
            image->setCustomProperty_int("layer", 3);
            // The file lies directly in the folder passed here, so the stored path shrinks to
            // "wide.png". The reader below gets the same folder and must arrive at the full path
            // again.
            Json::Value written = image->writeToInternalJsonValues(&source.doc, source.dir.path(), false);
            EXPECT_EQ(f.attached, written.isMember("body"));
            EXPECT_EQ("wide.png", written["file"].asString());

            ImageScene target;
            target.doc.setUseHumanReadableFloats(readable);
            // addImage takes its value by non-const reference and can rewrite it, so it gets a
            // copy. The untouched original is needed for the last comparison.
            Json::Value input = written;
            MetaImage* copy = MetaImage::addImage(&target.doc, 0, input, source.dir.path(), false, nullptr, nullptr);
            ASSERT_NE(nullptr, copy);
            EXPECT_EQ(QStringLiteral("picture ü"), target.doc.getNameOfImage(copy));
            EXPECT_EQ(file, copy->getFile());
            // The JSON holds a body's ID, not a pointer, so the copy has to hang on the target
            // scene's own body and not on the source's.
            EXPECT_EQ(f.attached ? target.body : nullptr, copy->getBody());
            // The floats are compared exactly, not within a tolerance. A third has no finite
            // binary or decimal form, so a readable number with too few digits would fail here.
            EXPECT_EQ(f.center.x, copy->getCenter().x);
            EXPECT_EQ(f.center.y, copy->getCenter().y);
            EXPECT_EQ(f.angle, copy->getAngle());
            EXPECT_EQ(f.scale, copy->getScale());
            EXPECT_EQ(f.aspectScale, copy->getAspectScale());
            EXPECT_EQ(f.opacity, copy->getOpacity());
            EXPECT_EQ(f.flip, copy->getFlip());
            EXPECT_EQ(f.filter, copy->getFilter());
            EXPECT_EQ(f.renderOrder, copy->getRenderOrder());
            EXPECT_EQ(f.tint, copy->getColorTint());
            EXPECT_EQ(3, copy->getCustomProperty_int("layer", 0));
            EXPECT_TRUE(copy->isTextureDirty());
            EXPECT_EQ(written, copy->writeToInternalJsonValues(&target.doc, source.dir.path(), false));
        }
    }
}

// Seven keys are written even for an untouched image, among them filter, although a missing filter
// reads as the same 1. Angle, aspectScale, colorTint, renderOrder and body are left out at their
// defaults.
TEST(ImageJson, DefaultImageWritesOnlyWhatTheReaderCannotSupply)
{
    ImageScene scene;
    // The global is changed only while the image is made, then put back so that other tests keep
    // their default. Opacity has to be written, since a missing one reads as 0 and not as this
    // default.
    const float oldAlpha = g_defaultImageAlpha;
    g_defaultImageAlpha = 0.5f;
    MetaImage* image = scene.image(scene.picture("wide.png", 200, 100));
    g_defaultImageAlpha = oldAlpha;

    const Json::Value value = image->writeToInternalJsonValues(&scene.doc, scene.dir.path(), false);
    EXPECT_EQ((std::set<std::string>{"name", "file", "center", "scale", "opacity", "flip", "filter"}), keys(value));
    // A zero vector is shortened to the plain integer 0 instead of an object with x and y.
    EXPECT_TRUE(value["center"].isInt());
    EXPECT_EQ(0, value["center"].asInt());
    EXPECT_EQ(false, value["flip"].asBool());
    EXPECT_EQ(1, value["filter"].asInt());

    // What is left out reads back as it was; a missing scale is height 0.
    MetaImage* copy = read(scene, R"({"file":"wide.png"})", scene.dir.path());
    EXPECT_EQ(0, copy->getScale());
    EXPECT_EQ(1, copy->getAspectScale());
    EXPECT_EQ(0, copy->getOpacity());
    EXPECT_EQ(0, copy->getAngle());
    EXPECT_EQ(QColor(255, 255, 255, 255), copy->getColorTint());
    EXPECT_EQ(1, copy->getFilter());
    EXPECT_EQ(nullptr, copy->getBody());
}

// ID 4 is free for the first image and taken for the second, which gets 1 with a warning. The
// negative ID then gives 2. Only an image without a name gets a generated one.
TEST(ImageJson, IdsNamesAndTheDocumentSets)
{
    ImageScene scene;
    MetaImage* first = read(scene, R"({"body":1})", QString(), 4);
    EXPECT_EQ(4u, scene.doc.getIDOfImage(first));
    EXPECT_EQ(QString("image0"), scene.doc.getNameOfImage(first));
    LogCapture log;
    MetaImage* second = read(scene, R"({"name":"sky"})", QString(), 4);
    EXPECT_TRUE(log.text().contains("Image id 4 is already in use, using id 1"));
    EXPECT_EQ(1u, scene.doc.getIDOfImage(second));
    EXPECT_EQ(QString("sky"), scene.doc.getNameOfImage(second));
    EXPECT_EQ(2u, scene.doc.getIDOfImage(read(scene, "{}", QString(), -3)));
    EXPECT_EQ(3, scene.doc.getImageCount());

    ItemSet<MetaItem> onBody;
    // The set is filled and its count returned: 1 of the 3 images, since only the first named body
    // 1.
    EXPECT_EQ(1, scene.doc.getMetaImagesForBody(scene.body, onBody));
    EXPECT_EQ(1u, onBody.count(first));
    // A body ID that names no body leaves the image free, silently.
    LogCapture quiet;
    EXPECT_EQ(nullptr, read(scene, R"({"body":9})")->getBody());
    EXPECT_FALSE(quiet.has("WARNING"));
}

// While pasting, "body-copy" is an index into the pasted bodies and overrides "body", which is an
// ID in the document.
TEST(ImageJson, PasteContextPicksPastedBodies)
{
    ImageScene scene;
    b2BodyDef def;
    MetaBody* other = new MetaBody(scene.doc.getWorld()->CreateBody(&def));
    scene.doc.addBodyToScene(other);
    scene.doc.setIDOfBody(other, 2);
    Json::Value root = parse(R"({"metabody":[{},{}]})");
    // The order runs against the IDs: index 0 is the body with ID 2, index 1 the one with ID 1.
    // Taking an index for an ID would therefore pick a wrong body.
    std::vector<MetaBody*> pasted{other, scene.body};

    const struct {
        const char* json;
        MetaBody* body;
    } cases[] = {
        {R"({"body-copy":1,"body":2})", scene.body},
        {R"({"body-copy":0})", other},
        // An index outside the pasted bodies finds none; "body" stays as it was.
        {R"({"body-copy":2,"body":2})", nullptr},
        {R"({"body-copy":-1})", nullptr},
        {R"({"body-copy":"x","body":1})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Json::Value value = parse(c.json);
        MetaImage* image = MetaImage::addImage(&scene.doc, 0, value, QString(), false, &root, &pasted);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.body, image->getBody());
        EXPECT_FALSE(value.isMember("body-copy"));
        // With {"body-copy":1,"body":2} index 1 gives scene.body, so "body" is rewritten from 2 to
        // 1. With index 2 nothing is found, and "body" keeps its 2 although the image is free.
        if (c.body)
            EXPECT_EQ(scene.doc.getIDOfBody(c.body), value["body"].asLargestUInt());
        else
            EXPECT_EQ(parse(c.json).get("body", Json::Value()), value.get("body", Json::Value()));
    }

    // Without "metabody" in the clipboard the document's IDs count.
    Json::Value emptyRoot(Json::objectValue);
    // Index 0 would pick the other body, so getting scene.body shows that "body" was used.
    Json::Value value = parse(R"({"body-copy":0,"body":1})");
    EXPECT_EQ(scene.body, MetaImage::addImage(&scene.doc, 0, value, QString(), false, &emptyRoot, &pasted)->getBody());
}

TEST(ImageJson, FilesRelativeAndAbsolute)
{
    ImageScene scene;
    const QString folder = scene.dir.path();
    const QString inSub = scene.dir.filePath("sub/a.png");
    const QString beside = scene.dir.filePath("b.png");
    MetaImage* image = scene.image(QString());

    const struct {
        QString stored;
        QString folder;
        bool fullPath;
        QString written;
    } writes[] = {
        {inSub, folder, false, "sub/a.png"},
        {beside, folder + "/sub", false, "../b.png"},
        {inSub, folder, true, inSub},
        {inSub, QString(), false, inSub}, // no folder to be relative to
    };
    for (const auto& w : writes) {
        image->setFile(w.stored);
        const Json::Value value = image->writeToInternalJsonValues(&scene.doc, w.folder, w.fullPath);
        EXPECT_EQ(w.written, QString::fromStdString(value["file"].asString()));
        // The clipboard carries the stored path whatever the options.
        EXPECT_EQ(w.stored, QString::fromStdString(image->writeToClipboardJsonValues(&scene.doc)["file"].asString()));
        // Relative and absolute forms must both lead back to the stored path when read with the
        // folder they were written for. For example, "../b.png" from the folder "sub" gives the
        // file beside it.
        Json::Value input = value;
        MetaImage* copy = MetaImage::addImage(&scene.doc, 0, input, w.folder, false, nullptr, nullptr);
        EXPECT_EQ(w.stored, copy->getFile()) << qPrintable(w.written);
    }
    // An empty file name leaves the key out instead of writing an empty string.
    image->setFile(QString());
    EXPECT_FALSE(image->writeToInternalJsonValues(&scene.doc, folder, false).isMember("file"));

    // An absolute path ignores the folder but is still tidied, so "/pictures/./x//y.png" loses its
    // dot and double slash. A relative one is joined first: "../pictures/y.png" from
    // "/data/scenes" gives "/data/pictures/y.png".
    const struct {
        const char* json;
        QString folder;
        QString file;
    } reads[] = {
        {R"({"file":"/pictures/./x//y.png"})", "/scenes", "/pictures/x/y.png"},
        {R"({"file":"../pictures/y.png"})", "/data/scenes", "/data/pictures/y.png"},
        // No folder: the document's folder, never the file system's root.
        {R"({"file":"images/a.png"})", QString(), resolvedFilename(scene.doc.getFilename(), "images/a.png")},
        {R"({"file":""})", "/scenes", QString()},
    };
    for (const auto& r : reads) {
        MetaImage* copy = read(scene, r.json, r.folder);
        EXPECT_EQ(r.file, copy->getFile()) << r.json;
        // Joining an empty folder and a name with a slash would give "/images/a.png", which this
        // rules out.
        EXPECT_FALSE(copy->getFile().startsWith("/images")) << r.json;
    }
}

TEST(ImageJson, SavingFullPathsIsADocumentOption)
{
    const bool old = g_saveFullPathForImages;
    // The option is back at its old value before anything is written, so the document must have
    // taken it over when it was constructed. It then wins over the false passed to the writer.
    g_saveFullPathForImages = true;
    ImageScene scene;
    g_saveFullPathForImages = old;
    const QString file = scene.dir.filePath("sub/a.png");
    MetaImage* image = scene.image(file);
    EXPECT_EQ(file.toStdString(), image->writeToInternalJsonValues(&scene.doc, scene.dir.path(), false)["file"].asString());
}

TEST(ImageJson, BadValuesNeverThrow)
{
    // A null level means that the log is not checked for that row, not that it must stay silent.
    const struct {
        const char* json;
        const char* level;
    } cases[] = {
        {R"({"center":"abc"})", "WARNING"},
        {R"({"center":{"x":"7F800000","y":1}})", "WARNING"}, // infinity
        {R"({"scale":"x"})", "WARNING"},
        {R"({"scale":"7F800000"})", "WARNING"},
        {R"({"angle":"7FC00000"})", "WARNING"}, // NaN
        {R"({"opacity":[1]})", "WARNING"},
        {R"({"aspectScale":{"a":1}})", "WARNING"},
        {R"({"renderOrder":true})", nullptr},
        {R"({"flip":"yes"})", "WARNING"},
        {R"({"filter":1.5})", "WARNING"},
        {R"({"colorTint":5})", "WARNING"},
        {R"({"body":"one"})", "WARNING"},
        {R"({"name":7})", "WARNING"},
        {R"({"file":[1]})", "WARNING"},
        {R"({"body-copy":{}})", nullptr},
        {R"({"customProperties":"x"})", nullptr},
        {R"({"colorTint":[300,-4,"a",null,9]})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        ImageScene scene;
        LogCapture log;
        MetaImage* image = nullptr;
        EXPECT_NO_THROW(image = read(scene, c.json));
        ASSERT_NE(nullptr, image);
        if (c.level)
            EXPECT_TRUE(log.has(c.level));
        EXPECT_TRUE(image->getCenter().IsValid());
        // These checks run for all rows, so a refused number must have been replaced by a finite
        // one, and a bad name by a generated one.
        EXPECT_TRUE(std::isfinite(image->getAngle()) && std::isfinite(image->getScale()));
        EXPECT_EQ(nullptr, image->getBody());
        EXPECT_FALSE(scene.doc.getNameOfImage(image).isEmpty());
    }
    ImageScene scene;
    // 300 is clamped to 255 and -4 to 0, while the text and the missing alpha both take 255.
    EXPECT_EQ(QColor(255, 0, 255, 255), read(scene, R"({"colorTint":[300,-4,"a"]})")->getColorTint());
    EXPECT_EQ(QColor(1, 2, 3, 4), read(scene, R"({"colorTint":[1,2,3,4]})")->getColorTint());
}

TEST(ImageJson, ValuesThatAreNoObjectAndText)
{
    ImageScene scene;
    for (const char* json : {"[1,2]", "\"image\"", "3"}) {
        LogCapture log;
        Json::Value value = parse(json);
        EXPECT_EQ(nullptr, MetaImage::addImage(&scene.doc, 0, value, QString(), false, nullptr, nullptr));
        EXPECT_TRUE(log.text().contains("Parsed image JSON but value is not object type.")) << json;
    }
    // Null counts as an object without keys and makes an image. The count of 1 shows that the
    // three refused values before it left nothing behind.
    Json::Value null;
    EXPECT_NE(nullptr, MetaImage::addImage(&scene.doc, 0, null, QString(), false, nullptr, nullptr));
    EXPECT_EQ(1, scene.doc.getImageCount());

    LogCapture log;
    QString broken = QStringLiteral("{\"scale\": ");
    EXPECT_EQ(nullptr, MetaImage::addImage(&scene.doc, 0, broken, false));
    EXPECT_TRUE(log.text().contains("Failed to parse image JSON:\n"));
    // The text form accepts comments, so a leading comment line must not count as a parse error.
    QString commented = QStringLiteral("// a picture\n{\"scale\": 2, \"file\": \"a.png\"}");
    MetaImage* image = MetaImage::addImage(&scene.doc, 7, commented, false);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(2, image->getScale());
    EXPECT_EQ(7u, scene.doc.getIDOfImage(image));
    EXPECT_FALSE(image->getFile().startsWith("/a.png"));
}
