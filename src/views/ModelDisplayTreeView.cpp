#include "views/ModelDisplayTreeView.h"

#include "app/process.h"

#include <QApplication>
#include <QEvent>

ModelDisplayTreeView::ModelDisplayTreeView(QWidget* parent)
    : QTreeView(parent)
{
}

bool ModelDisplayTreeView::paintingPaused() const
{
    return g_preventPaintEventsForModelDisplays || modelIsResetting();
}

bool ModelDisplayTreeView::event(QEvent* event)
{
    if (event->type() == QEvent::Paint && paintingPaused()) {
        m_workSkipped = true;
        return true;
    }
    return QTreeView::event(event);
}

bool ModelDisplayTreeView::viewportEvent(QEvent* event)
{
    if (paintingPaused()) {
        if (event->type() == QEvent::Paint)
            m_workSkipped = true;
        event->accept();
        return true;
    }
    if (m_workSkipped && event->type() == QEvent::Paint)
        doItemsLayout();
    return QTreeView::viewportEvent(event);
}

void ModelDisplayTreeView::paintEvent(QPaintEvent* event)
{
    if (paintingPaused()) {
        m_workSkipped = true;
        return;
    }
    QTreeView::paintEvent(event);
}

void ModelDisplayTreeView::doItemsLayout()
{
    if (paintingPaused()) {
        m_workSkipped = true;
        return;
    }
    m_workSkipped = false;
    QTreeView::doItemsLayout();
}

void ModelDisplayTreeView::resume()
{
    if (!m_workSkipped || paintingPaused())
        return;
    doItemsLayout();
    viewport()->update();
    update();
}

void ModelDisplayTreeView::resumeAll()
{
    if (g_preventPaintEventsForModelDisplays)
        return;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* tree = qobject_cast<ModelDisplayTreeView*>(widget))
            tree->resume();
    }
}

ModelDisplaysPause::ModelDisplaysPause()
    : m_saved(g_preventPaintEventsForModelDisplays)
{
    g_preventPaintEventsForModelDisplays = true;
}

ModelDisplaysPause::~ModelDisplaysPause()
{
    g_preventPaintEventsForModelDisplays = m_saved;
    if (!m_saved)
        ModelDisplayTreeView::resumeAll();
}
