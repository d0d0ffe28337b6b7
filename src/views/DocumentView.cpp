/*
 * Holds what the views of a scene have in common: the registry of open views, the document
 * pointer, a clock and the two mutexes. Construction adds a view to the registry and destruction
 * removes it, and makeContextOfDocumentCurrent walks it to find a GL context for a document.
 */
#include "views/DocumentView.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "views/DocumentCanvas.h"
#include "views/ViewHost.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QOpenGLContext>

#include <algorithm>
#include <vector>

namespace {

// A local static is built on first use, whatever the order in which other files' statics are set
// up.
std::vector<DocumentView*>& registry()
{
    static std::vector<DocumentView*> s_views;
    return s_views;
}

} // namespace

const std::vector<DocumentView*>& DocumentView::openViews()
{
    return registry();
}

DocumentView::DocumentView(QWidget* parent)
    : QWidget(parent),
      m_viewMutex(new QRecursiveMutex),
      m_documentMutex(new QMutex)
{
    m_time.start();
    m_lastStepTime = elapsedMilliseconds();
    // The view is listed before the derived constructor's body runs, so a walk of the registry can
    // meet one whose canvas does not exist yet.
    registry().push_back(this);
}

DocumentView::~DocumentView()
{
    std::vector<DocumentView*>& views = registry();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    viewHost().forgetView(this);
    delete m_viewMutex;
    delete m_documentMutex;
}

void DocumentView::onApplicationFocusLost() {}

void DocumentView::setDocument(EditorDocument* document)
{
    QMutexLocker locker(m_documentMutex);
    // The whole address, at least eight digits.
    const QString address = QString::number(quintptr(document), 16).toUpper();
    // rightJustified only pads: 1A2B3C is logged as 001A2B3C, a longer address in full.
    g_log.log(LL_DEBUG, QStringLiteral("setDocument %1").arg(address.rightJustified(8, QLatin1Char('0'))));
    m_document = document;
}

QString DocumentView::getDocumentShortName()
{
    return m_document ? QFileInfo(m_document->getFilename()).fileName() : QString();
}

void DocumentView::leaveEvent(QEvent*) {}

void DocumentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void DocumentView::contextMenuEvent(QContextMenuEvent*) {}

bool DocumentView::makeContextOfDocumentCurrent(EditorDocument* document)
{
    if (!document)
        return false;
    for (DocumentView* view : openViews()) {
        if (view->getDocument() != document)
            continue;
        // Not getCanvas(): a view may be asked while it is being destroyed.
        DocumentCanvas* canvas = view->findChild<DocumentCanvas*>();
        if (!canvas || !canvas->isValid() || !canvas->context()->contextHandle())
            continue;
        // Contexts of one share group see the same textures, so a switch is made only when the
        // current context is outside the group; another canvas's may stay current.
        const QOpenGLContext* current = QOpenGLContext::currentContext();
        if (!current || current->shareGroup() != canvas->context()->contextHandle()->shareGroup())
            canvas->makeCurrent();
        return true;
    }
    return false;
}
