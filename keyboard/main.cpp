// VexmoraKeyboard: a 49-key on-screen keyboard for a MIDI output device.
#include "guarded_application.h"
#include "keyboard_window.h"
#include "line_edit_accessible.h"
#include "qt_translation.h"

int main(int argc, char *argv[]) {
    GuardedApplication app(argc, argv);
    InstallQtJapanese(&app);
    installLineEditAccessibility();
    KeyboardWindow window;
    window.show();
    return app.exec();
}
