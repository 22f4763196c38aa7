// VexmoraKeyboard's window: 49 keys played with the mouse and the computer
// keyboard, the channel, program, octave, shift, velocity and device controls,
// and the settings kept between runs.
#pragma once

#include <QHash>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <map>

#include "midi_out.h"

class AboutWindow;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QSlider;
class QSpinBox;

// One key of the keyboard; it reports presses of any mouse button to the window.
class KeyButton : public QPushButton {
    Q_OBJECT
  public:
    KeyButton(int number, QWidget *parent);

  signals:
    void mouseDown(int number, Qt::MouseButton button);
    void mouseUp(int number, Qt::MouseButton button);

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    int number_;
};

class KeyboardWindow : public QWidget {
    Q_OBJECT
  public:
    // The device list offers the given MIDI outputs.
    explicit KeyboardWindow(QWidget *parent = nullptr, MidiPorts &ports = MidiPorts::system());
    ~KeyboardWindow() override;

    static const char *settingsKey();

    // Keyboard state.
    MidiPorts &midiPorts;
    MidiOut midiOut;
    int currentChannel = 0;
    int currentVelocity = 127;
    int octaveBase = 48;
    int noteShift = 0;
    std::array<int, 128> channelPrograms{};
    std::array<std::uint16_t, 256> keyState{};

    // Controls; each number field and its up-down buttons are one spin box. The
    // stored sections of the fields keep their layout names ("Edit1".."Edit4",
    // "ComboBox1", "TrackBar1": see initialise() and shutDown()).
    QLabel *channelLabel, *programLabel, *octaveLabel, *shiftLabel, *deviceLabel;
    QSpinBox *channelBox, *programBox, *octaveBox, *shiftBox;
    QComboBox *deviceBox;
    QSlider *velocityBar;
    std::array<KeyButton *, 50> keyButtons{}; // keyButtons[1] .. keyButtons[49]
    QFrame *topRule, *sideRule;
    // textField: a scratch text line with its own edit menu; keyCapture: the
    // field that holds the focus and turns computer keys into notes.
    QLineEdit *textField, *keyCapture;
    QMenu *textMenu, *windowMenu;
    // The action of a command of the window's table by its ident ("cut",
    // "exit"...); nullptr for an unknown ident.
    QAction *commandAction(const QString &id) const;

    // MIDI output.
    int openMidiOut(int deviceId);
    void closeMidiOut();
    void noteOn(int channel, int note, int velocity);
    void noteOff(int channel, int note, int velocity);
    void programChange(int channel, int program);

    // Handlers.
    void deviceChosen();
    void deviceBoxDoubleClicked();
    void keyButtonPressed(int number, Qt::MouseButton button);
    void keyButtonReleased(int number, Qt::MouseButton button);
    void captureKeyDown(int vk);
    void captureKeyUp(int vk);
    void captureTextChanged();
    void clearKeyCapture();
    void initialise();
    void takeControlValues();
    void shutDown();
    void channelChanged();
    void programChanged();
    void octaveChanged();
    void shiftChanged();
    void velocityChanged();
    void deviceBoxKeyUp();
    // Gives the computer keys back to the capture field after a click on a control.
    void keysBackToCapture();
    // The same once a menu or the device list has closed, unless the text line has the focus.
    void keysBackAfterPopup();
    void cutText();
    void copyText();
    void pasteText();
    void deleteText();
    void clearText();
    void showAbout();
    void quit();

    // Sends the note off of every note still sounding and forgets the held keys.
    void releaseAllNotes();
    // How long a key release waits for the press of an auto-repeat pair.
    static constexpr int kReleaseSettleMs = 30;
    // The number of key releases still waiting for that press.
    int pendingReleaseCount() const { return int(pendingReleases_.size()); }
    // The number of notes sounding now (started and not yet released).
    int soundingNoteCount() const { return int(sounding_.size()); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

  private:
    void buildWidgets();
    void buildCommands();
    void chooseDevice();
    // Starts the note of a key (source: a computer key, or minus a key button
    // for the mouse) and remembers it, so its release ends that very note.
    void startNote(int source, int offset);
    void endNote(int source);
    void sendShort(int status, int data1, int data2);
    // X11 reports a held key's auto-repeat as release/press pairs that Qt does
    // not always mark as repeats; both events of a pair carry the same time.
    // A release therefore waits kReleaseSettleMs for such a press before it
    // ends the note.
    void keyPressed(int vk, quint64 time);
    void keyReleased(int vk, quint64 time);
    void dropPendingReleases();

    struct Note {
        int channel;
        int note;
    };
    std::map<int, Note> sounding_;
    struct PendingRelease {
        quint64 time;
        int timerId;
    };
    std::map<int, PendingRelease> pendingReleases_;
    QHash<QString, QAction *> actions_;
    AboutWindow *aboutWindow_ = nullptr;
    bool closedOnce_ = false;
};
