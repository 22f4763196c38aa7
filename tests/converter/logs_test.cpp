// Number formats, the error report and the track-data report.
#include <gtest/gtest.h>

#include "rendix.h"
#include "stage_helpers.h"

using namespace rendix;

namespace {

// LogNumber writes the value as an unsigned 32-bit decimal, so -1 appears as 4294967295.
TEST(LogFormats, NumbersAreUnsigned32BitDecimal) {
    std::string s;
    LogNumber(s, 0);
    s += "|";
    LogNumber(s, 480);
    s += "|";
    LogNumber(s, -1);
    EXPECT_EQ(s, "0|480|4294967295");
}

// LogCode writes the value's low byte as a character, then the whole value in lower-case hex after
// "$", with no leading zeros.
TEST(LogFormats, CodesShowTheByteAndTheHexValue) {
    struct Case {
        int32_t value;
        std::string text;
    } cases[] = {
        {'a', "a ($61)"},
        {0xb050, "P ($b050)"},
        {static_cast<int8_t>(0x82), "\x82 ($ffffff82)"},
        {0, std::string(1, '\0') + " ($0)"},
    };
    // 0xb050 shows as P, the character of 0x50; a signed byte 0x82 widens to 0xffffff82; a zero
    // value still writes its zero byte.
    for (const Case &c : cases) {
        std::string s;
        LogCode(s, c.value);
        EXPECT_EQ(s, c.text);
    }
}

// Banner line that every error report begins with.
const std::string kErrHead = "\x81\xf4\x81\xf3\x81\xf2 CONVERTER ERR! \x81\xf2\x81\xf3\x81\xf4\n";

// Installs the given state and clears the log, so the returned text holds this one report only.
std::string Report(const ErrorStateRecord &state, const char *message) {
    ErrorState = state;
    ConversionResults.ErrorLog.clear();
    ErrorReport(message);
    return ConversionResults.ErrorLog;
}

// Kind 0 shows only the message and, when CodeText is set, the code line; without a code text the
// report ends in an empty line.
TEST(ErrorReport, KindZeroShowsMessageAndCode) {
    EXPECT_EQ(Report({}, "comment err!"), kErrHead + " \xa5Message: comment err!\n\n");
    ErrorStateRecord quote{};
    quote.CodeText = "\" , '";
    EXPECT_EQ(Report(quote, "m"), kErrHead + " \xa5Message: m\n \xa5"
                                             "Code   : \" , '\n");
}

// Kind 1 adds channel, track and phrase, prints the track as unsigned, and shows CodeChar through
// LogCode.
TEST(ErrorReport, KindOneShowsChannelTrackAndPhrase) {
    ErrorStateRecord s{};
    s.Kind = 1;
    s.Channel = 5;
    s.Track = -1;
    s.Phrase = 2;
    s.CodeChar = 'a';
    EXPECT_EQ(Report(s, "label err!"), kErrHead + " \xa5Message: label err!\n \xa5"
                                                  "Channel: 5\n \xa5Track  : 4294967295\n"
                                                  " \xa5Phrase : 2\n \xa5"
                                                  "Code   : a ($61)\n");
    s.CodeChar = 0;
    s.CodeNumber = 0xb050; // the number wins over a code text
    s.CodeText = "x";
    EXPECT_NE(Report(s, "jump 0x0b err!")
                  .find(" \xa5"
                        "Code   : P ($b050)\n"),
              std::string::npos);
}

// With no registered track, the report is the header followed by one fixed line.
TEST(TrackDataReport, ListsEveryRegisteredTrack) {
    ResetConversion();
    ConversionResults.DataLength = 0;
    TrackDataReport();
    EXPECT_EQ(ConversionResults.TrackData,
              "--- CONVERTER TRACK-DATA ---\n \xa5\x83\x66\x81\x5b\x83\x5e\x8d\xec\x90\xac\x82\xc9"
              "\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd!\n");

    // A PhraseCount still at its default of -1 is printed unsigned, and the call returns 60, the
    // DataLength set here.
    ResetConversion();
    ErrorState.Channel = 3;
    ResetChannel();
    RegisterTrackSlot();
    RegisterTrackSlot();
    ChannelTrackData[1].PhraseCount[1] = 2;
    ChannelTrackData[1].TotalTicks[1] = 1920;
    ConversionResults.DataLength = 60;
    ConversionResults.TotalTrack = 2;
    EXPECT_EQ(TrackDataReport(), 60);
    EXPECT_EQ(ConversionResults.TrackData, "--- CONVERTER TRACK-DATA ---\nCh.3\n"
                                           " Track1 Phrase4294967295 Devision480 Total0\n"
                                           " Track2 Phrase2 Devision480 Total1920\n"
                                           "TotalTrack 2\nDataLength 60Byte");
}

// GS_ErrHandle points code at the text of CodeNumber when that is set, otherwise at CodeChar; with
// neither set it leaves the caller's pointer as it was and the message null.
TEST(ErrHandle, HandsOutTheCodeThatApplies) {
    int kind = 0, stage = 0, channel = 0, track = 0, phrase = 0;
    char *message = nullptr;
    char callerCode[] = "unchanged";
    char *code = callerCode;

    ResetConversion();
    ErrorState.CodeNumber = 0xb050;
    GS_ErrHandle(kind, stage, message, channel, track, phrase, code);
    EXPECT_STREQ(code, "P");

    ErrorState.CodeNumber = 0;
    ErrorState.CodeChar = 'k';
    GS_ErrHandle(kind, stage, message, channel, track, phrase, code);
    EXPECT_STREQ(code, "k");

    ResetConversion();
    code = callerCode;
    GS_ErrHandle(kind, stage, message, channel, track, phrase, code);
    EXPECT_EQ(code, callerCode);
    EXPECT_EQ(message, nullptr);
}

} // namespace
