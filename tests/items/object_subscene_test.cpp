/*
 * Writes small scene files to a temporary folder, opens one of them as the root document and
 * checks how the scenes it places are loaded, shared, counted, transformed and released. Placed
 * objects get their documents through the root's object manager, which holds one reference-counted
 * entry per loaded file, including files placed deeper down. Most tests load through a helper that
 * updates the objects after construction; the limit tests call the loader directly because they
 * need its result. Process-wide settings such as the backup folder, the main thread and the
 * opening flag are changed here and put back, so tests don't affect one another.
 */
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaObject.h"
#include "items/ObjectManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>

#include <cmath>
#include <memory>
#include <thread>

namespace {

// Scene files in a temporary folder; the root document opened from one of them.
struct SubSceneFiles {
    // The backup folder is a process-wide setting, so it is saved before being pointed at the
    // temporary one. The initialiser list runs before the body, so the old value is read in time.
    SubSceneFiles() : oldBackups(g_backupFolderLocation) { g_backupFolderLocation = dir.path(); }
    // Runs before the members are destroyed, so the global stops naming the temporary folder
    // before that folder is deleted.
    ~SubSceneFiles() { g_backupFolderLocation = oldBackups; }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Wraps the given members in the outer metaworld object; empty members give a valid, empty
    // scene. An existing file is truncated, which lets tests rewrite a scene under the same name.
    // A failed open returns from this helper but doesn't end the calling test.
    void write(const QString& name, const QByteArray& metaworldMembers) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"metaworld":{)" + metaworldMembers + "}}");
    }

    // Ids count up from 1 in list order, so a test finds the n-th listed file with
    // getObjectByID(n). Names go into the JSON unescaped and must hold no quotes or backslashes.
    static QByteArray objects(std::initializer_list<const char*> files)
    {
        QByteArray text = R"("metaobject":[)";
        int id = 1;
        for (const char* file : files) {
            if (id > 1)
                text += ",";
            text += R"({"id":)" + QByteArray::number(id++) + R"(,"scale":1,"file":")" + file + R"("})";
        }
        return text + "]";
    }

    // Construction alone doesn't give the objects their scenes here; updateAfterLoad on the root's
    // objects does. Declare the SubSceneFiles before the returned document, so that the document
    // is destroyed while its files and backup folder still exist.
    std::unique_ptr<EditorDocument> openRoot(const QString& name) const
    {
        std::unique_ptr<EditorDocument> doc(new EditorDocument(path(name), nullptr));
        for (MetaObject* object : doc->getMetaObjects())
            object->updateAfterLoad();
        return doc;
    }

    // Deleted with its contents when the struct goes away, so links and files made by a test need
    // no cleanup.
    QTemporaryDir dir;
    QString oldBackups;
};

// The box is 2 x 1 around its body at (1, 1), so in the scene it covers x 0..2 and y 0.5..1.5.
// Tests below take their expected bounds from these numbers.
const QByteArray s_bodyAtOneOne = R"("metabody":[{"id":1,"type":"dynamic","position":{"x":1,"y":1},"fixture":[)"
                                  R"({"id":1,"density":1,"shapes":[{"type":"polygon"}],)"
                                  R"("vertices":{"x":[-1,1,1,-1],"y":[-0.5,-0.5,0.5,0.5]}}]}])";

TEST(ObjectSubScene, TwoObjectsShareOneLoad)
{
    SubSceneFiles files;
    files.write("sub.kelp", s_bodyAtOneOne);
    files.write("root.kelp", SubSceneFiles::objects({"sub.kelp", "sub.kelp"}));
    auto root = files.openRoot("root.kelp");
    ASSERT_EQ(2, root->getObjectCount());
    MetaObject* first = root->getObjectByID(1);
    MetaObject* second = root->getObjectByID(2);
    ASSERT_TRUE(first->getObjectDocument());
    EXPECT_EQ(first->getObjectDocument(), second->getObjectDocument());
    ASSERT_EQ(1u, root->getObjectManager()->getEntries().size());
    // One entry with two references: the second object found the document loaded for the first.
    EXPECT_EQ(2, root->getObjectManager()->getEntries()[0]->referenceCount);
    EXPECT_EQ(root.get(), first->getObjectDocument()->getOwningDocument());

    // The sub-scene's box (with the engine's polygon skin), not the unit
    // square, makes the corners.
    EXPECT_NEAR(0, first->getAABB().lowerBound.x, 0.011f);
    // The tolerance of 0.011 is just above Box2D's usual polygon radius of 0.01, by which a
    // polygon's box is wider than its vertices.
    EXPECT_NEAR(2, first->getAABB().upperBound.x, 0.011f);

    // Dropping one of two users must leave the document alive for the other; the entry goes with
    // the last one.
    first->clear();
    ASSERT_EQ(1u, root->getObjectManager()->getEntries().size());
    EXPECT_EQ(1, root->getObjectManager()->getEntries()[0]->referenceCount);
    EXPECT_TRUE(second->getObjectDocument()->isValid());
    second->clear();
    EXPECT_TRUE(root->getObjectManager()->getEntries().empty());
}

// Clearing an object on another thread takes its entry out of the cache at once, but the document
// itself is queued until clearDeletedObjects runs on the main thread.
TEST(ObjectSubScene, ReleasedOffTheGuiThreadWaitsForIt)
{
    SubSceneFiles files;
    files.write("sub.kelp", s_bodyAtOneOne);
    files.write("root.kelp", SubSceneFiles::objects({"sub.kelp"}));
    auto root = files.openRoot("root.kelp");
    ObjectManager* cache = root->getObjectManager();
    MetaObject* object = root->getObjectByID(1);
    ASSERT_TRUE(object->getObjectDocument());
    QThread* oldMain = g_mainThread;
    // Makes the test's own thread count as the GUI thread, so that the worker is certain to be
    // another one.
    g_mainThread = QThread::currentThread();
    std::thread worker([object] { object->clear(); });
    // Joined before the cache is read, so the checks don't race with the release.
    worker.join();
    EXPECT_TRUE(cache->getEntries().empty());
    EXPECT_EQ(1, cache->getQueuedDeletionCount());
    // A request in between loads a second copy.
    EditorDocument* again = cache->getObject(files.path("sub.kelp"), nullptr);
    ASSERT_TRUE(again);
    // Must delete the queued first copy and leave the second alone, although both came from the
    // same file.
    root->clearDeletedObjects();
    EXPECT_EQ(0, cache->getQueuedDeletionCount());
    EXPECT_TRUE(again->isValid());
    // The direct getObject call above took a reference that no MetaObject holds, so the test has
    // to give it back itself.
    cache->releaseObject(again);
    EXPECT_TRUE(cache->getEntries().empty());
    g_mainThread = oldMain;
}

// The box spans x 1..3 in its scene (body at 1, vertices 0..2). Flipping mirrors x about the
// object's origin, giving -3..-1.
TEST(ObjectSubScene, AFlippedObjectIsSelectedWhereItIsDrawn)
{
    SubSceneFiles files;
    // The body's origin counts for the box too: it sits on the fixture's edge.
    files.write("sub.kelp", R"("metabody":[{"id":1,"type":"static","position":{"x":1,"y":0},"fixture":[{"id":1,)"
                            R"("shapes":[{"type":"polygon"}],"vertices":{"x":[0,2,2,0],"y":[0,0,1,1]}}]}])");
    files.write("root.kelp", R"("metaobject":[{"id":1,"file":"sub.kelp","scale":1,"flip":true}])");
    auto root = files.openRoot("root.kelp");
    MetaObject* object = root->getObjectByID(1);
    ASSERT_TRUE(object->getObjectDocument());
    // Drawn over x -3..-1: box, corners and hits follow the drawing.
    EXPECT_NEAR(-3, object->getAABB().lowerBound.x, 0.011f);
    EXPECT_NEAR(-1, object->getAABB().upperBound.x, 0.011f);
    // Corner 0 is still the left one after the flip; the mirroring must not swap it with corner 1.
    EXPECT_NEAR(-3, object->getCorners()[0].x, 0.011f);
    EXPECT_NEAR(-1, object->getCorners()[1].x, 0.011f);
    float distance = 0;
    EXPECT_TRUE(object->isMouseOver(b2Vec2(-2, 0.5f), distance));
    // The distance runs from the mouse to the object's origin, not to the box: sqrt(2 * 2 + 0.5 *
    // 0.5) = sqrt(4.25).
    EXPECT_NEAR(std::sqrt(4.25f), distance, 1e-5f);
    // This point lies inside the unflipped box, so a hit would mean that the flip was ignored.
    EXPECT_FALSE(object->isMouseOver(b2Vec2(2, 0.5f), distance));

    // Unflipping marks the corners dirty; the box comes back to 1..3.
    object->setFlip(false);
    EXPECT_TRUE(object->areVertsDirty());
    // The box and hit test are checked after this call, which works the corners out again from the
    // new flip.
    object->updateVerts();
    EXPECT_NEAR(1, object->getAABB().lowerBound.x, 0.011f);
    EXPECT_TRUE(object->isMouseOver(b2Vec2(2, 0.5f), distance));
}

// Covers a loop through two files and a scene that places itself through a link. In both, the
// object closing the loop stays in the scene without a document, and loading ends.
TEST(ObjectSubScene, ScenesPlacingThemselvesAreStopped)
{
    SubSceneFiles files;
    files.write("a.kelp", SubSceneFiles::objects({"b.kelp"}));
    files.write("b.kelp", SubSceneFiles::objects({"a.kelp"}));
    // The same file under another name: only canonical names catch it.
    files.write("self.kelp", SubSceneFiles::objects({"alias.kelp"}));
    ASSERT_TRUE(QFile::link(files.path("self.kelp"), files.path("alias.kelp")));

    {
        LogCapture log;
        auto root = files.openRoot("a.kelp");
        MetaObject* placesB = root->getObjectByID(1);
        ASSERT_TRUE(placesB->getObjectDocument());
        // Looked up inside B's own document, where ids start again from 1.
        MetaObject* placesA = placesB->getObjectDocument()->getObjectByID(1);
        EXPECT_EQ(nullptr, placesA->getObjectDocument());
        EXPECT_EQ(placesB, placesA->getParentObject());
        EXPECT_TRUE(log.has("Detected loop in object instances, ignoring object file: "));
        // A is open as the root document and so has no cache entry; the single entry is B.
        EXPECT_EQ(1u, root->getObjectManager()->getEntries().size()) << "B loaded once, A never again";
    }
    {
        LogCapture log;
        auto root = files.openRoot("self.kelp");
        EXPECT_EQ(nullptr, root->getObjectByID(1)->getObjectDocument());
        EXPECT_TRUE(log.has("Detected loop in object instances"));
        EXPECT_TRUE(root->getObjectManager()->getEntries().empty());
    }
}

// Opening a sub-scene changes a global flag, which has to come back to its earlier value on
// failure too. One file doesn't exist and the other can't be parsed.
TEST(ObjectSubScene, AFailedLoadRestoresTheOpeningFlag)
{
    SubSceneFiles files;
    files.write("broken.kelp", "");
    // Cuts the text to its first three bytes, {"m, which is not complete JSON.
    QFile::resize(files.path("broken.kelp"), 3);
    files.write("root.kelp", SubSceneFiles::objects({"missing.kelp", "broken.kelp"}));
    // Both starting values are needed: code that simply set the flag to false afterwards would
    // pass with false alone.
    for (bool before : {false, true}) {
        g_openingObjectDocument = before;
        LogCapture log;
        auto root = files.openRoot("root.kelp");
        EXPECT_EQ(before, g_openingObjectDocument);
        for (MetaObject* object : root->getMetaObjects()) {
            EXPECT_EQ(nullptr, object->getObjectDocument());
            // A failed object must not ask to be loaded again, or a bad file would be retried over
            // and over.
            EXPECT_FALSE(object->needsReload());
        }
        EXPECT_TRUE(root->getObjectManager()->getEntries().empty());
    }
    // The last round leaves the flag true, so it is reset for the tests that follow.
    g_openingObjectDocument = false;
}

TEST(ObjectSubScene, ChangedFilesAskForARefresh)
{
    SubSceneFiles files;
    files.write("sub.kelp", s_bodyAtOneOne);
    files.write("root.kelp", SubSceneFiles::objects({"sub.kelp"}));
    auto root = files.openRoot("root.kelp");
    ObjectManager* cache = root->getObjectManager();
    EXPECT_FALSE(cache->needRefreshObjects());
    ASSERT_TRUE(QFile::remove(files.path("sub.kelp")));
    // A file that has disappeared counts as changed, just like one that was rewritten.
    EXPECT_TRUE(cache->needRefreshObjects());
    root->refreshObjects();
    EXPECT_EQ(nullptr, root->getObjectByID(1)->getObjectDocument());
    EXPECT_FALSE(cache->needRefreshObjects()) << "a file missing at load time makes no entry";
}

// The body at (1, 1) is flipped to (-1, 1), scaled by 2 to (-2, 2), then moved by (5, 0) to (3,
// 2).
TEST(ObjectSubScene, ExportCopyAppliesEveryTransformInOrder)
{
    SubSceneFiles files;
    files.write("sub.kelp", s_bodyAtOneOne);
    files.write("root.kelp", R"("metaobject":[{"id":1,"file":"sub.kelp","position":{"x":5,"y":0},)"
                             R"("angle":0,"scale":2,"flip":true}])");
    auto root = files.openRoot("root.kelp");
    MetaObject* object = root->getObjectByID(1);
    EditorDocument* shared = object->getObjectDocument();
    ASSERT_TRUE(shared);

    std::vector<objectTransformInfo> stack;
    // The caller owns the returned copy. The stack carries the transforms of the enclosing objects
    // and must come back as it was passed in, here empty.
    std::unique_ptr<EditorDocument> copy(object->getTransformedObjectDocumentInstance(stack));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(stack.empty());
    b2Body* body = copy->getBodyByID(1)->getB2Body();
    EXPECT_NEAR(3, body->GetPosition().x, 1e-5f);
    EXPECT_NEAR(2, body->GetPosition().y, 1e-5f);
    // The transforms are applied without leaving undo steps in the copy.
    EXPECT_EQ(0, copy->getUndoStack()->count());
    // The mirrored, doubled box is 4 x 2 around the body.
    b2AABB box;
    EXPECT_TRUE(copy->getWorldAABB(box, true));
    EXPECT_NEAR(1, box.lowerBound.x, 0.011f);
    EXPECT_NEAR(5, box.upperBound.x, 0.011f);
    EXPECT_EQ(b2Vec2(1, 1), shared->getBodyByID(1)->getB2Body()->GetPosition()) << "the shared scene is untouched";

    // Inside an object at (10, 0): its own transform first, then the outer one.
    stack.push_back(objectTransformInfo{b2Vec2(10, 0), b2_pi / 2, 1, false});
    std::unique_ptr<EditorDocument> nested(object->getTransformedObjectDocumentInstance(stack));
    ASSERT_TRUE(nested);
    EXPECT_EQ(1u, stack.size());
    const b2Vec2 p = nested->getBodyByID(1)->getB2Body()->GetPosition();
    EXPECT_NEAR(8, p.x, 1e-4f);
    EXPECT_NEAR(3, p.y, 1e-4f);

    LogCapture log;
    MetaObject* missing = new MetaObject(root.get(), files.path("missing.kelp"));
    root->addObjectToScene(missing);
    // An object whose file couldn't be loaded yields null instead of an empty document, so callers
    // have to check.
    EXPECT_EQ(nullptr, missing->getTransformedObjectDocumentInstance(stack));
}

// Every spelling of one file, through links to folders above among them,
// reads the scene once: otherwise each level of a scene placing its
// sub-scenes through such links multiplies the readings.
TEST(ObjectSubScene, SpellingsOfOneFileShareOneLoad)
{
    SubSceneFiles files;
    // The link leads back to the folder that holds it, so here/here/sub.kelp is a valid path to
    // the same file.
    ASSERT_TRUE(QFile::link(files.dir.path(), files.path("here")));
    files.write("sub.kelp", s_bodyAtOneOne);
    files.write("root.kelp", SubSceneFiles::objects({"sub.kelp", "./here/sub.kelp", "here/here/sub.kelp"}));
    auto root = files.openRoot("root.kelp");
    ASSERT_EQ(1u, root->getObjectManager()->getEntries().size());
    EXPECT_EQ(3, root->getObjectManager()->getEntries()[0]->referenceCount);
    EditorDocument* scene = root->getObjectByID(1)->getObjectDocument();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene, root->getObjectByID(2)->getObjectDocument());
    EXPECT_EQ(scene, root->getObjectByID(3)->getObjectDocument());
}

// Counted as gathering makes them: every object, loaded or not, with its
// scene's bodies and fixtures, then those of its scene; a file already above
// is a loop, except for the root's own objects (a scene placing itself is
// gathered once).
TEST(ObjectSubScene, InstancesAreCountedAsGatheringMakesThem)
{
    SubSceneFiles files;
    files.write("leaf.kelp", s_bodyAtOneOne);
    files.write("mid.kelp", SubSceneFiles::objects({"leaf.kelp", "leaf.kelp", "missing.kelp"}));
    files.write("tree.kelp", SubSceneFiles::objects({"mid.kelp", "mid.kelp", "mid.kelp", "leaf.kelp"}));
    files.write("self.kelp", SubSceneFiles::objects({"self.kelp", "leaf.kelp"}));
    files.write("a.kelp", SubSceneFiles::objects({"b.kelp"}));
    files.write("b.kelp", SubSceneFiles::objects({"a.kelp", "leaf.kelp"}));
    files.write("cross.kelp", SubSceneFiles::objects({"x.kelp", "y.kelp"}));
    files.write("x.kelp", SubSceneFiles::objects({"y.kelp"}));
    files.write("y.kelp", SubSceneFiles::objects({"x.kelp", "leaf.kelp"}));
    // A leaf instance is one, with a body and a fixture: 3; a missing file 1.
    const struct {
        const char* root;
        // Units of work, not placements: an object counts 1, plus its scene's bodies and fixtures.
        // Thus mid.kelp makes 7, and tree.kelp 3 * (1 + 7) + 3 = 27.
        int instances;
    } cases[] = {
        {"leaf.kelp", 0},
        {"mid.kelp", 3 + 3 + 1},
        {"tree.kelp", 3 * (1 + 7) + 3},
        // self (leaf inside it), leaf.
        {"self.kelp", 1 + 3 + 3},
        // b, then a inside b is a loop, leaf inside b.
        {"a.kelp", 1 + 3},
        // x, y inside it and leaf inside that y (x there is a loop); then y,
        // x inside it (its y is a loop) and leaf: what x makes below it
        // under cross.kelp is not what it makes under y.
        {"cross.kelp", (1 + 1 + 3) + (1 + 1 + 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        auto root = files.openRoot(c.root);
        ObjectManager* cache = root->getObjectManager();
        const size_t entries = cache->getEntries().size();
        // Counting from the loaded documents and from the files must agree.
        for (ObjectManager::SceneSource source : {ObjectManager::CachedScenes, ObjectManager::ScenesOnDisk}) {
            // The limit of 100 is well above the largest case, 27, so none of these counts may
            // report being past it.
            const ObjectWorkCount counted = cache->countInstanceWork(root.get(), 100, source);
            EXPECT_EQ(c.instances, counted.total());
            EXPECT_FALSE(counted.past());
            EXPECT_FALSE(counted.stopped());
        }
        EXPECT_EQ(entries, cache->getEntries().size()) << "what counting took from the cache it gave back";
        // Past the limit every placement is still counted.
        if (c.instances > 2) {
            const ObjectWorkCount past = cache->countInstanceWork(root.get(), 2, ObjectManager::CachedScenes);
            EXPECT_TRUE(past.past());
            EXPECT_EQ(c.instances, past.total());
            EXPECT_FALSE(past.stopped());
        }
    }
}

// The scenes are written for counts on both sides of the limit: root places
// mid 100 times, mid places leaf leaves times; a leaf instance with its body
// and fixture is 3.
TEST(ObjectSubScene, OpeningStopsPastTheInstanceLimit)
{
    // The expected message below spells out 30000 and 30100, and the scene sizes are chosen around
    // that limit, so a changed limit has to fail here first.
    ASSERT_EQ(30000, g_maxObjectWork);
    SubSceneFiles files;
    files.write("leaf.kelp", s_bodyAtOneOne);
    auto placing = [](const char* file, int count) {
        QByteArray text = R"("metaobject":[)";
        for (int i = 1; i <= count; i++)
            text += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"scale":1,"file":")"
                    + file + R"("})";
        return text + "]";
    };
    files.write("root.kelp", placing("mid.kelp", 100));
    // 99 leaves make 100 + 100 * 99 * 3 = 29800, within the limit; 100 leaves make 30100, past it.
    for (int leaves : {99, 100}) {
        SCOPED_TRACE(leaves);
        files.write("mid.kelp", placing("leaf.kelp", leaves));
        const bool within = 100 + 100 * leaves * 3 <= g_maxObjectWork;
        // A fresh capture per round, so the message of one round can't satisfy the check of
        // another.
        LogCapture log;
        std::unique_ptr<EditorDocument> root(new EditorDocument(files.path("root.kelp"), nullptr));
        EXPECT_EQ(within, MetaObject::loadObjects(root.get()));
        // Past it, every placement counts: 100 mids of 1 and 10,000 leaves of 3.
        const QString error = QStringLiteral("Could not load the objects of '%1': they make 30100 units of object "
                                             "work, past the limit of 30000; most of it is 10000 instances of "
                                             "'leaf.kelp' at 3 each.")
                                  .arg(files.path("root.kelp"));
        EXPECT_EQ(!within, log.text().contains(error)) << log.text().toStdString();
        for (MetaObject* object : root->getMetaObjects()) {
            // All or nothing: past the limit not even the first few objects keep a scene.
            EXPECT_EQ(within, object->getObjectDocument() != nullptr);
            EXPECT_FALSE(object->needsReload());
        }
        // Two entries, mid and leaf, however many thousand instances share them.
        EXPECT_EQ(within ? 2u : 0u, root->getObjectManager()->getEntries().size());
    }
}

// Starts from a scene within the limit at 29800 units, then grows mid.kelp on disk so that the
// refresh reaches 30100.
TEST(ObjectSubScene, RefreshStopsPastTheInstanceLimit)
{
    SubSceneFiles files;
    files.write("leaf.kelp", s_bodyAtOneOne);
    auto placing = [](const char* file, int count) {
        QByteArray text = R"("metaobject":[)";
        for (int i = 1; i <= count; i++)
            text += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"scale":1,"file":")"
                    + file + R"("})";
        return text + "]";
    };
    files.write("root.kelp", placing("mid.kelp", 100));
    files.write("mid.kelp", placing("leaf.kelp", 99));
    std::unique_ptr<EditorDocument> root(new EditorDocument(files.path("root.kelp"), nullptr));
    ASSERT_TRUE(MetaObject::loadObjects(root.get()));

    files.write("mid.kelp", placing("leaf.kelp", 100));
    QFile mid(files.path("mid.kelp"));
    // Opened for reading and writing because setFileTime needs an open file and write-only mode
    // would empty it.
    ASSERT_TRUE(mid.open(QIODevice::ReadWrite));
    // The rewrite may fall in the same clock tick as the first version, so the time is moved a
    // minute ahead to make the change visible.
    ASSERT_TRUE(mid.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    mid.close();
    ASSERT_TRUE(root->getObjectManager()->needRefreshObjects());

    LogCapture log;
    root->refreshObjects();
    EXPECT_TRUE(log.text().contains("30100 units of object work, past the limit of 30000; most of it is 10000 instances of "
                                    "'leaf.kelp' at 3 each."))
        << log.text().toStdString();
    for (MetaObject* object : root->getMetaObjects())
        EXPECT_EQ(nullptr, object->getObjectDocument());
    // The scenes loaded before the refresh are released as well; the root doesn't fall back to the
    // older, smaller version.
    EXPECT_TRUE(root->getObjectManager()->getEntries().empty());
}

} // namespace
