#include "keyboard_focus.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

void giveKeysNow(QWidget *window) {
    if (!window || !window->isWindow() || !window->isVisible() || window->isMinimized())
        return; // the window system refuses the keys to a window not on the screen
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    // Sent ahead of whatever the program asks next on the same connection (the hiding of the window
    // that has the keys): the server moves the keys first. If the window goes, the keys go to its
    // parent, the screen, as they would have without this step.
    xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()),
                        XCB_CURRENT_TIME);
}
