#include "cool_bar.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {

// A band asks for its stored width, or for what its control needs when that is more (a tool bar
// grows as its buttons are added), and may be squeezed below it when the window is narrowed: a
// squeezed tool bar shows its chevron, which offers the buttons that no longer fit.
class BandFrame : public QWidget {
  public:
    using QWidget::QWidget;
    int width = 0;
    QSize sizeHint() const override {
        const QSize content = QWidget::sizeHint();
        return QSize(qMax(width, content.width()), content.height());
    }
};

} // namespace

CoolBar::CoolBar(QWidget *parent) : QWidget(parent), rows_(new QVBoxLayout(this)) {
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(1);
}

void CoolBar::addBand(QWidget *child, int width, bool rowBreak) {
    Band band;
    band.frame = new BandFrame(this);
    auto *inner = new QHBoxLayout(band.frame);
    inner->setContentsMargins(2, 0, 2, 0);
    inner->addWidget(child);
    band.child = child;
    // A hidden control hides its band too, so no empty gap is left in the row.
    child->installEventFilter(this);
    band.width = width;
    band.rowBreak = rowBreak;
    bands_.push_back(band);
    relayout();
}

int CoolBar::bandWidth(int i) const {
    const Band &band = bands_.at(i);
    // Once laid out, the band's real width is what a user sees and what is kept.
    return band.frame->isVisible() && band.frame->width() > 0 ? band.frame->width() : band.width;
}

void CoolBar::setBandBreak(int i, bool rowBreak) {
    if (i < 0 || i >= bandCount())
        return;
    bands_[i].rowBreak = rowBreak;
    relayout();
}

void CoolBar::setBandVisible(int i, bool visible) {
    if (i < 0 || i >= bandCount())
        return;
    bands_[i].visible = visible;
    relayout();
}

void CoolBar::setBandWidth(int i, int width) {
    if (i < 0 || i >= bandCount())
        return;
    bands_[i].width = qBound(8, width, 4000);
    relayout();
}

void CoolBar::relayout() {
    while (QLayoutItem *item = rows_->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0))
                delete inner;
        }
        delete item;
    }
    QHBoxLayout *row = nullptr;
    std::vector<QHBoxLayout *> rows;
    std::vector<int> lastInRow;
    for (int i = 0; i < bandCount(); ++i) {
        Band &band = bands_[i];
        const bool shown = band.visible && !band.child->isHidden();
        band.frame->setVisible(shown);
        if (!shown)
            continue;
        if (!row || band.rowBreak) {
            row = new QHBoxLayout;
            row->setSpacing(1);
            rows.push_back(row);
            lastInRow.push_back(i);
        }
        row->addWidget(band.frame);
        lastInRow.back() = i;
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        QHBoxLayout *line = rows[r];
        for (int k = 0; k < line->count(); ++k) {
            QWidget *frame = line->itemAt(k)->widget();
            for (Band &band : bands_) {
                if (band.frame != frame)
                    continue;
                static_cast<BandFrame *>(band.frame)->width = band.width;
                if (k == line->count() - 1) {
                    // The last band of a row takes what is left of it.
                    band.frame->setMinimumWidth(qMin(band.width, 60));
                    band.frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
                    line->setStretch(k, 1);
                } else {
                    band.frame->setMinimumWidth(0);
                    band.frame->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
                }
                band.frame->updateGeometry();
            }
        }
        rows_->addLayout(line);
    }
}

bool CoolBar::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        for (const Band &band : bands_)
            if (band.child == watched) {
                relayout();
                break;
            }
    }
    return QWidget::eventFilter(watched, event);
}
