#include "options_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>

#include "player_window.h"

TForm2 *Form2 = nullptr;

namespace {
void CentreOver(QWidget *window, QWidget *over) {
  window->adjustSize();
  const QPoint centre = over->frameGeometry().center();
  window->move(centre.x() - window->width() / 2, centre.y() - window->height() / 2);
}
}  // namespace

TForm2::TForm2(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  Form2 = this;
  setWindowTitle(QString::fromUtf8("オプション"));
  auto *grid = new QGridLayout(this);
  auto box = [this](const char *text) { return new QCheckBox(QString::fromUtf8(text), this); };
  CheckBox1 = box("ファイル");
  CheckBox2 = box("再生");
  CheckBox3 = box("ﾌﾟﾚｲﾔｰ");
  CheckBox4 = box("ﾄﾗｯｸ");
  CheckBox5 = box("検索");
  CheckBox6 = box("ﾌｧｲﾙﾘｽﾄ");
  CheckBox7 = box("ｽﾃｰﾀｽﾊﾞｰ");
  CheckBox8 = box("ﾋﾝﾄの表示");
  Button1 = new QPushButton(QString::fromUtf8("閉じる"), this);
  QCheckBox *boxes[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4,
                        CheckBox5, CheckBox6, CheckBox7, CheckBox8};
  for (int i = 0; i < 8; ++i) grid->addWidget(boxes[i], i / 2, i % 2);
  grid->addWidget(Button1, 4, 0, 1, 2, Qt::AlignHCenter);

  // clicked: only the user's own clicks act, not the window filling the checks.
  connect(CheckBox1, &QCheckBox::clicked, this, &TForm2::CheckBox1Click);
  connect(CheckBox2, &QCheckBox::clicked, this, &TForm2::CheckBox2Click);
  connect(CheckBox3, &QCheckBox::clicked, this, &TForm2::CheckBox3Click);
  connect(CheckBox4, &QCheckBox::clicked, this, &TForm2::CheckBox4Click);
  connect(CheckBox5, &QCheckBox::clicked, this, &TForm2::CheckBox5Click);
  connect(CheckBox6, &QCheckBox::clicked, this, &TForm2::CheckBox6Click);
  connect(CheckBox7, &QCheckBox::clicked, this, &TForm2::CheckBox7Click);
  connect(CheckBox8, &QCheckBox::clicked, this, &TForm2::CheckBox8Click);
  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

TForm2::~TForm2() {
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::ShowCentred(QWidget *over) {
  CentreOver(this, over);
  show();
  raise();
}

void TForm2::CheckBox1Click() { Form1->ToolBar1->setVisible(CheckBox1->isChecked()); }
void TForm2::CheckBox2Click() { Form1->ToolBar2->setVisible(CheckBox2->isChecked()); }
void TForm2::CheckBox3Click() { Form1->ToolBar3->setVisible(CheckBox3->isChecked()); }
void TForm2::CheckBox4Click() { Form1->Panel1->setVisible(CheckBox4->isChecked()); }
void TForm2::CheckBox5Click() { Form1->Panel2->setVisible(CheckBox5->isChecked()); }
void TForm2::CheckBox6Click() { Form1->ListBox1->setVisible(CheckBox6->isChecked()); }
void TForm2::CheckBox7Click() { Form1->StatusBar1->setVisible(CheckBox7->isChecked()); }
void TForm2::CheckBox8Click() { Form1->SetHintsShown(CheckBox8->isChecked()); }
void TForm2::Button1Click() { close(); }
