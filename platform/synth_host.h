#pragma once
// SynthHost: one FluidSynth synthesizer with the General MIDI soundfont loaded, shared
// set-up for the media player and the MIDI output. Thread-safe to play from one thread
// while another renders (FluidSynth's own locking).
#include <QString>
#include <cstdint>
#include <memory>

struct _fluid_synth_t;
struct _fluid_hashtable_t;

class SynthHost {
  public:
    // Creates the synthesizer and loads the soundfont; ok() tells whether it worked and
    // errorText() why not.
    explicit SynthHost(const QString &soundFont, int sampleRate);
    ~SynthHost();
    SynthHost(const SynthHost &) = delete;
    SynthHost &operator=(const SynthHost &) = delete;

    bool ok() const { return synth_ != nullptr && fontId_ >= 0; }
    QString errorText() const { return error_; }

    // Plays one channel message (status with channel, data bytes).
    void channelMessage(uint8_t status, uint8_t data1, uint8_t data2);
    // Plays a system exclusive message given without its F0 (a trailing F7 is allowed).
    void systemExclusive(const char *data, int length);
    // Silences every channel at once and resets controllers (seek, stop, close).
    void allSoundOff();
    // Back to the power-on state: programs, controllers, tuning (start of a song).
    void reset();
    // Renders frames stereo frames of interleaved floats, adding to what buf holds.
    void render(float *interleaved, int frames);

  private:
    _fluid_hashtable_t *settings_ = nullptr;
    _fluid_synth_t *synth_ = nullptr;
    int fontId_ = -1;
    QString error_;
};
