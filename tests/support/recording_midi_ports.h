#pragma once
// MIDI outputs for a test, kept in memory: device 0 ("Vexmora Recorder") opens and logs every call
// as a line, as the VEXMORA_MIDI_OUT=record: output does ("open 0", "msg 90 3c 7f", "close 0");
// device 1 ("Vexmora Recorder (broken)") never opens.
#include "midi_out.h"

#include <QFile>
#include <QStringList>

class RecordingMidiPorts : public MidiPorts {
  public:
    QStringList log;

    QStringList names() override {
        return {QStringLiteral("Vexmora Recorder"), QStringLiteral("Vexmora Recorder (broken)")};
    }
    std::unique_ptr<MidiOutBackend> open(int index, QString *error) override {
        if (index != 0) {
            *error = index == 1 ? QStringLiteral("the device cannot be opened")
                                : QStringLiteral("no MIDI output device %1").arg(index);
            return nullptr;
        }
        log << QStringLiteral("open 0");
        return std::make_unique<Device>(log);
    }

  private:
    class Device : public MidiOutBackend {
      public:
        explicit Device(QStringList &log) : log_(log) {}
        ~Device() override { log_ << QStringLiteral("close 0"); }
        bool send(const uint8_t *bytes, int length) override {
            QString line = QStringLiteral("msg");
            for (int i = 0; i < length; ++i)
                line += QStringLiteral(" %1").arg(bytes[i], 2, 16, QChar(u'0'));
            log_ << line;
            return true;
        }

      private:
        QStringList &log_;
    };
};

// The lines a VEXMORA_MIDI_OUT=record: output wrote to its file (none when it is missing).
inline QStringList readMidiLog(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (!l.isEmpty())
            lines << QString::fromLatin1(l);
    return lines;
}
