#ifndef DISPLAYKEYBOARD_H
#define DISPLAYKEYBOARD_H

#include <QtGlobal>

// The display's own record of which window has its keyboard. The toolkit
// learns of it only from the focus changes the display sends, and the
// display sends none when the keyboard is asked for where it already is.
// Both calls do nothing off an X11 display.

// The native window that has the display's keyboard; 0 when unknown.
quint64 displayKeyboardWindow();

// When the display gives the keyboard to the window, takes it and gives it
// straight back, in the display's present time, so that the window is sent
// the focus change its toolkit missed.
void resendDisplayKeyboardIfWith(quint64 window);

// Whether the display's keyboard holds the key of the native key code (the
// toolkit's native scan code of a key on X11) now.
bool displayHoldsKey(quint32 keycode);

#endif
