// The player's options window: shows and hides the bars, the list and hints.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget *parent);
  ~TForm2() override;

  void ShowCentred(QWidget *over);
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void CheckBox4Click();
  void CheckBox5Click();
  void CheckBox6Click();
  void CheckBox7Click();
  void CheckBox8Click();
  void Button1Click();

  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7,
      *CheckBox8;
  QPushButton *Button1;
};

extern TForm2 *Form2;
