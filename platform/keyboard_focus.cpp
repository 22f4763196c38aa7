#include "keyboard_focus.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>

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

// A window of the program that is on the window system now (a closed menu's window is gone).
bool isOpenWindow(xcb_window_t id) {
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [id](QWindow *w) { return w->handle() && xcb_window_t(w->winId()) == id; });
}

bool isPopup(const QWindow *w) { return w->type() == Qt::Popup || w->type() == Qt::ToolTip; }

// The keys typed behind the choice that closes a menu, as fast as they come. The window system
// sends them to the menu as long as it is on the screen; the program closes it at the choice, and
// what is still on its way arrives late:
//  - at the menu's window on the window system, which Qt has destroyed and drops what reaches it:
//    such a key is given to the window that has the program's keys, or had them last before the
//    menu opened, as if the window system had sent it there;
//  - at the menu itself, hidden, which would take it for a menu key: it goes to the menu still
//    open, or to the window the menu was opened from while that window is shown. Where that window
//    hid too, the program's own handover of the keys between its windows takes the key.
class ClosedMenuKeys : public QObject, public QAbstractNativeEventFilter {
  public:
    ClosedMenuKeys() {
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) {
            if (w && !isPopup(w))
                lastKeysWindow_ = w;
        });
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const int kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
        if (isOpenWindow(key->event))
            return false;
        QWindow *to = QGuiApplication::focusWindow();
        if (!to || isPopup(to) || !to->handle())
            to = lastKeysWindow_;
        if (to && to->handle())
            key->event = xcb_window_t(to->winId());
        return false;
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) || !e->spontaneous() ||
            !watched->isWidgetType())
            return false;
        QWidget *menu = static_cast<QWidget *>(watched)->window();
        if (menu->windowType() != Qt::Popup || menu->isVisible())
            return false;
        QWidget *to = QApplication::activePopupWidget();
        if (!to) {
            QWidget *owner = keysWindowOf(menu);
            if (!owner->isVisible())
                return false;
            to = keyTarget(owner);
        }
        const std::unique_ptr<QEvent> copy(e->clone());
        QCoreApplication::sendEvent(to, copy.get());
        return true;
    }

  private:
    QPointer<QWindow> lastKeysWindow_;
};

} // namespace

QWidget *keysWindowOf(QWidget *widget) {
    QWidget *window = widget->window();
    while (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

QWidget *keyTarget(QWidget *window) { return window->focusWidget() ? window->focusWidget() : window; }

void keepKeysTypedBehindMenus() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !qobject_cast<QApplication *>(qGuiApp))
        return;
    static QPointer<ClosedMenuKeys> keys;
    if (keys)
        return;
    keys = new ClosedMenuKeys;
    keys->setParent(qApp);
    qApp->installNativeEventFilter(keys);
    qApp->installEventFilter(keys);
}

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
