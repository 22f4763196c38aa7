#include "about_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TForm3 *Form3 = nullptr;

TForm3::TForm3(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  Form3 = this;
  setWindowTitle(QString::fromUtf8("バージョン情報"));
  auto *row = new QHBoxLayout;
  auto *icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(32, 32));
  auto *texts = new QVBoxLayout;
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
  Button1 = new QPushButton(QString::fromUtf8("閉じる"), this);
  column->addWidget(Button1, 0, Qt::AlignHCenter);
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

TForm3::~TForm3() {
  if (Form3 == this) Form3 = nullptr;
}

void TForm3::ShowCentred(QWidget *over) {
  adjustSize();
  const QPoint centre = over->frameGeometry().center();
  move(centre.x() - width() / 2, centre.y() - height() / 2);
  show();
  raise();
}

void TForm3::Button1Click() { close(); }
