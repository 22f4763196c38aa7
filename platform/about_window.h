// The programs' version window, and how a window a command opens is shown: centred over the main
// window, raised and given the keyboard, so that its keys (Esc, Return) reach it at once.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QPushButton;

// Shows the window with its whole frame centred on `over`'s frame (as the tool windows are placed)
// and activates it.
void ShowCentredAndActive(QWidget *window, QWidget *over);

// What a program's version window says.
struct AboutTexts {
    QString title;
    bool largeTitle = false; // the title in large type as well as bold
    QString version;
    bool boldVersion = false;
    QStringList lines; // the further lines below the version
};

class AboutWindow : public QDialog {
    Q_OBJECT
  public:
    AboutWindow(const AboutTexts &texts, QWidget *parent);
    ~AboutWindow() override;
    void showCentred(QWidget *over);

    QPushButton *closeButton;
};
