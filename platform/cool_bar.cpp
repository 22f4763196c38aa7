#include "cool_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyleOption>

#include <algorithm>
#include <limits>

namespace {
// The first line of a stored layout; kept as it is, so that layouts written earlier read back.
const QByteArray kLayoutHeader = "VexmoraEditor CoolBar 1";

QAccessibleInterface *gripAccessible(const QString &, QObject *object) {
    if (auto *grip = qobject_cast<CoolBandGrip *>(object))
        return new QAccessibleWidget(grip, QAccessible::Grip);
    return nullptr;
}
} // namespace

CoolBandGrip::CoolBandGrip(const QString &bandName, QWidget *parent) : QWidget(parent) {
    static const bool factoryInstalled = (QAccessible::installFactory(gripAccessible), true);
    Q_UNUSED(factoryInstalled);
    setAccessibleName(bandName);
    setCursor(Qt::SizeAllCursor);
    setFocusPolicy(Qt::NoFocus);
}

void CoolBandGrip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    opt.state |= QStyle::State_Horizontal;
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &opt, &p, this);
}

CoolBar::CoolBar(QWidget *parent) : QWidget(parent) {}

void CoolBar::addBand(const QString &name, QWidget *control, bool lineBreak, int width) {
    control->setParent(this);
    control->installEventFilter(this);
    const QString bandName = name.isEmpty() ? control->objectName() : name;
    auto *grip = new CoolBandGrip(bandName, this);
    grip->installEventFilter(this);
    bands_.push_back(CoolBand{bandName, control, lineBreak, true, width,
                              control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide),
                              grip});
    relayout();
}

void CoolBar::addBand(QWidget *control, int width, bool lineBreak) {
    addBand(QString(), control, lineBreak, width);
}

int CoolBar::indexOf(const QString &name) const {
    for (size_t i = 0; i < bands_.size(); ++i)
        if (bands_[i].name == name)
            return int(i);
    return -1;
}

void CoolBar::moveBand(int from, int to) {
    if (from < 0 || to < 0 || from >= bandCount() || to >= bandCount() || from == to)
        return;
    CoolBand b = bands_[size_t(from)];
    bands_.erase(bands_.begin() + from);
    bands_.insert(bands_.begin() + to, b);
}

void CoolBar::setBandBreak(int i, bool lineBreak) {
    if (i < 0 || i >= bandCount())
        return;
    bands_[size_t(i)].lineBreak = lineBreak;
    relayout();
}

void CoolBar::setBandVisible(int i, bool visible) {
    if (i < 0 || i >= bandCount())
        return;
    bands_[size_t(i)].visible = visible;
    relayout();
}

void CoolBar::setBandWidth(int i, int width) {
    if (i < 0 || i >= bandCount())
        return;
    bands_[size_t(i)].width = std::clamp(width, 8, 4000);
    relayout();
}

void CoolBar::setDragging(Dragging dragging) {
    dragging_ = dragging;
    relayout();
}

int CoolBar::gripWidth() const {
    return dragging_ == Dragging::Off ? 0
                                      : style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, this);
}

void CoolBar::relayout(int forWidth) {
    applying_ = true;
    for (CoolBand &b : bands_) {
        b.control->setVisible(b.visible && !b.controlHidden);
        b.grip->setVisible(dragging_ != Dragging::Off && b.visible && !b.controlHidden);
    }
    applying_ = false;
    setFixedHeight(placeBands(forWidth > 0 ? forWidth : width()));
    // A squeezing bar's least width follows its bands.
    updateGeometry();
}

void CoolBar::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    const int h = placeBands(width());
    if (h != height())
        setFixedHeight(h);
}

bool CoolBar::eventFilter(QObject *watched, QEvent *event) {
    // A control its owner shows or hides takes its band along, leaving no gap in the row.
    if (!applying_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        for (CoolBand &b : bands_)
            if (b.control == watched) {
                b.controlHidden = event->type() == QEvent::HideToParent;
                relayout();
                break;
            }
    }
    const QEvent::Type type = event->type();
    const bool mouseEvent =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (auto *grip = qobject_cast<CoolBandGrip *>(watched);
        mouseEvent && grip && dragging_ != Dragging::Off) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const auto barPoint = [&] { return mapFromGlobal(mouse->globalPosition().toPoint()); };
        switch (type) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton)
                startDrag(grip, barPoint());
            return true;
        case QEvent::MouseMove:
            if (drag_)
                dragTo(barPoint());
            return true;
        case QEvent::MouseButtonRelease:
            if (mouse->button() == Qt::LeftButton && drag_) {
                dragTo(barPoint());
                endDrag();
            }
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// A shown band as placed: its place and size, the width its control asks for (with the grip), and
// the least width it keeps when its row is squeezed.
struct Placed {
    int band;
    int x, y, w, h, natural, least;
};

// The gap between two bands of a row.
constexpr int kBandGap = 2;

// The shown bands in rows for a bar of the given width, each band at the width it asks for.
std::vector<std::vector<Placed>> rowsOf(const std::vector<CoolBand> &bands, CoolBar::Overflow overflow,
                                        int width, int grip) {
    std::vector<std::vector<Placed>> rows;
    int x = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        const CoolBand &b = bands[i];
        if (!b.visible || b.controlHidden)
            continue;
        const QSize hint = b.control->sizeHint();
        // A control is never narrower than its least width, whatever the band asks for: a band
        // made narrower would have the control reach over the band after it.
        const int natural = std::max(hint.width(), b.control->minimumWidth()) + grip;
        const int w = std::max(b.width, natural);
        const bool noRoom = overflow == CoolBar::Overflow::NewRow && x + w > width;
        if (rows.empty() || (x > 0 && (b.lineBreak || noRoom))) {
            rows.emplace_back();
            x = 0;
        }
        const int least = b.control->minimumWidth() > 0 ? b.control->minimumWidth()
                                                        : std::max(b.control->minimumSizeHint().width(), 0);
        rows.back().push_back(Placed{int(i), 0, 0, w, hint.height(), natural, std::min(least + grip, w)});
        x += w + kBandGap;
    }
    return rows;
}

int spanOf(const std::vector<Placed> &row, int Placed::*width) {
    int span = kBandGap * (int(row.size()) - 1);
    for (const Placed &p : row)
        span += p.*width;
    return span;
}

// Narrows the bands of a row that asks for more than `width`, none below its least: first the last
// band, which only takes what is left anyway, then the others, each in proportion to what it can
// give up.
void squeeze(std::vector<Placed> &row, int width) {
    int excess = spanOf(row, &Placed::w) - width;
    if (excess <= 0)
        return;
    Placed &last = row.back();
    const int lastCut = std::min(excess, last.w - last.least);
    last.w -= lastCut;
    excess -= lastCut;
    long long slack = 0;
    for (const Placed &p : row)
        slack += p.w - p.least;
    for (Placed &p : row) {
        if (slack <= 0 || excess <= 0)
            break;
        const int give = p.w - p.least;
        const int cut = int(std::min<long long>(give, (excess * (long long)give + slack - 1) / slack));
        p.w -= cut;
        excess -= cut;
        slack -= give;
    }
}

// Moves band `from` next to band `anchor`: before it, or after it.
void moveNextTo(std::vector<CoolBand> &bands, int from, int anchor, bool after) {
    const CoolBand b = bands[size_t(from)];
    bands.erase(bands.begin() + from);
    if (anchor > from)
        --anchor;
    bands.insert(bands.begin() + anchor + (after ? 1 : 0), b);
}

bool sameLayout(const std::vector<CoolBand> &a, const std::vector<CoolBand> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CoolBand &x, const CoolBand &y) {
        return x.control == y.control && x.lineBreak == y.lineBreak && x.visible == y.visible &&
               x.width == y.width;
    });
}

// Moves the left edge of the band at `pos` of a row to `x`: its left neighbour takes up or gives
// back the difference, and the bands from it to the row's end keep their right edges where they
// can and are pushed along where they cannot, none narrower than it asks to be.
void moveLeftEdge(std::vector<CoolBand> &bands, const std::vector<CoolBar::PlacedBand> &row, size_t pos,
                  int x, int barWidth) {
    if (pos == 0)
        return;
    const CoolBar::PlacedBand &a = row[pos - 1];
    const auto least = [](const CoolBar::PlacedBand &p) { return std::min(p.w, p.natural); };
    int hi = barWidth + kBandGap;
    for (size_t j = pos; j < row.size(); ++j)
        hi -= least(row[j]) + kBandGap;
    const int lo = a.x + least(a) + kBandGap;
    if (hi < lo)
        return;
    int left = std::clamp(x, lo, hi);
    if (left == row[pos].x)
        return;
    bands[size_t(a.band)].width = left - kBandGap - a.x;
    for (size_t j = pos; j < row.size() && left != row[j].x; ++j) {
        const CoolBar::PlacedBand &p = row[j];
        int &width = bands[size_t(p.band)].width;
        if (j + 1 == row.size()) {
            width = std::min(width, barWidth - left); // the last band takes the rest anyway
            break;
        }
        const int right = std::max(p.x + p.w, left + least(p));
        width = right - left;
        left = std::max(row[j + 1].x, right + kBandGap);
    }
}

// Changes `bands`, which lay in `rows`, as dragging band `d` by its grip does when the band's left
// edge is taken to `x` and the pointer to height `y`.
void dragBand(std::vector<CoolBand> &bands, const std::vector<CoolBar::Row> &rows, int d, int x, int y,
              int barWidth, bool keepOrder) {
    size_t r = 0, pos = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].bands.size(); ++j)
            if (rows[i].bands[j].band == d)
                r = i, pos = j;
    const std::vector<CoolBar::PlacedBand> &row = rows[r].bands;
    // The row under the pointer: -1 above the first, rows.size() below the last.
    long target = long(rows.size());
    if (y < 0)
        target = -1;
    else
        for (size_t i = 0; i < rows.size(); ++i)
            if (y <= rows[i].top + rows[i].height) {
                target = long(i);
                break;
            }

    if (target == long(r)) {
        // Along its row: past a neighbour's left edge the two change places; then the band's left
        // edge follows the pointer.
        size_t k = pos;
        if (!keepOrder) {
            k = 0;
            for (size_t j = 0; j < row.size(); ++j)
                if (j != pos && row[j].x <= x)
                    ++k;
        }
        if (k == pos) {
            moveLeftEdge(bands, row, pos, x, barWidth);
            return;
        }
        // The row in its new order, as it lies before the edge moves: packed from the left, the
        // last band taking the rest.
        std::vector<CoolBar::PlacedBand> line = row;
        line.erase(line.begin() + long(pos));
        line.insert(line.begin() + long(k), row[pos]);
        int at = 0;
        for (CoolBar::PlacedBand &p : line) {
            p.x = at;
            if (p.band == row.back().band)
                p.w = std::max(bands[size_t(p.band)].width, p.natural);
            at += p.w + kBandGap;
        }
        line.back().w = std::max(barWidth - line.back().x, 1);
        const int first = row.front().band;
        if (line.front().band != first) {
            bands[size_t(line.front().band)].lineBreak = bands[size_t(first)].lineBreak;
            bands[size_t(first)].lineBreak = false;
        }
        moveLeftEdge(bands, line, k, x, barWidth);
        if (k + 1 < line.size())
            moveNextTo(bands, d, line[k + 1].band, false);
        else
            moveNextTo(bands, d, line[k - 1].band, true);
        return;
    }

    if (keepOrder) {
        // Down, the band starts a row with the bands after it; up, a band that starts a row joins
        // the row above with them.
        if (target > long(r) && pos > 0)
            bands[size_t(d)].lineBreak = true;
        else if (target < long(r) && pos == 0 && r > 0)
            bands[size_t(d)].lineBreak = false;
        return;
    }
    const bool alone = row.size() == 1;
    if (alone && ((target < 0 && r == 0) || (target == long(rows.size()) && r + 1 == rows.size())))
        return; // already a row of its own there
    // The band leaves its row: the next band starts the row in its place.
    if (pos == 0 && !alone)
        bands[size_t(row[1].band)].lineBreak = bands[size_t(d)].lineBreak;
    if (target < 0) {
        // A new first row: the band before all, the first row's bands starting the next.
        const int follow = rows[0].bands[rows[0].bands[0].band == d ? 1 : 0].band;
        bands[size_t(d)].lineBreak = false;
        bands[size_t(follow)].lineBreak = true;
        moveNextTo(bands, d, follow, false);
    } else if (target == long(rows.size())) {
        // A new last row.
        const std::vector<CoolBar::PlacedBand> &lastRow = rows.back().bands;
        const int before = lastRow.back().band == d ? lastRow[lastRow.size() - 2].band : lastRow.back().band;
        bands[size_t(d)].lineBreak = true;
        moveNextTo(bands, d, before, true);
    } else {
        // Into another row, at the pointer's place in it.
        const std::vector<CoolBar::PlacedBand> &into = rows[size_t(target)].bands;
        size_t k = 0;
        while (k < into.size() && into[k].x <= x)
            ++k;
        if (k == 0) {
            bands[size_t(d)].lineBreak = target > 0;
            bands[size_t(into[0].band)].lineBreak = false;
            moveNextTo(bands, d, into[0].band, false);
        } else {
            bands[size_t(d)].lineBreak = false;
            moveNextTo(bands, d, into[k - 1].band, true);
        }
    }
}

} // namespace

void CoolBar::setOverflow(Overflow overflow) {
    overflow_ = overflow;
    relayout();
}

QSize CoolBar::minimumSizeHint() const {
    if (overflow_ != Overflow::Squeeze)
        return QWidget::minimumSizeHint();
    int least = 0;
    for (const std::vector<Placed> &row :
         rowsOf(bands_, overflow_, std::numeric_limits<int>::max(), gripWidth()))
        least = std::max(least, spanOf(row, &Placed::least));
    return QSize(least, -1);
}

int CoolBar::placeBands(int width) {
    width = std::max(width, 1);
    const int grip = gripWidth();
    std::vector<std::vector<Placed>> rows = rowsOf(bands_, overflow_, width, grip);
    rows_.clear();
    int y = 0;
    for (std::vector<Placed> &row : rows) {
        if (overflow_ == Overflow::Squeeze)
            squeeze(row, width);
        int x = 0, rowHeight = 0;
        for (Placed &p : row) {
            p.x = x;
            p.y = y;
            p.w = std::min(p.w, width);
            x += p.w + kBandGap;
            rowHeight = std::max(rowHeight, p.h);
        }
        // The last band of a row takes what is left of it.
        row.back().w = width - row.back().x;
        Row done{y, rowHeight, {}};
        for (const Placed &p : row) {
            const CoolBand &b = bands_[size_t(p.band)];
            b.grip->setGeometry(p.x, p.y, grip, p.h);
            b.control->setGeometry(p.x + grip, p.y, std::max(p.w - grip, 1), p.h);
            done.bands.push_back(PlacedBand{p.band, p.x, p.w, p.natural});
        }
        rows_.push_back(std::move(done));
        y += rowHeight + 1;
    }
    return rows.empty() ? 0 : y - 1;
}

void CoolBar::startDrag(QWidget *grip, QPoint at) {
    for (const Row &row : rows_)
        for (const PlacedBand &s : row.bands)
            if (bands_[size_t(s.band)].grip == grip)
                drag_ = Drag{bands_[size_t(s.band)].control, at.x() - s.x, width(), bands_, rows_};
}

void CoolBar::dragTo(QPoint at) {
    std::vector<CoolBand> bands = drag_->bands;
    int d = 0;
    while (bands[size_t(d)].control != drag_->control)
        ++d;
    dragBand(bands, drag_->rows, d, at.x() - drag_->grabX, at.y(), drag_->width,
             dragging_ == Dragging::KeepOrder);
    if (sameLayout(bands, bands_))
        return;
    bands_ = std::move(bands);
    relayout();
}

void CoolBar::endDrag() {
    const bool changed = !sameLayout(bands_, drag_->bands);
    drag_.reset();
    if (changed)
        emit layoutChanged();
}

QByteArray CoolBar::saveLayout() const {
    QByteArray out = kLayoutHeader + "\n";
    for (const CoolBand &b : bands_)
        out += b.name.toLatin1() + ' ' + QByteArray::number(b.lineBreak ? 1 : 0) + ' ' +
               QByteArray::number(b.visible ? 1 : 0) + ' ' + QByteArray::number(b.width) + '\n';
    return out;
}

bool CoolBar::restoreLayout(const QByteArray &data) {
    const QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines[0].trimmed() != kLayoutHeader)
        return false;
    std::vector<CoolBand> ordered;
    QSet<QString> seen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 4)
            return false;
        const QString name = QString::fromLatin1(f[0]);
        const int at = indexOf(name);
        bool ok1 = false, ok2 = false, ok3 = false;
        const int brk = f[1].toInt(&ok1), vis = f[2].toInt(&ok2), width = f[3].toInt(&ok3);
        if (at < 0 || seen.contains(name) || !ok1 || !ok2 || !ok3 || width < 0 || width > 100000)
            return false;
        seen.insert(name);
        CoolBand b = bands_[size_t(at)];
        b.lineBreak = brk != 0;
        b.visible = vis != 0;
        b.width = width;
        ordered.push_back(b);
    }
    if (int(ordered.size()) != bandCount())
        return false;
    bands_ = ordered;
    relayout();
    return true;
}
