/*
 * Presents a document's custom property definitions as a table of four columns without keeping a
 * copy. rowCount() and data() ask the document each time, and data() sorts the list afresh by
 * namespace, so a row number stands for the same definition only while the set and its namespaces
 * stay as they are. DefinitionRole leads from a row back to its definition. Without an editor view
 * there are no rows and no columns.
 */
#include "dialogs/CustomPropertiesModel.h"

#include "dialogs/panelLook.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "views/EditorView.h"

#include <QBrush>

#include <algorithm>
#include <vector>

namespace {
// Lets callers treat a missing view and a missing document alike.
EditorDocument* documentOf(EditorView* view)
{
    return view ? view->getDocument() : nullptr;
}
} // namespace

void CustomPropertiesModel::setDocumentView(DocumentView* view)
{
    beginResetModel();
    m_view = view;
    endResetModel();
}

EditorView* CustomPropertiesModel::getEditorView() const
{
    // The cast is made on each call; a view of another kind gives null and so an empty table.
    return qobject_cast<EditorView*>(m_view);
}

QModelIndex CustomPropertiesModel::index(int row, int column, const QModelIndex& parent) const
{
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex CustomPropertiesModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int CustomPropertiesModel::rowCount(const QModelIndex& parent) const
{
    EditorDocument* doc = documentOf(getEditorView());
    return doc && !parent.isValid() ? doc->getCustomPropertyCount() : 0;
}

int CustomPropertiesModel::columnCount(const QModelIndex& parent) const
{
    return getEditorView() && !parent.isValid() ? 4 : 0;
}

Qt::ItemFlags CustomPropertiesModel::flags(const QModelIndex& index) const
{
    // The base class does not include Qt::ItemIsEditable, which is what keeps the table read-only.
    return QAbstractItemModel::flags(index);
}

QVariant CustomPropertiesModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::StatusTipRole:
    case DefinitionRole: {
        EditorDocument* doc = documentOf(getEditorView());
        if (!doc)
            return tr("Error - no editor view");
        // A local copy, so sorting it leaves the document's own order alone.
        std::vector<CustomProperty*> sorted = doc->getAllCustomProperties();
        // Also catches an invalid index, whose row is -1.
        if (index.row() < 0 || index.row() >= (int)sorted.size())
            return tr("Error - invalid row (%1)").arg(index.row());
        // The sort must come before the row is looked up, for every role here, or DefinitionRole
        // would name another definition than the one displayed.
        std::sort(sorted.begin(), sorted.end(), compareCustomPropertiesByNamespace_ascending);
        const CustomProperty* definition = sorted[(size_t)index.row()];
        // Answered before the column is looked at, so any cell of the row will do. The number is a
        // plain address that owns nothing: it is of use only while the document keeps that
        // definition.
        if (role == DefinitionRole)
            return (qlonglong)(quintptr)definition;
        switch (index.column()) {
        case 0: return definition->getNamespace();
        case 1: return getCustomPropertyTypeStrFromType(definition->m_type);
        case 2: return definition->getShortName();
        case 3: return definition->getDisplayName();
        default: return QVariant();
        }
    }
    case Qt::ToolTipRole:
    case Qt::CheckStateRole:
        return QVariant();
    case Qt::BackgroundRole:
        return QBrush(alternatingRowColour(QColor("#fcfbde"), index));
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    default:
        if (isCommonPanelRole(role))
            return commonPanelData(role);
        logUnhandledRole("CustomPropertiesModel", role);
        return QVariant();
    }
}

QVariant CustomPropertiesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section <= 3) {
        if (role == Qt::DisplayRole) {
            const char* const headers[] = {QT_TR_NOOP("Class"), QT_TR_NOOP("Type"), QT_TR_NOOP("Name"),
                                           QT_TR_NOOP("Display name")};
            return tr(headers[section]);
        }
        if (role == Qt::ToolTipRole) {
            const char* const tips[] = {
                QT_TR_NOOP("The class the property belongs to<br>"), QT_TR_NOOP("The data type of the property<br>"),
                QT_TR_NOOP("The 'short name' of the property, usable in script. This must contain only alphanumeric "
                           "or underbar characters, and cannot start with a number<br>"),
                QT_TR_NOOP("The 'long name' of the property, shown in the property panel.<br>")};
            return tr(tips[section]);
        }
    }
    // Row headers and sections past 3 are left to the base class.
    return QAbstractItemModel::headerData(section, orientation, role);
}
