/*
 * Shows the bitplane table of the attached editor view and offers each press to the model first,
 * falling back to normal table handling when the model declines it. Column widths live in global
 * settings, read on attaching and stored again when a section is resized. While the mouse is over
 * a bit cell and one fixture is selected, the document's canvases are painted under temporary
 * state, which is put back before control returns.
 */
#include "dialogs/CollisionFilterTableView.h"

#include "app/Settings.h"
#include "app/UserInterface.h"
#include "dialogs/CollisionFilterModel.h"
#include "dialogs/panelLook.h"
#include "document/EditorDocument.h"
#include "items/MetaFixture.h"
#include "views/DocumentView.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"
#include "views/ViewHost.h"

#include <QHeaderView>
#include <QMouseEvent>

CollisionFilterTableView::CollisionFilterTableView(QWidget* parent) : QTableView(parent)
{
    setSortingEnabled(false);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setHighlightSections(false);
    // Without tracking, move events come only while a button is held, and resting on a cell would
    // preview nothing.
    setMouseTracking(true);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &CollisionFilterTableView::onSectionResized);
}

void CollisionFilterTableView::attachToEditorView(EditorView* view)
{
    if (view == m_view)
        return;
    setPanelRowHeight(this);
    m_view = view;
    // Comes before the widths are set, since the header takes its sections from the model.
    setModel(view ? view->getCollisionFilterModel() : nullptr);
    setEnabled(view != nullptr);
    updateColumnWidths();
}

void CollisionFilterTableView::updateColumnWidths()
{
    // Setting a width reports a resize, which would store it again.
    const QSignalBlocker quiet(horizontalHeader());
    setColumnWidth(0, g_collisionFilterTableColumnWidth_bitplane);
    setColumnWidth(1, g_collisionFilterTableColumnWidth_category);
    setColumnWidth(2, g_collisionFilterTableColumnWidth_mask);
}

void CollisionFilterTableView::onSectionResized(int logicalIndex, int, int newSize)
{
    if (logicalIndex == 0)
        g_collisionFilterTableColumnWidth_bitplane = newSize;
    else if (logicalIndex == 1)
        g_collisionFilterTableColumnWidth_category = newSize;
    else if (logicalIndex == 2)
        g_collisionFilterTableColumnWidth_mask = newSize;
    writeSettings();
}

void CollisionFilterTableView::mousePressEvent(QMouseEvent* event)
{
    auto* filterModel = dynamic_cast<CollisionFilterModel*>(model());
    const QModelIndex index = indexAt(event->pos());
    // A press the model takes does not reach the base class, so it neither selects the cell nor
    // starts an edit. Presses on names go on to the base class.
    if (!filterModel || !index.isValid() || !filterModel->mousePress(index.row(), index.column())) {
        QTableView::mousePressEvent(event);
        return;
    }
    triggerRedrawWhileMouseOverBitCells(event->pos());
    // Rows count from 0, so row 16 is bitplane 17, the first that does not fit in a 16-bit filter.
    if (g_showTip_need32BitCollisionMasks && index.row() >= 16) {
        userInterface().queueTip(tr("Collision bitplanes"),
                                 tr("Please note that many Box2D implementations use a 16-bit collision filter by "
                                    "default. Your loader may need to be modified to make use of bitplanes above 16."),
                                 &g_showTip_need32BitCollisionMasks);
    }
}

void CollisionFilterTableView::mouseMoveEvent(QMouseEvent* event)
{
    triggerRedrawWhileMouseOverBitCells(event->pos());
    QTableView::mouseMoveEvent(event);
}

void CollisionFilterTableView::triggerRedrawWhileMouseOverBitCells(const QPoint& pos)
{
    EditorDocument* doc = m_view ? m_view->getDocument() : nullptr;
    // The preview is for exactly one fixture, and taking the first of the selection below relies
    // on there being one.
    if (!doc || doc->getSelectedFixtureCount() != 1)
        return;
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || index.column() < 1 || index.column() > 2) {
        // Off the bit cells, an ordinary redraw wipes the last preview from the canvases.
        viewHost().redrawAllViews(doc);
        return;
    }
    ViewHost& host = viewHost();
    EditorView* const cursorView = host.manipulatingView();
    MetaFixture* const candidate = g_candidateFixtureFromCollisionFilterTable;
    // The old values are kept, not assumed to be off or null, so that a matching display already
    // on stays on afterwards.
    const bool matching = m_view->isRenderingMatchingFilterFixtures();
    m_view->setRenderingMatchingFilterFixtures(true);
    g_candidateFixtureFromCollisionFilterTable =
        qobject_cast<MetaFixture*>(*doc->getSelectedItems(MetaItem::MIT_FIXTURE).begin());
    host.setManipulatingView(m_view);
    for (DocumentView* view : DocumentView::openViews()) {
        // This must be repaint(), which paints before it returns. With update() the painting would
        // come after the state is put back, and no preview would show.
        if (view->getDocument() == doc && view->getCanvas())
            view->getCanvas()->repaint();
    }
    m_view->setRenderingMatchingFilterFixtures(matching);
    g_candidateFixtureFromCollisionFilterTable = candidate;
    host.setManipulatingView(cursorView);
}
