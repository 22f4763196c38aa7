// VexmoraPlayer: plays MIDI and wave files from a wildcard file list.
#include <QApplication>
#include <exception>

#include "player_window.h"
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
  const QStringList args = QCoreApplication::arguments();
  TForm1 window(args.size() > 1 ? args.at(1) : QString());
  window.show();
  return app.exec();
}
