/*
 * Checks the corners and hit testing of object items, the defaults used when writing and reading
 * their JSON, the form of their file paths, and when they ask to be reloaded. Each test has its
 * own document and temporary folder, with the global backup folder redirected there until the
 * scene is destroyed. Items are either constructed directly and added to the document, or built by
 * addObject from JSON.
 */
#include "support/LogCapture.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "items/MetaObject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Compares with a tolerance because a rotation by b2_pi / 2 is not exact in floating point.
void expectNear(b2Vec2 expected, b2Vec2 actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
}

struct ObjectScene {
    // Members are initialised before the constructor body runs, so the old folder is saved before
    // the global is overwritten.
    ObjectScene() : oldBackups(g_backupFolderLocation) { g_backupFolderLocation = dir.path(); }
    ~ObjectScene() { g_backupFolderLocation = oldBackups; }

    // Gives null when the text does not parse or its top value is not a JSON object.
    MetaObject* add(const char* json)
    {
        QString text = QString::fromUtf8(json);
        return MetaObject::addObject(doc.get(), 0, text, QString(), false);
    }

    // Declared before doc so that the folder outlives the document, since members are destroyed in
    // reverse order.
    QTemporaryDir dir;
    QString oldBackups;
    std::unique_ptr<EditorDocument> doc{new EditorDocument()};
};

TEST(ObjectItem, CornersBoxAndHitTestWithoutASubScene)
{
    ObjectScene scene;
    MetaObject* object = new MetaObject(scene.doc.get(), QString());
    scene.doc->addObjectToScene(object);
    object->setPosition(b2Vec2(10, 0));
    object->setAngle(b2_pi / 2);
    object->setScale(2);
    object->updateVerts();
    const b2Vec2* corners = object->getCorners();
    // The unit square scaled by 2 reaches 1 from its centre. Local corner (-1, -1) turned by 90
    // degrees becomes (1, -1), and adding the position (10, 0) gives (11, -1).
    expectNear(b2Vec2(11, -1), corners[0]);
    expectNear(b2Vec2(11, 1), corners[1]);
    expectNear(b2Vec2(9, 1), corners[2]);
    expectNear(b2Vec2(9, -1), corners[3]);
    expectNear(b2Vec2(9, -1), object->getAABB().lowerBound);
    expectNear(b2Vec2(11, 1), object->getAABB().upperBound);

    float distance = -1;
    EXPECT_TRUE(object->isMouseOver(b2Vec2(10.5f, 0.5f), distance));
    // The distance is measured from the object's position: the offset (0.5, 0.5) has length
    // sqrt(0.25 + 0.25).
    EXPECT_NEAR(std::sqrt(0.5f), distance, 1e-5f);
    EXPECT_FALSE(object->isMouseOver(b2Vec2(11.5f, 0), distance));

    // Without a sub-scene the unit square is its own mirror image.
    object->setFlip(true);
    EXPECT_TRUE(object->areVertsDirty());
    expectNear(b2Vec2(11, -1), object->getCorners()[0]);
    EXPECT_TRUE(object->isMouseOver(b2Vec2(10.5f, 0.5f), distance));

    // Position, angle and scale mark the corners dirty; the box is as last computed.
    object->setPosition(b2Vec2(0, 0));
    EXPECT_TRUE(object->areVertsDirty());
    expectNear(b2Vec2(9, -1), object->getAABB().lowerBound);
    object->setScale(0);
    // The point tested is the object's own position, so even an exact hit on the centre is
    // refused.
    EXPECT_FALSE(object->isMouseOver(b2Vec2(0, 0), distance)) << "a zero scale has no area";
}

TEST(ObjectItem, JsonDefaultsAndReadDefaults)
{
    ObjectScene scene;
    MetaObject* plain = new MetaObject(scene.doc.get(), QString());
    scene.doc->addObjectToScene(plain);
    const Json::Value written = plain->writeToInternalJsonValues(scene.doc.get(), scene.dir.path(), false);
    // asInt also gives 0 for a missing member, so the zero checks accept an omitted value, while
    // the scale check needs a real 1.
    EXPECT_EQ(0, written["position"].asInt());
    EXPECT_EQ(0, written["angle"].asInt());
    EXPECT_EQ(1, written["scale"].asInt());
    EXPECT_FALSE(written["flip"].asBool());
    EXPECT_FALSE(written.isMember("file"));
    EXPECT_FALSE(written.isMember("name"));

    // No "scale" reads as 0, not the constructor's 1.
    MetaObject* read = scene.add(R"({"position":{"x":1,"y":2}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(0, read->getScale());
    EXPECT_EQ(b2Vec2(1, 2), read->getPosition());
    EXPECT_FALSE(scene.doc->getNameOfObject(read).isEmpty());
    EXPECT_TRUE(read->needsReload());

    LogCapture log;
    // Valid JSON of the wrong type and malformed text both give null, but each logs its own
    // message.
    EXPECT_EQ(nullptr, scene.add("[1]"));
    EXPECT_TRUE(log.has("Parsed object JSON but value is not object type."));
    EXPECT_EQ(nullptr, scene.add("{oops"));
    EXPECT_TRUE(log.has("Failed to parse object JSON:\n"));
}

TEST(ObjectItem, PathsRelativeInFilesAbsoluteOnTheClipboard)
{
    ObjectScene scene;
    const QString file = QDir(scene.dir.path()).filePath(QStringLiteral("parts/wheel.kelp"));
    MetaObject* object = new MetaObject(scene.doc.get(), file);
    scene.doc->addObjectToScene(object);
    EXPECT_EQ("parts/wheel.kelp",
              object->writeToInternalJsonValues(scene.doc.get(), scene.dir.path(), false)["file"].asString());
    Json::Value clip = object->writeToClipboardJsonValues(scene.doc.get());
    EXPECT_EQ(file.toStdString(), clip["file"].asString());
    // No folder is passed when pasting, so the item can only get the same file back because the
    // clipboard holds the full path.
    MetaObject* pasted = MetaObject::addObject(scene.doc.get(), 0, clip, QString(), false);
    EXPECT_EQ(file, pasted->getFile());
    // A relative file read with a folder is joined to it and cleaned.
    Json::Value relative;
    relative["file"] = "../x/./y.kelp";
    MetaObject* joined = MetaObject::addObject(scene.doc.get(), 0, relative, QStringLiteral("/scenes/a"), false);
    // Joining gives /scenes/a/../x/./y.kelp; the ".." then removes "a" and the "." drops out.
    EXPECT_EQ("/scenes/x/y.kelp", joined->getFile());
}

TEST(ObjectItem, SetFileReloadsOnlyOnAChange)
{
    ObjectScene scene;
    MetaObject* object = new MetaObject(scene.doc.get(), QStringLiteral("/nowhere/a.kelp"));
    scene.doc->addObjectToScene(object);
    LogCapture log;
    // Clears the reload flag, so that the checks below show the effect of setFile alone: the same
    // path leaves it clear, a different one sets it.
    object->updateAfterLoad();
    EXPECT_FALSE(object->needsReload());
    object->setFile(QStringLiteral("/nowhere/a.kelp"));
    EXPECT_FALSE(object->needsReload());
    object->setFile(QStringLiteral("/nowhere/b.kelp"));
    EXPECT_TRUE(object->needsReload());
}

} // namespace
