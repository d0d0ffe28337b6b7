#ifndef VIEWHOST_H
#define VIEWHOST_H

#include "document/editTypes.h"

#include <box2d/box2d.h>

#include "items/MetaVertex.h"
#include "scripting/scriptHookEvents.h"

#include <QString>

#include <vector>

class DocumentView;
class EditorDocument;
class EditorView;
class MetaBody;
class MetaImage;
class MetaItem;
class MetaJoint;
class MetaObject;
class MetaSampler;
class QMenu;
class QTreeView;
class QWidget;

// What the scripts of a manipulation hook learn: which tool ran and the items
// of the edit method's selection it moved, in set order. For vertices each
// vertex's fixture is listed once per vertex, in step with the vertices.
struct ManipulationHookData
{
    _scriptHookManipulationType type = MH_NONE;
    std::vector<MetaBody*> bodies;
    std::vector<MetaFixture*> fixtures;
    std::vector<MetaJoint*> joints;
    std::vector<MetaVertex> vertices;
    std::vector<MetaImage*> images;
    std::vector<MetaSampler*> samplers;
    std::vector<MetaObject*> objects;
};

// What the scene views ask of the window that holds them: repaints, the
// refreshes of its panels and actions, the status bar, the view in which the
// running tool started. The main window installs itself; until then (and in
// tests of views alone) this base answers: it repaints the open views itself,
// counts them from their registry, keeps the manipulating view, lets every
// selection change happen and shows nothing. GUI thread only.
class ViewHost
{
public:
    ViewHost() = default;
    virtual ~ViewHost();
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    // The editor view in which the current tool started, or null; its control
    // state is shared by the editor views of its document in its edit method.
    EditorView* manipulatingView() const { return m_manipulatingView; }
    void setManipulatingView(EditorView* view) { m_manipulatingView = view; }
    // Forgets the view when it is the manipulating one (a view going away).
    void forgetView(DocumentView* view);

    // Asks every view of the document (of every document for null) for a
    // repaint; the paint follows later.
    virtual void redrawAllViews(EditorDocument* doc);
    // Counts of the document's editor views and of all its views.
    virtual int getNumberOfEditorViewsOpenForDocument(EditorDocument* doc);
    virtual int getNumberOfAnyViewOpenForDocument(EditorDocument* doc);
    // Whether the active editor view allows selection changes now.
    virtual bool canEditItemSelectionNow();
    // The item under the mouse in the item list or in an item menu, while
    // doc is the window's active document; null otherwise.
    virtual MetaItem* getHoveredItem(EditorDocument* doc);

    // Refreshes of the window's actions and panels.
    virtual void updateAllToolbarStatusFromActiveSubwindow() {}
    // The outermost wholesale change of a document's items has ended: what
    // the window held back while the items changed may happen now.
    virtual void itemsChangeEnded() {}
    virtual void updateItemListDataChanged() {}
    virtual void updateInspectorDataChanged() {}
    virtual void updatePersistentEditorCells() {}
    virtual void expandAllItemProperties() {}
    virtual void updateCopyPasteAvailability() {}
    virtual void updateSaveActionEnableState() {}
    virtual void updateUndoRedoToolbarStatusFromActiveSubwindow() {}
    virtual void updateWindowTitles(EditorDocument*) {}
    virtual void updateEditorButtonsFromEditorView(EditorView*) {}
    // The context help follows what the user does.
    virtual void setContextHelpId(const QString&) {}
    // The status bar line, without time-out, painted at once.
    virtual void showStatusLine(const QString&) {}
    // Ends the cell edit open in any of the window's panels as Enter ends
    // it; false when the value was refused, and the command that asked
    // goes no further. Nothing is open here.
    virtual bool finishOpenEdits() { return true; }

    // The scripts of a digit key's hook (digit 0 to 9), with the Control and
    // Alt keys as the hook data reports them.
    virtual void executeKeyHook(int digit, EditorDocument* doc, EditorView* view, bool ctrl, bool alt);
    // Whether any script is attached to the hook event.
    virtual bool haveScriptHook(_scriptHookEventType event);
    // Runs the event's scripts after a tool of the view moved, turned or
    // scaled the selection; the scripts read data while they run (the
    // window hands it to them). The caller holds the view's mutex.
    virtual void executeManipulationHook(_scriptHookEventType event, EditorDocument* doc, EditorView* view,
                                         const ManipulationHookData& data);
    // Appends the custom action menus to the menu; without any, one disabled
    // entry "No actions registered".
    virtual void buildCustomMenu(EditorView* view, QMenu* menu);
    // Asks for a world position ("x, y"), the field filled with initial;
    // false when cancelled.
    virtual bool askLocation(const QString& explanation, const QString& initial, b2Vec2& location);
    // A modal tip over the window; true when the user asked not to be told again.
    virtual bool showTip(const QString& title, const QString& text);
    // Before a save replaces the scene file that another program or window
    // wrote since kelp read or wrote it: whether to replace that version.
    // This base has no one to ask and replaces it.
    virtual bool mayReplaceChangedFile(const QString&) { return true; }
    // Whether the keyboard holds the key of the native scan code now. This
    // base cannot ask and says no: a key whose release a view may have
    // missed counts as let go.
    virtual bool keyboardHoldsKey(quint32 nativeScanCode);
    // The parent of the boxes a view shows.
    virtual QWidget* dialogParent() { return nullptr; }
    // The window's item list, whose expanded rows the active view keeps
    // across its model resets; none here.
    virtual QTreeView* itemListTreeView() { return nullptr; }

private:
    EditorView* m_manipulatingView = nullptr;
};

// Set by the window once it has asked its own unsaved-changes question:
// editor views then close without asking again.
extern bool g_allowViewsToCloseWithNoChecks;

// The installed host, or the base one.
ViewHost& viewHost();
// Installs host (null: the base one again) and returns the one installed
// before (null for the base one).
ViewHost* installViewHost(ViewHost* host);

#endif
