// VexmoraKeyboard's window: 49 keys played with the mouse and the computer
// keyboard, the channel, program, octave, shift, velocity and device controls,
// and the settings kept between runs.
#pragma once

#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <map>

#include "midi_out.h"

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
  int Tag() const { return tag_; }
  int Number() const { return number_; }

 signals:
  void mouseDown(int number, Qt::MouseButton button);
  void mouseUp(int number, Qt::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  int number_;
  int tag_;
};

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget *parent = nullptr);
  ~TForm1() override;

  static const char *SettingsKey();

  // Keyboard state.
  MidiOut FMidiOut;
  int FChannel = 0;
  int FVelocity = 127;
  int FOctave = 48;
  int FShift = 0;
  std::array<int, 128> FPrograms{};
  std::array<std::uint16_t, 256> FKeyState{};

  // Controls, named as on the original form; each number field and its
  // up-down buttons are one spin box.
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
  QSpinBox *Edit1, *Edit2, *Edit3, *Edit4;
  QComboBox *ComboBox1;
  QSlider *TrackBar1;
  std::array<KeyButton *, 50> BitBtn{};  // BitBtn[1] .. BitBtn[49]
  QFrame *Bevel1, *Bevel2;
  QLineEdit *RichEdit1, *Edit5;
  QMenu *PopupMenu1, *PopupMenu2;
  QAction *Cut1, *Copy1, *Paste1, *Delete1, *N2, *Exit1, *About1;

  // MIDI output.
  int OpenMidiOut(int deviceId);
  void CloseMidiOut();
  void NoteOn(int channel, int note, int velocity);
  void NoteOff(int channel, int note, int velocity);
  void ProgramChange(int channel, int program);

  // Handlers.
  void ComboBox1Change();
  void ComboBox1DblClick();
  void BitBtnMouseDown(int number, Qt::MouseButton button);
  void BitBtnMouseUp(int number, Qt::MouseButton button);
  void Edit5KeyDown(int vk);
  void Edit5KeyUp(int vk);
  void Edit5Change();
  void ClearKeyEdit();
  void FormCreate();
  void FormShow();
  void FormClose();
  void Edit1Change();
  void Edit2Change();
  void Edit3Change();
  void Edit4Change();
  void TrackBar1Change();
  void ComboBox1KeyUp();
  void Cut1Click();
  void Copy1Click();
  void Paste1Click();
  void Delete1Click();
  void N2Click();
  void About1Click();
  void Exit1Click();

  // Sends the note off of every note still sounding and forgets the held keys.
  void ReleaseAllNotes();
  // How long a key release waits for the press of an auto-repeat pair.
  static constexpr int kReleaseSettleMs = 30;
  // The number of key releases still waiting for that press.
  int PendingReleases() const { return int(pendingReleases_.size()); }
  // The number of notes sounding now (started and not yet released).
  int SoundingNotes() const { return int(sounding_.size()); }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;
  void timerEvent(QTimerEvent *event) override;

 private:
  void BuildForm();
  void ChooseDevice();
  // Starts the note of a key (source: a computer key, or minus a key button
  // for the mouse) and remembers it, so its release ends that very note.
  void StartNote(int source, int offset);
  void EndNote(int source);
  void SendShort(int status, int data1, int data2);
  // X11 reports a held key's auto-repeat as release/press pairs that Qt does
  // not always mark as repeats; both events of a pair carry the same time.
  // A release therefore waits kReleaseSettleMs for such a press before it
  // ends the note.
  void KeyPressed(int vk, quint64 time);
  void KeyReleased(int vk, quint64 time);
  void DropPendingReleases();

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
  bool closedOnce_ = false;
};

extern TForm1 *Form1;
