/*
 * Shows the attached editor view's item proxy model and publishes the item of the row under the
 * mouse through one static pointer. Attaching swaps the model, with the tree's expand state stored
 * in the old view and applied from the new one. Mouse events feed setEnteredItem, which redraws
 * the views only when the item changes. Items come from the model as integers under
 * ItemPointerRole, where 0 means no item.
 */
#include "mainwindow/ItemListTreeView.h"

#include "app/Log.h"
#include "app/util.h"
#include "mainwindow/ItemListProxyModel.h"
#include "inspector/ItemDelegate_PropertyInspector.h"
#include "mainwindow/DocumentItemModel.h"
#include "views/EditorView.h"
#include "views/ViewHost.h"

#include <QMouseEvent>

MetaItem* ItemListTreeView::s_lastEnteredItem = nullptr;

ItemListTreeView::ItemListTreeView(QWidget* parent)
    : ModelDisplayTreeView(parent)
{
    setUniformRowHeights(true);
    setSortingEnabled(true);
    setItemDelegate(new ItemDelegate_ItemList(this));
    // Without tracking, moves arrive only while a button is held, and the entered signal would not
    // follow the pointer.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    connect(this, &QAbstractItemView::entered, this, &ItemListTreeView::onEntered);
}

QSize ItemListTreeView::sizeHint() const
{
    return QSize(200, 400);
}

void ItemListTreeView::attachToEditorView(EditorView* view)
{
    QAbstractItemModel* wanted = view ? view->getItemFilterProxyModel() : nullptr;
    if (view == m_view && model() == wanted)
        return;
    g_log.log(LL_DEBUG, QStringLiteral("Item list attaching to view %1").arg(hexAddress(view)));
    // Has to come before setModel, which makes the tree forget which rows were expanded.
    if (m_view && m_view != view)
        m_view->storeItemListExpandState(this);
    m_view = view;
    setEnteredItem(nullptr);
    setModel(wanted);
    // Renamed while another view's list was shown.
    if (ItemListProxyModel* list = view ? view->getItemFilterProxyModel() : nullptr)
        list->followNames();
    // The remembered row's item may go with the reset.
    if (wanted)
        connect(wanted, &QAbstractItemModel::modelAboutToBeReset, this, [this] { setEnteredItem(nullptr); },
                Qt::UniqueConnection);
    if (view)
        view->applyItemListExpandState(this);
    setEnabled(view != nullptr);
}

void ItemListTreeView::showChangedRows()
{
    if (ItemListProxyModel* list = m_view ? m_view->getItemFilterProxyModel() : nullptr; list && model() == list)
        list->followNames();
    // Painted even when followNames found no new names, since other properties may have changed.
    viewport()->update();
}

QList<MetaItem*> ItemListTreeView::topLevelItems() const
{
    QList<MetaItem*> items;
    if (!model())
        return items;
    const int rows = model()->rowCount(QModelIndex());
    for (int row = 0; row < rows; ++row) {
        const quint64 pointer = model()->index(row, 0).data(DocumentItemModel::ItemPointerRole).toULongLong();
        if (pointer)
            items.append(reinterpret_cast<MetaItem*>(quintptr(pointer)));
    }
    return items;
}

void ItemListTreeView::onEntered(const QModelIndex& index)
{
    const quint64 pointer = index.data(DocumentItemModel::ItemPointerRole).toULongLong();
    if (pointer)
        setEnteredItem(reinterpret_cast<MetaItem*>(quintptr(pointer)));
}

// The entered signal comes only for valid rows, so the blank space around them has to clear the
// item here.
void ItemListTreeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!indexAt(event->pos()).isValid())
        setEnteredItem(nullptr);
    QTreeView::mouseMoveEvent(event);
}

void ItemListTreeView::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    setEnteredItem(nullptr);
}

bool ItemListTreeView::modelIsResetting() const
{
    return m_view && m_view->areModelsResetting();
}

void ItemListTreeView::setEnteredItem(MetaItem* item)
{
    if (item == s_lastEnteredItem)
        return;
    // Stored before the redraw is asked for, so drawing code that reads it sees the new item.
    s_lastEnteredItem = item;
    viewHost().redrawAllViews(nullptr);
}

EditorView* ItemListTreeView::attachedView() const
{
    return m_view;
}
