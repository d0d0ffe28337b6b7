/*
 * Presents the exportable properties of the attached view's document as a one-column tree of check
 * boxes. The nodes belong to the document and travel in the indexes' internal pointers, while the
 * on/off states are looked up in the document by node path. With no editor view attached the model
 * is empty. A switch goes through setData, which stores the state, marks the document changed and
 * has the tree repainted.
 */
#include "dialogs/ExportedPropertiesModel.h"

#include "dialogs/panelLook.h"
#include "document/EditorDocument.h"
#include "document/ExportedPropertiesTreeNode.h"
#include "views/EditorView.h"
#include "views/ViewHost.h"

#include <QAbstractItemView>
#include <QBrush>

bool nodeIsIncluded(ExportedPropertiesTreeNode* node, EditorDocument* doc)
{
    if (!node || !doc)
        return false;
    // Asks the ancestors first, up to the root: with "a" off and its child "b" on, "b" counts as
    // not included.
    if (node->parent && !nodeIsIncluded(node->parent, doc))
        return false;
    return doc->getExportedPropertyStatus(node->path.toStdString(), false);
}

void ExportedPropertiesModel::setDocumentView(DocumentView* view)
{
    // The reset makes attached views drop their indexes, whose pointers lead to nodes of the
    // previous view's document.
    beginResetModel();
    m_view = view;
    endResetModel();
}

EditorView* ExportedPropertiesModel::getEditorView() const
{
    // Gives null for no view and for a document view of another kind; document() then returns null
    // and the tree is empty.
    return qobject_cast<EditorView*>(m_view);
}

EditorDocument* ExportedPropertiesModel::document() const
{
    EditorView* view = getEditorView();
    return view ? view->getDocument() : nullptr;
}

ExportedPropertiesTreeNode* ExportedPropertiesModel::nodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the root node, which has no row of its own.
    if (index.isValid())
        return static_cast<ExportedPropertiesTreeNode*>(index.internalPointer());
    EditorDocument* doc = document();
    return doc ? doc->getExportedPropertiesTreeRootNode() : nullptr;
}

QModelIndex ExportedPropertiesModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex checks row and column against rowCount and columnCount, so child() is asked for
    // existing rows only.
    if (!document() || !hasIndex(row, column, parent))
        return QModelIndex();
    ExportedPropertiesTreeNode* node = nodeOf(parent);
    return node ? createIndex(row, column, node->child(row)) : QModelIndex();
}

QModelIndex ExportedPropertiesModel::parent(const QModelIndex& index) const
{
    EditorDocument* doc = document();
    if (!index.isValid() || !doc)
        return QModelIndex();
    ExportedPropertiesTreeNode* parentNode = nodeOf(index)->parent;
    // Children of the root are top-level rows, and Qt expects an invalid parent for those.
    if (!parentNode || parentNode == doc->getExportedPropertiesTreeRootNode() || !parentNode->parent)
        return QModelIndex();
    // The row of the parent is its place among its own siblings, so it is looked up in the
    // grandparent.
    return createIndex(parentNode->parent->siblingIndexOf(parentNode), 0, parentNode);
}

int ExportedPropertiesModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention children hang below column 0 only.
    if (!document() || parent.column() > 0)
        return 0;
    ExportedPropertiesTreeNode* node = nodeOf(parent);
    return node ? node->childCount() : 0;
}

int ExportedPropertiesModel::columnCount(const QModelIndex&) const
{
    return document() ? 1 : 0;
}

Qt::ItemFlags ExportedPropertiesModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant ExportedPropertiesModel::data(const QModelIndex& index, int role) const
{
    EditorDocument* doc = document();
    if (!index.isValid() || !doc)
        return QVariant();
    ExportedPropertiesTreeNode* node = nodeOf(index);
    const bool group = node->type == 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::StatusTipRole:
        return node->name;
    case Qt::ToolTipRole:
        return node->path;
    case Qt::CheckStateRole:
        // The box shows the node's own switch, whereas the colours show the effect including the
        // ancestors. A checked node below an unchecked one thus has a checked box on a reddish
        // ground with grey text.
        return doc->getExportedPropertyStatus(node->path.toStdString(), false) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole: {
        const bool included = nodeIsIncluded(node, doc);
        const char* colour = included ? (group ? "#cafaca" : "#f7fff7") : (group ? "#facaca" : "#fff7f7");
        return QBrush(QColor(colour));
    }
    case Qt::ForegroundRole:
        return nodeIsIncluded(node, doc) ? QBrush(Qt::black) : QBrush(QColor("#707070"));
    default:
        if (isCommonPanelRole(role))
            return commonPanelData(role);
        logUnhandledRole("ExportedPropertiesModel", role);
        return QVariant();
    }
}

bool ExportedPropertiesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    EditorDocument* doc = document();
    if (!doc || !index.isValid() || index.column() != 0)
        return false;
    if (role != Qt::CheckStateRole)
        return false;
    // Anything other than Checked, a partial check included, switches the property off.
    doc->setExportedPropertyStatus(nodeOf(index)->path.toStdString(), value.toInt() == Qt::Checked);
    // A scene setting, not an edit: no undo step, but the scene has changed.
    doc->setScriptTextDirty();
    viewHost().updateWindowTitles(doc);
    emit dataChanged(index, index);
    // dataChanged names just this row, but the colours of its descendants depend on it too, so the
    // whole viewport is repainted.
    if (m_treeView)
        m_treeView->viewport()->update();
    return true;
}

QVariant ExportedPropertiesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0) {
        if (role == Qt::DisplayRole)
            return tr("Property");
        if (role == Qt::ToolTipRole)
            return tr("The properties to be included in the exported JSON file.<br>");
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}
