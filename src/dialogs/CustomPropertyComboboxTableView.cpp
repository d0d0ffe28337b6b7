/*
 * Shows the edit dialog's options in a table whose cells open for editing on a single click. The
 * table borrows the dialog's model, which is why the dialog detaches it before deleting that
 * model.
 */
#include "dialogs/CustomPropertyComboboxTableView.h"

#include "dialogs/CustomPropertyComboboxModel.h"
#include "dialogs/CustomPropertyEditDialog.h"
#include "dialogs/panelLook.h"

#include <QHeaderView>

CustomPropertyComboboxTableView::CustomPropertyComboboxTableView(QWidget* parent) : QTableView(parent)
{
    setSortingEnabled(false);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    setAlternatingRowColors(true);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &CustomPropertyComboboxTableView::onSectionResized);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { edit(index); });
    setPanelRowHeight(this);
}

void CustomPropertyComboboxTableView::attachToEditDialog(CustomPropertyEditDialog* dialog)
{
    if (dialog == m_dialog)
        return;
    m_dialog = dialog;
    // Null detaches: the view drops its model and stays disabled until a dialog is attached again.
    setModel(dialog ? dialog->optionsModel() : nullptr);
    setEnabled(dialog != nullptr);
}
