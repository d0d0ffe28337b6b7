/*
 * Shows the export options tree of whichever editor view is attached and keeps its column width in
 * the settings. Attaching swaps the model, tells it which tree to repaint and restores the width.
 */
#include "dialogs/ExportedPropertiesTreeView.h"

#include "app/Settings.h"
#include "dialogs/ExportedPropertiesModel.h"
#include "views/EditorView.h"

#include <QHeaderView>

ExportedPropertiesTreeView::ExportedPropertiesTreeView(QWidget* parent) : QTreeView(parent)
{
    setSortingEnabled(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    connect(header(), &QHeaderView::sectionResized, this, &ExportedPropertiesTreeView::onSectionResized);
}

void ExportedPropertiesTreeView::attachToEditorView(EditorView* view)
{
    if (view == m_view)
        return;
    m_view = view;
    ExportedPropertiesModel* model = view ? view->getExportedPropertiesModel() : nullptr;
    setModel(model);
    if (model)
        model->setTreeView(this);
    setEnabled(view != nullptr);
    updateColumnWidths();
}

void ExportedPropertiesTreeView::updateColumnWidths()
{
    // Without the blocker, setting the width from code would come back through onSectionResized
    // and write the settings.
    const QSignalBlocker quiet(header());
    setColumnWidth(0, g_exportedPropertiesTableColumnWidth_name);
}

void ExportedPropertiesTreeView::onSectionResized(int logicalIndex, int, int newSize)
{
    // The width is kept in a global, so the next tree to be attached starts with it.
    if (logicalIndex == 0)
        g_exportedPropertiesTableColumnWidth_name = newSize;
    writeSettings();
}
