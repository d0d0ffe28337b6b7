// The editor view's side of the property inspector: its model and the tree
// of rows built from the selection.
#include "views/EditorView.h"

#include "document/EditorDocument.h"
#include "inspector/ItemPropertiesModel.h"
#include "inspector/ItemPropertyTreeNode.h"

#include <QMutexLocker>

void EditorView::createItemPropertiesModel()
{
    m_itemPropertiesModel = new ItemPropertiesModel;
    m_itemPropertiesModel->setDocumentView(this);
}

void EditorView::deleteItemPropertiesModel()
{
    delete m_itemPropertiesModel;
    m_itemPropertiesModel = nullptr;
    delete m_itemPropertyTreeRoot;
    m_itemPropertyTreeRoot = nullptr;
}

void EditorView::generateItemPropertyTree()
{
    QMutexLocker locker(m_viewMutex);
    // Outside a models reset the model must not read the old rows meanwhile.
    struct OwnReset {
        ItemPropertiesModel* model;
        explicit OwnReset(ItemPropertiesModel* m) : model(m) { if (model) model->beginReset(); }
        ~OwnReset() { if (model) model->endReset(); }
    } reset(m_modelsResetDepth == 0 ? m_itemPropertiesModel : nullptr);
    delete m_itemPropertyTreeRoot;
    m_itemPropertyTreeRoot = new ItemPropertyTreeNode(nullptr, QString(), QString(), nullptr);
    if (!m_document)
        return;
    if (m_editMethod == EM_WORLD) {
        m_itemPropertyTreeRoot->addChild(tr("World"), QString(), nullptr);
        return;
    }
    if (m_editMethod == EM_VERTEX) {
        for (const MetaVertex& v : m_document->getSelectedVertices())
            m_itemPropertyTreeRoot->addChild(m_document->getNameOfItem(v.fixture), QString::number(v.index),
                                             v.fixture);
        return;
    }
    // One row per selected item of the method's kind, by name.
    for (MetaItem* item : m_document->getSelectedItems(getMetaItemTypeFromEditMethod(m_editMethod)))
        m_itemPropertyTreeRoot->addChild(item->getLocalizedTypeName(false), m_document->getNameOfItem(item), item);
}
