/*
 * Builds the version window from an AboutTexts: an icon beside a column of labels (title, version,
 * then the further lines), with a default close button under them. showCentred sizes the window to
 * its contents, centres it on the given window's frame, raises and activates it, then gives the
 * close button the focus.
 */
#include "about_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "screen_placement.h"

void ShowCentredAndActive(QWidget *window, QWidget *over) {
    // The size must be final before centring, or the centre would be reckoned from the old size.
    window->adjustSize();
    CentreWindow(window, over->frameGeometry());
    window->show();
    window->raise();
    window->activateWindow();
}

AboutWindow::AboutWindow(const AboutTexts &texts, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QString::fromUtf8("バージョン情報"));
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(32, 32));
    auto *column = new QVBoxLayout;
    // A nonzero `larger` adds that many points to the label's font; zero keeps the size.
    auto line = [this, column](const QString &text, bool bold, int larger) {
        auto *label = new QLabel(text, this);
        QFont font = label->font();
        font.setBold(bold);
        if (larger)
            font.setPointSize(font.pointSize() + larger);
        label->setFont(font);
        column->addWidget(label);
    };
    line(texts.title, true, texts.largeTitle ? 6 : 0);
    line(texts.version, texts.boldVersion, 0);
    for (const QString &text : texts.lines)
        line(text, false, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(column);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(row);
    closeButton = new QPushButton(QString::fromUtf8("閉じる"), this);
    // Return closes the window as the button's click does.
    closeButton->setDefault(true);
    outer->addWidget(closeButton, 0, Qt::AlignHCenter);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::showCentred(QWidget *over) {
    ShowCentredAndActive(this, over);
    closeButton->setFocus();
}
