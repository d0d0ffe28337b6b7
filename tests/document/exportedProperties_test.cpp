/*
 * Checks the tree that lists every exportable property and the flags by which a document leaves
 * properties out of an export. Tree nodes carry a path such as "/world/body/name", and the flags
 * are keyed by the same kind of text, so the path is what links the two. A property without an
 * entry is included; with parents checked, an excluded path also excludes what lies below it.
 * Three small recursive or looping helpers count the nodes, find one by path and list the names of
 * its children for the tests.
 */
#include "document/EditorDocument.h"
#include "document/ExportedPropertiesTreeNode.h"
#include "documentTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

// The tree of exportable properties and the per-document include flags.

namespace {

// Counts the node itself and everything below it, so a leaf gives 1.
int countNodes(ExportedPropertiesTreeNode* node)
{
    int count = 1;
    for (int i = 0; i < node->childCount(); i++)
        count += countNodes(node->child(i));
    return count;
}

// Searches depth first, each node before its children, and returns the first whose path is equal,
// or null when none is.
ExportedPropertiesTreeNode* findPath(ExportedPropertiesTreeNode* node, const QString& path)
{
    if (node->path == path)
        return node;
    for (int i = 0; i < node->childCount(); i++)
        if (ExportedPropertiesTreeNode* found = findPath(node->child(i), path))
            return found;
    return nullptr;
}

QStringList childNames(ExportedPropertiesTreeNode* node)
{
    QStringList names;
    for (int i = 0; i < node->childCount(); i++)
        names << node->child(i)->name;
    return names;
}

TEST(ExportedPropertiesTree, BuiltOnceWithEveryGroupInOrder)
{
    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    ExportedPropertiesTreeNode* root = doc.getExportedPropertiesTreeRootNode();
    ASSERT_TRUE(root);
    // A second call must hand back the same root, not a new tree.
    EXPECT_EQ(root, doc.getExportedPropertiesTreeRootNode());
    // The root and "world" make 2, and the child lists below add 15, 19, 12, 2, 1, 5, 26, 17 and
    // 7, which is 104 more. A new property changes this number and its group's list.
    EXPECT_EQ(106, countNodes(root));
    EXPECT_EQ(nullptr, root->parent);
    EXPECT_EQ(QString(), root->path);
    EXPECT_EQ(0, root->type);
    EXPECT_EQ(QStringList({"world"}), childNames(root));

    // Each row holds a group's path and its children's names in their exact order, separated by
    // spaces.
    const struct {
        const char* path;
        const char* children;
    } groups[] = {
        {"/world", "gravity stepsPerSecond positionIterations velocityIterations allowSleep continuousPhysics "
                   "subStepping warmStarting autoClearForces collisionbitplanes customProperties body joint image "
                   "object"},
        {"/world/body", "name type bullet fixedRotation gravityScale allowSleep active awake position angle "
                        "linearVelocity angularVelocity linearDamping angularDamping massData-I massData-center "
                        "massData-mass customProperties fixture"},
        {"/world/body/fixture", "name sensor density friction restitution filter-categoryBits filter-maskBits "
                                "filter-groupIndex customProperties circle polygon chain"},
        {"/world/body/fixture/circle", "center radius"},
        {"/world/body/fixture/polygon", "vertices"},
        {"/world/body/fixture/chain", "vertices hasNextVertex hasPrevVertex nextVertex prevVertex"},
        {"/world/joint", "name type bodyA bodyB anchorA anchorB collideConnected enableLimit enableMotor lowerLimit "
                         "upperLimit maxMotorTorque motorSpeed refAngle dampingRatio frequency length localAxisA "
                         "maxMotorForce springDampingRatio springFrequency maxLength maxForce maxTorque "
                         "correctionFactor customProperties"},
        {"/world/image", "name opacity renderOrder scale aspectScale angle body center corners file filter flip "
                         "colorTint glDrawElements glTexCoordPointer glVertexPointer customProperties"},
        {"/world/object", "name scale position angle path flip customProperties"},
    };
    int groupCount = 0;
    for (const auto& g : groups) {
        SCOPED_TRACE(g.path);
        ExportedPropertiesTreeNode* node = findPath(root, g.path);
        ASSERT_TRUE(node);
        EXPECT_EQ(1, node->type);
        EXPECT_EQ(QString::fromLatin1(g.children).split(' '), childNames(node));
        for (int i = 0; i < node->childCount(); i++) {
            ExportedPropertiesTreeNode* c = node->child(i);
            EXPECT_EQ(node, c->parent);
            EXPECT_EQ(i, node->siblingIndexOf(c));
            // The root's path is empty, so its child gets "/world", and each level adds a slash
            // and a name.
            EXPECT_EQ(node->path + "/" + c->name, c->path);
            // The type is 1 for a group and 0 for a single property, so the sum counts groups:
            // four under "world", one under "body" and three under "fixture".
            groupCount += c->type;
        }
    }
    EXPECT_EQ(8, groupCount); // every group but "world" lies under another
    EXPECT_EQ(0, findPath(root, "/world/joint/maxMotorTorque")->type);
}

TEST(ExportedPropertiesTree, DeletingANodeDeletesItsChildren)
{
    // Leak checking of the test build sees any node left behind.
    ExportedPropertiesTreeNode* root = new ExportedPropertiesTreeNode(nullptr, 0, "", "");
    // The third argument goes into the path and the fourth is the name shown; they differ here in
    // case to tell them apart. The constructor also attaches the node to its parent.
    ExportedPropertiesTreeNode* group = new ExportedPropertiesTreeNode(root, 1, "world", "World");
    new ExportedPropertiesTreeNode(group, 0, "gravity", "gravity");
    EXPECT_EQ("/world/gravity", group->child(0)->path);
    EXPECT_EQ("World", group->name);
    delete root;
}

TEST(ExportedPropertyStatus, ParentsAndEntries)
{
    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    // Without entries the answer is true either way, also for a short name and for empty text.
    for (bool checkParents : {false, true}) {
        EXPECT_TRUE(doc.getExportedPropertyStatus("/world/body/name", checkParents));
        EXPECT_TRUE(doc.getExportedPropertyStatus("radius", checkParents));
        EXPECT_TRUE(doc.getExportedPropertyStatus("", checkParents));
    }

    doc.setExportedPropertyStatus("/world/body", false);
    doc.setExportedPropertyStatus("/world/body/name", true);
    EXPECT_FALSE(doc.getExportedPropertyStatus("/world/body", false));
    EXPECT_FALSE(doc.getExportedPropertyStatus("/world/body/name", true)); // an excluded parent wins
    // The radius has no entry of its own; the one for "/world/body", three levels up, excludes it.
    EXPECT_FALSE(doc.getExportedPropertyStatus("/world/body/fixture/circle/radius", true));
    // The same path as two lines above, now judged by its own entry only, which is true.
    EXPECT_TRUE(doc.getExportedPropertyStatus("/world/body/name", false));
    EXPECT_TRUE(doc.getExportedPropertyStatus("/world/bodyA", true)); // a parent by path component only
    EXPECT_TRUE(doc.getExportedPropertyStatus("/world/joint/name", true));

    // A short name without "/" consults only its own entry.
    doc.setExportedPropertyStatus("name", false);
    EXPECT_TRUE(doc.getExportedPropertyStatus("/world/joint/name", true));
    EXPECT_FALSE(doc.getExportedPropertyStatus("name", true));

    // The empty text before the leading "/" is never consulted.
    doc.setExportedPropertyStatus("", false);
    EXPECT_TRUE(doc.getExportedPropertyStatus("/world", true));
    // An entry for the topmost component does count, unlike the empty text before it, and reaches
    // every path below.
    doc.setExportedPropertyStatus("/world", false);
    EXPECT_FALSE(doc.getExportedPropertyStatus("/world/image/file", true));

    doc.clearExportedPropertyStatuses();
    EXPECT_TRUE(doc.getExportedPropertyStatuses().empty());
    EXPECT_TRUE(doc.getExportedPropertyStatus("/world/body/name", true));
}

TEST(ExportedPropertyStatus, SwitchingBackOnKeepsATrueEntry)
{
    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    doc.setExportedPropertyStatus("/world/gravity", false);
    doc.setExportedPropertyStatus("/world/gravity", true);
    // Switching back on overwrites the entry with true and does not erase it, so the map still
    // holds one. Code that reads the map must not take an entry's presence for an exclusion.
    ASSERT_EQ(1u, doc.getExportedPropertyStatuses().size());
    EXPECT_TRUE(doc.getExportedPropertyStatuses().at("/world/gravity"));
    EXPECT_TRUE(doc.getExportedPropertyStatus("/world/gravity", true));
}

TEST(ExportedPropertyName, LastComponent)
{
    // The name is what follows the last slash: all of the text when there is none, and nothing
    // when the text ends in one.
    const struct {
        const char* identifier;
        const char* name;
    } cases[] = {
        {"/world/body/fixture/circle/radius", "radius"},
        {"radius", "radius"},
        {"/world/body/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, getPropertyFromIdentifier(c.identifier)) << c.identifier;
}

} // namespace
