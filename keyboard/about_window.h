// The keyboard's about box.
#pragma once

#include <QDialog>

class QPushButton;

class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AboutWindow(QWidget *parent);
  ~AboutWindow() override;
  // Sizes the box to its contents and centres it over over's frame.
  void showCentred(QWidget *over);
  void closeClicked();

  QPushButton *closeButton;
};
