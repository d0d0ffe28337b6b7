/*
 * Passes script calls about the view on to the user interface, converting between the script
 * vector and b2Vec2. The view getters share one query, which fetches centre, height and pixel
 * height together, and each keeps the part it needs.
 */
#include "scripting/script_view.h"

#include "app/UserInterface.h"
#include "app/util.h"
#include "scripting/script_item.h"

namespace {
struct ViewSpan
{
    b2Vec2 center{0, 0};
    float height = 1;
    float pixelHeight = 1;
};

ViewSpan activeViewSpan()
{
    ViewSpan span;
    // Assigning a fresh span makes the defaults hold as a whole, even if a failed query had
    // already written some of its outputs.
    if (!userInterface().getActiveViewSpan(span.center, span.height, span.pixelHeight))
        span = ViewSpan();
    return span;
}
} // namespace

void setViewCenter_floatfloat(float x, float y)
{
    userInterface().setActiveViewCenter(b2Vec2(x, y));
}

void setViewCenter_vec2(redezozuvi_vec2 center)
{
    setViewCenter_floatfloat(center.x, center.y);
}

void setViewHeight_float(float height)
{
    userInterface().setActiveViewHeight(height);
}

redezozuvi_vec2 getViewCenter()
{
    return redezozuvi_vec2(activeViewSpan().center);
}

float getViewHeight()
{
    return activeViewSpan().height;
}

float getViewPixelHeight()
{
    return activeViewSpan().pixelHeight;
}

redezozuvi_vec2 redezozuvi_getMousePosition()
{
    return redezozuvi_vec2(userInterface().getLastMousePosition());
}

std::string getSupportedImageFormatsStdString()
{
    return toScriptString(getReadableImageFormatsString());
}

std::string getCurrentActionMenuFolder()
{
    return toScriptString(userInterface().getCurrentActionMenuFolder());
}
