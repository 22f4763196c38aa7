// The keyboard's about box.
#pragma once

#include <QDialog>

class QPushButton;

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget *parent);
  ~TForm2() override;
  void ShowCentred(QWidget *over);
  void Button1Click();

  QPushButton *Button1;
};

extern TForm2 *Form2;
