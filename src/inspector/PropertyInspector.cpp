// The inspector's life, its tree of rows (one filling function per edit
// method) and the refresh after a change.
#include "inspector/PropertyInspector.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "inspector/InspectorHost.h"
#include "inspector/ItemPropertiesModel.h"
#include "inspector/ItemPropertyTreeNode.h"
#include "inspector/propertyIds.h"
#include "items/MetaFixture.h"
#include "items/MetaSampler.h"
#include "items/MetaWorld.h"
#include "items/SamplerPath.h"

#include <QApplication>
#include <QColorDialog>
#include <QMutexLocker>
#include <QRecursiveMutex>

// Builds the inspector's rows from what the editor view has selected, and supplies some of the
// host's functions. generateItemPropertyTree asks the host for the document and edit method, swaps
// the old tree for a new one inside a model reset, and passes the root to the filling function of
// that method. Those functions add rows through addFilteredRows and addCustomRows, which consult
// the host's filter, and new nodes are entered in m_nodes, the set that nodeOf checks. After an
// edit, updateAfterChange ends in the host's refresh, which here rebuilds the tree, so node
// pointers and indexes do not survive an edit.
QFont InspectorHost::font()
{
    return QApplication::font();
}

bool InspectorHost::shouldDisplayProperty(MetaItem* item, const std::string& key)
{
    EditorDocument* doc = getDocument();
    // The short circuit turns a missing document into "do not show".
    return doc && doc->shouldDisplayProperty_item(item, key);
}

bool InspectorHost::startColorEdit(const QString& valueText, QString& newValueText)
{
    // Anything but four parts leaves the dialog starting at opaque white: "255,0,0" has three
    // parts and is not used, while "10, 20,30,255" is read with the blank trimmed. A part that is
    // no number becomes 0.
    const QStringList parts = valueText.split(QLatin1Char(','));
    QColor initial(255, 255, 255, 255);
    if (parts.size() == 4)
        initial = QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt(),
                         parts[3].trimmed().toInt());
    // getColor runs its own event loop until the user closes it, so callers must look up again
    // whatever they held from the tree.
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow(),
                                                 QCoreApplication::translate("EditorView", "Color tint"),
                                                 QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    // An invalid colour is how the dialog reports a cancel; newValueText is then left untouched.
    if (!chosen.isValid())
        return false;
    // The result has the four-part form that is parsed above: red 255, green 128, blue 0, alpha 64
    // gives "255,128,0,64".
    newValueText =
        QStringLiteral("%1,%2,%3,%4").arg(chosen.red()).arg(chosen.green()).arg(chosen.blue()).arg(chosen.alpha());
    return true;
}

void InspectorHost::updateAfterPropertyChange(EditorDocument*, PropertyInspector& inspector)
{
    // The rebuild deletes the nodes, so a caller must not use a node or index from before this
    // call.
    inspector.generateItemPropertyTree();
}

namespace {
// The item type of the kind an edit method selects; MIT_NONE for the vertices and world methods.
MetaItem::type selectionType(_editMethod method)
{
    switch (method) {
    case EM_BODY: return MetaItem::MIT_BODY;
    case EM_FIXTURE: return MetaItem::MIT_FIXTURE;
    case EM_JOINT: return MetaItem::MIT_JOINT;
    case EM_IMAGE: return MetaItem::MIT_IMAGE;
    case EM_SAMPLER: return MetaItem::MIT_SAMPLER;
    case EM_OBJECT: return MetaItem::MIT_OBJECT;
    // MIT_NONE tells the callers that there is no item set to fetch; they test for it before
    // asking the document.
    default: return MetaItem::MIT_NONE;
    }
}

const ItemSet<MetaItem>& noItems()
{
    // Static because applicableItems hands it out by reference; a local set would be gone by the
    // time the caller reads it.
    static const ItemSet<MetaItem> s_empty;
    return s_empty;
}
} // namespace

// The host is kept as a plain pointer, used without a null check and not deleted here, so it must
// exist for as long as the inspector is used.
PropertyInspector::PropertyInspector(InspectorHost* host, QObject* parent)
    : QObject(parent), m_host(host), m_model(new ItemPropertiesModel(this))
{
    // As a QObject child the model is deleted by the base class destructor, which runs after the
    // destructor body below has freed the tree.
    m_model->setParent(this);
}

PropertyInspector::~PropertyInspector()
{
    delete m_root;
}

EditorDocument* PropertyInspector::getDocument()
{
    // Asked anew on each call instead of being cached, so a change of document in the view is
    // picked up. The result can be null and callers check it.
    return m_host->getDocument();
}

_editMethod PropertyInspector::getEditMethod()
{
    return m_host->getEditMethod();
}

ItemPropertyTreeNode* PropertyInspector::nodeOf(const QModelIndex& index) const
{
    // Qt uses the invalid index for the top level, so it stands for the root, which is null before
    // the first tree is built.
    if (!index.isValid())
        return m_root;
    // The pointer is looked up as a bare address before it is cast, so a stale index is refused
    // without its deleted node being read. The model is compared first because another model's
    // internal pointer says nothing about these nodes.
    if (index.model() != m_model || !isCurrentNode(index.internalPointer()))
        return nullptr;
    return static_cast<ItemPropertyTreeNode*>(index.internalPointer());
}

const ItemSet<MetaItem>& PropertyInspector::applicableItems()
{
    EditorDocument* doc = getDocument();
    const MetaItem::type type = selectionType(getEditMethod());
    // The reference is to the document's own selection or to the shared empty set. Code that may
    // change the selection while looping over it needs a copy, as selectionCopy makes.
    return doc && type != MetaItem::MIT_NONE ? doc->getSelectedItems(type) : noItems();
}

int PropertyInspector::haveSelection()
{
    EditorDocument* doc = getDocument();
    // Goes by the edit method and not by an item type, so selected vertices count here although
    // applicableItems is empty for them.
    return doc ? doc->haveSelection(getEditMethod()) : 0;
}

MetaItem* PropertyInspector::getSingleSelectedItem()
{
    const ItemSet<MetaItem>& items = applicableItems();
    // Two or more selected items give null just as none does, which is why the shape and path
    // groups appear for a single item.
    return items.size() == 1 ? *items.begin() : nullptr;
}

MetaSampler* PropertyInspector::getSingleActiveSampler()
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return nullptr;
    // Reads the sampler selection directly, whatever the edit method is.
    const ItemSet<MetaItem>& samplers = doc->getSelectedItems(MetaItem::MIT_SAMPLER);
    return samplers.size() == 1 ? qobject_cast<MetaSampler*>(*samplers.begin()) : nullptr;
}

int PropertyInspector::getApplicableMetaItemsForProperty(ItemPropertyTreeNode*, ItemSet<MetaItem>& items)
{
    // This 0 is what sends setValueOfNode on to its vertex branch.
    if (selectionType(getEditMethod()) == MetaItem::MIT_NONE)
        return 0;
    items = applicableItems();
    return (int)items.size();
}

ItemSet<MetaItem> PropertyInspector::worldItems()
{
    EditorDocument* doc = getDocument();
    // Wrapping the world in a set lets it use the same row filter and custom property functions as
    // selected items.
    return doc ? ItemSet<MetaItem>{doc->getWorldForScript()} : ItemSet<MetaItem>();
}

// ---- the tree

ItemPropertyTreeNode* PropertyInspector::addNode(ItemPropertyTreeNode* parent, int type, int propertyId)
{
    // Creating, linking and registering belong together: a node missing from m_nodes would have
    // its indexes refused by nodeOf. Group nodes pass -1 as they stand for no property.
    auto* node = new ItemPropertyTreeNode(type, parent, propertyId);
    parent->children.push_back(node);
    m_nodes.insert(node);
    return node;
}

void PropertyInspector::generateItemPropertyTree()
{
    // Held until the function returns, so the row filter and its scripts run under the lock too.
    QMutexLocker lock(m_host->getViewMutex());
    EditorDocument* doc = getDocument();
    // With no document but an old tree left, the function goes on, so that the old rows are
    // removed.
    if (!doc && !m_root)
        return;
    // The old tree goes inside the reset, so no view reads it meanwhile.
    m_model->beginReset();
    // The pointer and the address set must be cleared along with the tree, because nodeOf answers
    // from both.
    delete m_root;
    m_root = nullptr;
    m_nodes.clear();
    if (doc) {
        m_root = new ItemPropertyTreeNode(ItemPropertyTreeNode::IPTN_ROOT, nullptr);
        // Set before the filling functions run: the fixture and sampler ones read it to find the
        // shapes and paths to list.
        m_root->item = getSingleSelectedItem();
        m_nodes.insert(m_root);
        const _editMethod method = getEditMethod();
        if (haveSelection()) {
            switch (method) {
            case EM_BODY: setupItemPropertyTreeBody(m_root); break;
            case EM_FIXTURE: setupItemPropertyTreeFixture(m_root); break;
            case EM_VERTEX: setupItemPropertyTreeVertex(m_root); break;
            case EM_JOINT: setupItemPropertyTreeJoint(m_root); break;
            case EM_IMAGE: setupItemPropertyTreeImage(m_root); break;
            case EM_SAMPLER: setupItemPropertyTreeSampler(m_root); break;
            case EM_OBJECT: setupItemPropertyTreeObject(m_root); break;
            case EM_WORLD: break;
            }
        } else if (method == EM_WORLD) {
            // The world method has no selection, so its rows are built in this branch. Other
            // methods without a selection keep a bare root.
            setupItemPropertyTreeWorld(m_root);
        }
    }
    // Must be reached once beginReset has been called, so no early return may be added in between.
    m_model->endReset();
}

std::vector<MetaItem*> PropertyInspector::selectionCopy()
{
    // A copy: the filter runs scripts, which may change the selection.
    const ItemSet<MetaItem>& items = applicableItems();
    return std::vector<MetaItem*>(items.begin(), items.end());
}

bool PropertyInspector::anyItemShows(const std::vector<MetaItem*>& items, const std::string& key)
{
    for (MetaItem* item : items) {
        // One item that shows the property is enough for a row, and the filter is not run for the
        // rest. An empty list gives no row.
        if (m_host->shouldDisplayProperty(item, key))
            return true;
    }
    return false;
}

void PropertyInspector::addFilteredRows(ItemPropertyTreeNode* root, const std::vector<MetaItem*>& items, int firstId,
                                        int lastId, std::string (*key)(int))
{
    // Both ends are included, and the ids between them must be consecutive and known to the key
    // function.
    for (int id = firstId; id <= lastId; id++) {
        if (anyItemShows(items, key(id)))
            addNode(root, ItemPropertyTreeNode::IPTN_PROPERTY, id);
    }
}

void PropertyInspector::addCustomRows(ItemPropertyTreeNode* root, const std::vector<MetaItem*>& items,
                                      const char* itemClass, int firstCustomId)
{
    EditorDocument* doc = getDocument();
    std::vector<std::string> names;
    // Needs a document, which generateItemPropertyTree has checked before it calls a filling
    // function.
    doc->getCustomPropertyNamesInNamespace(itemClass, names);
    // The row id is the position in the full name list, counted before filtering. With three names
    // and the second one hidden, the rows get firstCustomId and firstCustomId + 2, so an id still
    // leads back to its name.
    for (size_t i = 0; i < names.size(); i++) {
        CustomProperty* definition = doc->getCustomProperty(QLatin1String(itemClass), QString::fromStdString(names[i]));
        if (definition && anyItemShows(items, definition->getShortName().toStdString()))
            addNode(root, ItemPropertyTreeNode::IPTN_PROPERTY, firstCustomId + (int)i);
    }
}

void PropertyInspector::setupItemPropertyTreeBody(ItemPropertyTreeNode* root)
{
    const std::vector<MetaItem*> items = selectionCopy();
    addFilteredRows(root, items, BPI_TYPE, BPI_AWAKE, getPropertyName_body);
    // Custom ids start at BPI_MAX, above the built-in ones, so setValueOfNode can tell the two
    // apart by number.
    addCustomRows(root, items, "body", BPI_MAX);
}

void PropertyInspector::setupItemPropertyTreeFixture(ItemPropertyTreeNode* root)
{
    const std::vector<MetaItem*> items = selectionCopy();
    addFilteredRows(root, items, FPI_NAME, FPI_FILTERGROUPINDEX, getPropertyName_fixture);
    // This row skips the filter and is added for several fixtures too, though it then stays
    // without children.
    ItemPropertyTreeNode* shapes = addNode(root, ItemPropertyTreeNode::IPTN_PROPERTY, FPI_SHAPES);
    if (MetaFixture* fixture = qobject_cast<MetaFixture*>(root->item)) {
        for (int i = 0; i < fixture->getNumShapes(); i++) {
            ItemPropertyTreeNode* group = addNode(shapes, ItemPropertyTreeNode::IPTN_SHAPE, -1);
            // The groups repeat the same two row ids, so this pointer is what tells an edit which
            // shape it belongs to.
            group->shape = fixture->getShape(i);
            setupItemPropertyTreeShape(group);
        }
    }
    addCustomRows(root, items, "fixture", FPI_MAX);
}

void PropertyInspector::setupItemPropertyTreeShape(ItemPropertyTreeNode* group)
{
    addNode(group, ItemPropertyTreeNode::IPTN_PROPERTY, FPI_SHAPE_TYPE);
    addNode(group, ItemPropertyTreeNode::IPTN_PROPERTY, FPI_SHAPE_RADIUS);
}

void PropertyInspector::setupItemPropertyTreeVertex(ItemPropertyTreeNode* root)
{
    addNode(root, ItemPropertyTreeNode::IPTN_PROPERTY, VPI_LOCALPOSITION);
    addNode(root, ItemPropertyTreeNode::IPTN_PROPERTY, VPI_WORLDPOSITION);
}

void PropertyInspector::setupItemPropertyTreeJoint(ItemPropertyTreeNode* root)
{
    const std::vector<MetaItem*> items = selectionCopy();
    const ItemSet<MetaItem> joints(items.begin(), items.end());
    addFilteredRows(root, items, JPI_TYPE, JPI_COLLIDECONNECTED, getPropertyName_joint);
    // Revolute with wheel joints keeps the motor speed row, as both speeds are angular. Revolute
    // with prismatic fails both type tests and loses it.
    static const std::set<b2JointType> s_angular{e_revoluteJoint, e_wheelJoint};
    static const std::set<b2JointType> s_prismatic{e_prismaticJoint};
    // These rows need two answers: the filter must show the property for at least one joint, and
    // the whole selection must have it.
    for (int id = JPI_REFERENCEANGLE; id <= JPI_CORRECTIONFACTOR; id++) {
        if (!anyItemShows(items, getPropertyName_joint(id)) || !allJointsInSetHaveProperty(joints, id))
            continue;
        // One speed row cannot hold an angular and a linear speed.
        if (id == JPI_MOTORSPEED && !setContainsOnlyJointsOfType(joints, s_angular)
            && !setContainsOnlyJointsOfType(joints, s_prismatic))
            continue;
        addNode(root, ItemPropertyTreeNode::IPTN_PROPERTY, id);
    }
    addCustomRows(root, items, "joint", JPI_MAX);
}

void PropertyInspector::setupItemPropertyTreeWorld(ItemPropertyTreeNode* root)
{
    // Taken from worldItems because selectionCopy would be empty in the world method.
    const ItemSet<MetaItem> world = worldItems();
    const std::vector<MetaItem*> items(world.begin(), world.end());
    addFilteredRows(root, items, WPI_GRAVITY, WPI_POSITIONITERATIONS, getPropertyName_world);
    addCustomRows(root, items, "world", WPI_MAX);
}

void PropertyInspector::setupItemPropertyTreeImage(ItemPropertyTreeNode* root)
{
    const std::vector<MetaItem*> items = selectionCopy();
    addFilteredRows(root, items, IPI_NAME, IPI_COLORTINT, getPropertyName_image);
    addCustomRows(root, items, "image", IPI_MAX);
}

void PropertyInspector::setupItemPropertyTreeSampler(ItemPropertyTreeNode* root)
{
    const std::vector<MetaItem*> items = selectionCopy();
    addFilteredRows(root, items, SPI_NAME, SPI_USECOLOREDGES, getPropertyName_sampler);
    ItemPropertyTreeNode* paths = addNode(root, ItemPropertyTreeNode::IPTN_PROPERTY, SPI_PATHS);
    if (MetaSampler* sampler = qobject_cast<MetaSampler*>(root->item)) {
        for (int i = 0; i < sampler->getNumPaths(); i++) {
            ItemPropertyTreeNode* group = addNode(paths, ItemPropertyTreeNode::IPTN_PATH, -1);
            // As with shapes, the group's pointer separates rows that share ids across paths.
            group->path = sampler->getPath(i);
            setupItemPropertyTreePath(group);
        }
    }
    addCustomRows(root, items, "sampler", SPI_MAX);
}

void PropertyInspector::setupItemPropertyTreePath(ItemPropertyTreeNode* group)
{
    for (int id : {SPI_PATH_TYPE, SPI_PATH_RADIUS, SPI_PATH_MAXPOINTS, SPI_PATH_MINANGLE})
        addNode(group, ItemPropertyTreeNode::IPTN_PROPERTY, id);
}

void PropertyInspector::setupItemPropertyTreeObject(ItemPropertyTreeNode* root)
{
    const std::vector<MetaItem*> items = selectionCopy();
    addFilteredRows(root, items, OPI_NAME, OPI_FLIP, getPropertyName_object);
    addCustomRows(root, items, "object", OPI_MAX);
}

// ---- after a change

void PropertyInspector::updateAfterChange()
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return;
    // The order matters: the selection is marked and the queued fixtures are rebuilt first, so
    // that the host's refresh, which comes last, reads the finished state.
    doc->setSelectionDirty(getEditMethod());
    doc->reconstructB2Fixtures();
    m_host->updateAfterPropertyChange(doc, *this);
}
