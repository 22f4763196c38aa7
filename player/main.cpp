// VexmoraPlayer: plays MIDI and wave files from a wildcard file list.
#include "file_pattern.h"
#include "guarded_application.h"
#include "line_edit_accessible.h"
#include "player_window.h"
#include "qt_translation.h"

int main(int argc, char *argv[]) {
    GuardedApplication app(argc, argv);
    InstallQtJapanese(&app);
    installLineEditAccessibility();
    // Not QCoreApplication::arguments(): it cannot hold a file name that is not UTF-8.
    PlayerWindow window(filepattern::CommandLineFile(argc, argv));
    window.show();
    return app.exec();
}
