#include "mainwindow/displayKeyboard.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct Disconnect
{
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// A connection of its own to the display the toolkit uses; null off X11.
Connection connectToDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    Connection connection(xcb_connect(nullptr, nullptr));
    if (connection && xcb_connection_has_error(connection.get()))
        connection.reset();
    return connection;
}

// The window the display gives its keyboard to; the round trip also
// delivers every request made on the connection before it.
quint64 focusOf(xcb_connection_t* connection)
{
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const quint64 window = reply ? reply->focus : 0;
    std::free(reply);
    return window;
}

} // namespace

quint64 displayKeyboardWindow()
{
    const Connection connection = connectToDisplay();
    return connection ? focusOf(connection.get()) : 0;
}

void resendDisplayKeyboardIfWith(quint64 window)
{
    const Connection connection = connectToDisplay();
    if (!connection || !window || focusOf(connection.get()) != window)
        return;
    xcb_set_input_focus(connection.get(), XCB_INPUT_FOCUS_PARENT, XCB_NONE, XCB_CURRENT_TIME);
    xcb_set_input_focus(connection.get(), XCB_INPUT_FOCUS_PARENT, xcb_window_t(window), XCB_CURRENT_TIME);
    // Both reach the display before the connection closes.
    focusOf(connection.get());
}

bool displayHoldsKey(quint32 keycode)
{
    const Connection connection = connectToDisplay();
    if (!connection || keycode == 0 || keycode > 255)
        return false;
    xcb_query_keymap_reply_t* reply =
        xcb_query_keymap_reply(connection.get(), xcb_query_keymap(connection.get()), nullptr);
    const bool held = reply && (reply->keys[keycode / 8] >> (keycode % 8)) & 1;
    std::free(reply);
    return held;
}
