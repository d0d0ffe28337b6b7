// Custom property values of the document: typed getters with defaults, the
// undo-recorded set and clear, and undo that gives back exactly the values
// the item had, whatever maps held the name.

#include "customScene.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <functional>

namespace {
using Setter = std::function<void(EditorDocument&, MetaItem*, const QString&)>;

struct TypeCase {
    const char* type;
    Setter first;
    Setter second;
};

const TypeCase s_types[] = {
    {"int", [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_int(i, n, -7); },
     [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_int(i, n, 2147483647); }},
    {"float", [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_float(i, n, 1234.5678f); },
     [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_float(i, n, -0.1f); }},
    {"string", [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_string(i, n, "it's a\\b"); },
     [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_string(i, n, "line\nbreak, \xc3\xa9"); }},
    {"vec2", [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_vec2(i, n, b2Vec2(1.5f, -2.25f)); },
     [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_vec2(i, n, b2Vec2(0.1f, 1e-7f)); }},
    {"bool", [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_bool(i, n, true); },
     [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_bool(i, n, false); }},
    {"color", [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_color(i, n, QColor(254, 3, 128, 1)); },
     [](EditorDocument& d, MetaItem* i, const QString& n) { d.setCustomPropertyValue_color(i, n, QColor(0, 255, 1, 255)); }},
};
} // namespace

// Set, change and clear every type on every item kind (the world as null);
// each step undoes to exactly the state before it and redoes to the state after.
TEST(CustomValues, EveryTypeOnEveryKindUndoesAndRedoesExactly)
{
    for (const TypeCase& t : s_types) {
        CustomScene scene;
        for (MetaItem* item : scene.items()) {
            SCOPED_TRACE(std::string(t.type) + " on " + (item ? item->itemTypeName() : QString("world")).toStdString());
            const std::function<void()> steps[] = {
                [&] { t.first(scene.doc, item, "speed"); },
                [&] { t.second(scene.doc, item, "speed"); },
                [&] { scene.doc.clearCustomPropertyValue(item, "speed"); },
            };
            for (const auto& step : steps) {
                const std::string before = scene.state();
                step();
                const std::string after = scene.state();
                ASSERT_NE(before, after);
                ASSERT_TRUE(scene.doc.undo());
                EXPECT_EQ(before, scene.state());
                ASSERT_TRUE(scene.doc.redo());
                EXPECT_EQ(after, scene.state());
            }
            EXPECT_TRUE(scene.replay->failures.isEmpty()) << scene.replay->failures.join("\n").toStdString();
        }
    }
}

TEST(CustomValues, NullItemIsTheWorld)
{
    CustomScene scene;
    EXPECT_EQ(7, scene.doc.getCustomPropertyValue_int(nullptr, "n", 7));
    scene.doc.setCustomPropertyValue_int(nullptr, "n", 3);
    EXPECT_EQ(3, scene.doc.getCustomPropertyValue_int(nullptr, "n", 7));
    EXPECT_EQ(3, scene.doc.getMetaWorld()->getCustomProperty_int("n", 0));
    EXPECT_EQ("int", scene.doc.getCustomPropertyTypeStr(nullptr, "n"));
    EXPECT_EQ("", scene.doc.getCustomPropertyTypeStr(nullptr, "other"));
    // A value of another type reads as that type's default.
    EXPECT_EQ(std::string("d"), scene.doc.getCustomPropertyValue_string(nullptr, "n", "d"));
}

TEST(CustomValues, TextsOfAFirstAssignmentAndAChange)
{
    CustomScene scene;
    scene.doc.setCustomPropertyValue_int(scene.body, "hp", 10);
    QUndoStack* stack = scene.doc.getUndoStack();
    ASSERT_EQ(1, stack->count());
    EXPECT_EQ(QObject::tr("set custom property '%1'").arg("hp"), stack->text(0));
    ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(QStringList("getBody(1).clearCustomProperty('hp');"), scene.replay->texts);
    EXPECT_FALSE(scene.doc.itemHasCustomProperty(scene.body, "hp"));
    ASSERT_TRUE(scene.doc.redo());

    scene.replay->texts.clear();
    scene.doc.setCustomPropertyValue_int(scene.body, "hp", 12);
    ASSERT_TRUE(scene.doc.undo());
    ASSERT_TRUE(scene.doc.redo());
    EXPECT_EQ((QStringList{"getBody(1).setCustomInt('hp',10);", "getBody(1).setCustomInt('hp',12);"}),
              scene.replay->texts);
}

// Setting the value an item already holds still records a step.
TEST(CustomValues, SettingTheSameValueRecordsAStep)
{
    CustomScene scene;
    scene.doc.setCustomPropertyValue_int(scene.body, "n", 4);
    scene.doc.setCustomPropertyValue_int(scene.body, "n", 4);
    EXPECT_EQ(2, scene.doc.getUndoStack()->count());
}

// A name held in several maps: setting another type and clearing both undo to
// the exact maps, not to a default left behind or to the first map only.
TEST(CustomValues, NameInSeveralMapsUndoesExactly)
{
    CustomScene scene;
    {
        Recording off(false);
        scene.doc.setCustomPropertyValue_int(scene.joint, "speed", 2);
        scene.doc.setCustomPropertyValue_float(scene.joint, "speed", 0.5f);
        scene.doc.setCustomPropertyValue_color(scene.joint, "speed", QColor(1, 2, 3, 4));
    }
    const std::function<void()> steps[] = {
        [&] { scene.doc.setCustomPropertyValue_bool(scene.joint, "speed", true); },
        [&] { scene.doc.setCustomPropertyValue_float(scene.joint, "speed", 9); },
        [&] { scene.doc.clearCustomPropertyValue(scene.joint, "speed"); },
    };
    for (const auto& step : steps) {
        const std::string before = scene.state();
        step();
        const std::string after = scene.state();
        ASSERT_TRUE(scene.doc.undo());
        EXPECT_EQ(before, scene.state());
        ASSERT_TRUE(scene.doc.redo());
        EXPECT_EQ(after, scene.state());
    }
    EXPECT_FALSE(scene.doc.itemHasCustomProperty(scene.joint, "speed"));
    ASSERT_TRUE(scene.doc.undo());
    std::vector<std::string> names;
    EXPECT_EQ(4, scene.doc.getCustomPropertyNamesForItem(scene.joint, names));
    EXPECT_EQ((std::vector<std::string>{"speed", "speed", "speed", "speed"}), names);
    EXPECT_EQ(2, scene.doc.getCustomPropertyValue_int(scene.joint, "speed", 0));
    EXPECT_EQ(9.0f, scene.doc.getCustomPropertyValue_float(scene.joint, "speed", 0));
    EXPECT_TRUE(scene.doc.getCustomPropertyValue_bool(scene.joint, "speed", false));
    EXPECT_EQ(QColor(1, 2, 3, 4), scene.doc.getCustomPropertyValue_color(scene.joint, "speed", QColor()));
}

TEST(CustomValues, ClearOfAnAbsentNameRecordsNothing)
{
    CustomScene scene;
    scene.doc.clearCustomPropertyValue(scene.image, "nothing");
    EXPECT_EQ(0, scene.doc.getUndoStack()->count());
    EXPECT_EQ(0, g_enableCommandMacro);
}

TEST(CustomValues, RecordingOffChangesValuesOnly)
{
    CustomScene scene;
    Recording off(false);
    scene.doc.setCustomPropertyValue_vec2(scene.sampler, "v", b2Vec2(1, 2));
    scene.doc.setCustomPropertyValue_string(scene.sampler, "s", "x");
    scene.doc.clearCustomPropertyValue(scene.sampler, "v");
    EXPECT_EQ(0, scene.doc.getUndoStack()->count());
    EXPECT_FALSE(scene.doc.itemHasCustomProperty(scene.sampler, "v"));
    EXPECT_EQ(std::string("x"), scene.doc.getCustomPropertyValue_string(scene.sampler, "s", ""));
}

// Names list map by map, a name in two maps twice, appended to what the vector held.
TEST(CustomValues, NamesForItemAppendInTypeOrder)
{
    CustomScene scene;
    Recording off(false);
    scene.doc.setCustomPropertyValue_color(scene.fixture, "c", Qt::red);
    scene.doc.setCustomPropertyValue_int(scene.fixture, "b", 1);
    scene.doc.setCustomPropertyValue_int(scene.fixture, "a", 1);
    scene.doc.setCustomPropertyValue_float(scene.fixture, "a", 1);
    std::vector<std::string> names{"old"};
    EXPECT_EQ(5, scene.doc.getCustomPropertyNamesForItem(scene.fixture, names));
    EXPECT_EQ((std::vector<std::string>{"old", "a", "b", "a", "c"}), names);
}

// A name the scene readers drop ("Ignoring custom property with invalid
// name") would be lost at reopening: every setter refuses it, on every kind
// and for every type, with a warning and no change or step. The property
// panel's cells and the scripts set values through these same setters.
TEST(CustomValues, ANameTheReadersDropIsRefusedByEverySetter)
{
    const char* const refused[] = {"x y", "", "a'b", "9z", "a-b", "\xc3\xa9 "};
    for (const TypeCase& t : s_types) {
        CustomScene scene;
        for (MetaItem* item : scene.items()) {
            for (const char* name : refused) {
                SCOPED_TRACE(std::string(t.type) + " '" + name + "' on "
                             + (item ? item->itemTypeName() : QString("world")).toStdString());
                const std::string before = scene.state();
                const int steps = scene.doc.getUndoStack()->count();
                LogCapture log;
                t.first(scene.doc, item, QString::fromUtf8(name));
                EXPECT_EQ(before, scene.state());
                EXPECT_EQ(steps, scene.doc.getUndoStack()->count());
                EXPECT_TRUE(log.has("WARNING]: Ignoring custom")) << log.text().toStdString();
            }
            // Letters of any script, digits after the first, underscores.
            const std::string before = scene.state();
            t.first(scene.doc, item, QString::fromUtf8("_gr\xc3\xb6\xc3\x9f" "e2"));
            EXPECT_NE(before, scene.state());
        }
    }
}
