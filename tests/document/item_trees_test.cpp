#include "createDeleteSupport.h"

#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "support/TestUserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const MetaItem::type s_kinds[] = {MetaItem::MIT_BODY,  MetaItem::MIT_FIXTURE, MetaItem::MIT_JOINT,
                                  MetaItem::MIT_IMAGE, MetaItem::MIT_SAMPLER, MetaItem::MIT_OBJECT};

// The tree as text: the item type code of each node, children in brackets.
QString shape(const MetaItemTreeNode* node)
{
    QString text = node->item ? QString::number(node->item->itemType()) : QString("root");
    EXPECT_EQ(node->item ? node->item->itemType() : int(MetaItem::MIT_NONE), int(node->kind)) << text.toStdString();
    if (node->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < node->childCount(); i++) {
        EXPECT_EQ(node, node->child(i)->parent);
        EXPECT_EQ(i, node->child(i)->row);
        EXPECT_EQ(i, node->siblingIndexOf(node->child(i)));
        children << shape(node->child(i));
    }
    return text + "[" + children.join(",") + "]";
}

void collectNumbers(const MetaItemTreeNode* node, std::vector<int>& numbers)
{
    numbers.push_back(node->number);
    for (const MetaItemTreeNode* child : node->children)
        collectNumbers(child, numbers);
}

int nodesOf(const MetaItemTreeNode* node, const MetaItem* item)
{
    int n = node->item == item ? 1 : 0;
    for (const MetaItemTreeNode* child : node->children)
        n += nodesOf(child, item);
    return n;
}

// Body 1 with fixtures 1 and 2 and image 1, joint 1 from body 1 to body 2,
// the body-less image 2 and object 1.
struct TreeScene : ::testing::Test
{
    TreeScene()
    {
        Recording off(false);
        body = doc.addBody(1, QString("{}"));
        other = doc.addBody(2, QString("{}"));
        doc.body_addFixture(body, 1, polygonJson({{0, 0}, {1, 0}, {1, 1}}));
        doc.body_addFixture(body, 2, polygonJson({{0, 0}, {1, 0}, {0, 1}}));
        doc.addImage(1, QString(R"({"body":1,"file":"/a.png"})"));
        freeImage = doc.addImage(2, QString(R"({"file":"/b.png"})"));
        joint = doc.addJoint(1, QString(R"({"type":"weld","bodyA":1,"bodyB":2})"));
        doc.addObject(1, QString("{}"));
        doc.reconstructB2Fixtures();
    }

    QString allShapes()
    {
        QStringList out{shape(doc.getAllItemsTreeRoot())};
        for (MetaItem::type kind : s_kinds)
            out << shape(doc.getItemTreeRoot(kind));
        return out.join(" ");
    }

    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    MetaBody* body;
    MetaBody* other;
    MetaImage* freeImage;
    MetaJoint* joint;
};

// Takes the document's notices to the views for one test.
struct NoticeRecorder : TestUserInterface
{
    NoticeRecorder() : m_wasNonInteractive(g_nonInteractive) { g_nonInteractive = false; }
    ~NoticeRecorder() override { g_nonInteractive = m_wasNonInteractive; }
    void itemInvalidated(EditorDocument*, MetaItem* item) override
    {
        // The item is still alive here (the sanitizer would object otherwise).
        items << item->itemType();
    }
    void vertexInvalidated(EditorDocument*, const MetaVertex& vertex) override { vertices << vertex.index; }

    QList<int> items;
    QList<int> vertices;

private:
    bool m_wasNonInteractive;
};

} // namespace

TEST(ItemTrees, NoRootsBeforeTheFirstRebuildThenSevenEmptyOnes)
{
    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    EXPECT_EQ(nullptr, doc.getAllItemsTreeRoot());
    for (MetaItem::type kind : s_kinds)
        EXPECT_EQ(nullptr, doc.getItemTreeRoot(kind));

    doc.generateMetaItemTrees();
    ASSERT_TRUE(doc.getAllItemsTreeRoot());
    EXPECT_EQ(0, doc.getAllItemsTreeRoot()->childCount());
    for (MetaItem::type kind : s_kinds) {
        ASSERT_TRUE(doc.getItemTreeRoot(kind));
        EXPECT_EQ(0, doc.getItemTreeRoot(kind)->childCount());
        EXPECT_EQ(nullptr, doc.getItemTreeRoot(kind)->item);
    }
    EXPECT_EQ(nullptr, doc.getItemTreeRoot(MetaItem::MIT_WORLD));
}

TEST_F(TreeScene, TreesShowEveryItemUnderItsKindAndItsBody)
{
    ASSERT_TRUE(body && other && freeImage && joint);
    ASSERT_EQ(body, joint->getBodyA());
    doc.generateMetaItemTrees();

    // Joint, bodies, fixtures, images, object: 1 + 2 + 2 + 2 + 1.
    const MetaItemTreeNode* all = doc.getAllItemsTreeRoot();
    ASSERT_EQ(8, all->childCount());
    const MetaItemTreeNode* jointNode = all->child(0);
    EXPECT_EQ(joint, jointNode->item);
    ASSERT_EQ(2, jointNode->childCount());
    EXPECT_EQ(body, jointNode->child(0)->item);
    EXPECT_EQ(other, jointNode->child(1)->item);
    // Body A's fixtures, then its image; body B has nothing.
    EXPECT_EQ(QString("0[1,1,3]"), shape(jointNode->child(0)));
    EXPECT_EQ(QString("0"), shape(jointNode->child(1)));

    // Body 1 was made first.
    const QString bodies = "0[1,1,3],0";
    EXPECT_EQ(QString("root[2[0[1,1,3],0],%1,1,1,3,3,5]").arg(bodies), shape(all));
    EXPECT_EQ(QString("root[2[0[1,1,3],0]]"), shape(doc.getItemTreeRoot(MetaItem::MIT_JOINT)));
    EXPECT_EQ(QString("root[%1]").arg(bodies), shape(doc.getItemTreeRoot(MetaItem::MIT_BODY)));
    EXPECT_EQ(QString("root[1,1]"), shape(doc.getItemTreeRoot(MetaItem::MIT_FIXTURE)));
    EXPECT_EQ(QString("root[3,3]"), shape(doc.getItemTreeRoot(MetaItem::MIT_IMAGE)));
    EXPECT_EQ(QString("root"), shape(doc.getItemTreeRoot(MetaItem::MIT_SAMPLER)));
    EXPECT_EQ(QString("root[5]"), shape(doc.getItemTreeRoot(MetaItem::MIT_OBJECT)));

    // A body-less image: one node in its own tree and one in the all-items tree.
    int nodes = nodesOf(all, freeImage);
    for (MetaItem::type kind : s_kinds)
        nodes += nodesOf(doc.getItemTreeRoot(kind), freeImage);
    EXPECT_EQ(2, nodes);

    // Rebuilding again gives the same trees (the old nodes are freed).
    const QString before = allShapes();
    doc.generateMetaItemTrees();
    EXPECT_EQ(before, allShapes());
}

// Readers keep per-node data in arrays indexed by the node's number: every
// node of the seven trees has its own, from 0 up without gaps, and a rebuild
// numbers from 0 again.
TEST_F(TreeScene, NodesAreNumberedOnceAcrossTheTrees)
{
    const auto numbers = [this] {
        std::vector<int> out;
        collectNumbers(doc.getAllItemsTreeRoot(), out);
        for (MetaItem::type kind : s_kinds)
            collectNumbers(doc.getItemTreeRoot(kind), out);
        std::sort(out.begin(), out.end());
        return out;
    };
    doc.generateMetaItemTrees();
    const std::vector<int> first = numbers();
    // 7 roots; all items: 8 top rows, 2 bodies under the joint, 3 under
    // body 1 there and 3 at the top; the kinds' own trees: the joint with its
    // 2 bodies and 3 below, 2 bodies and 3 below, 2 fixtures, 2 images, the object.
    ASSERT_EQ(size_t(7 + 8 + 2 + 3 + 3 + 6 + 5 + 2 + 2 + 1), first.size());
    for (size_t i = 0; i < first.size(); i++)
        EXPECT_EQ(int(i), first[i]);
    doc.generateMetaItemTrees();
    EXPECT_EQ(first, numbers());
}

TEST_F(TreeScene, DeletingTheSelectionRebuildsTheTrees)
{
    Recording off(false);
    doc.generateMetaItemTrees();
    ItemSet<MetaItem> selection{body};
    doc.selectItems(selection, ST_REPLACE, MetaItem::MIT_BODY);
    doc.deleteSelectedBodies();
    // The joint, the body and its fixtures and image are gone from the trees.
    EXPECT_EQ(QString("root[0,3,5]"), shape(doc.getAllItemsTreeRoot()));

    std::set<MetaVertex> vertices;
    MetaFixture* fixture = doc.body_addFixture(other, -1, polygonJson({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    vertices.insert(MetaVertex(fixture, 1));
    doc.deleteVertices(vertices);
    EXPECT_EQ(QString("root[0[1],1,3,5]"), shape(doc.getAllItemsTreeRoot()));
}

TEST_F(TreeScene, ViewsAreToldOfEachItemAndVertexBeforeItGoes)
{
    Recording off(false);
    {
        NoticeRecorder notices;
        doc.body_delete(body);
        // Joint, the two fixtures each after their own vertices, the image, the body.
        EXPECT_EQ((QList<int>{MetaItem::MIT_JOINT, MetaItem::MIT_FIXTURE, MetaItem::MIT_FIXTURE,
                              MetaItem::MIT_IMAGE, MetaItem::MIT_BODY}),
                  notices.items);
        EXPECT_EQ((QList<int>{0, 1, 2, 0, 1, 2}), notices.vertices);

        notices.items.clear();
        notices.vertices.clear();
        MetaFixture* fixture = doc.body_addFixture(other, -1, polygonJson({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        std::set<MetaVertex> vertices{MetaVertex(fixture, 3)};
        doc.deleteVertices(vertices);
        EXPECT_EQ(QList<int>{3}, notices.vertices);
        EXPECT_TRUE(notices.items.isEmpty());
        ASSERT_TRUE(doc.fixture_deleteVertex(fixture, 0));
        doc.object_delete(doc.getObjectByID(1));
        EXPECT_EQ(QList<int>{MetaItem::MIT_OBJECT}, notices.items);
    }
    {
        // The command-line mode has no views to tell.
        NoticeRecorder notices;
        g_nonInteractive = true;
        doc.image_delete(freeImage);
        doc.body_delete(other);
        EXPECT_TRUE(notices.items.isEmpty());
        EXPECT_TRUE(notices.vertices.isEmpty());
    }
}

TEST(ItemTrees, BodyListStateIsKept)
{
    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    EXPECT_TRUE(doc.getItemListExpandState_Body().isEmpty());
    doc.setItemListExpandState_Body(QStringList{"crate", "wheel"});
    EXPECT_EQ((QStringList{"crate", "wheel"}), doc.getItemListExpandState_Body());

    const bool wasShowingDebug = g_showDebugMessages;
    g_showDebugMessages = true;
    LogCapture log;
    doc.setItemListScrollPosition_Body(42);
    EXPECT_EQ(42, doc.getItemListScrollPosition_Body());
    g_showDebugMessages = wasShowingDebug;
    EXPECT_TRUE(log.has("set sp 42"));
    EXPECT_TRUE(log.has("get sp 42"));
}
