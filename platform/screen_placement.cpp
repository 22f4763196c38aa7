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
#include <optional>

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

// The frame of a window that is on the screen, as the manager draws it (none at all for a window
// it leaves bare). Asked no earlier, as Qt keeps the answer; and no later: once the window is
// hidden, the manager may already have taken its frame away, and Qt, asked anew, reports none.
std::optional<QMargins> liveFrame(const QWidget *w) {
    if (!w || !w->testAttribute(Qt::WA_WState_Created) || !w->windowHandle() || !w->isVisible() ||
        !w->windowHandle()->isExposed())
        return std::nullopt;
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

// What the program knows of a placed window's frame, kept with the window for its life: the frame
// the manager last showed it in, noted while it was on the screen, and until it was first shown
// framed the frame it was placed by. A window's place is read back with that frame, also when the
// window is hidden. The placement is applied once more when the window is first shown framed, as
// until then its frame could only be guessed. The window's native window may be made anew before
// that (a browser inside it does so), so the keeper keeps to the current one.
class FrameKeeper : public QObject {
  public:
    static FrameKeeper *of(const QWidget *w) {
        for (QObject *c : w->children())
            if (auto *k = dynamic_cast<FrameKeeper *>(c))
                return k;
        return nullptr;
    }

    explicit FrameKeeper(QWidget *w) : QObject(w), widget_(w), onScreen_(liveFrame(w).has_value()) {
        w->installEventFilter(this);
        watchWindow();
    }

    // A placement by `rule`, made with the frame `guessed`, waiting for the window's real frame; it
    // replaces one still waiting.
    void place(FrameRule rule, const QMargins &guessed) {
        rule_ = std::move(rule);
        guessed_ = guessed;
        waiting_ = true;
    }

    // The window's frame while it is on the screen. A window shown again is taken as on the screen
    // only once it is exposed anew: until the program hears that its hiding went through, Qt still
    // calls it exposed, and its frame may be gone.
    std::optional<QMargins> shown() const { return onScreen_ ? liveFrame(widget_) : std::nullopt; }
    std::optional<QMargins> known() const { return known_; }
    QMargins frame() const { return known_.value_or(guessed_); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!widget_)
            return false;
        if (watched == widget_) {
            if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
                onScreen_ = false;
                watchWindow();
            } else if (event->type() == QEvent::Hide) {
                onScreen_ = false;
            } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
                note(); // the manager may have drawn a new frame
            }
        } else if (watched == window_ && event->type() == QEvent::Expose) {
            onScreen_ = window_->isExposed();
            if (onScreen_)
                QTimer::singleShot(0, this, [this] {
                    if (!note() || !waiting_)
                        return;
                    waiting_ = false;
                    if (*known_ != guessed_)
                        applyRule(widget_, rule_, *known_);
                });
        }
        return false;
    }

  private:
    bool note() {
        const std::optional<QMargins> m = shown();
        if (m)
            known_ = m;
        return m.has_value();
    }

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
    bool waiting_ = false;
    bool onScreen_;
    std::optional<QMargins> known_;
};

std::optional<QMargins> shownFrame(const QWidget *w) {
    if (const FrameKeeper *keeper = w ? FrameKeeper::of(w) : nullptr)
        return keeper->shown();
    return liveFrame(w);
}

// The window's own frame: the one it has on the screen, else (hidden) the one it last had there.
std::optional<QMargins> ownFrame(const QWidget *w) {
    if (const std::optional<QMargins> m = shownFrame(w))
        return m;
    if (const FrameKeeper *keeper = FrameKeeper::of(w))
        return keeper->known();
    return std::nullopt;
}

void place(QWidget *w, const FrameRule &rule) {
    FrameKeeper *keeper = FrameKeeper::of(w);
    if (!keeper)
        keeper = new FrameKeeper(w);
    const QMargins m = FrameMargins(w);
    keeper->place(rule, m);
    applyRule(w, rule, m);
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
    if (w)
        if (const std::optional<QMargins> m = ownFrame(w))
            return *m;
    // The manager frames a program's windows alike, as a rule: the main window's first.
    QList<QWidget *> others = QApplication::topLevelWidgets();
    if (w && w->parentWidget())
        others.prepend(w->parentWidget()->window());
    for (const QWidget *top : others) {
        if (top == w || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)
            continue;
        if (const std::optional<QMargins> m = shownFrame(top); m && !m->isNull())
            return *m;
    }
    return {};
}

QPoint FramePosition(const QWidget *w) {
    if (!w->testAttribute(Qt::WA_WState_Created) || !w->windowHandle())
        return w->pos(); // a place given before the window exists is the frame's already
    const QRect inner = w->isMaximized() || w->isFullScreen() ? w->normalGeometry() : w->geometry();
    QMargins m;
    if (const std::optional<QMargins> own = ownFrame(w)) {
        m = *own;
    } else {
        // Never seen framed: a frame Qt knows all the same (where no manager stands between), else
        // the one the window was placed by.
        m = w->windowHandle()->frameMargins();
        if (m.isNull()) {
            const FrameKeeper *keeper = FrameKeeper::of(w);
            m = keeper ? keeper->frame() : FrameMargins(w);
        }
    }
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
