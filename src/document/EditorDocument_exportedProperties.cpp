/*
 * Builds the fixed tree of export settings and answers whether a given property is to be exported.
 * The tree is made on first request and kept until the document's settings are destroyed, while
 * the switches live apart from it in a map keyed by slash-separated paths. Reading a switch can
 * walk up that path, so turning off a group hides what lies below it without touching the entries
 * of its members.
 */
#include "document/EditorDocument.h"

#include "document/ExportedPropertiesTreeNode.h"

#include <initializer_list>
#include <mutex>

namespace {
using Node = ExportedPropertiesTreeNode;

// Unlike a plain property, a group is handed back to the caller, because further nodes are hung
// under it.
Node* group(Node* parent, const char* name)
{
    return new Node(parent, 1, name, name);
}

void properties(Node* parent, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        new Node(parent, 0, name, name);
}

// The keys the user can switch, in the order the export tab lists them.
Node* buildTree()
{
    // The root has an empty name, so "world" is the first component that carries text.
    Node* root = new Node(nullptr, 0, "", "");
    Node* world = group(root, "world");
    properties(world, {"gravity", "stepsPerSecond", "positionIterations", "velocityIterations", "allowSleep",
                       "continuousPhysics", "subStepping", "warmStarting", "autoClearForces", "collisionbitplanes",
                       "customProperties"});
    Node* body = group(world, "body");
    properties(body, {"name", "type", "bullet", "fixedRotation", "gravityScale", "allowSleep", "active", "awake",
                      "position", "angle", "linearVelocity", "angularVelocity", "linearDamping", "angularDamping",
                      "massData-I", "massData-center", "massData-mass", "customProperties"});
    Node* fixture = group(body, "fixture");
    properties(fixture, {"name", "sensor", "density", "friction", "restitution", "filter-categoryBits",
                         "filter-maskBits", "filter-groupIndex", "customProperties"});
    // The three shapes are created before their properties are filled in, which puts them next to
    // each other under "fixture", after its own properties.
    Node* circle = group(fixture, "circle");
    Node* polygon = group(fixture, "polygon");
    Node* chain = group(fixture, "chain");
    properties(circle, {"center", "radius"});
    properties(polygon, {"vertices"});
    properties(chain, {"vertices", "hasNextVertex", "hasPrevVertex", "nextVertex", "prevVertex"});
    Node* joint = group(world, "joint");
    properties(joint, {"name", "type", "bodyA", "bodyB", "anchorA", "anchorB", "collideConnected", "enableLimit",
                       "enableMotor", "lowerLimit", "upperLimit", "maxMotorTorque", "motorSpeed", "refAngle",
                       "dampingRatio", "frequency", "length", "localAxisA", "maxMotorForce", "springDampingRatio",
                       "springFrequency", "maxLength", "maxForce", "maxTorque", "correctionFactor",
                       "customProperties"});
    Node* image = group(world, "image");
    properties(image, {"name", "opacity", "renderOrder", "scale", "aspectScale", "angle", "body", "center",
                       "corners", "file", "filter", "flip", "colorTint", "glDrawElements", "glTexCoordPointer",
                       "glVertexPointer", "customProperties"});
    Node* object = group(world, "object");
    properties(object, {"name", "scale", "position", "angle", "path", "flip", "customProperties"});
    return root;
}
} // namespace

EditorDocument::ExportedProperties::~ExportedProperties()
{
    // Null if the tree was never asked for, which delete accepts.
    delete treeRoot;
}

ExportedPropertiesTreeNode* EditorDocument::getExportedPropertiesTreeRootNode()
{
    // Held across both the test and the creation, so two threads asking at once get the same tree.
    // The settings keep ownership of it, so callers must not delete the returned node.
    std::lock_guard<QRecursiveMutex> lock(m_contentMutex);
    if (!m_exportedProperties.treeRoot)
        m_exportedProperties.treeRoot = buildTree();
    return m_exportedProperties.treeRoot;
}

bool EditorDocument::getExportedPropertyStatus(std::string identifier, bool checkParents)
{
    // With checkParents, "world/body/name" is looked up first, then "world/body", then "world".
    // The first stored false ends the walk; a stored true does not, so an enabled child cannot
    // override a disabled group.
    for (;;) {
        // Uses find so that asking adds no entry: a path that was never set counts as included.
        const auto it = m_exportedProperties.statuses.find(identifier);
        if (it != m_exportedProperties.statuses.end() && !it->second)
            return false;
        if (!checkParents)
            return true;
        // Up to the first component; the empty text before a leading "/" is no path.
        const size_t slash = identifier.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return true;
        identifier.resize(slash);
    }
}

void EditorDocument::setExportedPropertyStatus(std::string identifier, bool included)
{
    // Stores this one path only. Members of a group keep their own switches and get them back when
    // the group is turned on again.
    m_exportedProperties.statuses[identifier] = included;
}
