// Event writers of notes, rests, letter commands, tempo, tracks and chords,
// fed with hand-made intermediate code.
#include <gtest/gtest.h>

#include <algorithm>

#include "writers_code.h"

using namespace writers_test;

namespace {

// Letters f, j and n give keys 0x30, 0x34 and 0x37 in the expected bytes, and the length 4 sounds
// for 480 ticks, which is the quarter that most cases below are built on.
const std::string c4 = Note('f', 4);
const std::string e4 = Note('j', 4);
const std::string g4 = Note('n', 4);

class NoteWriting : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(NoteWriting, WritesEventsAndKeepsTicksEqualToDeltas) { ExpectWritten(GetParam()); }

// A key-on at the default velocity 0x50; the key-off is written as a key-on with velocity 0, so
// the whole stream keeps the one status 0x90.
const std::string kOnC = Bytes({0x90, 0x30, 0x50});
const std::string kOffC = Bytes({0x90, 0x30, 0x00});

// Deltas are variable-length quantities: 0x83 0x60 is 3*128+96 = 480, 0x85 0x50 is 720 (dotted
// quarter), 0x86 0x48 is 840 (double dot) and 0x87 0x40 is 960. Tempo 120 gives 60,000,000/120 =
// 500000 = 0x07a120 microseconds per quarter, and tempo 256 gives 234375 = 0x039387. Staccato Q60
// cuts the sound to 420 (0x83 0x24) and puts the other 60 into the gap. LeadingRest gives 0x8f
// 0x00 = 1920 before the note, so the total is 2400. In OctaveAndShift, 5*12 = 60, '<' adds 12 and
// M2 adds 2, which makes 74 = 0x4a.
INSTANTIATE_TEST_SUITE_P(
    Writers, NoteWriting,
    ::testing::Values(
        WrittenCase{"TempoAndQuarter", "T" + A(120) + c4,
                    Bytes({0, 0xff, 0x51, 3, 0x07, 0xa1, 0x20, 0}) + kOnC + Bytes({0x83, 0x60}) + kOffC +
                        Bytes({0}),
                    480},
        WrittenCase{"DefaultLengthSlot", Note('f', 127),
                    Bytes({0}) + kOnC + Bytes({0x83, 0x60}) + kOffC + Bytes({0}), 480},
        WrittenCase{"Dotted", Note('f', 4, 0, "."),
                    Bytes({0}) + kOnC + Bytes({0x85, 0x50}) + kOffC + Bytes({0}), 720},
        WrittenCase{"DoubleDotted", Note('f', 4, 0, ".."),
                    Bytes({0}) + kOnC + Bytes({0x86, 0x48}) + kOffC + Bytes({0}), 840},
        WrittenCase{"DottedEighth", Note('f', 8, 0, "."),
                    Bytes({0}) + kOnC + Bytes({0x82, 0x68}) + kOffC + Bytes({0}), 360},
        WrittenCase{"TieSameKey", c4 + "&" + c4, Bytes({0}) + kOnC + Bytes({0x87, 0x40}) + kOffC + Bytes({0}),
                    960},
        WrittenCase{"TieOtherKey", c4 + "&" + e4,
                    Bytes({0}) + kOnC + Bytes({0x87, 0x40, 0x90, 0x34, 0x00, 0}), 960},
        WrittenCase{"Staccato", "Q" + A(60) + c4,
                    Bytes({0}) + kOnC + Bytes({0x83, 0x24}) + kOffC + Bytes({0x3c}), 480},
        WrittenCase{"StaccatoNotBelowLength", "Q" + A(480) + c4,
                    Bytes({0}) + kOnC + Bytes({0x83, 0x60}) + kOffC + Bytes({0}), 480},
        // 38 is the byte '&': a number ending in it is no tie.
        WrittenCase{"VelocityByteIsNoTie", "V" + A(38) + c4,
                    Bytes({0, 0x90, 0x30, 0x26, 0x83, 0x60}) + kOffC + Bytes({0}), 480},
        WrittenCase{"StaccatoByteIsNoTie", "Q" + A(38) + c4,
                    Bytes({0}) + kOnC + Bytes({0x83, 0x3a}) + kOffC + Bytes({0x26}), 480},
        WrittenCase{"RestAfterNote", c4 + "R" + A(4),
                    Bytes({0}) + kOnC + Bytes({0x83, 0x60}) + kOffC + Bytes({0x83, 0x60}), 960},
        // A leading rest moves the first event instead of adding an empty one.
        WrittenCase{"LeadingRest", "R" + A(1) + c4,
                    Bytes({0x8f, 0x00}) + kOnC + Bytes({0x83, 0x60}) + kOffC + Bytes({0}), 2400},
        WrittenCase{"SpaceFill", "R" + A(1) + "R" + A(1) + "R" + A(1) + "R" + A(1), Bytes({0xbc, 0x00}),
                    7680},
        WrittenCase{"RestWithoutNumberThenRelative", "R" + A(0) + "R" + P(1, 0), Bytes({0x83, 0x6f}), 495},
        WrittenCase{"WaitKeepsItsValue", "W" + A(10) + "W" + kKeep, Bytes({20}), 20},
        WrittenCase{"MusicStopSilencesVolume", "S" + std::string("V") + A(100) + c4,
                    Bytes({0, 0x90, 0x30, 0x00, 0x83, 0x60}) + kOffC + Bytes({0}), 480},
        WrittenCase{"NoteVolumeOneKey", "N" + Note('f', 100) + c4 + e4,
                    Bytes({0, 0x90, 0x30, 0x64, 0x83, 0x60}) + kOffC +
                        Bytes({0, 0x90, 0x34, 0x50, 0x83, 0x60, 0x90, 0x34, 0x00, 0}),
                    960},
        WrittenCase{"VolumeUndoesNoteVolume", "N" + Note('f', 100) + "V" + A(80) + c4,
                    Bytes({0}) + kOnC + Bytes({0x83, 0x60}) + kOffC + Bytes({0}), 480},
        WrittenCase{"OctaveAndShift", "O" + A(5) + "M" + A(2) + "<" + Note('f', 4),
                    Bytes({0, 0x90, 0x4a, 0x50, 0x83, 0x60, 0x90, 0x4a, 0x00, 0}), 480},
        WrittenCase{"LengthStack", "[" + std::string("L") + A(8) + "]" + Note('f', 127),
                    Bytes({0}) + kOnC + Bytes({0x83, 0x60}) + kOffC + Bytes({0}), 480},
        WrittenCase{"DevisionResetsDefaultSlot", "L" + A(8) + "\x11" + A(960) + Note('f', 127),
                    Bytes({0}) + kOnC + Bytes({0x87, 0x40}) + kOffC + Bytes({0}), 960},
        WrittenCase{"TempoWord", "\x1c" + A(1200), Bytes({0, 0xff, 0x51, 3, 0x07, 0xa1, 0x20, 0}), 0},
        // A tempo above 255 is taken whole; one too slow for three bytes is
        // written as the slowest the event holds.
        WrittenCase{"TempoAboveOneByte", "T" + A(256), Bytes({0, 0xff, 0x51, 3, 0x03, 0x93, 0x87, 0}), 0},
        WrittenCase{"TempoTooSlowForThreeBytes", "T" + A(1), Bytes({0, 0xff, 0x51, 3, 0xff, 0xff, 0xff, 0}),
                    0},
        WrittenCase{"LengthAboveTableIsZero", Note('f', 300),
                    Bytes({0}) + kOnC + Bytes({0}) + kOffC + Bytes({0}), 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The run starts on channel 4, yet the relative +1 yields status 0x91 (channel 1) rather than
// 0x95.
TEST(NoteWriting, ChannelCommandCountsFromItsOwnValue) {
    CodeRun run = RunCode("\x1f" + P(1, 0) + c4, 4);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Hex(run.raw), Hex(Stream(Bytes({0, 0x91, 0x30, 0x50, 0x83, 0x60, 0x91, 0x30, 0x00, 0}))));
}

// The track mark closes the first chunk with an end-of-track event and opens an MTrk header whose
// four length bytes are zero. The rest of 480 in the second track delays its first key-on, so that
// track totals 960 while the first totals 480.
TEST(NoteWriting, TrackMarkStartsANewChunkAndSlot) {
    CodeRun run = RunCode(c4 + "=" + "R" + A(4) + c4);
    ASSERT_EQ(run.error, "");
    const std::string first = Bytes({0}) + kOnC + Bytes({0x83, 0x60}) + kOffC + Bytes({0});
    const std::string second = Bytes({0x83, 0x60}) + kOnC + Bytes({0x83, 0x60}) + kOffC + Bytes({0});
    EXPECT_EQ(Hex(run.raw),
              Hex(Stream(first + Bytes({0xff, 0x2f, 0}) + "MTrk" + std::string(4, '\0') + second)));
    EXPECT_EQ(rendix::ChannelTrackData[1].TrackCount, 2);
    EXPECT_EQ(TotalTicks(0), 480);
    EXPECT_EQ(TotalTicks(1), 960);
}

// The first run leaves W10 and L8 behind; the second run, called with false, still sees them. Keep
// repeats the wait of 10, and the default slot plays an eighth, 0x81 0x70 = 240 ticks.
TEST(NoteWriting, WaitAndDefaultLengthRunOnIntoTheNextChannel) {
    RunCode("W" + A(10) + "L" + A(8));
    CodeRun run = RunCode("W" + kKeep + Note('f', 127), 0, false);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Hex(run.raw), Hex(Stream(Bytes({10}) + kOnC + Bytes({0x81, 0x70}) + kOffC + Bytes({0}))));
}

// One refusal: the test's printed name, the intermediate code fed to the writers and the exact
// message the run must raise.
struct FailCase {
    const char *name;
    std::string items;
    const char *message;
};

// Lets the test framework print the case by its name instead of dumping the struct's bytes.
void PrintTo(const FailCase &c, std::ostream *os) { *os << c.name; }

class NoteRefusal : public ::testing::TestWithParam<FailCase> {};

// The whole run must fail with this message; a run that passes leaves the error empty and so fails
// the comparison.
TEST_P(NoteRefusal, RaisesItsMessage) { EXPECT_EQ(RunCode(GetParam().items).error, GetParam().message); }

// T5 followed by a relative -10 leaves -5, which is refused as a tempo number and not as a zero
// tempo. Five hundred twelve pushes overflow the length stack, and a lone ']' pops an empty one. A
// 'Z' after N is no note letter, so the jump that follows finds no target.
INSTANTIATE_TEST_SUITE_P(
    Writers, NoteRefusal,
    ::testing::Values(
        FailCase{"TempoZero", "T" + A(0), "tempo zero number err!"},
        FailCase{"TempoWordZero", "\x1c" + A(0), "tempo zero number err!"},
        FailCase{"NegativeTempo", "T" + A(5) + "T" + P(-10, 0), "tempo number err!"},
        FailCase{"NegativeStaccatoGap", "Q" + P(-10, 0) + c4, "delta time err!"},
        FailCase{"NegativeWait", "W" + P(-5, 0), "delta time err!"},
        FailCase{"PopWithoutPush", "]",
                 "\"[\",\"]\" "
                 "\x82\xcd\x93\xaf\x90\x94\x82\xc9\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42"},
        FailCase{"TooManyPushes", std::string(512, '['),
                 "\"[\",\"]\" \x82\xcc\x90\x94\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81\x42"},
        FailCase{"NoteVolumeWithoutNote", "N" + std::string("Z") + N(0) + N(0), "jump code err!"},
        FailCase{"MisplacedPortamentoMark", "T" + A(120) + "\\", "portamento mark err!"},
        FailCase{"PortamentoAfterNonNoteEvents", "T" + A(120) + "T" + A(120) + "T" + A(120) + "\\",
                 "portamento mark err!"}),
    [](const auto &info) { return std::string(info.param.name); });

// Besides the message, the failing byte itself is kept in the error state.
TEST(NoteRefusal, NoteLetterOutsideTableNamesTheByte) {
    CodeRun run = RunCode("N" + std::string("Z") + N(0) + N(0));
    EXPECT_EQ(rendix::ErrorState.CodeNumber, 'Z');
}

// ---------------------------------------------------------------------------
// Chords

TEST(ChordWriting, NotesStartTogetherAndEndByLength) {
    // Both keys start at delta 0. c is released after its own 480, and e after another 480, so the
    // group spans the longer half note, 960.
    CodeRun run = RunCode("(" + c4 + Note('j', 2) + ")");
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Hex(run.raw), Hex(Stream(Bytes({0, 0x90, 0x30, 0x50, 0, 0x90, 0x34, 0x50, 0x83, 0x60, 0x90,
                                              0x30, 0, 0x83, 0x60, 0x90, 0x34, 0, 0}))));
    EXPECT_EQ(TotalTicks(), 960);
}

// With key-on timing 10, the key-ons fall at 0, 10 and 20. The last delta before the releases is
// therefore 480-20 = 460 (0x83 0x4c), and the group still totals 480.
TEST(ChordWriting, KeyOnTimingSpreadsTheKeyOns) {
    CodeRun run = RunCode("\x16" + A(10) + "(" + c4 + e4 + g4 + ")");
    ASSERT_EQ(run.error, "");
    // Key-ons 10 ticks apart; the group keeps its length of 480.
    EXPECT_EQ(Hex(run.raw),
              Hex(Stream(Bytes({0,    0x90, 0x30, 0x50, 10, 0x90, 0x34, 0x50, 10, 0x90, 0x37, 0x50, 0x83,
                                0x4c, 0x90, 0x30, 0,    0,  0x90, 0x34, 0,    0,  0x90, 0x37, 0,    0}))));
    EXPECT_EQ(TotalTicks(), 480);
}

// The tie joins the two brace groups, so all three keys sound 960 (0x87 0x40) and are released
// together.
TEST(ChordWriting, BraceGroupsTiedAcrossHoldTheChord) {
    const std::string group = "{" + c4 + e4 + g4 + "}";
    CodeRun run = RunCode(group + "&" + group);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Hex(run.raw),
              Hex(Stream(Bytes({0,    0x90, 0x30, 0x50, 0, 0x90, 0x34, 0x50, 0, 0x90, 0x37, 0x50, 0x87,
                                0x40, 0x90, 0x30, 0,    0, 0x90, 0x34, 0,    0, 0x90, 0x37, 0,    0}))));
    EXPECT_EQ(TotalTicks(), 960);
}

// The tied pair of c inside the group becomes one key-on and one release, 960 apart, while e is
// released at 480.
TEST(ChordWriting, TiedRepetitionOfAKeyMerges) {
    CodeRun run = RunCode("(" + c4 + "&" + c4 + e4 + ")");
    ASSERT_EQ(run.error, "");
    // c lasts 960 as one note; e ends after 480.
    EXPECT_EQ(Hex(run.raw), Hex(Stream(Bytes({0, 0x90, 0x30, 0x50, 0, 0x90, 0x34, 0x50, 0x83, 0x60, 0x90,
                                              0x34, 0, 0x83, 0x60, 0x90, 0x30, 0, 0}))));
}

// Expected are two key-ons and two releases of status 0x90. Without e, there would be only two.
TEST(ChordWriting, NumberBytesInsideAGroupAreNoTies) {
    // The second number 38 of c ends in the byte '&'; e must still sound.
    CodeRun run = RunCode("(" + Note('f', 4, 38) + e4 + ")");
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(std::count(run.raw.begin(), run.raw.end(), '\x90'), 4);
    // 41 is the byte ')': the group still ends at its own bracket.
    run = RunCode("{" + Note('f', 4, 41) + e4 + "}" + c4);
    ASSERT_EQ(run.error, "");
    // The brace group plays its keys together for 480 and releases both, and the c4 after the
    // brace then follows on its own.
    EXPECT_EQ(Hex(run.raw), Hex(Stream(Bytes({0, 0x90, 0x30, 0x50, 0, 0x90, 0x34, 0x50, 0x83, 0x60, 0x90,
                                              0x30, 0, 0, 0x90, 0x34, 0, 0}) +
                                       kOnC + Bytes({0x83, 0x60}) + kOffC + Bytes({0}))));
    // Likewise before a brace group.
    run = RunCode("V" + A(38) + "{" + c4 + "}");
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Hex(run.raw), Hex(Stream(Bytes({0, 0x90, 0x30, 0x26, 0x83, 0x60, 0x90, 0x30, 0, 0}))));
}

// The guitar mode number puts each chord note on the next channel, so c takes status 0x9f and e
// takes 0x90.
TEST(ChordWriting, GuiterModePlaysNotesOnSuccessiveChannels) {
    CodeRun run = RunCode("\x17" + A(5) + "(" + c4 + e4 + ")", 15);
    ASSERT_EQ(run.error, "");
    // Channel 15 + 1 wraps to channel 0 instead of turning into another status.
    EXPECT_EQ(Hex(run.raw), Hex(Stream(Bytes({0, 0x9f, 0x30, 0x50, 0, 0x90, 0x34, 0x50, 0x83, 0x60, 0x9f,
                                              0x30, 0, 0, 0x90, 0x34, 0, 0}))));
}

// An empty group adds neither events nor ticks, so the stream is the same as for c4 alone.
TEST(ChordWriting, EmptyGroupWritesNothing) {
    CodeRun run = RunCode("()" + c4);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Hex(run.raw), Hex(Stream(Bytes({0}) + kOnC + Bytes({0x83, 0x60}) + kOffC + Bytes({0}))));
}

// 257 notes are one more than the group's tables hold.
TEST(ChordWriting, RefusesAGroupLargerThanItsTables) {
    std::string items = "(";
    for (int i = 0; i < 257; ++i)
        items += c4;
    EXPECT_EQ(RunCode(items + ")").error, "chord note over err!");
}

// Key-ons at 0, 400 and 800 pass the notes' length of 480, so the last delta would be 480-800.
TEST(ChordWriting, SpreadLongerThanTheNotesIsRefused) {
    // Key-ons 400 ticks apart leave the last key-on a negative delta.
    EXPECT_EQ(RunCode("\x16" + A(400) + "(" + c4 + e4 + g4 + ")").error, "delta time err!");
}

// ---------------------------------------------------------------------------
// Portamento marks rework the note events just written

TEST(PortamentoMarks, AutomaticMarkGlidesOverOneNote) {
    // The automatic mark turns the two successive notes into overlapping ones. After the first
    // key-on, control 0x54 names key 0x30 as the glide's start, and then key 0x32 sounds at the
    // same tick. The total stays 480 instead of 960.
    CodeRun run = RunCode(c4 + "M" + P(2, 0) + c4 + "M" + P(-2, 0) + "\\");
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Hex(run.raw),
              Hex(Stream(Bytes({0,    0x90, 0x30, 0x50, 0,    0xb0, 0x54, 0x30, 0,    0x90, 0x32,
                                0x50, 0x83, 0x60, 0x90, 0x30, 0,    0,    0x90, 0x32, 0,    0}))));
    EXPECT_EQ(TotalTicks(), 480);
}

TEST(PortamentoMarks, ManualMarkSwitchesPortamentoAroundThePair) {
    // The control 0x41 value 127 appears once as written and once again before the pair that the
    // manual mark encloses. A control 0x41 of 0 after both releases switches portamento off.
    CodeRun run = RunCode(Group(0x0b, 0xb041) + A(127) + c4 + g4 + "%");
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Hex(run.raw),
              Hex(Stream(Bytes({0, 0xb0, 0x41, 0x7f, 0, 0xb0, 0x41, 0x7f, 0,    0x90, 0x30, 0x50,
                                0, 0xb0, 0x54, 0x30, 0, 0x90, 0x37, 0x50, 0x83, 0x60, 0x90, 0x30,
                                0, 0,    0x90, 0x37, 0, 0,    0xb0, 0x41, 0,    0}))));
    EXPECT_EQ(TotalTicks(), 480);
}

} // namespace
