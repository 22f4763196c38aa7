/*
 * Holds back user input during a long run while other events still flow. The constructor installs
 * an application-wide filter, and pollEscape pumps the queue at most once per interval. The filter
 * swallows input, tracks Esc in two flags and clones every other input event into held_. The
 * destructor removes the filter and reposts the clones, in arrival order, to receivers still
 * alive.
 */
#include "input_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace {

// Close is held like input, so a window closed during the run closes only when the hold ends.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold(int intervalMs) : intervalMs_(intervalMs) {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    clock_.start();
}

InputHold::~InputHold() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    for (Held &h : held_)
        if (h.receiver)
            QCoreApplication::postEvent(h.receiver, h.event.release());
}

bool InputHold::pollEscape() {
    // The first call always pumps; later calls pump only once intervalMs_ has passed. For example,
    // with 30 ms and polls 10 ms apart, every third poll pumps.
    if (!polled_ || clock_.elapsed() >= intervalMs_) {
        polled_ = true;
        QCoreApplication::processEvents();
        clock_.restart();
    }
    const bool pressed = escape_ || escapeDown_;
    // Clearing escape_ makes a single press answer true once; escapeDown_ keeps the answer true
    // while the key stays down.
    escape_ = false;
    return pressed;
}

bool InputHold::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // Taken as the widget's own key, so that no shortcut runs; the key press itself is held.
        event->accept();
        return true;
    }
    if (!isUserInput(type))
        return false;
    // Esc is swallowed rather than held, so it never reaches a widget after the run ends.
    if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        escape_ = escapeDown_ = true;
        return true;
    }
    if (type == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // A key held down repeats as releases and presses marked as repeats; it is up only when
        // really let go.
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            escapeDown_ = false;
        return true;
    }
    // A copy is kept because the filtered event is Qt's, not this object's; QPointer lets the
    // destructor skip receivers destroyed meanwhile.
    held_.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone())});
    return true;
}
