#pragma once
// What every test and benchmark program of the windows sets up before its QApplication: offscreen
// and silent unless the environment already says otherwise, and its settings and run files (the
// single-instance lock among them) in a temporary folder of its own, so that no run reads or
// writes the user's own files.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

class HeadlessSession {
  public:
    HeadlessSession() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("VEXMORA_AUDIO"))
            qputenv("VEXMORA_AUDIO", "none");
        qputenv("VEXMORA_CONFIG_DIR", filePath("config").toLocal8Bit());
        qputenv("VEXMORA_RUNTIME_DIR", filePath("run").toLocal8Bit());
    }
    HeadlessSession(const HeadlessSession &) = delete;
    HeadlessSession &operator=(const HeadlessSession &) = delete;

    // A path in the session's own folder.
    QString filePath(const QString &name) const { return home_.filePath(name); }

  private:
    QTemporaryDir home_;
};
