#include "mainwindow/WaitEventPass.h"

#include "app/process.h"
#include "mainwindow/MainWindow.h"
#include "scripting/WaitingDialog.h"
#include "views/DocumentCanvas.h"
#include "views/DocumentView.h"
#include "views/ModelDisplayTreeView.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// The top-level widget an event target belongs to, if any.
QWidget* windowOf(QObject* object)
{
    if (QWidget* widget = qobject_cast<QWidget*>(object))
        return widget->window();
    if (QWindow* window = qobject_cast<QWindow*>(object)) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
    }
    return nullptr;
}

// While a wait pumps events the user reaches only the waiting dialog (its
// Cancel button) and the modal dialog on top, which only the running job can
// have opened (a question of its script): other input would change the scene
// under the job.
class WaitInputFilter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(event->type()))
            return false;
        // A release reaches the toolkit's window, which ends there the mouse
        // grab of the press before the wait (eaten, the grab would hold every
        // later move of the mouse until the next click); the widget it goes
        // on to is filtered like any other.
        if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QWindow*>(watched))
            return false;
        QWidget* window = windowOf(watched);
        const bool allowed = window
                             && (qobject_cast<WaitingDialog*>(window) || window == QApplication::activeModalWidget());
        return !allowed;
    }
};

} // namespace

WaitEventPass::WaitEventPass()
    : m_outermost(!g_insideProcessGUIEvents),
      m_closing(g_enableClosingOfEditorViews, false),
      m_redrawing(g_enableRedrawingOfEditorViews, false),
      m_itemDelete(g_allowItemDelete, false),
      m_inside(g_insideProcessGUIEvents, true),
      m_inputFilter(new WaitInputFilter)
{
    Q_ASSERT_X(isOnGuiThread(), "WaitEventPass", "widgets belong to the GUI thread");
    qApp->installEventFilter(m_inputFilter.get());
}

WaitEventPass::~WaitEventPass()
{
    qApp->removeEventFilter(m_inputFilter.get());
    if (!m_outermost)
        return;
    // The frames the views declined meanwhile (an expose under the waiting
    // box as it went, the refresh the work asked for) are drawn once the
    // work allows; a later pass of the same work declines them again. So
    // are the releases of keys and buttons the pass dropped with the rest of
    // the input: a key held before the wait and let go during it is let go.
    for (DocumentView* view : DocumentView::openViews()) {
        if (DocumentCanvas* canvas = view->getCanvas()) {
            canvas->requestDeclinedFrame();
            canvas->letGoOfReleasedInputSoon();
        }
    }
    ModelDisplayTreeView::repaintWhatWaitsPainted();
    if (g_mainWindow)
        g_mainWindow->retryHeldPanelRefresh();
}
