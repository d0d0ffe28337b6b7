/*
 * Checks the lookups that tie each script hook event to its internal name, display name, icon,
 * tooltip and digit key, and the manipulation types to their names. Events are walked as plain
 * integers from 0 up to SHE_MAX, which serves both as the end of the range and as the answer for
 * "no such event". No document or script engine is needed, as the functions work on the values
 * passed in.
 */
#include "scripting/scriptHookEvents.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptHookEvents, EveryEventsNameLeadsBackToIt)
{
    // Relies on the event values running without a gap from 0 to SHE_MAX - 1.
    for (int i = 0; i < SHE_MAX; i++) {
        const auto type = _scriptHookEventType(i);
        const QString name = getScriptHookInternalNameFromType(type);
        EXPECT_FALSE(name.isEmpty()) << i;
        // Two events sharing one name would fail here, since the name can lead back to just one of
        // them.
        EXPECT_EQ(type, getScriptHookInternalTypeFromName(name)) << name.toStdString();
    }
}

TEST(ScriptHookEvents, NamesAndTextsOfSomeEvents)
{
    struct Row
    {
        _scriptHookEventType type;
        const char* internal;
        const char* display;
        const char* icon;
    };
    const Row rows[] = {
        {KEY_0, "KEY_0", "Keypress: 0", ":/icons/keyboard.png"},
        {KEY_9, "KEY_9", "Keypress: 9", ":/icons/keyboard.png"},
        {IMAGES_DROPPED, "IMAGES_DROPPED", "Images dropped", ":/icons/lightning-purple.png"},
        {JOINTS_MANIPULATED, "JOINTS_MANIPULATED", "Joints manipulated", ":/icons/lightning-purple.png"},
        {VERTICES_MANIPULATED, "VERTICES_MANIPULATED", "Vertices manipulated", ":/icons/lightning-purple.png"},
        {BEFORE_EXPORT, "BEFORE_EXPORT", "Before export", ":/icons/lightning-purple.png"},
        {AFTER_EXPORT, "AFTER_EXPORT", "After export", ":/icons/lightning-purple.png"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(QString(row.internal), getScriptHookInternalNameFromType(row.type));
        EXPECT_EQ(QString(row.display), getScriptHookEventName(row.type));
        EXPECT_EQ(QString(row.icon), getScriptHookEventIcon(row.type));
    }
    EXPECT_EQ(QString("Triggered when the 3 key is pressed while editor view has keyboard focus<br>"),
              getScriptHookEventTooltip(KEY_3));
    EXPECT_EQ(QString("Triggered immediately after performing an export to raw info or .cpp source code<br>"),
              getScriptHookEventTooltip(AFTER_EXPORT));
    // The error text of the tooltip lookup has no <br> at its end, so an event without a tooltip
    // of its own fails too.
    for (int i = 0; i < SHE_MAX; i++)
        EXPECT_TRUE(getScriptHookEventTooltip(_scriptHookEventType(i)).endsWith("<br>")) << i;
}

TEST(ScriptHookEvents, OutsideTheEventsNothingMatches)
{
    // The match is exact: case, blanks around the name and the display text all make it fail.
    for (const char* name : {"key_1", "KEY_1 ", " KEY_1", "", "Keypress: 1", "SHE_MAX"})
        EXPECT_EQ(SHE_MAX, getScriptHookInternalTypeFromName(QString(name))) << name;
    // For such values the internal name is empty, while the other three lookups return an error
    // text naming the function.
    for (int value : {int(SHE_MAX), -1, 21}) {
        const auto type = _scriptHookEventType(value);
        EXPECT_TRUE(getScriptHookInternalNameFromType(type).isEmpty()) << value;
        EXPECT_EQ(QString("Error in getScriptHookEventName"), getScriptHookEventName(type));
        EXPECT_EQ(QString("Error in getScriptHookEventTooltip"), getScriptHookEventTooltip(type));
        EXPECT_EQ(QString("Error in getScriptHookEventIcon"), getScriptHookEventIcon(type));
    }
}

TEST(ScriptHookEvents, DigitKeysOnly)
{
    EXPECT_EQ(KEY_0, getScriptHookInternalTypeFromKeyPress(Qt::Key_0));
    EXPECT_EQ(KEY_7, getScriptHookInternalTypeFromKeyPress(Qt::Key_7));
    EXPECT_EQ(KEY_9, getScriptHookInternalTypeFromKeyPress(Qt::Key_9));
    // Slash (0x2F) and colon (0x3A) are the direct neighbours of the digits 0x30 to 0x39, so a
    // range check that is off by one fails here.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Slash, Qt::Key_Colon, Qt::Key_F1})
        EXPECT_EQ(SHE_MAX, getScriptHookInternalTypeFromKeyPress(key)) << key;
}

TEST(ScriptHookEvents, ManipulationNames)
{
    EXPECT_EQ(QString("TRANSLATE"), getScriptHookManipulationNameFromType(MH_TRANSLATE));
    EXPECT_EQ(QString("ROTATE"), getScriptHookManipulationNameFromType(MH_ROTATE));
    EXPECT_EQ(QString("SCALE"), getScriptHookManipulationNameFromType(MH_SCALE));
    EXPECT_TRUE(getScriptHookManipulationNameFromType(MH_NONE).isEmpty());
    EXPECT_TRUE(getScriptHookManipulationNameFromType(_scriptHookManipulationType(7)).isEmpty());
}

} // namespace
