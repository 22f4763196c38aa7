// VexmoraKeyboard: a 49-key on-screen keyboard for a MIDI output device.
#include <QApplication>
#include <exception>

#include "keyboard_window.h"
#include "prompter.h"

namespace {

// What escapes a handler is shown, as the application object of a form
// library does, instead of ending the program without a word.
class Application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject *receiver, QEvent *event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
      Prompter::message(nullptr, QString::fromLocal8Bit(e.what()));
    } catch (...) {
      Prompter::message(nullptr, QStringLiteral("Unknown error"));
    }
    return false;
  }
};

}  // namespace

int main(int argc, char *argv[]) {
  Application app(argc, argv);
  TForm1 window;
  window.show();
  return app.exec();
}
