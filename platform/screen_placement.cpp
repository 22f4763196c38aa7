#include "screen_placement.h"

#include "settings_store.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Far enough that a rectangle's far corner cannot overflow, and far off every screen.
constexpr int kFar = 1 << 24;

// Makes r no larger than area; a side that had to shrink is laid wholly on area. The top edge
// never stands above the area.
QRect fitInto(QRect r, const QRect &area) {
    if (r.width() > area.width()) {
        r.setWidth(area.width());
        r.moveLeft(area.left());
    }
    if (r.height() > area.height()) {
        r.setHeight(area.height());
        r.moveTop(area.top());
    }
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QSize boundedSize(const QWidget *w, QSize s) {
    s = s.expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
    return QSize(std::clamp(s.width(), 1, kFar), std::clamp(s.height(), 1, kFar));
}

// The frame of a window the manager has shown; asked no earlier, as the answer is kept.
QMargins framedMargins(const QWidget *w) {
    if (!w || !w->testAttribute(Qt::WA_WState_Created) || !w->windowHandle() ||
        !w->windowHandle()->isExposed())
        return {};
    return w->windowHandle()->frameMargins();
}

// Where a window's frame is wanted, given the frame the manager draws.
using FrameRule = std::function<QRect(const QMargins &)>;

void applyRule(QWidget *w, const FrameRule &rule, const QMargins &m) {
    const QRect frame = OntoScreen(rule(m));
    const QRect inside(frame.topLeft() + QPoint(m.left(), m.top()), boundedSize(w, frame.size().shrunkBy(m)));
    if (!w->testAttribute(Qt::WA_WState_Created) && m.isNull()) {
        // Not framed yet and no frame known: the manager lays the frame's corner at the place.
        w->resize(inside.size());
        w->move(frame.topLeft());
    } else {
        w->setGeometry(inside);
    }
}

// Applies a window's placement rule once more when the window is first shown framed: until then
// its frame could only be guessed. The window's native window may be made anew before that (a
// browser inside it does so), so the follower keeps to the current one.
class FrameFollower : public QObject {
  public:
    FrameFollower(QWidget *w, FrameRule rule, QMargins guessed)
        : QObject(w), widget_(w), rule_(std::move(rule)), guessed_(guessed) {
        setObjectName(QStringLiteral("FrameFollower"));
        w->installEventFilter(this);
        watchWindow();
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!widget_ || done_)
            return false;
        if (watched == widget_ && (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)) {
            watchWindow();
        } else if (event->type() == QEvent::Expose && watched == widget_->windowHandle() &&
                   widget_->windowHandle()->isExposed()) {
            done_ = true;
            QTimer::singleShot(0, this, [this] {
                const QMargins real = framedMargins(widget_);
                if (widget_ && !real.isNull() && real != guessed_)
                    applyRule(widget_, rule_, real);
                deleteLater();
            });
        }
        return false;
    }

  private:
    void watchWindow() {
        QWindow *now = widget_->windowHandle();
        if (now == window_)
            return;
        if (window_)
            window_->removeEventFilter(this);
        window_ = now;
        if (window_)
            window_->installEventFilter(this);
    }

    QPointer<QWidget> widget_;
    QPointer<QWindow> window_;
    FrameRule rule_;
    QMargins guessed_;
    bool done_ = false;
};

void place(QWidget *w, const FrameRule &rule) {
    // A later placement replaces one still waiting for the frame.
    for (QObject *c : w->children())
        if (c->objectName() == QLatin1String("FrameFollower"))
            delete c;
    const QMargins m = FrameMargins(w);
    applyRule(w, rule, m);
    new FrameFollower(w, rule, m);
}

} // namespace

QRect OntoScreen(QRect r) {
    const QScreen *best = nullptr;
    qint64 bestShown = 0;
    for (QScreen *s : QGuiApplication::screens()) {
        const QRect shown = s->availableGeometry().intersected(r);
        if (shown.width() < 40 || shown.height() < 20)
            continue;
        const qint64 area = qint64(shown.width()) * shown.height();
        if (area > bestShown) {
            best = s;
            bestShown = area;
        }
    }
    if (best)
        return fitInto(r, best->availableGeometry());
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return r;
    const QRect area = primary->availableGeometry();
    r.setSize(r.size().boundedTo(area.size()));
    r.moveCenter(area.center());
    return r;
}

QRect OntoScreen(int left, int top, int width, int height, QSize minimum) {
    const int w = std::clamp(width, std::max(minimum.width(), 1), kFar);
    const int h = std::clamp(height, std::max(minimum.height(), 1), kFar);
    return OntoScreen(QRect(std::clamp(left, -kFar, kFar), std::clamp(top, -kFar, kFar), w, h));
}

QMargins FrameMargins(const QWidget *w) {
    QMargins m = framedMargins(w);
    if (!m.isNull())
        return m;
    if (w && w->parentWidget()) {
        m = framedMargins(w->parentWidget()->window());
        if (!m.isNull())
            return m;
    }
    for (const QWidget *top : QApplication::topLevelWidgets()) {
        if (top == w || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)
            continue;
        m = framedMargins(top);
        if (!m.isNull())
            return m;
    }
    return {};
}

QPoint FramePosition(const QWidget *w) {
    if (!w->testAttribute(Qt::WA_WState_Created) || !w->windowHandle())
        return w->pos(); // a place given before the window exists is the frame's already
    const QRect inner = w->isMaximized() || w->isFullScreen() ? w->normalGeometry() : w->geometry();
    QMargins m = w->windowHandle()->frameMargins();
    // A window hidden before the manager framed it (or whose frame went with its hiding) reports
    // none; it was placed by the frame the program's other windows have, and is read back so.
    if (m.isNull())
        m = FrameMargins(w);
    return inner.topLeft() - QPoint(m.left(), m.top());
}

void PlaceWindow(QWidget *w, QPoint framePos, QSize size) {
    const QPoint at(std::clamp(framePos.x(), -kFar, kFar), std::clamp(framePos.y(), -kFar, kFar));
    const QSize inner = boundedSize(w, size);
    place(w, [at, inner](const QMargins &m) { return QRect(at, inner.grownBy(m)); });
}

void CentreWindow(QWidget *w, QRect over) {
    if (over.isEmpty()) {
        const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!s)
            return;
        over = s->availableGeometry();
    }
    const QSize inner = boundedSize(w, w->size());
    const QPoint centre = over.center();
    place(w, [centre, inner](const QMargins &m) {
        QRect frame(QPoint(), inner.grownBy(m));
        frame.moveCenter(centre);
        return frame;
    });
}

StoredPlace ReadPlace(const SettingsStore &ini, const QString &section, bool withSize) {
    auto read = [&](const char *ident) -> std::optional<int> {
        constexpr int kNone = std::numeric_limits<int>::min();
        const int v = ini.ReadInteger(section, QString::fromLatin1(ident), kNone);
        return v == kNone ? std::nullopt : std::optional<int>(v);
    };
    StoredPlace p;
    if (withSize)
        p.height = read("Height");
    p.left = read("Left");
    p.top = read("Top");
    if (withSize)
        p.width = read("Width");
    return p;
}

void WritePlace(SettingsStore &ini, const QString &section, const QWidget *w, bool withSize) {
    const QRect inner = w->isMaximized() || w->isFullScreen() ? w->normalGeometry() : w->geometry();
    const QPoint at = FramePosition(w);
    if (withSize)
        ini.WriteInteger(section, QStringLiteral("Height"), inner.height());
    ini.WriteInteger(section, QStringLiteral("Left"), at.x());
    ini.WriteInteger(section, QStringLiteral("Top"), at.y());
    if (withSize)
        ini.WriteInteger(section, QStringLiteral("Width"), inner.width());
}
