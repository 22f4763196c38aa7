#pragma once
// MediaPlayer: the media player control the programs use to play one Standard MIDI File
// or wave file at a time, with the transport and status of a media-control device.
//
// Shape (all calls on the user-interface thread):
//   setFileName(f); open()        synchronous; length() is known when open() returns.
//                                 A file that is missing or not a valid SMF / wave file
//                                 fails: open() returns false, error() and errorMessage()
//                                 say why, and the player is closed.
//   play()                        plays from the current position (no-op when playing).
//   pause()                       toggle: pauses when playing, resumes when paused, else nothing.
//   pauseOnly(), resume()         pause only when playing; resume only when paused.
//   stop()                        stops and keeps the position (mode Stopped).
//   setPosition(ms)               seeks; the mode stays as it was (playing goes on from there).
//   close()                       closes the device; safe to call twice. Mode NotReady.
//   length(), position()          milliseconds.
//   mode()                        the numbers the programs test: Playing 2, Paused 5,
//                                 Stopped 1 (after open, stop, and after a natural end,
//                                 where position() == length()), NotReady 0 when closed.
// Every failing call returns false and sets error()/errorMessage(); a successful call
// clears them.
//
// Output: MIDI files are rendered by FluidSynth with a General MIDI soundfont (see
// soundFont()); wave files are decoded with libsndfile; both go to one audio output.
// Where no audio device can be opened, or when the environment variable
// VEXMORA_AUDIO=none is set (tests set it), the player runs the same clock with a silent
// output: transport, position and end behave exactly the same, and no soundfont is needed.
// The ALSA device used is "default", or the one named by VEXMORA_AUDIO_DEVICE.
//
// Length and the millisecond / tick mapping of MIDI files come from our own SMF reader
// (SmfFile, smf_file.h), tempo map included.
#include <QObject>
#include <QString>
#include <memory>

class MediaPlayerPrivate;
class AudioDevice;

class MediaPlayer : public QObject {
    Q_OBJECT
  public:
    // The mode numbers of a media-control device.
    enum Mode { NotReady = 0, Stopped = 1, Playing = 2, Recording = 3, Seeking = 4, Paused = 5, Open = 6 };

    // Error numbers left in error() (0: no error).
    enum Error {
        NoError = 0,
        ErrNotOpen = 262,      // a transport call while no file is open
        ErrFileNotFound = 275, // the file does not exist or cannot be read
        ErrInvalidFile = 286,  // not a valid Standard MIDI File or wave file
        ErrNoFileName = 293,   // open() with an empty file name
        ErrSoundFont = 320,    // MIDI with an audio device but no usable soundfont
        ErrOutput = 321,       // the audio output failed while playing
    };

    explicit MediaPlayer(QObject *parent = nullptr);
    // Plays into device (which outlives the player) instead of the system's sound output; sound is
    // rendered whatever the environment says about silence.
    explicit MediaPlayer(AudioDevice &device, QObject *parent = nullptr);
    ~MediaPlayer() override;

    // The file the next open() opens. Setting it does not close an open device.
    void setFileName(const QString &fileName);
    QString fileName() const;

    // Opens fileName() (closing a device already open). See the header comment.
    bool open();
    // Plays from the current position; at the end the mode becomes Stopped.
    bool play();
    // Toggle: pauses when playing, resumes when paused, else does nothing (returns true).
    bool pause();
    // Pauses when playing; else does nothing.
    bool pauseOnly();
    // Resumes when paused; else does nothing.
    bool resume();
    // Stops, keeping the position.
    bool stop();
    // Seeks to ms (clamped to 0..length()); the mode is kept.
    bool setPosition(qint64 ms);
    // Closes the device; harmless when nothing is open.
    void close();

    // True between a successful open() and close().
    bool isOpen() const;
    // Length of the opened medium in milliseconds (0 when closed).
    qint64 length() const;
    // Current position in milliseconds (0 when closed).
    qint64 position() const;
    // See Mode.
    Mode mode() const;
    // Number and text of the last error (0 and "" after a successful call).
    int error() const;
    QString errorMessage() const;
    // True when the open file is a MIDI file (false for wave or when closed).
    bool isMidi() const;

    // True when playback goes to the silent clock output (see the header comment).
    static bool silentOutput();
    // The soundfont used for MIDI: the one named by the environment variable
    // VEXMORA_SOUNDFONT, else the first that exists of
    // /usr/share/sounds/sf2/FluidR3_GM.sf2, /usr/share/sounds/sf2/default-GM.sf2,
    // /usr/share/soundfonts/default.sf2; "" when none exists.
    static QString soundFont();

    // Volume of the wave output in the form the programs keep it: left channel in the
    // low 16 bits, right in the high 16 bits, 0xFFFF full. Applies to all playback of
    // this process; the value starts at 0xFFFFFFFF.
    static quint32 waveOutVolume();
    static void setWaveOutVolume(quint32 volume);

  private:
    std::unique_ptr<MediaPlayerPrivate> d;
};
