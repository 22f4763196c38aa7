// The note stages take whole stretches of a channel text at once after a
// rule has matched; these cases sit on the edges of those stretches: blanks
// after numbers, numbers the reader could still go on with, texts that end
// exactly at the output buffer's end.
#include <gtest/gtest.h>

#include <string>

#include "channel_stage_runner.h"
#include "core.h"
#include "stages.h"
#include "text_repeat.h"

using rendix_test::ExpectTexts;
using rendix_test::Repeat;
using rendix_test::RunStage;

namespace {

// A text with zero bytes in it, as written.
template <size_t N> std::string Bytes(const char (&text)[N]) { return std::string(text, N - 1); }

TEST(ChannelRuns, BlankStaysOnlyWhereTheNumberCopierTakesIt) {
    // A blank right after a number's digits or commas belongs to that number
    // run and is kept; any other blank is dropped.
    ExpectTexts(rendix::OptimizeSigns,
                {{"=O,0,3 c8 ,5 d8 e-, f//", "=O,0,3 c8 ,5 d8 e-f//"}, {"=^^L$c0 ,1 c//", "=^^L$c0 ,1 c//"}});
}

TEST(ChannelRuns, NumbersAreReadWhereTheReaderWouldStop) {
    // "0 5" and "00 +3" are single numbers (the reader passes white space and a
    // sign after zeros); past 32 bits a number is clamped; after "$" the hex
    // letters are digits, elsewhere plain letters.
    ExpectTexts(rendix::ConvertNumbers,
                {{"=c8,0 d0 5,e00 +3,f$1f,0x,g2147483648,a99999999999//", Bytes("=c\x00\x08\x00\x00"
                                                                                "d\x00\x05"
                                                                                "e\x00\x03"
                                                                                "f\x00\x1f\x00\x00"
                                                                                "xg\xff\xff"
                                                                                "a\xff\xff//")},
                 {"=$c0,d8,0$ab//", Bytes("=\x00\xc0"
                                          "d\x00\x08\x00\x00\x00\xab//")},
                 {"=c8,0,-0,+0,7-2//", Bytes("=c\x00\x08\x00\x00\x00\x00\x00\x00\x00\x07\xff\xfe//")}});
}

TEST(ChannelRuns, NoteShapesAroundTheCommonOne) {
    ExpectTexts(rendix::ConvertNoteOffTime, {{"=d8b8>l16.&a//", "=d8,0b8,0>l16,0.&a,0//"},
                                             {"=d8 b,12 c0,0 e//", "=d8,0 b,12,0 c0,,0 e,0//"}});
    ExpectTexts(rendix::ConvertNoteCommas, {{"=d8,0&,b8,0,&c8//", "=d8,0&/b8,0/&c8//"}});
    ExpectTexts(rendix::ConvertNoteData, {{"=c+8d-e4..f#$10g//", "=g8g127j4..m$10n127//"}});
}

TEST(ChannelRuns, OutputEndingAtTheBufferEnd) {
    // Each "c8" grows to "c8,0" (and "c8." to "c8,0."), or to "c" and two
    // number bytes: the first text of each pair fills the buffer to its last
    // byte, the second needs one note more.
    const long full = rendix::kBufferSize;
    struct Case {
        rendix_test::StageFn stage;
        std::string fits, overflows;
        const char *message;
    };
    for (const Case &tc : {Case{rendix::ConvertNoteOffTime, "=" + Repeat("c8", 262142) + "c8.//",
                                "=" + Repeat("c8", 262143) + "c8.//", "note time err!"},
                           Case{rendix::ConvertNumbers, "==" + Repeat("c8", 349524) + "//",
                                "==" + Repeat("c8", 349525) + "//", "number err!"}}) {
        auto fits = RunStage(tc.stage, tc.fits);
        EXPECT_EQ(fits.message, "");
        EXPECT_EQ(static_cast<long>(fits.text.size()), full);
        EXPECT_EQ(fits.text.substr(fits.text.size() - 2), "//");
        EXPECT_EQ(RunStage(tc.stage, tc.overflows).message, tc.message);
    }
}

TEST(ChannelRuns, TextEndingInsideANumberFails) {
    // With no end mark the stage runs out of input, also in mid-number.
    for (auto stage : {rendix::ConvertNoteData, rendix::ConvertNoteOffTime, rendix::ConvertNumbers,
                       rendix::ConvertNotes, rendix::OptimizeNotes})
        EXPECT_NE(RunStage(stage, "=c8d12").message, "");
}

} // namespace
