/*
 * Shows the custom property definitions through a sort proxy, one whole row selected at a time.
 * Attaching a view swaps in its proxy and restores the stored column widths; resizing a column
 * stores them again.
 */
#include "dialogs/CustomPropertiesTableView.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/util.h"
#include "dialogs/MySortFilterProxyModel.h"
#include "dialogs/panelLook.h"
#include "views/EditorView.h"

#include <QHeaderView>

CustomPropertiesTableView::CustomPropertiesTableView(QWidget* parent) : QTableView(parent)
{
    setSortingEnabled(true);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &CustomPropertiesTableView::onSectionResized);
    setPanelRowHeight(this);
}

void CustomPropertiesTableView::attachToEditorView(EditorView* view)
{
    if (view == m_view)
        return;
    g_log.log(LL_DEBUG, QStringLiteral("Custom properties table attaching to view %1").arg(hexAddress(view)));
    m_view = view;
    // Sorting by a header click acts on the proxy, so the rows shown here need not match the rows
    // of the model beneath.
    setModel(view ? view->getCustomPropertiesProxyModel() : nullptr);
    setEnabled(view != nullptr);
    // Blocked until the function returns, as each width set below would otherwise reach
    // onSectionResized() and write the settings again.
    const QSignalBlocker quiet(horizontalHeader());
    setColumnWidth(0, g_sceneSettingsDialogCustomPropertyTableColumnWidth_class);
    setColumnWidth(1, g_sceneSettingsDialogCustomPropertyTableColumnWidth_type);
    setColumnWidth(2, g_sceneSettingsDialogCustomPropertyTableColumnWidth_shortName);
}

void CustomPropertiesTableView::onSectionResized(int logicalIndex, int, int newSize)
{
    if (logicalIndex == 0)
        g_sceneSettingsDialogCustomPropertyTableColumnWidth_class = newSize;
    else if (logicalIndex == 1)
        g_sceneSettingsDialogCustomPropertyTableColumnWidth_type = newSize;
    else if (logicalIndex == 2)
        g_sceneSettingsDialogCustomPropertyTableColumnWidth_shortName = newSize;
    // Reached for the fourth column too, though its width is not among those kept.
    writeSettings();
}
