#pragma once
// The one way the programs tell the user that their settings (or a layout file kept with
// them) could not be written: the first failure of a run is shown once in a message box
// over the program's main window; later ones only go to the log.
#include <QString>

class QWidget;

// Routes SettingsStore's failure reports of this run to a message box over window,
// captioned with caption. Call once when the main window is made.
void ShowSettingsFailuresOnce(QWidget *window, const QString &caption);
