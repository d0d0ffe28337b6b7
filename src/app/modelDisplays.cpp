/*
 * Sorts a viewport's events while g_preventPaintEventsForModelDisplays is set: painting, tooltips
 * and hovering are held, and other types, such as clicks, pass.
 */
#include "app/modelDisplays.h"

#include "app/process.h"

#include <QEvent>

bool isModelDisplayEventHeld(const QEvent* event)
{
    if (!g_preventPaintEventsForModelDisplays)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::StatusTip:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}
