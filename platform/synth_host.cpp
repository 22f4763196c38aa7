/*
 * Wraps one FluidSynth synthesizer. The constructor creates the settings, then the synthesizer,
 * then loads the soundfont; the first step that fails records a message in error_ and stops, so
 * synth_ may stay null or fontId_ stay negative. Each playing method returns at once when synth_
 * is null, so a failed host plays and renders silence. Channel messages are sorted by their high
 * nibble into FluidSynth calls, and render adds the stereo output to the caller's buffer. The
 * destructor frees the synthesizer before the settings it was made from.
 */
#include "synth_host.h"

#include <QFile>
#include <QFileInfo>
#include <fluidsynth.h>
#include <mutex>
#include <vector>

namespace {

// Log handler that drops every message; it is installed below for each log level.
void quietLog(int, const char *, void *) {}

void silenceFluidLogging() {
    // call_once installs the handlers once per process, however many hosts are built.
    static std::once_flag once;
    std::call_once(once, [] {
        // The synthesizer's chatter (missing drivers, soundfont notes) is of no use to the
        // user; failures reach the caller through return values instead.
        fluid_set_log_function(FLUID_WARN, quietLog, nullptr);
        fluid_set_log_function(FLUID_INFO, quietLog, nullptr);
        fluid_set_log_function(FLUID_DBG, quietLog, nullptr);
        fluid_set_log_function(FLUID_ERR, quietLog, nullptr);
    });
}

} // namespace

SynthHost::SynthHost(const QString &soundFont, int sampleRate) {
    silenceFluidLogging();
    // An empty path and a path that is not a regular file get different messages; both leave
    // synth_ null, so ok() is false.
    if (soundFont.isEmpty() || !QFileInfo(soundFont).isFile()) {
        error_ = soundFont.isEmpty() ? QStringLiteral("no General MIDI soundfont is installed")
                                     : QStringLiteral("soundfont not found: %1").arg(soundFont);
        return;
    }
    settings_ = new_fluid_settings();
    if (!settings_) {
        error_ = QStringLiteral("cannot create the synthesizer settings");
        return;
    }
    fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
    fluid_settings_setnum(settings_, "synth.gain", 0.5);
    fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    // Load samples when first played: a large General MIDI font then opens in a moment.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
        error_ = QStringLiteral("cannot create the synthesizer");
        return;
    }
    // QFile::encodeName gives the path in the file system's encoding; a negative id means the load
    // failed, and the final 1 resets the presets to the new font.
    fontId_ = fluid_synth_sfload(synth_, QFile::encodeName(soundFont).constData(), 1);
    if (fontId_ < 0)
        error_ = QStringLiteral("cannot load the soundfont %1").arg(soundFont);
}

SynthHost::~SynthHost() {
    if (synth_)
        delete_fluid_synth(synth_);
    if (settings_)
        delete_fluid_settings(settings_);
}

void SynthHost::channelMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    if (!synth_)
        return;
    const int ch = status & 0x0F;
    // Masking to seven bits keeps out-of-range data bytes from reaching FluidSynth.
    data1 &= 0x7F;
    data2 &= 0x7F;
    switch (status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(synth_, ch, data1);
        break;
    case 0x90:
        // A note-on with velocity 0 is a note-off in MIDI.
        if (data2 == 0)
            fluid_synth_noteoff(synth_, ch, data1);
        else
            fluid_synth_noteon(synth_, ch, data1, data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(synth_, ch, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(synth_, ch, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(synth_, ch, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(synth_, ch, data1);
        break;
    case 0xE0:
        // Pitch bend is 14 bits with data1 as the low seven: data1 0x00 and data2 0x40 give
        // 0x2000, which is 8192, the centre.
        fluid_synth_pitch_bend(synth_, ch, data1 | (data2 << 7));
        break;
    default:
        break;
    }
}

void SynthHost::systemExclusive(const char *data, int length) {
    if (!synth_ || length <= 0)
        return;
    // For bytes 7E 7F 09 01 F7 with length 5, length becomes 4; a lone F7 leaves 0, and nothing is
    // sent.
    if (data[length - 1] == char(0xF7))
        --length;
    if (length <= 0)
        return;
    fluid_synth_sysex(synth_, data, length, nullptr, nullptr, nullptr, 0);
}

void SynthHost::allSoundOff() {
    if (!synth_)
        return;
    for (int ch = 0; ch < 16; ++ch) {
        fluid_synth_all_sounds_off(synth_, ch);
        // Controller 121 is Reset All Controllers, sent after the channel's sounds are cut.
        fluid_synth_cc(synth_, ch, 121, 0);
    }
}

void SynthHost::reset() {
    if (synth_)
        fluid_synth_system_reset(synth_);
}

void SynthHost::render(float *interleaved, int frames) {
    if (!synth_ || frames <= 0)
        return;
    // FluidSynth writes separate left and right buffers, starting from zero; they are then added
    // to the interleaved data, so audio already there is kept.
    std::vector<float> left(size_t(frames), 0.0f), right(size_t(frames), 0.0f);
    float *outs[2] = {left.data(), right.data()};
    // No effect buffers, then two output buffers, left then right.
    fluid_synth_process(synth_, frames, 0, nullptr, 2, outs);
    for (int i = 0; i < frames; ++i) {
        interleaved[2 * i] += left[size_t(i)];
        interleaved[2 * i + 1] += right[size_t(i)];
    }
}
