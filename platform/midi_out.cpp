/*
 * Builds the MIDI output device list and opens its devices as MidiOutBackend objects, chosen by
 * the VEXMORA_MIDI_OUT mode: a recorder that appends text lines to a file, the FluidSynth host
 * feeding an AudioOutput, or an ALSA sequencer port. MidiPorts::names() and MidiPorts::open() each
 * recompute the list from the mode, synthUsable() and a fresh alsaPorts() query, so an index keeps
 * its meaning only while the ports stay the same. MidiOut owns at most one backend. It checks each
 * packed short message against messageLength() before handing the bytes to send(), and destroying
 * a backend is what closes the device.
 */
#include "midi_out.h"

#include "audio_output.h"
#include "media_player.h"
#include "synth_host.h"

#include <QFile>
#include <QFileInfo>
#include <alsa/asoundlib.h>
#include <set>
#include <utility>
#include <vector>

namespace {

const QString kSynthName = QStringLiteral("Vexmora FluidSynth (General MIDI)");
const QString kRecorderName = QStringLiteral("Vexmora Recorder");

enum class Mode { Normal, Record, None };

// Reads VEXMORA_MIDI_OUT on every call. The "record:" prefix is matched case-sensitively and the
// rest is the file name, so "record:/tmp/m.txt" gives "/tmp/m.txt". "none" matches in any case,
// and anything else, an unset variable included, is Normal.
Mode backendMode(QString *recordFile = nullptr) {
    const QString env = qEnvironmentVariable("VEXMORA_MIDI_OUT");
    if (env.startsWith(QStringLiteral("record:"))) {
        if (recordFile)
            *recordFile = env.mid(7);
        return Mode::Record;
    }
    if (env.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0)
        return Mode::None;
    return Mode::Normal;
}

// The number of bytes a message with this status carries, status included. Program change, channel
// pressure, 0xF1 and 0xF3 carry one data byte, and 0xF2 carries two. Other system statuses carry
// none, and every other channel status carries two. For example 0xC5 gives 2 and 0xB0 gives 3.
int messageLength(uint8_t status) {
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 2;
    case 0xF0:
        switch (status) {
        case 0xF1:
        case 0xF3:
            return 2;
        case 0xF2:
            return 3;
        default:
            return 1;
        }
    default:
        return 3;
    }
}

// Opens, appends and closes the file for each line, so every line is on disk when the call
// returns. The result is true only when the whole line and its newline were written.
bool appendLine(const QString &file, const QByteArray &line) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return f.write(line + '\n') == line.size() + 1;
}

// ---- recorder (VEXMORA_MIDI_OUT=record:) ----
class RecordBackend : public MidiOutBackend {
  public:
    explicit RecordBackend(QString file) : file_(std::move(file)) {}
    // Destroying the recorder is how its device closes, so this line marks the end of each open
    // session.
    ~RecordBackend() override { appendLine(file_, "close 0"); }
    bool send(const uint8_t *bytes, int length) override {
        QByteArray line("msg");
        for (int i = 0; i < length; ++i)
            line += ' ' + QByteArray::number(bytes[i], 16).rightJustified(2, '0');
        return appendLine(file_, line);
    }

  private:
    QString file_;
};

// ---- the software synthesizer ----
class SynthBackend : public MidiOutBackend {
  public:
    // The synthesizer is loaded before the audio output starts, because the output's callback
    // pulls every frame from it. A failure in either step returns false with the reason in *error.
    bool start(QString *error) {
        synth_ = std::make_unique<SynthHost>(MediaPlayer::soundFont(), AudioOutput::SampleRate);
        if (!synth_->ok()) {
            if (error)
                *error = synth_->errorText();
            return false;
        }
        // The callback keeps a raw pointer. The destructor stops output_ before synth_ is
        // released, and output_, declared after synth_, is also destroyed first.
        SynthHost *s = synth_.get();
        return output_.start(
            [s](float *out, int frames) {
                s->render(out, frames);
                return true;
            },
            error);
    }
    ~SynthBackend() override {
        // All sound is cut before the output stops, so notes still sounding are released in the
        // synthesizer.
        if (synth_)
            synth_->allSoundOff();
        output_.stop();
    }
    bool send(const uint8_t *bytes, int length) override {
        // Only channel statuses 0x80..0xEF reach the synthesizer. System messages are accepted and
        // dropped, and data bytes the message lacks are passed as 0.
        if (bytes[0] < 0x80 || bytes[0] >= 0xF0)
            return bytes[0] >= 0xF0; // system messages: nothing to play
        synth_->channelMessage(bytes[0], length > 1 ? bytes[1] : 0, length > 2 ? bytes[2] : 0);
        return true;
    }

  private:
    std::unique_ptr<SynthHost> synth_;
    AudioOutput output_;
};

// ---- ALSA sequencer ports ----
struct AlsaPort {
    int client;
    int port;
    QString name;
};

// Installed as ALSA's error handler so the library prints nothing when a sequencer call fails.
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

snd_seq_t *openSequencer() {
    // Without the sequencer device node there is nothing to open. Returning null here gives an
    // empty port list and triggers no ALSA error.
    if (!QFileInfo::exists(QStringLiteral("/dev/snd/seq")))
        return nullptr;
    snd_lib_error_set_handler(quietAlsa);
    snd_seq_t *seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
        return nullptr;
    snd_seq_set_client_name(seq, "Vexmora");
    return seq;
}

// Opens its own sequencer handle for the query and closes it again, so each call reflects the
// ports present at that moment.
std::vector<AlsaPort> alsaPorts() {
    std::vector<AlsaPort> out;
    snd_seq_t *seq = openSequencer();
    if (!seq)
        return out;
    const int self = snd_seq_client_id(seq);
    snd_seq_client_info_t *cinfo;
    snd_seq_port_info_t *pinfo;
    snd_seq_client_info_alloca(&cinfo);
    snd_seq_port_info_alloca(&pinfo);
    snd_seq_client_info_set_client(cinfo, -1);
    while (snd_seq_query_next_client(seq, cinfo) >= 0) {
        const int client = snd_seq_client_info_get_client(cinfo);
        // The system client and this process's own client are never offered as destinations.
        if (client == SND_SEQ_CLIENT_SYSTEM || client == self)
            continue;
        snd_seq_port_info_set_client(pinfo, client);
        snd_seq_port_info_set_port(pinfo, -1);
        while (snd_seq_query_next_port(seq, pinfo) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(pinfo);
            // A destination must accept both writes and write subscriptions, because start()
            // connects to it by subscription. Ports marked as not for export are skipped as well.
            const unsigned need = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            if ((caps & need) != need || (caps & SND_SEQ_PORT_CAP_NO_EXPORT))
                continue;
            out.push_back({client, snd_seq_port_info_get_port(pinfo),
                           QString::fromLocal8Bit(snd_seq_port_info_get_name(pinfo))});
        }
    }
    snd_seq_close(seq);
    return out;
}

class AlsaBackend : public MidiOutBackend {
  public:
    // Creates one readable, subscribable port of our own and subscribes the destination to it.
    // From then on, output() sends to every subscriber of that port.
    bool start(const AlsaPort &dest, QString *error) {
        seq_ = openSequencer();
        if (!seq_) {
            if (error)
                *error = QStringLiteral("the ALSA sequencer cannot be opened");
            return false;
        }
        port_ = snd_seq_create_simple_port(seq_, "Vexmora out",
                                           SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (port_ < 0 || snd_seq_connect_to(seq_, port_, dest.client, dest.port) < 0) {
            if (error)
                *error = QStringLiteral("cannot connect to %1").arg(dest.name);
            return false;
        }
        return true;
    }
    ~AlsaBackend() override {
        if (!seq_)
            return;
        // Notes still sounding are released so that nothing hangs on the device.
        for (const auto &[ch, note] : sounding_) {
            const uint8_t off[3] = {uint8_t(0x80 | ch), uint8_t(note), 0};
            output(off, 3);
        }
        snd_seq_drain_output(seq_);
        snd_seq_close(seq_);
    }
    bool send(const uint8_t *bytes, int length) override {
        const uint8_t kind = bytes[0] & 0xF0;
        // Sounding notes are tracked by (channel, note), so 0x93 0x3C 0x40 inserts (3, 60). A
        // note-on with velocity 0 removes the pair just as a note-off does.
        const std::pair<int, int> key{bytes[0] & 0x0F, length > 1 ? bytes[1] : 0};
        if (kind == 0x90 && length > 2 && bytes[2] > 0)
            sounding_.insert(key);
        if (kind == 0x80 || (kind == 0x90 && length > 2 && bytes[2] == 0))
            sounding_.erase(key);
        return output(bytes, length);
    }

  private:
    // A new encoder with a 16-byte buffer parses each message into one sequencer event. A message
    // that does not form a complete event yields false. The event goes straight to every
    // subscriber of our port, without a queue.
    bool output(const uint8_t *bytes, int length) {
        snd_midi_event_t *coder = nullptr;
        if (snd_midi_event_new(16, &coder) < 0)
            return false;
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        const long used = snd_midi_event_encode(coder, bytes, length, &ev);
        snd_midi_event_free(coder);
        if (used <= 0 || ev.type == SND_SEQ_EVENT_NONE)
            return false;
        snd_seq_ev_set_source(&ev, port_);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        return snd_seq_event_output_direct(seq_, &ev) >= 0;
    }

    snd_seq_t *seq_ = nullptr;
    int port_ = -1;
    std::set<std::pair<int, int>> sounding_;
};

// The synthesizer counts only when an audio device can open and soundFont() names an existing
// file; an empty soundFont() fails the file test.
bool synthUsable() { return AudioOutput::available() && QFileInfo(MediaPlayer::soundFont()).isFile(); }

} // namespace

MidiPorts &MidiPorts::system() {
    static MidiPorts ports;
    return ports;
}

QStringList MidiPorts::names() {
    switch (backendMode()) {
    case Mode::None:
        return {};
    case Mode::Record:
        return {kRecorderName};
    case Mode::Normal:
        break;
    }
    QStringList names;
    // The synthesizer is offered only where it can be heard: a device that opens but
    // plays into nothing would fail the user without a word.
    if (synthUsable())
        names << kSynthName;
    // The ALSA ports follow the synthesizer, in the order the sequencer reports them.
    for (const AlsaPort &p : alsaPorts())
        names << p.name;
    return names;
}

int MidiOut::deviceCount() { return int(deviceNames().size()); }

QString MidiOut::deviceName(int index) {
    const QStringList names = deviceNames();
    return index >= 0 && index < names.size() ? names[index] : QString();
}

std::unique_ptr<MidiOutBackend> MidiPorts::open(int index, QString *error) {
    QString recordFile;
    const Mode mode = backendMode(&recordFile);
    // Negative indexes are refused here, so the size_t conversion below always gets a value of 0
    // or more. The recorder has only index 0.
    if (index < 0 || mode == Mode::None || (mode == Mode::Record && index != 0)) {
        *error = QStringLiteral("no MIDI output device %1").arg(index);
        return nullptr;
    }
    if (mode == Mode::Record) {
        // The "open 0" line is written before the backend exists, so a file that cannot be written
        // makes the open fail.
        if (!appendLine(recordFile, "open 0")) {
            *error = QStringLiteral("cannot write %1").arg(recordFile);
            return nullptr;
        }
        return std::make_unique<RecordBackend>(recordFile);
    }
    const bool synth = synthUsable();
    if (synth && index == 0) {
        auto backend = std::make_unique<SynthBackend>();
        if (!backend->start(error))
            return nullptr;
        return backend;
    }
    const std::vector<AlsaPort> ports = alsaPorts();
    // ALSA ports start at index 1 when the synthesizer is listed, and at 0 otherwise. With the
    // synthesizer usable, index 2 gives portIndex 1, the second ALSA port.
    const size_t portIndex = size_t(index - (synth ? 1 : 0));
    if (portIndex >= ports.size()) {
        *error = QStringLiteral("no MIDI output device %1").arg(index);
        return nullptr;
    }
    auto alsa = std::make_unique<AlsaBackend>();
    if (!alsa->start(ports[portIndex], error))
        return nullptr;
    return alsa;
}

MidiOut::MidiOut(MidiPorts &ports) : ports_(ports) {}

MidiOut::~MidiOut() { close(); }

bool MidiOut::open(int index) {
    // The old backend is destroyed first, which silences its notes, and only then does the new
    // device open.
    close();
    lastError_.clear();
    backend_ = ports_.open(index, &lastError_);
    if (!backend_) {
        // If a MidiPorts returns null without setting *error, the caller still gets a message.
        if (lastError_.isEmpty())
            lastError_ = QStringLiteral("the device cannot be opened");
        return false;
    }
    // index_ changes only on success; on failure, close() has already set it to -1.
    index_ = index;
    return true;
}

void MidiOut::close() {
    backend_.reset();
    index_ = -1;
}

bool MidiOut::isOpen() const { return backend_ != nullptr; }

int MidiOut::deviceIndex() const { return index_; }

bool MidiOut::shortMessage(quint32 message) {
    if (!backend_)
        return false;
    // Unpacks the low three bytes, so 0x007F3C90 gives 90 3C 7F. Bytes beyond the status's length
    // are neither checked nor sent, so 0x05C0 sends only C0 05.
    const uint8_t bytes[3] = {uint8_t(message & 0xFF), uint8_t((message >> 8) & 0xFF),
                              uint8_t((message >> 16) & 0xFF)};
    // A first byte below 0x80 is a data byte and cannot start a message.
    if (bytes[0] < 0x80) {
        lastError_ = QStringLiteral("not a status byte: %1").arg(bytes[0], 2, 16, QChar(u'0'));
        return false;
    }
    const int length = messageLength(bytes[0]);
    // A data byte with its top bit set would be taken as a new status by the device and
    // corrupt the stream; such a message is refused whole.
    for (int i = 1; i < length; ++i) {
        if (bytes[i] & 0x80) {
            lastError_ = QStringLiteral("data byte out of range: %1").arg(bytes[i]);
            return false;
        }
    }
    if (!backend_->send(bytes, length)) {
        lastError_ = QStringLiteral("the device refused the message");
        return false;
    }
    return true;
}

bool MidiOut::send(int status, int data1, int data2) {
    // Each argument is masked to its low byte, so send(0x90, 60, 127) packs 0x007F3C90.
    return shortMessage(quint32(status & 0xFF) | (quint32(data1 & 0xFF) << 8) |
                        (quint32(data2 & 0xFF) << 16));
}

QString MidiOut::lastError() const { return lastError_; }
