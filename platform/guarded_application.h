// The application object of every Vexmora program.
#pragma once

#include <QApplication>

// What escapes an event handler is shown in a message box, as the application
// object of a form library does, instead of ending the program without a word.
class GuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
