#include "scriptHostScene.h"

#include <json/json.h>

#include <QUndoStack>

#include <functional>

namespace {

std::string sceneText(EditorDocument& doc)
{
    return doc.writeMetaworld(QString()).toStyledString();
}

// Every recorded edit replays through the script host: undo gives back the
// scene as it was and redo the scene after the edit, bit for bit in the
// editor format. The rows grow as the script API gets the functions the
// texts call.
TEST_F(ScriptHostScene, EveryEditRoundTripsThroughTheHost)
{
    const struct {
        const char* name;
        std::function<bool(EditorDocument&)> edit;
    } rows[] = {
        {"world gravity", [](EditorDocument& d) { return d.setGravityOfWorld(b2Vec2(0.1f, -3e-7f)); }},
        {"world gravity, large values", [](EditorDocument& d) { return d.setGravityOfWorld(b2Vec2(1234.5678f, -9.80665f)); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Recording recording(true);
        const std::string before = sceneText(doc);
        ASSERT_TRUE(row.edit(doc));
        const std::string after = sceneText(doc);
        ASSERT_NE(before, after);
        const int steps = doc.getUndoStack()->count();
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(before, sceneText(doc));
        ASSERT_TRUE(doc.redo());
        EXPECT_EQ(after, sceneText(doc));
        EXPECT_EQ(steps, doc.getUndoStack()->count());
    }
}

} // namespace
