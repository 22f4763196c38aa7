#include "options_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>

#include "player_window.h"

namespace {
void CentreOver(QWidget *window, QWidget *over) {
  window->adjustSize();
  const QPoint centre = over->frameGeometry().center();
  window->move(centre.x() - window->width() / 2, centre.y() - window->height() / 2);
}
}  // namespace

PlayerOptionsWindow::PlayerOptionsWindow(PlayerWindow *player)
    : QDialog(player, Qt::Tool | Qt::WindowStaysOnTopHint), player_(player) {
  setWindowTitle(QString::fromUtf8("オプション"));
  auto *grid = new QGridLayout(this);
  auto box = [this](const char *text) { return new QCheckBox(QString::fromUtf8(text), this); };
  fileBarBox = box("ファイル");
  reloadBarBox = box("再生");
  transportBarBox = box("ﾌﾟﾚｲﾔｰ");
  positionPanelBox = box("ﾄﾗｯｸ");
  searchPanelBox = box("検索");
  fileListBox = box("ﾌｧｲﾙﾘｽﾄ");
  statusLineBox = box("ｽﾃｰﾀｽﾊﾞｰ");
  hintsBox = box("ﾋﾝﾄの表示");
  closeButton = new QPushButton(QString::fromUtf8("閉じる"), this);
  QCheckBox *boxes[] = {fileBarBox, reloadBarBox, transportBarBox, positionPanelBox,
                        searchPanelBox, fileListBox, statusLineBox, hintsBox};
  for (int i = 0; i < 8; ++i) grid->addWidget(boxes[i], i / 2, i % 2);
  grid->addWidget(closeButton, 4, 0, 1, 2, Qt::AlignHCenter);

  // clicked: only the user's own clicks act, not the window filling the checks.
  connect(fileBarBox, &QCheckBox::clicked, this, &PlayerOptionsWindow::fileBarToggled);
  connect(reloadBarBox, &QCheckBox::clicked, this, &PlayerOptionsWindow::reloadBarToggled);
  connect(transportBarBox, &QCheckBox::clicked, this, &PlayerOptionsWindow::transportBarToggled);
  connect(positionPanelBox, &QCheckBox::clicked, this, &PlayerOptionsWindow::positionPanelToggled);
  connect(searchPanelBox, &QCheckBox::clicked, this, &PlayerOptionsWindow::searchPanelToggled);
  connect(fileListBox, &QCheckBox::clicked, this, &PlayerOptionsWindow::fileListToggled);
  connect(statusLineBox, &QCheckBox::clicked, this, &PlayerOptionsWindow::statusLineToggled);
  connect(hintsBox, &QCheckBox::clicked, this, &PlayerOptionsWindow::hintsToggled);
  connect(closeButton, &QPushButton::clicked, this, &PlayerOptionsWindow::closeClicked);
}

PlayerOptionsWindow::~PlayerOptionsWindow() = default;

void PlayerOptionsWindow::showCentred(QWidget *over) {
  CentreOver(this, over);
  show();
  raise();
}

void PlayerOptionsWindow::fileBarToggled() { player_->fileBar->setVisible(fileBarBox->isChecked()); }
void PlayerOptionsWindow::reloadBarToggled() { player_->reloadBar->setVisible(reloadBarBox->isChecked()); }
void PlayerOptionsWindow::transportBarToggled() {
  player_->transportBar->setVisible(transportBarBox->isChecked());
}
void PlayerOptionsWindow::positionPanelToggled() {
  player_->positionPanel->setVisible(positionPanelBox->isChecked());
}
void PlayerOptionsWindow::searchPanelToggled() {
  player_->searchPanel->setVisible(searchPanelBox->isChecked());
}
void PlayerOptionsWindow::fileListToggled() { player_->fileList->setVisible(fileListBox->isChecked()); }
void PlayerOptionsWindow::statusLineToggled() { player_->statusLine->setVisible(statusLineBox->isChecked()); }
void PlayerOptionsWindow::hintsToggled() { player_->setHintsShown(hintsBox->isChecked()); }
void PlayerOptionsWindow::closeClicked() { close(); }
