// Drives the real keyboard window offscreen against the recording MIDI device.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "full_disk.h"
#include "key_map.h"
#include "keyboard_window.h"
#include "media_player.h"
#include "midi_out.h"
#include "prompter.h"
#include "recording_midi_ports.h"
#include "safe_file.h"
#include "scripted_prompter.h"
#include "settings_folder.h"
#include "settings_store.h"
#include "synth_host.h"

#include <cerrno>
#include <cmath>

namespace {

// Prompt text that the window shows when a chosen output cannot be opened. It is compared whole,
// not by prefix.
const QString kCannotOpen = QString::fromUtf8("MIDI出力デバイスをオープンできません.");

// Each test gets its own settings folder, a device that logs every open, close and message as
// text, and a prompter whose requests can be counted.
class KeyboardWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both temporary folders must exist before the settings are pointed at the config folder,
        // otherwise the window would read and write the real settings.
        ASSERT_TRUE(config.isValid() && files.isValid());
        settingsFolder.use(config.path());
    }
    void TearDown() override {
        // The window goes first, so it never outlives the settings folder it was opened with.
        window.reset();
        settingsFolder.restore();
    }

    KeyboardWindow *Open() {
        // The mark is taken before construction, so the first Sent() after Open() holds the
        // startup traffic, such as "open 0" and the first program change.
        mark = int(recorder.log.size());
        // The window is built on whatever ports points to at this moment. A test that swaps ports
        // must do so before calling Open().
        window = std::make_unique<KeyboardWindow>(nullptr, *ports);
        window->show();
        return window.get();
    }

    // Everything the device got since the last call.
    QStringList Sent() {
        // Only entries past the mark are returned, and the mark then moves to the end. One bare
        // call to Sent() therefore throws away everything logged so far.
        const QStringList all = recorder.log;
        const QStringList fresh = all.mid(mark);
        mark = int(all.size());
        return fresh;
    }

    // A release ends its note only after the wait for an auto-repeat press;
    // settle lets that wait pass, as the gap before the next real key does.
    void Key(QWidget *to, QEvent::Type type, int qtKey, quint32 scanCode = 0, bool repeat = false,
             quint64 time = 0, bool settle = true) {
        // The event carries the native scan code and the repeat flag but no text. Its timestamp is
        // what lets the window pair an X11-style release with the press that shares its time.
        QKeyEvent event(type, qtKey, Qt::NoModifier, scanCode, 0, 0, QString(), repeat);
        event.setTimestamp(time);
        QApplication::sendEvent(to, &event);
        // Only a plain release waits. Repeat releases, and releases that pass settle = false,
        // return at once, so the press that follows arrives inside the window's wait.
        if (type == QEvent::KeyRelease && !repeat && settle)
            Settle();
    }
    void Settle() {
        // First the window's own settle time passes, then the test waits up to 5 s for every
        // pending release to be handled. If any are still pending after that, the test fails.
        QTest::qWait(KeyboardWindow::kReleaseSettleMs);
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->pendingReleaseCount() == 0; }, 5000));
    }
    void Press(QWidget *to, int qtKey, quint32 scanCode = 0) { Key(to, QEvent::KeyPress, qtKey, scanCode); }
    void Release(QWidget *to, int qtKey, quint32 scanCode = 0) {
        Key(to, QEvent::KeyRelease, qtKey, scanCode);
    }

    QTemporaryDir config, files;
    SettingsFolder settingsFolder;
    RecordingMidiPorts recorder;
    // The outputs the next window offers.
    MidiPorts *ports = &recorder;
    int mark = 0;
    ScriptedPrompter prompter;
    std::unique_ptr<KeyboardWindow> window;
};

// With no stored settings the first device opens and channel 1 gets program 0. The octave base is
// octave times 12, so the default octave 4 gives 48.
TEST_F(KeyboardWindowTest, FirstStartOpensTheFirstDevice) {
    KeyboardWindow *w = Open();
    EXPECT_EQ(w->windowTitle(), " Vexmora Keyboard");
    EXPECT_EQ(w->size(), QSize(498, 97));
    EXPECT_EQ(w->deviceBox->currentText(), "Vexmora Recorder");
    EXPECT_EQ(w->channelBox->value(), 1);
    EXPECT_EQ(w->programBox->value(), 0);
    EXPECT_EQ(w->octaveBase, 48);
    EXPECT_EQ(w->noteShift, 0);
    EXPECT_EQ(w->currentVelocity, 127);
    EXPECT_EQ(recorder.log, (QStringList{"open 0", "msg c0 00"}));
    // Buttons are placed by the key map's layout: this is ButtonRect(30).
    EXPECT_EQ(w->keyButtons[30]->geometry(), QRect(41, 24, 13, 49));
    EXPECT_EQ(prompter.requests().size(), 0u);
}

TEST_F(KeyboardWindowTest, MouseLeftButtonPlaysOtherButtonsDoNot) {
    KeyboardWindow *w = Open();
    Sent();
    QTest::mousePress(w->keyButtons[1], Qt::LeftButton);
    // Button 1 has offset 0, so the note is 48 + 0 = 0x30 on channel 1, at the full velocity of
    // 0x7f.
    EXPECT_EQ(Sent(), QStringList{"msg 90 30 7f"});
    QTest::mouseRelease(w->keyButtons[1], Qt::LeftButton);
    EXPECT_EQ(Sent(), QStringList{"msg 80 30 7f"});
    EXPECT_EQ(w->focusWidget(), w->keyCapture);
    QTest::mousePress(w->keyButtons[49], Qt::LeftButton); // the highest black key, offset 46
    QTest::mouseRelease(w->keyButtons[49], Qt::LeftButton);
    EXPECT_EQ(Sent(), (QStringList{"msg 90 5e 7f", "msg 80 5e 7f"}));
    // Only the left button plays, so neither the right nor the middle button may send anything.
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(w->keyButtons[5], b);
        QTest::mouseRelease(w->keyButtons[5], b);
    }
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(KeyboardWindowTest, ComputerKeysFollowTheMap) {
    KeyboardWindow *w = Open();
    Sent();
    struct Case {
        int qtKey;
        quint32 scanCode;
        const char *on;
    };
    // R and F both reach offset 5, giving 0x35. Q has offset -1, giving 0x2f = 47. With scan code
    // 0, BracketLeft resolves to offset 18 (0x42) and BracketRight to offset 19 (0x43).
    const Case cases[] = {
        {Qt::Key_A, 0, "msg 90 30 7f"},           {Qt::Key_R, 0, "msg 90 35 7f"},
        {Qt::Key_F, 0, "msg 90 35 7f"},           {Qt::Key_Q, 0, "msg 90 2f 7f"},
        {Qt::Key_W, 0, "msg 90 31 7f"},           {Qt::Key_Semicolon, 0, "msg 90 40 7f"},
        {Qt::Key_Apostrophe, 48, "msg 90 41 7f"}, // the ":" key of a Japanese keyboard
        {Qt::Key_At, 0, "msg 90 41 7f"},          {Qt::Key_BracketRight, 0, "msg 90 43 7f"},
        {Qt::Key_BracketLeft, 0, "msg 90 42 7f"},
    };
    for (const Case &c : cases) {
        // The release goes to whichever widget holds the focus after the press, because the
        // sounding button takes the focus.
        Press(w->keyCapture, c.qtKey, c.scanCode);
        Release(w->focusWidget(), c.qtKey, c.scanCode);
        QString off = QString::fromLatin1(c.on);
        // The expected note-off is the note-on with status 90 turned into 80, keeping the same
        // note and velocity.
        off.replace("msg 90", "msg 80");
        EXPECT_EQ(Sent(), (QStringList{c.on, off})) << c.on;
    }
    // An unmapped key is still tracked as held in keyState, but it sends nothing.
    Press(w->keyCapture, Qt::Key_Z);
    EXPECT_EQ(w->keyState[0x5A], 1);
    Release(w->keyCapture, Qt::Key_Z);
    EXPECT_EQ(w->keyState[0x5A], 0);
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(KeyboardWindowTest, HeldKeysSoundOnceAndChordsEndOneByOne) {
    KeyboardWindow *w = Open();
    Sent();
    Press(w->keyCapture, Qt::Key_A);
    EXPECT_EQ(w->focusWidget(), w->keyButtons[1]) << "the key that sounds takes the focus";
    // Marked repeat pairs, and then an unmarked second press of A, add no note-on while A sounds.
    // D adds its own note, 0x34.
    for (int i = 0; i < 3; ++i) {
        Key(w->keyButtons[1], QEvent::KeyRelease, Qt::Key_A, 0, true); // auto-repeat pairs
        Key(w->keyButtons[1], QEvent::KeyPress, Qt::Key_A, 0, true);
    }
    Press(w->keyButtons[1], Qt::Key_A); // a repeat that is not marked as one
    Press(w->keyButtons[1], Qt::Key_D);
    // Each release ends the note of its own key, whatever widget it arrives at. Once no note
    // sounds, the focus returns to the capture field.
    Release(w->keyButtons[3], Qt::Key_A);
    Release(w->keyCapture, Qt::Key_D);
    EXPECT_EQ(Sent(), (QStringList{"msg 90 30 7f", "msg 90 34 7f", "msg 80 30 7f", "msg 80 34 7f"}));
    EXPECT_EQ(w->focusWidget(), w->keyCapture);
}

// X11 delivers a held key's repeats as release/press pairs with one time,
// often not marked as repeats.
TEST_F(KeyboardWindowTest, UnmarkedRepeatPairsKeepTheNoteSounding) {
    KeyboardWindow *w = Open();
    Sent();
    Key(w->keyCapture, QEvent::KeyPress, Qt::Key_A, 38, false, 1000);
    // Each release and press pair shares its time t. The release skips the settle wait, so its
    // press lands inside it and the note keeps sounding through all five pairs.
    for (quint64 t = 1500; t < 1700; t += 40) {
        Key(w->keyButtons[1], QEvent::KeyRelease, Qt::Key_A, 38, false, t, false);
        Key(w->keyButtons[1], QEvent::KeyPress, Qt::Key_A, 38, false, t);
    }
    EXPECT_EQ(Sent(), QStringList{"msg 90 30 7f"});
    // A release with no press to follow settles and ends the note.
    Key(w->keyButtons[1], QEvent::KeyRelease, Qt::Key_A, 38, false, 2000);
    EXPECT_EQ(Sent(), QStringList{"msg 80 30 7f"});
    EXPECT_EQ(w->keyState[0x41], 0);

    // A quick real second press (its own time) still ends the first note first.
    Key(w->keyCapture, QEvent::KeyPress, Qt::Key_S, 39, false, 3000);
    // The release at 3010 and the press at 3015 differ in time, so they count as a real second
    // press. The first note ends before the second one starts.
    Key(w->keyButtons[2], QEvent::KeyRelease, Qt::Key_S, 39, false, 3010, false);
    Key(w->keyButtons[2], QEvent::KeyPress, Qt::Key_S, 39, false, 3015);
    Key(w->keyButtons[2], QEvent::KeyRelease, Qt::Key_S, 39, false, 3100);
    EXPECT_EQ(Sent(), (QStringList{"msg 90 32 7f", "msg 80 32 7f", "msg 90 32 7f", "msg 80 32 7f"}));
    EXPECT_EQ(w->soundingNoteCount(), 0);
}

TEST_F(KeyboardWindowTest, VelocityBarAtTheBottomSendsVelocityZero) {
    KeyboardWindow *w = Open();
    Sent();
    // The bar runs backwards: velocity is 127 minus the position, so 127 gives 0 and 27 gives 100.
    w->velocityBar->setValue(127);
    EXPECT_EQ(w->currentVelocity, 0);
    Press(w->keyCapture, Qt::Key_A);
    Release(w->keyButtons[1], Qt::Key_A);
    // A velocity of 0 still goes out as a note-on with status 90 and velocity 00.
    EXPECT_EQ(Sent(), (QStringList{"msg 90 30 00", "msg 80 30 00"}));
}

TEST_F(KeyboardWindowTest, ReleaseEndsTheNoteItStarted) {
    KeyboardWindow *w = Open();
    Sent();
    Press(w->keyCapture, Qt::Key_A);
    // The octave and shift change while A is held, but its release must still end 0x30, the note
    // it started.
    w->octaveBox->stepBy(1); // octave 5
    w->shiftBox->stepBy(2);
    Release(w->keyButtons[1], Qt::Key_A);
    // The mouse press at octave 5 with shift 2 plays 60 + 2 = 0x3e. The octave drops before the
    // release, yet 0x3e is still the note that ends.
    QTest::mousePress(w->keyButtons[1], Qt::LeftButton);
    w->octaveBox->stepBy(-1);
    QTest::mouseRelease(w->keyButtons[1], Qt::LeftButton);
    EXPECT_EQ(Sent(), (QStringList{"msg 90 30 7f", "msg 80 30 7f", "msg 90 3e 7f", "msg 80 3e 7f"}));
    EXPECT_EQ(w->soundingNoteCount(), 0);
}

TEST_F(KeyboardWindowTest, NotesOutsideTheMidiRangeAreNeverSent) {
    KeyboardWindow *w = Open();
    Sent();
    // Octave 0 with Q gives -1. Octave 8 with shift 99 gives 96 + 99 + 0 = 195 for A, and 96 + 99
    // + 48 = 243 for button 29. None of these sends a note-on or a note-off.
    w->octaveBox->setValue(0);
    Press(w->keyCapture, Qt::Key_Q); // note -1
    Release(w->keyCapture, Qt::Key_Q);
    w->octaveBox->setValue(8);
    w->shiftBox->setValue(99);
    Press(w->keyCapture, Qt::Key_A); // note 195
    Release(w->keyButtons[1], Qt::Key_A);
    QTest::mousePress(w->keyButtons[29], Qt::LeftButton);
    QTest::mouseRelease(w->keyButtons[29], Qt::LeftButton);
    EXPECT_TRUE(Sent().isEmpty());
    w->shiftBox->setValue(31); // 96 + 31 = 127, the top note, still fine
    Press(w->keyCapture, Qt::Key_A);
    Release(w->keyButtons[1], Qt::Key_A);
    EXPECT_EQ(Sent(), (QStringList{"msg 90 7f 7f", "msg 80 7f 7f"}));
}

TEST_F(KeyboardWindowTest, ReleaseWhileAnotherControlHasTheFocus) {
    KeyboardWindow *w = Open();
    Sent();
    Press(w->keyCapture, Qt::Key_S);
    // The release reaches the device list rather than the capture field, yet it still ends the
    // note and frees the key.
    w->deviceBox->setFocus();
    Release(w->deviceBox, Qt::Key_S);
    EXPECT_EQ(Sent(), (QStringList{"msg 90 32 7f", "msg 80 32 7f"}));
    Press(w->keyCapture, Qt::Key_S);
    EXPECT_EQ(Sent(), QStringList{"msg 90 32 7f"}) << "the key is free again";
}

TEST_F(KeyboardWindowTest, ChannelAndProgramChanges) {
    KeyboardWindow *w = Open();
    Sent();
    // The channel box counts from 1, but currentChannel counts from 0.
    w->channelBox->stepBy(1); // channel 2; its program is 0 like the field: nothing sent
    EXPECT_EQ(w->currentChannel, 1);
    EXPECT_TRUE(Sent().isEmpty());
    w->programBox->stepBy(5);
    EXPECT_EQ(Sent(), QStringList{"msg c1 05"});
    Press(w->keyCapture, Qt::Key_A);
    Release(w->keyButtons[1], Qt::Key_A);
    EXPECT_EQ(Sent(), (QStringList{"msg 91 30 7f", "msg 81 30 7f"}));
    w->channelBox->stepBy(-1); // back to channel 1, whose program 0 differs from the field
    EXPECT_EQ(Sent(), QStringList{"msg c0 00"});
    w->channelBox->stepBy(1);
    EXPECT_EQ(Sent(), QStringList{"msg c1 05"});
    // The box clamps at 16, so currentChannel stops at 15.
    w->channelBox->stepBy(100); // the up-down stops at 16
    EXPECT_EQ(w->channelBox->value(), 16);
    EXPECT_EQ(w->currentChannel, 15);
}

TEST_F(KeyboardWindowTest, TypingIntoFieldsChangesNothing) {
    KeyboardWindow *w = Open();
    Sent();
    // Arrow keys and digits typed into the number fields, and Down in the device list, must change
    // no value and send nothing.
    for (QWidget *field :
         std::initializer_list<QWidget *>{w->channelBox, w->programBox, w->octaveBox, w->shiftBox}) {
        QTest::keyClick(field, Qt::Key_Up);
        QTest::keyClicks(field, "9");
    }
    QTest::keyClick(w->deviceBox, Qt::Key_Down);
    EXPECT_EQ(w->channelBox->value(), 1);
    EXPECT_EQ(w->programBox->value(), 0);
    EXPECT_EQ(w->octaveBox->value(), 4);
    EXPECT_EQ(w->shiftBox->value(), 0);
    EXPECT_EQ(w->deviceBox->currentText(), "Vexmora Recorder");
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(KeyboardWindowTest, DeviceChoiceFailureAndDoubleClick) {
    KeyboardWindow *w = Open();
    Sent();
    Press(w->keyCapture, Qt::Key_G);
    // The recorder offers a second output whose open fails.
    ASSERT_EQ(w->deviceBox->itemText(1), "Vexmora Recorder (broken)");
    w->deviceBox->setCurrentIndex(1);
    // Choosing it prompts exactly once. The held G note (0x37 = 48 + 7) is ended before port 0
    // closes.
    w->deviceChosen();
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.requests()[0].text, kCannotOpen);
    // The held note ends before the device closes; then nothing is delivered.
    EXPECT_EQ(Sent(), (QStringList{"msg 90 37 7f", "msg 80 37 7f", "close 0"}));
    // With no device open, presses and releases reach no one.
    Release(w->keyButtons[5], Qt::Key_G);
    Press(w->keyCapture, Qt::Key_A);
    Release(w->keyButtons[1], Qt::Key_A);
    EXPECT_TRUE(Sent().isEmpty());

    w->deviceBox->setCurrentIndex(0);
    w->deviceChosen();
    EXPECT_EQ(Sent(), (QStringList{"open 0", "msg c0 00"}));
    // A double click in the device list closes and reopens the current device, sends the program
    // again and gives the focus back to the capture field. None of this prompts.
    QTest::mouseDClick(w->deviceBox->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(Sent(), (QStringList{"close 0", "open 0", "msg c0 00"}));
    EXPECT_EQ(w->focusWidget(), w->keyCapture);
    EXPECT_EQ(prompter.requests().size(), 1u);
}

TEST_F(KeyboardWindowTest, SameNamedDevicesOpenOnce) {
    KeyboardWindow *w = Open();
    // A second entry with the same name opens port 0 again, the first output of that name.
    w->deviceBox->addItem("Vexmora Recorder");
    Sent();
    w->deviceBox->setCurrentIndex(2);
    w->deviceChosen();
    EXPECT_EQ(Sent(), (QStringList{"close 0", "open 0", "msg c0 00"}));
}

TEST_F(KeyboardWindowTest, ClosingEndsHeldNotesAndKeepsTheSettings) {
    KeyboardWindow *w = Open();
    w->channelBox->setValue(3);
    w->programBox->setValue(40);
    w->octaveBox->setValue(2);
    w->shiftBox->setValue(-5);
    w->velocityBar->setValue(27);
    w->move(300, 200);
    Sent();
    // Channel 3 with octave 2 and shift -5 gives 24 - 5 + 2 = 21 (0x15) for button 2. Bar position
    // 27 gives velocity 100 (0x64), and the status bytes are 92 and 82.
    QTest::mousePress(w->keyButtons[2], Qt::LeftButton);
    // Closing ends the held note before the device closes, then writes every field under its
    // stored name.
    w->close();
    EXPECT_EQ(Sent(), (QStringList{"msg 92 15 64", "msg 82 15 64", "close 0"}));
    window.reset();
    {
        SettingsStore ini(KeyboardWindow::settingsKey());
        EXPECT_EQ(ini.ReadString("ComboBox1", "Text", ""), "Vexmora Recorder");
        EXPECT_EQ(ini.ReadString("Edit1", "Text", ""), "3");
        EXPECT_EQ(ini.ReadString("Edit2", "Text", ""), "40");
        EXPECT_EQ(ini.ReadString("Edit3", "Text", ""), "2");
        EXPECT_EQ(ini.ReadString("Edit4", "Text", ""), "-5");
        EXPECT_EQ(ini.ReadString("TrackBar1", "Position", ""), "27");
        EXPECT_EQ(ini.ReadString("Form1", "Left", ""), "300");
    }
    w = Open();
    EXPECT_EQ(w->currentChannel, 2);
    EXPECT_EQ(w->programBox->value(), 40);
    // Each channel keeps its own program. Reopening restores program 40 for channel 3 and sends it
    // as c2 28, where 0x28 = 40.
    EXPECT_EQ(w->channelPrograms[2], 40);
    EXPECT_EQ(w->channelPrograms[0], 0);
    EXPECT_EQ(w->octaveBase, 24);
    EXPECT_EQ(w->noteShift, -5);
    EXPECT_EQ(w->currentVelocity, 100);
    EXPECT_EQ(w->pos(), QPoint(300, 200));
    EXPECT_EQ(Sent(), (QStringList{"open 0", "msg c2 28"}));
}

TEST_F(KeyboardWindowTest, StoredValuesAreTakenIntoRange) {
    {
        // Every stored value here is out of range or unreadable.
        SettingsStore ini(KeyboardWindow::settingsKey());
        ini.WriteString("Edit1", "Text", "0");
        ini.WriteString("Edit2", "Text", "abc");
        ini.WriteString("Edit3", "Text", "99");
        ini.WriteString("Edit4", "Text", "-500");
        ini.WriteString("TrackBar1", "Position", "300");
        ini.WriteString("ComboBox1", "Text", "Vexmora Recorder");
        ini.WriteInteger("Form1", "Left", -90000); // a monitor that is gone
        ini.WriteInteger("Form1", "Top", 90000);
    }
    KeyboardWindow *w = Open();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(w->frameGeometry()));
    // Channel 0 becomes 1 (index 0), "abc" becomes 0, octave 99 becomes 8 (base 96) and shift -500
    // becomes -99. Bar 300 becomes 127, so velocity is 0, and the window is moved back onto the
    // screen.
    EXPECT_EQ(w->currentChannel, 0);
    EXPECT_EQ(w->programBox->value(), 0);
    EXPECT_EQ(w->octaveBase, 96);
    EXPECT_EQ(w->noteShift, -99);
    EXPECT_EQ(w->currentVelocity, 0);
    EXPECT_EQ(Sent(), (QStringList{"open 0", "msg c0 00"}));
}

TEST_F(KeyboardWindowTest, StoredDeviceThatIsGoneOpensNothingSilently) {
    {
        SettingsStore ini(KeyboardWindow::settingsKey());
        ini.WriteString("ComboBox1", "Text", "Some Synth That Left");
    }
    KeyboardWindow *w = Open();
    // A stored name that no output has is shown as text. Nothing opens and nothing is prompted.
    EXPECT_EQ(w->deviceBox->currentText(), "Some Synth That Left");
    EXPECT_FALSE(w->midiOut.isOpen());
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(prompter.requests().size(), 0u);
}

TEST_F(KeyboardWindowTest, NoDeviceAtAllStillComesUp) {
    struct NoPorts : MidiPorts {
        QStringList names() override { return {}; }
        // Opening always fails here, and there are no names to choose from.
        std::unique_ptr<MidiOutBackend> open(int, QString *error) override {
            *error = "no device";
            return nullptr;
        }
    } none;
    ports = &none;
    KeyboardWindow *w = Open();
    EXPECT_EQ(w->deviceBox->count(), 0);
    EXPECT_EQ(w->deviceBox->currentText(), "");
    EXPECT_EQ(w->deviceBox->lineEdit()->placeholderText(), QString::fromUtf8("MIDI出力デバイスなし"));
    EXPECT_FALSE(w->midiOut.isOpen());
    Press(w->keyCapture, Qt::Key_A);
    Release(w->keyButtons[1], Qt::Key_A);
    EXPECT_EQ(prompter.requests().size(), 0u);
    // The window is destroyed here, so it is gone before none, which it was built with, goes out
    // of scope.
    window.reset();
}

TEST_F(KeyboardWindowTest, KeyCaptureFieldNeverHoldsText) {
    KeyboardWindow *w = Open();
    // Every click both presses and releases its key. After settling, no note may still be
    // sounding, and the field holds no text.
    QTest::keyClicks(w->keyCapture, "asdf");
    EXPECT_EQ(w->keyCapture->text(), "");
    Settle();
    EXPECT_EQ(w->soundingNoteCount(), 0);
}

// The bytes a key sends, played into the same FluidSynth set-up that the
// synthesizer device uses, make sound; before the key they make none.
TEST_F(KeyboardWindowTest, KeysSoundOnTheSynthesizer) {
    if (MediaPlayer::soundFont().isEmpty())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    KeyboardWindow *w = Open();
    Sent();
    Press(w->keyCapture, Qt::Key_A);
    const QStringList noteOn = Sent();
    ASSERT_EQ(noteOn, QStringList{"msg 90 30 7f"});

    // The peak helper renders stereo frames, interleaved as two floats each, and returns the
    // largest absolute sample.
    SynthHost synth(MediaPlayer::soundFont(), 44100);
    ASSERT_TRUE(synth.ok()) << synth.errorText().toStdString();
    auto peak = [&synth](int frames) {
        std::vector<float> buffer(size_t(frames) * 2, 0.0f);
        synth.render(buffer.data(), frames);
        float top = 0;
        for (float v : buffer)
            top = std::max(top, std::fabs(v));
        return top;
    };
    // 4410 frames is 0.1 s at 44100 Hz and must be near silence before any message is played.
    EXPECT_LT(peak(4410), 1e-4f);
    for (const QString &line : noteOn) {
        // Dropping "msg " leaves the hex bytes. For a two-byte message, value(2) is empty and
        // parses as 0.
        const QStringList bytes = line.mid(4).split(' ');
        synth.channelMessage(uint8_t(bytes[0].toUInt(nullptr, 16)), uint8_t(bytes[1].toUInt(nullptr, 16)),
                             uint8_t(bytes.value(2).toUInt(nullptr, 16)));
    }
    // 13230 frames is 0.3 s. The release afterwards leaves no note held.
    EXPECT_GT(peak(13230), 0.01f);
    Release(w->keyButtons[1], Qt::Key_A);
}

// A stored place of any numbers, the largest included, brings the window onto the screen.
TEST_F(KeyboardWindowTest, AStoredPlaceOffEveryScreenComesBack) {
    {
        SettingsStore ini(QString::fromLatin1(KeyboardWindow::settingsKey()));
        // 2147483647 is the largest int, so placing the window must not overflow on either axis.
        ini.WriteInteger(QStringLiteral("Form1"), QStringLiteral("Left"), 2147483647);
        ini.WriteInteger(QStringLiteral("Form1"), QStringLiteral("Top"), 2147483647);
    }
    KeyboardWindow *w = Open();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(free.contains(w->frameGeometry().topLeft())) << w->x() << "," << w->y();
}

// A settings file written by the keyboard before its code names changed: every
// value comes back into the window, and closing writes each one back as it was.
TEST_F(KeyboardWindowTest, SettingsWrittenBeforeTheRenamingReadBack) {
    // The file goes where the keyboard keeps its settings, and a copy under a
    // second key to compare with.
    const QString source = QStringLiteral(KEYBOARD_TEST_DATA "/settings_written_before_renaming.ini");
    const QString fixtureKey = QStringLiteral("Software\\VexmoraTest\\KeyboardFixture");
    for (const QString &key : {QString::fromLatin1(KeyboardWindow::settingsKey()), fixtureKey}) {
        const QString file = SettingsStore(key).FileName();
        // The old file is removed first because QFile::copy does not overwrite an existing file.
        // The owner gets write permission so that the window can write the copy back.
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(source, file)) << file.toStdString();
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    KeyboardWindow *w = Open();
    EXPECT_EQ(w->deviceBox->currentText(), "Vexmora Recorder");
    EXPECT_EQ(w->channelBox->value(), 3);
    EXPECT_EQ(w->programBox->value(), 40);
    EXPECT_EQ(w->octaveBox->value(), 2);
    EXPECT_EQ(w->shiftBox->value(), -5);
    EXPECT_EQ(w->velocityBar->value(), 27);
    EXPECT_EQ(w->currentChannel, 2);
    EXPECT_EQ(w->channelPrograms[2], 40);
    EXPECT_EQ(w->octaveBase, 24);
    EXPECT_EQ(w->noteShift, -5);
    EXPECT_EQ(w->currentVelocity, 100);
    EXPECT_EQ(w->pos(), QPoint(300, 200));
    EXPECT_EQ(Sent(), (QStringList{"open 0", "msg c2 28"}));
    w->close();
    window.reset();
    // The fixture copy was never opened by the window, so it still holds the original values.
    const SettingsStore fixture(fixtureKey), written(KeyboardWindow::settingsKey());
    ASSERT_FALSE(fixture.ReadSections().isEmpty());
    EXPECT_EQ(written.ReadSections(), fixture.ReadSections());
    for (const QString &section : fixture.ReadSections()) {
        EXPECT_EQ(written.ReadSection(section), fixture.ReadSection(section)) << section.toStdString();
        for (const QString &ident : fixture.ReadSection(section))
            EXPECT_EQ(written.ReadString(section, ident, "(none)"), fixture.ReadString(section, ident, ""))
                << section.toStdString() << " " << ident.toStdString();
    }
}

// Settings that cannot be written at close are told once, and the old file stays.
TEST_F(KeyboardWindowTest, SettingsThatCannotBeWrittenAreToldOnce) {
    KeyboardWindow *w = Open();
    // A first close leaves a settings file whose bytes can be kept for comparison.
    w->close();
    window.reset();
    const QString file = SettingsStore(KeyboardWindow::settingsKey()).FileName();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll();
    f.close();
    w = Open();
    w->programBox->setValue(41);
    // Writes fail while full lives, and the queued accept answers the one prompt that the close
    // raises.
    auto full = std::make_unique<FileSizeLimit>();
    ScriptedPrompter script;
    script.push(Prompter::Answer::accept());
    w->close();
    window.reset();
    {
        // A further write while writes still fail must add no second request.
        SettingsStore again(KeyboardWindow::settingsKey());
        again.WriteString("Form1", "Other", "1");
    }
    full.reset();
    ASSERT_EQ(script.requests().size(), 1u);
    EXPECT_TRUE(script.requests()[0].text.startsWith(QString::fromUtf8("設定を保存できません。")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The failed writes leave the earlier file byte for byte.
    EXPECT_EQ(f.readAll(), old);
}

} // namespace

// The top row holds every caption and field side by side, and the device list is 205 pixels wide
// at the right end, all inside the 498-pixel window.
TEST_F(KeyboardWindowTest, TheTopRowHoldsEveryControlAndTheFullDeviceList) {
    KeyboardWindow *w = Open();
    // 205 pixels, the full width of the device list.
    EXPECT_EQ(w->deviceBox->width(), 205);
    const QList<QWidget *> row = {w->channelLabel, w->channelBox, w->programLabel, w->programBox,
                                  w->octaveLabel,  w->octaveBox,  w->shiftLabel,   w->shiftBox,
                                  w->deviceLabel,  w->deviceBox};
    for (qsizetype i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(row[i]->objectName().toStdString() + " " + std::to_string(i));
        // Each control lies inside the window, and none starts left of where the control before it
        // ends, so the row keeps its order across the window.
        EXPECT_TRUE(w->rect().contains(row[i]->geometry()));
        if (i > 0) {
            EXPECT_LE(row[i - 1]->geometry().right(), row[i]->geometry().left());
        }
    }
}
