// Stage 0x400: the interpreter's dispatch, the parameter rule and the
// per-channel, per-track state.
#include <gtest/gtest.h>

#include "stage_helpers.h"

using namespace rendix;
using stage_test::Bytes;
using stage_test::Holding;
using stage_test::RaisedBy;
using stage_test::WorkBuffer;

namespace {

// Result of one Interpret call: message holds the text the stage raised and is empty on success,
// and raw is filled only then, so a failing run leaves raw empty.
struct CodeRun {
    std::string raw;
    std::string message;
};

// One channel's code through stage 0x400 as the driver runs it.
CodeRun Interpret(const std::string &code, uint8_t midiChannel = 0, bool newConversion = true) {
    // Passing false keeps the channel counter, the track table and ErrorState, so a test can set
    // ErrorState.Channel beforehand and register a further channel slot on top of the earlier
    // ones.
    if (newConversion) {
        ResetConversionState();
        ErrorState = {};
    }
    // The channel state is reset on every call, whether or not a new conversion starts.
    ResetChannel();
    WorkBuffer in = Holding(code);
    WorkBuffer out;
    long n = 0;
    CodeRun run;
    // RaisedBy runs the call and returns the message it raised; n stays 0 when the call throws.
    run.message = RaisedBy(
        [&] { n = ConvertCodes(midiChannel, in.data(), out.data(), static_cast<long>(code.size())); });
    if (run.message.empty())
        run.raw = out.Text(n);
    return run;
}

// Start of every track the stage writes: the chunk name, four length bytes that WriteMTrk fills
// later, and a zero delta time before the first event.
const std::string kHead = "MTrk" + Bytes({0, 0, 0, 0, 0});
// End of every track: the end-of-track meta event followed by the "//" end mark of the code.
const std::string kTail = Bytes({0xff, 0x2f, 0x00}) + "//";

// '=' opens a track and "//" ends the code; even on success ErrorState keeps Kind 1 and Stage
// 0x400, and the first registered channel takes slot 1 with division 480.
TEST(ConvertCodes, AnEmptyTrackIsHeadAndEnd) {
    CodeRun run = Interpret("=//");
    EXPECT_EQ(run.message, "");
    EXPECT_EQ(run.raw, kHead + kTail);
    EXPECT_EQ(ErrorState.Kind, 1);
    EXPECT_EQ(ErrorState.Stage, 0x400);
    EXPECT_EQ(ChannelTrackData[1].TrackCount, 1);
    EXPECT_EQ(ChannelTrackData[1].Division[0], 480);
}

TEST(ConvertCodes, WorkedExampleTempoAndNote) {
    // 'T120 c4' in channel tag <1>.
    std::string code = "=" + Bytes({'T', 0, 0, 0, 120, 'f', 0, 4, 0, 0}) + "//";
    // Each value follows its code as four bytes, high byte first, so 0,0,0,120 carries the tempo
    // 120.
    CodeRun run = Interpret(code);
    EXPECT_EQ(run.message, "");
    // Read as MIDI: ff 51 03 with 07 a1 20 is 500000 microseconds per quarter, 60,000,000 / 120;
    // then delta 0, note-on key 0x30 with velocity 0x50 (80), delta 83 60 = 3 * 128 + 96 = 480
    // ticks, a note-on with velocity 0 that ends the note, and delta 0.
    EXPECT_EQ(run.raw, kHead +
                           Bytes({0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, 0x00, 0x90, 0x30, 0x50, 0x83, 0x60,
                                  0x90, 0x30, 0x00, 0x00}) +
                           kTail);
    EXPECT_EQ(ChannelTrackData[1].TotalTicks[0], 480);

    // The same through running status and the chunk writer.
    WorkBuffer raw = Holding(run.raw);
    WorkBuffer compressed;
    // Running status drops the repeated 0x90 status of the second note-on.
    long n = MakeRunningStatus(raw.data(), compressed.data(), static_cast<long>(run.raw.size()));
    WorkBuffer image;
    uint8_t *cursor = image.data();
    // The four length bytes become 0x13 = 19, the bytes from the first delta through the
    // end-of-track event, and the "//" end mark is not copied.
    long m = WriteMTrk(compressed.data(), cursor, image.data(), n);
    EXPECT_EQ(image.Text(m),
              "MTrk" + Bytes({0,    0,    0,    0x13, 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, 0x00,
                              0x90, 0x30, 0x50, 0x83, 0x60, 0x30, 0x00, 0x00, 0xff, 0x2f, 0x00}));
}

// A zero byte, space, '&', ')', '}', '-' and '/' inside the code write nothing and raise nothing.
TEST(ConvertCodes, ItemsWithoutWorkPassQuietly) {
    CodeRun run = Interpret("=" + Bytes({0x00, ' ', '&', ')', '}', '-', '/'}) + "//");
    EXPECT_EQ(run.message, "");
    EXPECT_EQ(run.raw, kHead + kTail);
}

// None of these bytes has a handler: each run fails with "jump code err!", CodeNumber holds the
// byte, and the position reads track 1, phrase 0.
TEST(ConvertCodes, RefusesBytesWithoutHandler) {
    for (int b : {0x01, 0x06, 0xf9, int{'1'}, int{'A'}, int{'p'}, int{'~'}}) {
        CodeRun run = Interpret("=" + Bytes({b}) + "//");
        EXPECT_EQ(run.message, "jump code err!") << b;
        EXPECT_EQ(ErrorState.CodeNumber, b);
        EXPECT_EQ(ErrorState.Kind, 1);
        EXPECT_EQ(ErrorState.Stage, 0x400);
        EXPECT_EQ(ErrorState.Track, 1);
        EXPECT_EQ(ErrorState.Phrase, 0);
    }
}

// A group byte is followed by a two-byte sub-code, high byte first; an unknown sub-code fails with
// a message naming the group in hex and leaves the whole sub-code in CodeNumber.
TEST(ConvertCodes, GroupDispatchersRefuseUnknownSubCodes) {
    struct Case {
        int group;
        int sub;
        std::string message;
    } cases[] = {
        {0x07, 0x0008, "jump 0x07 err!"}, {0x07, 0x0050, "jump 0x07 err!"}, {0x08, 0x0006, "jump 0x08 err!"},
        {0x09, 0x0107, "jump 0x09 err!"}, {0x09, 0x1b00, "jump 0x09 err!"}, {0x0a, 0xa001, "jump 0x0a err!"},
        {0x0b, 0xb050, "jump 0x0b err!"}, {0x0b, 0xb003, "jump 0x0b err!"}, {0x0b, 0xb180, "jump 0x0b err!"},
        {0x0c, 0xc001, "jump 0x0c err!"}, {0x0d, 0xd100, "jump 0x0d err!"}, {0x0e, 0xe001, "jump 0x0e err!"},
        {0x0f, 0xf009, "jump 0x0f err!"},
    };
    for (const Case &c : cases) {
        CodeRun run = Interpret("=" + Bytes({c.group, c.sub >> 8, c.sub & 0xff}) + "//");
        EXPECT_EQ(run.message, c.message) << std::hex << c.sub;
        EXPECT_EQ(ErrorState.CodeNumber, c.sub);
    }
}

TEST(ConvertCodes, ControlChangeWriterGetsItsController) {
    // AllSoundOff (120) reads no parameter.
    CodeRun run = Interpret("=" + Bytes({0x0b, 0xb0, 0x78}) + "//", 3);
    EXPECT_EQ(run.message, "");
    // On channel 3 the status is 0xb3, followed by controller 0x78, value 0 and the zero delta
    // time.
    EXPECT_EQ(run.raw, kHead + Bytes({0xb3, 0x78, 0x00, 0x00}) + kTail);
}

TEST(ConvertCodes, ChannelAbove15KeepsTheMessageKind) {
    // Channel command with 17, then a program change 5.
    CodeRun run = Interpret("=" + Bytes({0x1f, 0, 0, 0, 17, 0x0c, 0xc0, 0x00, 0, 0, 0, 5}) + "//");
    EXPECT_EQ(run.message, "");
    // Only the low four bits of 17 reach the status, so the program change goes out as 0xc1, then
    // program 5 and delta 0.
    EXPECT_EQ(run.raw, kHead + Bytes({0xc1, 0x05, 0x00}) + kTail);
}

// Code without the "//" end fails with "code err!", and so do a value cut short and empty input.
TEST(ConvertCodes, FailsWhenTheCodeHasNoEnd) {
    EXPECT_EQ(Interpret("=").message, "code err!");
    EXPECT_EQ(Interpret("=" + Bytes({'T', 0, 0})).message, "code err!");
    EXPECT_EQ(Interpret("").message, "code err!");
}

// Three '=' register three tracks in slot 1, numbered 1 to 3; a second channel run without a reset
// takes slot 2 with its tag from ErrorState.Channel, and slot 0 stays unused.
TEST(ConvertCodes, TracksAndChannelsAreRegistered) {
    Interpret("===//");
    EXPECT_EQ(ChannelTrackData[1].TrackCount, 3);
    EXPECT_EQ(ChannelTrackData[1].TrackNo[0], 1);
    EXPECT_EQ(ChannelTrackData[1].TrackNo[2], 3);
    ErrorState.Channel = 5;
    Interpret("=//", 0, false);
    EXPECT_EQ(ChannelCounter, 2);
    EXPECT_EQ(ChannelTrackData[2].ChannelTag, 5);
    EXPECT_EQ(ChannelTrackData[2].TrackCount, 1);
    EXPECT_EQ(ChannelTrackData[0].TrackCount, 0);
}

// Exactly kTrackSlots tracks fit; one more fails, and the count stays at the limit.
TEST(ConvertCodes, RefusesTrackBeyondTheTable) {
    CodeRun ok = Interpret(std::string(kTrackSlots, '=') + "//");
    EXPECT_EQ(ok.message, "");
    EXPECT_EQ(ChannelTrackData[1].TrackCount, kTrackSlots);
    CodeRun over = Interpret(std::string(kTrackSlots + 1, '=') + "//");
    EXPECT_EQ(over.message, "code err!");
    EXPECT_EQ(ChannelTrackData[1].TrackCount, kTrackSlots);
}

// Each tag from 0 to kChannelTags - 1 gets its own slot from 1 upward, so the table holds
// kChannelTags + 1 entries and the last slot carries tag 96.
TEST(ConvertCodes, AllChannelTagsFitTheTrackTable) {
    ResetConversionState();
    for (int i = 0; i < kChannelTags; ++i) {
        ErrorState.Channel = i;
        EXPECT_EQ(Interpret("=//", 0, false).message, "");
    }
    EXPECT_EQ(ChannelCounter, kChannelTags);
    EXPECT_EQ(ChannelTrackData[kChannelTags].ChannelTag, 96);
}

// A pair keeps the value when both parts are 1, adds the relative part when only it is nonzero,
// and sets the absolute part when the relative part is 0, so (0,0) sets 0; nothing is clamped, as
// 10 - 200 gives -190.
TEST(ParameterRule, KeepsAddsOrSets) {
    struct Case {
        int32_t before;
        int16_t relative;
        uint16_t absolute;
        int32_t after;
    } cases[] = {
        {1, 1, 1, 1},        {50, 1, 1, 50},       // '-' keeps, also a value of 1
        {50, 1, 0, 51},      {50, 0, 1, 1},        // '+1' adds, '1' sets
        {50, 0, 0, 0},       {50, 200, 0, 250},    // no number sets 0; '+200'
        {50, -1, 0, 49},     {0, 0, 65535, 65535}, // '-1'; the absolute value is unsigned
        {10, -200, 0, -190},
    };
    for (const Case &c : cases) {
        int32_t v = c.before;
        ApplyPair(v, ParamPair{c.relative, c.absolute});
        EXPECT_EQ(v, c.after) << c.before << " " << c.relative << " " << c.absolute;
    }
}

// Slot n holds 1920 / n ticks, 1920 being four times the division 480, for the listed divisors;
// slots 5, 7, 9 and 11 hold 120, 60, 30 and 15, slot 127 holds 480, and slot 0, the unlisted slots
// and any number past 255 give 0.
TEST(MmlStateDefaults, NoteLengthsFollowTheDivision) {
    ResetConversionState();
    const int expected[][2] = {{0, 0},   {1, 1920},  {2, 960},  {3, 640}, {4, 480}, {6, 320},
                               {8, 240}, {12, 160},  {16, 120}, {24, 80}, {32, 60}, {48, 40},
                               {64, 30}, {96, 20},   {128, 15}, {5, 120}, {7, 60},  {9, 30},
                               {11, 15}, {127, 480}, {10, 0},   {255, 0}};
    for (auto [slot, ticks] : expected)
        EXPECT_EQ(NoteLengthTicks(slot), ticks) << slot;
    EXPECT_EQ(NoteLengthTicks(256), 0);
    EXPECT_EQ(NoteLengthTicks(65535), 0);
    EXPECT_EQ(MmlState.Octave, 4);
    EXPECT_EQ(MmlState.TrackVolume, 80);
    EXPECT_EQ(MmlState.KeyVelocity[60], 80);
    EXPECT_EQ(MmlState.MetaType, 3);
    EXPECT_EQ(ChannelTrackData[5].PhraseCount[7], -1);
}

// ResetChannel leaves the division, the wait and slot 127 as they were set, but sets the default
// length and the octave back to 4 and the position back to track 1, phrase 0.
TEST(ResetChannel, KeepsDivisionWaitAndTheDefaultLengthSlot) {
    ResetConversionState();
    MmlState.Devision = 96;
    MmlState.Wait = 7;
    MmlState.NoteLengthTable[127] = 240;
    MmlState.DefaultLength = 8;
    MmlState.Octave = 2;
    ResetChannel();
    EXPECT_EQ(MmlState.Devision, 96);
    EXPECT_EQ(MmlState.Wait, 7);
    EXPECT_EQ(MmlState.NoteLengthTable[127], 240);
    EXPECT_EQ(MmlState.DefaultLength, 4);
    EXPECT_EQ(MmlState.Octave, 4);
    EXPECT_EQ(ErrorState.Track, 1);
    EXPECT_EQ(ErrorState.Phrase, 0);
}

} // namespace
