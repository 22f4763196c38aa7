// The keyword rows in which the four builds differ, checked on the tables as
// each build puts them together.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "keyword_table.h"

namespace {

using rendix::Flavour;

// The code a word reaches in a build's table, or "" when it starts no keyword.
std::string CodeOf(Flavour flavour, const char *word) {
    // rows is declared before index, so it is filled in the constructor before index is built over
    // it. Reversing the two declarations would build the index over an empty vector.
    struct Table {
        std::vector<rendix::LabelRow> rows;
        rendix::LabelIndex index{rows};
        explicit Table(Flavour f) : rows(rendix::BuildLabelRows(f)) {}
    };
    // Built once on the first call and shared by all later lookups. The array is indexed by
    // static_cast<int>(flavour), so its order has to match the numeric order of Flavour.
    static const Table tables[] = {Table(Flavour::GS), Table(Flavour::XG), Table(Flavour::GM2),
                                   Table(Flavour::GM1)};
    const rendix::LabelIndex &index = tables[static_cast<int>(flavour)].index;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(word);
    // Match looks for the keyword at the start of the byte range, so "INST5" reaches the INST row
    // and leaves "5" as its argument. A null row means no keyword starts the word.
    const rendix::LabelRow *row = index.Match(p, p + std::strlen(word));
    return row ? std::string(row->Keyword) + " " + row->Code : "";
}

// The code that the Inst and INST rows share in every build that has them.
const char kProgram[] = "\x0c$c000";
// Expected result for a word that starts no keyword in a build.
const std::string kNone;

struct FlavourCase {
    const char *word;
    // Each holds "keyword code" as CodeOf formats it, so the keyword shows which row took the word
    // when a shorter row wins, as with "r" or "M".
    std::string gs, xg, gm2, gm1; // keyword taken and its code, per build
};

TEST(FlavourKeywords, RowsThatDifferByBuild) {
    // Builds the expected text in the same "keyword code" shape as CodeOf, so each case compares
    // whole strings.
    auto is = [](const char *keyword, const char *code) { return std::string(keyword) + " " + code; };
    const FlavourCase cases[] = {
        {"INST5", kNone, is("INST", kProgram), is("INST", kProgram), is("INST", kProgram)},
        {"Inst5", is("Inst", kProgram), is("Inst", kProgram), is("Inst", kProgram), is("Inst", kProgram)},
        {"Brightness64", is("Brightness", "\x09$0120"), is("Brightness", "\x09$0120"),
         is("Brightness", "\x0b$b04a"), is("Brightness", "\x09$0120")},
        {"Timbre1", is("Timbre", "\x09$0121"), is("Timbre", "\x09$0121"), is("Timbre", "\x0b$b047"),
         is("Timbre", "\x09$0121")},
        {"Release1", is("Release", "\x09$0166"), is("Release", "\x09$0166"), is("Release", "\x0b$b048"),
         is("Release", "\x09$0166")},
        {"AttackTime1", is("AttackTime", "\x09$0163"), is("AttackTime", "\x09$0163"),
         is("AttackTime", "\x0b$b049"), is("AttackTime", "\x09$0163")},
        {"DCY1", is("DCY", "\x09$0164"), is("DCY", "\x09$0164"), is("DCY", "\x0b$b04b"),
         is("DCY", "\x09$0164")},
        {"VIB.DEP1", is("VIB.DEP", "\x09$0109"), is("VIB.DEP", "\x09$0109"), is("VIB.DEP", "\x0b$b04d"),
         is("VIB.DEP", "\x09$0109")},
        {"Vib.Del1", is("Vib.Del", "\x09$010a"), is("Vib.Del", "\x09$010a"), is("Vib.Del", "\x0b$b04e"),
         is("Vib.Del", "\x09$010a")},
        // Words the control-change group lacks still reach the NRPN rows.
        {"Vib.Rate10", is("Vib.Rate", "\x09$0108"), is("Vib.Rate", "\x09$0108"), is("Vib.Rate", "\x09$0108"),
         is("Vib.Rate", "\x09$0108")},
        {"Vib.R10", is("Vib.R", "\x09$0108"), is("Vib.R", "\x09$0108"), is("Vib.R", "\x0b$b04c"),
         is("Vib.R", "\x09$0108")},
        {"HCut1", is("HCut", "\x09$0124"), is("HCut", "\x09$0124"), is("HCut", "\x09$0124"),
         is("HCut", "\x09$0124")},
        // Without the lower-case spelling the rest "r" takes the word.
        {"release1", is("release", "\x09$0166"), is("release", "\x09$0166"), is("r", "R"), is("r", "R")},
        {"Bank1", is("Bank", "\x0b$b000"), is("Bank", "\x0b$b000"), is("Bank", "\x0b$b000"), kNone},
        {"MAP1", is("MAP", "\x0b$b020"), is("MAP", "\x0b$b020"), is("MAP", "\x0b$b020"), is("M", "M")},
        {"PTC1", is("PTC", "\x0b$b054"), is("PTC", "\x0b$b054"), is("PTC", "\x0b$b054"),
         is("P", "\x0b$b00a")},
        {"GM2_On", is("GM2_On", "\x0f$f001"), is("GM2_On", "\x0f$f001"), is("GM2_On", "\x0f$f001"), kNone},
        {"GM1_On", is("GM1_On", "\x0f$f000"), is("GM1_On", "\x0f$f000"), is("GM1_On", "\x0f$f000"),
         is("GM1_On", "\x0f$f000")},
        {"GS_Reset", is("GS_Reset", "\x0f$f003"), is("GS_Reset", "\x0f$f003"), is("GS_Reset", "\x0f$f003"),
         kNone},
        {"Sys88Mode1", is("Sys88Mode", "\x0f$f004"), is("Sys88Mode", "\x0f$f004"),
         is("Sys88Mode", "\x0f$f004"), is("S", "S")},
        {"XG_On", is("XG_On", "\x0f$f005"), is("XG_On", "\x0f$f005"), is("XG_On", "\x0f$f005"), kNone},
    };
    // Each word is looked up in all four tables, so a row added to or dropped from one build fails
    // only that build's column.
    for (const FlavourCase &c : cases) {
        EXPECT_EQ(CodeOf(Flavour::GS, c.word), c.gs) << c.word;
        EXPECT_EQ(CodeOf(Flavour::XG, c.word), c.xg) << c.word;
        EXPECT_EQ(CodeOf(Flavour::GM2, c.word), c.gm2) << c.word;
        EXPECT_EQ(CodeOf(Flavour::GM1, c.word), c.gm1) << c.word;
    }
}

// In the three builds that have INST, every Inst row must be followed directly by INST and then
// PN. The bound i + 2 < size keeps both look-ahead reads in range, so an Inst among the last two
// rows goes unchecked.
TEST(FlavourKeywords, InstStandsAfterInstAndBeforePN) {
    for (Flavour f : {Flavour::XG, Flavour::GM2, Flavour::GM1}) {
        std::vector<rendix::LabelRow> rows = rendix::BuildLabelRows(f);
        for (size_t i = 0; i + 2 < rows.size(); ++i) {
            if (std::strcmp(rows[i].Keyword, "Inst") != 0)
                continue;
            EXPECT_STREQ(rows[i + 1].Keyword, "INST");
            EXPECT_STREQ(rows[i + 2].Keyword, "PN");
        }
    }
}

} // namespace
