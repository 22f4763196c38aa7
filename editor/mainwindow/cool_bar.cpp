/*
 * Lays out named bands in rows and saves or restores their order, line breaks, visibility and
 * widths as text. addBand reparents a control and appends it; relayout applies each band's
 * visibility and fixes the bar's height to what placeBands needs; resizeEvent reflows the rows
 * whenever the width changes. restoreLayout builds a new band list and replaces the old one only
 * once every band has been read.
 */
#include "cool_bar.h"

#include <QSet>

namespace vexmora::editor {

namespace {
// restoreLayout refuses any text whose first line, trimmed, differs from this.
const QByteArray kLayoutHeader = "VexmoraEditor CoolBar 1";
}

CoolBar::CoolBar(QWidget *parent) : QWidget(parent) {}

void CoolBar::addBand(const QString &name, QWidget *control, bool lineBreak, int width) {
    control->setParent(this);
    bands_.push_back(CoolBand{name, control, lineBreak, true, width});
}

int CoolBar::indexOf(const QString &name) const {
    for (size_t i = 0; i < bands_.size(); ++i)
        if (bands_[i].name == name)
            return int(i);
    return -1;
}

void CoolBar::moveBand(int from, int to) {
    // An index out of range or from equal to to leaves the order unchanged.
    if (from < 0 || to < 0 || from >= bandCount() || to >= bandCount() || from == to)
        return;
    CoolBand b = bands_[size_t(from)];
    bands_.erase(bands_.begin() + from);
    bands_.insert(bands_.begin() + to, b);
}

void CoolBar::relayout(int forWidth) {
    for (CoolBand &b : bands_)
        b.control->setVisible(b.visible);
    setFixedHeight(placeBands(forWidth > 0 ? forWidth : width()));
}

void CoolBar::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    const int h = placeBands(width());
    if (h != height())
        setFixedHeight(h);
}

int CoolBar::placeBands(int width) {
    int x = 0, y = 0, rowHeight = 0;
    for (CoolBand &b : bands_) {
        if (!b.visible)
            continue;
        const QSize hint = b.control->sizeHint();
        const int w = qMax(b.width, hint.width());
        // A row's first band never wraps, even when wider than the bar. Example: width 100, bands
        // of 60 and 50: the second would start at x 62, and 62+50 > 100, so it moves to y =
        // rowHeight+1.
        if (x > 0 && (b.lineBreak || x + w > width)) {
            y += rowHeight + 1;
            x = 0;
            rowHeight = 0;
        }
        // The drawn width is clipped to the bar's width, never below 1, while x still advances by
        // the full w.
        b.control->setGeometry(x, y, qMin(w, qMax(width, 1)), hint.height());
        x += w + 2;
        rowHeight = qMax(rowHeight, hint.height());
    }
    return y + rowHeight;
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
        // Unknown or repeated names, non-numeric fields and widths outside 0..100000 reject the
        // whole text.
        if (at < 0 || seen.contains(name) || !ok1 || !ok2 || !ok3 || width < 0 || width > 100000)
            return false;
        seen.insert(name);
        CoolBand b = bands_[size_t(at)];
        b.lineBreak = brk != 0;
        b.visible = vis != 0;
        b.width = width;
        ordered.push_back(b);
    }
    // A layout that omits a band is rejected; bands_ is untouched until this check passes.
    if (int(ordered.size()) != bandCount())
        return false;
    bands_ = ordered;
    relayout();
    return true;
}

} // namespace vexmora::editor
