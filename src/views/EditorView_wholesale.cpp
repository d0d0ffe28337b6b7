// Wholesale changes of a document's items: the one way to run work that may
// add, free or reorder items while panels show them.
#include "views/EditorView.h"

#include "document/EditorDocument.h"
#include "views/ModelDisplayTreeView.h"
#include "views/ViewHost.h"

#include <QPointer>

void EditorView::changeItemsWholesale(const std::function<void()>& work, int flags)
{
    QPointer<EditorView> self(this);
    {
        // Ended on every way out, a throwing work included.
        struct Reset
        {
            QPointer<EditorView>& view;
            explicit Reset(QPointer<EditorView>& v) : view(v) { view->beginModelsReset(); }
            ~Reset()
            {
                if (view)
                    view->endModelsReset();
            }
        } reset(self);
        if (flags & WC_PAUSE_DISPLAYS) {
            ModelDisplaysPause noModelDisplays;
            work();
        } else {
            work();
        }
        // Inside the same reset: the trees and models are rebuilt once.
        if (self && (flags & WC_REFRESH))
            reconcileItemsAfterChange();
    }
    if (!self || !(flags & WC_REFRESH))
        return;
    ViewHost& host = viewHost();
    updateAfterItemsChanged();
    host.updateUndoRedoToolbarStatusFromActiveSubwindow();
    host.updateItemListDataChanged();
    host.updateInspectorDataChanged();
    host.redrawAllViews(m_document);
    updateStatusBarDisplay();
}
