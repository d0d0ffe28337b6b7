/*
 * Builds the trees behind the item lists: one root holding items of every kind, and one root for
 * each single kind. A rebuild throws away the old trees, makes all roots, then fills them from the
 * document's containers, with bodies expanded into what is attached to them and joints into their
 * two bodies. The same item therefore has several nodes, told apart by a number that runs through
 * all trees. It also remembers the scroll position of the body list.
 */
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/UserInterface.h"
#include "app/process.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"


namespace {
// Positions of the roots, in the order they are kept and rebuilt.
enum TreeRoot { TR_ALL, TR_JOINTS, TR_BODIES, TR_FIXTURES, TR_IMAGES, TR_SAMPLERS, TR_OBJECTS, TR_COUNT };
} // namespace

void EditorDocument::ItemTrees::clear()
{
    // Taken by reference so the stored pointer itself becomes null, which keeps a second clear
    // from deleting it again. The scroll position is left alone and so survives a rebuild.
    for (MetaItemTreeNode*& root : roots) {
        delete root;
        root = nullptr;
    }
    nodeCount = 0;
}

MetaItemTreeNode* EditorDocument::createMetaItemTreeNode(MetaItemTreeNode* parent, MetaItem* item,
                                                        MetaItem::type kind)
{
    MetaItemTreeNode* node = new MetaItemTreeNode;
    node->item = item;
    node->kind = kind;
    node->parent = parent;
    // Must be read before the node is appended: the count of existing siblings is the new node's
    // own index, 0 for the first child.
    node->row = parent->childCount();
    // Counts across all trees, not per parent, so it differs from the row.
    node->number = m_itemTrees.nodeCount++;
    parent->children.push_back(node);
    // Hundreds of thousands of nodes after a large edit: the edit's wait
    // goes on through them.
    pollInPlaceWait();
    return node;
}

void EditorDocument::generateMetaItemTrees()
{
    // Node pointers obtained before this call are dead afterwards, so views must fetch their roots
    // again.
    m_itemTrees.clear();
    MetaItemTreeNode** roots = m_itemTrees.roots;
    // The roots take numbers 0 to 6. In a scene with just one body and one fixture, the combined
    // tree then takes 7 for the body, 8 for the fixture within it and 9 for the fixture on its
    // own; the body tree goes on with 10 and 11, and the fixture tree with 12.
    for (int i = 0; i < TR_COUNT; i++) {
        roots[i] = new MetaItemTreeNode;
        roots[i]->number = m_itemTrees.nodeCount++;
    }
    // Each tree is built whole before the next, so the nodes a list walks lie
    // together in memory and take consecutive numbers.
    const auto build = [this](MetaItemTreeNode* joints, MetaItemTreeNode* bodies, MetaItemTreeNode* fixtures,
                              MetaItemTreeNode* images, MetaItemTreeNode* samplers, MetaItemTreeNode* objects) {
        // This order of loops is the order in which the kinds appear under the combined root.
        for (MetaJoint* joint : m_items.jointItems.all)
            createMetaItemTreeJoint(joints, joint);
        for (MetaBody* body : m_items.allBodies)
            createMetaItemTreeBody(bodies, body);
        for (MetaFixture* fixture : m_items.allFixtures)
            createMetaItemTreeFixture(fixtures, fixture);
        for (MetaImage* image : m_items.imageItems.all)
            createMetaItemTreeImage(images, image);
        for (MetaSampler* sampler : m_items.samplerItems.all)
            createMetaItemTreeSampler(samplers, sampler);
        for (MetaObject* object : m_items.objectItems.all)
            createMetaItemTreeObject(objects, object);
    };
    MetaItemTreeNode* all = roots[TR_ALL];
    // The same node is passed for each kind, so all items become its direct children. The second
    // call spreads them over the separate roots.
    build(all, all, all, all, all, all);
    build(roots[TR_JOINTS], roots[TR_BODIES], roots[TR_FIXTURES], roots[TR_IMAGES], roots[TR_SAMPLERS],
          roots[TR_OBJECTS]);
}

MetaItemTreeNode* EditorDocument::createMetaItemTreeJoint(MetaItemTreeNode* parent, MetaJoint* joint)
{
    MetaItemTreeNode* node = createMetaItemTreeNode(parent, joint, MetaItem::MIT_JOINT);
    // Each body brings its fixtures, images and samplers along. The recursion ends there because a
    // body's node does not list its joints.
    createMetaItemTreeBody(node, joint->getBodyA());
    createMetaItemTreeBody(node, joint->getBodyB());
    return node;
}

MetaItemTreeNode* EditorDocument::createMetaItemTreeBody(MetaItemTreeNode* parent, MetaBody* body)
{
    MetaItemTreeNode* node = createMetaItemTreeNode(parent, body, MetaItem::MIT_BODY);
    // One set serves the three kinds in turn. It is emptied in between so that no fixture reaches
    // the loop that treats its items as images.
    ItemSet<MetaItem> items;
    getMetaFixturesForBody(body, items);
    for (MetaItem* item : items)
        createMetaItemTreeFixture(node, itemOfKind<MetaFixture>(item));
    items.clear();
    getMetaImagesForBody(body, items);
    for (MetaItem* item : items)
        createMetaItemTreeImage(node, itemOfKind<MetaImage>(item));
    items.clear();
    getMetaSamplersForBody(body, items);
    for (MetaItem* item : items)
        createMetaItemTreeSampler(node, itemOfKind<MetaSampler>(item));
    return node;
}

MetaItemTreeNode* EditorDocument::createMetaItemTreeFixture(MetaItemTreeNode* parent, MetaFixture* fixture)
{
    // A leaf, like the nodes for images, samplers and objects.
    return createMetaItemTreeNode(parent, fixture, MetaItem::MIT_FIXTURE);
}

MetaItemTreeNode* EditorDocument::createMetaItemTreeImage(MetaItemTreeNode* parent, MetaImage* image)
{
    return createMetaItemTreeNode(parent, image, MetaItem::MIT_IMAGE);
}

MetaItemTreeNode* EditorDocument::createMetaItemTreeSampler(MetaItemTreeNode* parent, MetaSampler* sampler)
{
    return createMetaItemTreeNode(parent, sampler, MetaItem::MIT_SAMPLER);
}

MetaItemTreeNode* EditorDocument::createMetaItemTreeObject(MetaItemTreeNode* parent, MetaObject* object)
{
    return createMetaItemTreeNode(parent, object, MetaItem::MIT_OBJECT);
}

MetaItemTreeNode* EditorDocument::getItemTreeRoot(MetaItem::type type) const
{
    // The combined root has no item kind and cannot be asked for here. A known kind also gives
    // null while the trees have not been built.
    switch (type) {
    case MetaItem::MIT_BODY: return m_itemTrees.roots[TR_BODIES];
    case MetaItem::MIT_FIXTURE: return m_itemTrees.roots[TR_FIXTURES];
    case MetaItem::MIT_JOINT: return m_itemTrees.roots[TR_JOINTS];
    case MetaItem::MIT_IMAGE: return m_itemTrees.roots[TR_IMAGES];
    case MetaItem::MIT_SAMPLER: return m_itemTrees.roots[TR_SAMPLERS];
    case MetaItem::MIT_OBJECT: return m_itemTrees.roots[TR_OBJECTS];
    default: return nullptr;
    }
}

void EditorDocument::setItemListScrollPosition_Body(int position)
{
    g_log.log(LL_DEBUG, QStringLiteral("set sp %1").arg(position));
    m_itemTrees.bodyScrollPosition = position;
}

int EditorDocument::getItemListScrollPosition_Body() const
{
    g_log.log(LL_DEBUG, QStringLiteral("get sp %1").arg(m_itemTrees.bodyScrollPosition));
    return m_itemTrees.bodyScrollPosition;
}

// The views' hover state is the window's: a script's worker leaves it alone,
// since the views drop it when a script job begins and rebuild it after.
void EditorDocument::onMetaItemInvalidated(MetaItem* item)
{
    if (!g_nonInteractive && isOnGuiThread())
        userInterface().itemInvalidated(this, item);
}

void EditorDocument::onMetaVertexInvalidated(MetaVertex vertex)
{
    if (!g_nonInteractive && isOnGuiThread())
        userInterface().vertexInvalidated(this, vertex);
}
