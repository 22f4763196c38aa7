// Chord stages of the channel compile: sign commas, chord groups, named
// chords from the chord tables.
#include <gtest/gtest.h>

#include <string>

#include "channel_chords.h"
#include "channel_stage_runner.h"
#include "stages.h"

using rendix_test::ExpectTexts;
using rendix_test::RunStage;
using rendix_test::StageFn;

namespace {

// Pairs an input block with the exact message the stage must report for it.
struct FailCase {
    std::string input;
    std::string message;
};

// Runs the stage on each case and checks the message, that ErrorState.Kind is 1 and that
// ErrorState.Stage holds stageCode; each check streams the input so a failure names its case.
void ExpectFailures(StageFn stage, int32_t stageCode, std::initializer_list<FailCase> cases) {
    for (const FailCase &fc : cases) {
        auto r = RunStage(stage, fc.input);
        EXPECT_EQ(r.message, fc.message) << fc.input;
        EXPECT_EQ(rendix::ErrorState.Kind, 1) << fc.input;
        EXPECT_EQ(rendix::ErrorState.Stage, stageCode) << fc.input;
    }
}

// ---- 0x307 ------------------------------------------------------------------

TEST(OptimizeSigns, DropsTheCommaAfterSignsButNotAfterParameters) {
    // Each pair is input, then expected output. A comma right after a sign is dropped ("c4&,d4"
    // becomes "c4&d4"; "(,", "},", "<,", "~,", "_," and "^," lose theirs too), while commas after
    // numbers and note letters stay. Blanks go, and quoted text is copied unchanged.
    ExpectTexts(rendix::OptimizeSigns, {{"=T,0,120,c4&,d4//", "=T,0,120,c4&d4//"},
                                        {"=(,c,e,),{,g,},<,>,~,c_,c-,^,//", "=(c,e,){g,}<>~c_c-^//"},
                                        // Portamento marks and the length stack keep their comma.
                                        {"=%,\\,[,],//", "=%,\\,[,],//"},
                                        {"= c& d//", "=c&d//"},
                                        {"='a b,c'//", "='a b,c'//"}});
}

TEST(OptimizeSigns, PhraseMarkFromACommaRuleIsNotCounted) {
    // The input ends in byte 1 instead of "//", so the stage fails with its end-mark message. The
    // report shows Track 1 from the one "=", and of the two "^" only the first counts, since the
    // second is taken by the comma rule.
    auto r = RunStage(rendix::OptimizeSigns, "=^c^,\x01");
    EXPECT_EQ(r.message, "sign err!");
    EXPECT_EQ(rendix::ErrorState.Track, 1);
    EXPECT_EQ(rendix::ErrorState.Phrase, 1);
}

// ---- 0x308 ------------------------------------------------------------------

TEST(InitNotes, ClosesAGroupThatTheNextGroupOpens) {
    // An opening bracket met inside an open group first writes that group's closing bracket:
    // "(ceg(dfa)" becomes "(ceg)(dfa)". A bracket inside double quotes opens nothing.
    ExpectTexts(rendix::InitNotes, {{"=(ceg(dfa)//", "=(ceg)(dfa)//"},
                                    {"={ceg{dfa}//", "={ceg}{dfa}//"},
                                    // A group of the other kind ends the open one too, and is then
                                    // checked by its own closing bracket.
                                    {"=(ce{gb}//", "=(ce){gb}//"},
                                    {"={ce(gb)//", "={ce}(gb)//"},
                                    {"=\"(\"c//", "=\"(\"c//"}});
}

TEST(InitNotes, RejectsWhatMayNotStandInAGroup) {
    // A "^" inside a group and an unclosed group both report the missing ")", for "{" groups too.
    // "%" and "\" are refused in either kind, and a closing bracket of the wrong kind is reported
    // with the bracket found. Messages are compared byte for byte, spacing included.
    ExpectFailures(rendix::InitNotes, 0x308,
                   {{"=(ce^g)//", " ')' :not find"},
                    {"={ce^g}//", " ')' :not find!"},
                    {"=(ceg//", " ')' :not find!"},
                    {"={ceg//", " ')' :not find!"},
                    {"=(ce%g)//", " '%' :prohibition code!"},
                    {"={ce%g}//", " '%' :prphibition code!"},
                    {"=(c\\e)//", " '\\':prohibition code!"},
                    {"={c\\e}//", " '\\':prohibition code!"},
                    {"=(c}//", " '}':not close code!"},
                    {"={c)//", " ')':not close code!"},
                    {"=(ce{g)//", " ')':not close code!"}});
}

TEST(InitNotes, GroupCharactersAreNotCounted) {
    // The unclosed "(" reports its own message rather than the end-mark one. The counts stay at
    // Track 1 and Phrase 1, from the "=" and the "^".
    auto r = RunStage(rendix::InitNotes, "=c^(ce\x01");
    EXPECT_EQ(r.message, " ')' :not find!");
    EXPECT_EQ(rendix::ErrorState.Track, 1);
    EXPECT_EQ(rendix::ErrorState.Phrase, 1);
}

// ---- 0x309 ------------------------------------------------------------------

TEST(ConvertNoteCodes, ExpandsNamedChordsWithTheLengthOfTheRoot) {
    // "CODE,0,1," sets chord type 1 and writes nothing. "~" writes the root's chord with the
    // root's length and dots after every note ("~c4." gives "{c4.e4.g4.}"), "_" writes it
    // downward, and an upper-case root wraps the chord in "<" and ">".
    ExpectTexts(rendix::ConvertNoteCodes, {{"=CODE,0,1,~c4//", "={c4e4g4}//"},
                                           {"=CODE,0,1,~c4.//", "={c4.e4.g4.}//"},
                                           {"=CODE,0,1,~c//", "={ceg}//"},
                                           {"=CODE,0,1,_c8//", "={g8e8c8}//"},
                                           {"=CODE,0,1,~C4//", "=<{c4e4g4}>//"},
                                           {"=CODE,0,1,~a-$10..//", "={a-$10..<c$10..e-$10..>}//"},
                                           // Type 0 is the root alone; g+ is spelt a-.
                                           {"=~c4~g+//", "=c4a-//"},
                                           // b+ and c- share their column.
                                           {"=CODE,0,4,~b+4~c-4//", "={b4<d+4f+4a4>}{b4<d+4f+4a4>}//"},
                                           // "=" ends the chord type of its track.
                                           {"=CODE,0,1,~c4=~c4//", "={c4e4g4}=c4//"},
                                           // Not followed by a note: copied as it is.
                                           {"=CODE,0,1,~r4_4//", "=~r4_4//"}});
}

TEST(ConvertNoteCodes, NoteModePlaysEveryPlainNoteAsADownwardChord) {
    // Under "NOTE,0,3," every note outside a group becomes its type-3 chord, written downward with
    // the note's length: "c8" gives "{b-8g8e-8c8}". Notes already grouped are copied as they are.
    ExpectTexts(rendix::ConvertNoteCodes, {{"=NOTE,0,3,c8d8//", "={b-8g8e-8c8}{<c8>a8f8d8}//"},
                                           {"=NOTE,0,3,(ceg){c}//", "=(ceg){c}//"},
                                           {"=NOTE,0,3,c=c//", "={b-ge-c}=c//"}});
}

TEST(ConvertNoteCodes, ChordTypeFromTheParameterPair) {
    struct Case {
        const char *pair;
        int32_t type;
    };
    // The cases fit the sum of the pair's two numbers taken modulo 32: "-2,0," gives 30, "0,$1F,"
    // gives 31 and "0,33," gives 1.
    for (Case tc : {Case{"0,3,", 3}, Case{"+3,0,", 3}, Case{"-2,0,", 30}, Case{"1,1,", 2}, Case{"0,$1F,", 31},
                    Case{"0,33,", 1}, Case{"+0,0,", 0}}) {
        // Only the pair is given, so the output is "=//": the command leaves no text, and only
        // MmlState.CodeMode records the type.
        auto r = RunStage(rendix::ConvertNoteCodes, std::string("=CODE,") + tc.pair + "//");
        ASSERT_EQ(r.message, "") << tc.pair;
        EXPECT_EQ(rendix::MmlState.CodeMode, tc.type) << tc.pair;
        EXPECT_EQ(r.text, "=//") << tc.pair;
    }
}

TEST(ConvertNoteCodes, EveryChordOfBothTablesIsABalancedGroup) {
    // Rows 1 to 31 of both tables are checked. Each entry must be a group of at least three bytes
    // opened by "{" and closed by "}", with its "<" and ">" balanced so a chord leaves the octave
    // where it found it.
    for (int row = 1; row < 32; ++row) {
        for (int column = 0; column < 15; ++column) {
            for (const char *chord : {rendix::ChordRow(rendix::kStrumUp, row)[column],
                                      rendix::ChordRow(rendix::kStrumDown, row)[column]}) {
                std::string text = chord;
                ASSERT_GE(text.size(), 3u);
                EXPECT_EQ(text.front(), '{') << row << "," << column;
                EXPECT_EQ(text.back(), '}') << row << "," << column;
                int octave = 0;
                for (char ch : text)
                    octave += ch == '<' ? 1 : ch == '>' ? -1 : 0;
                EXPECT_EQ(octave, 0) << text;
            }
        }
    }
    // Rows 17 to 31 are the same for both strums.
    for (int row = 17; row < 32; ++row)
        for (int column = 0; column < 15; ++column)
            EXPECT_STREQ(rendix::ChordRow(rendix::kStrumUp, row)[column],
                         rendix::ChordRow(rendix::kStrumDown, row)[column]);
}

TEST(ConvertNoteCodes, FailsWhenTheExpansionOverflowsTheOutput) {
    // Every dot of the root is written once per chord note.
    std::string text = "=CODE,0,1,~c4" + std::string(400000, '.') + "//";
    // Three chord notes each repeat the 400000 dots, so the expansion is about three times the
    // input and runs past the output's end.
    auto r = RunStage(rendix::ConvertNoteCodes, text);
    EXPECT_EQ(r.message, "note code err!");
    EXPECT_EQ(rendix::ErrorState.Stage, 0x309);
}

TEST(ChordStages, InputWithoutEndMarkFailsWithTheBoundMessage) {
    struct Case {
        StageFn stage;
        const char *message;
    };
    for (Case tc : {Case{rendix::OptimizeSigns, "sign err!"}, Case{rendix::InitNotes, "note init err!"},
                    Case{rendix::ConvertNoteCodes, "note code err!"}}) {
        EXPECT_EQ(RunStage(tc.stage, "=c4d4").message, tc.message);
        // With an open "(" as well, InitNotes reports the missing ")" first, while the other two
        // stages still give their end-mark message.
        EXPECT_EQ(RunStage(tc.stage, "=(c4").message,
                  tc.stage == rendix::InitNotes ? " ')' :not find!" : tc.message);
    }
}

} // namespace
