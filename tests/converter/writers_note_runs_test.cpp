// Runs of plain notes, which the interpreter writes in one pass: octave items
// inside a run, a run broken by a tie, a rest that takes back the last delta
// of a run, dots and staccato, and code that ends inside a run.
#include <gtest/gtest.h>

#include <vector>

#include "text_repeat.h"
#include "writers_code.h"

using namespace writers_test;
using rendix_test::Repeat;

namespace {

// A delta time as a variable-length quantity (below 2^21 here).
std::string Delta(int ticks) {
    if (ticks < 0x80)
        return Bytes({ticks});
    if (ticks < 0x4000)
        return Bytes({0x80 | (ticks >> 7), ticks & 0x7f});
    return Bytes({0x80 | (ticks >> 14), 0x80 | ((ticks >> 7) & 0x7f), ticks & 0x7f});
}

// A note's two events at the default velocity: on, sounding time, off, gap.
std::string Played(int key, int on, int gap = 0) {
    return Bytes({0x90, key, 0x50}) + Delta(on) + Bytes({0x90, key, 0}) + Delta(gap);
}

class NoteRuns : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(NoteRuns, WritesWhatTheNotesWriteOneByOne) { ExpectWritten(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Writers, NoteRuns,
    ::testing::Values(
        // Absolute, relative, kept and stepped octaves between the notes.
        WrittenCase{"OctaveItemsInsideRun",
                    "O" + A(3) + Note('f', 4) + "O" + P(2, 0) + Note('j', 8) + "<" + Note('n', 16) + ">>" +
                        Note('f', 4) + "O" + kKeep + Note('f', 8),
                    Bytes({0}) + Played(0x24, 480) + Played(0x40, 240) + Played(0x4f, 120) +
                        Played(0x30, 480) + Played(0x30, 240),
                    1560},
        // The note before "&" and the note after it go the general way; the
        // notes around them are written in runs.
        WrittenCase{"TieInsideRun", Note('f', 8) + Note('f', 8) + "&" + Note('f', 8) + Note('f', 8),
                    Bytes({0}) + Played(0x30, 240) + Bytes({0x90, 0x30, 0x50}) + Delta(480) +
                        Bytes({0x90, 0x30, 0, 0}) + Played(0x30, 240),
                    960},
        // More notes than the delta log holds, then a rest that replaces the
        // gap of the last one.
        WrittenCase{"RestAfterLongRun", Repeat(Note('f', 8), 9) + "R" + A(4),
                    Bytes({0}) + Repeat(Played(0x30, 240), 8) + Played(0x30, 240, 480), 2640},
        WrittenCase{"DotsAndStaccato",
                    "Q" + A(60) + Note('f', 4, 0, ".") + Note('j', 8, 0, "..") + Note('n', 4),
                    Bytes({0}) + Played(0x30, 660, 60) + Played(0x34, 360, 60) + Played(0x37, 420, 60), 1620},
        // A length beyond the table sounds for no time.
        WrittenCase{"LengthOutsideTable", Note('f', 300) + Note('f', 4),
                    Bytes({0}) + Played(0x30, 0) + Played(0x30, 480), 480}));

// Code cut anywhere inside a run of notes, with no end mark, fails with the
// stage's message; the input is allocated to its exact size so that a read
// past it shows under the sanitizers.
TEST(NoteRuns, CodeCutInsideRunFails) {
    const std::string code = "=" + Repeat(Note('f', 8) + "O" + A(4), 3) + Note('j', 4, 0, "..");
    static std::vector<uint8_t> out(rendix::kBufferSize + rendix::kBufferGuard);
    for (size_t cut = 1; cut <= code.size(); ++cut) {
        rendix::ResetConversion();
        rendix::ResetChannel();
        std::vector<uint8_t> in(code.begin(), code.begin() + static_cast<long>(cut));
        std::string error;
        try {
            rendix::ConvertCodes(0, in.data(), out.data(), static_cast<long>(cut));
        } catch (const rendix::StageFailure &failure) {
            error = failure.message;
        }
        EXPECT_EQ(error, "code err!") << "cut at " << cut;
    }
}

// A run longer than the output buffer holds fails with the stage's message
// instead of writing past it.
TEST(NoteRuns, RunMeetingOutputEndFails) {
    // Nine bytes of output per note: more notes than 1 MB takes.
    CodeRun run = RunCode(Repeat(Note('f', 8), 120000));
    EXPECT_EQ(run.error, "code err!");
}

} // namespace
