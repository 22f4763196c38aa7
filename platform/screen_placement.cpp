#include "screen_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Makes r no larger than area; a side that had to shrink is laid wholly on area.
QRect fitInto(QRect r, const QRect &area) {
    if (r.width() > area.width()) {
        r.setWidth(area.width());
        r.moveLeft(area.left());
    }
    if (r.height() > area.height()) {
        r.setHeight(area.height());
        r.moveTop(area.top());
    }
    return r;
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
    // Far enough that the rectangle's far corner cannot overflow, and far off every screen.
    constexpr int kFar = 1 << 24;
    const int w = std::clamp(width, std::max(minimum.width(), 1), kFar);
    const int h = std::clamp(height, std::max(minimum.height(), 1), kFar);
    return OntoScreen(QRect(std::clamp(left, -kFar, kFar), std::clamp(top, -kFar, kFar), w, h));
}
