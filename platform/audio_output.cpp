/*
 * Plays a render function's interleaved stereo floats through an AudioDevice from a thread of its
 * own: the ALSA PCM device unless one was handed in. start() first stops any earlier run, then
 * opens the device and spawns run(). run() zero-fills 512-frame blocks, lets the render write
 * them, scales each channel by the shared gains and writes until the device has taken the whole
 * block. stop() sets stop_, which ends that loop; the device is then dropped, or drained when the
 * loop ended by itself.
 */
#include "audio_output.h"

#include <QFileInfo>
#include <alsa/asoundlib.h>
#include <vector>

namespace {

// Shared by every output and read once per block, so a new gain is heard from the next 512 frames
// on.
std::atomic<float> g_gainLeft{1.0f};
std::atomic<float> g_gainRight{1.0f};

// Keeps ALSA from printing its own complaints when no device exists.
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

snd_pcm_t *openPcm(QString *error) {
    // Set before the open so that a failing open prints nothing either.
    snd_lib_error_set_handler(quietAlsa);
    snd_pcm_t *pcm = nullptr;
    QByteArray device = qgetenv("VEXMORA_AUDIO_DEVICE");
    if (device.isEmpty())
        device = "default";
    int rc = snd_pcm_open(&pcm, device.constData(), SND_PCM_STREAM_PLAYBACK, 0);
    if (rc < 0) {
        if (error)
            *error = QString::fromLocal8Bit(snd_strerror(rc));
        return nullptr;
    }
    // About 100 ms of buffer: short enough to follow the transport, long enough not to starve.
    rc = snd_pcm_set_params(pcm, SND_PCM_FORMAT_FLOAT_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                            AudioOutput::SampleRate, 1, 100000);
    if (rc < 0) {
        if (error)
            *error = QString::fromLocal8Bit(snd_strerror(rc));
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

// The system's sound output: the ALSA PCM device.
class AlsaDevice : public AudioDevice {
  public:
    ~AlsaDevice() override { close(false); }
    bool open(QString *error) override {
        pcm_ = openPcm(error);
        return pcm_ != nullptr;
    }
    long write(const float *interleaved, long frames) override {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm_, interleaved, snd_pcm_uframes_t(frames));
        // With its silent flag set, a successful recovery returns 0, so the write reports 0 frames
        // taken and run() offers the same frames again.
        if (n < 0)
            n = snd_pcm_recover(pcm_, int(n), 1);
        return n < 0 ? -1 : long(n);
    }
    void close(bool drain) override {
        if (!pcm_)
            return;
        if (drain) {
            snd_pcm_drain(pcm_);
        } else {
            snd_pcm_drop(pcm_);
        }
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }

  private:
    snd_pcm_t *pcm_ = nullptr;
};

// Read on every call, not once: a program may be told to go silent before it first plays.
bool silencedByEnvironment() {
    return qEnvironmentVariable("VEXMORA_AUDIO").compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool AudioOutput::available() {
    if (silencedByEnvironment())
        return false;
    // Probe once per device name: opening a device is slow and its presence does not
    // change while a program runs in any way this kit cares about.
    static QByteArray probed;
    static bool present = false;
    // The '#' keeps an unset variable from matching the initial empty `probed`: unset gives "#"
    // against "", so the first call always probes.
    const QByteArray device = qgetenv("VEXMORA_AUDIO_DEVICE") + '#';
    if (probed != device) {
        snd_pcm_t *pcm = openPcm(nullptr);
        present = pcm != nullptr;
        if (pcm)
            snd_pcm_close(pcm);
        probed = device;
    }
    return present;
}

void AudioOutput::setGain(float left, float right) {
    g_gainLeft = left;
    g_gainRight = right;
}

AudioOutput::~AudioOutput() { stop(); }

bool AudioOutput::start(Render render, QString *error) {
    // Joins a thread left from an earlier start; assigning a new thread to a joinable thread_
    // would terminate the program.
    stop();
    AudioDevice *device = device_;
    if (!device) {
        if (silencedByEnvironment()) {
            if (error)
                *error = QStringLiteral("audio output is switched off");
            return false;
        }
        system_ = std::make_unique<AlsaDevice>();
        device = system_.get();
    }
    if (!device->open(error))
        return false;
    // Set before the thread starts, so running() is already true when start() returns.
    stop_ = false;
    failed_ = false;
    running_ = true;
    thread_ =
        std::thread([this, render = std::move(render), device]() mutable { run(std::move(render), device); });
    return true;
}

void AudioOutput::stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    running_ = false;
}

void AudioOutput::run(Render render, AudioDevice *device) {
    constexpr int Frames = 512;
    std::vector<float> buf(Frames * 2);
    bool more = true;
    while (!stop_.load() && more) {
        // Whatever the render leaves unwritten plays as silence.
        std::fill(buf.begin(), buf.end(), 0.0f);
        more = render(buf.data(), Frames);
        const float gl = g_gainLeft.load();
        const float gr = g_gainRight.load();
        for (int i = 0; i < Frames; ++i) {
            buf[2 * i] *= gl;
            buf[2 * i + 1] *= gr;
        }
        const float *p = buf.data();
        long left = Frames;
        while (left > 0 && !stop_.load()) {
            const long n = device->write(p, left);
            if (n < 0) {
                failed_ = true;
                more = false;
                break;
            }
            // Two floats per frame: after the device takes 300 of 512 frames, the next write
            // starts at float 600 with 212 frames left.
            p += n * 2;
            left -= n;
        }
    }
    // True when the render returned false or a write failed, and false when stop() asked.
    device->close(!stop_.load());
    // Cleared only after the close, so running() turns false once the device has drained.
    running_ = false;
}
