/*
 * Lists the combobox options of the custom property held by the edit dialog, with one more row at
 * the end for entering a new option. The texts and the type they are checked against are read from
 * the dialog on each call; only the pointer to it is kept. setData() writes straight into the
 * definition and then resets the model, as an edit can change the number of rows. Changes made to
 * the definition or type elsewhere need a call to reset() before attached views show them.
 */
#include "dialogs/CustomPropertyComboboxModel.h"

#include "dialogs/CustomPropertyEditDialog.h"
#include "dialogs/panelLook.h"
#include "dialogs/validateComboboxValue.h"
#include "document/CustomProperty.h"

#include <QBrush>

void CustomPropertyComboboxModel::setEditDialog(CustomPropertyEditDialog* dialog)
{
    beginResetModel();
    m_dialog = dialog;
    endResetModel();
}

void CustomPropertyComboboxModel::reset()
{
    // The empty pair changes nothing itself: it makes attached views drop their indexes and read
    // everything again.
    beginResetModel();
    endResetModel();
}

QModelIndex CustomPropertyComboboxModel::index(int row, int column, const QModelIndex& parent) const
{
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex CustomPropertyComboboxModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int CustomPropertyComboboxModel::rowCount(const QModelIndex& parent) const
{
    const CustomProperty* definition = m_dialog ? m_dialog->definition() : nullptr;
    // A bool property offers no options, so not even the row for a new one appears.
    if (!definition || parent.isValid() || m_dialog->getSelectedType() == CPT_BOOL)
        return 0;
    // With three entries there are four rows, and row 3 is the one for a new option.
    return definition->getNumComboboxEntries() + 1;
}

int CustomPropertyComboboxModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

Qt::ItemFlags CustomPropertyComboboxModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

QVariant CustomPropertyComboboxModel::data(const QModelIndex& index, int role) const
{
    const CustomProperty* definition = m_dialog ? m_dialog->definition() : nullptr;
    const bool newRow = definition && index.row() >= definition->getNumComboboxEntries();
    const QString text = definition && !newRow ? definition->getComboboxEntryValue(index.row()) : QString();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
    case Qt::StatusTipRole:
        if (!definition)
            return tr("Error - no property!");
        // The editor opens blank on the new row; given the prompt text, it could store the prompt
        // as an option.
        if (newRow)
            return role == Qt::EditRole ? QString() : tr("(Enter a new option)");
        return text;
    case Qt::CheckStateRole:
        return QVariant();
    case Qt::BackgroundRole: {
        const QColor base("#ffffff");
        if (!definition)
            return QBrush(base);
        // An option that does not fit the type now selected in the dialog is marked in light red.
        // The new row is left out, since its text is empty and not yet an option.
        if (!newRow && !validateComboboxValue(m_dialog->getSelectedType(), text))
            return QBrush(QColor("#ffcccc"));
        return QBrush(alternatingRowColour(base, index));
    }
    case Qt::ForegroundRole:
        return QBrush(newRow ? QColor(140, 140, 140) : QColor(Qt::black));
    default:
        if (isCommonPanelRole(role))
            return commonPanelData(role);
        logUnhandledRole("CustomPropertyComboboxModel", role);
        return QVariant();
    }
}

bool CustomPropertyComboboxModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    CustomProperty* definition = m_dialog ? m_dialog->definition() : nullptr;
    if (!definition)
        return false;
    const QString text = value.toString();
    // Clearing an option's text deletes it. On the new row the index passed on equals the number
    // of entries, one past the last.
    if (!text.isEmpty())
        definition->setComboboxEntryValue(index.row(), text);
    else
        definition->deleteComboboxEntry(index.row());
    reset();
    return true;
}

QVariant CustomPropertyComboboxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0) {
        if (role == Qt::DisplayRole)
            return tr("Display");
        if (role == Qt::ToolTipRole)
            return tr("The value to show in the combobox<br>");
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}
