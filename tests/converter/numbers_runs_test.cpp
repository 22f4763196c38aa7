// The comma and number stages take the common shapes of a note in straight
// runs and leave everything else to their general steps. These cases put
// every shape at every distance from the end of the text and behind long
// runs, so that both ways meet at each place.
#include <gtest/gtest.h>

#include <string>

#include "channel_stage_runner.h"
#include "core.h"
#include "stages.h"
#include "text_repeat.h"

using rendix_test::Repeat;
using rendix_test::RunStage;

namespace {

// The number stage for texts of plain bytes, commas and short decimals that
// end at a byte the reader cannot go on with: a comma goes, a number becomes
// two bytes (high first), anything else stays.
std::string PlainNumbers(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char b = text[i];
        if (b == ',') {
            ++i;
        } else if (b >= '0' && b <= '9') {
            int v = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                v = v * 10 + (text[i++] - '0');
            out += static_cast<char>((v >> 8) & 0xff);
            out += static_cast<char>(v & 0xff);
        } else {
            out += b;
            ++i;
        }
    }
    return out;
}

// The comma stage outside quotes: "&," and ",&" from the left, each pair once.
std::string TieCommas(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "&,") == 0) {
            out += "&/";
            i += 2;
        } else if (text.compare(i, 2, ",&") == 0) {
            out += "/&";
            i += 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

TEST(NumberRuns, NoteShapesAtEveryDistanceFromTheEnd) {
    for (const std::string unit : {"c8,0", "O,0,4,", "c16,0", "c8,0&", "c8,0^", "c,0", "c8", "c0,0",
                                   "O,0,12,", "c8,12", "c128,0.", "=c4,0"}) {
        for (size_t n = 0; n <= 12; ++n) {
            const std::string text = "=" + Repeat(unit, n) + "//";
            auto r = RunStage(rendix::ConvertNumbers, text);
            EXPECT_EQ(r.message, "") << text;
            EXPECT_EQ(r.text, PlainNumbers(text)) << text;
        }
    }
}

TEST(NumberRuns, UnusualNumbersBehindALongRunReadAsOnTheirOwn) {
    // Numbers the reader could still go on with (white space, a sign), other
    // bases and clamped numbers come after a run of common notes: they read as
    // in a text of their own.
    for (const std::string tail :
         {"c8 ,4//", "c8+3,0//", "c0 5//", "d8,0 +2//", "c8,\t4//", "c$1f,0//", "c99999999999,0//", "c8,-0//",
          "c8,0-//", "e00 +3,f//", "c8,0'a,1'd8,0//", "c8 //"}) {
        const auto alone = RunStage(rendix::ConvertNumbers, "=" + tail);
        for (size_t n : {1, 2, 3, 7, 40}) {
            const std::string run = Repeat("c8,0", n);
            const auto r = RunStage(rendix::ConvertNumbers, "=" + run + tail);
            EXPECT_EQ(r.message, alone.message) << tail << " after " << n;
            if (alone.message.empty()) {
                EXPECT_EQ(r.text, "=" + PlainNumbers(run) + alone.text.substr(1)) << tail;
            }
        }
    }
}

TEST(NumberRuns, FullOutputFailsAfterTheMarksWritten) {
    // Each "c8,0^" writes six bytes; after "=" and 174762 of them three bytes
    // are left: the next note's letter and length fit, its second number does
    // not. The phrases counted are those written.
    const std::string text = "=" + Repeat("c8,0^", 174763) + "//";
    auto r = RunStage(rendix::ConvertNumbers, text);
    EXPECT_EQ(r.message, "number err!");
    EXPECT_EQ(rendix::ErrorState.Track, 1);
    EXPECT_EQ(rendix::ErrorState.Phrase, 174762);
}

TEST(NoteCommaRuns, TiesAndCommasBehindRunsOfEveryLength) {
    for (const std::string unit :
         {"c8,0&,", ",&c8,0", "&,&", ",&,&", "&&,", ",,&", "c8,0^,&", "&^,", "c8,0=&,", "c8,0&"}) {
        for (size_t n : {0, 1, 2, 3, 4, 5, 9}) {
            for (const std::string lead : {"", "c", "c8,0", "abcdefgh,"}) {
                const std::string body = lead + Repeat(unit, n);
                auto r = RunStage(rendix::ConvertNoteCommas, "=" + body + "//");
                EXPECT_EQ(r.message, "") << body;
                EXPECT_EQ(r.text, "=" + TieCommas(body) + "//") << body;
            }
        }
    }
}

TEST(NoteCommaRuns, QuotesKeepTheirTies) {
    auto r = RunStage(rendix::ConvertNoteCommas, "=c8,0\"a,&b\",&c8,0'&,'&,//");
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.text, "=c8,0\"a,&b\"/&c8,0'&,'&///");
}

} // namespace
