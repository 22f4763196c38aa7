// The note stages take the common note shapes in one piece only while a
// window of input and a margin of output room remain; near the end of either
// the general rules take over. The output must not show where that happens.
#include <gtest/gtest.h>

#include <string>

#include "channel_notes_numbers.h"
#include "channel_stage_runner.h"
#include "core.h"
#include "stages.h"
#include "text_repeat.h"

using rendix_test::Repeat;
using rendix_test::RunStage;
using rendix_test::StageFn;

namespace {

struct ShapeCase {
    const char *input;
    const char *written;
};

// Every note shape after 0 to 19 plain notes and an octave item, so that the
// shape starts at every distance from the end of the text, and again with
// the same notes after it.
void ExpectShapesAtEveryDistance(StageFn stage, const std::string &plainIn, const std::string &plainOut,
                                 std::initializer_list<ShapeCase> cases) {
    for (const ShapeCase &tc : cases) {
        for (size_t before = 0; before < 20; ++before) {
            for (size_t after : {size_t{0}, size_t{12}}) {
                const std::string in =
                    "=O,0,4," + Repeat(plainIn, before) + tc.input + Repeat(plainIn, after) + "//";
                const std::string out =
                    "=O,0,4," + Repeat(plainOut, before) + tc.written + Repeat(plainOut, after) + "//";
                auto r = RunStage(stage, in);
                EXPECT_EQ(r.message, "") << in;
                EXPECT_EQ(r.text, out) << in;
            }
        }
    }
}

TEST(NoteShapes, NoteLettersAreTheSameAtEveryDistanceFromTheEnd) {
    ExpectShapesAtEveryDistance(rendix::ConvertNoteData, "a8", "b8",
                                {{"c+16.", "g16."},
                                 {"e-", "i127"},
                                 {"g#4..O,0,5,", "o4..O,0,5,"},
                                 {"d1234567890123456789", "h1234567890123456789"},
                                 {"b4................", "d4................"},
                                 {"f0", "l0"},
                                 {"c,8", "f,8"},
                                 {"a8 c", "b8 f127"},
                                 {"a$10O,0,4,", "b$10O,0,4,"}});
}

TEST(NoteShapes, NoteTimesAreTheSameAtEveryDistanceFromTheEnd) {
    ExpectShapesAtEveryDistance(rendix::ConvertNoteOffTime, "f8", "f8,0",
                                {{"h4.&&", "h4,0.&&"},
                                 {"h05", "h0,5"},
                                 {"h8<", "h8,0<"},
                                 {"h8>4", "h8,4>"},
                                 {"h127", "h127,0"},
                                 {"h", "h,0"},
                                 {"h8&&&&&&&&&&&&&&&&", "h8,0&&&&&&&&&&&&&&&&"},
                                 {"h12345678901234567", "h12345678901234567,0"},
                                 {"h8,8", "h8,,8"},
                                 {"h4+2", "h4,+2"}});
}

// Each "f8" grows to "f8,0": with n notes the text written is 4n + 3 bytes.
TEST(NoteShapes, NoteTimesFillTheOutputToItsLastByteAndFailPastIt) {
    const long most = (rendix::kBufferSize - 3) / 4;
    auto fits = RunStage(rendix::ConvertNoteOffTime, "=" + Repeat("f8", most) + "//");
    EXPECT_EQ(fits.message, "");
    EXPECT_EQ(fits.text.size(), static_cast<size_t>(4 * most + 3));
    EXPECT_EQ(fits.text.substr(fits.text.size() - 6), "f8,0//");

    auto over = RunStage(rendix::ConvertNoteOffTime, "=^" + Repeat("f8", most + 1) + "^//");
    EXPECT_EQ(over.message, "note time err!");
    EXPECT_EQ(rendix::ErrorState.Track, 1);
    EXPECT_EQ(rendix::ErrorState.Phrase, 1);
}

// "c-" grows to "a127" (2 bytes to 4), and the output meets its end in the
// middle of the run of notes.
TEST(NoteShapes, NoteLettersFailWhereTheOutputEnds) {
    const long most = (rendix::kBufferSize - 3) / 4;
    auto fits = RunStage(rendix::ConvertNoteData, "=" + Repeat("c-", most) + "//");
    EXPECT_EQ(fits.message, "");
    EXPECT_EQ(fits.text.size(), static_cast<size_t>(4 * most + 3));

    auto over = RunStage(rendix::ConvertNoteData, "=" + Repeat("c-", most + 1) + "//");
    EXPECT_EQ(over.message, "note data err!");
}

} // namespace
