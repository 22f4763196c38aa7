#include "cool_bar.h"

#include <QEvent>
#include <QSet>

#include <algorithm>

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

int CoolBar::placeBands(int width) {
    width = std::max(width, 1);
    struct Placed {
        QWidget *control;
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    std::vector<size_t> rowEnds; // index in `placed` past each row's last band
    int x = 0, y = 0, rowHeight = 0;
    for (const CoolBand &b : bands_) {
        if (!b.visible || b.controlHidden)
            continue;
        const QSize hint = b.control->sizeHint();
        const int w = std::max(b.width, hint.width());
        if (x > 0 && (b.lineBreak || x + w > width)) {
            rowEnds.push_back(placed.size());
            y += rowHeight + 1;
            x = 0;
            rowHeight = 0;
        }
        placed.push_back(Placed{b.control, x, y, std::min(w, width), hint.height()});
        x += w + 2;
        rowHeight = std::max(rowHeight, hint.height());
    }
    rowEnds.push_back(placed.size());
    for (size_t end : rowEnds)
        if (end > 0) {
            // The last band of a row takes what is left of it.
            Placed &last = placed[end - 1];
            last.w = width - last.x;
        }
    for (const Placed &p : placed)
        p.control->setGeometry(p.x, p.y, std::max(p.w, 1), p.h);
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
