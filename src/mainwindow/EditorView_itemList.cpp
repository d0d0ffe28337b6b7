// The editor view's item list models, and the reset of its panel models
// around bulk changes of the document's items.
#include "views/EditorView.h"

#include "inspector/ItemPropertiesModel.h"
#include "mainwindow/DocumentItemModel.h"
#include "mainwindow/ItemFilterProxyModel.h"

#include <QRegularExpression>
#include <QTreeView>

void EditorView::createItemListModels()
{
    m_itemListModel = new DocumentItemModel;
    m_itemListModel->setDocumentView(this);
    m_itemFilterProxyModel = new ItemFilterProxyModel;
    m_itemFilterProxyModel->setRecursive(false);
    m_itemFilterProxyModel->setDynamicSortFilter(true);
    m_itemFilterProxyModel->setSourceModel(m_itemListModel);
    m_itemFilterProxyModel->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_recursiveFilter = false;
}

void EditorView::deleteItemListModels()
{
    delete m_itemListModel;
    m_itemListModel = nullptr;
    delete m_itemFilterProxyModel;
    m_itemFilterProxyModel = nullptr;
}

void EditorView::beginModelsReset()
{
    if (m_modelsResetDepth++ > 0)
        return;
    if (m_itemPropertiesModel)
        m_itemPropertiesModel->beginReset();
    if (m_itemListModel)
        m_itemListModel->beginReset();
}

void EditorView::endModelsReset()
{
    if (m_modelsResetDepth == 0 || --m_modelsResetDepth > 0)
        return;
    if (m_itemPropertiesModel)
        m_itemPropertiesModel->endReset();
    if (m_itemListModel)
        m_itemListModel->endReset();
}

void EditorView::setItemListType(int type, QTreeView* tree)
{
    if (type < 0 || type > 6)
        return;
    if (type != m_itemListType) {
        m_itemListModel->beginReset();
        m_itemListType = type;
        m_itemListModel->endReset();
    }
    if (tree)
        tree->expandAll();
}

void EditorView::setItemFilterText(const QString& text)
{
    m_itemListFilterText = text;
    // A pattern the user has not finished (or mistyped) matches nothing.
    m_itemFilterProxyModel->setFilterRegularExpression(
        QRegularExpression(text, QRegularExpression::CaseInsensitiveOption));
}

void EditorView::setItemFilterRecursive(bool recursive)
{
    m_recursiveFilter = recursive;
    m_itemFilterProxyModel->setRecursive(recursive);
}
