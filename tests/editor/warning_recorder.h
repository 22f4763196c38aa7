#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Records what Qt warns of while it lives, but for the offscreen platform's notes on what it
// cannot do for a window.
class WarningRecorder {
  public:
    WarningRecorder() : previous_(qInstallMessageHandler(&record)) { current() = this; }
    ~WarningRecorder() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    WarningRecorder(const WarningRecorder &) = delete;
    WarningRecorder &operator=(const WarningRecorder &) = delete;
    QStringList warnings;

  private:
    static WarningRecorder *&current() {
        static WarningRecorder *recorder = nullptr;
        return recorder;
    }
    static void record(QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg &&
            !text.startsWith(QLatin1String("This plugin does not support")))
            current()->warnings << text;
    }
    QtMessageHandler previous_;
};
