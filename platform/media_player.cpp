/*
 * Plays either a standard MIDI file through a synthesizer or a sound file read with libsndfile,
 * behind a device-like open, play, pause, stop and seek API. MediaPlayerPrivate holds the Closed,
 * Stopped, Playing and Paused states and a clock. The position is baseMs plus the time since the
 * clock started, so reaching the end is detected whenever currentMs is asked, not by a timer.
 * Starting builds a fresh SmfSequencer or WaveStream at baseMs and hands its render callback to
 * AudioOutput; in silent mode only the clock runs. Errors stay as a code and message until the
 * next operation clears them.
 */
#include "media_player.h"

#include "audio_output.h"
#include "native_name.h"
#include "smf_file.h"
#include "synth_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <optional>
#include <sndfile.h>

namespace {

// Volume shared by all players: the low 16 bits are the left gain and the high 16 bits the right,
// each over 65535, so all bits set means full volume on both sides.
std::atomic<quint32> g_volume{0xFFFFFFFFu};

// Plays the events of an SMF into a synthesizer in step with the frames rendered.
class SmfSequencer {
  public:
    SmfSequencer(std::shared_ptr<const SmfFile> smf, SynthHost *synth, int sampleRate)
        : smf_(std::move(smf)), synth_(synth), rate_(sampleRate) {}

    // Starts at ms: the synthesizer is reset and every event before that time except the
    // notes is played at once, so programs, controllers and bends are as they would be.
    void start(double ms) {
        // frames_ counts frames rendered since this start, so the song time is startMs_ plus
        // frames_ converted at rate_.
        startMs_ = ms;
        frames_ = 0;
        synth_->allSoundOff();
        synth_->reset();
        cursor_.emplace(*smf_);
        // Events are skipped up to ms on the song's tempo map. Note off, note on and polyphonic
        // aftertouch (high nibble 0x80, 0x90, 0xA0) are dropped, so no note starts part-way
        // through.
        for (; !cursor_->atEnd() && smf_->tickToMs(cursor_->peek().tick) < ms; cursor_->advance()) {
            const SmfEvent &e = cursor_->peek();
            const uint8_t kind = e.status & 0xF0;
            if (kind == 0x80 || kind == 0x90 || kind == 0xA0)
                continue;
            dispatch(e);
        }
    }

    // Renders frames frames; false once the song and a short release tail are over.
    bool render(float *out, int frames) {
        // Events are dispatched between 64-frame blocks, so an event sounds at most 63 frames
        // late; at 48000 frames a second that is about 1.3 ms.
        constexpr int Step = 64;
        SmfFile::Cursor &c = *cursor_;
        for (int done = 0; done < frames; done += Step) {
            const int n = std::min(Step, frames - done);
            const double nowMs = startMs_ + double(frames_) * 1000.0 / rate_;
            for (; !c.atEnd() && smf_->tickToMs(c.peek().tick) <= nowMs; c.advance())
                dispatch(c.peek());
            // The output is interleaved stereo, so the block at frame done starts at float index 2
            // * done.
            synth_->render(out + 2 * done, n);
            frames_ += n;
        }
        const double nowMs = startMs_ + double(frames_) * 1000.0 / rate_;
        // Rendering goes on 1.5 s past the song's length, after the last event, so released notes
        // can ring out.
        return !c.atEnd() || nowMs < smf_->lengthMs() + 1500.0;
    }

  private:
    void dispatch(const SmfEvent &e) {
        // Meta events (0xFF) never reach the synthesizer, 0xF0 system exclusive goes with its
        // data, and 0xF7 events are dropped.
        if (e.status == 0xFF)
            return;
        if (e.status == 0xF0) {
            synth_->systemExclusive(e.data.constData(), int(e.data.size()));
            return;
        }
        if (e.status == 0xF7)
            return;
        synth_->channelMessage(e.status, e.data1, e.data2);
    }

    std::shared_ptr<const SmfFile> smf_;
    SynthHost *synth_;
    int rate_;
    double startMs_ = 0;
    int64_t frames_ = 0;
    // Where playback stands in the song; made by start().
    std::optional<SmfFile::Cursor> cursor_;
};

// Streams a sound file from a position, converted to stereo at the output rate.
class WaveStream {
  public:
    WaveStream(const QString &path, double startMs, int outRate) : outRate_(outRate) {
        SF_INFO info{};
        // A file that fails to open leaves file_ null, and render then reports the end at once.
        file_ = sf_open(NativeName::encode(path).constData(), SFM_READ, &info);
        if (!file_)
            return;
        channels_ = info.channels;
        inRate_ = info.samplerate;
        // The start is converted to input frames. A seek past the end is limited to the frame
        // count, so playback from there ends at the first read.
        const sf_count_t startFrame = sf_count_t(startMs * inRate_ / 1000.0);
        if (startFrame > 0)
            sf_seek(file_, std::min(startFrame, info.frames), SEEK_SET);
    }
    ~WaveStream() {
        if (file_)
            sf_close(file_);
    }

    bool render(float *out, int frames) {
        if (!file_)
            return false;
        // step is input frames per output frame: a 22050 Hz file played at 44100 advances pos_ by
        // 0.5, so each input frame feeds two output frames.
        const double step = double(inRate_) / outRate_;
        for (int i = 0; i < frames; ++i) {
            // Linear interpolation between the two input frames around the output frame.
            while (pos_ >= 1.0) {
                // pos_ starts at 1.0, so the first call loads a frame while prev_ still holds
                // zeros, and the first sample is silence. Running out counts as data still flowing
                // if any frame of this call was written.
                if (!advance())
                    return i > 0;
                pos_ -= 1.0;
            }
            // Samples are added into out rather than assigned.
            out[2 * i] += float(prev_[0] + (cur_[0] - prev_[0]) * pos_);
            out[2 * i + 1] += float(prev_[1] + (cur_[1] - prev_[1]) * pos_);
            pos_ += step;
        }
        return true;
    }

  private:
    bool advance() {
        if (bufPos_ >= bufFrames_) {
            // Reads 1024 frames at a time; with more than two channels only the first two are
            // used, and mono is copied to both sides.
            buf_.resize(size_t(1024 * channels_));
            bufFrames_ = int(sf_readf_float(file_, buf_.data(), 1024));
            bufPos_ = 0;
            if (bufFrames_ <= 0)
                return false;
        }
        prev_[0] = cur_[0];
        prev_[1] = cur_[1];
        const float *f = buf_.data() + size_t(bufPos_ * channels_);
        cur_[0] = f[0];
        cur_[1] = channels_ > 1 ? f[1] : f[0];
        ++bufPos_;
        return true;
    }

    SNDFILE *file_ = nullptr;
    int channels_ = 1;
    int inRate_ = 44100;
    int outRate_;
    std::vector<float> buf_;
    int bufFrames_ = 0;
    int bufPos_ = 0;
    double pos_ = 1.0;
    double prev_[2] = {0, 0};
    double cur_[2] = {0, 0};
};

// Maps an error code to its message and appends the detail in parentheses; an unknown code gives
// only the detail part, or an empty string without one.
QString errorText(int code, const QString &detail = QString()) {
    QString t;
    switch (code) {
    case MediaPlayer::ErrNotOpen:
        t = QString::fromUtf8("デバイスが開かれていません。");
        break;
    case MediaPlayer::ErrFileNotFound:
        t = QString::fromUtf8("指定されたファイルが見つかりません。パス名とファイル名を確認してください。");
        break;
    case MediaPlayer::ErrInvalidFile:
        t = QString::fromUtf8("ファイルを再生できません。ファイルが壊れているか、形式が正しくありません。");
        break;
    case MediaPlayer::ErrNoFileName:
        t = QString::fromUtf8("ファイル名が指定されていません。");
        break;
    case MediaPlayer::ErrSoundFont:
        t = QString::fromUtf8("音色データ(サウンドフォント)を読み込めません。");
        break;
    case MediaPlayer::ErrOutput:
        t = QString::fromUtf8("オーディオ出力を開けません。");
        break;
    default:
        break;
    }
    if (!detail.isEmpty())
        t += QStringLiteral(" (") + detail + u')';
    return t;
}

} // namespace

class MediaPlayerPrivate {
  public:
    enum State { Closed, Stopped, Playing, Paused };

    explicit MediaPlayerPrivate(AudioDevice *device)
        : deviceGiven(device != nullptr),
          output(device ? std::make_unique<AudioOutput>(*device) : std::make_unique<AudioOutput>()) {}

    QString fileName;
    State state = Closed;
    bool midi = false;
    QString openedPath;
    qint64 lengthMs = 0;
    double baseMs = 0;   // position when the clock last started or stopped
    QElapsedTimer clock; // runs while playing
    int error = 0;
    QString errorMessage;
    std::shared_ptr<const SmfFile> smf;
    std::unique_ptr<SynthHost> synth;
    QString synthFont;
    const bool deviceGiven; // plays into a device handed in, never silently
    std::unique_ptr<AudioOutput> output;
    bool loading = false; // a big SMF is being read while the event queue is served
    bool closedWhileLoading = false;

    // Whether playback runs the clock alone, with no sound rendered.
    bool silent() const { return !deviceGiven && MediaPlayer::silentOutput(); }

    void setError(int code, const QString &detail = QString()) {
        error = code;
        errorMessage = errorText(code, detail);
    }
    void clearError() {
        error = 0;
        errorMessage.clear();
    }

    // The clock, with the end of the medium applied: a player that has reached the end
    // is stopped there.
    double currentMs() {
        // The order of the checks matters. A player that is not playing returns the frozen
        // position; a failed output stops with an error; passing the length stops at the end. For
        // example, baseMs 1000 with 2500 ms elapsed and a length of 3000 gives Stopped at 3000.
        if (state != Playing)
            return baseMs;
        if (output->failed()) {
            // The sound device went away while playing: stop where the clock stands and
            // leave the reason for the next look at error().
            baseMs = std::min(double(lengthMs), baseMs + double(clock.nsecsElapsed()) / 1e6);
            state = Stopped;
            output->stop();
            setError(MediaPlayer::ErrOutput);
            return baseMs;
        }
        const double p = baseMs + double(clock.nsecsElapsed()) / 1e6;
        if (p >= double(lengthMs)) {
            state = Stopped;
            baseMs = double(lengthMs);
            return baseMs;
        }
        return p;
    }

    void freeze() {
        // The position is taken first, since currentMs may itself move the state to Stopped at the
        // end.
        baseMs = currentMs();
        output->stop();
        if (synth)
            synth->allSoundOff();
    }

    bool startRunning() {
        // Starting at or past the end stops at once and still reports success.
        if (baseMs >= double(lengthMs)) {
            // Playing at the end ends at once, as a device does.
            baseMs = double(lengthMs);
            state = Stopped;
            return true;
        }
        if (!silent()) {
            QString why;
            bool ok = false;
            if (midi) {
                // Each start builds a new sequencer or stream from baseMs; the shared_ptr captured
                // in the callback keeps it alive for as long as the callback is held.
                auto seq = std::make_shared<SmfSequencer>(smf, synth.get(), AudioOutput::SampleRate);
                seq->start(baseMs);
                ok = output->start([seq](float *out, int frames) { return seq->render(out, frames); }, &why);
            } else {
                auto wave = std::make_shared<WaveStream>(openedPath, baseMs, AudioOutput::SampleRate);
                ok =
                    output->start([wave](float *out, int frames) { return wave->render(out, frames); }, &why);
            }
            if (!ok) {
                setError(MediaPlayer::ErrOutput, why);
                return false;
            }
        }
        // The clock starts only after the output did, so on failure the state and baseMs stay as
        // they were.
        clock.start();
        state = Playing;
        return true;
    }
};

MediaPlayer::MediaPlayer(QObject *parent)
    : QObject(parent), d(std::make_unique<MediaPlayerPrivate>(nullptr)) {}

MediaPlayer::MediaPlayer(AudioDevice &device, QObject *parent)
    : QObject(parent), d(std::make_unique<MediaPlayerPrivate>(&device)) {}

// Closing stops the output while the private data still exists.
MediaPlayer::~MediaPlayer() { close(); }

void MediaPlayer::setFileName(const QString &fileName) { d->fileName = fileName; }

QString MediaPlayer::fileName() const { return d->fileName; }

namespace {

// Files up to this size are read at once; a bigger one is read on a worker thread.
constexpr qint64 kReadAsideAbove = 8LL << 20;

// Reads an SMF. While a big one is read on a worker thread, the calling (window) thread keeps
// serving window-system and posted events, so its windows repaint; user input and timers wait
// until the file is read, so nothing the user or a timer starts meanwhile meets a half-opened
// player.
bool loadSmf(SmfFile &smf, const QString &path, qint64 size, QString *why) {
    QCoreApplication *app = QCoreApplication::instance();
    // Small files are read in place, and so is any file when there is no application or the call
    // is off the application thread; the event pump below runs only on that thread.
    if (size <= kReadAsideAbove || !app || QThread::currentThread() != app->thread())
        return smf.load(path, why);
    QString workerWhy;
    // The worker captures smf, path and workerWhy by reference; they outlive it because the loop
    // below waits until the read is done.
    std::future<bool> read = std::async(std::launch::async, [&] { return smf.load(path, &workerWhy); });
    do {
        // With user input and timers excluded, only window-system and other posted events run,
        // pumped every 15 ms until the read ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    } while (read.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready);
    const bool ok = read.get();
    if (why)
        *why = workerWhy;
    return ok;
}

} // namespace

bool MediaPlayer::open() {
    // loading is true only around the read, while pumped events may call back into this player.
    if (d->loading) {
        // Reached from an event served while a big file is read.
        d->setError(ErrNotOpen, QStringLiteral("another file is still being read"));
        return false;
    }
    // Any open medium is closed first, so a failed open leaves the player Closed.
    close();
    d->clearError();
    const QString path = d->fileName;
    if (path.isEmpty()) {
        d->setError(ErrNoFileName);
        return false;
    }
    QFile f;
    if (!NativeName::isFile(path) || !NativeName::openForReading(f, path)) {
        d->setError(ErrFileNotFound, path);
        return false;
    }
    const QByteArray head = f.read(4);
    // The first four bytes decide the kind: MThd marks a MIDI file, and everything else goes to
    // libsndfile. The size decides whether loadSmf reads on a worker thread.
    const qint64 size = f.size();
    if (f.error() != QFileDevice::NoError) {
        // It opens but cannot be read: a read error, not a file of some other kind.
        d->setError(ErrFileNotFound, f.errorString());
        return false;
    }
    f.close();

    if (head == "MThd") {
        auto smf = std::make_shared<SmfFile>();
        QString why;
        d->loading = true;
        d->closedWhileLoading = false;
        const bool loaded = loadSmf(*smf, path, size, &why);
        d->loading = false;
        // A close made from an event pumped during the read wins, and the file just read is
        // dropped.
        if (d->closedWhileLoading) {
            d->setError(ErrNotOpen, QStringLiteral("closed while the file was read"));
            return false;
        }
        if (!loaded) {
            d->setError(ErrInvalidFile, why);
            return false;
        }
        if (!d->silent()) {
            const QString font = soundFont();
            // The synthesizer is built anew only when there is none yet or the font path changed.
            if (!d->synth || d->synthFont != font) {
                d->synth = std::make_unique<SynthHost>(font, AudioOutput::SampleRate);
                d->synthFont = font;
            }
            if (!d->synth->ok()) {
                d->setError(ErrSoundFont, d->synth->errorText());
                d->synth.reset();
                return false;
            }
        }
        d->smf = smf;
        d->midi = true;
        // The length is rounded to whole milliseconds.
        d->lengthMs = qint64(std::llround(smf->lengthMs()));
    } else {
        SF_INFO info{};
        SNDFILE *sf = sf_open(NativeName::encode(path).constData(), SFM_READ, &info);
        if (!sf) {
            // sf_strerror with no file gives the error of the last failed open.
            d->setError(ErrInvalidFile, QString::fromLocal8Bit(sf_strerror(nullptr)));
            return false;
        }
        sf_close(sf);
        if (info.samplerate <= 0 || info.channels <= 0) {
            d->setError(ErrInvalidFile);
            return false;
        }
        d->midi = false;
        d->smf.reset();
        // For example, 441000 frames at 44100 Hz give 10000 ms.
        d->lengthMs = qint64(std::llround(double(info.frames) * 1000.0 / info.samplerate));
    }
    d->openedPath = path;
    d->state = MediaPlayerPrivate::Stopped;
    d->baseMs = 0;
    return true;
}

bool MediaPlayer::play() {
    if (d->state == MediaPlayerPrivate::Closed) {
        d->setError(ErrNotOpen);
        return false;
    }
    d->clearError();
    // Called for its effect: a player that has reached the end becomes Stopped at the end, and
    // play then stops again at once rather than rewinding.
    d->currentMs();
    if (d->state == MediaPlayerPrivate::Playing)
        return true;
    // Any running stream is stopped before a new one is built at baseMs.
    d->output->stop();
    return d->startRunning();
}

bool MediaPlayer::pause() {
    // pause toggles: a playing player pauses and a paused one resumes, while a stopped or closed
    // player is left as it is and true is returned.
    d->currentMs();
    if (d->state == MediaPlayerPrivate::Playing)
        return pauseOnly();
    if (d->state == MediaPlayerPrivate::Paused)
        return resume();
    d->clearError();
    return true;
}

bool MediaPlayer::pauseOnly() {
    if (d->state == MediaPlayerPrivate::Closed) {
        d->setError(ErrNotOpen);
        return false;
    }
    d->clearError();
    d->currentMs();
    // Not playing, including having just run past the end, is not an error.
    if (d->state != MediaPlayerPrivate::Playing)
        return true;
    d->freeze();
    d->state = MediaPlayerPrivate::Paused;
    return true;
}

bool MediaPlayer::resume() {
    if (d->state == MediaPlayerPrivate::Closed) {
        d->setError(ErrNotOpen);
        return false;
    }
    d->clearError();
    // Only Paused resumes; Stopped and Playing return true with no change.
    if (d->state != MediaPlayerPrivate::Paused)
        return true;
    return d->startRunning();
}

bool MediaPlayer::stop() {
    if (d->state == MediaPlayerPrivate::Closed) {
        d->setError(ErrNotOpen);
        return false;
    }
    d->clearError();
    // stop keeps the position rather than rewinding.
    d->freeze();
    d->state = MediaPlayerPrivate::Stopped;
    return true;
}

bool MediaPlayer::setPosition(qint64 ms) {
    if (d->state == MediaPlayerPrivate::Closed) {
        d->setError(ErrNotOpen);
        return false;
    }
    d->clearError();
    d->currentMs();
    const bool wasPlaying = d->state == MediaPlayerPrivate::Playing;
    d->freeze();
    // The target is clamped to 0..length, so -5 becomes 0, and a seek to or past the end while
    // playing stops there through startRunning.
    d->baseMs = double(qBound<qint64>(0, ms, d->lengthMs));
    if (wasPlaying)
        return d->startRunning();
    return true;
}

void MediaPlayer::close() {
    // Marks an open in progress, so that open discards its result when the read finishes.
    if (d->loading)
        d->closedWhileLoading = true;
    d->output->stop();
    if (d->synth)
        d->synth->allSoundOff();
    d->state = MediaPlayerPrivate::Closed;
    // The synthesizer itself is kept for the next open to reuse.
    d->smf.reset();
    d->midi = false;
    d->openedPath.clear();
    d->lengthMs = 0;
    d->baseMs = 0;
}

bool MediaPlayer::isOpen() const { return d->state != MediaPlayerPrivate::Closed; }

qint64 MediaPlayer::length() const { return d->lengthMs; }

qint64 MediaPlayer::position() const {
    if (d->state == MediaPlayerPrivate::Closed)
        return 0;
    // Asking the position can change the state, since currentMs stops a player that has passed the
    // end.
    return qint64(d->currentMs());
}

MediaPlayer::Mode MediaPlayer::mode() const {
    d->currentMs();
    switch (d->state) {
    case MediaPlayerPrivate::Closed:
        return NotReady;
    case MediaPlayerPrivate::Stopped:
        return Stopped;
    case MediaPlayerPrivate::Playing:
        return Playing;
    case MediaPlayerPrivate::Paused:
        return Paused;
    }
    return NotReady;
}

int MediaPlayer::error() const { return d->error; }

QString MediaPlayer::errorMessage() const { return d->errorMessage; }

bool MediaPlayer::isMidi() const { return d->state != MediaPlayerPrivate::Closed && d->midi; }

bool MediaPlayer::silentOutput() { return !AudioOutput::available(); }

QString MediaPlayer::soundFont() {
    // An environment variable overrides the search; otherwise the first existing file among fixed
    // paths is used, or an empty path when none exists.
    const QString env = qEnvironmentVariable("VEXMORA_SOUNDFONT");
    if (!env.isEmpty())
        return env;
    static const char *const candidates[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                             "/usr/share/sounds/sf2/default-GM.sf2",
                                             "/usr/share/soundfonts/default.sf2"};
    for (const char *c : candidates) {
        if (QFileInfo(QString::fromLatin1(c)).isFile())
            return QString::fromLatin1(c);
    }
    return QString();
}

quint32 MediaPlayer::waveOutVolume() { return g_volume.load(); }

void MediaPlayer::setWaveOutVolume(quint32 volume) {
    g_volume = volume;
    // For example, 0x8000FFFF gives a left gain of 1.0 and a right gain of about 0.5.
    AudioOutput::setGain(float(volume & 0xFFFF) / 65535.0f, float(volume >> 16) / 65535.0f);
}
