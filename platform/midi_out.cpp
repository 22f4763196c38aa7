#include "midi_out.h"

// Placeholder until the backends land: no devices.
class MidiOutBackend {
public:
    virtual ~MidiOutBackend() = default;
};

MidiOut::MidiOut() = default;
MidiOut::~MidiOut() = default;
int MidiOut::deviceCount() { return 0; }
QString MidiOut::deviceName(int) { return QString(); }
QStringList MidiOut::deviceNames() { return {}; }
bool MidiOut::open(int) { lastError_ = QStringLiteral("no device"); return false; }
void MidiOut::close() {}
bool MidiOut::isOpen() const { return false; }
int MidiOut::deviceIndex() const { return index_; }
bool MidiOut::shortMessage(quint32) { return false; }
bool MidiOut::send(int status, int data1, int data2)
{
    return shortMessage(quint32(status & 0xFF) | (quint32(data1 & 0xFF) << 8) | (quint32(data2 & 0xFF) << 16));
}
QString MidiOut::lastError() const { return lastError_; }
void MidiOut::setRecordFile(const QString&) {}
QStringList MidiOut::readRecording(const QString&) { return {}; }
