/*
 * Presents the inspector's node tree to Qt views. An index made here carries its node's pointer,
 * and the methods turn it back into a node through the inspector's nodeOf, answering a null node
 * with an empty result. Reads pass through data to nameData or valueData by column, edits through
 * setData to the inspector, and flags decides which value cells accept them. During a reset data
 * gives nothing, because the nodes may be changing.
 */
#include "inspector/ItemPropertiesModel.h"

#include "app/Log.h"
#include "app/util.h"
#include "inspector/InspectorHost.h"
#include "inspector/ItemPropertyTreeNode.h"
#include "inspector/PropertyInspector.h"
#include "inspector/propertyIds.h"

#include <cassert>

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QSize>

namespace {
// Black marks text that can be edited now, grey text that cannot.
const QColor s_black(0, 0, 0);
const QColor s_grey(192, 192, 192);
const QColor s_unset(182, 182, 227);
} // namespace

// Row 2 below top-level row 3 gets 3 + 1 + 2 = 6. Numbers can repeat, since top-level row 4 and
// the first child of row 3 both get 4, so this cannot identify a row.
int globalRow(QModelIndex index)
{
    const QAbstractItemModel* model = index.model();
    if (!model)
        return index.row();
    const QModelIndex parent = model->parent(index);
    return parent.isValid() ? globalRow(parent) + 1 + index.row() : index.row();
}

ItemPropertiesModel::ItemPropertiesModel(PropertyInspector* inspector) : m_inspector(inspector) {}

QModelIndex ItemPropertiesModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex asks rowCount and columnCount, so it also turns down children of a value cell.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    const ItemPropertyTreeNode* node = m_inspector->nodeOf(parent);
    // child() does not check its range, so the row is tested against the node itself as well.
    if (!node || row >= node->childCount())
        return QModelIndex();
    return createIndex(row, column, node->child(row));
}

QModelIndex ItemPropertiesModel::parent(const QModelIndex& index) const
{
    const ItemPropertyTreeNode* node = index.isValid() ? m_inspector->nodeOf(index) : nullptr;
    // A stale index (its node gone with an earlier tree) has no parent.
    if (!node || node == m_inspector->getRootItemPropertyTreeNode())
        return QModelIndex();
    ItemPropertyTreeNode* parent = node->parent;
    // The parent of a top-level row is the root, which has no index of its own; views expect an
    // invalid index there.
    if (!parent || !parent->parent)
        return QModelIndex();
    // The row is the parent's place among its own siblings, and the column is 0 because only that
    // column has children.
    return createIndex(parent->parent->siblingIndexOf(parent), 0, parent);
}

int ItemPropertiesModel::rowCount(const QModelIndex& parent) const
{
    // Only the first column has children, as the model tester expects.
    if (parent.column() > 0)
        return 0;
    // For the invalid index nodeOf has to give the root, or the view would find no top-level rows.
    const ItemPropertyTreeNode* node = m_inspector->nodeOf(parent);
    return node ? node->childCount() : 0;
}

int ItemPropertiesModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant ItemPropertiesModel::sizeHint(int width) const
{
    return QSize(width, QFontMetrics(m_inspector->host()->font()).height());
}

QVariant ItemPropertiesModel::data(const QModelIndex& index, int role) const
{
    // A wholesale change of the items that did not reset the models first.
    assert(!isResetting() && "inspector asked for data inside a models reset");
    // Repeats the reset test for builds in which assert is compiled out.
    if (isResetting() || !index.isValid() || !m_inspector->nodeOf(index))
        return QVariant();
    if (index.column() > 1)
        return 0;
    switch (role) {
    case Qt::FontRole:
        return m_inspector->host()->font();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::DecorationRole:
        return QVariant();
    case Qt::WhatsThisRole:
        return index.column() == 0 ? QString() : tr("Shows the properties of the currently selected items.");
    case Qt::SizeHintRole:
        return sizeHint(index.column() == 0 ? 200 : 100);
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
    case Qt::StatusTipRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::CheckStateRole:
        return index.column() == 0 ? nameData(index, role) : valueData(index, role);
    default:
        g_log.log(LL_DEBUG, QStringLiteral("ItemPropertiesModel::data unhandled case: %1").arg(role));
        return 0;
    }
}

QVariant ItemPropertiesModel::nameData(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::ToolTipRole:
        return m_inspector->getPropertyNameTooltip(index);
    case Qt::BackgroundRole: {
        const QColor colour(m_inspector->getPropertyNameBackgroundColor(index));
        // Odd numbers are shaded slightly darker and even ones slightly lighter, which stripes the
        // name column: number 5 is dark, 6 light.
        return globalRow(index) % 2 ? colour.darker(103) : colour.lighter(102);
    }
    case Qt::ForegroundRole:
        return QBrush(m_inspector->host()->canEditItemPropertiesNow() ? s_black : s_grey);
    case Qt::CheckStateRole:
        return QVariant();
    default: // display, edit, status tip
        return m_inspector->getPropertyNameDisplay(index);
    }
}

QVariant ItemPropertiesModel::valueData(const QModelIndex& index, int role) const
{
    // Only these three roles read the kind below; the others skip the question to the inspector,
    // and their -1 is never compared.
    const int kind = role == Qt::DisplayRole || role == Qt::StatusTipRole || role == Qt::CheckStateRole
                         ? m_inspector->getWidgetTypeForEditing(index)
                         : -1;
    switch (role) {
    case Qt::EditRole:
        // True asks for the text an editor loads, false further down for the text shown in the
        // cell.
        return m_inspector->getPropertyValueDisplay(index, true);
    case Qt::ToolTipRole:
        return m_inspector->getPropertyValueTooltip(index);
    case Qt::BackgroundRole:
        return m_inspector->getPropertyValueBackgroundColor(index);
    case Qt::ForegroundRole: {
        // The order matters: a blocked host greys everything, then an unset custom value gets its
        // own colour, and only then does read-only count.
        if (!m_inspector->host()->canEditItemPropertiesNow())
            return QBrush(s_grey);
        if (m_inspector->propertyIsUnsetCustomProperty(index))
            return QBrush(s_unset);
        return QBrush(m_inspector->isReadOnlyValue(index) ? s_grey : s_black);
    }
    case Qt::CheckStateRole: {
        // An invalid value means no check box; any valid one would make the delegate draw it.
        // Cells with a check box and a button bring their own widget.
        if (kind != PEK_CHECKBOX)
            return QVariant();
        if (m_inspector->propertyIsUnsetCustomProperty(index))
            return int(Qt::Unchecked);
        // The delegate reads this as the number of a Qt::CheckState, so the inspector's value must
        // convert to one.
        return m_inspector->getPropertyValueDisplay(index, false);
    }
    default: // display, status tip
        // Check boxes show their state, not its number; only an unset custom
        // value has a text.
        if (kind == PEK_CHECKBOX || kind == PEK_CHECKBOXBUTTON)
            return m_inspector->propertyIsUnsetCustomProperty(index) ? getUnsetCustomPropertyValueString() : QString();
        return m_inspector->getPropertyValueDisplay(index, false);
    }
}

bool ItemPropertiesModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    // Names cannot be edited, and a cell whose node is gone refuses the edit.
    if (index.column() != 1 || !m_inspector->nodeOf(index))
        return false;
    // The role is ignored, so a clicked check box and a closed editor arrive the same way. A fixed
    // combo box sends its index, an editable one its text. False makes the item delegate mark the
    // editor as refused.
    return m_inspector->setPropertyValue(index, value);
}

QVariant ItemPropertiesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal) {
        if (section == 0)
            return tr("Property");
        if (section == 1)
            return tr("Value");
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags ItemPropertiesModel::flags(const QModelIndex& index) const
{
    // Names are never enabled, and while the host forbids editing neither are the values.
    if (!index.isValid() || !m_inspector->nodeOf(index) || index.column() != 1
        || !m_inspector->host()->canEditItemPropertiesNow())
        return Qt::NoItemFlags;
    if (m_inspector->isReadOnlyValue(index))
        return Qt::NoItemFlags;
    switch (m_inspector->getWidgetTypeForEditing(index)) {
    case PEK_CHECKBOX:
        // Not editable, so no editor opens; the delegate toggles the box in place.
        return Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    case PEK_PUSHBUTTON:
    case PEK_COLOR:
    case PEK_SLIDER:
    case PEK_CHECKBOXBUTTON:
        // ItemIsEditable is what updatePersistentEditorCells looks for before it opens the widget;
        // these cells are not selectable.
        return Qt::ItemIsEditable | Qt::ItemIsEnabled;
    default:
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    }
}
