// VexmoraPlayer: plays MIDI and wave files from a wildcard file list.
#include <QApplication>

#include "player_window.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  TForm1 window(args.size() > 1 ? args.at(1) : QString());
  window.show();
  return app.exec();
}
