// The number runs and the runs of plain characters the channel loop copies
// in one piece: where they end, at the input's end and at the output's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel_stage_runner.h"
#include "core.h"
#include "stages.h"

using rendix_test::RunStage;

namespace {

// ---- CopyNumbers ------------------------------------------------------------

struct RunCase {
    std::string text;
    int32_t taken; // bytes CopyNumbers takes from the start of text
};

TEST(CopyNumbers, TakesNumbersAsScanNumberReadsThemOneAfterAnother) {
    const RunCase cases[] = {
        {",0,4,b8", 5},     // commas and digits, a trailing comma before a letter
        {"8 c", 2},         // a blank after a number is a number's prefix
        {"8  ,c", 4},       // blanks and commas before a letter
        {"12,,", 4},        // commas up to the end of the text
        {"+8 c", 3},        // a signed number
        {"++", 0},          // a sign without digits is none
        {", -0a", 2},       // a signed zero is none: only ", " is taken
        {",\t-0", 2},       // the tab is a code byte, the signed zero is not taken
        {"$-0x1f,", 7},     // hexadecimal after "$", with its "0x" prefix
        {"$0x", 2},         // "0x" with nothing after it: the "0" alone
        {"0x1f", 1},        // no "0x" prefix in decimal
        {"$ff,10g", 6},     // the "," turns back to decimal: "g" is no digit
        {"\x01\x02 5x", 4}, // code bytes, then a blank-led number
        {"00,0", 4},        // written zeros are numbers
        {" 5", 0},          // a blank the run would start on is refused
        {"c8", 0},          // no number at all
    };
    for (const RunCase &rc : cases) {
        std::vector<uint8_t> out(64);
        const uint8_t *in = reinterpret_cast<const uint8_t *>(rc.text.data());
        const uint8_t *start = in;
        uint8_t *o = out.data();
        int32_t taken = rendix::CopyNumbers(in, start + rc.text.size(), o, out.data() + out.size());
        EXPECT_EQ(taken, rc.taken) << rc.text;
        EXPECT_EQ(in - start, rc.taken) << rc.text;
        EXPECT_EQ(std::string(reinterpret_cast<char *>(out.data()), static_cast<size_t>(o - out.data())),
                  rc.text.substr(0, static_cast<size_t>(rc.taken)))
            << rc.text;
    }
}

TEST(CopyNumbers, StopsAtTheRealEndOfTheInputAndOfTheOutput) {
    // The bytes after the limit are digits too, but are never read.
    const std::string text = ",123,456";
    const uint8_t *base = reinterpret_cast<const uint8_t *>(text.data());
    std::vector<uint8_t> out(16);
    const uint8_t *in = base;
    uint8_t *o = out.data();
    EXPECT_EQ(rendix::CopyNumbers(in, base + 3, o, out.data() + out.size()), 3);

    // A run that fits the output exactly is written; one byte more fails.
    in = base;
    o = out.data();
    EXPECT_EQ(rendix::CopyNumbers(in, base + text.size(), o, out.data() + text.size()), 8);
    in = base;
    o = out.data();
    rendix::LimitMessage = "limit";
    try {
        rendix::CopyNumbers(in, base + text.size(), o, out.data() + text.size() - 1);
        ADD_FAILURE() << "no failure";
    } catch (const rendix::StageFailure &failure) {
        EXPECT_STREQ(failure.message, "limit");
    }
}

// ---- runs of the channel loop -----------------------------------------------

TEST(ChannelFrame, RunsEndExactlyAtTheOutputBound) {
    // Texts whose output is exactly the buffer, and one byte longer, for a
    // stage that passes numbers and one that does not, ending in a letter
    // run or in a number run.
    const long size = rendix::kBufferSize;
    struct Case {
        rendix_test::StageFn stage;
        const char *message;
        std::string tail;
    };
    const Case cases[] = {
        {rendix::InitCodes, "init err!", "c d"},
        {rendix::InitCodes, "init err!", "c8 "},
        {rendix::InitCodes, "init err!", "c 1"},
        {rendix::ConvertWordCodes, "word code err!", "cde"},
    };
    for (const Case &c : cases) {
        for (long extra : {0L, 1L}) {
            std::string text(static_cast<size_t>(size - 2 - 3 + extra), 'e');
            text += c.tail;
            text += "//";
            auto r = RunStage(c.stage, text);
            if (extra == 0) {
                EXPECT_EQ(r.message, "") << c.tail;
                EXPECT_EQ(r.text, text) << c.tail;
            } else {
                EXPECT_EQ(r.message, c.message) << c.tail;
            }
        }
    }
}

TEST(ChannelFrame, MarksInsideLongRunsAreCounted) {
    // Plain runs around the counted marks, a number run just before a mark.
    std::string text = "=" + std::string(100, 'c') + "8^" + std::string(50, 'd') + "=e 12^f\x88\x9f//";
    auto r = RunStage(rendix::ConvertWordCodes, text);
    EXPECT_EQ(r.message, "word code is not convert\x81\x49");
    EXPECT_EQ(rendix::ErrorState.Track, 2);
    EXPECT_EQ(rendix::ErrorState.Phrase, 1);
    r = RunStage(rendix::InitCodes, text);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.text, text);
}

} // namespace
