// The texts of the header check and the note-length calculator.
#include <gtest/gtest.h>

#include "model/converter_checks.h"

using namespace vexmora::editor;

namespace {

TEST(TrackCountText, ShowsTheFieldInHexAndDecimal) {
    struct Case {
        int tracks;
        const char *expected;
    } cases[] = {
        {3, " MThdのトラック数は、$00$03(3) に設定してください"},
        {17, " MThdのトラック数は、$00$11(17) に設定してください"},
        {255, " MThdのトラック数は、$00$FF(255) に設定してください"},
        {256, " MThdのトラック数は、$01$00(256) に設定してください"},
        {4660, " MThdのトラック数は、$12$34(4660) に設定してください"},
        {0, " 編集中のテキストに誤りがあります"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trackCountText(c.tracks), QString::fromUtf8(c.expected)) << c.tracks;
    EXPECT_EQ(noTrackTextText(), QStringLiteral(" 編集中のテキストがありません"));
}

struct NoteCase {
    int ticks;
    const char *total;
    const char *breakdown;
};

class NoteLengthTable : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteLengthTable, TotalAndBreakdown) {
    EXPECT_EQ(noteTotalText(GetParam().ticks), QString::fromUtf8(GetParam().total));
    EXPECT_EQ(noteBreakdownText(GetParam().ticks), QString::fromUtf8(GetParam().breakdown));
}

INSTANTIATE_TEST_SUITE_P(Ticks, NoteLengthTable,
                         ::testing::Values(
                             // A quarter note at each base length: "L1" gives a whole note, "L64" a 64th.
                             NoteCase{1920, "1920(64)", "L1=1  "}, NoteCase{960, "960(32)", "L2=1  "},
                             NoteCase{480, "480(16)", "L4=1  "}, NoteCase{240, "240(8)", "L8=1  "},
                             NoteCase{120, "120(4)", "L16=1  "}, NoteCase{60, "60(2)", "L32=1  "},
                             NoteCase{30, "30(1)", "L64=1"},
                             // Sums of values, the last kind without the two blanks.
                             NoteCase{1530, "1530(51)", "L2=1  L4=1  L32=1  L64=1"},
                             NoteCase{1950, "1950(65)", "L1=1  L64=1"},
                             NoteCase{3810, "3810(127)", "L1=1  L2=1  L4=1  L8=1  L16=1  L32=1  L64=1"},
                             // Long: whole notes count on.
                             NoteCase{1920 * 1000 + 480, "1920480(64016)", "L1=1000  L4=1  "},
                             // Odd tick counts: what is below a 64th note is dropped from the breakdown.
                             NoteCase{29, "29(0)", ""}, NoteCase{1, "1(0)", ""},
                             NoteCase{481, "481(16)", "L4=1  "}, NoteCase{160, "160(5)", "L16=1  L64=1"},
                             // No ticks: the converter found nothing to time.
                             NoteCase{0, "ERR!", ""}));

} // namespace
