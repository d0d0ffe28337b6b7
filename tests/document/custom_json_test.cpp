// Definitions and values as the scene file holds them: the "customPropertyDefs"
// elements and each item's "customProperties", written and read back.

#include "customScene.h"

#include "document/customPropertyDefinitionJson.h"
#include "serialization/sceneFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {
// A parse failure is recorded by EXPECT_TRUE together with the parser's messages, but it doesn't
// stop the test: the caller goes on with whatever the parser left in the value.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    QString errors;
    EXPECT_TRUE(parseJsonText(QString::fromStdString(text), value, errors)) << errors.toStdString();
    return value;
}

// What a save and reopen would do with the definitions and values: written
// as text, parsed, and read into a fresh scene with recording off.
std::string reopened(CustomScene& scene)
{
    Json::Value file(Json::objectValue);
    file["customPropertyDefs"] = scene.doc.getCustomPropertyDefinitionsJson();
    Json::ArrayIndex i = 0;
    // Values are paired with items by position alone. The loop over the fresh scene counts through
    // its items() in the same way, so both scenes have to list the same kinds in the same order. A
    // null entry stands for the world and is swapped for the real world item before its values are
    // written.
    for (MetaItem* item : scene.items())
        file["values"][i++] = getCustomPropertyValueJson(item ? item : scene.doc.getMetaWorld(), false);
    // Going through text instead of handing the tree over directly puts escapes, UTF-8 and number
    // formatting to the test as well.
    const Json::Value read = parse(Json::FastWriter().write(file));

    CustomScene fresh(false);
    // Stays in force until the function returns, so neither load below should leave an undo step;
    // the count of 0 at the end checks that.
    Recording off(false);
    fresh.doc.loadCustomPropertyDefinitionsFromJson(read["customPropertyDefs"]);
    i = 0;
    for (MetaItem* item : fresh.items())
        loadCustomPropertyValuesFromJson(item ? item : fresh.doc.getMetaWorld(), read["values"][i++]);
    EXPECT_EQ(0, fresh.doc.getUndoStack()->count());
    return fresh.state();
}

// A real save in the editor format and a reopen of the file, compared the
// same way, with the items found again by their IDs.
std::string reopenedFromFile(CustomScene& scene)
{
    // The directory is deleted when this object goes out of scope. It is declared before the
    // document so that the document opened from it is destroyed first.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scene.kelp"));
    EXPECT_TRUE(saveSceneInEditorFormat(&scene.doc, path));
    EditorDocument doc(path, nullptr);
    EXPECT_TRUE(doc.isValid());
    // The order has to be the one state() uses, because callers compare the two texts. The leading
    // null is only a placeholder for the world, filled in by the loop; a null at any later index
    // means the lookup by ID failed.
    const std::vector<MetaItem*> items = {nullptr, doc.getBodyByID(1), doc.getBodyByID(2), doc.getFixtureByID(1),
                                          doc.getJointByID(1), doc.getImageByID(1), doc.getSamplerByID(1)};
    Json::Value all(Json::objectValue);
    all["defs"] = doc.getCustomPropertyDefinitionsJson();
    for (Json::ArrayIndex i = 0; i < items.size(); i++) {
        MetaItem* item = i == 0 ? doc.getMetaWorld() : items[i];
        if (!item) {
            ADD_FAILURE() << "item " << i << " is missing after reopening";
            // Skipping keeps the other items at their own index, so one lost item doesn't shift
            // the values of those after it.
            continue;
        }
        all["values"][i] = getCustomPropertyValueJson(item, true);
    }
    return all.toStyledString();
}
} // namespace

TEST(CustomJson, DefinitionElement)
{
    CustomProperty d;
    d.setNamespace("body");
    d.setShortName("tag");
    d.setDisplayName("it's");
    d.setType(CPT_STRING);
    // Position -1 appends, so the two calls give "a" and then "b\"", in that order.
    d.setComboboxEntryValue(-1, "a");
    d.setComboboxEntryValue(-1, "b\"");
    // The writer puts the keys in alphabetical order and ends the text with a newline, so the
    // whole string can be compared. The namespace is stored as "class" and the short name as
    // "name".
    EXPECT_EQ("{\"class\":\"body\",\"comboboxEntries\":[{\"entry\":\"a\"},{\"entry\":\"b\\\"\"}],"
              "\"displayName\":\"it's\",\"name\":\"tag\",\"type\":\"string\"}\n",
              Json::FastWriter().write(customPropertyDefinitionToJson(d)));
    const CustomProperty back = customPropertyDefinitionFromJson(customPropertyDefinitionToJson(d));
    EXPECT_EQ(d.getNamespace(), back.getNamespace());
    EXPECT_EQ(d.getShortName(), back.getShortName());
    EXPECT_EQ(d.getDisplayName(), back.getDisplayName());
    EXPECT_EQ(d.m_type, back.m_type);
    EXPECT_EQ(d.getComboboxEntries(), back.getComboboxEntries());
}

// Whatever an element holds, reading it gives a definition and never throws.
TEST(CustomJson, MalformedElements)
{
    struct Case {
        const char* json;
        QString cls, name;
        _customPropertyType type;
        QStringList entries;
    };
    // Each text is valid JSON with the wrong shape. A field of the wrong type reads as empty,
    // "Int" is unknown because type names are case-sensitive, and an object in place of the
    // entries array gives no entries. In the last case only objects with a non-empty string
    // "entry" count, so seven elements leave "a" and "b".
    const Case cases[] = {
        {"[1,2]", "", "", CPT_UNKNOWN, {}},
        {"\"text\"", "", "", CPT_UNKNOWN, {}},
        {"{\"class\":3,\"name\":[1],\"type\":\"Int\"}", "", "", CPT_UNKNOWN, {}},
        {"{\"class\":\"joint\",\"name\":\"n\",\"type\":\"bool\",\"comboboxEntries\":{\"entry\":\"a\"}}", "joint", "n",
         CPT_BOOL, {}},
        {"{\"type\":\"vec2\",\"comboboxEntries\":[{\"entry\":\"a\"},{\"entry\":\"\"},7,null,\"x\",{\"entry\":5},"
         "{\"entry\":\"b\"}]}",
         "", "", CPT_VEC2, {"a", "b"}},
    };
    for (const Case& c : cases) {
        const CustomProperty d = customPropertyDefinitionFromJson(parse(c.json));
        EXPECT_EQ(c.cls, d.getNamespace()) << c.json;
        EXPECT_EQ(c.name, d.getShortName()) << c.json;
        EXPECT_EQ(c.type, d.m_type) << c.json;
        EXPECT_EQ(c.entries, d.getComboboxEntries()) << c.json;
    }
}

// Elements are read up to the first null; refused ones are skipped with their ERROR.
TEST(CustomJson, LoadingDefinitions)
{
    CustomScene scene;
    Recording off(false);
    LogCapture log;
    // Of the six elements, "1x" is refused for its name and the second "a" as a duplicate, even
    // though its type differs. The null ends the reading before "late", which leaves "a" and "w".
    scene.doc.loadCustomPropertyDefinitionsFromJson(parse(
        "[{\"class\":\"body\",\"name\":\"a\",\"type\":\"int\"},"
        "{\"class\":\"body\",\"name\":\"1x\",\"type\":\"int\"},"
        "{\"class\":\"body\",\"name\":\"a\",\"type\":\"float\"},"
        "{\"class\":\"world\",\"name\":\"w\",\"type\":\"color\"},"
        "null,"
        "{\"class\":\"body\",\"name\":\"late\",\"type\":\"int\"}]"));
    EXPECT_EQ(2, scene.doc.getCustomPropertyCount());
    EXPECT_TRUE(scene.doc.getCustomProperty("world", "w"));
    EXPECT_TRUE(log.has("invalid name '1x'"));
    EXPECT_TRUE(log.has("because it already exists"));
    // Neither an object nor a null value in place of the array adds anything, and neither removes
    // the definitions loaded before.
    scene.doc.loadCustomPropertyDefinitionsFromJson(parse("{\"class\":\"body\"}"));
    scene.doc.loadCustomPropertyDefinitionsFromJson(Json::Value());
    EXPECT_EQ(2, scene.doc.getCustomPropertyCount());
}

// After every operation, definitions and values come back the same from the
// JSON the scene file holds.
TEST(CustomJson, EveryOperationRoundTrips)
{
    CustomScene scene;
    // An ASSERT inside a lambda returns from the lambda only, so the steps after a failed one
    // still run.
    auto add = [&](QString cls, QString name, _customPropertyType type, QString display) {
        CustomProperty d;
        d.setNamespace(cls);
        d.setShortName(name);
        d.setDisplayName(display);
        d.setType(type);
        QString error;
        ASSERT_TRUE(scene.doc.addCustomProperty(d, error)) << error.toStdString();
    };
    // The steps build on each other and their order matters: the rename needs the definition from
    // "add", and "second type" puts the int 8 beside the float -0.25 under one name, so the rename
    // meets a name held in two maps. The undos and the redo then check states reached by replay.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"add", [&] { add("body", "speed", CPT_FLOAT, "Speed \\ 'fast' \xc3\xa9"); }},
        {"add world", [&] { add("world", "level", CPT_INT, "Level"); }},
        {"options", [&] {
             scene.doc.insertCustomPropertyComboboxEntry("body", "speed", "1.5", -1);
             scene.doc.insertCustomPropertyComboboxEntry("body", "speed", "2", 0);
         }},
        {"int", [&] { scene.doc.setCustomPropertyValue_int(nullptr, "level", -3); }},
        {"float", [&] { scene.doc.setCustomPropertyValue_float(scene.body, "speed", 1234.5678f); }},
        {"string", [&] { scene.doc.setCustomPropertyValue_string(scene.fixture, "label", "a\nb \xc3\xa9'"); }},
        {"vec2", [&] { scene.doc.setCustomPropertyValue_vec2(scene.joint, "aim", b2Vec2(0.1f, -7)); }},
        {"bool", [&] { scene.doc.setCustomPropertyValue_bool(scene.image, "on", true); }},
        {"color", [&] { scene.doc.setCustomPropertyValue_color(scene.sampler, "tint", QColor(254, 0, 17, 3)); }},
        {"change", [&] { scene.doc.setCustomPropertyValue_float(scene.body, "speed", -0.25f); }},
        {"second type", [&] { scene.doc.setCustomPropertyValue_int(scene.body, "speed", 8); }},
        {"rename", [&] { ASSERT_TRUE(scene.doc.changeCustomPropertyNames("body", "speed", "velocity", "V")); }},
        {"clear", [&] { scene.doc.clearCustomPropertyValue(scene.fixture, "label"); }},
        {"remove", [&] { ASSERT_TRUE(scene.doc.removeCustomProperty("world", "level")); }},
        {"undo", [&] { ASSERT_TRUE(scene.doc.undo()); }},
        {"undo again", [&] { ASSERT_TRUE(scene.doc.undo()); }},
        {"redo", [&] { ASSERT_TRUE(scene.doc.redo()); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.first);
        step.second();
        // The expected text is taken anew after each step, so a mismatch belongs to the step named
        // in the trace.
        EXPECT_EQ(scene.state(), reopened(scene));
        EXPECT_EQ(scene.state(), reopenedFromFile(scene));
    }
    // Replay failures are gathered over the whole run and checked once here, after the undo and
    // redo steps.
    EXPECT_TRUE(scene.replay->failures.isEmpty()) << scene.replay->failures.join("\n").toStdString();
}
