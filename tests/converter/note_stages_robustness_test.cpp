// Any text through the chord and note stages ends in a text with its end
// mark or in a stage message: never a crash, a hang or a write past the
// buffer (the sanitizer pass runs this too).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "channel_stage_runner.h"
#include "stages.h"

namespace {

// Pieces of the stage inputs: words the keyword stage leaves for the note
// stages, pairs, signs, notes of both cases and the intermediate letters.
const std::string kPieces[] = {
    "=",    "^",     "CODE,",   "NOTE,", "PORT,", "0,3,",  "+2,0,",    "-2,0,",
    "1,1,", "+0,0,", "0,$1F,",  "$",     ",",     "0",     "00",       "4",
    "8.",   "127",   "-1",      "+",     "-",     "#",     ".",        "~",
    "_",    "(",     ")",       "{",     "}",     "<",     ">",        "&",
    "%,",   "\\,",   "\"q,1\"", "'",     " ",     "c",     "e-",       "g+",
    "C",    "B#",    "a",       "o",     "f4,0",  "M",     "T,0,120,", "\x0b$b007,0,64,",
    "//",   "/",     "\x01",    "\xff",  "70000", "$b00a",
};

const rendix_test::StageFn kStages[] = {
    rendix::OptimizeSigns,     rendix::InitNotes,       rendix::ConvertNoteCodes,   rendix::ConvertPortamento,
    rendix::ConvertNotes,      rendix::ConvertNoteData, rendix::ConvertNoteOffTime, rendix::OptimizeNotes,
    rendix::ConvertNoteCommas, rendix::ConvertNumbers};

void ExpectEndMark(const rendix_test::StageOutcome &r, const std::string &input) {
    if (!r.message.empty())
        return;
    ASSERT_GE(r.text.size(), 2u) << input;
    EXPECT_LE(r.text.size(), static_cast<size_t>(rendix::kBufferSize)) << input;
    EXPECT_EQ(r.text.substr(r.text.size() - 2), "//") << input;
}

TEST(NoteStagesRobustness, RandomTextsEndInOutputOrMessage) {
    std::mt19937 random(20261212);
    for (int round = 0; round < 3000; ++round) {
        std::string text = "=";
        int pieces = static_cast<int>(random() % 40);
        for (int i = 0; i < pieces; ++i)
            text += kPieces[random() % std::size(kPieces)];
        if (random() % 4 != 0)
            text += "//";
        // Each stage on the text itself, and the chain as the driver runs it.
        rendix_test::StageOutcome chained{text, {}};
        for (rendix_test::StageFn stage : kStages) {
            ExpectEndMark(rendix_test::RunStage(stage, text), text);
            if (chained.message.empty()) {
                chained = rendix_test::RunStage(stage, chained.text);
                ExpectEndMark(chained, text);
            }
        }
    }
}

TEST(NoteStagesRobustness, LongChordsAndDoublingsStopAtTheBufferEnd) {
    // Expansions that multiply their input: each must end in its message.
    struct Case {
        rendix_test::StageFn stage;
        std::string unit;
        const char *message;
    };
    const Case cases[] = {
        {rendix::ConvertNoteCodes, "CODE,0,15,~g+4..", "note code err!"},
        {rendix::ConvertPortamento, "PORT,0,99999,c4..&", "portamento err!"},
        {rendix::ConvertNotes, "C", "note oct err!"},
        {rendix::ConvertNoteData, "c", "note data err!"},
        {rendix::ConvertNoteOffTime, "a", "note time err!"},
    };
    for (const Case &tc : cases) {
        std::string text = "=";
        while (text.size() < static_cast<size_t>(rendix::kBufferSize) - 64)
            text += tc.unit;
        text += "c//";
        EXPECT_EQ(rendix_test::RunStage(tc.stage, text).message, tc.message) << tc.unit;
    }
}

} // namespace
