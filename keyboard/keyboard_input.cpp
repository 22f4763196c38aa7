// The keyboard's MIDI output and note input: the device, the three short
// messages, the mouse on the key buttons and the computer keys.
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimerEvent>

#include "key_map.h"
#include "keyboard_window.h"
#include "prompter.h"

int TForm1::OpenMidiOut(int deviceId) {
  if (!FMidiOut.open(deviceId)) {
    Prompter::message(this, QString::fromUtf8("MIDI出力デバイスをオープンできません."));
    return 0;
  }
  return 1;
}

void TForm1::CloseMidiOut() {
  if (FMidiOut.isOpen()) FMidiOut.close();
}

void TForm1::SendShort(int status, int data1, int data2) {
  FMidiOut.shortMessage(vexkeys::ShortMessage(status, data1, data2));
}

// A data byte carries only 0..127: anything else would read as a status byte,
// so such a note is never sent.
void TForm1::NoteOn(int channel, int note, int velocity) {
  if (channel < 0 || channel > 15 || note < 0 || note > 127 || velocity < 0 || velocity > 127) return;
  SendShort(0x90 + channel, note, velocity);
}

void TForm1::NoteOff(int channel, int note, int velocity) {
  if (channel < 0 || channel > 15 || note < 0 || note > 127 || velocity < 0 || velocity > 127) return;
  SendShort(0x80 + channel, note, velocity);
}

void TForm1::ProgramChange(int channel, int program) {
  if (channel < 0 || channel > 15 || program < 0 || program > 127) return;
  SendShort(0xC0 + channel, program, 0);
}

void TForm1::StartNote(int source, int offset) {
  EndNote(source);
  const int note = vexkeys::NoteNumber(FOctave, FShift, offset);
  if (note < 0) return;
  NoteOn(FChannel, note, FVelocity);
  sounding_[source] = Note{FChannel, note};
}

void TForm1::EndNote(int source) {
  const auto it = sounding_.find(source);
  if (it == sounding_.end()) return;
  // The note that was started ends, whatever the controls say now.
  NoteOff(it->second.channel, it->second.note, FVelocity);
  sounding_.erase(it);
}

void TForm1::ReleaseAllNotes() {
  DropPendingReleases();
  while (!sounding_.empty()) EndNote(sounding_.begin()->first);
  FKeyState.fill(0);
}

void TForm1::ChooseDevice() {
  const QString name = ComboBox1->currentText();
  // Several devices of one name open the first of them, once.
  const int index = ComboBox1->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) return;
  ReleaseAllNotes();
  CloseMidiOut();
  OpenMidiOut(index);
  ProgramChange(FChannel, Edit2->value());
}

void TForm1::ComboBox1Change() {
  ChooseDevice();
  ComboBox1->lineEdit()->setSelection(0, 0);
  Edit5->setFocus();
}

void TForm1::ComboBox1DblClick() { ComboBox1Change(); }

void TForm1::BitBtnMouseDown(int number, Qt::MouseButton button) {
  if (button != Qt::LeftButton || number < 1 || number > vexkeys::kKeyCount) return;
  StartNote(-number, vexkeys::ButtonOffset(number));
}

void TForm1::BitBtnMouseUp(int number, Qt::MouseButton button) {
  if (button != Qt::LeftButton || number < 1 || number > vexkeys::kKeyCount) return;
  EndNote(-number);
  Edit5->setFocus();
}

void TForm1::Edit5KeyDown(int vk) {
  if (vk <= 0 || vk >= int(FKeyState.size())) return;
  // The keyboard's auto-repeat of a held key plays nothing.
  if (FKeyState[vk] == 1) return;
  FKeyState[vk] = 1;
  const vexkeys::KeyMapEntry *row = vexkeys::FindKey(vk);
  if (!row) return;
  StartNote(vk, row->offset);
  if (row->button) BitBtn[row->button]->setFocus();
}

void TForm1::Edit5KeyUp(int vk) {
  if (vk <= 0 || vk >= int(FKeyState.size())) return;
  FKeyState[vk] = 0;
  const vexkeys::KeyMapEntry *row = vexkeys::FindKey(vk);
  if (!row) return;
  EndNote(vk);
  if (row->button) Edit5->setFocus();
}

void TForm1::KeyPressed(int vk, quint64 time) {
  const auto pending = pendingReleases_.find(vk);
  if (pending != pendingReleases_.end()) {
    const quint64 releasedAt = pending->second.time;
    killTimer(pending->second.timerId);
    pendingReleases_.erase(pending);
    // The second half of an auto-repeat pair: the note sounds on.
    if (releasedAt == time) return;
    Edit5KeyUp(vk);
  }
  Edit5KeyDown(vk);
}

void TForm1::KeyReleased(int vk, quint64 time) {
  if (vk <= 0 || vk >= int(FKeyState.size()) || FKeyState[vk] != 1) {
    Edit5KeyUp(vk);
    return;
  }
  const auto pending = pendingReleases_.find(vk);
  if (pending != pendingReleases_.end()) killTimer(pending->second.timerId);
  pendingReleases_[vk] = PendingRelease{time, startTimer(kReleaseSettleMs)};
}

void TForm1::DropPendingReleases() {
  for (const auto &[vk, pending] : pendingReleases_) killTimer(pending.timerId);
  pendingReleases_.clear();
}

void TForm1::timerEvent(QTimerEvent *event) {
  for (auto it = pendingReleases_.begin(); it != pendingReleases_.end(); ++it) {
    if (it->second.timerId != event->timerId()) continue;
    const int vk = it->first;
    killTimer(it->second.timerId);
    pendingReleases_.erase(it);
    Edit5KeyUp(vk);
    return;
  }
  QWidget::timerEvent(event);
}

void TForm1::Edit5Change() { ClearKeyEdit(); }

void TForm1::ClearKeyEdit() {
  if (Edit5->text().isEmpty()) return;
  Edit5->setText(QString());
  Edit5->setModified(false);
}

void TForm1::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Releases that go to another program never reach us: end the notes now.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) ReleaseAllNotes();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  auto *widget = qobject_cast<QWidget *>(watched);
  if (!widget || widget->window() != this || widget == this) return QWidget::eventFilter(watched, event);

  const bool inNumberOrDevice =
      widget == ComboBox1 || widget == ComboBox1->lineEdit() || widget == Edit1 || widget == Edit2 ||
      widget == Edit3 || widget == Edit4 || qobject_cast<QSpinBox *>(widget->parentWidget());

  if (type == QEvent::MouseButtonDblClick && widget == ComboBox1->lineEdit()) {
    ComboBox1DblClick();
    return true;
  }
  // Values change only through the up-down buttons and the drop-down list.
  if (type == QEvent::Wheel && inNumberOrDevice) return true;
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QWidget::eventFilter(watched, event);

  auto *key = static_cast<QKeyEvent *>(event);
  const bool capture = widget == Edit5 || qobject_cast<KeyButton *>(widget);
  const int vk = vexkeys::VirtualKeyFor(key->key(), key->nativeScanCode());
  if (capture) {
    if (!key->isAutoRepeat()) {
      if (type == QEvent::KeyPress)
        KeyPressed(vk, key->timestamp());
      else
        KeyReleased(vk, key->timestamp());
    }
    // Enter typed into the capture field is dropped; other keys pass on.
    if (type == QEvent::KeyPress && widget == Edit5 &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
      return true;
    return false;
  }
  // A key released while another control has the focus still ends its note.
  if (type == QEvent::KeyRelease && !key->isAutoRepeat() && vk > 0 && vk < int(FKeyState.size()) &&
      FKeyState[vk] == 1)
    Edit5KeyUp(vk);
  if (inNumberOrDevice) {
    if (type == QEvent::KeyRelease && (widget == ComboBox1 || widget == ComboBox1->lineEdit())) {
      ComboBox1KeyUp();
      return true;
    }
    // Typed keys are discarded; Tab still moves between controls.
    if (type == QEvent::KeyPress && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
      return true;
  }
  return QWidget::eventFilter(watched, event);
}
