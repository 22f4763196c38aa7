// The player's about window.
#pragma once

#include <QDialog>

class QPushButton;

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget *parent);
  // Overrides QDialog's virtual destructor, so deleting through a QDialog pointer destroys the
  // whole window.
  ~TForm3() override;
  void ShowCentred(QWidget *over);
  void Button1Click();

  QPushButton *Button1;
};

extern TForm3 *Form3;
