// The editor view's property inspector: the view is the inspector's host,
// giving it the document, the edit method, the pickers of the button cells
// and the refresh of the window's panels after an edit.
#include "views/EditorView.h"

#include "inspector/InspectorHost.h"
#include "inspector/ItemPropertiesModel.h"
#include "inspector/PropertyInspector.h"
#include "views/ViewHost.h"

#include <QApplication>
#include <QWidget>

namespace {
// Passes the inspector's requests on to the view and, for fonts and panel refreshes, to the
// window's view host. It keeps no state but the view pointer, so each answer is the view's current
// one.
class EditorViewInspectorHost : public InspectorHost
{
public:
    explicit EditorViewInspectorHost(EditorView* view) : m_view(view) {}

    EditorDocument* getDocument() override { return m_view->getDocument(); }
    _editMethod getEditMethod() override { return m_view->getEditMethod(); }
    QRecursiveMutex* getViewMutex() override { return m_view->m_viewMutex; }
    bool canEditItemPropertiesNow() override { return m_view->canEditItemPropertiesNow(); }
    QFont font() override
    {
        // Without a window the application's font stands in, so there is a font to measure rows
        // with either way.
        QWidget* window = viewHost().dialogParent();
        return window ? window->font() : QApplication::font();
    }

    void updateAfterPropertyChange(EditorDocument* doc, PropertyInspector& inspector) override
    {
        ViewHost& host = viewHost();
        // The tree is rebuilt before the panels and views are told, so whatever they read from it
        // already shows the edit.
        inspector.generateItemPropertyTree();
        host.updateItemListDataChanged();
        host.updateInspectorDataChanged();
        host.redrawAllViews(doc);
        host.updateWindowTitles(doc);
        m_view->updatePropertyInspectorAfterChange();
    }
    void redrawViews(EditorDocument* doc) override { viewHost().redrawAllViews(doc); }
    void changeItems(const std::function<void()>& work) override
    {
        m_view->changeItemsWholesale(work, EditorView::WC_MODELS_ONLY);
    }

    void doJointBodyAChange() override { m_view->doJointBodyAChange(); }
    void doJointBodyBChange() override { m_view->doJointBodyBChange(); }
    void doImageBodyChange() override { m_view->doImageBodyChange(); }
    void doSamplerBodyChange() override { m_view->doSamplerBodyChange(); }
    void doImageFileChange() override { m_view->doImageFileChange(); }
    void doSamplerFileChange() override { m_view->doSamplerFileChange(); }
    void doObjectFileChange() override { m_view->doObjectFileChange(); }
    bool startColorEdit(const QString& valueText, QString& newValueText) override
    {
        return m_view->startColorEdit(valueText, newValueText);
    }

private:
    // Not owned: the view creates this host and deletes it, so the pointer must not be used past
    // the view's life.
    EditorView* m_view;
};
} // namespace

// The host comes first because the inspector is built on it, and the model is then fetched from
// the inspector. A second call needs deleteItemPropertiesModel before it, as the pointers are
// overwritten without being freed.
void EditorView::createItemPropertiesModel()
{
    m_inspectorHost = new EditorViewInspectorHost(this);
    m_propertyInspector = new PropertyInspector(m_inspectorHost);
    m_itemPropertiesModel = m_propertyInspector->getItemPropertiesModel();
}

// Goes in the reverse order of creation: the inspector was given the host's pointer, so the host
// is deleted last. The model is only let go of here, not deleted, since it was obtained from the
// inspector. Setting the pointers to null makes a repeated call harmless and lets the methods
// below see that the inspector is gone.
void EditorView::deleteItemPropertiesModel()
{
    m_itemPropertiesModel = nullptr;
    delete m_propertyInspector;
    m_propertyInspector = nullptr;
    delete m_inspectorHost;
    m_inspectorHost = nullptr;
}

// Does nothing once the inspector is deleted, so a late refresh request does no harm.
void EditorView::generateItemPropertyTree()
{
    if (m_propertyInspector)
        m_propertyInspector->generateItemPropertyTree();
}

// Null when there is no inspector, so callers have to check before walking the tree.
ItemPropertyTreeNode* EditorView::getRootItemPropertyTreeNode()
{
    return m_propertyInspector ? m_propertyInspector->getRootItemPropertyTreeNode() : nullptr;
}
