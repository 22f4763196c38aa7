/*
 * Builds a small always-on-top tool dialog with an icon beside two bold lines and two plain lines,
 * and a close button centred below; showCentred places it over another widget before showing it.
 */
#include "about_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QString::fromUtf8("バージョン情報"));
  auto *row = new QHBoxLayout;
  auto *icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(32, 32));
  auto *texts = new QVBoxLayout;
  // Appends a label to the text column; bold lines get a copy of the label's font with bold set.
  auto label = [this, texts](const QString &text, bool bold) {
    auto *l = new QLabel(text, this);
    if (bold) {
      QFont f = l->font();
      f.setBold(true);
      l->setFont(f);
    }
    texts->addWidget(l);
  };
  label(QStringLiteral("Vexmora Player"), true);
  label(QStringLiteral("Version1.3"), true);
  label(QString::fromUtf8("MIDI・WAVE ファイルプレイヤー"), false);
  label(QString::fromUtf8("Vexmora MML キットの一部です"), false);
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
  // adjustSize runs first so width() and height() are final: a 300 by 120 window over a centre at
  // (500, 400) is moved to (350, 340).
  adjustSize();
  const QPoint centre = over->frameGeometry().center();
  move(centre.x() - width() / 2, centre.y() - height() / 2);
  show();
  raise();
}

void AboutWindow::closeClicked() { close(); }
