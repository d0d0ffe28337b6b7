#include "mainwindow/ItemListTreeView.h"

#include "app/Log.h"
#include "app/modelDisplays.h"
#include "mainwindow/DocumentItemModel.h"
#include "mainwindow/ItemFilterProxyModel.h"
#include "views/EditorView.h"
#include "views/ViewHost.h"

#include <QEvent>

MetaItem* ItemListTreeView::s_lastEnteredItem = nullptr;

ItemListTreeView::ItemListTreeView(QWidget* parent)
    : QTreeView(parent)
{
    setHeaderHidden(true);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        setEnteredItem(reinterpret_cast<MetaItem*>(
            quintptr(index.data(DocumentItemModel::ItemPointerRole).toULongLong())));
    });
}

void ItemListTreeView::attachToEditorView(EditorView* view)
{
    QAbstractItemModel* wanted = view ? view->getItemFilterProxyModel() : nullptr;
    if (view == m_view && model() == wanted)
        return;
    g_log.log(LL_DEBUG, QString::asprintf("Item list attaching to view %08X", unsigned(quintptr(view) & 0xFFFFFFFFu)));
    m_view = view;
    setEnteredItem(nullptr);
    setModel(wanted);
    // The remembered row's item may go with the reset.
    if (wanted)
        connect(wanted, &QAbstractItemModel::modelAboutToBeReset, this, [this] { s_lastEnteredItem = nullptr; });
    setEnabled(view != nullptr);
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

bool ItemListTreeView::viewportEvent(QEvent* event)
{
    if ((m_view && m_view->areModelsResetting()) || isModelDisplayEventHeld(event)) {
        // The end of the reset repaints.
        event->accept();
        return true;
    }
    return QTreeView::viewportEvent(event);
}

void ItemListTreeView::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    setEnteredItem(nullptr);
}

void ItemListTreeView::setEnteredItem(MetaItem* item)
{
    if (item == s_lastEnteredItem)
        return;
    s_lastEnteredItem = item;
    viewHost().redrawAllViews(nullptr);
}

EditorView* ItemListTreeView::attachedView() const
{
    return m_view;
}
