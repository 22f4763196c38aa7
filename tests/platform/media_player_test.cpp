#include "audio_output.h"
#include "media_player.h"
#include "recording_audio_device.h"
#include "smf_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <thread>

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

// A mono 22050 Hz sine of the given length.
QString writeWave(const QTemporaryDir &dir, const QString &name, int ms) {
    const QString path = dir.filePath(name);
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    const int frames = 22050 * ms / 1000;
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = 0.3f * std::sin(2 * M_PI * 440 * i / 22050.0);
    sf_writef_float(f, s.data(), frames);
    sf_close(f);
    return path;
}

// Waits until the player leaves Playing, at most limitMs.
bool waitForEnd(MediaPlayer &p, int limitMs) {
    for (int waited = 0; waited < limitMs; waited += 10) {
        if (p.mode() != MediaPlayer::Playing)
            return true;
        sleepMs(10);
    }
    return false;
}

class MediaPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(MediaPlayer::silentOutput()) << "tests run with VEXMORA_AUDIO=none"; }
    QTemporaryDir dir;
};

} // namespace

TEST_F(MediaPlayerTest, PlaysAMidiFileThroughPauseSeekAndTheEnd) {
    MediaPlayer p;
    EXPECT_EQ(p.mode(), MediaPlayer::NotReady);
    p.setFileName(writeFile(dir, QStringLiteral("song.mid"), fixture::twoTempoSong()));
    ASSERT_TRUE(p.open()) << p.errorMessage().toStdString();
    EXPECT_TRUE(p.isMidi());
    EXPECT_EQ(p.length(), 1000); // known as soon as open returns, tempo changes included
    EXPECT_EQ(p.mode(), MediaPlayer::Stopped);
    EXPECT_EQ(p.position(), 0);

    ASSERT_TRUE(p.play());
    EXPECT_EQ(p.mode(), MediaPlayer::Playing);
    sleepMs(120);
    const qint64 early = p.position();
    EXPECT_GT(early, 50);

    ASSERT_TRUE(p.pause()); // toggle: pauses
    EXPECT_EQ(p.mode(), MediaPlayer::Paused);
    const qint64 held = p.position();
    sleepMs(60);
    EXPECT_EQ(p.position(), held); // the clock stands still while paused

    ASSERT_TRUE(p.setPosition(850)); // a seek keeps the mode
    EXPECT_EQ(p.mode(), MediaPlayer::Paused);
    EXPECT_EQ(p.position(), 850);
    ASSERT_TRUE(p.pause()); // toggle: resumes
    EXPECT_EQ(p.mode(), MediaPlayer::Playing);
    EXPECT_GE(p.position(), 850);

    ASSERT_TRUE(waitForEnd(p, 3000));
    EXPECT_EQ(p.mode(), MediaPlayer::Stopped); // not playing after the natural end
    EXPECT_EQ(p.position(), 1000);

    // Playing again from the start, then stop keeps the position.
    ASSERT_TRUE(p.setPosition(0));
    ASSERT_TRUE(p.play());
    sleepMs(80);
    ASSERT_TRUE(p.stop());
    const qint64 stoppedAt = p.position();
    EXPECT_GT(stoppedAt, 0);
    EXPECT_EQ(p.mode(), MediaPlayer::Stopped);
    sleepMs(40);
    EXPECT_EQ(p.position(), stoppedAt);

    p.close();
    p.close(); // safe twice
    EXPECT_EQ(p.mode(), MediaPlayer::NotReady);
    EXPECT_EQ(p.length(), 0);
}

TEST_F(MediaPlayerTest, PauseOnlyAndResumeActOnlyInTheirModes) {
    MediaPlayer p;
    p.setFileName(writeFile(dir, QStringLiteral("song.mid"), fixture::twoTempoSong()));
    ASSERT_TRUE(p.open());
    EXPECT_TRUE(p.pauseOnly()); // stopped: nothing happens
    EXPECT_EQ(p.mode(), MediaPlayer::Stopped);
    EXPECT_TRUE(p.resume());
    EXPECT_EQ(p.mode(), MediaPlayer::Stopped);
    EXPECT_TRUE(p.pause()); // toggle on a stopped device: nothing
    EXPECT_EQ(p.mode(), MediaPlayer::Stopped);
    ASSERT_TRUE(p.play());
    ASSERT_TRUE(p.pauseOnly());
    ASSERT_TRUE(p.pauseOnly());
    EXPECT_EQ(p.mode(), MediaPlayer::Paused);
    ASSERT_TRUE(p.resume());
    EXPECT_EQ(p.mode(), MediaPlayer::Playing);
    // Seeking while playing goes on playing from there.
    ASSERT_TRUE(p.setPosition(990));
    EXPECT_EQ(p.mode(), MediaPlayer::Playing);
    ASSERT_TRUE(waitForEnd(p, 2000));
    // Seeks are clamped to the medium.
    ASSERT_TRUE(p.setPosition(5000));
    EXPECT_EQ(p.position(), 1000);
    ASSERT_TRUE(p.setPosition(-5));
    EXPECT_EQ(p.position(), 0);
}

TEST_F(MediaPlayerTest, PlaysAWaveFile) {
    MediaPlayer p;
    p.setFileName(writeWave(dir, QStringLiteral("tone.wav"), 400));
    ASSERT_TRUE(p.open()) << p.errorMessage().toStdString();
    EXPECT_FALSE(p.isMidi());
    EXPECT_EQ(p.length(), 400);
    ASSERT_TRUE(p.play());
    sleepMs(100);
    EXPECT_GT(p.position(), 30);
    ASSERT_TRUE(p.setPosition(300));
    ASSERT_TRUE(waitForEnd(p, 2000));
    EXPECT_EQ(p.position(), 400);
}

TEST_F(MediaPlayerTest, BadFilesFailWithANumberAndAText) {
    struct Case {
        const char *what;
        QString path;
        int error;
    };
    QByteArray cut = fixture::twoTempoSong();
    cut.chop(5);
    const Case cases[] = {
        {"no name", QString(), MediaPlayer::ErrNoFileName},
        {"missing", dir.filePath(QStringLiteral("absent.mid")), MediaPlayer::ErrFileNotFound},
        {"a folder", dir.path(), MediaPlayer::ErrFileNotFound},
        {"opens but cannot be read", QStringLiteral("/proc/self/mem"), MediaPlayer::ErrFileNotFound},
        {"text", writeFile(dir, QStringLiteral("notes.txt"), "not music\r\n"), MediaPlayer::ErrInvalidFile},
        {"empty", writeFile(dir, QStringLiteral("empty.mid"), QByteArray()), MediaPlayer::ErrInvalidFile},
        {"cut SMF", writeFile(dir, QStringLiteral("cut.mid"), cut), MediaPlayer::ErrInvalidFile},
        {"wave header only", writeFile(dir, QStringLiteral("bad.wav"), QByteArray("RIFF\x04\0\0\0WAVE", 12)),
         MediaPlayer::ErrInvalidFile},
    };
    for (const Case &c : cases) {
        MediaPlayer p;
        p.setFileName(c.path);
        EXPECT_FALSE(p.open()) << c.what;
        EXPECT_EQ(p.error(), c.error) << c.what;
        EXPECT_FALSE(p.errorMessage().isEmpty()) << c.what;
        EXPECT_EQ(p.mode(), MediaPlayer::NotReady) << c.what;
        EXPECT_FALSE(p.play()) << c.what;
        EXPECT_EQ(p.error(), int(MediaPlayer::ErrNotOpen)) << c.what;
    }

    // A failed open closes what was open before, as the device would.
    MediaPlayer p;
    p.setFileName(writeFile(dir, QStringLiteral("ok.mid"), fixture::twoTempoSong()));
    ASSERT_TRUE(p.open());
    p.setFileName(dir.filePath(QStringLiteral("absent.mid")));
    EXPECT_FALSE(p.open());
    EXPECT_FALSE(p.isOpen());
    // A good open clears the error.
    p.setFileName(dir.filePath(QStringLiteral("ok.mid")));
    ASSERT_TRUE(p.open());
    EXPECT_EQ(p.error(), 0);
    EXPECT_TRUE(p.errorMessage().isEmpty());
}

// A big file is read while the window's thread keeps serving its queue (repaints, queued calls);
// timers wait, and anything served meanwhile that opens or closes the player is answered
// without harm. A small file is read at once, with nothing served.
TEST_F(MediaPlayerTest, ABigFileIsReadWhileTheQueueIsServed) {
    QByteArray body;
    const QByteArray note("\x01\x90\x3C\x40", 4);
    body.reserve(12 << 20);
    while (body.size() < (12 << 20))
        body += note;
    body += QByteArray("\x00\xFF\x2F\x00", 4);
    const QString big =
        writeFile(dir, QStringLiteral("big.mid"),
                  fixture::header(0, 1, 480) + "MTrk" + fixture::be32(quint32(body.size())) + body);
    const QString small = writeFile(dir, QStringLiteral("small.mid"), fixture::twoTempoSong());

    MediaPlayer p;
    bool served = false;
    bool reopened = true;
    int reopenError = 0;
    int timerTicks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++timerTicks; });
    const auto openServing = [&](const QString &path, std::function<void()> whileServed) {
        served = false;
        timerTicks = 0;
        QMetaObject::invokeMethod(
            qApp,
            [&, whileServed] {
                served = true;
                whileServed();
            },
            Qt::QueuedConnection);
        timer.start();
        p.setFileName(path);
        const bool ok = p.open();
        timer.stop();
        QCoreApplication::processEvents(); // what was not served during the open
        return ok;
    };

    ASSERT_TRUE(openServing(big, [&] {
        reopened = p.open();
        reopenError = p.error();
    }));
    EXPECT_FALSE(reopened) << "an open reached while reading is refused";
    EXPECT_EQ(reopenError, int(MediaPlayer::ErrNotOpen));
    EXPECT_EQ(timerTicks, 0) << "timers wait until the file is read";
    EXPECT_TRUE(p.isOpen());
    EXPECT_EQ(p.length(), qint64(std::llround((body.size() / 4 - 1) * 500.0 / 480))); // a tick per note

    EXPECT_FALSE(openServing(big, [&] { p.close(); }));
    EXPECT_EQ(p.error(), int(MediaPlayer::ErrNotOpen));
    EXPECT_FALSE(p.isOpen()) << "a close reached while reading wins";
    EXPECT_TRUE(served);

    ASSERT_TRUE(openServing(small, [] {}));
    ASSERT_TRUE(served); // by the processEvents after the open
    served = false;
    QMetaObject::invokeMethod(
        qApp, [&] { served = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(p.open());
    EXPECT_FALSE(served) << "a small file is read at once";
    QCoreApplication::processEvents();
}

TEST(MediaPlayerRender, FluidSynthRendersASongThatIsNotSilent) {
    if (MediaPlayer::soundFont().isEmpty())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    QTemporaryDir dir;
    RecordingAudioDevice device;
    MediaPlayer p(device);
    p.setFileName(writeFile(dir, QStringLiteral("song.mid"), fixture::twoTempoSong()));
    ASSERT_TRUE(p.open()) << p.errorMessage().toStdString();
    ASSERT_TRUE(p.play()) << p.errorMessage().toStdString();
    const std::vector<float> pcm = device.samplesWhenClosed(20000);
    p.close();
    // The whole song of a second, then no more than the short release tail.
    const double seconds = double(pcm.size() / 2) / AudioOutput::SampleRate;
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 3.0);
    // The notes sound while the song plays (its first 800 ms).
    const size_t during = std::min(pcm.size(), size_t(2 * AudioOutput::SampleRate * 800 / 1000));
    double energy = 0;
    for (size_t i = 0; i < during; ++i)
        energy += double(pcm[i]) * pcm[i];
    EXPECT_GT(std::sqrt(energy / double(std::max<size_t>(during, 1))), 0.001);

    // A damaged file does not open, and says why.
    QByteArray cut = fixture::twoTempoSong();
    cut.chop(5);
    p.setFileName(writeFile(dir, QStringLiteral("cut.mid"), cut));
    EXPECT_FALSE(p.open());
    EXPECT_EQ(p.error(), MediaPlayer::ErrInvalidFile);
    EXPECT_FALSE(p.errorMessage().isEmpty());
}

// The volume word scales what the player sends to the sound output, the left channel by its low
// half and the right by its high half, for a rendered song and for a wave file alike.
TEST(MediaPlayerVolume, ScalesEachChannelOfWhatIsPlayed) {
    const quint32 before = MediaPlayer::waveOutVolume();
    struct Restore {
        quint32 volume;
        ~Restore() { MediaPlayer::setWaveOutVolume(volume); }
    } restore{before};
    MediaPlayer::setWaveOutVolume(0x8000FFFFu);
    EXPECT_EQ(MediaPlayer::waveOutVolume(), 0x8000FFFFu);

    // Plays a file to its end into a recording output; the root mean square of each channel.
    const auto levels = [](const QString &path) -> std::pair<double, double> {
        RecordingAudioDevice device;
        MediaPlayer p(device);
        p.setFileName(path);
        EXPECT_TRUE(p.open()) << p.errorMessage().toStdString();
        EXPECT_TRUE(p.play()) << p.errorMessage().toStdString();
        const std::vector<float> samples = device.samplesWhenClosed(20000);
        p.close();
        double left = 0, right = 0;
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            left += double(samples[i]) * samples[i];
            right += double(samples[i + 1]) * samples[i + 1];
        }
        const double frames = std::max<double>(1, double(samples.size() / 2));
        return {std::sqrt(left / frames), std::sqrt(right / frames)};
    };

    QTemporaryDir dir;
    std::vector<std::pair<const char *, QString>> files = {
        {"wave", writeWave(dir, QStringLiteral("tone.wav"), 300)}};
    if (!MediaPlayer::soundFont().isEmpty())
        files.emplace_back("song", writeFile(dir, QStringLiteral("song.mid"), fixture::twoTempoSong()));
    for (const auto &[kind, path] : files) {
        SCOPED_TRACE(kind);
        MediaPlayer::setWaveOutVolume(0xFFFFFFFFu);
        const auto [fullLeft, fullRight] = levels(path);
        ASSERT_GT(fullLeft, 0.01);
        ASSERT_GT(fullRight, 0.01);

        MediaPlayer::setWaveOutVolume(0x4000FFFFu); // left full, right a quarter
        const auto [left, right] = levels(path);
        EXPECT_NEAR(left / fullLeft, 1.0, 0.01);
        EXPECT_NEAR(right / fullRight, 0x4000 / 65535.0, 0.01);

        MediaPlayer::setWaveOutVolume(0xFFFF0000u); // left off, right full
        const auto [offLeft, onRight] = levels(path);
        EXPECT_EQ(offLeft, 0.0);
        EXPECT_NEAR(onRight / fullRight, 1.0, 0.01);
    }
}

// The audible path (render thread, synthesizer, sequencer, wave stream) on ALSA's null
// device, which takes the sound without a sound card.
TEST(MediaPlayerAudible, RunsTheSameTransportThroughARealOutput) {
    qputenv("VEXMORA_AUDIO", "");
    qputenv("VEXMORA_AUDIO_DEVICE", "null");
    struct Restore {
        ~Restore() {
            qunsetenv("VEXMORA_AUDIO_DEVICE");
            qputenv("VEXMORA_AUDIO", "none");
        }
    } restore;
    if (MediaPlayer::soundFont().isEmpty())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    ASSERT_TRUE(AudioOutput::available()) << "ALSA's null device should always open";
    QTemporaryDir dir;
    MediaPlayer p;
    p.setFileName(writeFile(dir, QStringLiteral("song.mid"), fixture::twoTempoSong()));
    ASSERT_TRUE(p.open()) << p.errorMessage().toStdString();
    ASSERT_TRUE(p.play()) << p.errorMessage().toStdString();
    sleepMs(60);
    ASSERT_TRUE(p.pause());
    EXPECT_EQ(p.mode(), MediaPlayer::Paused);
    ASSERT_TRUE(p.setPosition(900));
    ASSERT_TRUE(p.resume());
    ASSERT_TRUE(waitForEnd(p, 2000));
    EXPECT_EQ(p.position(), 1000);

    p.setFileName(writeWave(dir, QStringLiteral("tone.wav"), 200));
    ASSERT_TRUE(p.open()) << p.errorMessage().toStdString();
    ASSERT_TRUE(p.play());
    ASSERT_TRUE(waitForEnd(p, 2000));
    p.close();
}
