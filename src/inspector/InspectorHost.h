#ifndef INSPECTORHOST_H
#define INSPECTORHOST_H

#include "document/editTypes.h"

#include <QFont>
#include <QString>

#include <functional>
#include <string>

class EditorDocument;
class MetaItem;
class PropertyInspector;
class QRecursiveMutex;

// What the property inspector needs of the view whose selection it shows:
// the document and edit method, whether editing is possible now, the view's
// pickers and file choosers, and the refresh that follows an edit. The editor
// view provides one; PlainInspectorHost serves where there is no view.
class InspectorHost
{
public:
    virtual ~InspectorHost() = default;

    virtual EditorDocument* getDocument() = 0;
    virtual _editMethod getEditMethod() = 0;
    // Held while the tree is rebuilt; null for none.
    virtual QRecursiveMutex* getViewMutex() { return nullptr; }
    // False while a tool gesture runs or a player view is active: every cell
    // is then grey and has no flags.
    virtual bool canEditItemPropertiesNow() { return true; }
    // The font of the main window, for row heights and the font role.
    virtual QFont font();
    // The property display filter; the default asks the document's.
    virtual bool shouldDisplayProperty(MetaItem* item, const std::string& key);

    // After an edit and after the selection was marked changed and the
    // fixtures rebuilt: the item list, the inspector, the views of the
    // document and the window titles. The default rebuilds the inspector.
    virtual void updateAfterPropertyChange(EditorDocument* doc, PropertyInspector& inspector);
    // A live, unrecorded change (a slider being dragged): the views only.
    virtual void redrawViews(EditorDocument*) {}
    // Runs an edit that may add or free items (a body that stops being
    // dynamic loses the gear joints on it). The editor view runs it as a
    // wholesale change, as every removal runs, so that no panel keeps a row
    // of an item that is gone.
    virtual void changeItems(const std::function<void()>& work) { work(); }

    // The pickers and file choosers of the push button cells; nothing by default.
    virtual void doJointBodyAChange() {}
    virtual void doJointBodyBChange() {}
    virtual void doImageBodyChange() {}
    virtual void doSamplerBodyChange() {}
    virtual void doImageFileChange() {}
    virtual void doSamplerFileChange() {}
    virtual void doObjectFileChange() {}
    // Asks for a colour starting at valueText ("r,g,b,a"); false when
    // nothing is to be written, else the answer in newValueText.
    virtual bool startColorEdit(const QString& valueText, QString& newValueText);
};

// A host that shows a given document in a given edit method.
class PlainInspectorHost : public InspectorHost
{
public:
    explicit PlainInspectorHost(EditorDocument* doc = nullptr, _editMethod method = EM_BODY)
        : m_document(doc), m_editMethod(method)
    {
    }
    EditorDocument* getDocument() override { return m_document; }
    _editMethod getEditMethod() override { return m_editMethod; }
    bool canEditItemPropertiesNow() override { return m_canEdit; }
    void setDocument(EditorDocument* doc) { m_document = doc; }
    void setEditMethod(_editMethod method) { m_editMethod = method; }
    void setCanEditItemPropertiesNow(bool can) { m_canEdit = can; }

private:
    EditorDocument* m_document;
    _editMethod m_editMethod;
    bool m_canEdit = true;
};

#endif
