// VexmoraPlayer: plays MIDI and wave files from a wildcard file list.
#include "player_window.h"
#include "guarded_application.h"

int main(int argc, char *argv[]) {
  GuardedApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  PlayerWindow window(args.size() > 1 ? args.at(1) : QString());
  window.show();
  return app.exec();
}
