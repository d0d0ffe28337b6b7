#ifndef SCRIPT_VIEW_H
#define SCRIPT_VIEW_H

#include "scripting/script_vec2.h"

#include <string>

// What scripts read and set of the window: the active editor view, the last
// mouse position, the running custom action's folder. They go through the
// user interface, whatever document the view shows; without a window (the
// command line) the view is centred on (0, 0), 1 high and 1 pixel high, the
// setters do nothing, the mouse rests at (0, 0) and the folder is "".

void setViewCenter_floatfloat(float x, float y);
void setViewCenter_vec2(redezozuvi_vec2 center);
void setViewHeight_float(float height);
redezozuvi_vec2 getViewCenter();
float getViewHeight();
float getViewPixelHeight();
redezozuvi_vec2 redezozuvi_getMousePosition();

// A file-dialog filter of the image formats that can be read.
std::string getSupportedImageFormatsStdString();
// UTF-8, like every text handed to a script.
std::string getCurrentActionMenuFolder();

#endif
