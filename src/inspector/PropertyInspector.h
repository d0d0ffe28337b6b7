#ifndef PROPERTYINSPECTOR_H
#define PROPERTYINSPECTOR_H

#include "document/editTypes.h"
#include "items/AddressSet.h"
#include "items/ItemOrder.h"

#include <QModelIndex>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <set>
#include <vector>

class CheckboxButtonWidget;
class ColorEditWidget;
class EditorDocument;
class InspectorHost;
class ItemPropertiesModel;
class MetaItem;
class MetaSampler;
class QComboBox;
class QPushButton;
class SliderEditWidget;
struct ItemPropertyTreeNode;

// The editor view's side of the property inspector: the tree of rows built
// from the view's selection, the texts, colours and editor kinds of its
// cells, the edits that go back through the document's recorded setters,
// and the model that shows it all. One per editor view; the host tells it
// which document and edit method the view shows.
//
// Every function that takes a model index looks only at indexes of this
// inspector's model whose node belongs to the current tree; any other index
// is treated as the root.
class PropertyInspector : public QObject
{
    Q_OBJECT

public:
    explicit PropertyInspector(InspectorHost* host, QObject* parent = nullptr);
    ~PropertyInspector() override;

    InspectorHost* host() const { return m_host; }
    EditorDocument* getDocument();
    _editMethod getEditMethod();
    ItemPropertiesModel* getItemPropertiesModel() const { return m_model; }

    // ---- the tree of rows

    // Rebuilds the tree from the selection and edit method inside a reset of
    // the model (joining a reset already begun).
    void generateItemPropertyTree();
    ItemPropertyTreeNode* getRootItemPropertyTreeNode() const { return m_root; }
    // Whether the node belongs to the current tree.
    bool isCurrentNode(const void* node) const { return m_nodes.contains(static_cast<const ItemPropertyTreeNode*>(node)); }
    // The node of an index of this model, null for any other index.
    ItemPropertyTreeNode* nodeOf(const QModelIndex& index) const;

    void setupItemPropertyTreeBody(ItemPropertyTreeNode* root);
    void setupItemPropertyTreeFixture(ItemPropertyTreeNode* root);
    void setupItemPropertyTreeVertex(ItemPropertyTreeNode* root);
    void setupItemPropertyTreeJoint(ItemPropertyTreeNode* root);
    void setupItemPropertyTreeWorld(ItemPropertyTreeNode* root);
    void setupItemPropertyTreeImage(ItemPropertyTreeNode* root);
    void setupItemPropertyTreeSampler(ItemPropertyTreeNode* root);
    void setupItemPropertyTreeObject(ItemPropertyTreeNode* root);
    void setupItemPropertyTreeShape(ItemPropertyTreeNode* group);
    void setupItemPropertyTreePath(ItemPropertyTreeNode* group);

    // The number of selected items of the edit method's kind (0 in the world method).
    int haveSelection();
    // The one selected item of the edit method's kind, else null (always in
    // the vertices and world methods).
    MetaItem* getSingleSelectedItem();
    MetaSampler* getSingleActiveSampler();
    // A copy of the selection of the edit method's kind; untouched and 0 in
    // the vertices and world methods. The node is not consulted.
    int getApplicableMetaItemsForProperty(ItemPropertyTreeNode* node, ItemSet<MetaItem>& items);

    // ---- cell texts, colours and kinds

    QString getPropertyNameDisplay(const QModelIndex& index);
    QString getPropertyNameTooltip(const QModelIndex& index);
    QString getPropertyNameBackgroundColor(const QModelIndex& index);
    QString getPropertyValueBackgroundColor(const QModelIndex& index);
    // A text, a check state (int) or a real value (float); forEditing gives
    // what the cell editor starts from.
    QVariant getPropertyValueDisplay(const QModelIndex& index, bool forEditing);
    QString getPropertyValueTooltip(const QModelIndex& index);
    int getWidgetTypeForEditing(const QModelIndex& index);
    QStringList getComboBoxPropertyContents(const QModelIndex& index);
    bool propertyIsUnsetCustomProperty(const QModelIndex& index);
    // Whether the value cell holds a read-only text ("<...>"): the groups,
    // the "Shapes" and "Paths" rows, and joint rows whose value starts with
    // "<". Other rows are never read-only, whatever text a value holds.
    bool isReadOnlyValue(const QModelIndex& index);

    // ---- editing

    // Applies the value to every applicable item through the recorded
    // setters, refusing input it cannot use with an "Invalid input" box;
    // false when it refused the value, and without a document or (outside
    // the world method) a selection.
    // The tree is rebuilt before it returns: the index is stale afterwards.
    bool setPropertyValue(const QModelIndex& index, const QVariant& value);
    // Renames the items as one undo step, refusing forbidden characters with
    // an "Invalid item name!" box (then false).
    bool doItemNameChange(ItemSet<MetaItem> items, QString name);
    // Asks for a colour for the widget's cell and commits it through setPropertyValue.
    void startColorEdit(ColorEditWidget* widget);
    // What follows every change made here: the selection marked changed, the
    // queued fixtures rebuilt, then the host's refresh.
    void updateAfterChange();

    // ---- the cell widgets' connections

    void connectCellButton(const QModelIndex& index, QPushButton* button);
    void connectCellComboBox(const QModelIndex& index, QComboBox* box);
    void connectCellColorWidget(const QModelIndex& index, ColorEditWidget* widget);
    void connectCellSliderWidget(const QModelIndex& index, SliderEditWidget* widget);
    void connectCellCheckboxButtonWidget(const QModelIndex& index, CheckboxButtonWidget* widget);

public slots:
    void doJointBodyAChange();
    void doJointBodyBChange();
    void doImageBodyChange();
    void doSamplerBodyChange();
    void doImageFileChange();
    void doSamplerFileChange();
    void doObjectFileChange();
    void doBodyTypeChange(int index);
    void doImageFilterChange(int index);
    void doShapeTypeChange(int index);
    void doPathTypeChange(int index);
    void doColorEdit();
    void doPathMaxPointsChanged_tracking(int value);
    void doPathMinAngleChanged_tracking(int value);
    void doPathMaxPointsChanged(int value);
    void doPathMinAngleChanged(int value);
    void doSamplerAutoUpdateToggled(bool checked);
    void doSamplerAutoUpdateClicked();

private:
    ItemPropertyTreeNode* addNode(ItemPropertyTreeNode* parent, int type, int propertyId);
    // The selection of the edit method's kind, by reference (empty in the
    // vertices and world methods).
    const ItemSet<MetaItem>& applicableItems();
    // The row rule and the custom row rule over the items.
    void addFilteredRows(ItemPropertyTreeNode* root, const std::vector<MetaItem*>& items, int firstId, int lastId,
                         std::string (*key)(int));
    void addCustomRows(ItemPropertyTreeNode* root, const std::vector<MetaItem*>& items, const char* itemClass,
                       int firstCustomId);
    bool anyItemShows(const std::vector<MetaItem*>& items, const std::string& key);
    std::vector<MetaItem*> selectionCopy();
    // The world item as a one-item set.
    ItemSet<MetaItem> worldItems();

    QVariant valueOfNode(ItemPropertyTreeNode* node, bool forEditing);
    // False when a rule or the setter refused the value.
    bool setValueOfNode(ItemPropertyTreeNode* node, const QVariant& value);
    // The path a path slider cell changes: path 0 of the single active sampler.
    class SamplerPath* sliderPath(MetaSampler*& sampler);

    InspectorHost* m_host;
    ItemPropertiesModel* m_model;
    ItemPropertyTreeNode* m_root = nullptr;
    // The nodes of the current tree: indexes into an earlier tree are refused.
    AddressSet<ItemPropertyTreeNode> m_nodes;
};

#endif
