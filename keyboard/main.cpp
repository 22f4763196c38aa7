// VexmoraKeyboard: a 49-key on-screen keyboard for a MIDI output device.
#include <QApplication>

#include "keyboard_window.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  TForm1 window;
  window.show();
  return app.exec();
}
