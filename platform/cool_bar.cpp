#include "cool_bar.h"

#include <QEvent>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {
// The first line of a stored layout; kept as it is, so that layouts written earlier read back.
const QByteArray kLayoutHeader = "VexmoraEditor CoolBar 1";
} // namespace

CoolBar::CoolBar(QWidget *parent) : QWidget(parent) {}

void CoolBar::addBand(const QString &name, QWidget *control, bool lineBreak, int width) {
    control->setParent(this);
    control->installEventFilter(this);
    bands_.push_back(CoolBand{name.isEmpty() ? control->objectName() : name, control, lineBreak, true, width,
                              control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide)});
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

void CoolBar::relayout(int forWidth) {
    applying_ = true;
    for (CoolBand &b : bands_)
        b.control->setVisible(b.visible && !b.controlHidden);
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
    return QWidget::eventFilter(watched, event);
}

namespace {

// A shown band as placed: its control, its place and size, and the least width it keeps when its
// row is squeezed.
struct Placed {
    QWidget *control;
    int x, y, w, h, least;
};

// The gap between two bands of a row.
constexpr int kBandGap = 2;

// The shown bands in rows for a bar of the given width, each band at the width it asks for.
std::vector<std::vector<Placed>> rowsOf(const std::vector<CoolBand> &bands, CoolBar::Overflow overflow,
                                        int width) {
    std::vector<std::vector<Placed>> rows;
    int x = 0;
    for (const CoolBand &b : bands) {
        if (!b.visible || b.controlHidden)
            continue;
        const QSize hint = b.control->sizeHint();
        const int w = std::max(b.width, hint.width());
        const bool noRoom = overflow == CoolBar::Overflow::NewRow && x + w > width;
        if (rows.empty() || (x > 0 && (b.lineBreak || noRoom))) {
            rows.emplace_back();
            x = 0;
        }
        const int least = b.control->minimumWidth() > 0 ? b.control->minimumWidth()
                                                        : std::max(b.control->minimumSizeHint().width(), 0);
        rows.back().push_back(Placed{b.control, 0, 0, w, hint.height(), std::min(least, w)});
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

} // namespace

void CoolBar::setOverflow(Overflow overflow) {
    overflow_ = overflow;
    relayout();
}

QSize CoolBar::minimumSizeHint() const {
    if (overflow_ != Overflow::Squeeze)
        return QWidget::minimumSizeHint();
    int least = 0;
    for (const std::vector<Placed> &row : rowsOf(bands_, overflow_, std::numeric_limits<int>::max()))
        least = std::max(least, spanOf(row, &Placed::least));
    return QSize(least, -1);
}

int CoolBar::placeBands(int width) {
    width = std::max(width, 1);
    std::vector<std::vector<Placed>> rows = rowsOf(bands_, overflow_, width);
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
        for (const Placed &p : row)
            p.control->setGeometry(p.x, p.y, std::max(p.w, 1), p.h);
        y += rowHeight + 1;
    }
    return rows.empty() ? 0 : y - 1;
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
