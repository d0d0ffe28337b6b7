// The editor view's models of the scene tables: the collision bitplanes, the
// custom property definitions and the exported properties, each bound to
// this view so that each view keeps its own.
#include "views/EditorView.h"

#include "dialogs/CollisionFilterModel.h"
#include "dialogs/CustomPropertiesModel.h"
#include "dialogs/ExportedPropertiesModel.h"
#include "dialogs/MySortFilterProxyModel.h"

void EditorView::createSceneTableModels()
{
    m_collisionFilterModel = new CollisionFilterModel;
    m_collisionFilterModel->setDocumentView(this);
    m_customPropertiesModel = new CustomPropertiesModel;
    m_customPropertiesModel->setDocumentView(this);
    m_customPropertiesProxyModel = new MySortFilterProxyModel;
    m_customPropertiesProxyModel->setSourceModel(m_customPropertiesModel);
    m_exportedPropertiesModel = new ExportedPropertiesModel;
    m_exportedPropertiesModel->setDocumentView(this);
}

void EditorView::deleteSceneTableModels()
{
    delete m_customPropertiesProxyModel;
    m_customPropertiesProxyModel = nullptr;
    delete m_customPropertiesModel;
    m_customPropertiesModel = nullptr;
    delete m_collisionFilterModel;
    m_collisionFilterModel = nullptr;
    delete m_exportedPropertiesModel;
    m_exportedPropertiesModel = nullptr;
}
