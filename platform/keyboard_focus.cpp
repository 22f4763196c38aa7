#include "keyboard_focus.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// The connection to the X server, or none where the program runs on another window system or the
// window cannot take the keys.
xcb_connection_t *connectionFor(QWidget *window) {
    if (!window || !window->isWindow() || !window->isVisible() || window->isMinimized())
        return nullptr; // the window system refuses the keys to a window not on the screen
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

void giveKeysNow(QWidget *window) {
    xcb_connection_t *connection = connectionFor(window);
    if (!connection)
        return;
    // Sent ahead of whatever the program asks next on the same connection (the hiding of the window
    // that has the keys): the server moves the keys first. If the window goes, the keys go to its
    // parent, the screen, as they would have without this step.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()), XCB_CURRENT_TIME);
}

void giveKeysAgain(QWidget *window) {
    xcb_connection_t *connection = connectionFor(window);
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    xcb_get_input_focus_reply_t *focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool hasThem = focus && focus->focus == id;
    std::free(focus);
    // The server tells of a move of the keys only when they move: a window that has them already
    // lets them go for a moment, to whichever window is under the pointer (most likely this one),
    // and takes them back, so that the program hears that it has them.
    if (hasThem)
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, XCB_INPUT_FOCUS_POINTER_ROOT,
                            XCB_CURRENT_TIME);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(connection);
}
