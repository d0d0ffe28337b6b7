#ifndef DISPLAYKEYS_H
#define DISPLAYKEYS_H

// Modifier keys pressed on the display itself, through its test extension,
// as a keyboard presses them: the display holds them until they are let go,
// so kelp asking the display whether a key is held (after a wait, on the
// keyboard's return, at any moment) agrees with the key events it got.
// Qt Test's own key events never reach the display, which says of each that
// it is not held. The press and the release reach the window with the
// display's keyboard, as their events arrive: tests wait for their effect.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <cstdlib>
#include <set>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace windowtest {

class DisplayKeys
{
public:
    DisplayKeys() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_test_id);
        m_available = extension && extension->present;
    }
    ~DisplayKeys()
    {
        // A test that failed half-way leaves no key held for the next.
        for (xcb_keycode_t code : std::set<xcb_keycode_t>(m_held))
            send(XCB_KEY_RELEASE, code);
        xcb_disconnect(m_connection);
    }
    DisplayKeys(const DisplayKeys&) = delete;
    DisplayKeys& operator=(const DisplayKeys&) = delete;

    // Whether the display takes keys from the tests.
    bool available() const { return m_available; }

    // The display's key code of Shift or Ctrl (the left ones); 0 when it has none.
    xcb_keycode_t codeOf(Qt::Key key) const
    {
        const xcb_keysym_t wanted = key == Qt::Key_Shift ? 0xffe1 : key == Qt::Key_Control ? 0xffe3 : 0;
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, quint8(count)), nullptr);
        xcb_keycode_t found = 0;
        if (mapping && wanted) {
            const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
            const int perCode = mapping->keysyms_per_keycode;
            for (int i = 0; i < count * perCode && !found; i++) {
                if (symbols[i] == wanted)
                    found = xcb_keycode_t(setup->min_keycode + i / perCode);
            }
        }
        std::free(mapping);
        return found;
    }

    // Both return once the display took the key's change; its event is then
    // on its way to the window with the keyboard. False when it is not.
    bool press(Qt::Key key) { return change(XCB_KEY_PRESS, key); }
    bool release(Qt::Key key) { return change(XCB_KEY_RELEASE, key); }

private:
    bool change(uint8_t type, Qt::Key key)
    {
        const xcb_keycode_t code = codeOf(key);
        if (!m_available || !code)
            return false;
        return send(type, code);
    }
    bool send(uint8_t type, xcb_keycode_t code)
    {
        if (type == XCB_KEY_PRESS)
            m_held.insert(code);
        else
            m_held.erase(code);
        xcb_generic_error_t* error =
            xcb_request_check(m_connection, xcb_test_fake_input_checked(m_connection, type, code, XCB_CURRENT_TIME,
                                                                         XCB_NONE, 0, 0, 0));
        const bool taken = !error;
        std::free(error);
        return taken;
    }

    xcb_connection_t* m_connection;
    bool m_available = false;
    std::set<xcb_keycode_t> m_held;
};

// Counts the display's releases of one key code that reach this program,
// before the toolkit makes key events of them (and before any event filter
// drops those).
class DisplayReleasesSeen : public QAbstractNativeEventFilter
{
public:
    explicit DisplayReleasesSeen(xcb_keycode_t code) : m_code(code)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DisplayReleasesSeen() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    int count() const { return m_count; }

    bool nativeEventFilter(const QByteArray& type, void* message, long*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_KEY_RELEASE
            && reinterpret_cast<const xcb_key_release_event_t*>(event)->detail == m_code)
            m_count++;
        return false;
    }

private:
    xcb_keycode_t m_code;
    int m_count = 0;
};

} // namespace windowtest

#endif
