// Writers of the code groups: meta events, RPN, NRPN, channel messages and
// system exclusive. Values that the writers keep across conversions are set
// with absolute numbers first, so the cases do not depend on their order.
#include <gtest/gtest.h>

#include "writers_code.h"

using namespace writers_test;

namespace {

// One parameter of EventWriting: the items for RunCode, the bytes expected after the leading
// delta, and the MIDI channel, which is 0 unless a case names another.
struct EventCase {
    const char *name;
    std::string items;
    std::string body; // stream after the first delta 00
    uint8_t channel = 0;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const EventCase &c, std::ostream *os) { *os << c.name; }

class EventWriting : public ::testing::TestWithParam<EventCase> {};

// Each event must follow a delta of 0 and leave the track's recorded ticks at 0.
TEST_P(EventWriting, WritesTheEventAndTakesNoTime) {
    const EventCase &c = GetParam();
    CodeRun run = RunCode(c.items, c.channel);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Hex(run.raw), Hex(Stream(Bytes({0}) + c.body)));
    // TotalTicks with its defaults reads slot 0 of entry 1.
    EXPECT_EQ(TotalTicks(), 0);
}

// The GS reset code group, used alone and after a device change.
const std::string kGsReset = Group(0x0f, 0xf003);

// Every event is followed by a delta of 0. Worked values: P(10, 0) adds 10 to the stored 100,
// giving 110. A value of 200 is kept to seven bits as 0x48 (200 - 128). Channel 2 or 5 shows in
// the low nibble of the status byte. The GS checksum 0x41 makes 0x40 + 0x00 + 0x7f + 0x00 + 0x41 =
// 256, a multiple of 128. System mode n writes n - 1 with checksum 1 or 0. A sequence number of
// 1000 is 0x03e8. The specific event's length of 4 counts its three bytes and 0xf7.
INSTANTIATE_TEST_SUITE_P(
    Writers, EventWriting,
    ::testing::Values(
        EventCase{"ControlChangeRelativeAndMasked",
                  Group(0x0b, 0xb007) + A(100) + Group(0x0b, 0xb007) + P(10, 0) + Group(0x0b, 0xb007) +
                      A(200),
                  Bytes({0xb0, 7, 100, 0, 0xb0, 7, 110, 0, 0xb0, 7, 0x48, 0})},
        EventCase{"ControlChangeKeepForm", Group(0x0b, 0xb00a) + A(64) + Group(0x0b, 0xb00a) + kKeep,
                  Bytes({0xb0, 10, 64, 0, 0xb0, 10, 64, 0})},
        EventCase{"ModeMessagesReadNoValue", Group(0x0b, 0xb078) + Group(0x0b, 0xb07b),
                  Bytes({0xb0, 0x78, 0, 0, 0xb0, 0x7b, 0, 0})},
        EventCase{"PitchBendSensitivity", Group(0x08, 0x0000) + A(12),
                  Bytes({0xb2, 0x65, 0, 0, 0xb2, 0x64, 0,    0, 0xb2, 0x06, 0x0c, 0,
                         0xb2, 0x26, 0, 0, 0xb2, 0x65, 0x7f, 0, 0xb2, 0x64, 0x7f, 0}),
                  2},
        EventCase{"FineTuneHasTwoValues", Group(0x08, 0x0001) + A(64) + A(5),
                  Bytes({0xb0, 0x65, 0, 0, 0xb0, 0x64, 1,    0, 0xb0, 0x06, 0x40, 0,
                         0xb0, 0x26, 5, 0, 0xb0, 0x65, 0x7f, 0, 0xb0, 0x64, 0x7f, 0})},
        EventCase{"RpnNull", Group(0x08, 0x7f7f), Bytes({0xb0, 0x65, 0x7f, 0, 0xb0, 0x64, 0x7f, 0})},
        // The vibrato-rate NRPN runs on from the value of controller 76.
        EventCase{"PartNrpnSharesItsControllerValue",
                  Group(0x0b, 0xb04c) + A(10) + Group(0x09, 0x0108) + P(5, 0),
                  Bytes({0xb0, 0x4c, 10, 0, 0xb0, 0x63, 1,    0, 0xb0, 0x62, 8,    0,
                         0xb0, 0x06, 15, 0, 0xb0, 0x63, 0x7f, 0, 0xb0, 0x62, 0x7f, 0})},
        EventCase{"DrumNrpnTakesKeyAndValueFromANote", Group(0x09, 0x1d00) + "O" + A(3) + Note('f', 64),
                  Bytes({0xb0, 0x63, 0x1d, 0,    0xb0, 0x62, 0x24, 0,    0xb0, 0x06,
                         0x40, 0,    0xb0, 0x63, 0x7f, 0,    0xb0, 0x62, 0x7f, 0})},
        EventCase{"PolyphonicPressure", Group(0x0a, 0xa000) + A(60) + A(200), Bytes({0xa0, 0x3c, 0x48, 0})},
        EventCase{"ProgramChangeKeepsSevenBits", Group(0x0c, 0xc000) + A(200), Bytes({0xc5, 0x48, 0}), 5},
        EventCase{"ChannelPressure", Group(0x0d, 0xd000) + A(0x81), Bytes({0xd0, 0x01, 0})},
        EventCase{"PitchBendLsbThenMsb", Group(0x0e, 0xe000) + A(0) + A(0x40), Bytes({0xe0, 0, 0x40, 0})},
        EventCase{"GsReset", kGsReset,
                  Bytes({0xf0, 0x0a, 0x41, 0x10, 0x42, 0x12, 0x40, 0, 0x7f, 0, 0x41, 0xf7, 0})},
        // The device byte follows DeviceID; the checksum covers address and data only.
        EventCase{"GsResetOtherDevice", "\x10" + A(17) + kGsReset,
                  Bytes({0xf0, 0x0a, 0x41, 0x11, 0x42, 0x12, 0x40, 0, 0x7f, 0, 0x41, 0xf7, 0})},
        EventCase{"SystemModeOne", Group(0x0f, 0xf004) + A(1),
                  Bytes({0xf0, 0x0a, 0x41, 0x10, 0x42, 0x12, 0, 0, 0x7f, 0, 1, 0xf7, 0})},
        EventCase{"SystemModeTwo", Group(0x0f, 0xf004) + A(2),
                  Bytes({0xf0, 0x0a, 0x41, 0x10, 0x42, 0x12, 0, 0, 0x7f, 1, 0, 0xf7, 0})},
        EventCase{"GeneralMidiMessages", Group(0x0f, 0xf000) + Group(0x0f, 0xf001) + Group(0x0f, 0xf002),
                  Bytes({0xf0, 5, 0x7e, 0x10, 9,    1, 0xf7, 0,    0xf0, 5, 0x7e, 0x10,
                         9,    3, 0xf7, 0,    0xf0, 5, 0x7e, 0x10, 9,    2, 0xf7, 0})},
        EventCase{"XgSystemOn", Group(0x0f, 0xf005),
                  Bytes({0xf0, 8, 0x43, 0x10, 0x4c, 0, 0, 0x7e, 0, 0xf7, 0})},
        EventCase{"MasterVolumeGoesToAllDevices", "\x10" + A(17) + Group(0x0f, 0xf006) + A(100),
                  Bytes({0xf0, 7, 0x7f, 0x7f, 4, 1, 0, 100, 0xf7, 0})},
        EventCase{"MasterTuning", Group(0x0f, 0xf007) + A(0) + A(0x40) + Group(0x0f, 0xf008) + A(0xc0),
                  Bytes({0xf0, 7, 0x7f, 0x10, 4, 3, 0, 0x40, 0xf7, 0,
                         0xf0, 7, 0x7f, 0x10, 4, 4, 0, 0x40, 0xf7, 0})},
        EventCase{"EmptyTextEvent", Group(0x07, 0x0001) + "\"\"", Bytes({0xff, 1, 0, 0})},
        EventCase{"TextClosedBySingleQuote",
                  Group(0x07, 0x0003) + "\"ab'" + Group(0x07, 0x0006) + "\"\x82\xa0\"",
                  Bytes({0xff, 3, 2, 'a', 'b', 0, 0xff, 6, 2, 0x82, 0xa0, 0})},
        EventCase{"SequenceNumberFromOneValue", Group(0x07, 0x0000) + A(1000),
                  Bytes({0xff, 0, 2, 3, 0xe8, 0})},
        EventCase{"SetTempoOneByteAPair", Group(0x07, 0x0051) + A(7) + A(0xa1) + A(0x20),
                  Bytes({0xff, 0x51, 3, 7, 0xa1, 0x20, 0})},
        EventCase{"TimeSignature", Group(0x07, 0x0058) + A(3) + A(2) + A(24) + A(8),
                  Bytes({0xff, 0x58, 4, 3, 2, 24, 8, 0})},
        EventCase{"EndOfTrackInTheMiddle", Group(0x07, 0x002f), Bytes({0xff, 0x2f, 0, 0})},
        EventCase{"SpecificEventCountsItsClosingByte", Group(0x07, 0x007f) + A(3) + A(1) + A(2) + A(3),
                  Bytes({0xff, 0x7f, 4, 1, 2, 3, 0xf7, 0})}));

// ResetConversion at the start of each RunCode does not clear the stored controller 7 value, so
// the second run's relative 10 is added to the first run's 100.
TEST(EventWriting, WriterValuesSurviveTheNextConversion) {
    RunCode(Group(0x0b, 0xb007) + A(100));
    CodeRun run = RunCode(Group(0x0b, 0xb007) + P(10, 0));
    EXPECT_EQ(Hex(run.raw), Hex(Stream(Bytes({0, 0xb0, 7, 110, 0}))));
}

// After drum NRPN 0x1c with note f, controller 10's stored value is 0x30, and the note's number 20
// is kept under index 0x1c.
TEST(EventWriting, DrumPanStoresItsKeyInThePanValue) {
    RunCode(Group(0x09, 0x1c00) + Note('f', 20));
    EXPECT_EQ(rendix::WriterValues.Control[10], 0x30);
    EXPECT_EQ(rendix::WriterValues.DrumValue[0x1c], 20);
}

// One refusal case: the items and the exact StageFailure message, compared with its spelling as
// raised.
struct EventFail {
    const char *name;
    std::string items;
    const char *message;
};

void PrintTo(const EventFail &c, std::ostream *os) { *os << c.name; }

class EventRefusal : public ::testing::TestWithParam<EventFail> {};

// Uses EXPECT rather than ASSERT, so a case whose items convert without error shows its empty
// message as the mismatch.
TEST_P(EventRefusal, RaisesItsMessage) { EXPECT_EQ(RunCode(GetParam().items).error, GetParam().message); }

// The seven text meta events fail where a quoted text must follow, whether they get a value or
// nothing. A specific event fails with a length of 50 and only one value after it. It also fails
// with a length of -1, reached by a relative -1 from a stored 0. The last argument names each test
// by its name field.
INSTANTIATE_TEST_SUITE_P(
    Writers, EventRefusal,
    ::testing::Values(
        EventFail{"TextEvent", Group(0x07, 1) + A(1), "text event err!"},
        EventFail{"CopyRight", Group(0x07, 2), "copyriht notice err!"},
        EventFail{"SequenceName", Group(0x07, 3), "sequence track name err!"},
        EventFail{"InstrumentName", Group(0x07, 4), "instrument name err!"},
        EventFail{"Lyric", Group(0x07, 5), "liric event err!"},
        EventFail{"Marker", Group(0x07, 6), "marker event err!"},
        EventFail{"CuePoint", Group(0x07, 7), "cue point err!"},
        EventFail{"TextWithoutClosingQuote", Group(0x07, 1) + "\"abc", "text event err!"},
        EventFail{"SpecificEventLongerThanTheCode", Group(0x07, 0x7f) + A(50) + A(1), "specific event err!"},
        EventFail{"SpecificEventNegativeLength", Group(0x07, 0x7f) + A(0) + Group(0x07, 0x7f) + P(-1, 0),
                  "specific event err!"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
