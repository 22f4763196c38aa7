/*
 * A small tool dialog that stays above other windows and shows a stock icon beside the keyboard's
 * title, version and two lines of text, with a close button under them. The layout is built in the
 * constructor, so showCentred can size the box to its contents before placing it. The close button
 * only closes the dialog; nothing else is torn down.
 */
#include "about_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QString::fromUtf8("バージョン情報"));
  auto *icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(32, 32));
  auto *texts = new QVBoxLayout;
  auto *title = new QLabel(QStringLiteral("Vexmora Keyboard"), this);
  QFont big = title->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 6);
  title->setFont(big);
  texts->addWidget(title);
  texts->addWidget(new QLabel(QStringLiteral("Version1.3"), this));
  texts->addWidget(new QLabel(QString::fromUtf8("Vexmora MML キット付属のオンスクリーン鍵盤"), this));
  texts->addWidget(new QLabel(QString::fromUtf8("このプログラムは自由に使用できます"), this));
  auto *row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addLayout(texts);
  auto *column = new QVBoxLayout(this);
  column->addLayout(row);
  closeButton = new QPushButton(QString::fromUtf8("閉じる"), this);
  column->addWidget(closeButton, 0, Qt::AlignHCenter);
  connect(closeButton, &QPushButton::clicked, this, &AboutWindow::closeClicked);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::showCentred(QWidget *over) {
  // adjustSize runs first so width() and height() are the laid-out size; a 300x120 box over a
  // frame centred at (500,400) lands at (350,340). over must not be null.
  adjustSize();
  const QPoint centre = over->frameGeometry().center();
  move(centre.x() - width() / 2, centre.y() - height() / 2);
  show();
}

void AboutWindow::closeClicked() { close(); }
