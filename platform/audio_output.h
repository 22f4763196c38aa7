#pragma once
// AudioOutput: the one sound output of the kit (the system's default ALSA PCM device),
// fed from a thread of its own by a render function. The media player and the software
// synthesizer of the MIDI output both play through it.
//
// Where there is no device, or the environment says VEXMORA_AUDIO=none, available() is
// false and nothing is opened; callers then keep their clocks running silently.
// The ALSA device is "default", or the one named by VEXMORA_AUDIO_DEVICE (tests use
// "null", which takes the sound and plays nothing, to run the audible path headless).
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// Where an AudioOutput's frames go: the system's ALSA device unless a caller hands in another.
// Frames are interleaved stereo floats at AudioOutput::SampleRate, with the gain applied.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Opens the device; false with *error when it cannot.
    virtual bool open(QString *error) = 0;
    // Takes up to frames frames (blocking while the device is full); returns how many it took,
    // or -1 when the device failed.
    virtual long write(const float *interleaved, long frames) = 0;
    // Closes the device: drain plays what it holds first (the source ended), else it is dropped.
    virtual void close(bool drain) = 0;
};

class AudioOutput {
  public:
    static constexpr int SampleRate = 44100;
    // Fills frames stereo frames of interleaved floats; returns false when the source has
    // ended (the output then drains and stops by itself).
    using Render = std::function<bool(float *interleaved, int frames)>;

    AudioOutput() = default;
    // Plays into device (which outlives this output) instead of the system's sound output; the
    // silence the environment asks for does not apply to it.
    explicit AudioOutput(AudioDevice &device) : device_(&device) {}
    ~AudioOutput();
    AudioOutput(const AudioOutput &) = delete;
    AudioOutput &operator=(const AudioOutput &) = delete;

    // True when an audio device can be used (the environment does not ask for silence, a device
    // opens).
    static bool available();

    // Opens the device and starts rendering; false with *error when the device fails.
    bool start(Render render, QString *error = nullptr);
    // Stops rendering and closes the device; waits for the thread. Safe when stopped.
    void stop();
    // True while the thread runs (false after the source ended and the device drained).
    bool running() const { return running_.load(); }
    // True when the device failed while playing.
    bool failed() const { return failed_.load(); }

    // Gain applied to everything played: left and right, 0..1.
    static void setGain(float left, float right);

  private:
    void run(Render render, AudioDevice *device);
    AudioDevice *device_ = nullptr;       // handed in; null: the system's device
    std::unique_ptr<AudioDevice> system_; // the system's device while it is used
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> failed_{false};
};
