#ifndef MODELDISPLAYS_H
#define MODELDISPLAYS_H

class QEvent;

// Whether a viewport of the item list or the inspector must drop the event
// now: what would read its model (painting, tooltips, hovering) while
// g_preventPaintEventsForModelDisplays is set.
bool isModelDisplayEventHeld(const QEvent* event);

#endif
