// Any text through the first channel stages ends in a text with its end mark
// or in a stage message: never a crash, a hang or a write past the buffer
// (the sanitizer pass runs this too).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "channel_stage_runner.h"
#include "stages.h"

namespace {

// Bytes that take part in the rules of these stages, and some that do not.
const std::string kPieces[] = {
    "=",        "^",        "|:",       "|",    ":|",   ":|2",      ":|127",   "$",     ",",
    "0",        "5",        "+",        "-",    "++",   "--",       "<",       ">",     "&",
    "(",        ")",        "{",        "}",    "#",    "\"",       "'",       " ",     "c",
    "d",        "R",        "T",        "Bend", "Ch.",  "SetTempo", "CFadeIn", "!",     "\x81\x40",
    "\x88\x9f", "\xc4\xde", "\xcc\xa7", "\xb1", "\x03", "//",       "/",       "Tempo", "%",
    "\\",       "~",        "_",        "[",    "]",    "x",        "\xff",
};

TEST(ChannelStagesRobustness, RandomTextsEndInOutputOrMessage) {
    const rendix_test::StageFn stages[] = {rendix::InitCodes, rendix::ConvertWordCodes,
                                           rendix::ConvertKanaNotes, rendix::ExpandLoops,
                                           rendix::ConvertLabels};
    std::mt19937 random(20261212);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int pieces = static_cast<int>(random() % 40);
        for (int i = 0; i < pieces; ++i)
            text += kPieces[random() % std::size(kPieces)];
        if (random() % 4 != 0)
            text += "//";
        for (rendix_test::StageFn stage : stages) {
            auto r = rendix_test::RunStage(stage, text);
            if (r.message.empty()) {
                ASSERT_GE(r.text.size(), 2u) << text;
                EXPECT_EQ(r.text.substr(r.text.size() - 2), "//") << text;
            }
        }
    }
}

} // namespace
