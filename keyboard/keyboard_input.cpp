// The keyboard's MIDI output and note input: the device, the three short
// messages, the mouse on the key buttons and the computer keys.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QTimerEvent>

#include "key_map.h"
#include "keyboard_window.h"
#include "prompter.h"

int KeyboardWindow::openMidiOut(int deviceId) {
    if (!midiOut.open(deviceId)) {
        Prompter::message(this, QString::fromUtf8("MIDI出力デバイスをオープンできません."));
        return 0;
    }
    return 1;
}

void KeyboardWindow::closeMidiOut() {
    if (midiOut.isOpen())
        midiOut.close();
}

void KeyboardWindow::sendShort(int status, int data1, int data2) {
    midiOut.shortMessage(vexkeys::ShortMessage(status, data1, data2));
}

// A data byte carries only 0..127: anything else would read as a status byte,
// so such a note is never sent.
void KeyboardWindow::noteOn(int channel, int note, int velocity) {
    if (channel < 0 || channel > 15 || note < 0 || note > 127 || velocity < 0 || velocity > 127)
        return;
    sendShort(0x90 + channel, note, velocity);
}

void KeyboardWindow::noteOff(int channel, int note, int velocity) {
    if (channel < 0 || channel > 15 || note < 0 || note > 127 || velocity < 0 || velocity > 127)
        return;
    sendShort(0x80 + channel, note, velocity);
}

void KeyboardWindow::programChange(int channel, int program) {
    if (channel < 0 || channel > 15 || program < 0 || program > 127)
        return;
    sendShort(0xC0 + channel, program, 0);
}

void KeyboardWindow::startNote(int source, int offset) {
    endNote(source);
    const int note = vexkeys::NoteNumber(octaveBase, noteShift, offset);
    if (note < 0)
        return;
    noteOn(currentChannel, note, currentVelocity);
    sounding_[source] = Note{currentChannel, note};
}

void KeyboardWindow::endNote(int source) {
    const auto it = sounding_.find(source);
    if (it == sounding_.end())
        return;
    // The note that was started ends, whatever the controls say now.
    noteOff(it->second.channel, it->second.note, currentVelocity);
    sounding_.erase(it);
}

void KeyboardWindow::releaseAllNotes() {
    dropPendingReleases();
    while (!sounding_.empty())
        endNote(sounding_.begin()->first);
    keyState.fill(0);
}

void KeyboardWindow::chooseDevice() {
    const QString name = deviceBox->currentText();
    // Several devices of one name open the first of them, once.
    const int index = deviceBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    releaseAllNotes();
    closeMidiOut();
    openMidiOut(index);
    programChange(currentChannel, programBox->value());
}

void KeyboardWindow::deviceChosen() {
    chooseDevice();
    deviceBox->lineEdit()->setSelection(0, 0);
    keyCapture->setFocus();
}

void KeyboardWindow::deviceBoxDoubleClicked() { deviceChosen(); }

void KeyboardWindow::keyButtonPressed(int number, Qt::MouseButton button) {
    if (button != Qt::LeftButton || number < 1 || number > vexkeys::kKeyCount)
        return;
    startNote(-number, vexkeys::ButtonOffset(number));
}

void KeyboardWindow::keyButtonReleased(int number, Qt::MouseButton button) {
    if (button != Qt::LeftButton || number < 1 || number > vexkeys::kKeyCount)
        return;
    endNote(-number);
    keyCapture->setFocus();
}

void KeyboardWindow::captureKeyDown(int vk) {
    if (vk <= 0 || vk >= int(keyState.size()))
        return;
    // The keyboard's auto-repeat of a held key plays nothing.
    if (keyState[vk] == 1)
        return;
    keyState[vk] = 1;
    const vexkeys::KeyMapEntry *row = vexkeys::FindKey(vk);
    if (!row)
        return;
    startNote(vk, row->offset);
    if (row->button)
        keyButtons[row->button]->setFocus();
}

void KeyboardWindow::captureKeyUp(int vk) {
    if (vk <= 0 || vk >= int(keyState.size()))
        return;
    keyState[vk] = 0;
    const vexkeys::KeyMapEntry *row = vexkeys::FindKey(vk);
    if (!row)
        return;
    endNote(vk);
    if (row->button)
        keyCapture->setFocus();
}

void KeyboardWindow::keyPressed(int vk, quint64 time) {
    const auto pending = pendingReleases_.find(vk);
    if (pending != pendingReleases_.end()) {
        const quint64 releasedAt = pending->second.time;
        killTimer(pending->second.timerId);
        pendingReleases_.erase(pending);
        // The second half of an auto-repeat pair: the note sounds on.
        if (releasedAt == time)
            return;
        captureKeyUp(vk);
    }
    captureKeyDown(vk);
}

void KeyboardWindow::keyReleased(int vk, quint64 time) {
    if (vk <= 0 || vk >= int(keyState.size()) || keyState[vk] != 1) {
        captureKeyUp(vk);
        return;
    }
    const auto pending = pendingReleases_.find(vk);
    if (pending != pendingReleases_.end())
        killTimer(pending->second.timerId);
    pendingReleases_[vk] = PendingRelease{time, startTimer(kReleaseSettleMs)};
}

void KeyboardWindow::dropPendingReleases() {
    for (const auto &[vk, pending] : pendingReleases_)
        killTimer(pending.timerId);
    pendingReleases_.clear();
}

void KeyboardWindow::timerEvent(QTimerEvent *event) {
    for (auto it = pendingReleases_.begin(); it != pendingReleases_.end(); ++it) {
        if (it->second.timerId != event->timerId())
            continue;
        const int vk = it->first;
        killTimer(it->second.timerId);
        pendingReleases_.erase(it);
        captureKeyUp(vk);
        return;
    }
    QWidget::timerEvent(event);
}

void KeyboardWindow::keysBackToCapture() {
    // Not while a menu or the device list is open: the keys belong to it.
    if (!QApplication::activePopupWidget() && isVisible())
        keyCapture->setFocus();
}

void KeyboardWindow::keysBackAfterPopup() {
    if (focusWidget() != textField)
        keysBackToCapture();
}

void KeyboardWindow::captureTextChanged() { clearKeyCapture(); }

void KeyboardWindow::clearKeyCapture() {
    if (keyCapture->text().isEmpty())
        return;
    keyCapture->setText(QString());
    keyCapture->setModified(false);
}

void KeyboardWindow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // Releases that go to another program never reach us: end the notes now.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        releaseAllNotes();
    // The window is not minimised; managers that offer it to every window are undone.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                setWindowState(windowState() & ~Qt::WindowMinimized);
        });
}

bool KeyboardWindow::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    auto *widget = qobject_cast<QWidget *>(watched);
    // A menu or the device list, closed without a choice, leaves the focus on the control that was
    // right-clicked or opened: the keys go back to the capture field, unless the text line has
    // them, which is there to be typed into.
    if (type == QEvent::Hide && widget && widget->windowType() == Qt::Popup && widget->parentWidget() &&
        widget->parentWidget()->window() == this)
        QMetaObject::invokeMethod(this, &KeyboardWindow::keysBackAfterPopup, Qt::QueuedConnection);
    if (!widget || widget->window() != this || widget == this)
        return QWidget::eventFilter(watched, event);

    const bool inNumberOrDevice = widget == deviceBox || widget == deviceBox->lineEdit() ||
                                  widget == channelBox || widget == programBox || widget == octaveBox ||
                                  widget == shiftBox || qobject_cast<QSpinBox *>(widget->parentWidget());

    // A click on a control leaves the computer keys playing, as a click on a key does: once the
    // control has taken the click, the capture field takes the keys back. Only the text line,
    // which is there to be typed into, keeps them.
    if (type == QEvent::MouseButtonRelease && widget != keyCapture && widget != textField &&
        !qobject_cast<KeyButton *>(widget))
        QMetaObject::invokeMethod(this, &KeyboardWindow::keysBackToCapture, Qt::QueuedConnection);
    if (type == QEvent::MouseButtonDblClick && widget == deviceBox->lineEdit()) {
        deviceBoxDoubleClicked();
        return true;
    }
    // Values change only through the up-down buttons and the drop-down list.
    if (type == QEvent::Wheel && inNumberOrDevice)
        return true;
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);

    auto *key = static_cast<QKeyEvent *>(event);
    const bool capture = widget == keyCapture || qobject_cast<KeyButton *>(widget);
    const int vk = vexkeys::VirtualKeyFor(key->key(), key->nativeScanCode());
    if (capture) {
        if (!key->isAutoRepeat()) {
            if (type == QEvent::KeyPress)
                keyPressed(vk, key->timestamp());
            else
                keyReleased(vk, key->timestamp());
        }
        // Enter typed into the capture field is dropped; other keys pass on.
        if (type == QEvent::KeyPress && widget == keyCapture &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            return true;
        return false;
    }
    // A key released while another control has the focus still ends its note.
    if (type == QEvent::KeyRelease && !key->isAutoRepeat() && vk > 0 && vk < int(keyState.size()) &&
        keyState[vk] == 1)
        captureKeyUp(vk);
    if (inNumberOrDevice) {
        if (type == QEvent::KeyRelease && (widget == deviceBox || widget == deviceBox->lineEdit())) {
            deviceBoxKeyUp();
            return true;
        }
        // Typed keys are discarded; Tab still moves between controls.
        if (type == QEvent::KeyPress && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
