#ifndef WHEELNEEDSFOCUS_H
#define WHEELNEEDSFOCUS_H

class QWidget;

// A wheel turned over a panel scrolls the panel: the combo boxes, spin boxes
// and sliders of the widget (itself or inside it) that do not have the
// keyboard focus pass the wheel on to what holds them, and the wheel gives
// them no focus. Once clicked into, they take the wheel as usual.
void wheelNeedsFocus(QWidget* widget);

#endif
