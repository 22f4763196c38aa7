// Qt's own texts (the standard buttons of message boxes, the file and print dialogs) in Japanese,
// as every other word of the programs is.
#pragma once

class QCoreApplication;
class QTranslator;

// Installs Qt's Japanese translation into the application; the translator (owned by the
// application), or nullptr when the translation is not installed on this system.
QTranslator *InstallQtJapanese(QCoreApplication *app);
