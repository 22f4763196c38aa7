// The keyword and sign stages copy note letters, their lengths and the
// numbers between them in one go, and write a keyword with one plain number
// directly. These cases sit where that copy has to hand back to the loop: a
// number that goes on after its digits, a signed zero, the end of the input,
// a keyword whose parameters are not one plain number, and a full output.
#include <gtest/gtest.h>

#include <string>

#include "channel_stage_runner.h"
#include "core.h"
#include "stages.h"

using rendix_test::ExpectTexts;
using rendix_test::RunStage;

namespace {

TEST(PlainSteps, KeywordStageHandsBackWhereANumberGoesOn) {
    ExpectTexts(rendix::ConvertLabels,
                {
                    {"=^o4a8,b8^//", "=^O,0,4,a8,b8^//"},                 // digits and a comma are one run
                    {"=^a8 b8^//", "=^a8 b8^//"},                         // so are digits and a blank
                    {"=^c12-3d8^//", "=^c12-3d8^//"},                     // digits, then a signed number
                    {"=^a+0b8^//", "=^a+0b8^//"},                         // a signed zero is no number
                    {"=^a+12b$8c^//", "=^a+12b$8c^//"},                   // a hexadecimal number
                    {"=^v100r8l16a8^//", "=^V,0,100,R,0,8,L,0,16,a8^//"}, // keywords one after another
                });
}

TEST(PlainSteps, KeywordParametersOtherThanOnePlainNumberTakeTheFullRule) {
    ExpectTexts(rendix::ConvertLabels, {
                                           {"=^r8,4a8^//", "=^R,0,8,0,4,a8^//"}, // any count
                                           {"=^o-1a8^//", "=^O,-1,0,a8^//"},     // a signed parameter
                                           {"=^o$10a8^//", "=^O,0,$10a8,^//"},   // hexadecimal takes "a" too
                                       });
    auto r = RunStage(rendix::ConvertLabels, "=^o4,5a8^//");
    EXPECT_EQ(r.message, "code parameter err!");
}

TEST(PlainSteps, KeywordStageAtTheEndOfItsInput) {
    // Without its end mark the stage runs into the end of the input.
    for (const char *text : {"=^o4a8", "=^o4a8b", "=^o4a", "=^o4"}) {
        auto r = RunStage(rendix::ConvertLabels, text);
        EXPECT_EQ(r.message, "label err!") << text;
        EXPECT_EQ(rendix::ErrorState.CodeChar, 0) << text;
    }
}

TEST(PlainSteps, SignStageRulesStillApplyBetweenNotes) {
    ExpectTexts(rendix::InitCodes, {
                                       {"=^a8++b8^//", "=^a8+1,b8^//"},
                                       {"=^a8#b8^//", "=^a8+b8^//"},
                                       {"=^a8,,b8^//", "=^a8,,b8^//"}, // the commas go with the number
                                       {"=^a,,b^//", "=^a,,b^//"},
                                       {"=^a8<>b8()c8^//", "=^a8b8c8^//"},
                                   });
}

TEST(PlainSteps, AFullOutputFailsAtTheSameNoteAsTheLoop) {
    // Every "o4" grows to "O,0,4,": the output fills long before the input
    // ends, in the first phrase of the first track.
    std::string text = "=^";
    while (text.size() < rendix::kBufferSize / 2)
        text += "o4a8";
    text += "^//";
    auto r = RunStage(rendix::ConvertLabels, text);
    EXPECT_EQ(r.message, "label err!");
    EXPECT_EQ(rendix::ErrorState.Track, 1);
    EXPECT_EQ(rendix::ErrorState.Phrase, 1);

    // Plain notes that fit the output exactly (the end mark's last byte
    // in its last place) pass; one more byte fails.
    std::string notes = "=^";
    while (notes.size() < rendix::kBufferSize - 4)
        notes += "a";
    notes.resize(rendix::kBufferSize - 4);
    auto fits = RunStage(rendix::InitCodes, notes + "^//");
    EXPECT_EQ(fits.message, "");
    EXPECT_EQ(fits.text.size(), rendix::kBufferSize - 1);
    auto exact = RunStage(rendix::InitCodes, notes + "a^//");
    EXPECT_EQ(exact.message, "");
    EXPECT_EQ(exact.text.size(), rendix::kBufferSize);
    auto over = RunStage(rendix::InitCodes, notes + "aa^//");
    EXPECT_EQ(over.message, "init err!");
}

} // namespace
