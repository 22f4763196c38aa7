#pragma once
// MidiOut: the MIDI output devices of the system, in the shape of a multimedia library's
// MIDI-out calls: device count and names, open by index, short message, close.
//
// Device list (fixed order, so a list index is a device index):
//   0      the FluidSynth software synthesizer (General MIDI soundfont, see
//          MediaPlayer::soundFont()), sounding through the same audio output as the media
//          player; listed only where it can be heard: an audio device opens and a
//          soundfont exists (so not with VEXMORA_AUDIO=none);
//   then   ALSA sequencer ports that accept writes (not the system client, not our own
//          client), where /dev/snd/seq exists; none (and no error) where it does not.
// So a machine without sound card, soundfont and MIDI ports has no device at all, and the
// programs say so instead of playing into nothing.
//
// For looking at what a program sends without any sound, the environment variable
//   VEXMORA_MIDI_OUT=record:<file>
// replaces the list by one device, "Vexmora Recorder", which appends every call to <file>
// as one line: "open 0", "msg 90 3c 7f" (the message's status and data bytes in lower-case
// hex, as many as the status carries: "msg c0 05" for a program change), "close 0".
// VEXMORA_MIDI_OUT=none gives an empty device list (a machine without MIDI outputs).
// The list is a MidiPorts; a MidiOut can be handed another one than the system's.
//
// A short message is one 32-bit value: status byte in bits 0..7, first data byte in bits
// 8..15, second data byte in bits 16..23. Sending without an open device does nothing.
// A message whose data bytes (as many as its status carries) are not 0..127 is refused
// (false, nothing sent), since the device would read such a byte as a new status.
// Closing a device (or opening another through the same object) silences the notes it
// still sounds on the synthesizer and on ALSA ports; the recorder logs only "close".
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

// One open device.
class MidiOutBackend {
  public:
    virtual ~MidiOutBackend() = default;
    // Sends the message's bytes (1 to 3); false when the device refused them.
    virtual bool send(const uint8_t *bytes, int length) = 0;
};

// The output devices to choose from.
class MidiPorts {
  public:
    virtual ~MidiPorts() = default;
    // Product names in device order.
    virtual QStringList names();
    // Opens device index; null with *error set when it cannot.
    virtual std::unique_ptr<MidiOutBackend> open(int index, QString *error);

    // The system's devices (see above).
    static MidiPorts &system();
};

class MidiOut {
  public:
    explicit MidiOut(MidiPorts &ports = MidiPorts::system());
    // Closes the device when open.
    ~MidiOut();
    MidiOut(const MidiOut &) = delete;
    MidiOut &operator=(const MidiOut &) = delete;

    // Number of the system's output devices now.
    static int deviceCount();
    // Product name of the system's device index (empty text for an index out of range).
    static QString deviceName(int index);
    // All the system's product names in device order.
    static QStringList deviceNames() { return MidiPorts::system().names(); }

    // Opens device index (closing one already open through this object). False when the
    // index is out of range or the device cannot be opened; then no device is open and
    // lastError() says why.
    bool open(int index);
    // Closes the open device; nothing when none is open.
    void close();
    // True while a device is open.
    bool isOpen() const;
    // Index of the open device, -1 when none.
    int deviceIndex() const;
    // Sends one short message (see above). False when no device is open or the send failed.
    bool shortMessage(quint32 message);
    // Convenience: status and data bytes packed as a short message.
    bool send(int status, int data1, int data2 = 0);
    // Text of the last failure of open() or shortMessage().
    QString lastError() const;

  private:
    MidiPorts &ports_;
    std::unique_ptr<MidiOutBackend> backend_;
    int index_ = -1;
    QString lastError_;
};
