// Custom property definitions: the definition type, and the document's add,
// rename, remove and option operations with their undo.

#include "customScene.h"

#include "document/CustomProperty.h"
#include "document/CustomPropertyDefinitionCommands.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Builds a definition that belongs to no document yet. An empty display name is replaced by the
// short name, so a definition with an empty one cannot be made through here.
CustomProperty definition(QString cls, QString name, _customPropertyType type, QString display = QString())
{
    CustomProperty d;
    d.setNamespace(cls);
    d.setShortName(name);
    d.setDisplayName(display.isEmpty() ? name : display);
    d.setType(type);
    return d;
}

// Adds through the document as a user's edit would, so it records an undo step when recording is
// on. The error text is dropped; tests that need it call addCustomProperty themselves.
bool add(EditorDocument& doc, QString cls, QString name, _customPropertyType type, QString display = QString())
{
    QString error;
    return doc.addCustomProperty(definition(cls, name, type, display), error);
}

// The tail shared by the messages about invalid names, for adding as well as renaming.
const QString s_rule = "Property names must contain only alphanumeric characters or underbars, must not start "
                       "with a number, and must contain at least one character.";
} // namespace

TEST(CustomPropertyType, TypeWordsBothWays)
{
    const char* words[] = {"int", "float", "string", "vec2", "bool", "color"};
    // Relies on the enumerators having the values 0 to 5 in the order of the words.
    for (int t = 0; t < 6; t++) {
        EXPECT_EQ(t, getCustomPropertyTypeFromTypeStr(words[t]));
        EXPECT_EQ(QString(words[t]), getCustomPropertyTypeStrFromType((_customPropertyType)t));
    }
    // Words must match exactly: a different case, a trailing space or a near synonym is not
    // accepted.
    for (const char* other : {"Int", "", "unknown", "double", "int "})
        EXPECT_EQ(CPT_UNKNOWN, getCustomPropertyTypeFromTypeStr(other)) << other;
    EXPECT_EQ(QString("unknown"), getCustomPropertyTypeStrFromType(CPT_UNKNOWN));
    // A number outside the enumeration must also give a word.
    EXPECT_EQ(QString("unknown"), getCustomPropertyTypeStrFromType((_customPropertyType)42));
}

TEST(CustomPropertyType, ComboboxEntries)
{
    CustomProperty d;
    EXPECT_EQ(CPT_UNKNOWN, d.m_type);
    for (const char* e : {"a", "b", "c"})
        d.setComboboxEntryValue(-1, e);
    // An entry equal to the new one is removed first, and the index then applies to the shortened
    // list: without "a" it is b, c, and position 1 gives b, a, c.
    d.insertComboboxEntry(1, "a");
    EXPECT_EQ((QStringList{"b", "a", "c"}), d.getComboboxEntries());
    d.insertComboboxEntry(-1, "x");
    // After x is appended the list is b, a, c, x. Taking out the old "b" leaves three entries, so
    // 99 is past the end and "b" goes last.
    d.insertComboboxEntry(99, "b");
    EXPECT_EQ((QStringList{"a", "c", "x", "b"}), d.getComboboxEntries());
    // Removing the value in front of the index leaves the index past the end: appended.
    d.insertComboboxEntry(4, "a");
    EXPECT_EQ((QStringList{"c", "x", "b", "a"}), d.getComboboxEntries());
    // Reading outside the list gives an empty string; with four entries, 4 is the first index past
    // the end.
    EXPECT_EQ(QString(), d.getComboboxEntryValue(-1));
    EXPECT_EQ(QString(), d.getComboboxEntryValue(4));
    EXPECT_EQ(QString("x"), d.getComboboxEntryValue(1));
    // Index 1 exists, so x is replaced by y; index 7 does not, so z is appended rather than
    // leaving a gap.
    d.setComboboxEntryValue(1, "y");
    d.setComboboxEntryValue(7, "z");
    EXPECT_EQ((QStringList{"c", "y", "b", "a", "z"}), d.getComboboxEntries());
    EXPECT_EQ(2, d.getIndexOfEntryWithValue("b"));
    EXPECT_EQ(-1, d.getIndexOfEntryWithValue("B"));
    // With five entries, index 5 is just past the end and nothing is deleted; index 0 then removes
    // c.
    d.deleteComboboxEntry(5);
    d.deleteComboboxEntry(0);
    EXPECT_EQ((QStringList{"y", "b", "a", "z"}), d.getComboboxEntries());
    CustomProperty copy(d);
    EXPECT_EQ(4, copy.getNumComboboxEntries());
}

TEST(CustomDefinitions, AddRefusals)
{
    struct Case {
        QString cls, name;
        _customPropertyType type;
        QString error;
    };
    // "speed" is asked for as a float although it is stored as an int: class and short name alone
    // make a duplicate. The accented letter shows that only ASCII letters count as alphanumeric.
    const Case cases[] = {
        {"body", "", CPT_INT, "Could not add property '' to class 'body': invalid name ''.\n\n" + s_rule},
        {"body", "1a", CPT_INT, "Could not add property '1a' to class 'body': invalid name '1a'.\n\n" + s_rule},
        {"body", "a-b", CPT_INT, "Could not add property 'a-b' to class 'body': invalid name 'a-b'.\n\n" + s_rule},
        {"body", "a b", CPT_INT, "Could not add property 'a b' to class 'body': invalid name 'a b'.\n\n" + s_rule},
        {"body", "caf\u00e9", CPT_INT,
         "Could not add property 'caf\u00e9' to class 'body': invalid name 'caf\u00e9'.\n\n" + s_rule},
        {"body", "speed", CPT_FLOAT, "Could not add property 'speed' to class 'body' because it already exists"},
        {"body", "t", CPT_UNKNOWN,
         "Could not add property 't' to class 'body': unknown type.\n\nValid types are: int, float, string, vec2, "
         "bool, color"},
        {"Body", "t", CPT_INT,
         "Could not add property 't' to class 'Body': unknown class.\n\nValid classes are: world, body, fixture, "
         "joint, image, sampler, object"},
        // The first failing check is the one reported.
        {"Body", "1", CPT_UNKNOWN, "Could not add property '1' to class 'Body': invalid name '1'.\n\n" + s_rule},
    };
    CustomScene scene;
    ASSERT_TRUE(add(scene.doc, "body", "speed", CPT_INT));
    const int steps = scene.doc.getUndoStack()->count();
    for (const Case& c : cases) {
        LogCapture log;
        // A marker that the refusal has to overwrite; the same message must also reach the log.
        QString error = "untouched";
        EXPECT_FALSE(scene.doc.addCustomProperty(definition(c.cls, c.name, c.type), error));
        EXPECT_EQ(c.error, error);
        EXPECT_TRUE(log.has(c.error.toStdString().c_str())) << log.text().toStdString();
    }
    // Only the definition from the set-up remains, no step was added, and no macro was left open
    // by a refusal.
    EXPECT_EQ(1, scene.doc.getCustomPropertyCount());
    EXPECT_EQ(steps, scene.doc.getUndoStack()->count());
    EXPECT_EQ(0, g_enableCommandMacro);
}

TEST(CustomDefinitions, AddStoresACopyAndSetsTheRebuildFlag)
{
    CustomScene scene;
    // The shortest valid name, a name with a digit after its first character, and an ordinary one.
    for (const char* name : {"_", "a1", "speed"})
        EXPECT_TRUE(add(scene.doc, "body", name, CPT_FLOAT)) << name;
    // The same short name for another class, with another type.
    EXPECT_TRUE(add(scene.doc, "world", "speed", CPT_STRING));
    EXPECT_TRUE(scene.doc.isScriptEngineRebuildNeeded());
    EXPECT_EQ(4, scene.doc.getCustomPropertyCount());

    CustomProperty mine = definition("joint", "aim", CPT_VEC2, "Aim");
    mine.setComboboxEntryValue(0, "one");
    QString error = "untouched";
    // The options are handed over together with the definition, so adding it must record them too.
    ASSERT_TRUE(scene.doc.addCustomProperty(mine, error));
    // The error string is written on refusal only.
    EXPECT_EQ(QString("untouched"), error);
    // Changes the caller's object after the add; the stored definition must not follow, neither in
    // its names nor in its list of options.
    mine.setDisplayName("changed");
    mine.setComboboxEntryValue(0, "changed");
    // This pointer is into the document's definitions and is not used after the undo below, which
    // removes the definition.
    CustomProperty* stored = scene.doc.getCustomProperty("joint", "aim");
    ASSERT_TRUE(stored);
    EXPECT_EQ(QString("Aim"), stored->getDisplayName());
    EXPECT_EQ(QStringList("one"), stored->getComboboxEntries());
    // Lookup goes by the short name and minds case, so the display name "Aim" finds nothing.
    EXPECT_EQ(nullptr, scene.doc.getCustomProperty("joint", "Aim"));

    EXPECT_EQ(QObject::tr("add property '%1' to class '%2'").arg("aim", "joint"),
              scene.doc.getUndoStack()->text(scene.doc.getUndoStack()->count() - 1));
    // Emptied so that the first text kept is the undo's and the second the redo's, which is why
    // the last check skips one.
    scene.replay->texts.clear();
    ASSERT_TRUE(scene.doc.undo());
    // The options come and go with the definition.
    EXPECT_EQ(QStringList(setComboboxEntriesStatement("joint", "aim", {}) + "removeCustomProperty('joint','aim');"),
              scene.replay->texts);
    EXPECT_EQ(nullptr, scene.doc.getCustomProperty("joint", "aim"));
    ASSERT_TRUE(scene.doc.redo());
    EXPECT_EQ(QStringList("addCustomProperty('joint','aim','Aim','vec2');"
                          + setComboboxEntriesStatement("joint", "aim", {"one"})),
              scene.replay->texts.mid(1));
}

TEST(CustomDefinitions, NamesInNamespaceSortedByDisplayName)
{
    CustomScene scene;
    add(scene.doc, "body", "z", CPT_INT, "apple");
    add(scene.doc, "body", "a", CPT_INT, "Cherry");
    add(scene.doc, "body", "m", CPT_INT, "banana");
    add(scene.doc, "fixture", "f", CPT_INT, "Aardvark");
    // The vector is not empty beforehand, to show that names are appended and the total size is
    // returned: 2 + 3 = 5.
    std::vector<std::string> names{"x", "y"};
    EXPECT_EQ(5, scene.doc.getCustomPropertyNamesInNamespace("body", names));
    // The short names come back, ordered by display name without regard to case: apple, banana,
    // Cherry give z, m, a. A plain character comparison would put Cherry first.
    EXPECT_EQ((std::vector<std::string>{"x", "y", "z", "m", "a"}), names);
    // A class without definitions adds nothing, so the size is still 5.
    EXPECT_EQ(5, scene.doc.getCustomPropertyNamesInNamespace("sampler", names));
}

// Display names equal, or equal but for case, fall to the case and then to
// the short names, the same way: one order, whatever order they were added in.
TEST(CustomDefinitions, NamesInNamespaceTiedOnTheDisplayName)
{
    const std::vector<std::pair<QString, QString>> definitions{
        {"b", "other"}, {"B", "Other"}, {"a", "Same"}, {"A", "Same"}, {"c", "same"}, {"C", "same"}};
    // The definitions are added in both directions; an order that depended on insertion for ties
    // would differ between the two rounds. Each round has a scene of its own, and the earlier one
    // is gone before the next takes the replay seam.
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards);
        CustomScene scene;
        for (size_t i = 0; i < definitions.size(); i++) {
            const auto& [name, display] = definitions[backwards ? definitions.size() - 1 - i : i];
            ASSERT_TRUE(add(scene.doc, "body", name, CPT_INT, display));
        }
        std::vector<std::string> names;
        scene.doc.getCustomPropertyNamesInNamespace("body", names);
        // "Other" and "other" come ahead of the "same" group, with the capital first in each pair.
        // "A" and "a" share the display name "Same" and are told apart by their short names.
        EXPECT_EQ((std::vector<std::string>{"B", "b", "A", "a", "C", "c"}), names);
    }
}

// Values existing before a definition is added survive the add's undo, which
// replays a removal that clears the name from the class's items.
TEST(CustomDefinitions, UndoingAnAddKeepsValuesThatWereThere)
{
    CustomScene scene;
    {
        // Unrecorded, so that the single undo below takes back the add and not one of these
        // values.
        Recording off(false);
        // Values can exist without a definition. An int on one body and a string on the other show
        // that the undo restores more than the type being defined.
        scene.doc.setCustomPropertyValue_int(scene.body, "hp", 3);
        scene.doc.setCustomPropertyValue_string(scene.body2, "hp", "x");
    }
    const std::string before = scene.state();
    ASSERT_TRUE(add(scene.doc, "body", "hp", CPT_INT));
    ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(before, scene.state());
    // Comparing states alone would not tell that some replayed text failed to run, so that is
    // checked as well.
    EXPECT_TRUE(scene.replay->failures.isEmpty()) << scene.replay->failures.join("\n").toStdString();
}

TEST(CustomDefinitions, RenameMovesTheClassValuesAndUndoesExactly)
{
    CustomScene scene;
    add(scene.doc, "body", "speed", CPT_INT, "Speed");
    {
        Recording off(false);
        // One name can hold a value of each type at the same time, so the rename has to move the
        // int and the float, not just the type in the definition.
        scene.doc.setCustomPropertyValue_int(scene.body, "speed", 1);
        scene.doc.setCustomPropertyValue_float(scene.body, "speed", 1.5f);
        // Already under the new name: one map overwritten, one kept.
        scene.doc.setCustomPropertyValue_int(scene.body, "velocity", 9);
        scene.doc.setCustomPropertyValue_bool(scene.body, "velocity", true);
        scene.doc.setCustomPropertyValue_string(scene.body2, "speed", "fast");
        // Another class keeps its "speed".
        scene.doc.setCustomPropertyValue_int(scene.fixture, "speed", 5);
    }
    // Adding the definition may have left the flag set; clearing it lets the check after the
    // rename show that the rename sets it.
    scene.doc.setScriptEngineRebuildNeeded(false);
    const std::string before = scene.state();
    ASSERT_TRUE(scene.doc.changeCustomPropertyNames("body", "speed", "velocity", "Velocity"));
    EXPECT_TRUE(scene.doc.isScriptEngineRebuildNeeded());
    EXPECT_EQ(QObject::tr("change property name"),
              scene.doc.getUndoStack()->text(scene.doc.getUndoStack()->count() - 1));
    EXPECT_EQ(nullptr, scene.doc.getCustomProperty("body", "speed"));
    ASSERT_TRUE(scene.doc.getCustomProperty("body", "velocity"));
    EXPECT_EQ(QString("Velocity"), scene.doc.getCustomProperty("body", "velocity")->getDisplayName());
    // The int moved over from "speed" replaces the 9, while the bool stays because "speed" had
    // none to put in its place.
    EXPECT_EQ(1, scene.doc.getCustomPropertyValue_int(scene.body, "velocity", 0));
    EXPECT_EQ(1.5f, scene.doc.getCustomPropertyValue_float(scene.body, "velocity", 0));
    EXPECT_TRUE(scene.doc.getCustomPropertyValue_bool(scene.body, "velocity", false));
    EXPECT_FALSE(scene.doc.itemHasCustomProperty(scene.body, "speed"));
    EXPECT_EQ(std::string("fast"), scene.doc.getCustomPropertyValue_string(scene.body2, "velocity", ""));
    // Values are renamed on the items of the definition's class only; the fixture keeps its own
    // "speed".
    EXPECT_EQ(5, scene.doc.getCustomPropertyValue_int(scene.fixture, "speed", 0));
    const std::string after = scene.state();

    ASSERT_TRUE(scene.doc.undo());
    // Renaming back would not be enough: the overwritten 9 has to return, and the bool that was
    // under "velocity" from the start must not travel to "speed".
    EXPECT_EQ(before, scene.state());
    ASSERT_TRUE(scene.doc.redo());
    EXPECT_EQ(after, scene.state());
    EXPECT_TRUE(scene.replay->failures.isEmpty()) << scene.replay->failures.join("\n").toStdString();
}

TEST(CustomDefinitions, RenameOfTheDisplayNameOnly)
{
    CustomScene scene;
    add(scene.doc, "world", "level", CPT_INT, "Level");
    // Recorded as a step of its own before the rename, so one undo takes back the rename alone. A
    // null item means the world.
    scene.doc.setCustomPropertyValue_int(nullptr, "level", 4);
    // Old and new short name are the same, so the name must not be refused as taken, and moving
    // the value onto itself must not lose it.
    ASSERT_TRUE(scene.doc.changeCustomPropertyNames("world", "level", "level", "Stage"));
    EXPECT_EQ(4, scene.doc.getCustomPropertyValue_int(nullptr, "level", 0));
    ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(QString("Level"), scene.doc.getCustomProperty("world", "level")->getDisplayName());
    EXPECT_EQ(4, scene.doc.getCustomPropertyValue_int(nullptr, "level", 0));
}

// A new short name the name rule refuses would be refused when the scene is
// opened again, losing the definition and its values; a taken one would merge two.
TEST(CustomDefinitions, RenameRefusals)
{
    CustomScene scene;
    add(scene.doc, "body", "speed", CPT_INT);
    add(scene.doc, "body", "taken", CPT_INT);
    scene.doc.setCustomPropertyValue_int(scene.body, "speed", 1);
    const int steps = scene.doc.getUndoStack()->count();
    struct Case {
        QString cls, oldName, newName, error;
    };
    // The first two fail in the lookup, which goes by class as well as name: "speed" exists for
    // bodies, not for fixtures.
    const Case cases[] = {
        {"body", "nope", "x", "Could not change property names for 'nope' in class 'body': property not found"},
        {"fixture", "speed", "x", "Could not change property names for 'speed' in class 'fixture': property not found"},
        {"body", "speed", "my speed",
         "Could not change property names for 'speed' in class 'body': invalid name 'my speed'.\n\n" + s_rule},
        {"body", "speed", "", "Could not change property names for 'speed' in class 'body': invalid name ''.\n\n" + s_rule},
        {"body", "speed", "taken",
         "Could not change property names for 'speed' in class 'body' because property 'taken' already exists"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(scene.doc.changeCustomPropertyNames(c.cls, c.oldName, c.newName, "D"));
        EXPECT_TRUE(log.has(c.error.toStdString().c_str())) << log.text().toStdString();
    }
    // A refusal must come before any change: no step is added, and the value and the definition
    // stay under the old name.
    EXPECT_EQ(steps, scene.doc.getUndoStack()->count());
    EXPECT_EQ(1, scene.doc.getCustomPropertyValue_int(scene.body, "speed", 0));
    EXPECT_TRUE(scene.doc.getCustomProperty("body", "speed"));
}

TEST(CustomDefinitions, RemoveClearsTheClassAndUndoBringsBackValuesAndOptions)
{
    CustomScene scene;
    // The quote here and the one in the option "b'c" must be escaped in the undo text, which would
    // not run otherwise.
    add(scene.doc, "body", "tag", CPT_STRING, "it's");
    add(scene.doc, "fixture", "tag", CPT_STRING);
    for (const char* e : {"a", "b'c", "d"})
        scene.doc.insertCustomPropertyComboboxEntry("body", "tag", e, -1);
    {
        Recording off(false);
        scene.doc.setCustomPropertyValue_string(scene.body, "tag", "b'c");
        // Four different components, alpha included, so that a swapped or dropped one shows up in
        // the state comparison.
        scene.doc.setCustomPropertyValue_color(scene.body, "tag", QColor(254, 1, 2, 3));
        // 0.3f has no exact binary form, so a value written with too few digits would come back
        // changed.
        scene.doc.setCustomPropertyValue_vec2(scene.body2, "tag", b2Vec2(0.3f, -4));
        // Belongs to the other definition named "tag"; removing the body's definition must leave
        // it alone.
        scene.doc.setCustomPropertyValue_string(scene.fixture, "tag", "kept");
    }
    scene.doc.setScriptEngineRebuildNeeded(false);
    const std::string before = scene.state();
    ASSERT_TRUE(scene.doc.removeCustomProperty("body", "tag"));
    EXPECT_TRUE(scene.doc.isScriptEngineRebuildNeeded());
    EXPECT_EQ(QObject::tr("remove property '%1' from class '%2'").arg("tag", "body"),
              scene.doc.getUndoStack()->text(scene.doc.getUndoStack()->count() - 1));
    EXPECT_EQ(nullptr, scene.doc.getCustomProperty("body", "tag"));
    EXPECT_FALSE(scene.doc.itemHasCustomProperty(scene.body, "tag"));
    EXPECT_FALSE(scene.doc.itemHasCustomProperty(scene.body2, "tag"));
    EXPECT_TRUE(scene.doc.itemHasCustomProperty(scene.fixture, "tag"));
    const std::string after = scene.state();

    ASSERT_TRUE(scene.doc.undo());
    // Covers the values of all types on both bodies as well as the definition with its display
    // name.
    EXPECT_EQ(before, scene.state());
    ASSERT_TRUE(scene.doc.getCustomProperty("body", "tag"));
    EXPECT_EQ((QStringList{"a", "b'c", "d"}), scene.doc.getCustomProperty("body", "tag")->getComboboxEntries());
    ASSERT_TRUE(scene.doc.redo());
    // The redo has to clear the values again, not merely drop the definition.
    EXPECT_EQ(after, scene.state());
    EXPECT_TRUE(scene.replay->failures.isEmpty()) << scene.replay->failures.join("\n").toStdString();
}

TEST(CustomDefinitions, MissingDefinitionsAreReported)
{
    CustomScene scene;
    LogCapture log;
    EXPECT_FALSE(scene.doc.removeCustomProperty("body", "x"));
    EXPECT_FALSE(scene.doc.insertCustomPropertyComboboxEntry("body", "x", "e", 0));
    EXPECT_TRUE(log.has("Could not remove property 'x' from class 'body' because it does not exist"));
    EXPECT_TRUE(log.has("Could not insert combobox entry 'e' for property 'x' of class 'body': property not found"));
    // An operation that found no definition must not leave an empty step for the user to undo.
    EXPECT_EQ(0, scene.doc.getUndoStack()->count());
}

TEST(CustomDefinitions, OptionsAndClearingRecordNothingAndLeaveTheFlag)
{
    CustomScene scene;
    add(scene.doc, "image", "mode", CPT_STRING);
    scene.doc.setCustomPropertyValue_string(scene.image, "mode", "m");
    scene.doc.setScriptEngineRebuildNeeded(false);
    const int steps = scene.doc.getUndoStack()->count();
    EXPECT_TRUE(scene.doc.insertCustomPropertyComboboxEntry("image", "mode", "a", -1));
    // Index 0 puts b in front of the a already there.
    EXPECT_TRUE(scene.doc.insertCustomPropertyComboboxEntry("image", "mode", "b", 0));
    EXPECT_EQ((QStringList{"b", "a"}), scene.doc.getCustomProperty("image", "mode")->getComboboxEntries());
    // Set beforehand, so the check after clearing shows that the flag is left as it was.
    scene.doc.setScriptEngineRebuildNeeded(true);
    scene.doc.clearCustomProperties();
    EXPECT_EQ(0, scene.doc.getCustomPropertyCount());
    EXPECT_TRUE(scene.doc.isScriptEngineRebuildNeeded());
    EXPECT_EQ(steps, scene.doc.getUndoStack()->count());
    // Clearing drops the definitions only; values stay on their items.
    EXPECT_EQ(std::string("m"), scene.doc.getCustomPropertyValue_string(scene.image, "mode", ""));
}

// The script that makes the definitions again: one statement a line, the
// display names and options as literals that read back exactly.
TEST(CustomDefinitions, ReplicationScript)
{
    // Nothing is undone here, so the scene is built without taking the replay seam.
    CustomScene scene(false);
    EXPECT_EQ(QString(), scene.doc.getCustomPropertyReplicationScriptString());
    add(scene.doc, "body", "tag", CPT_STRING, "it's");
    add(scene.doc, "body", "speed", CPT_FLOAT, "back\\slash");
    add(scene.doc, "world", "level", CPT_INT, "Level");
    scene.doc.insertCustomPropertyComboboxEntry("body", "tag", "a", -1);
    scene.doc.insertCustomPropertyComboboxEntry("body", "tag", "b", -1);
    // The order does not follow the adding: "speed" comes before "tag" although it was added
    // later, and the body class before the world. Options directly follow their own definition,
    // because inserting one for a missing property is refused. The quote and the backslash are
    // escaped so that running the script gives the same display names.
    EXPECT_EQ("addCustomProperty('body','speed','back\\\\slash','float');\n"
              "addCustomProperty('body','tag','it\\'s','string');\n"
              "insertCustomPropertyComboboxEntry('body','tag','a');\n"
              "insertCustomPropertyComboboxEntry('body','tag','b');\n"
              "addCustomProperty('world','level','Level','int');\n",
              scene.doc.getCustomPropertyReplicationScriptString().toStdString());
}
