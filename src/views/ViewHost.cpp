/*
 * Routes the views' requests to the installed host, or to one shared base object when none is
 * installed. Redraws and counts walk DocumentView's registry of open views, and the selection
 * check reads a process-wide flag. The hooks and questions have no window behind them here, so
 * they do nothing or answer null or false.
 */
#include "views/ViewHost.h"

#include "app/process.h"
#include "views/DocumentView.h"
#include "views/EditorView.h"

#include <QAction>
#include <QMenu>

bool g_allowViewsToCloseWithNoChecks = false;

namespace {

ViewHost* s_installed = nullptr;

} // namespace

ViewHost::~ViewHost() = default;

ViewHost& viewHost()
{
    // Built on first use, so a view may ask before a host is installed.
    static ViewHost s_base;
    return s_installed ? *s_installed : s_base;
}

ViewHost* installViewHost(ViewHost* host)
{
    // The pointer is not owned: whoever installs a host has to put the returned one back before
    // destroying it, or viewHost() would hand out a dangling reference.
    ViewHost* previous = s_installed;
    s_installed = host;
    return previous;
}

void ViewHost::forgetView(DocumentView* view)
{
    // Compared as base pointers, so view needs no downcast; a null view changes nothing.
    if (view && static_cast<DocumentView*>(m_manipulatingView) == view)
        m_manipulatingView = nullptr;
}

void ViewHost::redrawAllViews(EditorDocument* doc)
{
    for (DocumentView* view : DocumentView::openViews()) {
        if (!doc || view->getDocument() == doc)
            view->updateCanvas();
    }
}

int ViewHost::getNumberOfEditorViewsOpenForDocument(EditorDocument* doc)
{
    int count = 0;
    // Each true comparison adds 1, each false one 0.
    for (DocumentView* view : DocumentView::openViews())
        count += view->getDocument() == doc && qobject_cast<EditorView*>(view) != nullptr;
    return count;
}

int ViewHost::getNumberOfAnyViewOpenForDocument(EditorDocument* doc)
{
    int count = 0;
    for (DocumentView* view : DocumentView::openViews())
        count += view->getDocument() == doc;
    return count;
}

bool ViewHost::canEditItemSelectionNow()
{
    return !g_insideProcessGUIEvents;
}

bool ViewHost::keyboardHoldsKey(quint32)
{
    return false;
}

void ViewHost::executeKeyHook(int, EditorDocument*, EditorView*, bool, bool) {}

MetaItem* ViewHost::getHoveredItem(EditorDocument*)
{
    return nullptr;
}

bool ViewHost::haveScriptHook(_scriptHookEventType)
{
    return false;
}

void ViewHost::executeManipulationHook(_scriptHookEventType, EditorDocument*, EditorView*,
                                       const ManipulationHookData&)
{
}

void ViewHost::buildCustomMenu(EditorView*, QMenu* menu)
{
    QAction* none = menu->addAction(QObject::tr("No actions registered"));
    none->setEnabled(false);
}

bool ViewHost::askLocation(const QString&, const QString&, b2Vec2&)
{
    return false;
}

bool ViewHost::showTip(const QString&, const QString&)
{
    return false;
}
