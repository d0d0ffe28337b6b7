// The editor view's item list models, the reset of its panel models around
// bulk changes of the document's items, and the expanded rows it keeps for
// each item list type across those resets.
#include "views/EditorView.h"

#include "dialogs/CollisionFilterModel.h"
#include "dialogs/CustomPropertiesModel.h"
#include "document/EditorDocument.h"
#include "inspector/ItemPropertiesModel.h"
#include "mainwindow/DocumentItemModel.h"
#include "mainwindow/ItemListProxyModel.h"
#include "views/DocumentView.h"
#include "views/ViewHost.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QTreeView>

#include <cassert>
#include <functional>

void EditorView::createItemListModels()
{
    m_itemListModel = new DocumentItemModel;
    m_itemListModel->setDocumentView(this);
    m_itemFilterProxyModel = new ItemListProxyModel;
    m_itemFilterProxyModel->setSourceModel(m_itemListModel);
    m_recursiveFilter = false;
}

void EditorView::deleteItemListModels()
{
    delete m_itemFilterProxyModel;
    m_itemFilterProxyModel = nullptr;
    delete m_itemListModel;
    m_itemListModel = nullptr;
}

std::vector<EditorView*> EditorView::viewsSharingItems()
{
    std::vector<EditorView*> views{this};
    if (!m_document)
        return views;
    for (DocumentView* open : DocumentView::openViews()) {
        EditorView* view = qobject_cast<EditorView*>(open);
        if (view && view != this && view->m_document == m_document)
            views.push_back(view);
    }
    return views;
}

void EditorView::beginModelsReset()
{
    for (EditorView* view : viewsSharingItems()) {
        if (view->m_modelsResetDepth++ == 0)
            view->beginOwnModelsReset();
    }
}

void EditorView::endModelsReset()
{
    if (m_modelsResetDepth == 0)
        return;
    const std::vector<EditorView*> views = viewsSharingItems();
    if (m_modelsResetDepth > 1) {
        for (EditorView* view : views) {
            if (view->m_modelsResetDepth > 1)
                view->m_modelsResetDepth--;
        }
        return;
    }
    // The trees are snapshots of the items: rebuilt once, before any model
    // is asked again.
    if (m_document)
        m_document->generateMetaItemTrees();
    for (EditorView* view : views) {
        // A view opened meanwhile still shows the old trees.
        if (view->m_modelsResetDepth == 0)
            view->beginOwnModelsReset();
        view->m_modelsResetDepth = 0;
        view->endOwnModelsReset();
    }
    viewHost().itemsChangeEnded();
}

void EditorView::beginOwnModelsReset()
{
    QMutexLocker locker(m_viewMutex);
    if (m_document)
        storeItemListExpandState(viewHost().itemListTreeView());
    if (m_itemPropertiesModel)
        m_itemPropertiesModel->beginReset();
    if (m_itemListModel)
        m_itemListModel->beginReset();
    if (m_collisionFilterModel)
        m_collisionFilterModel->beginReset();
    if (m_customPropertiesModel)
        m_customPropertiesModel->beginReset();
}

void EditorView::endOwnModelsReset()
{
    QMutexLocker locker(m_viewMutex);
    if (m_document)
        generateItemPropertyTree();
    if (m_itemPropertiesModel)
        m_itemPropertiesModel->endReset();
    if (m_itemListModel)
        m_itemListModel->endReset();
    if (m_collisionFilterModel)
        m_collisionFilterModel->endReset();
    if (m_customPropertiesModel)
        m_customPropertiesModel->endReset();
    if (m_document)
        applyItemListExpandState(viewHost().itemListTreeView());
}

// ---- expanded rows

namespace {

// Whether the tree shows this view's list; another view's rows are not ours.
bool showsList(QTreeView* treeView, QAbstractItemModel* list)
{
    return treeView && list && treeView->model() == list;
}

} // namespace

void EditorView::storeItemListExpandState(QTreeView* treeView)
{
    QMutexLocker locker(m_viewMutex);
    assert(m_itemListType >= 0 && m_itemListType <= 6);
    QStringList& keys = m_expandStates[m_itemListType];
    if (!m_document || !showsList(treeView, m_itemFilterProxyModel))
        return;
    keys.clear();
    QAbstractItemModel* model = m_itemFilterProxyModel;
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); row++) {
            const QModelIndex index = model->index(row, 0, parent);
            if (treeView->isExpanded(index))
                keys << index.data(Qt::UserRole).toString();
            walk(index);
        }
    };
    walk(QModelIndex());
}

void EditorView::applyItemListExpandState(QTreeView* treeView)
{
    QMutexLocker locker(m_viewMutex);
    assert(m_itemListType >= 0 && m_itemListType <= 6);
    if (!m_document || !showsList(treeView, m_itemFilterProxyModel))
        return;
    const QStringList& keys = m_expandStates[m_itemListType];
    if (keys.isEmpty())
        return;
    // A key names one row exactly: "0_1" is not "0_12". One pass over the
    // rows below expanded ones: a search of a level per key took minutes
    // once thousands of rows were expanded.
    const QSet<QString> wanted(keys.begin(), keys.end());
    QAbstractItemModel* model = m_itemFilterProxyModel;
    treeView->setUpdatesEnabled(false);
    const std::function<void(const QModelIndex&)> expandBelow = [&](const QModelIndex& parent) {
        const int rows = model->rowCount(parent);
        for (int row = 0; row < rows; row++) {
            const QModelIndex index = model->index(row, 0, parent);
            if (!wanted.contains(index.data(Qt::UserRole).toString()))
                continue;
            treeView->expand(index);
            expandBelow(index);
        }
    };
    expandBelow(QModelIndex());
    treeView->setUpdatesEnabled(true);
}

void EditorView::setItemListType(int type, QTreeView* treeView)
{
    QMutexLocker locker(m_viewMutex);
    if (type < 0 || type > 6)
        return;
    storeItemListExpandState(treeView);
    m_itemListModel->beginReset();
    m_itemListType = type;
    m_itemListModel->endReset();
    applyItemListExpandState(treeView);
}

void EditorView::setItemFilterRecursive(bool on)
{
    m_recursiveFilter = on;
    if (m_itemFilterProxyModel)
        m_itemFilterProxyModel->setRecursive(on);
}

void EditorView::setItemFilterText(const QString& text)
{
    m_itemListFilterText = text;
    // A pattern the user has not finished (or mistyped) matches nothing.
    m_itemFilterProxyModel->setFilterPattern(QRegularExpression(text));
}
