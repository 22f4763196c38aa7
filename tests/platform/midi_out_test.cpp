/*
 * Tests MidiOut as it is chosen through the VEXMORA_MIDI_OUT environment variable. The fixture
 * sets it to "record:" followed by a log path in a temporary folder, so the device list holds a
 * single recorder. Each open, accepted message and close becomes one log line, which readMidiLog
 * reads back for comparison. The last two tests set the variable to "none" or unset it to reach
 * the real device list, and they switch the audio variables around it.
 */
#include "media_player.h"
#include "midi_out.h"
#include "recording_midi_ports.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MidiOutRecordTest : public ::testing::Test {
  protected:
    void SetUp() override { qputenv("VEXMORA_MIDI_OUT", "record:" + file.toLocal8Bit()); }
    void TearDown() override { qputenv("VEXMORA_MIDI_OUT", saved); }
    QByteArray saved = qgetenv("VEXMORA_MIDI_OUT");
    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir must stay declared above file; saved is
    // read before SetUp overwrites the variable.
    QString file = dir.filePath(QStringLiteral("midi.log"));
};

} // namespace

TEST_F(MidiOutRecordTest, ListsOneDeviceAndRecordsWhatIsSent) {
    EXPECT_EQ(MidiOut::deviceCount(), 1);
    EXPECT_EQ(MidiOut::deviceNames(), QStringList{QStringLiteral("Vexmora Recorder")});
    EXPECT_EQ(MidiOut::deviceName(5), QString());
    {
        MidiOut out;
        // The packed form keeps the status in the low byte: 0x7F3C90 splits into status 0x90, then
        // 0x3C and 0x7F, which is logged as "msg 90 3c 7f".
        EXPECT_FALSE(out.shortMessage(0x7F3C90)); // nothing open: nothing sent
        ASSERT_TRUE(out.open(0));
        EXPECT_EQ(out.deviceIndex(), 0);
        EXPECT_TRUE(out.shortMessage(0x7F3C90)); // note on, status in the low byte
        // A program change takes one data byte, so the third argument is dropped and the log shows
        // "msg c3 05".
        EXPECT_TRUE(out.send(0xC3, 5, 0));       // program change: two bytes
        EXPECT_TRUE(out.send(0x81, 60, 100));
        // Refused messages leave no line in the log.
        EXPECT_FALSE(out.send(0x90, 130, 100)); // a data byte above 127 is refused
        EXPECT_FALSE(out.shortMessage(0x3C));   // not a status byte
        out.close();
        // The second close writes nothing: the expected log holds a single "close 0" before the
        // reopen.
        out.close();
        EXPECT_FALSE(out.isOpen());
        ASSERT_TRUE(out.open(0));
    } // the destructor closes
    EXPECT_EQ(readMidiLog(file),
              (QStringList{QStringLiteral("open 0"), QStringLiteral("msg 90 3c 7f"),
                           QStringLiteral("msg c3 05"), QStringLiteral("msg 81 3c 64"),
                           QStringLiteral("close 0"), QStringLiteral("open 0"), QStringLiteral("close 0")}));
}

TEST_F(MidiOutRecordTest, BadIndexesFailToOpen) {
    MidiOut out;
    for (int index : {1, 2, -1, 99}) {
        EXPECT_FALSE(out.open(index)) << index;
        EXPECT_FALSE(out.isOpen());
        EXPECT_EQ(out.deviceIndex(), -1);
        EXPECT_FALSE(out.lastError().isEmpty());
    }
    // Opening another device through the same object closes the first.
    ASSERT_TRUE(out.open(0));
    // The failed open of 1 still closes device 0, and the log shows no attempt to open 1.
    EXPECT_FALSE(out.open(1));
    EXPECT_FALSE(out.isOpen());
    EXPECT_EQ(readMidiLog(file), (QStringList{QStringLiteral("open 0"), QStringLiteral("close 0")}));
}

TEST(MidiOut, NoDevicesAtAllIsNotAnError) {
    qputenv("VEXMORA_MIDI_OUT", "none");
    EXPECT_EQ(MidiOut::deviceCount(), 0);
    MidiOut out;
    EXPECT_FALSE(out.open(0));
    EXPECT_FALSE(out.send(0x90, 60, 1));
    qunsetenv("VEXMORA_MIDI_OUT");
}

TEST(MidiOut, TheSynthesizerIsListedOnlyWhereItCanBeHeard) {
    qunsetenv("VEXMORA_MIDI_OUT");
    // Under the tests' VEXMORA_AUDIO=none there is no audio output: no synthesizer.
    for (const QString &name : MidiOut::deviceNames())
        EXPECT_FALSE(name.contains(QStringLiteral("FluidSynth")));

    // ALSA's null device stands in for a sound card.
    qputenv("VEXMORA_AUDIO", "");
    qputenv("VEXMORA_AUDIO_DEVICE", "null");
    // The destructor also runs when GTEST_SKIP or a failed ASSERT returns early, so later tests
    // see VEXMORA_AUDIO=none again.
    struct Restore {
        QByteArray font = qgetenv("VEXMORA_SOUNDFONT");
        ~Restore() {
            qunsetenv("VEXMORA_AUDIO_DEVICE");
            qputenv("VEXMORA_AUDIO", "none");
            if (font.isEmpty()) {
                qunsetenv("VEXMORA_SOUNDFONT");
            } else {
                qputenv("VEXMORA_SOUNDFONT", font);
            }
        }
    } restore;
    if (MediaPlayer::soundFont().isEmpty())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    // The synthesizer is expected first, at index 0.
    ASSERT_GE(MidiOut::deviceCount(), 1);
    EXPECT_TRUE(MidiOut::deviceName(0).contains(QStringLiteral("FluidSynth")));
    MidiOut out;
    ASSERT_TRUE(out.open(0)) << out.lastError().toStdString();
    EXPECT_TRUE(out.send(0xC0, 0));
    EXPECT_TRUE(out.send(0x90, 60, 100));
    EXPECT_TRUE(out.send(0x80, 60, 100));
    out.close();

    // A soundfont that is not there: the synthesizer is not offered.
    qputenv("VEXMORA_SOUNDFONT", "/nonexistent/font.sf2");
    // The names are asked for again after the font variable changes; joining them with '|' checks
    // every name in one search.
    EXPECT_FALSE(MidiOut::deviceNames().join(u'|').contains(QStringLiteral("FluidSynth")));
}
