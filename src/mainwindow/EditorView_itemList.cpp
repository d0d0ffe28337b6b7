// The editor view's item list models, and the reset of its panel models
// around bulk changes of the document's items.
#include "views/EditorView.h"

#include "inspector/ItemPropertiesModel.h"
#include "mainwindow/DocumentItemModel.h"
#include "mainwindow/ItemFilterProxyModel.h"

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
