// VexmoraKeyboard: a 49-key on-screen keyboard for a MIDI output device.
#include "keyboard_window.h"
#include "guarded_application.h"

int main(int argc, char *argv[]) {
  GuardedApplication app(argc, argv);
  KeyboardWindow window;
  window.show();
  return app.exec();
}
