// The player's options window: shows and hides the bars, the list and hints.
#pragma once

#include <QDialog>

class PlayerWindow;
class QCheckBox;
class QPushButton;

class PlayerOptionsWindow : public QDialog {
  Q_OBJECT
 public:
  // Shows and hides the parts of the player window it belongs to.
  explicit PlayerOptionsWindow(PlayerWindow *player);
  ~PlayerOptionsWindow() override;

  void showCentred(QWidget *over);
  void fileBarToggled();
  void reloadBarToggled();
  void transportBarToggled();
  void positionPanelToggled();
  void searchPanelToggled();
  void fileListToggled();
  void statusLineToggled();
  void hintsToggled();
  void closeClicked();

  QCheckBox *fileBarBox, *reloadBarBox, *transportBarBox, *positionPanelBox, *searchPanelBox,
      *fileListBox, *statusLineBox, *hintsBox;
  QPushButton *closeButton;

 private:
  PlayerWindow *player_;
};
